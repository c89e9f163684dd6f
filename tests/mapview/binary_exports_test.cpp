// The GPS TrackMaker file and the AutoCAD script of the map view's points.

#include "mapview/export_fixture.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/windows1252.h"
#include "support/scoped_environment.h"

namespace {

using exporttest::entries;
using exporttest::ExportFixture;
using exporttest::readAll;
using mapview::ExportLocality;

// The header of a file of one waypoint.
const QByteArray kHeader = QByteArray::fromHex(
    "d300 547261636b4d616b6572 00000000000000 00000000 ffffff00 04000000 00000000 01000000 00000000 00000000"
    "00000000000000000000000000000000 01000000 00000000 00000000 00000000 0000 ffff 00000000 0000000000000000"
    "ffff 0000 0000000000000000");
// The waypoint of Forêt, "AB12", at 4.5 N, 53.25 W, 812.5 m, changed on 1990/01/01.
const QByteArray kWaypoint = QByteArray::fromHex(
    "0000000000001240 0000000000a04ac0 41423132202020202020 0500 466f72ea74 3000 03 80510100 0000 00204b44 0000");
// The first style record.
const QByteArray kStyle = QByteArray::fromHex(
    "f5ffffff 0f00 54696d6573204e657720526f6d616e 00 00000000 90010000 00000000 8b 0000 ffff0000 00000001");

// Derived from the header and block sizes the golden test checks: 107 header bytes plus 58 zero
// bytes gives 165.
constexpr int kImageRecord = 165; // header and zero block
// Derived as 165 plus the two length-prefixed names (15 and 40 bytes), the four float edges (16),
// the bitmap size (4) and 10 more bytes, which is 250.
constexpr int kWaypoints = 250;   // and the image record

// The file is little-endian. memcpy reads at any offset without an aligned cast, and
// qFromLittleEndian then turns the bytes into the host's order.
template <typename T>
T at(const QByteArray& bytes, qsizetype offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return qFromLittleEndian(value);
}

// Reads the four bytes as a little-endian integer first, then copies its bits into a float. The
// float's bit pattern is kept exactly, so exact comparisons of edges are meaningful.
float floatAt(const QByteArray& bytes, qsizetype offset)
{
    const quint32 bits = at<quint32>(bytes, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Edges west, north, east, south: the writer stores west and north, then the spans east minus west
// (3.0) and north minus south (3.9). The one red pixel at (3, 4) shows whether the bitmap comes
// back unflipped and in the right colours.
mapview::ExportMap guyane()
{
    mapview::ExportMap map{-54.5, 6.0, -51.5, 2.1, QString::fromUtf8("/cartes/Guyane été.png"),
                           QImage(30, 20, QImage::Format_RGB32)};
    map.picture.fill(QColor(10, 200, 30));
    map.picture.setPixel(3, 4, qRgb(250, 5, 6));
    return map;
}

// The locality whose waypoint record kWaypoint holds byte for byte.
ExportLocality foret()
{
    return {7, QString::fromUtf8("Forêt"), QStringLiteral("AB12"), -53.25, 4.5, 812.5, QStringLiteral("1990/01/01 00:00:00")};
}

TEST(GtmExport, OneWaypointIsTheGoldenLayoutWithTheMapAtItsEnd)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("foret.gtm"));
    const mapview::ExportMap map = guyane();
    ASSERT_TRUE(mapview::WritePointsGTM(path, {foret()}, map));
    const QByteArray bytes = readAll(path);

    // Pinning the constant's length keeps the offsets below valid if the hex text is edited.
    ASSERT_EQ(kHeader.size(), 107);
    EXPECT_EQ(bytes.left(107).toHex(' '), kHeader.toHex(' '));
    EXPECT_EQ(bytes.mid(107, 58), QByteArray(58, '\0'));

    // The image record: its name and note, the map's corner and span, the bitmap's size.
    EXPECT_EQ(bytes.mid(kImageRecord, 15), QByteArray("\x0d\x00GTMImage1.bmp", 15));
    // Each name is a 16-bit length followed by its text: 0x26 is the 38 characters of this note.
    EXPECT_EQ(bytes.mid(kImageRecord + 15, 40), QByteArray("\x26\x00" "Example of Map Image calibrated in GTM", 40));
    // 165 + 15 + 40 = 220. Four floats start there: corner longitude, corner latitude, width and
    // height.
    const int edges = kImageRecord + 55;
    EXPECT_EQ(floatAt(bytes, edges), -54.5f);
    EXPECT_EQ(floatAt(bytes, edges + 4), 6.0f);
    EXPECT_EQ(floatAt(bytes, edges + 8), 3.0f);
    // 6.0 - 2.1 is computed in double and then narrowed, which need not equal the literal 3.9f, so
    // this check allows a few ulps.
    EXPECT_FLOAT_EQ(floatAt(bytes, edges + 12), 3.9f);
    // The bitmap size stored here is the only way to find where the file must end.
    const qint32 bitmapSize = at<qint32>(bytes, edges + 16);
    EXPECT_EQ(bytes.mid(edges + 20, 10), QByteArray("\0\0\0\0\0\0\0\0\0\x01", 10));

    EXPECT_EQ(bytes.mid(kWaypoints, kWaypoint.size()).toHex(' '), kWaypoint.toHex(' '));
    // Four 45-byte style records follow the last waypoint, making 180 bytes in all.
    const int styles = kWaypoints + kWaypoint.size();
    ASSERT_EQ(kStyle.size(), 45);
    EXPECT_EQ(bytes.mid(styles, 45).toHex(' '), kStyle.toHex(' '));
    // Styles 2 to 4 copy the first one, with byte 21 set to the style's zero-based index. Only the
    // fourth also has 0xffff at bytes 35 and 36.
    for (int style = 2; style <= 4; ++style) {
        QByteArray expected = kStyle;
        expected[21] = char(style - 1);
        if (style == 4)
            expected.replace(35, 2, "\xff\xff");
        EXPECT_EQ(bytes.mid(styles + 45 * (style - 1), 45).toHex(' '), expected.toHex(' ')) << style;
    }

    // The map's own picture, as a Windows bitmap, ends the file.
    const qsizetype tail = styles + 180;
    // The bitmap is the last thing written, so the file size must be exactly the styles' end plus
    // the stored size.
    ASSERT_EQ(bytes.size(), tail + bitmapSize);
    ASSERT_GT(bitmapSize, 0);
    EXPECT_TRUE(bytes.mid(tail).startsWith("BM"));
    // Decoding the bytes as BMP and checking the red pixel and a green corner confirms orientation
    // and channel order.
    const QImage back = QImage::fromData(bytes.mid(tail), "BMP");
    ASSERT_EQ(back.size(), map.picture.size());
    EXPECT_EQ(back.pixel(3, 4), qRgb(250, 5, 6));
    EXPECT_EQ(back.pixel(0, 0), qRgb(10, 200, 30));
}

TEST(GtmExport, SizeIsTheHeadersPlusEachWaypointWithItsNamePlusStylesAndBitmap)
{
    // Names chosen to vary the encoded length: 5 bytes, 300 bytes, 6 bytes (each character outside
    // Windows-1252, the emoji included, becomes one '?'), and none.
    const QList<ExportLocality> points = {
        foret(),
        {8, QString(300, u'n'), QString(), 1, 2, 0, QString()},
        {9, QString::fromUtf8("Łódź 🌳"), QString(), 1, 2, 0, QString()},
        {10, QString(), QString(), 1, 2, 0, QString()},
    };
    support::TempFolder folder;
    for (const bool withPicture : {true, false}) {
        mapview::ExportMap map = guyane();
        if (!withPicture)
            map.picture = QImage();
        const QString path = folder.file(QStringLiteral("taille.gtm"));
        ASSERT_TRUE(mapview::WritePointsGTM(path, points, map));
        const QByteArray bytes = readAll(path);
        // Offset 236 is the image record's bitmap size, 0 when the map has no picture.
        const qint32 bitmapSize = at<qint32>(bytes, kImageRecord + 55 + 16);
        EXPECT_EQ(bitmapSize > 0, withPicture);
        // Offset 35 holds the waypoint count, 4 here.
        EXPECT_EQ(at<qint32>(bytes, 35), 4);
        EXPECT_EQ(at<qint32>(bytes, 63), 1);
        // Each waypoint is 43 fixed bytes plus its encoded name: 43 + 5 = 48 is kWaypoint's size.
        // The 250-byte prefix and the 180 bytes of styles stay the same whatever the points.
        EXPECT_EQ(bytes.size(), 250 + (43 + 5) + (43 + 300) + (43 + 6) + 43 + 180 + bitmapSize);
    }
}

// The short name is the trimmed reference when it is not blank, else the name, cut or padded with
// blanks to 10 bytes. For example, "Forêt de la Crique" gives "Forêt de l", and " REF-2024-000001
// " gives "REF-2024-0".
TEST(GtmExport, ShortNamesAreTenBytesOfTheReferenceOrTheName)
{
    struct Case
    {
        const char* ref;
        const char* name;
        QByteArray shortName;
    } const cases[] = {
        {"AB12", "Forêt", QByteArray("AB12      ")},
        {"  ", "Forêt de la Crique", QByteArray("For\xEAt de l")},
        {"", "Łódź", QByteArray("?\xF3" "d?      ")},
        {"", "🌳🌳 Œuvre", QByteArray("?? \x8Cuvre  ")},
        {" REF-2024-000001 ", "x", QByteArray("REF-2024-0")},
        {"", "", QByteArray(10, ' ')},
    };
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("noms.gtm"));
    for (const Case& c : cases) {
        // Each case overwrites the same file, so only one waypoint is ever read, at offset 250.
        const ExportLocality point{1, QString::fromUtf8(c.name), QString::fromUtf8(c.ref), 0, 0, 0, QString()};
        ASSERT_TRUE(mapview::WritePointsGTM(path, {point}, guyane()));
        const QByteArray bytes = readAll(path);
        // The short name sits after the two 8-byte coordinates.
        EXPECT_EQ(bytes.mid(kWaypoints + 16, 10), c.shortName) << c.name;
        // The full name follows a 16-bit length at offset 26 and must match its Windows-1252
        // encoding, with no cut.
        EXPECT_EQ(bytes.mid(kWaypoints + 28, at<qint16>(bytes, kWaypoints + 26)), ToWindows1252(point.name)) << c.name;
    }
}

TEST(GtmExport, TheWorldMapSpansThreeHundredSixtyByOneHundredEighty)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("monde.gtm"));
    // A default ExportMap, with no edges and no picture, is written as the whole globe.
    ASSERT_TRUE(mapview::WritePointsGTM(path, {foret()}, mapview::ExportMap{}));
    const QByteArray bytes = readAll(path);
    const int edges = kImageRecord + 55;
    EXPECT_EQ(floatAt(bytes, edges), -180.0f);
    EXPECT_EQ(floatAt(bytes, edges + 4), 90.0f);
    EXPECT_EQ(floatAt(bytes, edges + 8), 360.0f);
    EXPECT_EQ(floatAt(bytes, edges + 12), 180.0f);
    EXPECT_EQ(at<qint32>(bytes, edges + 16), 0); // no picture given, none carried
}

// An infinite longitude and a NaN latitude sit on either side of the valid point to show that
// neither its place nor the count is disturbed.
TEST(GtmExport, APointWithoutFiniteCoordinatesIsLeftOutAndNotCounted)
{
    const double inf = std::numeric_limits<double>::infinity();
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("infini.gtm"));
    const QList<ExportLocality> points = {
        {1, QStringLiteral("a"), QString(), inf, 0, 0, QString()},
        foret(),
        {2, QStringLiteral("b"), QString(), 0, std::nan(""), 0, QString()},
    };
    ASSERT_TRUE(mapview::WritePointsGTM(path, points, mapview::ExportMap{}));
    const QByteArray bytes = readAll(path);
    // Only Forêt is counted.
    EXPECT_EQ(at<qint32>(bytes, 35), 1);
    EXPECT_EQ(bytes.mid(kWaypoints, kWaypoint.size()).toHex(' '), kWaypoint.toHex(' '));
    // With no picture the size is the prefix, one 48-byte waypoint and the styles.
    EXPECT_EQ(bytes.size(), 250 + kWaypoint.size() + 180);
}

TEST(GtmExport, NothingIsWrittenBesideTheChosenFile)
{
    support::TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("travail"));
    QDir(folder.path()).mkdir(QStringLiteral("temp"));
    QDir(folder.path()).mkdir(QStringLiteral("sortie"));
    const QString working = folder.file(QStringLiteral("travail"));
    const QString temporary = folder.file(QStringLiteral("temp"));
    const QString before = QDir::currentPath();
    // QDir::tempPath follows TMPDIR on Unix, so any temporary file the writer made would land in
    // this empty folder.
    support::ScopedEnvironment tmp("TMPDIR", temporary);
    ASSERT_TRUE(QDir::setCurrent(working));
    ASSERT_EQ(QDir::tempPath(), temporary);
    const QString program = QCoreApplication::applicationDirPath();
    // The program's folder is listed beforehand because it already holds files; only a change is
    // checked.
    const QStringList programFiles = entries(program);

    ASSERT_TRUE(mapview::WritePointsGTM(folder.file(QStringLiteral("sortie/points.gtm")), {foret()}, guyane()));

    // The working folder is restored before the checks, so a failed expectation does not leave
    // later tests in it.
    QDir::setCurrent(before);
    EXPECT_EQ(entries(working), QStringList());
    EXPECT_EQ(entries(temporary), QStringList());
    EXPECT_EQ(entries(program), programFiles);
    EXPECT_EQ(entries(folder.file(QStringLiteral("sortie"))), QStringList({QStringLiteral("points.gtm")}));
}

TEST_F(ExportFixture, GtmWaypointsOfARealBase)
{
    // The reference is stored padded with blanks. The golden record's "AB12" shows that reading
    // the base trims it.
    const qint32 a = add({{"Localité", QString::fromUtf8("Forêt")}, {"LongDD", -53.25}, {"LatDD", 4.5},
                          {"Altitude", 812.5}, {"GPSRef", QStringLiteral(" AB12 ")},
                          {"DateModify", QStringLiteral("1990/01/01 00:00:00")}});
    const QString path = file("base.gtm");
    ASSERT_TRUE(mapview::WritePointsGTM(path, read(QString::number(a)), guyane()));
    EXPECT_EQ(readAll(path).mid(kWaypoints, kWaypoint.size()).toHex(' '), kWaypoint.toHex(' '));
}

// ---- AutoCAD script

TEST(AcadScript, TheExampleMapAndPointLineForLine)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("exemple.scr"));
    const ExportLocality point{7, QStringLiteral("Saut"), QString(), -53.25, 4.5, 0, QString()};
    // The last argument is a total of the points' counts. The NoPointCountedWritesNothing test
    // shows that 0 writes nothing.
    ASSERT_TRUE(mapview::WritePointsAcadScr(path, {point}, guyane(), 1));
    EXPECT_EQ(readAll(path), exporttest::golden("example.scr"));
}

TEST(AcadScript, TheWorldMapIsAttachedAtItsSouthWestCornerThreeHundredSixtyWide)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("monde.scr"));
    mapview::ExportMap world;
    world.imagePath = QStringLiteral("/opt/ombrel/Globe.gif");
    ASSERT_TRUE(mapview::WritePointsAcadScr(path, {foret()}, world, 5));
    const QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_GE(lines.size(), 2);
    // The first line is the point style, so the image is the second line. Splitting on '\n' leaves
    // each line's '\r'. The corner is west,south, followed by the width.
    EXPECT_EQ(lines[1], QByteArray("_image _attach \"/opt/ombrel/Globe.gif\" -180,-90 360 0\r"));
}

TEST(AcadScript, ThreePointsGiveFiveLinesAndAnEmptyOne)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("trois.scr"));
    const QList<ExportLocality> points = {
        {1, QStringLiteral("a"), QString(), -53.123456789, 4.000001, 812.25, QString()},
        {2, QStringLiteral("b"), QString(), 0.1, -0.000012345678, -3, QString()},
        {3, QStringLiteral("c"), QString(), 1e30, 1e39, 0, QString()}, // past single precision: left out
        {4, QStringLiteral("d"), QString(), 179.99999, -89.5, 0, QString()},
    };
    // The third point is out of float range. The golden file therefore has three point lines.
    ASSERT_TRUE(mapview::WritePointsAcadScr(path, points, guyane(), 12));
    EXPECT_EQ(readAll(path), exporttest::golden("three_points.scr"));
}

TEST(AcadScript, NoPointCountedWritesNothing)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("rien.scr"));
    // Nothing is written, so a zero total leaves no empty file behind.
    EXPECT_FALSE(mapview::WritePointsAcadScr(path, {foret()}, guyane(), 0));
    EXPECT_FALSE(QFile::exists(path));
}

// The script reader ends the path at a double quote and the command at a line break: a path
// holding either would run the rest of it as commands. Such a map, or one whose edges cannot
// be written, writes no script.
TEST(AcadScript, AnImagePathTheScriptWouldReadAsCommandsWritesNothing)
{
    const struct
    {
        const char* label;
        QString path;
        double west;
    } refused[] = {
        {"quote and line breaks", QStringLiteral("C:/cartes/a.gif\" 0,0 1 0\r\n_.erase _all\r\n_image _attach \"b.gif"), -54.5},
        {"line feed", QStringLiteral("/cartes/a\n_.erase _all"), -54.5},
        {"carriage return", QStringLiteral("/cartes/a\r_quit"), -54.5},
        {"quote", QStringLiteral("/cartes/a\" _.erase _all \"b.gif"), -54.5},
        {"other control", QStringLiteral("/cartes/a") + QChar(0x1B) + QStringLiteral("b.gif"), -54.5},
        {"next line", QStringLiteral("/cartes/a") + QChar(0x85) + QStringLiteral("b.gif"), -54.5},
        {"line separator", QStringLiteral("/cartes/a") + QChar(0x2028) + QStringLiteral("b.gif"), -54.5},
        {"west edge past the largest double", QStringLiteral("/cartes/a.gif"), -std::numeric_limits<double>::max()},
    };
    // Each case gets its own folder, so a file left by an earlier case cannot hide a refusal.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        support::TempFolder folder;
        const QString path = folder.file(QStringLiteral("carte.scr"));
        mapview::ExportMap map = guyane();
        map.imagePath = c.path;
        // The last case keeps a valid path and changes only the west edge, so its refusal comes
        // from the edge alone.
        map.west = c.west;
        EXPECT_FALSE(mapview::WritePointsAcadScr(path, {foret()}, map, 1));
        EXPECT_FALSE(QFile::exists(path));
    }

    // Blanks, accents and apostrophes stay inside the quotes.
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("carte.scr"));
    mapview::ExportMap map = guyane();
    map.imagePath = QString::fromUtf8("C:/Mes cartes/Guyane française (l'ouest).gif");
    ASSERT_TRUE(mapview::WritePointsAcadScr(path, {foret()}, map, 1));
    const QList<QByteArray> lines = readAll(path).split('\n');
    // Style, image and one point, each ending in "\r\n", then the empty remainder after the last
    // break.
    ASSERT_EQ(lines.size(), 5);
    // The expected line is encoded as Windows-1252, so the script carries accents in that
    // encoding. The corner is west -54.5 and south 2.1, and the width is -51.5 minus -54.5, which
    // is 3.
    EXPECT_EQ(lines[1], ToWindows1252(QString::fromUtf8("_image _attach \"C:/Mes cartes/Guyane française (l'ouest).gif\" "
                                                        "-54.5,2.1 3 0\r")));
}

} // namespace
