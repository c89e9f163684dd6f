// The map control's exports on the offscreen platform: the file asked with the save
// dialog when none is given, the point list (every point of the grid when empty), and
// what the control hands its writers: the grid's texts, its colour, parent locality and
// base, the map shown with its own picture, and the total count of the points drawn.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>

#include <cstring>
#include <functional>

#include "common/dates.h"
#include "common/file_dialog.h"
#include "common/qstring_print.h"
#include "mapview/control/cartographie.h"
#include "map_fixture.h"
#include "platform/desktop/message_service.h"
#include "session/base_context.h"
#include "support/chosen_file.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

namespace {

const QColor kGreen(0, 128, 0);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList lines(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
}

// The names of the placemarks of a KML document, in order.
QStringList placemarkNames(const QByteArray& kml)
{
    static const QRegularExpression name(QStringLiteral("^\\t<name><!\\[CDATA\\[(.*)\\]\\]></name>\\r$"),
                                         QRegularExpression::MultilineOption);
    QStringList names;
    for (const QRegularExpressionMatch& match : name.globalMatch(QString::fromUtf8(kml)))
        names << match.captured(1);
    return names;
}

// Fields of a GPS TrackMaker file: the number of waypoints, the image record's edges and
// the bitmap that ends the file.
qint32 gtmInt32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

float gtmFloat(const QByteArray& bytes, qsizetype at)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr qsizetype kWaypointCount = 35;
// Header, zero block, then the image record's two names.
constexpr qsizetype kImageEdges = 107 + 58 + 15 + 40;

QImage gtmBitmap(const QByteArray& bytes)
{
    const qint32 size = gtmInt32(bytes, kImageEdges + 16);
    return size > 0 ? QImage::fromData(bytes.right(size), "BMP") : QImage();
}

class CartographieExportsTest : public ::testing::Test
{
protected:
    CartographieExportsTest()
    {
        map.Picture1()->setFixedSize(400, 200);
        map.show();
        // Points are placed on the map shown: the world until a test shows another.
        map.LoadCarte(0, 0, 0);
        previousClock = SetDateClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 5, 3)); });
        previousSettings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
        previousName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Ombrelys"));
    }
    ~CartographieExportsTest() override
    {
        QCoreApplication::setApplicationName(previousName);
        SetRegionalSettings(previousSettings);
        SetDateClock(previousClock);
    }

    // A green map of 800 x 400 pixels over 0 to 20 east and 50 to 40 north.
    qint32 addGreenMap()
    {
        const QString image = db.writeImage(QStringLiteral("Massif.png"), 800, 400, kGreen);
        return db.addMap(QStringLiteral("Massif"), image, {0, 50, 20, 40});
    }

    // A locality of the base shown as a point of the grid; its identifier.
    qint32 addPoint(const QString& name, double x, double y, qint32 count)
    {
        const qint32 id = db.addLocality(name, x, y);
        QString nom = name;
        map.PointAdd(id, nom, x, y, count);
        return id;
    }

    // Draws the points once, which sums their counts.
    void draw() { map.PictureView(); }

    // The files of the exports, in a folder of their own.
    QString file(const char* name) const { return out.file(QString::fromUtf8(name)); }
    QStringList folder() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    maptest::MapBase db;
    support::ScriptedMessages messages;
    support::ChosenFile dialog;
    support::TempFolder out;
    Cartographie map;
    DateClock previousClock;
    QLocale previousSettings;
    QString previousName;
};

using Export = std::function<bool(Cartographie&, const QString& file, const QString& list)>;

struct ExportKind
{
    const char* name;
    Export save;
    int kind;
};

const ExportKind kExports[] = {
    {"csv", [](Cartographie& m, const QString& f, const QString&) { return m.SaveToCSV(f); }, 3},
    {"kml", [](Cartographie& m, const QString& f, const QString& l) { return m.SaveToKML(f, l); }, 5},
    {"gtm", [](Cartographie& m, const QString& f, const QString& l) { return m.SaveToGTM(f, l); }, 6},
    {"scr", [](Cartographie& m, const QString& f, const QString& l) { return m.SaveToAcadScr(f, l); }, 7},
};

TEST_F(CartographieExportsTest, WithoutAFileNameTheSaveDialogOfTheExportsKindAsksForIt)
{
    addPoint(QStringLiteral("Saül"), -53.2, 3.6, 4);
    draw();
    for (const ExportKind& e : kExports) {
        SCOPED_TRACE(e.name);
        dialog.requests.clear();
        dialog.answer = file(e.name);
        EXPECT_TRUE(e.save(map, QString(), QString()));
        ASSERT_EQ(dialog.requests.size(), 1);
        EXPECT_EQ(dialog.requests[0].mode, FileDialogRequest::Mode::Save);
        EXPECT_EQ(dialog.requests[0].filter, FileDialogFilter(e.kind));
        EXPECT_TRUE(dialog.requests[0].fileName.isEmpty());
        EXPECT_FALSE(readAll(dialog.answer).isEmpty());

        // A name given is written without asking.
        dialog.requests.clear();
        const QString given = file(e.name) + QStringLiteral(".given");
        EXPECT_TRUE(e.save(map, given, QString()));
        EXPECT_TRUE(dialog.requests.isEmpty());
        EXPECT_EQ(readAll(given), readAll(dialog.answer));
    }
}

TEST_F(CartographieExportsTest, ACancelledDialogWritesNothing)
{
    addPoint(QStringLiteral("Saül"), -53.2, 3.6, 4);
    draw();
    dialog.answer.clear();
    for (const ExportKind& e : kExports)
        EXPECT_FALSE(e.save(map, QString(), QString())) << e.name;
    EXPECT_EQ(dialog.requests.size(), 4);
    EXPECT_EQ(folder(), QStringList());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(CartographieExportsTest, AnEmptyGridGivesTheCsvTitleLineAndNoPointFile)
{
    for (const ExportKind& e : kExports) {
        const bool csv = e.kind == 3;
        EXPECT_EQ(e.save(map, file(e.name), QString()), csv) << e.name;
    }
    EXPECT_EQ(folder(), QStringList{QStringLiteral("csv")});
    EXPECT_EQ(readAll(file("csv")), QByteArray("\"Nom\";\"Longitude\";\"Latitude\";\"N\"\r\n"));
}

TEST_F(CartographieExportsTest, TheListNamesThePointsInItsOrderAndAnEmptyListIsTheWholeGrid)
{
    const qint32 saul = addPoint(QStringLiteral("Saül"), -53.2, 3.6, 4);
    const qint32 kaw = addPoint(QStringLiteral("Kaw"), -52.1, 4.5, 1);
    const qint32 pic = addPoint(QStringLiteral("Pic de l'Aigle"), -52.7, 4.1, 2);
    // A locality of the base that the grid does not show is written when listed.
    const qint32 away = db.addLocality(QStringLiteral("Ailleurs"), -51.0, 5.0);
    draw();
    const QString all = QStringLiteral("Saül,Kaw,Pic de l'Aigle");
    struct Case
    {
        QString list;
        QString names; // "" when no file is written
    } const cases[] = {
        {QString(), all},
        {QStringLiteral("%1,%2").arg(pic).arg(saul), QStringLiteral("Pic de l'Aigle,Saül")},
        {QStringLiteral("%1, abc,,%2").arg(kaw).arg(away), QStringLiteral("Kaw,Ailleurs")},
        {QStringLiteral("%1,1.5,%1").arg(kaw), QStringLiteral("Kaw,Kaw")},
        {QStringLiteral("abc"), QString()},
        {QStringLiteral(" , "), QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        const QString kml = file("points.kml") + QString::number(n);
        const QString gtm = file("points.gtm") + QString::number(n);
        const QString scr = file("points.scr") + QString::number(n++);
        const bool written = !c.names.isEmpty();
        EXPECT_EQ(map.SaveToKML(kml, c.list), written);
        EXPECT_EQ(map.SaveToGTM(gtm, c.list), written);
        EXPECT_EQ(map.SaveToAcadScr(scr, c.list), written);
        EXPECT_EQ(QFile::exists(kml) || QFile::exists(gtm) || QFile::exists(scr), written);
        if (!written)
            continue;
        const QStringList names = c.names.split(u',');
        EXPECT_EQ(placemarkNames(readAll(kml)), names);
        EXPECT_EQ(gtmInt32(readAll(gtm), kWaypointCount), names.size());
        // The style, the map, one line a point and the empty last line.
        EXPECT_EQ(lines(readAll(scr)).size(), 2 + names.size() + 2);
    }
    EXPECT_TRUE(dialog.requests.isEmpty());
}

TEST_F(CartographieExportsTest, TheCsvFileHoldsTheGridsTextsWithoutItsCellIndex)
{
    addPoint(QStringLiteral("Pic \"Est\"; 2"), 2.5, 45.25, 12);
    addPoint(QString::fromUtf8("Łódź\nnord"), -0.5, -10.75, 1);
    ASSERT_TRUE(map.SaveToCSV(file("grid.csv")));
    const mapview::PointTable& grid = map.points();
    const QStringList expected = {
        QStringLiteral("\"Nom\";\"Longitude\";\"Latitude\";\"N\""),
        QStringLiteral("\"Pic \"\"Est\"\"; 2\";\"%1\";\"%2\";\"12\"").arg(grid.LongText(1), grid.LatText(1)),
        QString::fromUtf8("\"Łódź\nnord\";\"%1\";\"%2\";\"1\"").arg(grid.LongText(2), grid.LatText(2)),
        QString(),
    };
    EXPECT_EQ(lines(readAll(file("grid.csv"))), expected);
    // The texts are those the grid shows, in degrees, minutes and seconds.
    EXPECT_NE(grid.LongText(1), QStringLiteral("2.5"));
    EXPECT_FALSE(grid.LongText(1).isEmpty());
}

TEST_F(CartographieExportsTest, ACsvFileThatCannotBeWrittenIsToldAndLeavesTheFolderAsItWas)
{
    addPoint(QStringLiteral("Kaw"), -52.1, 4.5, 1);
    // A folder stands where the file would go.
    QDir(out.path()).mkdir(QStringLiteral("taken.csv"));
    messages.answer(desktop::vbOK);
    EXPECT_FALSE(map.SaveToCSV(file("taken.csv")));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Exportation CSV"));
    EXPECT_EQ(messages.messages()[0].icon(), desktop::vbCritical);
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(QString::fromUtf8("Impossible d'accéder au fichier.")));
    EXPECT_EQ(folder(), QStringList{QStringLiteral("taken.csv")});
}

TEST_F(CartographieExportsTest, TheKmlDocumentTakesTheControlsColourParentBaseAndTitle)
{
    const qint32 parent = db.addLocality(QString::fromUtf8("Guyane française"), -53.0, 4.0);
    map.LoadCarte(0, 0, parent);
    addPoint(QStringLiteral("Kaw"), -52.125, 4.5, 1);
    map.setPointBackColor(QColor(255, 0, 51));
    for (const QLocale& settings : {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::English)}) {
        SCOPED_TRACE(settings.name().toStdString());
        SetRegionalSettings(settings);
        ASSERT_TRUE(map.SaveToKML(file("doc.kml")));
        const QString kml = QString::fromUtf8(readAll(file("doc.kml")));
        EXPECT_TRUE(kml.contains(QStringLiteral("\t<color>FF3300FF</color>\r\n")));
        EXPECT_TRUE(kml.contains(QStringLiteral("<name>Ombrelys (2024/05/17 09:05:03)</name>\r\n")));
        EXPECT_TRUE(kml.contains(QStringLiteral("<description><![CDATA[") + BaseContext::current().path()
                                 + QStringLiteral("]]></description>\r\n")));
        EXPECT_TRUE(kml.contains(QString::fromUtf8("<Folder>\r\n<name><![CDATA[Guyane française]]></name>")));
        EXPECT_TRUE(kml.contains(QStringLiteral("<coordinates>-52.125,4.5,0</coordinates>")));
    }
    // Without a parent locality the folder is the world.
    map.LoadCarte(0, 0, 0);
    ASSERT_TRUE(map.SaveToKML(file("doc.kml")));
    EXPECT_TRUE(readAll(file("doc.kml")).contains("<Folder>\r\n<name><![CDATA[Monde]]></name>"));
}

TEST_F(CartographieExportsTest, TheGtmFileCarriesTheMapShownAndItsOwnPicture)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    addPoint(QStringLiteral("Kaw"), 5, 45, 1);
    addPoint(QStringLiteral("Saül"), 15, 42, 9);
    draw();
    ASSERT_TRUE(map.SaveToGTM(file("map.gtm")));
    QByteArray bytes = readAll(file("map.gtm"));
    EXPECT_EQ(gtmFloat(bytes, kImageEdges), 0.0f);
    EXPECT_EQ(gtmFloat(bytes, kImageEdges + 4), 50.0f);
    EXPECT_EQ(gtmFloat(bytes, kImageEdges + 8), 20.0f);
    EXPECT_EQ(gtmFloat(bytes, kImageEdges + 12), 10.0f);
    // The map as its file holds it, without the points drawn over the view.
    const QImage picture = gtmBitmap(bytes);
    ASSERT_EQ(picture.size(), QSize(800, 400));
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
              QImage(db.base.folder().file(QStringLiteral("Massif.png"))).convertToFormat(QImage::Format_RGB32));

    // The world over the whole globe.
    map.LoadCarte(0, 0, 0);
    ASSERT_TRUE(map.SaveToGTM(file("world.gtm")));
    bytes = readAll(file("world.gtm"));
    EXPECT_EQ(gtmFloat(bytes, kImageEdges), -180.0f);
    EXPECT_EQ(gtmFloat(bytes, kImageEdges + 4), 90.0f);
    EXPECT_EQ(gtmFloat(bytes, kImageEdges + 8), 360.0f);
    EXPECT_EQ(gtmFloat(bytes, kImageEdges + 12), 180.0f);
    qint32 world = 0;
    EXPECT_EQ(gtmBitmap(bytes).size(), db.localites().PictureCarte(world).size());
}

TEST_F(CartographieExportsTest, TheScriptPlacesTheMapShownAndNeedsPointsDrawn)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    addPoint(QStringLiteral("Kaw"), 5.25, 45.5, 1);
    addPoint(QStringLiteral("Saül"), 15, 42.125, 9);
    addPoint(QStringLiteral("Pic"), 19.5, 40.75, 2);

    // Before the points were drawn their counts have no total: nothing, even once asked.
    dialog.answer = file("map.scr");
    EXPECT_FALSE(map.SaveToAcadScr());
    EXPECT_EQ(dialog.requests.size(), 1);
    EXPECT_FALSE(QFile::exists(file("map.scr")));

    draw();
    ASSERT_TRUE(map.SaveToAcadScr());
    const QString image = db.base.folder().file(QStringLiteral("Massif.png"));
    EXPECT_EQ(lines(readAll(file("map.scr"))), (QStringList{
                                                   QStringLiteral("PDMODE 34 PDSIZE -5"),
                                                   QStringLiteral("_image _attach \"%1\" 0,40 20 0").arg(image),
                                                   QStringLiteral("_.point 5.25,45.5,0"),
                                                   QStringLiteral("_.point 15,42.125,0"),
                                                   QStringLiteral("_.point 19.5,40.75,0"),
                                                   QString(),
                                                   QString(),
                                               }));

    // The world's image beside the program, over the whole globe.
    map.LoadCarte(0, 0, 0);
    draw();
    ASSERT_TRUE(map.SaveToAcadScr(file("world.scr")));
    EXPECT_EQ(lines(readAll(file("world.scr"))).value(1),
              QStringLiteral("_image _attach \"%1\" -180,-90 360 0")
                  .arg(QCoreApplication::applicationDirPath() + QStringLiteral("/Globe.gif")));
}

} // namespace

// A map image whose name holds a double quote cannot go into the script: nothing is
// written, and what the user is told names that reason and the image, not the disk; the
// other kinds, and a script of a map the script can carry, keep the plain message.
TEST_F(CartographieExportsTest, AScriptRefusedForTheMapImagesNameSaysWhy)
{
    const QString image = db.writeImage(QStringLiteral("Massif \"nord\".png"), 800, 400, kGreen);
    map.LoadCarte(db.addMap(QStringLiteral("Massif"), image, {0, 50, 20, 40}), 0, 0);
    addPoint(QStringLiteral("Kaw"), 5.25, 45.5, 1);
    draw();
    EXPECT_FALSE(map.SaveToAcadScr(file("points.scr")));
    EXPECT_FALSE(QFile::exists(file("points.scr")));
    EXPECT_EQ(map.unwrittenMessage(file("points.scr")),
              QStringLiteral("Le script AutoCad n'a pas été écrit : le nom de l'image de la carte contient un guillemet "
                             "ou un caractère de contrôle, que le script ne peut pas transmettre.\r\n")
                  + image);
    EXPECT_EQ(map.unwrittenMessage(file("points.SCR")), map.unwrittenMessage(file("points.scr")));
    EXPECT_EQ(map.unwrittenMessage(file("points.kml")),
              QStringLiteral("Le fichier n'a pas pu être écrit :\r\n") + file("points.kml"));

    map.LoadCarte(0, 0, 0);
    EXPECT_EQ(map.unwrittenMessage(file("points.scr")),
              QStringLiteral("Le fichier n'a pas pu être écrit :\r\n") + file("points.scr"));
}
