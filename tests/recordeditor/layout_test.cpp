// The record editor's layout: the tree and the tabs between the toolbars and the help
// line in both displays, and the two splitter bars with their limits.

#include <QAction>
#include <QLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>

#include "common/colours_units.h"
#include "editor_fixture.h"
#include "widgets/splitter_bar.h"

namespace recordeditortest {

using recordeditor::Form7;

// Fixture that builds a new Form7 for each test on top of the EditorTest setup, shows it at 800 by
// 600 and lays it out once, so every test starts from the same geometry.
class LayoutTest : public EditorTest
{
public:
    void SetUp() override
    {
        // The base setup runs before the editor is made; TearDown undoes the two steps in reverse
        // order.
        EditorTest::SetUp();
        editor = std::make_unique<Form7>();
        editor->resize(800, 600);
        editor->show();
        // Form_Resize is called by hand after show, and the tests always call it after each
        // resize, because the panes are placed by it.
        editor->Form_Resize();
    }
    void TearDown() override
    {
        // The editor is destroyed before the base teardown runs, the reverse of the setup order.
        editor.reset();
        EditorTest::TearDown();
    }

    std::unique_ptr<Form7> editor;
};

TEST_F(LayoutTest, PanesFillTheRoomBetweenToolbarsAndHelpLineInBothDisplays)
{
    // Each display mode, set through the "modeverticaldisplay" toggle, is checked at two window
    // sizes, so a layout that only fits the first size fails.
    for (bool vertical : {false, true}) {
        editor->Button(QStringLiteral("modeverticaldisplay"))->setChecked(vertical);
        for (const QSize size : {QSize(800, 600), QSize(900, 700)}) {
            editor->resize(size);
            editor->Form_Resize();
            const QRect tree = editor->TreeView1()->geometry();
            const QRect tabs = editor->TabStrip1()->geometry();
            // The horizontal bar's x is used as the side margin of both panes; it must be 7 pixels
            // in either mode.
            const int margin = editor->HSlider()->x();
            EXPECT_EQ(margin, 7);
            // QRect::bottom() is top plus height minus one, so bottom()+1 is the first pixel row
            // below. For example, a toolbar at y 0 with height 30 has bottom 29, so the tree must
            // start at y 30. The same +1 applies to right().
            EXPECT_EQ(tree.top(), editor->Toolbar2()->geometry().bottom() + 1) << vertical;
            EXPECT_EQ(tabs.bottom() + 1, editor->Picture3()->y()) << vertical;
            // The help line must reach the bottom edge of the form at every size.
            EXPECT_EQ(editor->Picture3()->geometry().bottom() + 1, size.height()) << vertical;
            EXPECT_EQ(tree.left(), margin);
            EXPECT_EQ(tabs.right() + 1, size.width() - margin) << vertical;
            // Only the bar that belongs to the current display mode is visible.
            EXPECT_EQ(editor->VSlider()->isVisible(), vertical);
            EXPECT_EQ(editor->HSlider()->isVisible(), !vertical);
            // Vertical display puts the tree left of VSlider and the tabs right of it; horizontal
            // display puts the tree above HSlider and the tabs below it, with equal widths.
            if (vertical) {
                EXPECT_EQ(tree.right() + 1, editor->VSlider()->x());
                EXPECT_EQ(tabs.left(), editor->VSlider()->geometry().right() + 1);
            } else {
                EXPECT_EQ(tree.bottom() + 1, editor->HSlider()->y());
                EXPECT_EQ(tabs.top(), editor->HSlider()->geometry().bottom() + 1);
                EXPECT_EQ(tree.width(), tabs.width());
            }
        }
    }
}

TEST_F(LayoutTest, SplitterBarsStayWithinTheirLimitsAndPanesFollowOnRelease)
{
    // One bar with the least and greatest positions it accepts.
    struct Case
    {
        SplitterBar* bar;
        int low;  // the least accepted position
        int high; // the greatest
    };
    // HSlider is kept 1500 twips below the top and 2500 twips above the bottom. VSlider is kept
    // 2500 twips from the left and 3500 twips from the right. Each limit is converted with the
    // conversion for its own axis.
    const QList<Case> cases = {
        {editor->HSlider(), TwipsToPixelsY(1500), editor->height() - TwipsToPixelsY(2500)},
        {editor->VSlider(), TwipsToPixelsX(2500), editor->width() - TwipsToPixelsX(3500)},
    };
    for (const Case& c : cases) {
        const bool horizontal = c.bar->orientation() == Qt::Horizontal;
        // The display mode is switched so that the bar under test is the visible one.
        editor->Button(QStringLiteral("modeverticaldisplay"))->setChecked(!horizontal);
        auto position = [&] { return horizontal ? c.bar->y() : c.bar->x(); };
        // The MouseMove handlers take an offset from the current position, so to - position()
        // moves the bar to an absolute target. For example, a bar at 100 dragged to 80 gets -20.
        auto drag = [&](int to, Qt::MouseButtons buttons = Qt::LeftButton) {
            if (horizontal)
                editor->HSlider_MouseMove(buttons, to - position());
            else
                editor->VSlider_MouseMove(buttons, to - position());
        };
        horizontal ? editor->HSlider_MouseDown(Qt::LeftButton) : editor->VSlider_MouseDown(Qt::LeftButton);
        EXPECT_TRUE(c.bar->dragging());
        const QRect treeBefore = editor->TreeView1()->geometry();
        drag(c.low);
        EXPECT_EQ(position(), c.low);
        // The panes do not follow while the bar moves.
        EXPECT_EQ(editor->TreeView1()->geometry(), treeBefore);
        // One pixel past either limit is clamped back to that limit.
        drag(c.low - 1);
        EXPECT_EQ(position(), c.low);
        drag(c.high);
        EXPECT_EQ(position(), c.high);
        drag(c.high + 1);
        EXPECT_EQ(position(), c.high);
        // A move with only the right button pressed leaves the bar where it is, at the high limit.
        drag(c.low + 10, Qt::RightButton);
        EXPECT_EQ(position(), c.high);
        // Releasing ends the drag, and only then do the panes follow: the tree's edge must sit at
        // the bar's last position.
        horizontal ? editor->HSlider_MouseUp(Qt::LeftButton) : editor->VSlider_MouseUp(Qt::LeftButton);
        EXPECT_FALSE(c.bar->dragging());
        const QRect tree = editor->TreeView1()->geometry();
        if (horizontal)
            EXPECT_EQ(tree.bottom() + 1, c.high);
        else
            EXPECT_EQ(tree.right() + 1, c.high);
    }
}

TEST_F(LayoutTest, AResizeThatKeepsTheGridWidthKeepsItsColumns)
{
    editor->resize(800, 600);
    editor->Form_Resize();
    // The value column is widened by 33 pixels by hand, as a user would.
    const int valueColumn = editor->MSFlexGrid1()->columnWidth(2);
    editor->MSFlexGrid1()->setColumnWidth(2, valueColumn + 33);
    // A change of height alone leaves the grid width the same, so the hand-set column width is
    // kept.
    editor->resize(800, 650);
    editor->Form_Resize();
    EXPECT_EQ(editor->MSFlexGrid1()->columnWidth(2), valueColumn + 33);
    // A change of width lays the columns out again, so the hand-set width is lost.
    editor->resize(850, 650);
    editor->Form_Resize();
    EXPECT_NE(editor->MSFlexGrid1()->columnWidth(2), valueColumn + 33);
}

} // namespace recordeditortest

namespace recordeditortest {

// The title strip takes the room of "placeh" up to the lock button, which stays at the
// right end of the tree toolbar.
TEST_F(LayoutTest, TheTitleStripFillsTheTreeToolbarUpToTheLockButton)
{
    for (int width : {640, 900}) {
        editor->resize(width, 600);
        editor->Form_Resize();
        QToolBar* bar = editor->Toolbar2();
        // The toolbar layout is activated so that the geometries of its widgets are current before
        // they are read.
        bar->layout()->activate();
        // widgetForAction gives the widget that holds each toolbar action; both must exist before
        // their geometry is compared.
        QWidget* placeh = bar->widgetForAction(editor->Button(QStringLiteral("placeh")));
        QWidget* lock = bar->widgetForAction(editor->Button(QStringLiteral("lock")));
        ASSERT_TRUE(placeh && lock);
        EXPECT_EQ(placeh, editor->Picture1());
        EXPECT_TRUE(lock->isVisible());
        EXPECT_GE(lock->x(), placeh->geometry().right());
        EXPECT_LE(lock->geometry().right(), bar->width());
        // Only a few pixels of margin are left over.
        EXPECT_GT(placeh->width(), width - 200);
    }
}

} // namespace recordeditortest
