/*
 * Drives the fixture's images::Viewer, whose display is 400 x 300, with images written to a
 * temporary folder. It covers fitting and centring on load, the overview and its button, and
 * drawing over a grey backdrop. It also covers loads that fail, dragging the overview frame,
 * zooming onto a dragged frame, and the distance tool with its Shift-release calibration through
 * scripted input answers. Loading the path already shown changes nothing, so tests that reload one
 * file pass an empty name first. The calibrated pixel size outlives the image, and it is written
 * to the matching record when a recordset and IDItem are given.
 */
#include <QLabel>
#include <QToolButton>

#include "common/dates.h"
#include "platform/db/database.h"
#include "support/scripted_messages.h"
#include "viewer_fixture.h"

using images::PixelRect;
using imagestest::MakeColourImage;
using imagestest::MakeHugeBitmap;
using imagestest::MakeImage;
using imagestest::ViewerTest;

namespace {

// The display's backdrop colour as grabbed, seen wherever no image pixel is drawn.
const QRgb kBackground = qRgb(0x40, 0x40, 0x40);

// Regional settings for one test.
class Regional
{
public:
    // Keeps what SetRegionalSettings returns and hands it back in the destructor, so a locale
    // change lasts only for the scope of one test.
    explicit Regional(const QLocale& settings) : m_before(SetRegionalSettings(settings)) {}
    ~Regional() { SetRegionalSettings(m_before); }

private:
    QLocale m_before;
};

} // namespace

TEST_F(ViewerTest, LoadingFitsTheImageAndShowsTheOverviewOnlyWhenPartIsHidden)
{
    // Per case: the fit factor, the display rectangle drawn into and the image rectangle shown,
    // both as left, top, right, bottom, whether the overview's button shows, and the overview's
    // size.
    struct Case
    {
        int width, height;
        float factor;
        PixelRect dest, source;
        bool overviewButton;
        QSize overview;
    };
    // 4000 x 3000 fits the display whole at 0.1. 8000 x 6000 would need 0.05, yet the factor stays
    // 0.1, so only the centred window (2000, 1500)-(6000, 4500) shows and the overview button
    // appears. 100 x 50 fits at min(400/100, 300/50) = 4, which gives 400 x 200 centred from y 50
    // to 250.
    const Case cases[] = {
        {4000, 3000, 0.1f, {0, 0, 400, 300}, {0, 0, 4000, 3000}, false, {102, 77}},
        {8000, 6000, 0.1f, {0, 0, 400, 300}, {2000, 1500, 6000, 4500}, true, {102, 77}},
        {100, 50, 4.0f, {0, 50, 400, 250}, {0, 0, 100, 50}, false, {102, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QString path = MakeImage(folder, QStringLiteral("%1.png").arg(c.width), c.width, c.height);
        viewer.Load_Picture(path, QString());
        EXPECT_EQ(viewer.NomFichier(), path);
        EXPECT_EQ(viewer.MemoryDC().size(), QSize(c.width, c.height));
        EXPECT_FLOAT_EQ(viewer.View().ZoomFactor(), c.factor);
        EXPECT_EQ(viewer.View().DestRect(), c.dest);
        EXPECT_EQ(viewer.View().SourceRect(), c.source);
        EXPECT_TRUE(display()->isVisible());
        EXPECT_EQ(viewer.Picture3()->isVisible(), c.overviewButton);
        EXPECT_FALSE(viewer.Picture2()->isVisible());
        EXPECT_EQ(viewer.Picture2()->size(), c.overview);
        // After a successful load every toolbar action is enabled.
        for (QAction* action : viewer.ToolView()->actions())
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
    // The overview's button shows and hides the overview.
    viewer.Load_Picture(folder.file(QStringLiteral("8000.png")), QString());
    // The loop's last load was 100.png, so this path is new and loads again; the overview starts
    // hidden and each click on its button toggles it.
    QTest::mouseClick(viewer.Picture3(), Qt::LeftButton);
    EXPECT_TRUE(viewer.Picture2()->isVisible());
    QTest::mouseClick(viewer.Picture3(), Qt::LeftButton);
    EXPECT_FALSE(viewer.Picture2()->isVisible());
}

TEST_F(ViewerTest, TheDisplayDrawsTheVisiblePartOverItsBackground)
{
    // 100 x 50 at factor 4 covers y 50 to 250. (10, 10) lies above it, (10, 100) in the red left
    // half, (390, 240) in the blue right half and (200, 280) below it.
    viewer.Load_Picture(MakeColourImage(folder, QStringLiteral("wide.png"), 100, 50));
    EXPECT_EQ(displayPixel({10, 10}), kBackground);
    EXPECT_EQ(displayPixel({10, 100}), qRgb(255, 0, 0));
    EXPECT_EQ(displayPixel({390, 240}), qRgb(0, 0, 255));
    EXPECT_EQ(displayPixel({200, 280}), kBackground);
}

TEST_F(ViewerTest, TheSamePathAgainChangesNothingAndAnEmptyNameEmptiesTheViewer)
{
    const QString path = MakeImage(folder, QStringLiteral("a.png"), 1000, 1000);
    viewer.Load_Picture(path, QStringLiteral("Anne Duval"));
    EXPECT_EQ(display()->toolTip(), QStringLiteral("© Anne Duval"));
    click("zplus");
    const float zoomed = viewer.View().ZoomFactor();
    // The same path with another second argument keeps the first tooltip and the zoom set by
    // zplus, so nothing was reloaded.
    viewer.Load_Picture(path, QStringLiteral("Paul Roux"));
    EXPECT_EQ(display()->toolTip(), QStringLiteral("© Anne Duval"));
    EXPECT_FLOAT_EQ(viewer.View().ZoomFactor(), zoomed);

    // An empty name clears the file name, hides the display, the overview and its button, and
    // disables every toolbar action.
    viewer.Load_Picture(QString());
    EXPECT_EQ(viewer.NomFichier(), QString());
    EXPECT_FALSE(display()->isVisible());
    EXPECT_FALSE(viewer.Picture2()->isVisible());
    EXPECT_FALSE(viewer.Picture3()->isVisible());
    for (QAction* action : viewer.ToolView()->actions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    // The same name after an empty one loads again.
    viewer.Load_Picture(path);
    EXPECT_EQ(viewer.NomFichier(), path);
    EXPECT_TRUE(display()->isVisible());
}

TEST_F(ViewerTest, AFileThatDoesNotDecodeShowsTheBackgroundAndTheReason)
{
    // A text file with an image extension, whose format the decoder cannot tell.
    QFile text(folder.file(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // A picture whose second half is gone: its header still says what it is.
    QFile whole(MakeColourImage(folder, QStringLiteral("whole.png"), 100, 50));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile truncated(folder.file(QStringLiteral("truncated.png")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // Keeps only the first half of a valid PNG's bytes.
    truncated.write(bytes.left(bytes.size() / 2));
    truncated.close();
    // The reason is told in the program's language, not in the decoder's English.
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {folder.file(QStringLiteral("missing.png")), QStringLiteral("Fichier introuvable")},
        {text.fileName(), QStringLiteral("Format d'image inconnu")},
        {truncated.fileName(), QStringLiteral("Données d'image illisibles")},
        {MakeHugeBitmap(folder), QStringLiteral("Données d'image illisibles")},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.toStdString());
        // Each pass first loads a good picture so that the failure is seen replacing one; the
        // empty load at the end of the pass lets this same path load afresh.
        viewer.Load_Picture(MakeColourImage(folder, QStringLiteral("before.png"), 100, 50));
        ASSERT_FALSE(viewer.MemoryDC().isNull());
        // The reason of an earlier failure goes with the next image.
        EXPECT_TRUE(viewer.Picture4()->text().isEmpty());
        viewer.Load_Picture(path);
        // A failed load leaves no image but keeps the name, writes the reason into Picture4 and
        // still shows the display, which is backdrop at its centre.
        EXPECT_TRUE(viewer.MemoryDC().isNull());
        EXPECT_EQ(viewer.NomFichier(), path);
        EXPECT_EQ(viewer.Picture4()->text(), reason);
        EXPECT_TRUE(display()->isVisible());
        EXPECT_EQ(displayPixel({200, 150}), kBackground);
        EXPECT_TRUE(button("zall")->isEnabled());
        // The view keeps the sizes it had; its buttons still work.
        EXPECT_EQ(viewer.View().WidthPx(), 100);
        click("zplus");
        EXPECT_EQ(displayPixel({200, 150}), kBackground);
        // Another name is loaded afresh.
        viewer.Load_Picture(QString());
    }
}

TEST_F(ViewerTest, DraggingTheOverviewFrameMovesItAPixelAMoveAndTheReleaseRecentres)
{
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("big.png"), 8000, 6000));
    QTest::mouseClick(viewer.Picture3(), Qt::LeftButton);
    QWidget* overview = viewer.Picture2();
    ASSERT_TRUE(overview->isVisible());
    const images::FrameRect start = viewer.View().Shape1();
    QTest::mousePress(overview, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    imagestest::LeftMove(overview, QPoint(90, 70));
    // The move covers 40 by 30 overview pixels, yet it shifts the frame by one in each direction.
    EXPECT_FLOAT_EQ(viewer.View().Shape1().Left, start.Left + 1);
    EXPECT_FLOAT_EQ(viewer.View().Shape1().Top, start.Top + 1);
    for (int x = 91; x < 200; ++x)
        imagestest::LeftMove(overview, QPoint(x, x));
    // The 109 further moves would carry the frame well past this point, yet it stops at (50,
    // 37.5). The release maps that to image pixels (4000, 3000), 80 per overview unit, which is
    // the lower-right quarter of the 8000 x 6000 image.
    EXPECT_FLOAT_EQ(viewer.View().Shape1().Left, 50);
    EXPECT_FLOAT_EQ(viewer.View().Shape1().Top, 37.5f);
    // Before the release the view has not moved.
    EXPECT_EQ(viewer.View().SourceRect(), (PixelRect{2000, 1500, 6000, 4500}));
    QTest::mouseRelease(overview, Qt::LeftButton, Qt::NoModifier, QPoint(199, 199));
    EXPECT_EQ(viewer.View().SourceRect(), (PixelRect{4000, 3000, 8000, 6000}));
}

TEST_F(ViewerTest, AToolbarClickWipesWhatAToolDrew)
{
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("a.png"), 150, 150));
    // Each pass arms the distance tool and draws a segment, then clicks another button, which must
    // end the drawing mode, uncheck the tool and clear the reading.
    for (const char* key : {"zplus", "zmoins", "zall", "zcadre"}) {
        SCOPED_TRACE(key);
        click("dist");
        ASSERT_TRUE(button("dist")->isChecked());
        drag({100, 100}, {130, 140});
        ASSERT_TRUE(viewer.PictureMode());
        ASSERT_FALSE(viewer.Picture4()->text().isEmpty());
        click(key);
        EXPECT_FALSE(viewer.PictureMode());
        EXPECT_FALSE(button("dist")->isChecked());
        EXPECT_TRUE(viewer.Picture4()->text().isEmpty());
        // zcadre stays checked after its click, so it is clicked again to disarm it before the
        // next pass.
        if (button("zcadre")->isChecked())
            click("zcadre");
    }
}

TEST_F(ViewerTest, AFrameDraggedEitherWayZoomsOntoIt)
{
    const QString path = MakeImage(folder, QStringLiteral("a.png"), 4000, 3000);
    const std::pair<QPoint, QPoint> drags[] = {
        {{100, 60}, {200, 120}},
        {{200, 120}, {100, 60}},
        {{100, 120}, {200, 60}},
        {{200, 60}, {100, 120}},
    };
    for (const auto& [from, to] : drags) {
        // The empty load lets the same path load afresh, which resets the zoom to its fit of 0.1
        // before each drag.
        viewer.Load_Picture(QString());
        viewer.Load_Picture(path);
        click("zcadre");
        drag(from, to);
        // 100 x 60 display pixels at 0.1 are 1000 x 600 image pixels from (1000, 600).
        EXPECT_FLOAT_EQ(viewer.View().ZoomFactor(), 0.4f);
        EXPECT_FLOAT_EQ(viewer.View().ViewCentreX(), 1500);
        EXPECT_FLOAT_EQ(viewer.View().ViewCentreY(), 900);
        EXPECT_FALSE(button("zcadre")->isChecked());
        EXPECT_FALSE(viewer.PictureMode());
    }
}

TEST_F(ViewerTest, AClickWithoutAFrameOrAfterARightPressLeavesTheViewAndTheToolArmed)
{
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("a.png"), 4000, 3000));
    click("zcadre");
    // A press and release at one point draws no frame, so the zoom stays 0.1 and the tool stays
    // armed.
    QTest::mouseClick(display(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
    EXPECT_FLOAT_EQ(viewer.View().ZoomFactor(), 0.1f);
    EXPECT_TRUE(button("zcadre")->isChecked());
    // A frame cancelled by the right button zooms nothing at the release.
    QTest::mousePress(display(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    imagestest::LeftMove(display(), QPoint(200, 120));
    EXPECT_TRUE(viewer.PictureMode());
    // A right press while the left button is held ends the drawing mode.
    QTest::mousePress(display(), Qt::RightButton, Qt::NoModifier, QPoint(200, 120));
    EXPECT_FALSE(viewer.PictureMode());
    QTest::mouseRelease(display(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
    EXPECT_FLOAT_EQ(viewer.View().ZoomFactor(), 0.1f);
    EXPECT_TRUE(button("zcadre")->isChecked());
}

TEST_F(ViewerTest, ASegmentReadsItsLengthTimesThePixelSizeAndCalibratesIt)
{
    // 150 x 150 fits at factor 2, centred at (50, 0).
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("a.png"), 150, 150));
    ASSERT_FLOAT_EQ(viewer.View().ZoomFactor(), 2.0f);
    click("dist");
    // With the 50-pixel left margin and factor 2, display (100, 100)-(130, 140) is image (25,
    // 50)-(40, 70). The segment is 15 by 20, so it measures 25 at a pixel size of 1.
    drag({100, 100}, {130, 140});
    EXPECT_EQ(viewer.Picture4()->text(), QStringLiteral("D = 25"));
    EXPECT_TRUE(button("dist")->isChecked());
    // The segment is drawn in red over the held view.
    EXPECT_EQ(displayPixel({98, 100}), qRgb(255, 0, 0));

    support::ScriptedMessages messages;
    messages.answerInput(QStringLiteral("50"));
    // Releasing with Shift asks for the real length and offers the measured 25. Answering 50 sets
    // the pixel size to 50 / 25 = 2 and ends the tool.
    drag({100, 100}, {130, 140}, Qt::ShiftModifier);
    ASSERT_EQ(messages.inputs().size(), 1);
    EXPECT_EQ(messages.inputs()[0].prompt, QStringLiteral("Indiquez la distance réelle entre les deux points"));
    EXPECT_EQ(messages.inputs()[0].title, QStringLiteral("Transformation de coordonnées"));
    EXPECT_EQ(messages.inputs()[0].defaultText, QStringLiteral("25"));
    EXPECT_FLOAT_EQ(viewer.TaillePixel(), 2.0f);
    EXPECT_FALSE(button("dist")->isChecked());
    EXPECT_FALSE(viewer.PictureMode());
    EXPECT_TRUE(viewer.Picture4()->text().isEmpty());

    click("dist");
    drag({100, 100}, {130, 140});
    // The same 25-pixel segment now reads 25 x 2 = 50.
    EXPECT_EQ(viewer.Picture4()->text(), QStringLiteral("D = 50"));
    // The size stays for the next image.
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("b.png"), 300, 300));
    EXPECT_FLOAT_EQ(viewer.TaillePixel(), 2.0f);
}

TEST_F(ViewerTest, OnlyShiftAloneAsksAndAnswersThatAreNoLengthLeaveThePixelSize)
{
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("a.png"), 150, 150));
    support::ScriptedMessages messages;
    // Releases with no modifier, or with Shift and Control, measure without asking; the tool stays
    // armed, so it is clicked again to disarm it.
    for (const Qt::KeyboardModifiers release : {Qt::KeyboardModifiers(Qt::NoModifier),
                                                Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
        click("dist");
        drag({100, 100}, {130, 140}, release);
        EXPECT_TRUE(messages.inputs().isEmpty());
        EXPECT_TRUE(button("dist")->isChecked());
        click("dist");
    }
    // Zero, empty, negative, non-numeric and overflowing answers all leave the pixel size at 1,
    // yet they still end the tool.
    for (const char* answer : {"0", "", "-3", "abc", "1e999"}) {
        SCOPED_TRACE(answer);
        messages.answerInput(QString::fromLatin1(answer));
        click("dist");
        drag({100, 100}, {130, 140}, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(viewer.TaillePixel(), 1.0f);
        EXPECT_FALSE(viewer.PictureMode());
        EXPECT_FALSE(button("dist")->isChecked());
    }
    // A segment without length keeps the size whatever the answer.
    messages.answerInput(QStringLiteral("10"));
    click("dist");
    QTest::mouseClick(display(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 100));
    EXPECT_FLOAT_EQ(viewer.TaillePixel(), 1.0f);
    // The queued answer is used up, so the question was asked for the zero-length segment, but the
    // size stayed at 1.
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST_F(ViewerTest, TheCalibrationAnswerIsReadInTheRegionalFormatOrWithAPoint)
{
    const Regional french(QLocale(QLocale::French, QLocale::France));
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("a.png"), 150, 150));
    struct Case
    {
        const char* answer; // UTF-8
        float size;
    };
    // The segment measures 25 image pixels.
    const Case cases[] = {{"12,5", 0.5f}, {"12.5", 0.5f}, {"50 m", 2.0f}, {" 7,5cm", 0.3f}, {"2,5e1", 1.0f}};
    support::ScriptedMessages messages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Resets the size so that each segment measures 25 again.
        viewer.setTaillePixel(1);
        messages.answerInput(QString::fromUtf8(c.answer));
        click("dist");
        drag({100, 100}, {130, 140}, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(viewer.TaillePixel(), c.size);
    }
    // The prompt offers the length with a comma, and accepting it keeps the size.
    viewer.setTaillePixel(0.5f);
    click("dist");
    drag({100, 100}, {130, 140});
    // At size 0.5 the segment reads 25 x 0.5 = 12.5, written with the French decimal comma.
    EXPECT_EQ(viewer.Picture4()->text(), QStringLiteral("D = 12,5"));
    messages.answerInput(QStringLiteral("12,5"));
    drag({100, 100}, {130, 140}, Qt::ShiftModifier);
    EXPECT_EQ(messages.inputs().last().defaultText, QStringLiteral("12,5"));
    EXPECT_FLOAT_EQ(viewer.TaillePixel(), 0.5f);
}

TEST_F(ViewerTest, APressOutsideTheImageStartsAtItsEdgeAndTheRightButtonCancels)
{
    // 100 x 50 shows at (0, 50)-(400, 250) at factor 4.
    viewer.Load_Picture(MakeImage(folder, QStringLiteral("a.png"), 100, 50));
    click("dist");
    // The image covers y 50 to 250 at factor 4. The press at y 10 therefore starts at its top
    // edge, image (50, 0), and the release at y 130 is image (50, 20), giving 20.
    drag({200, 10}, {200, 130});
    EXPECT_EQ(viewer.Picture4()->text(), QStringLiteral("D = 20"));
    // A right press ends the mode, unchecks the tool, clears the reading and wipes the red segment
    // from the display.
    QTest::mousePress(display(), Qt::RightButton, Qt::NoModifier, QPoint(200, 130));
    EXPECT_FALSE(viewer.PictureMode());
    EXPECT_FALSE(button("dist")->isChecked());
    EXPECT_TRUE(viewer.Picture4()->text().isEmpty());
    EXPECT_NE(displayPixel({198, 50}), qRgb(255, 0, 0));
}

TEST_F(ViewerTest, ThePixelSizeIsWrittenToTheImageRecordWhenTheHostGaveOne)
{
    // Builds a database with two tables, each holding records 3 and 7; only Images has a
    // TaillePixel field.
    const db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("images.obx")));
    for (const QString& name : {QStringLiteral("Images"), QStringLiteral("Autres")}) {
        db::TableDefPtr table = base->CreateTableDef(name);
        table->AppendField(table->CreateField(QStringLiteral("ID Image"), db::dbLong));
        if (name == QStringLiteral("Images"))
            table->AppendField(table->CreateField(QStringLiteral("TaillePixel"), db::dbDouble));
        base->AppendTableDef(table);
        base->Execute(QStringLiteral("INSERT INTO [%1] ([ID Image]) VALUES (3)").arg(name));
        base->Execute(QStringLiteral("INSERT INTO [%1] ([ID Image]) VALUES (7)").arg(name));
    }
    const auto stored = [&](int id) {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT TaillePixel FROM Images WHERE [ID Image]=%1").arg(id));
        return rows->Fields(0).Value();
    };

    // With a recordset and IDItem set, setTaillePixel writes the size into the record whose ID
    // Image matches and leaves the other records null.
    viewer.rsImages = base->OpenRecordset(QStringLiteral("Images"), db::dbOpenTable);
    viewer.IDItem = 7;
    viewer.setTaillePixel(2.5f);
    EXPECT_FLOAT_EQ(viewer.TaillePixel(), 2.5f);
    EXPECT_DOUBLE_EQ(stored(7).toDouble(), 2.5);
    EXPECT_TRUE(stored(3).isNull());
    // No such record, or no such field: the size lives in the viewer only.
    viewer.IDItem = 99;
    viewer.setTaillePixel(4);
    EXPECT_FLOAT_EQ(viewer.TaillePixel(), 4.0f);
    EXPECT_DOUBLE_EQ(stored(7).toDouble(), 2.5);
    viewer.rsImages = base->OpenRecordset(QStringLiteral("Autres"), db::dbOpenTable);
    viewer.IDItem = 3;
    viewer.setTaillePixel(5);
    EXPECT_FLOAT_EQ(viewer.TaillePixel(), 5.0f);
    // With no TaillePixel field nothing is stored, and the recordset is not left in edit mode.
    EXPECT_EQ(viewer.rsImages->EditMode(), db::dbEditNone);
}
