/*
 * Exercises the parts browsers are built from, each on real Qt widgets: a record toolbar that a
 * browser borrows from the host while its MDI child window is active, a browser window made once
 * and brought forward afterwards, a sort submenu kept in step with a grid wrapper, a splitter bar
 * held inside margins, a window-list menu, and status panels and menu arrays addressed by key. The
 * fake browser host is made first in a test and supplies the toolbar and MDI area the pieces work
 * on; it also counts toolbar resets. Tests that depend on activation or geometry show their window
 * and wait until it is exposed, because those only settle once the window is on screen.
 */
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/browse_history.h"
#include "common/colours_units.h"
#include "grid_fixture.h"
#include "support/fake_browser_host.h"
#include "widgets/browsers/browser_pieces.h"
#include "widgets/splitter_bar.h"

namespace {

using FakeHost = support::FakeBrowserHost;

// Splits a space-separated list of keys, e.g. "add parent" gives two keys.
QStringList keys(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}

// Object names of the toolbar's visible actions, in toolbar order, to compare with the keys a
// browser is expected to show.
QStringList visibleKeys(const QToolBar& toolbar)
{
    QStringList shown;
    for (QAction* button : toolbar.actions()) {
        if (button->isVisible())
            shown << button->objectName();
    }
    return shown;
}

} // namespace

// Borrowing follows the activation of the child window holding the browser: the toolbar is taken
// while that child is active, relays only its own buttons' clicks, and is reset by the host only
// when it is given back.
TEST(BrowserPieces, TheActiveBrowserBorrowsTheRecordToolbarAndGivesItBack)
{
    FakeHost host;
    QMdiArea area;
    area.resize(600, 400);
    QMdiSubWindow* first = area.addSubWindow(new QWidget);
    QMdiSubWindow* second = area.addSubWindow(new QWidget);
    // The browser follows the child window it lies in.
    BorrowedToolbar borrowed(first->widget(), keys("add parent delete edit suiv prev"),
                             keys("open modif new print mode insert up down save"), keys("add"));
    QStringList clicks;
    QObject::connect(&borrowed, &BorrowedToolbar::ButtonClick, [&](QAction* b) { clicks << b->objectName(); });
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));

    // While another child window is active nothing is borrowed.
    area.setActiveSubWindow(second);
    EXPECT_EQ(borrowed.tbform1(), nullptr);
    area.setActiveSubWindow(first);
    // Activating the browser's child borrows the host's toolbar, enables it and shows exactly the
    // first key list in its order.
    ASSERT_EQ(borrowed.tbform1(), &host.toolbar);
    EXPECT_TRUE(host.toolbar.isEnabled());
    EXPECT_EQ(visibleKeys(host.toolbar), keys("add parent delete edit suiv prev"));
    auto* add = qobject_cast<QToolButton*>(host.toolbar.widgetForAction(borrowed.Button(QStringLiteral("add"))));
    // Although add carries a menu, its tool button is not in MenuButtonPopup mode.
    EXPECT_NE(add->popupMode(), QToolButton::MenuButtonPopup);
    borrowed.setButtonEnabled(QStringLiteral("prev"), false);
    EXPECT_FALSE(ToolbarButton(&host.toolbar, QStringLiteral("prev"))->isEnabled());

    ToolbarButton(&host.toolbar, QStringLiteral("parent"))->trigger();
    borrowed.Button(QStringLiteral("add"))->menu()->actions().first()->trigger(); // an entry of the drop-down list is no button
    EXPECT_EQ(clicks, keys("parent"));

    // Once the child is no longer active, clicks on the host toolbar are not relayed and
    // setButtonEnabled no longer reaches it.
    area.setActiveSubWindow(second);
    EXPECT_EQ(borrowed.tbform1(), nullptr);
    ToolbarButton(&host.toolbar, QStringLiteral("edit"))->trigger();
    EXPECT_EQ(clicks, keys("parent"));
    borrowed.setButtonEnabled(QStringLiteral("edit"), false); // nothing while not borrowed
    EXPECT_TRUE(ToolbarButton(&host.toolbar, QStringLiteral("edit"))->isEnabled());

    // Losing activation did not reset the host toolbar; only GiveBack does, once.
    EXPECT_EQ(host.resets, 0);
    borrowed.GiveBack();
    EXPECT_EQ(host.resets, 1);
}

// ShowSingleBrowser keeps its instance in a QPointer; while that window lives, later calls
// activate it again under its title instead of calling make.
TEST(BrowserPieces, ABrowserIsMadeOnceAndBroughtForwardAfterwards)
{
    FakeHost host;
    QMdiArea& area = host.area;
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QPointer<QWidget> instance;
    int made = 0;
    auto make = [&] {
        ++made;
        return new QWidget;
    };
    QWidget* first = ShowSingleBrowser(instance, make, QStringLiteral("Base < Taxons >"));
    // Another child window takes the activation, so the second call has to bring the browser
    // forward.
    area.addSubWindow(new QWidget)->show();
    QWidget* again = ShowSingleBrowser(instance, make, QStringLiteral("Base < Taxons >"));
    EXPECT_EQ(first, again);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(area.activeSubWindow()->widget(), first);
    EXPECT_EQ(area.activeSubWindow()->windowTitle(), QStringLiteral("Base < Taxons >"));

    area.activeSubWindow()->close(); // closed, the next call makes a new one
    // Closing only schedules the deletion; sending the deferred-delete events runs it, which
    // clears the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(instance.isNull());
    // With the pointer null, make is called a second time.
    ShowSingleBrowser(instance, make, QStringLiteral("Base < Taxons >"));
    EXPECT_EQ(made, 2);
}

// With a null host installed, Borrow finds no toolbar, buttons read as disabled, and GiveBack
// still runs with no host to reset.
TEST(BrowserPieces, WithoutAHostNothingIsBorrowed)
{
    services::Installed<widgets::BrowserHost> none(nullptr);
    BorrowedToolbar borrowed(nullptr, keys("add"), keys("open"));
    borrowed.Borrow();
    EXPECT_EQ(borrowed.tbform1(), nullptr);
    EXPECT_FALSE(borrowed.ButtonEnabled(QStringLiteral("add")));
    borrowed.GiveBack();
}

// Grid fixture plus a helper that reads one column's texts from top to bottom, used to check the
// sort order.
class SortSubmenuTest : public gridtest::GridFixture
{
protected:
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->item(r, col)->text();
        return texts;
    }
};

TEST_F(SortSubmenuTest, EntriesSortAndTheMarkFollowsTheSortedColumn)
{
    // Three rows keyed 1 to 3, with neither column in order, so any sort can be seen.
    gridtest::fillGrid(*grid, {QStringLiteral("Taxon"), QStringLiteral("Auteur")},
                       {{1, {QStringLiteral("b"), QStringLiteral("L.")}},
                        {2, {QStringLiteral("a"), QStringLiteral("Mill.")}},
                        {3, {QStringLiteral("c"), QStringLiteral("DC.")}}});
    QMenu menu;
    SortSubmenu sort(&menu, &wrapper);
    sort.Build();
    // A second Build does not add entries, so Count stays at one entry per column.
    sort.Build(); // a second build makes no second set of entries
    ASSERT_EQ(sort.Count(), 2);
    EXPECT_EQ(sort.mnusort(1)->text(), QStringLiteral("Auteur"));
    EXPECT_EQ(sort.Checked(), 0);

    // The first trigger on a column sorts it ascending (DC., L., Mill.) and a second trigger on
    // the same column reverses it.
    sort.mnusort(1)->trigger();
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("DC."), QStringLiteral("L."), QStringLiteral("Mill.")}));
    sort.mnusort(1)->trigger();
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Mill."), QStringLiteral("L."), QStringLiteral("DC.")}));
    EXPECT_EQ(sort.Checked(), 1);
    // Switching to another column starts ascending again and moves the check mark to it.
    sort.mnusort(0)->trigger(); // another column sorts ascending
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(sort.Checked(), 0);

    // Clicking inside header section 1 sorts through the wrapper; ColSorted and the submenu's mark
    // both follow that sort.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(wrapper.ColSorted, 1);
    EXPECT_EQ(sort.Checked(), 1);
}

// The splitter drags its bar with the left button only and keeps the bar's left edge between
// margin and four margins in a window five margins wide; the layout callback runs on release and
// never during moves.
TEST(BrowserPieces, TheSplitterMovesWithinItsMarginsAndLaysOutOnRelease)
{
    const int margin = TwipsToPixelsX(kSplitterMarginTwips);
    // The margin is kept in twips, so the test needs a pixel count that converts back exactly and
    // whose one-pixel-smaller value falls below it; otherwise the bounds cannot be checked to the
    // pixel.
    if (PixelsToTwipsX(margin) != kSplitterMarginTwips || PixelsToTwipsX(margin - 1) >= kSplitterMarginTwips)
        GTEST_SKIP() << "the screen's twips per pixel do not land on the margin";
    QWidget window;
    window.resize(margin * 5, 300);
    auto* bar = new SplitterBar(&window);
    bar->setGeometry(margin * 2, 0, 5, 300);
    int layouts = 0;
    BrowserSplitter splitter(bar, &window, [&] { ++layouts; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    EXPECT_TRUE(bar->dragging());
    struct Step { int left; int expected; };
    // With a margin of 10 px: a move to 9 is refused and the bar stays at 20, 10 is taken, 41 is
    // refused and it stays at 10, 40 is taken.
    const Step steps[] = {
        {margin - 1, margin * 2}, {margin, margin}, {margin * 4 + 1, margin}, {margin * 4, margin * 4},
    };
    for (const Step& s : steps) {
        // MouseMove takes an offset from the bar's current left edge, so the target is turned into
        // a difference.
        splitter.MouseMove(Qt::LeftButton, s.left - bar->x());
        EXPECT_EQ(bar->x(), s.expected) << "to " << s.left;
    }
    splitter.MouseMove(Qt::RightButton, margin * 3 - bar->x()); // only the left button drags
    EXPECT_EQ(bar->x(), margin * 4);
    EXPECT_EQ(layouts, 0);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(2, 10));
    EXPECT_FALSE(bar->dragging());
    EXPECT_EQ(layouts, 1);
}

// WindowListMenu lists every child window by its title, checks the active one and activates the
// child whose entry is triggered; each Fill rebuilds the list rather than appending to it.
TEST(BrowserPieces, TheWindowMenuListsTheChildWindowsAndActivatesOne)
{
    QMdiArea area;
    area.resize(600, 400);
    QWidget* browser = new QWidget;
    QMdiSubWindow* mine = area.addSubWindow(browser);
    mine->setWindowTitle(QStringLiteral("Base < Taxons >"));
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->setWindowTitle(QStringLiteral("Requête"));
    QMenu menu;
    WindowListMenu list(&menu, browser);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.setActiveSubWindow(mine);

    list.Fill();
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("Base < Taxons >"));
    EXPECT_TRUE(menu.actions().at(0)->isChecked());
    EXPECT_FALSE(menu.actions().at(1)->isChecked());
    menu.actions().at(1)->trigger();
    EXPECT_EQ(area.activeSubWindow(), other);
    list.Fill(); // rebuilt, not appended
    EXPECT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions().at(1)->isChecked());
}

// Panels are read and written by key, and an unknown key is ignored when set and reads as empty;
// AddMenuArray turns "-" into a separator and returns one action per entry.
TEST(BrowserPieces, StatusPanelsAndMenuArraysAnswerByKeyAndIndex)
{
    QStatusBar bar;
    StatusPanels panels(&bar, {QStringLiteral("objet"), QStringLiteral("liste"), QStringLiteral("count")});
    panels.setText(QStringLiteral("liste"), QStringLiteral("3 sous-taxon(s)"));
    panels.setText(QStringLiteral("nowhere"), QStringLiteral("x"));
    EXPECT_EQ(panels.Text(QStringLiteral("liste")), QStringLiteral("3 sous-taxon(s)"));
    EXPECT_EQ(panels.Text(QStringLiteral("objet")), QString());
    EXPECT_EQ(panels.Text(QStringLiteral("nowhere")), QString());

    QMenu menu;
    const QList<QAction*> items = AddMenuArray(&menu, {QStringLiteral("Copier"), QStringLiteral("-"), QStringLiteral("Supprimer")});
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Supprimer"));
}
