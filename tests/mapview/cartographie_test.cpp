// The map control on the offscreen platform: maps loaded from a real base, the map list
// and its buttons, the calibration prompt, the points' settings, and the painting read
// back from the picture.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "common/qstring_print.h"
#include "mapview/control/cartographie.h"
#include "map_fixture.h"
#include "support/chosen_colours.h"
#include "support/chosen_file.h"
#include "support/scripted_messages.h"

namespace {

// Yellow and red are the point back and fore colours a new control starts with, cyan is the
// selection's colour, and green is the test maps' own colour, so any other colour read back is
// drawn over the map.
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 128, 0);

// The prompt is compared whole, including the CR LF between its two lines.
const QString kPrompt = QString::fromUtf8(
    "La carte n'est pas encore calibrée dans le système géodésique\r\n"
    "Sélectionnez deux points d'amer et indiquez leurs coordonnées géodésiques");

// Each test gets a shown control with a 400 x 200 picture and no map loaded; the base and the
// scripted message answers live as long as the control.
class CartographieTest : public ::testing::Test
{
protected:
    CartographieTest()
    {
        map.Picture1()->setFixedSize(400, 200);
        map.show();
    }

    // A green map of 800 x 400 pixels over 0 to 20 east and 50 to 40 north: shown whole,
    // the place (x, y) is the picture pixel (20 x, 20 (50 - y)).
    qint32 addGreenMap(const QString& name = QStringLiteral("Massif"))
    {
        // The extent is given west, north, east, south, matching the 0 to 20 east and 50 to 40
        // north above.
        const QString image = db.writeImage(name + QStringLiteral(".png"), 800, 400, kGreen);
        return db.addMap(name, image, {0, 50, 20, 40});
    }

    // A map still over the whole globe, which asks for its calibration.
    qint32 addUncalibratedMap()
    {
        // Whole-globe bounds are what mark a map as still to calibrate, so loading this one shows
        // the calibration prompt.
        const QString image = db.writeImage(QStringLiteral("neuve.png"), 720, 360, kGreen);
        return db.addMap(QStringLiteral("Neuve"), image, {-180, 90, 180, -90});
    }

    // Adds a point straight to the control with its name, place and count, without a row in the
    // base.
    void addPoint(qint32 id, const char* name, double x, double y, qint32 count)
    {
        QString nom = QString::fromUtf8(name);
        map.PointAdd(id, nom, x, y, count);
    }

    QString text(const char* panel) const { return map.panel(QString::fromLatin1(panel))->text(); }
    QAction* button(const char* key) const { return map.button(QString::fromUtf8(key)); }
    // grab() reads the picture as shown, with the overlays drawn on screen such as the selection's
    // cross-hair, which PictureView does not carry.
    QImage screen() { return map.Picture1()->grab().toImage(); }

    // Entries of the map list with that key.
    int entries(const QString& key) const
    {
        // Counts the list entries whose data is the key, for example "12-Map", so a duplicate
        // entry shows as 2.
        int n = 0;
        for (int i = 0; i < map.ImageCombo1()->count(); ++i)
            n += map.ImageCombo1()->itemData(i).toString() == key;
        return n;
    }

    maptest::MapBase db;
    support::ScriptedMessages messages;
    Cartographie map;
};

TEST_F(CartographieTest, ANewControlStandsInItsInitialState)
{
    EXPECT_EQ(map.IDCarte(), 0);
    EXPECT_TRUE(map.CarteCourante().isEmpty());
    EXPECT_TRUE(map.ShowSelection);
    EXPECT_EQ(map.TypePoint, 0);
    // Symbol 0 is the one ticked at start, and index 2 is labelled "Carré".
    EXPECT_TRUE(map.mnutypepoint(0)->isChecked());
    EXPECT_EQ(map.mnutypepoint(2)->text(), QString::fromUtf8("Carré"));
    EXPECT_TRUE(map.PointVisible());
    EXPECT_TRUE(button("ZoomWorld")->isChecked());
    EXPECT_FALSE(button("ZoomFix")->isChecked());
    EXPECT_EQ(button("palette")->menu(), map.MenuTypePoint());
    // Every toolbar key a test uses is looked up here; an unknown key gives a null action instead
    // of failing.
    for (const char* key : {"mapdata", "refresh", "Région", "Localité", "palette", "slider1", "ZoomPlus", "ZoomFix",
                            "ZoomWorld", "LocIn", "Dist", "calibrate", "DelLoc", "sepcombo"})
        EXPECT_NE(button(key), nullptr) << key;
    EXPECT_EQ(button("nothing"), nullptr);
    EXPECT_FALSE(map.panel(QStringLiteral("timeinfo"))->isVisible());
    // The slider runs from 4 to 54 and starts at the points' minimum size.
    EXPECT_EQ(map.Slider1()->minimum(), 4);
    EXPECT_EQ(map.Slider1()->maximum(), 54);
    EXPECT_EQ(map.Slider1()->value(), map.state().points.MinSize);
    EXPECT_EQ(map.PointBackColor(), kYellow);
    EXPECT_EQ(map.PointForeColor(), kRed);

    QAbstractItemModel* grid = map.MSFlexGrid1()->model();
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Nom"), QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                    QStringLiteral("iGrille"), QStringLiteral("N")}));
    // Column 3, "iGrille", is in the model but kept hidden from view.
    EXPECT_TRUE(map.MSFlexGrid1()->isColumnHidden(3));
    EXPECT_EQ(messages.messages().size(), 0);
}

TEST_F(CartographieTest, TheWorldLoadsWithoutAPrompt)
{
    map.LoadCarte(0, 0, 0);
    EXPECT_EQ(map.IDCarte(), 0);
    // The world is listed under the key "0-Map" and named "Monde"; its image path ends in
    // Globe.gif.
    EXPECT_EQ(map.ImageCombo1()->currentData().toString(), QStringLiteral("0-Map"));
    EXPECT_EQ(map.ImageCombo1()->currentText(), QStringLiteral("Monde"));
    EXPECT_TRUE(map.CarteCourante().endsWith(QStringLiteral("/Globe.gif")));
    // Over the world, deleting and calibrating are disabled, and only the fixed-zoom button shows.
    EXPECT_FALSE(button("DelLoc")->isEnabled());
    EXPECT_FALSE(button("calibrate")->isEnabled());
    EXPECT_FALSE(button("ZoomWorld")->isVisible());
    EXPECT_TRUE(button("ZoomFix")->isVisible());
    EXPECT_FALSE(map.ModeCalibration());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(CartographieTest, ACalibratedMapTwiceIsOneEntry)
{
    const qint32 massif = addGreenMap();
    // The third argument is stored as IDParentLocalite; the second load replaces 12 with 14
    // without adding a second list entry.
    map.LoadCarte(massif, 0, 12);
    map.LoadCarte(massif, 0, 14);
    EXPECT_EQ(map.IDCarte(), massif);
    EXPECT_EQ(map.IDParentLocalite, 14);
    EXPECT_EQ(entries(QString::number(massif) + QStringLiteral("-Map")), 1);
    EXPECT_EQ(map.ImageCombo1()->currentText(), QStringLiteral("Massif"));
    EXPECT_TRUE(button("DelLoc")->isEnabled());
    EXPECT_TRUE(button("calibrate")->isEnabled());
    EXPECT_FALSE(button("calibrate")->isChecked());
    EXPECT_TRUE(button("ZoomWorld")->isVisible());
    EXPECT_TRUE(button("ZoomWorld")->isChecked());
    // The 800-pixel map in a 400-pixel picture is shown at 400 / 800 = 50 %.
    EXPECT_EQ(text("zoom"), QStringLiteral("Zoom = 50 %"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(CartographieTest, LoadingAMapEndsTheZoomAndDistanceTools)
{
    const qint32 massif = addGreenMap();
    for (const char* tool : {"ZoomPlus", "Dist"}) {
        SCOPED_TRACE(tool);
        map.LoadCarte(0, 0, 0);
        // Only one tool is turned on per pass, so each pass checks that the load ends that one
        // tool.
        map.setModeZoomPlus(QString::fromUtf8(tool) == QStringLiteral("ZoomPlus"));
        map.setModeDist(QString::fromUtf8(tool) == QStringLiteral("Dist"));
        if (map.ModeDist())
            map.setPictureMode(true); // a measure under way holds the view
        map.LoadCarte(massif, 0, 0);
        EXPECT_FALSE(map.ModeZoomPlus());
        EXPECT_FALSE(map.ModeDist());
        EXPECT_FALSE(map.PictureMode());
        // Without WA_SetCursor the picture falls back to its parent's cursor, so no tool cursor is
        // left set on it.
        EXPECT_FALSE(map.Picture1()->testAttribute(Qt::WA_SetCursor));
    }
}

TEST_F(CartographieTest, AnUncalibratedMapAsksForItsCalibration)
{
    const qint32 neuve = addUncalibratedMap();
    messages.answer(desktop::vbOK);
    map.LoadCarte(neuve, 0, 3);
    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& asked = messages.messages().first();
    EXPECT_EQ(asked.prompt, kPrompt);
    // The style is the sum of the OK-only button flag and the exclamation icon flag.
    EXPECT_EQ(asked.style, desktop::vbOKOnly + desktop::vbExclamation);
    EXPECT_EQ(asked.title, QStringLiteral("Calibration d'une Carte"));
    EXPECT_TRUE(map.ModeCalibration());
    EXPECT_TRUE(button("calibrate")->isChecked());
    EXPECT_FALSE(button("calibrate")->isEnabled());
    // Loading into calibration writes the help and leaves the calibrate button checked but
    // disabled.
    EXPECT_EQ(text("texthlp"), QString::fromUtf8("Sélectionnez les points de calibration."));
    EXPECT_FALSE(map.PictureMode());
    EXPECT_EQ(map.IDCarte(), neuve);
}

TEST_F(CartographieTest, AMapWhoseImageIsMissingLoadsTheWorldWithoutAPrompt)
{
    // Its extent is the world's: loaded as itself it would ask for a calibration.
    const qint32 lost = db.addMap(QStringLiteral("Perdue"), db.base.folder().file(QStringLiteral("perdue.png")),
                                  {-180, 90, 180, -90});
    // The image file is never written, so the load falls back to the world, and the world's extent
    // raises no prompt.
    map.LoadCarte(lost, 0, 0);
    EXPECT_EQ(map.IDCarte(), 0);
    EXPECT_EQ(map.ImageCombo1()->currentData().toString(), QStringLiteral("0-Map"));
    EXPECT_FALSE(map.ModeCalibration());
    EXPECT_FALSE(button("calibrate")->isEnabled());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(CartographieTest, ZoomFixFramesTheRegionWhilePressed)
{
    const qint32 massif = addGreenMap();
    const qint32 region = db.addLocality(QStringLiteral("Zone"), 10, 45);
    struct Case
    {
        bool pressed;
        mapview::MapRect zoomRect;
    };
    // Pressed, the zoom frame starts at the region's map pixel: 10 east and 45 north at 40 pixels
    // a degree on the 800 x 400 image give (400, 200). Released, the frame is the whole 800 x 400
    // image.
    const Case cases[] = {
        {true, {400, 200, 0, 2000}},
        {false, {0, 0, 800, 400}},
    };
    for (const Case& c : cases) {
        // The button is set before the load, since the load reads it to choose the frame.
        button("ZoomFix")->setChecked(c.pressed);
        map.LoadCarte(massif, region, 0);
        EXPECT_EQ(map.IDRegion(), region);
        EXPECT_EQ(map.state().geometry.ZoomRect, c.zoomRect) << c.pressed;
    }
}

TEST_F(CartographieTest, EveryMapIsListedOnce)
{
    // Three hundred maps are added in descending order with zero-padded names, so text order
    // equals number order; none of their images exist.
    for (int i = 300; i >= 1; --i)
        db.addMap(QStringLiteral("Carte %1").arg(i, 3, 10, QLatin1Char('0')),
                  db.base.folder().file(QStringLiteral("c%1.png").arg(i)), {-10, 50, 10, 40});
    map.LoadCarte(0, 0, 0);
    // ListCartes is called twice to show that rebuilding does not duplicate entries: the world
    // plus 300 maps make 301.
    map.ListCartes();
    map.ListCartes();
    EXPECT_EQ(map.ImageCombo1()->count(), 301);
    // Index 0 is the world, so the sorted maps fill indexes 1 to 300.
    EXPECT_EQ(map.ImageCombo1()->itemText(1), QStringLiteral("Carte 001"));
    EXPECT_EQ(map.ImageCombo1()->itemText(300), QStringLiteral("Carte 300"));
    EXPECT_EQ(entries(QStringLiteral("0-Map")), 1);
}

TEST_F(CartographieTest, TheCursorsPlaceInDegreesOrInUnitsOfALocality)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    map.ShowCursorPosition(200, 100);
    // (200, 100) is 10 east and 45 north, written in degrees, minutes and seconds with a
    // hemisphere letter.
    EXPECT_EQ(text("long"), QString::fromUtf8("Long. : E010°00'00.00"));
    EXPECT_EQ(text("lat"), QString::fromUtf8("Lat. : N45°00'00.00"));

    // A locality that is no map: plain numbers, at most 4 decimals.
    const qint32 site = db.addLocality(QStringLiteral("Site"), 12.123456, 45.5);
    map.LoadCarte(site, 0, 0);
    ASSERT_EQ(map.IDCarte(), site);
    // A locality that is not a map reports plain numbers in its own units, with a dot or a comma
    // and at most 4 decimals; the three places cover both corners and one inside point.
    const QRegularExpression number(QStringLiteral("^-?[0-9]+([.,][0-9]{1,4})?$"));
    for (const QPoint& at : {QPoint(0, 0), QPoint(133, 71), QPoint(399, 199)}) {
        map.ShowCursorPosition(at.x(), at.y());
        ASSERT_TRUE(text("long").startsWith(QStringLiteral("X : ")));
        ASSERT_TRUE(text("lat").startsWith(QStringLiteral("Y : ")));
        // mid(4) drops the "X : " or "Y : " prefix before matching the number.
        EXPECT_TRUE(number.match(text("long").mid(4)).hasMatch()) << qPrintable(text("long"));
        EXPECT_TRUE(number.match(text("lat").mid(4)).hasMatch()) << qPrintable(text("lat"));
    }
}

TEST_F(CartographieTest, TheWorldIsOutlinedWhole)
{
    map.LoadCarte(0, 0, 0);
    const mapview::MapRect& dest = map.state().geometry.DestRect;
    // The world must fill a real width before its outline is sampled.
    ASSERT_GT(dest.Right - dest.Left, 100);
    const QImage view = map.PictureView();
    const int middleY = (dest.Top + dest.Bottom) / 2;
    const int middleX = (dest.Left + dest.Right) / 2;
    // The outline is sampled at the middle of each edge; Right and Bottom lie one past the last
    // pixel, hence the - 1.
    EXPECT_EQ(view.pixelColor(dest.Left, middleY), kRed);
    EXPECT_EQ(view.pixelColor(dest.Right - 1, middleY), kRed);
    EXPECT_EQ(view.pixelColor(middleX, dest.Top), kRed);
    EXPECT_EQ(view.pixelColor(middleX, dest.Bottom - 1), kRed);
}

TEST_F(CartographieTest, PointSettingsAreKeptWithinTheirBounds)
{
    map.setPointSelectedColor(QColor(0, 0, 0));
    // Black is refused and cyan takes its place; another colour such as magenta is kept.
    EXPECT_EQ(map.PointSelectedColor(), kCyan);
    map.setPointSelectedColor(Qt::magenta);
    EXPECT_EQ(map.PointSelectedColor(), QColor(Qt::magenta));

    // The slider only shows the size; its bounds never write back.
    map.setPointMinSize(1);
    // A minimum of 1 is raised to 3 in the state, while the slider, whose own minimum is 4, shows
    // 4 without writing it back.
    EXPECT_EQ(map.state().points.MinSize, 3);
    EXPECT_EQ(map.Slider1()->value(), 4);
    map.setPointMinSize(30);
    EXPECT_EQ(map.Slider1()->value(), 30);
    map.setPointMaxSize(500);
    // A maximum of 500 is held to 100.
    EXPECT_EQ(map.state().points.MaxSize, 100);

    qint16 type = 7;
    map.setPointType(type);
    // A symbol of 7 is held to 4, the last one, and written back through the reference; the menu
    // ticks 4 and unticks 0.
    EXPECT_EQ(type, 4);
    EXPECT_EQ(map.PointType(), 4);
    EXPECT_TRUE(map.mnutypepoint(4)->isChecked());
    EXPECT_FALSE(map.mnutypepoint(0)->isChecked());

    map.setEffectifMin(3);
    EXPECT_EQ(map.EffectifMin(), 3);

    map.setTimeInfo(2);
    // A whole time shows without decimals and makes the panel visible; 2.125 shows with two
    // decimals as 2.12.
    EXPECT_EQ(text("timeinfo"), QStringLiteral("2s"));
    EXPECT_TRUE(map.panel(QStringLiteral("timeinfo"))->isVisible());
    map.setTimeInfo(2.125f);
    EXPECT_EQ(text("timeinfo"), QStringLiteral("2.12s"));
}

TEST_F(CartographieTest, SelectingPoints)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    map.ClearPoints();
    addPoint(21, "Un", 5, 45, 1);
    addPoint(22, "Deux", 10, 45, 1);
    addPoint(23, "Trois", 15, 45, 1);
    // An id with no locality row adds nothing, so the three points remain.
    map.PointAdd(9999); // no such locality: nothing added
    EXPECT_EQ(map.points().Rows(), 3);

    map.setIDlocalite(22);
    EXPECT_EQ(map.IDlocalite(), 22);
    // Choosing by id selects that locality's row, so the selected items are just "22".
    EXPECT_EQ(map.SelectedItems(), QStringLiteral("22"));
    // Selecting rows 1 and 2 across all 5 columns lists their ids in row order: "22,23".
    map.MSFlexGrid1()->selectionModel()->select(
        QItemSelection(map.MSFlexGrid1()->model()->index(1, 0), map.MSFlexGrid1()->model()->index(2, 4)),
        QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(map.SelectedItems(), QStringLiteral("22,23"));

    map.setIDlocalite(77);
    // An id with no row gives -1 and clears the selection rather than keeping 22.
    EXPECT_EQ(map.IDlocalite(), -1);
    EXPECT_TRUE(map.SelectedItems().isEmpty());
}

TEST_F(CartographieTest, AfterAMiddleRowIsRemovedTheRowsSelectTheirOwnLocality)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    map.ClearPoints();
    const qint32 a = db.addLocality(QStringLiteral("A"), 5, 45);
    const qint32 b = db.addLocality(QStringLiteral("B"), 10, 45);
    const qint32 c = db.addLocality(QStringLiteral("C"), 15, 45);
    for (qint32 id : {a, b, c})
        map.PointAdd(id);
    // B is removed from the base and refreshed, which drops its middle row; D then becomes the
    // third row, so rows and ids no longer follow the order of adding.
    db.removeLocality(b);
    map.PointRefresh(b);
    const qint32 d = db.addLocality(QStringLiteral("D"), 12, 42);
    map.PointAdd(d);
    ASSERT_EQ(map.points().Rows(), 3);

    struct Case
    {
        qint32 id;
        int row;
        const char* name;
    };
    // Rows are 1-based here: A on row 1, C on 2, D on 3.
    const Case cases[] = {{a, 1, "A"}, {c, 2, "C"}, {d, 3, "D"}};
    for (const Case& k : cases) {
        map.setIDlocalite(k.id);
        EXPECT_EQ(map.IDlocalite(), k.id);
        EXPECT_EQ(map.SelectedItems(), QString::number(k.id));
        // The grid's current row is 0-based, hence k.row - 1.
        EXPECT_EQ(map.MSFlexGrid1()->currentIndex().row(), k.row - 1);
        EXPECT_EQ(map.MSFlexGrid1()->currentIndex().data().toString(), QString::fromLatin1(k.name));
    }
    map.setIDlocalite(b);
    // B's row is gone, so choosing B gives -1.
    EXPECT_EQ(map.IDlocalite(), -1);
}

// Painting, read back from the picture.
class CartographiePaintTest : public CartographieTest
{
protected:
    // Each paint test starts from the green map with one square point "Forêt A" at picture (200,
    // 100), count 3, selected, its symbols redrawn.
    CartographiePaintTest()
    {
        massif = addGreenMap();
        map.LoadCarte(massif, 0, 0);
        map.ClearPoints();
        map.setPointType(square);
        addPoint(31, "Forêt A", 10, 45, 3); // picture (200, 100)
        map.setIDlocalite(31);
        map.Refresh(true);
    }

    qint32 massif = 0;
    // Kept as a member because setPointType takes a reference.
    qint16 square = 2;
};

TEST_F(CartographiePaintTest, TheMapItsOutlineAndThePoints)
{
    const QImage view = map.PictureView();
    ASSERT_EQ(view.size(), QSize(400, 200));
    struct Case
    {
        int x, y;
        QColor colour;
    };
    // The outline runs along all four picture edges because the region shown is the whole map. The
    // square is 5 pixels wide, 198 to 202: its border at 198 is the fore colour red, its inside at
    // 200 the back colour yellow. PictureView holds no cross-hair, so (200, 20) stays green.
    const Case cases[] = {
        {0, 50, kRed}, {399, 50, kRed}, {50, 0, kRed}, {50, 199, kRed}, // the region is the map
        {50, 50, kGreen}, {300, 150, kGreen},
        {198, 100, kRed}, {200, 100, kYellow}, // a square of 5 from 198 to 202
        {200, 20, kGreen},                     // no cross-hair in a picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.pixelColor(c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_FALSE(map.PictureMode());
}

TEST_F(CartographiePaintTest, TheSelectedPointsCrossHairAndCaption)
{
    // The help is cleared first, so the caption read afterwards was written by the repaint that
    // grab() causes.
    map.panel(QStringLiteral("texthlp"))->clear();
    QImage shown = screen();
    // On screen the selection's cross-hair crosses the picture: (200, 20) on its vertical line and
    // (50, 100) on its horizontal one.
    EXPECT_EQ(shown.pixelColor(200, 20), kCyan);
    EXPECT_EQ(shown.pixelColor(50, 100), kCyan);
    // The caption gives the point's name and its count against 3.
    EXPECT_EQ(text("texthlp"), QString::fromUtf8("Forêt A (Effectif = 3 / 3)"));

    // With ShowSelection off the cross-hair is gone, while the caption is still written.
    map.ShowSelection = false;
    map.panel(QStringLiteral("texthlp"))->clear();
    shown = screen();
    EXPECT_EQ(shown.pixelColor(200, 20), kGreen);
    EXPECT_EQ(text("texthlp"), QString::fromUtf8("Forêt A (Effectif = 3 / 3)"));
}

TEST_F(CartographiePaintTest, PointsHiddenWhileLocInIsReleased)
{
    // With the points hidden neither the symbol nor the cross-hair is drawn, and the caption is
    // not written, so "avant" stays.
    map.setPointVisible(false);
    map.panel(QStringLiteral("texthlp"))->setText(QStringLiteral("avant"));
    const QImage shown = screen();
    EXPECT_EQ(shown.pixelColor(200, 100), kGreen);
    EXPECT_EQ(shown.pixelColor(200, 20), kGreen);
    EXPECT_EQ(text("texthlp"), QStringLiteral("avant"));
}

TEST_F(CartographiePaintTest, RefreshRebuildsTheSymbolsOnlyWhenAskedTo)
{
    (void)screen();
    map.ClearPoints();
    addPoint(32, "Bois", 5, 45, 1); // picture (100, 100)
    QImage shown = screen();
    // Without Refresh(true) the old symbol at (200, 100) is still drawn and the new point at (100,
    // 100) is not.
    EXPECT_EQ(shown.pixelColor(200, 100), kYellow);
    EXPECT_EQ(shown.pixelColor(100, 100), kGreen);
    map.Refresh(true);
    shown = screen();
    // After Refresh(true) the symbols are rebuilt from the current points, so the two pixels trade
    // colours.
    EXPECT_EQ(shown.pixelColor(200, 100), kGreen);
    EXPECT_EQ(shown.pixelColor(100, 100), kYellow);
}

TEST_F(CartographiePaintTest, AFrozenViewKeepsShowingWhatItHeld)
{
    map.FreezeRefresh(true);
    map.ClearPoints();
    map.Refresh(true);
    // While frozen, the screen keeps the last drawn view: (199, 99) inside the square is still
    // yellow though the points are cleared.
    EXPECT_EQ(screen().pixelColor(199, 99), kYellow);
    // A picture of the view taken meanwhile is of the view as it now is.
    EXPECT_EQ(map.PictureView().pixelColor(199, 99), kGreen);
    EXPECT_EQ(screen().pixelColor(199, 99), kYellow);
    map.FreezeRefresh(false);
    // Unfreezing shows the current view, without the square.
    EXPECT_EQ(screen().pixelColor(199, 99), kGreen);
}

TEST_F(CartographieTest, CalibrationMarksAreNumbered)
{
    const qint32 neuve = addUncalibratedMap();
    messages.answer(desktop::vbOK);
    map.LoadCarte(neuve, 0, 0);
    map.setPointVisible(false);
    // 720 x 360 pixels of the globe in 400 x 200: 10 pixels for 9 degrees.
    const auto redIn = [](const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == kRed)
                    return true;
        return false;
    };
    QImage view = map.PictureView();
    // Before any calibration point, the area around picture (100, 100) has no red.
    EXPECT_FALSE(redIn(view, QRect(80, 80, 60, 40)));

    // On a 400 x 360-degree scale, -90 east is (-90 + 180) × 400 / 360 = 100 across and 0 north is
    // 90 × 200 / 180 = 100 down.
    map.takeCalibrationPoint(-90, 0); // picture (100, 100)
    view = map.PictureView();
    // The mark's arms reach exactly 15 pixels from the point, and not 16.
    EXPECT_EQ(view.pixelColor(100 - 15, 100), kRed);
    EXPECT_EQ(view.pixelColor(100 + 15, 100), kRed);
    EXPECT_EQ(view.pixelColor(100, 100 + 15), kRed);
    EXPECT_NE(view.pixelColor(100 - 16, 100), kRed);
    EXPECT_TRUE(redIn(view, QRect(90, 102, 8, 14)));   // "1" below and left of the point
    EXPECT_FALSE(redIn(view, QRect(300, 102, 30, 14)));

    // 90 east is (90 + 180) × 400 / 360 = 300 across; the second mark's number "2" stands to the
    // right of the point, unlike the first, and "1" stays drawn.
    map.takeCalibrationPoint(90, 0); // picture (300, 100)
    view = map.PictureView();
    EXPECT_EQ(view.pixelColor(300, 100 - 15), kRed);
    EXPECT_TRUE(redIn(view, QRect(310, 102, 8, 14)));  // "2" to the right
    EXPECT_TRUE(redIn(view, QRect(90, 102, 8, 14)));
    // Taking points keeps the calibration help in the panel.
    EXPECT_EQ(text("texthlp"), QString::fromUtf8("Sélectionnez les points de calibration."));
}

// The frame: its children, the toolbar's clicks, the map list, the grid and the keys.
class CartographieFrameTest : public CartographieTest
{
protected:
    CartographieFrameTest()
    {
        // Wide enough for every button to stand on the toolbar itself.
        map.resize(1400, 400);
        // Shown again after the resize so the 1400-pixel width is laid out before the wait.
        map.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&map));
    }

    // A real click on a toolbar button; the ToolbarClick events it raised.
    int click(const char* key)
    {
        QSignalSpy raised(&map, &Cartographie::ToolbarClick);
        QWidget* widget = map.Toolbar1()->widgetForAction(button(key));
        // A button pushed into the toolbar's overflow has no visible widget, and the test fails
        // there instead of clicking nothing.
        EXPECT_TRUE(widget && widget->isVisible()) << key;
        if (widget)
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, widget->height() / 2));
        return int(raised.size());
    }
};

TEST_F(CartographieFrameTest, ChildrenAreMadeInTheirOrderWithTheirSettings)
{
    struct Button
    {
        const char* key;
        bool check;
        bool pressed;
        const char* tip;
        bool image;
    };
    // The table lists all 18 actions in the toolbar's order: key, checkable, checked, tooltip, and
    // whether it has an icon. Separators and the slider have no icon.
    const Button buttons[] = {
        {"mapdata", true, false, "Basculer en mode Carte/Effecti", true},
        {"refresh", false, false, "Rafraîchit la Carte", true},
        {"sep1", false, false, "", false},
        {"Région", true, false, "Ajouter une région sur la carte", true},
        {"Localité", true, false, "Ajouter une localité sur la carte", true},
        {"palette", false, false, "Modifie la couleur des points", true},
        {"slider1", false, false, "", false},
        {"sep2", false, false, "", false},
        {"ZoomPlus", true, false, "Zoom", true},
        {"ZoomFix", true, false, "Zoom fixe sur la Carte / Région", true},
        {"ZoomWorld", true, true, "Basculer entre les modes Carte/Monde", true},
        {"LocIn", true, true, "Affiche / Masque les localités sur la Carte", true},
        {"sep3", false, false, "", false},
        {"Dist", true, false, "Mesurer une distance entre deux points", true},
        {"sep4", false, false, "", false},
        {"calibrate", true, false, "Calibrer la carte en cours", true},
        {"DelLoc", false, false, "", true},
        {"sepcombo", false, false, "", false},
    };
    const QList<QAction*> actions = map.Toolbar1()->actions();
    ASSERT_EQ(actions.size(), qsizetype(std::size(buttons)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const Button& b = buttons[i];
        SCOPED_TRACE(b.key);
        EXPECT_EQ(actions[i]->objectName(), QString::fromUtf8(b.key));
        EXPECT_EQ(actions[i]->isCheckable(), b.check);
        EXPECT_EQ(actions[i]->isChecked(), b.pressed);
        // An empty tooltip and an absent one are both folded to a null string, so either passes
        // where the table has "".
        EXPECT_EQ(actions[i]->toolTip().isEmpty() ? QString() : actions[i]->toolTip(),
                  QString::fromUtf8(b.tip).isEmpty() ? QString() : QString::fromUtf8(b.tip));
        EXPECT_EQ(!actions[i]->icon().isNull(), b.image);
    }
    EXPECT_EQ(map.Toolbar1()->widgetForAction(button("slider1")), map.Slider1());
    // The map list follows the toolbar on its row, outside its overflow; its placeholder
    // marks the toolbar's end.
    EXPECT_FALSE(button("sepcombo")->isVisible());
    EXPECT_EQ(map.ImageCombo1()->parentWidget(), map.Toolbar1()->parentWidget());
    EXPECT_GT(map.ImageCombo1()->x(), map.Toolbar1()->geometry().right());
    const auto* palette = qobject_cast<QToolButton*>(map.Toolbar1()->widgetForAction(button("palette")));
    ASSERT_NE(palette, nullptr);
    // MenuButtonPopup gives the palette a main click and a separate arrow for the symbol menu.
    EXPECT_EQ(palette->popupMode(), QToolButton::MenuButtonPopup);

    QStringList panels;
    for (QLabel* label : map.StatusBar1()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        panels << label->objectName();
    // The status bar panels are read in child order.
    EXPECT_EQ(panels, (QStringList{QStringLiteral("long"), QStringLiteral("lat"), QStringLiteral("zoom"),
                                   QStringLiteral("texthlp"), QStringLiteral("timeinfo")}));

    QStringList symbols;
    for (QAction* item : map.MenuTypePoint()->actions())
        symbols << item->text() + (item->isChecked() ? QStringLiteral("*") : QString());
    // A star marks the ticked entry, so the list checks both the order and that the cross alone is
    // ticked.
    EXPECT_EQ(symbols, (QStringList{QStringLiteral("Croix*"), QStringLiteral("Cercle"), QString::fromUtf8("Carré"),
                                    QStringLiteral("Triangle"), QStringLiteral("Losange")}));
    EXPECT_EQ(map.Slider1()->toolTip(), QStringLiteral("Taille minimale des points"));
    EXPECT_EQ(map.ImageCombo1()->currentText(), QString());
    EXPECT_EQ(map.ImageCombo1()->placeholderText(), QStringLiteral("Cartes"));
    EXPECT_EQ(map.ZoomPlus().shape(), Qt::BitmapCursor);
    // The zoom-in and zoom-out cursors are bitmaps whose images differ.
    EXPECT_FALSE(map.ZoomPlus().pixmap().toImage() == map.ZoomMoins().pixmap().toImage());
}

TEST_F(CartographieFrameTest, TheGridsNameColumnTakesTheRestOfItsWidth)
{
    // The "mapdata" button swaps the picture for the grid; a second click swaps back.
    click("mapdata");
    QTableView* grid = map.MSFlexGrid1();
    ASSERT_TRUE(grid->isVisible());
    EXPECT_FALSE(map.Picture1()->isVisible());
    // The name column gets what is left of the grid's width after 120, 120 and 67 pixels and a
    // further 20.
    EXPECT_EQ(grid->columnWidth(0), grid->width() - 120 - 120 - 67 - 20);
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(231, 254, 218));
    EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(128, 0, 0));
    click("mapdata");
    EXPECT_TRUE(map.Picture1()->isVisible());
    EXPECT_FALSE(grid->isVisible());
}

TEST_F(CartographieFrameTest, ToolbarClicks)
{
    const QString region = QString::fromUtf8("Sélectionnez la nouvelle région sur l'image...");
    struct Case
    {
        const char* name;
        std::function<void(Cartographie&)> before;
        const char* key;
        bool pressedAfter;
        int raised;
        QString help;
    };
    // Builds a setup step that checks the given button before the click under test.
    const auto press = [](const char* key) {
        return [key](Cartographie& m) { m.button(QString::fromUtf8(key))->setChecked(true); };
    };
    const auto none = [](Cartographie&) {};
    const Case cases[] = {
        {"zoom pressed", none, "ZoomPlus", true, 0,
         QString::fromUtf8("Zoom sur l'image, Utilisez Ctrl ou Définissez un cadre sur l'image, ...")},
        {"zoom released", press("ZoomPlus"), "ZoomPlus", false, 0, QString()},
        {"locality pressed over distance", press("Dist"), "Localité", true, 1,
         QString::fromUtf8("Indiquez la position de la nouvelle localité...")},
        {"locality released", press("Localité"), "Localité", false, 0, QString()},
        {"distance pressed", none, "Dist", true, 1, QString::fromUtf8("Indiquer le point de départ sur l'image...")},
        {"distance released", press("Dist"), "Dist", false, 0, QString()},
        {"refresh", none, "refresh", false, 1, QString()},
        {"region mode kept", [](Cartographie& m) { m.ModeAddRegion = true; }, "Région", true, 1, region},
        {"region mode under a prompt", [](Cartographie& m) { m.ModeAddRegion = true; }, "Dist", true, 1,
         QString::fromUtf8("Indiquer le point de départ sur l'image...")},
        {"points hidden", none, "LocIn", false, 1, QString()},
        // Both stand disabled over the world; enabled, they still do nothing there.
        {"calibrate on the world", press("calibrate") , "calibrate", false, 0, QString()},
        {"delete the world", none, "DelLoc", false, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh control per case keeps each case's modes and help from leaking into the next.
        Cartographie control;
        control.resize(1400, 400);
        control.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
        control.LoadCarte(0, 0, 0);
        // "avant" is written first, so an empty help after the click shows that the click cleared
        // it.
        control.panel(QStringLiteral("texthlp"))->setText(QStringLiteral("avant"));
        c.before(control);
        control.button(QStringLiteral("calibrate"))->setEnabled(true);
        control.button(QStringLiteral("DelLoc"))->setEnabled(true);
        QSignalSpy raised(&control, &Cartographie::ToolbarClick);
        QWidget* widget = control.Toolbar1()->widgetForAction(control.button(QString::fromUtf8(c.key)));
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, widget->height() / 2));
        EXPECT_EQ(raised.size(), c.raised);
        EXPECT_EQ(control.button(QString::fromUtf8(c.key))->isChecked(), c.pressedAfter);
        EXPECT_EQ(control.panel(QStringLiteral("texthlp"))->text(), c.help);
        // The three exclusive modes: only the clicked one may stay.
        for (const char* mode : {"ZoomPlus", "Dist", "Localité"}) {
            if (QString::fromUtf8(mode) != QString::fromUtf8(c.key)) {
                EXPECT_FALSE(control.button(QString::fromUtf8(mode))->isChecked()) << mode;
            }
        }
        // Only a zoom button left pressed sets the bitmap cursor; every other case ends with the
        // arrow.
        EXPECT_EQ(control.Picture1()->cursor().shape(),
                  QString::fromUtf8(c.key) == QStringLiteral("ZoomPlus") && c.pressedAfter ? Qt::BitmapCursor
                                                                                             : Qt::ArrowCursor);
        EXPECT_FALSE(control.ModeCalibration());
        EXPECT_EQ(control.IDCarte(), 0);
    }
    EXPECT_EQ(messages.messages().size(), 0);
}

TEST_F(CartographieFrameTest, ThePaletteTakesTheChosenColourAndACancelChangesNothing)
{
    support::ChosenColours colours;
    // No colour is queued, so the dialog is cancelled: it is asked once, nothing is raised and the
    // back colour stays yellow.
    EXPECT_EQ(click("palette"), 0);
    EXPECT_EQ(colours.asked, 1);
    EXPECT_EQ(map.PointBackColor(), kYellow);
    colours.answers << QColor(Qt::blue);
    EXPECT_EQ(click("palette"), 1);
    EXPECT_EQ(map.PointBackColor(), QColor(Qt::blue));
}

TEST_F(CartographieFrameTest, DeletingTheMapShownAsksThenLoadsTheWorld)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    messages.answer(desktop::vbNo);
    // Answering No keeps the map shown and listed, though the click still raises the event.
    EXPECT_EQ(click("DelLoc"), 1);
    EXPECT_EQ(map.IDCarte(), massif);
    EXPECT_EQ(entries(QString::number(massif) + QStringLiteral("-Map")), 1);

    messages.answer(desktop::vbYes);
    EXPECT_EQ(click("DelLoc"), 1);
    // Answering Yes loads the world, drops the map's list entry and removes its locality row, so
    // no coordinates remain.
    EXPECT_EQ(map.IDCarte(), 0);
    EXPECT_EQ(map.ImageCombo1()->currentData().toString(), QStringLiteral("0-Map"));
    EXPECT_EQ(entries(QString::number(massif) + QStringLiteral("-Map")), 0);
    EXPECT_FALSE(db.localites().Coordonnees(massif).has_value());
    // Both queued answers were used, one per prompt.
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST_F(CartographieFrameTest, CalibrateOnAMapFollowsTheButton)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    ASSERT_FALSE(map.ModeCalibration());
    // On a calibrated map the button toggles the calibration mode on and then off, raising the
    // event each time.
    EXPECT_EQ(click("calibrate"), 1);
    EXPECT_TRUE(map.ModeCalibration());
    EXPECT_EQ(click("calibrate"), 1);
    EXPECT_FALSE(map.ModeCalibration());
}

TEST_F(CartographieFrameTest, TheMapList)
{
    const qint32 massif = addGreenMap();
    const qint32 vallee = addGreenMap(QStringLiteral("Vallée"));
    map.LoadCarte(massif, 0, 0);
    QComboBox* list = map.ImageCombo1();
    const auto dropDown = [list] {
        list->showPopup();
        list->hidePopup();
    };

    // The rebuild keeps the entry shown.
    dropDown();
    EXPECT_EQ(list->currentText(), QStringLiteral("Massif"));
    EXPECT_EQ(list->itemData(0).toString(), QStringLiteral("0-Map"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Ajouter une carte..."));
    EXPECT_EQ(list->count(), 4);

    // "Ajouter une carte..." cancelled: the map shown before, nothing loaded.
    support::ChosenFile files;
    dropDown();
    // The key press moves from index 2 to index 1, the "Ajouter une carte..." entry, the way a
    // user would, so the choice is acted on.
    list->setCurrentIndex(2);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(files.requests.size(), 1);
    // With no file chosen, the list goes back to the map shown before and nothing is loaded.
    EXPECT_EQ(list->currentText(), QStringLiteral("Massif"));
    EXPECT_EQ(map.IDCarte(), massif);

    // Another map chosen loads it.
    dropDown();
    // Setting one row above the target and pressing Down chooses it as a user would.
    list->setCurrentIndex(list->findData(QString::number(vallee) + QStringLiteral("-Map")) - 1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(map.IDCarte(), vallee);
    EXPECT_EQ(list->currentText(), QString::fromUtf8("Vallée"));

    // The world chosen.
    list->setCurrentIndex(1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(map.IDCarte(), 0);
}

TEST_F(CartographieFrameTest, AMapWhoseImageIsGoneLoadsTheWorldAndTheListStillWorks)
{
    const qint32 lost = db.addMap(QStringLiteral("Perdue"), db.base.folder().file(QStringLiteral("absente.png")),
                                  {0, 50, 20, 40});
    const qint32 massif = addGreenMap();
    // The image file does not exist, so the world is loaded, yet the lost map stays in the list.
    map.LoadCarte(lost, 0, 0);
    EXPECT_EQ(map.IDCarte(), 0);
    QComboBox* list = map.ImageCombo1();
    list->showPopup();
    list->hidePopup();
    EXPECT_EQ(list->currentText(), QStringLiteral("Monde"));
    ASSERT_GE(list->findText(QStringLiteral("Perdue")), 0);
    // Massif is chosen through the list after the failed load, then deleted, which shows the list
    // and the delete button still act.
    list->setCurrentIndex(list->findText(QStringLiteral("Massif")) - 1);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(map.IDCarte(), massif);
    messages.answer(desktop::vbYes);
    EXPECT_EQ(click("DelLoc"), 1);
    EXPECT_FALSE(db.localites().Coordonnees(massif).has_value());
    EXPECT_EQ(list->findText(QStringLiteral("Massif")), -1);
    EXPECT_EQ(map.IDCarte(), 0);
}

TEST_F(CartographieFrameTest, APressOnTheGrid)
{
    map.LoadCarte(0, 0, 0);
    addPoint(31, "Forêt A", 10, 45, 3);
    addPoint(32, "Forêt B", 12, 44, 1);
    click("mapdata");
    QTableView* grid = map.MSFlexGrid1();
    QStringList events;
    QObject::connect(&map, &Cartographie::Click, [&] { events << QStringLiteral("Click %1").arg(map.IDlocalite()); });
    QObject::connect(&map, &Cartographie::GridMouseDown, [&](qint16& b, qint16& s, float&, float&) {
        events << QStringLiteral("GridMouseDown %1 %2 %3").arg(b).arg(s).arg(map.IDlocalite());
    });

    QHeaderView* header = grid->horizontalHeader();
    // A press on the header raises nothing and selects nothing.
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, header->height() / 2));
    EXPECT_TRUE(events.isEmpty());

    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    // A left press on a row chooses its locality first, so Click comes before GridMouseDown, which
    // carries button 1 and shift 0.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Click 32"), QStringLiteral("GridMouseDown 1 0 32")}));
    EXPECT_EQ(map.SelectedItems(), QStringLiteral("32"));

    events.clear();
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    QTest::mousePress(grid->viewport(), Qt::RightButton, Qt::ControlModifier, first.center());
    // A right press with Ctrl is reported as button 2 and shift 2.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Click 31"), QStringLiteral("GridMouseDown 2 2 31")}));

    // Below the last row there is none to pick.
    events.clear();
    // A press below the last row finds no row and raises nothing.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, grid->viewport()->height() - 2));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(CartographieFrameTest, AMapLoadedBeforeTheControlIsShownIsFramedInItsShownSize)
{
    const qint32 massif = addGreenMap();
    map.LoadCarte(massif, 0, 0);
    // The zoom of a map loaded while shown sets the mark for the hidden control below.
    const float shownFirst = map.state().geometry.ZoomFactor;

    Cartographie hidden;
    // Loaded while hidden and before its picture has its size; showing it must frame the map again
    // in the 400 x 200 picture.
    hidden.LoadCarte(massif, 0, 0);
    hidden.Picture1()->setFixedSize(400, 200);
    hidden.resize(1400, 400);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    EXPECT_FLOAT_EQ(hidden.state().geometry.ZoomFactor, shownFirst);
    // (390, 190), near the picture's lower right corner, is green only if the map fills the shown
    // picture.
    EXPECT_EQ(hidden.Picture1()->grab().toImage().pixelColor(390, 190), kGreen);

    // Once shown, a resize keeps the zoom the user chose.
    hidden.Zoom(true);
    const float zoomed = hidden.state().geometry.ZoomFactor;
    // A resize after the user has zoomed keeps that zoom instead of framing the map again.
    hidden.resize(1300, 380);
    EXPECT_FLOAT_EQ(hidden.state().geometry.ZoomFactor, zoomed);
}

TEST_F(CartographieFrameTest, SymbolMenuAndSlider)
{
    struct Case
    {
        int index;
        int ticked;
    };
    // Out-of-range indexes are held to the ends, 7 to 4 and -3 to 0, and only the held one is
    // ticked.
    for (const Case c : {Case{7, 4}, Case{-3, 0}, Case{2, 2}}) {
        map.mnutypepoint_Click(c.index);
        EXPECT_EQ(map.TypePoint, c.ticked) << c.index;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(map.mnutypepoint(i)->isChecked(), i == c.ticked) << c.index << " " << i;
    }
    // Triggering a menu entry chooses its symbol as a click on it would.
    map.mnutypepoint(3)->trigger();
    EXPECT_EQ(map.TypePoint, 3);

    // Moving the slider writes the points' minimum size.
    map.Slider1()->setValue(12);
    EXPECT_EQ(map.state().points.MinSize, 12);
}

TEST_F(CartographieFrameTest, PictureKeysAndClicks)
{
    map.LoadCarte(0, 0, 0);
    QSignalSpy clicks(&map, &Cartographie::Click);
    QSignalSpy doubles(&map, &Cartographie::DblClick);
    QTest::mouseClick(map.Picture1(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(clicks.size(), 1);
    QTest::mouseDClick(map.Picture1(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(doubles.size(), 1);

    // Escape, or a key without a modifier, ends the picture mode; one with a modifier not.
    map.setPictureMode(true);
    QTest::keyClick(map.Picture1(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(map.PictureMode());
    QTest::keyClick(map.Picture1(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_FALSE(map.PictureMode());
    map.setPictureMode(true);
    QTest::keyClick(map.Picture1(), Qt::Key_A);
    EXPECT_FALSE(map.PictureMode());

    // In the zoom mode Ctrl shows the zoom-out cursor while held; not while dragging.
    click("ZoomPlus");
    // Cursors are compared by their pixmap's cache key, which tells the zoom-in bitmap from the
    // zoom-out one.
    const auto shown = [this] { return map.Picture1()->cursor().pixmap().cacheKey(); };
    ASSERT_EQ(shown(), map.ZoomPlus().pixmap().cacheKey());
    // The key event of a modifier carries the modifiers held before it; the picture reads
    // those after it.
    QTest::keyPress(map.Picture1(), Qt::Key_Control);
    EXPECT_EQ(shown(), map.ZoomMoins().pixmap().cacheKey());
    QTest::keyRelease(map.Picture1(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(shown(), map.ZoomPlus().pixmap().cacheKey());
    // While a drag is under way, Ctrl leaves the zoom-in cursor in place.
    map.Dragging = true;
    QTest::keyPress(map.Picture1(), Qt::Key_Control);
    EXPECT_EQ(shown(), map.ZoomPlus().pixmap().cacheKey());
}

// The picture of the whole map.
class PictureCarteTest : public CartographieFrameTest
{
protected:
    PictureCarteTest()
    {
        // The caption of the whole-map picture names the program and its version, so both are set
        // before each test and the version is cleared afterwards.
        QCoreApplication::setApplicationName(QStringLiteral("Ombrelys"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.0.7"));
        massif = addGreenMap();
        map.LoadCarte(massif, 0, 0);
        map.mnutypepoint_Click(2);
        // At 40 pixels a degree on the 800 x 400 image: (10, 45) is (400, 200) and (2, 48) is (80,
        // 80).
        addPoint(31, "Forêt A", 10, 45, 3); // map pixel (400, 200)
        addPoint(32, "Forêt B", 2, 48, 1);  // map pixel (80, 80)
        map.setIDlocalite(31);
        map.Refresh(true);
    }
    ~PictureCarteTest() override { QCoreApplication::setApplicationVersion(QString()); }

    struct View
    {
        float zoom;
        float x;
        float y;
        qint32 selected;
        QSize picture;
        QImage shown;
    };
    // Gathers the zoom, the view's centre, the selected id, the picture size and the screen as
    // shown, so a before and an after can be compared whole.
    View view()
    {
        const mapview::MapGeometry& g = map.state().geometry;
        return {g.ZoomFactor, g.ViewCentreX, g.ViewCentreY, map.IDlocalite(), map.Picture1()->size(), screen()};
    }
    void expectSame(const View& a, const View& b)
    {
        EXPECT_EQ(a.zoom, b.zoom);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.selected, b.selected);
        EXPECT_EQ(a.picture, b.picture);
        EXPECT_EQ(a.shown, b.shown);
    }

    qint32 massif = 0;
};

TEST_F(PictureCarteTest, TheWholeMapAtItsOwnSizeWhateverTheViewAndTheViewKept)
{
    const View before = view();
    const QImage whole = map.PictureCarte();
    // The whole map comes out at its own 800 x 400 pixels whatever the picture's size.
    ASSERT_EQ(whole.size(), QSize(800, 400));
    expectSame(view(), before);
    EXPECT_EQ(whole.pixelColor(700, 50), kGreen);
    // The points at the map's own scale, the selected one without its cross hairs.
    EXPECT_NE(whole.pixelColor(400, 200), kGreen);
    EXPECT_EQ(whole.pixelColor(400, 200), kYellow);
    EXPECT_EQ(whole.pixelColor(80, 80), kYellow);
    EXPECT_EQ(whole.pixelColor(400, 20), kGreen);
    EXPECT_EQ(whole.pixelColor(780, 200), kGreen);
    // The caption in the lower left corner, in the fore colour.
    int red = 0;
    // Counts red pixels in the band from y 360 to 384 and x 10 to 299, where the caption is
    // written.
    for (int y = 360; y < 385; ++y)
        for (int x = 10; x < 300; ++x)
            red += whole.pixelColor(x, y) == kRed;
    EXPECT_GT(red, 50);

    map.Zoom(true);
    map.Zoom(true);
    map.Refresh(false);
    const View zoomed = view();
    // After two zoom steps the whole-map image is the same as before, and the zoomed view is kept.
    EXPECT_EQ(map.PictureCarte(), whole);
    expectSame(view(), zoomed);
    EXPECT_EQ(messages.messages().size(), 0);
}

TEST_F(PictureCarteTest, TheCaptionNamesTheProgramsVersion)
{
    const QImage two = map.PictureCarte();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0.9"));
    // A different patch number leaves the image unchanged, since only the major and minor numbers
    // are written.
    EXPECT_EQ(map.PictureCarte(), two) << "only major and minor are written";
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
    const QImage three = map.PictureCarte();
    EXPECT_NE(three, two);
    // A new major and minor changes the image, and only below row 340, in the caption band.
    EXPECT_EQ(three.copy(0, 0, 800, 340), two.copy(0, 0, 800, 340));
}

TEST_F(PictureCarteTest, AMapTooLargeForAnImageIsRefusedWithTheViewUnchanged)
{
    // A width of 100,000,000 pixels is more than an image can hold, so the picture is refused.
    map.state().geometry.carte.WidthPx = 100'000'000;
    const View before = view();
    messages.answer(desktop::vbOK);
    EXPECT_TRUE(map.PictureCarte().isNull());
    ASSERT_EQ(messages.messages().size(), 1);
    // The message starts with the refusal and includes the width that was asked for.
    EXPECT_TRUE(messages.messages().at(0).prompt.startsWith(QString::fromUtf8("Impossible de créer l'image !\r")));
    EXPECT_TRUE(messages.messages().at(0).prompt.contains(QStringLiteral("100000000")));
    expectSame(view(), before);
}

} // namespace
