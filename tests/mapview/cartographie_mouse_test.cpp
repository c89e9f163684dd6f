// The mouse on the map picture, by mode, on the offscreen platform: presses, moves and
// releases through QTest against the events raised, the figures drawn, the zoom, the
// regions drawn, and the localities placed, moved and calibrated through a scripted
// entry wizard over a real base.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTest>

#include "common/qstring_print.h"
#include "editing/fields.h"
#include "map_fixture.h"
#include "mapview/control/cartographie.h"
#include "models/model_services.h"
#include "scripted_wizard.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "support/scripted_messages.h"

namespace mousetest {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

class CartographieMouseTest : public ::testing::Test
{
protected:
    CartographieMouseTest()
    {
        // The picture is fixed at 400 x 200, half of the 800 x 400 image each way, which gives the
        // 20 pixels a degree used by every place in these tests.
        map.Picture1()->setFixedSize(400, 200);
        map.resize(1400, 400);
        map.show();
        // Showing and waiting for the window first means the presses, moves and grabs below act on
        // a laid-out picture rather than an unsized one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&map));
        // 0 to 20 east and 50 to 40 north in 800 x 400 pixels, shown whole: the place
        // (x, y) is the picture pixel (20 x, 20 (50 - y)).
        const QString image = db.writeImage(QStringLiteral("massif.png"), 800, 400, kGreen);
        massif = db.addMap(QStringLiteral("Massif"), image, {0, 50, 20, 40});
        bois = db.addLocality(QStringLiteral("Bois"), 10, 45); // picture (200, 100)
        // The map's own id is also passed as the third argument; the new-locality test later
        // expects the wizard to be opened for this same id.
        map.LoadCarte(massif, 0, massif);
        map.ClearPoints();
        // setPointType takes its argument by reference and can write a bounded value back, so it
        // needs a named variable rather than a literal.
        qint16 square = 2;
        map.setPointType(square);
        map.PointAdd(bois);
        // Refresh(true) redraws the symbols, so the square for Bois is on the picture before any
        // test presses on it.
        map.Refresh(true);
    }

    QWidget* picture() const { return map.Picture1(); }
    QString help() const { return map.panel(QStringLiteral("texthlp"))->text(); }
    QAction* button(const char* key) const { return map.button(QString::fromUtf8(key)); }

    // Counts every row of [Localités] in the base, so a test can see whether a wizard run wrote a
    // new locality or wrote nothing.
    qint32 localities() const
    {
        return MainDB()->OpenRecordset(QString::fromUtf8("SELECT COUNT(*) FROM [Localités]"))->Fields(0).Value().toInt();
    }

    // Reads one column of one locality row; the column name goes between brackets and the id as a
    // plain number, so a name with accents or spaces still works.
    QVariant column(qint32 id, const char* name) const
    {
        return MainDB()
            ->OpenRecordset(QString::fromUtf8("SELECT [%1] FROM [Localités] WHERE [ID Localités]=%2")
                                .arg(QString::fromUtf8(name))
                                .arg(id))
            ->Fields(0)
            .Value();
    }

    // Members are built in declaration order, so the base, the scripted messages and the scripted
    // wizard all exist before the control, and the control is destroyed first.
    maptest::MapBase db;
    support::ScriptedMessages messages;
    maptest::ScriptedWizard wizard;
    Cartographie map;
    // Both ids are filled in by the constructor and stay 0 only if the base refused the insert.
    qint32 massif = 0;
    qint32 bois = 0;
};

TEST_F(CartographieMouseTest, APressByModeButtonAndKeys)
{
    // Selected is the plain selection mode with Bois already chosen, which is what turns a Shift
    // press into the start of a move.
    enum Mode { Selection, NewLocality, ZoomTool, Region, Distance, Selected };
    struct Case
    {
        const char* name;
        Mode mode;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        QPoint at;
        int raised;      // PictureMouseDown
        int clicked;     // Click
        bool localite;   // the new-locality mode after
        bool held;       // PictureMode after
    };
    // The expectations read as follows: a left press in the new-locality mode raises the event and
    // keeps the mode, a distance press on a point holds the picture mode without a Click, and
    // Shift alone with a point chosen holds the picture mode while raising nothing.
    const Case cases[] = {
        {"a point hit", Selection, Qt::LeftButton, Qt::NoModifier, {200, 100}, 1, 1, false, false},
        {"no point", Selection, Qt::LeftButton, Qt::NoModifier, {50, 50}, 1, 0, false, false},
        {"a right press on a point", Selection, Qt::RightButton, Qt::NoModifier, {200, 100}, 1, 1, false, false},
        {"new locality, right", NewLocality, Qt::RightButton, Qt::NoModifier, {50, 50}, 0, 0, false, false},
        {"new locality, left", NewLocality, Qt::LeftButton, Qt::NoModifier, {50, 50}, 1, 0, true, false},
        {"zoom tool", ZoomTool, Qt::LeftButton, Qt::NoModifier, {200, 100}, 0, 0, false, false},
        {"region", Region, Qt::LeftButton, Qt::NoModifier, {200, 100}, 0, 0, false, false},
        {"distance, left on a point", Distance, Qt::LeftButton, Qt::NoModifier, {200, 100}, 1, 0, false, true},
        {"Shift alone, nothing selected", Selection, Qt::LeftButton, Qt::ShiftModifier, {50, 50}, 0, 0, false, false},
        {"Shift alone, a point selected", Selected, Qt::LeftButton, Qt::ShiftModifier, {50, 50}, 0, 0, false, true},
        {"Shift with Ctrl on a point", Selected, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
         {200, 100}, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every mode flag is set on each pass, so exactly the case's mode is on and nothing
        // carries over from the case before.
        map.setIDlocalite(c.mode == Selected ? bois : 0);
        map.setModeLocalite(c.mode == NewLocality);
        map.setModeZoomPlus(c.mode == ZoomTool);
        map.setModeDist(c.mode == Distance);
        map.setModeAddRegion(c.mode == Region);
        map.setPictureMode(false);
        int raised = 0;
        // The counting connection is dropped right after the press, so neither the release nor a
        // later case adds to this case's count.
        const QMetaObject::Connection counting =
            QObject::connect(&map, &Cartographie::PictureMouseDown, [&](qint16&, qint16&, float&, float&) { ++raised; });
        QSignalSpy clicked(&map, &Cartographie::Click);
        QTest::mousePress(picture(), c.button, c.keys, c.at);
        QObject::disconnect(counting);
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(clicked.size(), c.clicked);
        EXPECT_EQ(map.ModeLocalite(), c.localite);
        EXPECT_EQ(map.PictureMode(), c.held);
        // Only a case that raised a Click checks the selection, which must then be Bois whatever
        // was chosen before.
        if (c.clicked > 0) {
            EXPECT_EQ(map.IDlocalite(), bois);
        }
        // Dragging is cleared before the release, so a drag left over from this case's press does
        // not act on the release or on the next case.
        map.Dragging = false;
        // The release lets the button up, so the next case starts from a picture with no button
        // held.
        QTest::mouseRelease(picture(), c.button, c.keys, c.at);
    }
}

// A press on the point's very place picks it whatever its symbol, the cross's empty
// crossing included; the corner of the cross's box is no part of it.
TEST_F(CartographieMouseTest, APressOnThePointsPlacePicksItWhateverItsSymbol)
{
    const struct
    {
        int symbol;
        QPoint at;
        bool picked;
    } cases[] = {
        {0, {200, 100}, true}, {0, {199, 99}, true},  {0, {198, 98}, false}, {1, {200, 100}, true},
        {2, {200, 100}, true}, {3, {200, 100}, true}, {4, {200, 100}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbol << " at " << c.at.x() << "," << c.at.y());
        // Each symbol is chosen before the press; the table tries symbols 0 to 4 at the point's
        // place and two diagonal offsets with symbol 0.
        map.mnutypepoint_Click(c.symbol);
        // The selection is cleared first, so a pick shows as IDlocalite becoming Bois and a miss
        // leaves it at 0.
        map.setIDlocalite(0);
        QTest::mousePress(picture(), Qt::LeftButton, Qt::NoModifier, c.at);
        QTest::mouseRelease(picture(), Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(map.IDlocalite() == bois, c.picked);
    }
}

TEST_F(CartographieMouseTest, APressOutsideTheImageRaisesItsOwnPlaceAndClampsTheAnchor)
{
    // The map 2:1 in a square picture leaves bands above and below the image.
    map.Picture1()->setFixedSize(400, 400);
    map.Refresh(true);
    // A 2:1 map in a 400 x 400 picture is 400 x 200 tall, centred: (400 - 200) / 2 = 100 for the
    // top and 100 + 200 = 300 for the bottom.
    const mapview::MapRect dest = map.state().geometry.DestRect;
    ASSERT_EQ(dest.Top, 100);
    ASSERT_EQ(dest.Bottom, 300);
    map.setModeLocalite(true);
    qint16 button = 0;
    float y = 0;
    QObject::connect(&map, &Cartographie::PictureMouseDown, [&](qint16& b, qint16&, float&, float& at) {
        button = b;
        y = at;
    });
    QSignalSpy clicked(&map, &Cartographie::Click);
    QTest::mousePress(picture(), Qt::RightButton, Qt::NoModifier, QPoint(200, 20));
    // The right button is reported as 2 and y as the raw 20, while the stored anchor is held to
    // the image: 20 lies in the band above, so MouseDownY becomes the top edge 100, and x = 200,
    // inside the image, is kept.
    EXPECT_EQ(button, 2);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(map.MouseDownY, 100);
    EXPECT_EQ(map.MouseDownX, 200);
    EXPECT_TRUE(map.ModeLocalite()); // a press outside never changes a mode
    EXPECT_EQ(clicked.size(), 0);
}

TEST_F(CartographieMouseTest, TheZoomToolByButtonKeysAndFrame)
{
    // The lambda reads the zoom afresh on each call, so before and after values come from the live
    // geometry.
    const auto zoom = [this] { return map.state().geometry.ZoomFactor; };
    struct Case
    {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        int direction; // 1 in, -1 out
    };
    const Case cases[] = {
        {"left click", Qt::LeftButton, Qt::NoModifier, 1},
        {"right click", Qt::RightButton, Qt::NoModifier, -1},
        {"left with Ctrl", Qt::LeftButton, Qt::ControlModifier, -1},
        {"left with Alt", Qt::LeftButton, Qt::AltModifier, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ZoomExtend before each case puts every click on the same whole view, so each direction
        // is measured from one starting zoom.
        map.ZoomExtend();
        map.setModeZoomPlus(true);
        const float before = zoom();
        QTest::mouseClick(picture(), c.button, c.keys, QPoint(200, 100));
        // The change is folded to 1, -1 or 0; a click that left the zoom unchanged gives 0 and
        // fails every case.
        EXPECT_EQ(zoom() > before ? 1 : zoom() < before ? -1 : 0, c.direction);
    }

    // A frame dragged, with any button, zooms onto the frame: a quarter of the width.
    map.ZoomExtend();
    map.setModeZoomPlus(true);
    const float whole = zoom();
    // A frame can be started with the right button too: the press at (100, 50) anchors it.
    QTest::mousePress(picture(), Qt::RightButton, Qt::NoModifier, QPoint(100, 50));
    QTest::mouseMove(picture(), QPoint(150, 75));
    // This move is built by hand with the right button reported as held and sent straight to the
    // picture, so it is handled as a drag to (200, 100).
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 100), picture()->mapToGlobal(QPointF(200, 100)), Qt::NoButton,
                     Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture(), &move);
    EXPECT_TRUE(map.Dragging);
    EXPECT_TRUE(map.frame()->isVisible());
    // The frame runs from the press to the last move, both corners included.
    EXPECT_EQ(map.frame()->geometry(), QRect(QPoint(100, 50), QPoint(200, 100)));
    QTest::mouseRelease(picture(), Qt::RightButton, Qt::NoModifier, QPoint(200, 100));
    EXPECT_FALSE(map.Dragging);
    EXPECT_FALSE(map.frame()->isVisible());
    // The frame is 200 - 100 = 100 pixels wide out of the picture's 400, so filling the picture
    // with it multiplies the zoom by 400 / 100 = 4.
    EXPECT_NEAR(zoom(), whole * 4, 0.01);
}

TEST_F(CartographieMouseTest, TheDistanceToolDrawsTheLineAndMeasuresIt)
{
    // The French locale makes the measure use a comma as its decimal mark, which the expected text
    // below relies on.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    map.setModeDist(true);
    QTest::mousePress(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // The first click sets the anchor at (100, 100), that is 5 east and 45 north, and holds the
    // picture mode for the measure.
    QTest::mouseRelease(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(map.PictureMode());
    // One degree of latitude south on the meridian, no button held.
    QTest::mouseMove(picture(), QPoint(100, 120));
    // 20 pixels down at 20 a degree is one degree of latitude, about 111.1 km, written with the
    // French comma.
    EXPECT_TRUE(help().startsWith(QStringLiteral("D = 111,1"))) << qPrintable(help());
    EXPECT_TRUE(help().endsWith(QStringLiteral(" kms"))) << qPrintable(help());
    QImage shown = picture()->grab().toImage();
    // (100, 110) is halfway along the line from the anchor to the cursor, and (95, 100) lies 5
    // pixels left of the anchor on its tick; (60, 60) is off both.
    EXPECT_EQ(shown.pixelColor(100, 110), kRed);   // the line
    EXPECT_EQ(shown.pixelColor(95, 100), kRed);    // the anchor's tick
    EXPECT_EQ(shown.pixelColor(60, 60), kGreen);
    // Back on the anchor.
    QTest::mouseMove(picture(), QPoint(100, 100));
    // With the cursor back on the anchor the distance is written as a bare 0 with no decimals.
    EXPECT_EQ(help(), QStringLiteral("D = 0 kms"));
    // A right release ends the tool and wipes the figures.
    QTest::mouseClick(picture(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_FALSE(map.PictureMode());
    EXPECT_EQ(picture()->grab().toImage().pixelColor(100, 110), kGreen);
    // The default locale goes back to C so later tests format numbers without the comma.
    QLocale::setDefault(QLocale::c());
}

TEST_F(CartographieMouseTest, ARegionDrawnRaisesItsEdgesInDegrees)
{
    map.setModeAddRegion(true);
    // Entering the region mode writes its prompt and hides the distance button until the mode
    // ends.
    EXPECT_EQ(help(), QString::fromUtf8("Sélectionnez la nouvelle région sur l'image..."));
    EXPECT_FALSE(button("Dist")->isVisible());
    QList<QList<float>> regions;
    QObject::connect(&map, &Cartographie::ClipRegion,
            [&](float& x1, float& x2, float& y1, float& y2) { regions.append({x1, x2, y1, y2}); });
    // Pressed at (300, 150), which is 15 east and 42.5 north, and released at (100, 50), which is
    // 5 east and 47.5 north, so the drag runs up and to the left.
    QTest::mousePress(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 50), picture()->mapToGlobal(QPointF(100, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // A hand-built move with the left button held makes the drag; the region is raised on the
    // release.
    QCoreApplication::sendEvent(picture(), &move);
    QTest::mouseRelease(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    // A single click is a region too.
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    ASSERT_EQ(regions.size(), 2);
    // The edges come west, east, north, south whatever the drag's direction: {5, 15, 47.5, 42.5}
    // from a drag that began at the south-east corner.
    EXPECT_EQ(regions.at(0), (QList<float>{5, 15, 47.5f, 42.5f}));
    // The single click at (200, 100) is Bois's place, 10 east and 45 north, so the region has no
    // extent.
    EXPECT_EQ(regions.at(1), (QList<float>{10, 10, 45, 45}));
    // Drawing regions does not end the mode; only clearing it brings the distance button back.
    EXPECT_TRUE(map.ModeAddRegion);

    map.setModeAddRegion(false);
    EXPECT_TRUE(button("Dist")->isVisible());
}

TEST_F(CartographieMouseTest, ANewLocalityLandsWhereTheButtonWasPressed)
{
    // The count is taken before any wizard runs, so both the cancelled and the finished run can be
    // checked against it.
    const qint32 before = localities();
    map.setModeLocalite(true);
    QTest::mouseMove(picture(), QPoint(120, 60));
    EXPECT_TRUE(map.PictureMode());
    // Column 120 holds the cursor; row 10 lies far above it, so a selected-colour pixel there can
    // only be the cross-hair's vertical line.
    EXPECT_EQ(picture()->grab().toImage().pixelColor(120, 10), map.PointSelectedColor()); // the cross-hair

    // Cancelled: nothing written.
    wizard.exitButton = 0;
    wizard.fill = [](Cl_Editions& tab) { tab.Item(0)->setValue(Variant(QStringLiteral("Clairière"))); };
    QTest::mousePress(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // Pressed at (100, 100) and released at (300, 150): the place given to the wizard is the
    // press, 5 east and 45 north, not the release's 15 and 42.5.
    QTest::mouseRelease(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_EQ(localities(), before);
    // Even a cancelled wizard ends both the new-locality mode and the picture mode.
    EXPECT_FALSE(map.ModeLocalite());
    EXPECT_FALSE(map.PictureMode());

    wizard.exitButton = models::kWizardFinished;
    map.setModeLocalite(true);
    QTest::mousePress(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 150));
    // A new locality starts the wizard at field 0, in mode 1, for the map's own id.
    EXPECT_EQ(wizard.startField, 0);
    EXPECT_EQ(wizard.mode, 1);
    EXPECT_EQ(wizard.item, massif);
    EXPECT_DOUBLE_EQ(wizard.value("LongDD"), 5);
    EXPECT_DOUBLE_EQ(wizard.value("LatDD"), 45);
    ASSERT_EQ(localities(), before + 1);
    // The new row is found by the name the scripted fill typed.
    const qint32 added =
        MainDB()
            ->OpenRecordset(QString::fromUtf8("SELECT [ID Localités] FROM [Localités] WHERE [Localité]='Clairière'"))
            ->Fields(0)
            .Value()
            .toInt();
    // The full name joins the map's name and the typed name with " - ".
    EXPECT_EQ(column(added, "Nom Entier").toString(), QString::fromUtf8("Massif - Clairière")); // under the map
    EXPECT_DOUBLE_EQ(column(added, "LongDD").toDouble(), 5);
    EXPECT_DOUBLE_EQ(column(added, "LatDD").toDouble(), 45);
}

TEST_F(CartographieMouseTest, AMovedLocalityLandsWhereTheButtonWasReleased)
{
    map.setIDlocalite(bois);
    // The Shift press at (40, 40) is far from Bois, yet the anchor is set on the chosen point's
    // place (200, 100).
    QTest::mousePress(picture(), Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 40));
    EXPECT_EQ(map.MouseDownX, 200); // the move starts from the point
    EXPECT_EQ(map.MouseDownY, 100);
    // A hand-built move with the left button and Shift held carries the point to (300, 150).
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), picture()->mapToGlobal(QPointF(300, 150)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(picture(), &move);
    EXPECT_TRUE(map.PictureMode());
    QTest::mouseRelease(picture(), Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 150));
    EXPECT_EQ(wizard.shown, 1);
    // A move opens the wizard at field 1, in mode 0, for the moved locality itself.
    EXPECT_EQ(wizard.startField, 1);
    EXPECT_EQ(wizard.mode, 0);
    EXPECT_EQ(wizard.item, bois);
    // The release at (300, 150) gives 300 / 20 = 15 east and 50 - 150 / 20 = 42.5 north, written
    // into Bois's row.
    EXPECT_DOUBLE_EQ(column(bois, "LongDD").toDouble(), 15);
    EXPECT_DOUBLE_EQ(column(bois, "LatDD").toDouble(), 42.5);
    // Once the move ends, the cursor is back to the arrow.
    EXPECT_EQ(picture()->cursor().shape(), Qt::ArrowCursor);

    // Shift let go before the release: the move is abandoned.
    QTest::mousePress(picture(), Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 40));
    // The release comes without Shift, so the wizard count stays at 1 and the picture mode ends.
    QTest::mouseRelease(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_FALSE(map.PictureMode());
}

TEST_F(CartographieMouseTest, TwoClicksCalibrateAMapWhereverTheyFall)
{
    const QString image = db.writeImage(QStringLiteral("neuve.png"), 720, 360, kGreen);
    // An extent over the whole globe counts as uncalibrated, so loading it prompts; the OK answer
    // is queued for that prompt.
    const qint32 neuve = db.addMap(QStringLiteral("Neuve"), image, {-180, 90, 180, -90});
    messages.answer(desktop::vbOK);
    map.LoadCarte(neuve, 0, 0);
    ASSERT_TRUE(map.ModeCalibration());
    // With the points hidden, the only red on the picture is the calibration mark.
    map.setPointVisible(false);
    // 720 x 360 pixels of the globe in 400 x 200: 0.9 degree a pixel. (150, 50) is -45
    // east and 45 north, whose sum is 0; (150, 150) and (250, 50) each have their
    // longitude equal to their latitude.
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
    EXPECT_EQ(map.CalibCount(), 1);
    // The mark's left arm reaches 15 pixels from the click.
    EXPECT_EQ(map.PictureView().pixelColor(150 - 15, 50), kRed);
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    EXPECT_EQ(wizard.shown, 1); // two clicks taken: the calibration asked
    // The counter is zeroed so the second round's count is read on its own.
    wizard.shown = 0;
    // Typed: the first click at 0 east, 40 north, the second at 20 east, 50 north.
    wizard.fill = [](Cl_Editions& tab) {
        const double typed[] = {0, 40, 20, 50};
        for (int i = 0; i < 4; ++i)
            tab.Item(i)->setValue(Variant(typed[i]));
    };
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    // After the first round's wizard the earlier clicks no longer count, so one new click gives a
    // count of 1.
    EXPECT_EQ(map.CalibCount(), 1);
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 50));
    EXPECT_EQ(wizard.shown, 1);
    // Clicked at (-45, -45) and (45, 45): 20 / 90 degree east and 10 / 90 north a degree.
    EXPECT_NEAR(column(neuve, "LongDD").toDouble(), -30, 1e-6);
    EXPECT_NEAR(column(neuve, "SizeLongDD").toDouble(), 50, 1e-6);
    EXPECT_NEAR(column(neuve, "LatDD").toDouble(), 55, 1e-6);
    EXPECT_NEAR(column(neuve, "SizeLatDD").toDouble(), 35, 1e-6);
    // Reloaded: calibrated now.
    EXPECT_FALSE(map.ModeCalibration());
    EXPECT_EQ(map.CalibCount(), 0);
    // The picture's left column now reads about -30 east, the new west edge.
    EXPECT_NEAR(map.state().geometry.PictureToLongD(0), -30, 0.5);
}

} // namespace mousetest
