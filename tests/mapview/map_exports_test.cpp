// The map view's point list, numbers and dates of its exports, and the CSV and KML files.

#include "mapview/export_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include "support/scoped_environment.h"
#include "support/scripted_messages.h"

namespace {

using exporttest::entries;
using exporttest::ExportFixture;
using exporttest::readAll;
using mapview::ExportLocality;

// Each comma-separated item is kept only as a whole number that fits a qint32. Spaces around an
// item and a sign are accepted, while decimals, hex, exponents, empty items and 99999999999 (past
// 32 bits) are dropped. For example, "1.5,99999999999,+4,0x10,4e2" keeps only the 4 from "+4".
// Duplicates stay in place, so " 7 , 8,7" gives 7, 8, 7.
TEST(PointList, WholeNumbersAreKeptInOrderAndAnythingElseSkipped)
{
    struct Case
    {
        const char* list;
        QList<qint32> IDs;
    } const cases[] = {
        {"12,15", {12, 15}},
        {"12,abc,,-3", {12, -3}},
        {" 7 , 8,7", {7, 8, 7}},
        {"1.5,99999999999,+4,0x10,4e2", {4}},
        {"", {}},
        {",", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapview::PointListIDs(QString::fromUtf8(c.list)), c.IDs) << c.list;
}

// Digits count significant figures, not decimals. At 15, 123456789.123456789 keeps 9 + 6 digits as
// 123456789.123457, and 1234567 at 3 becomes 1230000. A carry adds a digit, so 9.9999999 at 7
// gives 10. Trailing zeros go, negative zero prints "0", and infinity or NaN give an empty text. A
// French default locale checks that the separator is still a point.
TEST(PlainDecimal, PlainNotationWithTheDigitsAskedWhateverTheSettings)
{
    // The Qt default locale is process-wide. It is saved here and restored at the end, and since
    // the loop uses EXPECT rather than ASSERT, the restore is always reached.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    struct Case
    {
        double value;
        int digits;
        const char* text;
    } const cases[] = {
        {2.5, 15, "2.5"},
        {-53.25, 7, "-53.25"},
        {0.1 + 0.2, 15, "0.3"},
        {123456789.123456789, 15, "123456789.123457"},
        {1e-7, 15, "0.0000001"},
        {-0.000123456789, 3, "-0.000123"},
        {1e20, 15, "100000000000000000000"},
        {1234567.0, 3, "1230000"},
        {0.99999999999999999, 15, "1"},
        {9.9999999, 7, "10"},
        {-180, 15, "-180"},
        {0.0, 15, "0"},
        {-0.0, 15, "0"},
        {double(0.1f), 7, "0.1"},
        {double(16.2500000001f), 7, "16.25"},
        {std::numeric_limits<double>::infinity(), 15, ""},
        {std::nan(""), 15, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapview::PlainDecimal(c.value, c.digits), QString::fromUtf8(c.text)) << c.text;
    QLocale::setDefault(previous);
}

// A text that a reader takes back as the double its digits name, never one past the largest
// double (which no reader takes) or a different one; refused ("") only where the rounding
// carries past the largest double.
TEST(PlainDecimal, EveryTextReadsBackAsTheDoubleItsDigitsName)
{
    // The largest double and values just under it are those whose rounding can carry past it. The
    // largest double, about 1.7976931348623157e308, becomes 1.79769313486232e308 at 15 digits,
    // which is beyond the largest double, so the expected text is empty. At 7 digits, 1.797693e308
    // stays below it.
    const double max = std::numeric_limits<double>::max();
    const double values[] = {
        max, -max, 1.797693134862315e308, 1.79769313486231e308, 1e308, -9.99999999999999e307,
        std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), 2.2250738585072009e-308, 1e-300,
        double(std::numeric_limits<float>::max()), 123456789012345678.0, 0.1, -53.25, 4.5,
    };
    // A NaN result marks a failed or partial parse. Since NaN equals nothing, such a text can
    // never pass the comparison below.
    const auto read = [](const std::string& text) {
        double value = std::nan("");
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        return result.ec == std::errc() && result.ptr == text.data() + text.size() ? value : std::nan("");
    };
    for (const int digits : {7, 15, 17}) {
        for (const double value : values) {
            SCOPED_TRACE(::testing::Message() << value << " at " << digits << " digits");
            // The double that the value rounded to the digits names, infinite past the largest.
            char rounded[64];
            // Scientific notation with digits - 1 decimals gives exactly `digits` significant
            // figures, and its rounding is taken as the reference. Sixty-four characters hold any
            // such text, sign and exponent included.
            const auto end = std::to_chars(rounded, rounded + sizeof rounded, value, std::chars_format::scientific,
                                           digits - 1).ptr;
            double named = 0;
            // An out-of-range error or an infinite result means the rounded digits name no finite
            // double.
            const bool past = std::from_chars(rounded, end, named).ec != std::errc() || !std::isfinite(named);
            const QString text = mapview::PlainDecimal(value, digits);
            if (past) {
                EXPECT_EQ(text, QString());
                continue;
            }
            ASSERT_FALSE(text.isEmpty());
            EXPECT_FALSE(text.contains(u'e'));
            // The text is compared with the double that the rounded digits name, not with the
            // input, because at 7 or 15 digits the two can differ.
            EXPECT_EQ(read(text.toStdString()), named) << text.toStdString();
        }
    }
    EXPECT_EQ(mapview::PlainDecimal(max, 15), QString());
    EXPECT_EQ(mapview::PlainDecimal(-max, 15), QString());
    // Seventeen digits take every double back as it was.
    EXPECT_EQ(read(mapview::PlainDecimal(max, 17).toStdString()), max);
}

// Seconds count from 1989/12/31 00:00:00, so 1990/01/01 is 86400, and a date alone is read as
// midnight. The two Paris clock-change moments are 210 days apart: 1098930600 - 1080786600 =
// 18144000 = 210 × 86400. So no hour is lost or repeated. 2058 gives 2146003200, and one year
// later would be 2177539200, beyond 2147483647, which gives 0. Invalid or empty dates also give 0.
TEST(GtmSeconds, CountedOnTheCalendarWithoutTimeZone)
{
    // A moment that the clocks of Paris skip must count as any other.
    support::ScopedEnvironment zone("TZ", QStringLiteral("Europe/Paris"));
    // tzset makes the C library read the TZ value just set, instead of the zone it loaded earlier.
    tzset();
    struct Case
    {
        const char* date;
        qint32 seconds;
    } const cases[] = {
        {"1990/01/01 00:00:00", 86400},
        {"1989/12/31 00:00:00", 0},
        {"1990/01/01", 86400},
        {"1989/12/30 00:00:00", 86400}, // before the start: still a positive count
        {"2024/03/31 02:30:00", 1080786600},
        {"2024/10/27 02:30:00", 1098930600},
        {"2058/01/01 00:00:00", 2146003200},
        {"2059/01/01 00:00:00", 0}, // past 32 bits
        {"", 0},
        {"2024/02/30 10:00:00", 0},
        {"hier", 0},
        {"2024/05/17 25:00:00", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapview::GtmSeconds(QString::fromUtf8(c.date)), c.seconds) << c.date;
}

// ---- CSV

// Runs Python's csv module on the file (";", UTF-8, no byte order mark) and gives its rows.
QList<QStringList> readBackCsv(const QString& path)
{
    // A Python checker, named by a path the build defines, prints the rows as one JSON array of
    // arrays. Failures only EXPECT, so if Python does not run, the rows come back empty and the
    // caller's size check fails.
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(OMBREL_EXPORT_CHECKER), QStringLiteral("csv-rows"), path});
    EXPECT_TRUE(python.waitForFinished(30000)) << python.errorString().toStdString();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<QStringList> rows;
    // Output that is not JSON parses to an empty document, whose array has no rows.
    for (const QJsonValue row : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        rows << row.toVariant().toStringList();
    return rows;
}

TEST_F(ExportFixture, CsvOfTheTitleRowAloneIsOneLine)
{
    // Even an empty grid writes the title row: every cell quoted, ";" between cells and CR LF at
    // the end.
    ASSERT_TRUE(mapview::WritePointsCSV(file("titres.csv"), {}));
    EXPECT_EQ(readAll(file("titres.csv")), QByteArray("\"Nom\";\"Longitude\";\"Latitude\";\"N\"\r\n"));
}

TEST_F(ExportFixture, CsvCellsReadBackExactly)
{
    // The names cover the separator, quotes, a CR LF inside a cell, accented and Polish letters,
    // and an empty name. The coordinate texts hold a degree sign and a double quote, so quoting
    // matters in every column.
    const QStringList names = {
        QStringLiteral("Pic de l'Aigle"),
        QStringLiteral("a;b"),
        QStringLiteral("dit \"le grand\""),
        QStringLiteral("ligne\r\nsuivante"),
        QString::fromUtf8("Forêt d'Écouves"),
        QString::fromUtf8("Łódź"),
        QString(),
    };
    QList<mapview::PointGridRow> rows;
    for (int i = 0; i < names.size(); ++i)
        rows << mapview::PointGridRow{names[i], QString::fromUtf8("W 53°15'00\""), QString::fromUtf8("N 4°30'00\""),
                                      QString::number(i + 1)};
    const QString path = file("points.csv");
    ASSERT_TRUE(mapview::WritePointsCSV(path, rows));

    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("\"Nom\";"));
    // A quote inside a cell is doubled, and the whole cell is quoted.
    EXPECT_TRUE(bytes.contains("\"dit \"\"le grand\"\"\";")) << bytes.constData();
    const QList<QStringList> back = readBackCsv(path);
    // One more row than the grid, for the title. A CR LF inside a quoted name must not split its
    // row when read back.
    ASSERT_EQ(back.size(), rows.size() + 1);
    EXPECT_EQ(back[0], QStringList({QStringLiteral("Nom"), QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                    QStringLiteral("N")}));
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(back[i + 1], QStringList({rows[i].name, rows[i].longitude, rows[i].latitude, rows[i].count}))
            << i;
}

// ---- KML

// Placemark names and descriptions as an XML reader gives them back.
struct KmlRead
{
    QStringList names;        // the document's, the folder's, then one per placemark
    QStringList descriptions; // the document's, then one per placemark
    QStringList coordinates;
    bool wellFormed = false;
};

// Collects the text of every name, description and coordinates element in document order, at any
// depth. readElementText resolves entities and CDATA, so values compare directly with what went
// in. After a parse error, the lists may stop short.
KmlRead readKml(const QString& path)
{
    KmlRead read;
    QXmlStreamReader xml(readAll(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            read.names << xml.readElementText();
        else if (xml.name() == QLatin1String("description"))
            read.descriptions << xml.readElementText();
        else if (xml.name() == QLatin1String("coordinates"))
            read.coordinates << xml.readElementText();
    }
    read.wellFormed = !xml.hasError();
    return read;
}

// The first text shows up in the document's name together with the clock's time, and the second
// shows up as the document's description, as the names test below expects.
mapview::KmlSettings kmlSettings()
{
    return {QStringLiteral("Ombrelys"), QStringLiteral("/données/Flore.obx"), 0x0000FF, QStringLiteral("Monde")};
}

TEST_F(ExportFixture, KmlOfTwoPlacemarksIsTheGoldenDocument)
{
    // The name holds "<", ">" and "&", and the GPS reference keeps its surrounding spaces, so the
    // golden file fixes how each is written. The second locality has no altitude, reference or
    // date.
    const qint32 pic = add({{"Localité", QStringLiteral("Pic de l'Aigle")}, {"LongDD", -53.25}, {"LatDD", 4.5},
                            {"Altitude", 812.5}, {"GPSRef", QStringLiteral(" PA-01 ")},
                            {"DateModify", QStringLiteral("2024/03/31 02:30:00")}});
    const qint32 saut = add({{"Localité", QString::fromUtf8("Saut Maripa <amont> & aval")}, {"LongDD", -52.0},
                             {"LatDD", 3.8125}});
    const QList<ExportLocality> points = read(QStringLiteral("%1,%2").arg(pic).arg(saut));
    mapview::KmlSettings settings = kmlSettings();
    settings.colour = 0x3366CC; // red CC, green 66, blue 33
    settings.folderName = model->NomLocalite(0, 1);
    const QString path = file("points.kml");
    ASSERT_TRUE(mapview::WritePointsKML(path, points, settings));
    // The comparison is byte for byte, which holds only because the fixture fixes the clock and
    // the regional settings.
    EXPECT_EQ(readAll(path), exporttest::golden("two_placemarks.kml"));
}

TEST_F(ExportFixture, KmlNamesAndDescriptionsReadBackAsTheyAre)
{
    const QString quote = QStringLiteral("Pic de l'Aigle");
    // Holds "]]>" twice, the second time right after an extra "]".
    const QString cdataEnd = QStringLiteral("a]]>b]]]>c");
    // NUL, BEL, U+FFFE and a lone high surrogate cannot appear in XML 1.0. The expected names
    // below have them dropped, giving "nulbipfin".
    const QString forbidden = QStringLiteral("nul") + QChar(0) + QStringLiteral("bip") + QChar(7) + QChar(0xFFFE)
        + QChar(0xD800) + QStringLiteral("fin");
    const QString emoji = QString::fromUtf8("Forêt 🌳\nbord");
    const QString longName(300, u'x');
    const qint32 a = add({{"Localité", quote}, {"LongDD", 1.0}, {"LatDD", 2.0}, {"GPSRef", QStringLiteral("<b>&")},
                          {"DateModify", QStringLiteral("2024/01/02 03:04:05")}});
    const qint32 b = add({{"Localité", cdataEnd}, {"LongDD", 1.0}, {"LatDD", 2.0}});
    // Texts that a base does not keep as they are, given straight to the writer.
    QList<ExportLocality> points = read(QStringLiteral("%1,%2").arg(a).arg(b));
    for (const QString& name : {forbidden, emoji, longName})
        points << ExportLocality{0, name, QString(), 1.0, 2.0, 0, QString()};
    const QString path = file("noms.kml");
    mapview::KmlSettings settings = kmlSettings();
    // The folder name also holds "]]>".
    settings.folderName = QStringLiteral("Massif ]]> nord");
    ASSERT_TRUE(mapview::WritePointsKML(path, points, settings));

    const KmlRead back = readKml(path);
    ASSERT_TRUE(back.wellFormed);
    // The order is the document's name with the fixed clock's time, then the folder, then one name
    // per placemark. The newline, the emoji and all 300 characters of the long name survive.
    EXPECT_EQ(back.names, QStringList({QStringLiteral("Ombrelys (2024/05/17 09:05:03)"), settings.folderName, quote,
                                       cdataEnd, QStringLiteral("nulbipfin"), emoji, longName}));
    // The description is HTML: its texts escaped, its quotes double.
    ASSERT_EQ(back.descriptions.size(), 6);
    EXPECT_EQ(back.descriptions[0], QStringLiteral("/données/Flore.obx"));
    // The reader gives back "&lt;b&gt;&amp;", so the reference's "<b>&" is escaped once within the
    // HTML, apart from the XML layer.
    EXPECT_EQ(back.descriptions[1],
              QStringLiteral("<i>Ref. GPS: &lt;b&gt;&amp;</i><br><font color=\"red\">Date: 2024/01/02 03:04:05</font>"));
    // Without reference the date comes first; without date it stays empty.
    EXPECT_EQ(back.descriptions[2], QStringLiteral("<font color=\"red\">Date: </font>"));
}

TEST_F(ExportFixture, KmlWritesTheListedLocalitiesInListOrder)
{
    QList<qint32> ids;
    for (int i = 0; i < 20; ++i)
        ids << add({{"Localité", QStringLiteral("L%1").arg(i)}, {"LongDD", i + 0.5}, {"LatDD", -i - 0.25}});
    // Twelve before five checks that list order, not id order, is what is kept.
    const QString list = QStringLiteral("%1,%2").arg(ids[12]).arg(ids[5]);
    QList<ExportLocality> points = read(list);
    // A point that no map can place is left out, and so is one that no reader takes back.
    const double infinity = std::numeric_limits<double>::infinity();
    points.insert(1, ExportLocality{0, QStringLiteral("infini"), QString(), infinity, 0, 0, QString()});
    // Both inserts go to index 1, so the order becomes L12, "au bord", "infini", L5. Neither
    // inserted point appears in the output.
    points.insert(1, ExportLocality{0, QStringLiteral("au bord"), QString(), 1, 2, std::numeric_limits<double>::max(),
                                    QString()});
    const QString path = file("liste.kml");
    ASSERT_TRUE(mapview::WritePointsKML(path, points, kmlSettings()));
    const KmlRead back = readKml(path);
    // mid(2) skips the document's and the folder's names.
    EXPECT_EQ(back.names.mid(2), QStringList({QStringLiteral("L12"), QStringLiteral("L5")}));
    // Coordinates are written as longitude, latitude, altitude, with 0 where no altitude was
    // given.
    EXPECT_EQ(back.coordinates, QStringList({QStringLiteral("12.5,-12.25,0"), QStringLiteral("5.5,-5.25,0")}));
}

TEST_F(ExportFixture, KmlCoordinatesUseAPointUnderEverySetting)
{
    // This longitude has 17 significant digits. At 15 it becomes -52.1234567890123, that is 2
    // integer digits plus 13 decimals.
    const qint32 id = add({{"Localité", QStringLiteral("Saut")}, {"LongDD", -52.123456789012345}, {"LatDD", 3.8125},
                           {"Altitude", 1234.5}});
    const QLocale previous;
    // Both the Qt default locale and the program's regional settings are switched to each language
    // in turn. TearDown restores the regional settings, and the Qt default is restored after the
    // loop.
    for (const QLocale& settings : {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(settings);
        SetRegionalSettings(settings);
        const QString path = file("saut.kml");
        ASSERT_TRUE(mapview::WritePointsKML(path, read(QString::number(id)), kmlSettings()));
        EXPECT_EQ(readKml(path).coordinates, QStringList({QStringLiteral("-52.1234567890123,3.8125,1234.5")}))
            << settings.name().toStdString();
    }
    QLocale::setDefault(previous);
}

TEST_F(ExportFixture, KmlOfALocalityTheBaseDoesNotHaveIsTheWorldAtZero)
{
    // A fresh base has no locality 987654, yet reading it still gives one point, "Monde", with no
    // date, written at 0,0,0.
    const QList<ExportLocality> points = read(QStringLiteral("987654"));
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].name, QStringLiteral("Monde"));
    EXPECT_EQ(points[0].dateModify, QString());
    const QString path = file("absent.kml");
    ASSERT_TRUE(mapview::WritePointsKML(path, points, kmlSettings()));
    EXPECT_EQ(readKml(path).coordinates, QStringList({QStringLiteral("0,0,0")}));
}

// ---- Failures, for every writer

// Each writer on the same points, through one signature.
struct Writer
{
    const char* name;
    std::function<bool(const QString&, const QList<ExportLocality>&)> write;
};

// The map, with an image path and a 400 by 200 picture, is captured by value, so the GTM and
// script writers still hold it after this returns. The CSV rows have empty coordinates and a count
// of "1".
QList<Writer> writers()
{
    mapview::ExportMap map;
    map.imagePath = QStringLiteral("/opt/ombrel/Globe.gif");
    map.picture = QImage(400, 200, QImage::Format_RGB32);
    map.picture.fill(Qt::darkCyan);
    return {
        {"csv",
         [](const QString& f, const QList<ExportLocality>& points) {
             QList<mapview::PointGridRow> rows;
             for (const ExportLocality& p : points)
                 rows << mapview::PointGridRow{p.name, QString(), QString(), QStringLiteral("1")};
             return mapview::WritePointsCSV(f, rows);
         }},
        {"kml", [](const QString& f, const QList<ExportLocality>& p) { return mapview::WritePointsKML(f, p, kmlSettings()); }},
        {"gtm", [map](const QString& f, const QList<ExportLocality>& p) { return mapview::WritePointsGTM(f, p, map); }},
        {"scr", [map](const QString& f, const QList<ExportLocality>& p) { return mapview::WritePointsAcadScr(f, p, map, 3); }},
    };
}

TEST_F(ExportFixture, AFileThatCannotBeWrittenLeavesNoFileAndThePreviousOneAsItWas)
{
    QList<ExportLocality> points;
    // 2000 points make each writer's output far longer than the 1000-byte limit applied below.
    for (int i = 0; i < 2000; ++i)
        points << ExportLocality{i, QStringLiteral("Point %1").arg(i), QString(), i * 0.01, -i * 0.01, 0, QString()};
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        support::ScriptedMessages messages;
        const bool csv = QByteArray(w.name) == "csv";
        // On each failure the CSV export shows a message box, and one scripted OK answers each of
        // the two failures.
        if (csv)
            messages.answer(desktop::vbOK).answer(desktop::vbOK);

        // A folder that is a file.
        QTemporaryDir folder;
        // A plain file takes the name of the folder the target would go into, so the write cannot
        // open its path.
        QFile blocker(folder.filePath(QStringLiteral("pas-un-dossier")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        EXPECT_FALSE(w.write(folder.filePath(QStringLiteral("pas-un-dossier/export")), points));

        // A write cut off by the size the system allows a file: the previous file stays.
        const QString target = folder.filePath(QStringLiteral("export"));
        QFile previous(target);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("avant");
        previous.close();
        {
            // The limit applies only inside this block, so a write cut short at 1000 bytes fails,
            // and the limit is lifted before the checks.
            exporttest::FileSizeLimit limit(1000);
            EXPECT_FALSE(w.write(target, points));
        }
        // The old content survives, and the folder listing, hidden entries included, shows no
        // leftover partial or temporary file.
        EXPECT_EQ(readAll(target), QByteArray("avant"));
        EXPECT_EQ(entries(folder.path()), QStringList({QStringLiteral("export"), QStringLiteral("pas-un-dossier")}));

        // The CSV export says so itself, with the system's reason.
        ASSERT_EQ(messages.messages().size(), csv ? 2 : 0);
        for (const desktop::MessageRequest& m : messages.messages()) {
            EXPECT_EQ(m.title, QStringLiteral("Exportation CSV"));
            EXPECT_EQ(m.icon(), desktop::vbCritical);
            EXPECT_TRUE(m.prompt.startsWith(QString::fromUtf8(
                "Impossible d'accéder au fichier. Vérifiez qu'il est bien présent et qu'il n'est ouvert par aucune "
                "autre applications :\r")));
            // Text must follow the "\r", which is where the system's reason goes.
            EXPECT_GT(m.prompt.size(), m.prompt.indexOf(u'\r') + 1);
        }
    }
}

TEST_F(ExportFixture, AnEmptyListWritesNothing)
{
    for (const Writer& w : writers()) {
        if (QByteArray(w.name) == "csv")
            continue; // the grid's title row is always written
        SCOPED_TRACE(w.name);
        // With no points, the KML, GTM and script writers each report failure and create no file.
        EXPECT_FALSE(w.write(file("vide"), {}));
        EXPECT_FALSE(QFile::exists(file("vide")));
    }
}

} // namespace
