// The taxon browser: its history, the borrowed toolbar, the commands by focus, the menus,
// the splitter, and the grid of sub-taxa kept current by the model's notifications.
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>

#include "browsers/taxon_browser.h"
#include "browsers/taxon_windows.h"
#include "common/colours_units.h"
#include "support/chosen_file.h"
#include "support/recording_opener.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "taxon_window_fixture.h"
#include "widgets/fieldcontrols/taxon_tree.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/splitter_bar.h"

namespace {

using namespace taxonwindowtest;

// Fixture that opens one taxon browser in a shown, active host area and offers helpers that read
// the grid, pick taxa and move the focus.
class TaxonBrowser : public TaxonWindowFixture
{
protected:
    // The host area is shown and exposed before the browser opens into it. The test then waits for
    // the window to become active, because focus set by focusGrid and focusPanel only counts in an
    // active window.
    void SetUp() override
    {
        TaxonWindowFixture::SetUp();
        host.area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.area));
        windows.ShowTaxonBrowser(QStringLiteral("Base < Taxons >"));
        browser = windows.Browser();
        ASSERT_NE(browser, nullptr);
        host.area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.area));
    }

    QTableWidget& grid() const { return *browser->MSFlexGrid1(); }
    cl_MSFlexgrid& wrapper() const { return *browser->clMsFlexGrid1(); }
    // Gives one string per grid row, top to bottom; a row with no item in that column gives an
    // empty string, which is how a Null author shows up.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 0; r < grid().rowCount(); ++r)
            texts << (grid().item(r, col) ? grid().item(r, col)->text() : QString());
        return texts;
    }
    // Rows from RowIDItem are 1-based here and -1 means the identifier has no row, as the checks
    // below rely on.
    int rowOf(qint32 id) const { return wrapper().RowIDItem(id, 1); }
    // Turns a 1-based grid row into the 0-based model row and returns the centre of that cell,
    // ready for simulated clicks.
    QPoint cellPoint(int row, int col) const { return grid().visualRect(grid().model()->index(row - 1, col)).center(); }
    // Setting the chooser's value navigates the browser to that taxon and records it in the
    // history, as the history checks show.
    void choose(qint32 id) { browser->cled()->setValue(Variant(int(id))); }
    // processEvents lets the focus change be delivered before TreeHasFocus is asked; otherwise the
    // command states would still follow the old focus.
    void focusGrid()
    {
        grid().setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(browser->TreeHasFocus());
    }
    void focusPanel()
    {
        browser->Taxons1()->TreeView1()->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(browser->TreeHasFocus());
    }

    // Stands in for the main window: the MDI area, the shared toolbar, the enabled and visible
    // state of each key, and a count of toolbar resets.
    FakeHost host;
    TaxonWindows windows;
    // Set in SetUp; if opening fails, the ASSERT there stops the test before any use.
    Form2* browser = nullptr;
};

TEST_F(TaxonBrowser, AFreshBrowserListsTheFamiliesAndHasNoHistory)
{
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Base < Taxons >"));
    EXPECT_TRUE(browser->History().Entries().isEmpty());
    // With an empty history and the root shown, back, forward and parent all stay disabled.
    for (const char* key : {"prev", "suiv", "parent"})
        EXPECT_FALSE(host.enabled(key)) << key;
    EXPECT_FALSE(browser->MenuItem(QStringLiteral("mnureach"), 0)->isEnabled());
    // The browser borrows the host toolbar and shows only its own keys; the host's other keys stay
    // hidden while it is active.
    for (const char* key : {"add", "parent", "delete", "edit", "suiv", "prev"})
        EXPECT_TRUE(host.visible(key)) << key;
    for (const char* key : {"open", "modif", "new", "print", "mode", "up", "down", "save"})
        EXPECT_FALSE(host.visible(key)) << key;
    EXPECT_EQ(browser->PanelText(QStringLiteral("objet")), QStringLiteral("Indetermineae"));
    EXPECT_EQ(browser->PanelText(QStringLiteral("liste")), QStringLiteral("2 sous-taxon(s)"));
    EXPECT_EQ(browser->PanelText(QStringLiteral("count")), QString()); // nothing selected: nothing shown
    // Sorted by name; a Null author leaves its cell empty.
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Apiaceae"), QStringLiteral("Rosaceae")}));
    EXPECT_EQ(column(1), (QStringList{QString(), QStringLiteral("Juss.")}));
    EXPECT_EQ(grid().horizontalHeaderItem(4)->text(), QStringLiteral("Nom Valide"));
    EXPECT_EQ(browser->MenuItem(QStringLiteral("mnusort"), 0)->text(), QStringLiteral("Taxon"));
    EXPECT_TRUE(browser->MenuItem(QStringLiteral("mnusort"), 0)->isChecked());
}

// History entries start with the root 0. Back and forward move HistoryPos, a zero-based index into
// Entries, and a new choice drops every entry after that position.
TEST_F(TaxonBrowser, ChoicesBackForwardAndANewChoice)
{
    // Expanding first makes the family's node visible, so the click lands on it.
    browser->Taxons1()->TreeView1()->expandAll();
    QTreeWidget& tree = *browser->Taxons1()->TreeView1();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, nodePoint(tree, browser->Taxons1()->Node(family)));
    EXPECT_EQ(browser->History().Entries(), (QList<qint32>{0, family}));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Rosa"), QStringLiteral("Rubus")}));
    EXPECT_TRUE(host.enabled("prev"));
    EXPECT_TRUE(host.enabled("parent"));
    choose(genus);
    choose(canina);

    // From canina at index 3 of {0, family, genus, canina}, two backs land on family at index 1.
    ToolbarButton(&host.toolbar, QStringLiteral("prev"))->trigger();
    ToolbarButton(&host.toolbar, QStringLiteral("prev"))->trigger();
    EXPECT_EQ(browser->CurrentTaxon(), family);
    EXPECT_TRUE(host.enabled("suiv"));
    // Entry 1 of the reach menu is enabled together with the forward key and moves forward like
    // it.
    EXPECT_TRUE(browser->MenuItem(QStringLiteral("mnureach"), 1)->isEnabled());
    browser->mnureach_Click(1); // forward
    EXPECT_EQ(browser->CurrentTaxon(), genus);
    EXPECT_EQ(browser->History().HistoryPos(), 2);

    // Choosing rubus while at genus (index 2) drops canina and appends rubus.
    choose(rubus);
    EXPECT_EQ(browser->History().Entries(), (QList<qint32>{0, family, genus, rubus}));
    EXPECT_FALSE(host.enabled("suiv"));
    ToolbarButton(&host.toolbar, QStringLiteral("prev"))->trigger();
    EXPECT_EQ(browser->CurrentTaxon(), genus);
    EXPECT_EQ(column(0).size(), 4); // the species of Rosa
}

// Parent from a family goes to the root and selects that family's row in the root grid. At the
// root there is no parent, so the key turns off.
TEST_F(TaxonBrowser, ParentOnAFamilyReturnsToTheRootWithTheFamilySelected)
{
    choose(family);
    ToolbarButton(&host.toolbar, QStringLiteral("parent"))->trigger();
    EXPECT_EQ(browser->CurrentTaxon(), 0);
    EXPECT_EQ(wrapper().KeySelected(), QString::number(family));
    EXPECT_FALSE(host.enabled("parent"));
}

// Delete and edit act on the grid's selection when the grid has focus and on the current taxon
// when the panel has it. At the root with the panel focused, both are off.
TEST_F(TaxonBrowser, CommandsActOnThePanelOrOnTheGridByTheFocus)
{
    focusPanel();
    EXPECT_FALSE(host.enabled("delete"));
    EXPECT_FALSE(host.enabled("edit"));
    focusGrid();
    wrapper().setKeySelected(QString::number(family));
    EXPECT_EQ(browser->CurrentTaxonID(), family);
    EXPECT_TRUE(host.enabled("delete"));
    EXPECT_TRUE(host.enabled("edit"));
    // With a grid row selected, the status panels show that row's name and author and the
    // selection count.
    EXPECT_EQ(browser->PanelText(QStringLiteral("liste")), QStringLiteral("Rosaceae Juss."));
    EXPECT_EQ(browser->PanelText(QStringLiteral("count")), QStringLiteral("Sel. 1"));

    // The delete command takes the grid's selected rows.
    wrapper().setKeySelected(QString::number(apiaceae));
    // Pre-answers the single confirmation with Yes; the checks after it expect exactly one message
    // and the Apiaceae record gone from the table and the grid.
    messages.answer(desktop::vbYes);
    ToolbarButton(&host.toolbar, QStringLiteral("delete"))->trigger();
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_FALSE(t.value(kTaxons, apiaceae, QStringLiteral("ID Taxons")).isValid());
    EXPECT_TRUE(t.value(kTaxons, family, QStringLiteral("ID Taxons")).isValid());
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Rosaceae")}));

    // With the panel focused it takes the current taxon.
    choose(rubus);
    focusPanel();
    // With the panel focused, the selection handed to the commands is the current taxon alone.
    EXPECT_EQ(browser->SelectedTaxonIDs(), QString::number(rubus));
    messages.answer(desktop::vbYes);
    // Entry 10 of the edition menu is the same delete command as the toolbar key.
    browser->mnuedition_Click(10);
    EXPECT_FALSE(t.value(kTaxons, rubus, QStringLiteral("ID Taxons")).isValid());
}

// With no row selected, delete and properties both return before asking or opening anything, so no
// message appears and no record changes.
TEST_F(TaxonBrowser, SupprimerWithNothingSelectedAsksNothing)
{
    focusGrid();
    wrapper().setKeySelected(QString());
    browser->mnuedition_Click(10);
    browser->mnuedition_Click(12); // "Propriétés" on no row opens nothing
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(t.value(kTaxons, family, QStringLiteral("ID Taxons")).isValid());
}

// Reach entry 4 goes to the valid taxon of the focused target and entry 5 to the end of the
// synonym chain. Already on a valid taxon, entry 4 leaves the history alone and only clears the
// grid selection.
TEST_F(TaxonBrowser, TaxonValideFromThePanelAndFromTheGrid)
{
    choose(canina);
    focusPanel();
    const QList<qint32> before = browser->History().Entries();
    wrapper().setKeySelected(QString::number(infra));
    browser->mnureach_Click(4); // canina is valid: nothing changes but the selection
    EXPECT_EQ(browser->CurrentTaxon(), canina);
    EXPECT_EQ(browser->History().Entries(), before);
    EXPECT_EQ(wrapper().SelCount(), 0);

    choose(genus);
    focusGrid();
    wrapper().setKeySelected(QString::number(canina));
    browser->mnureach_Click(4); // a valid taxon's row opens it
    EXPECT_EQ(browser->CurrentTaxon(), canina);

    // arvensis is a synonym whose chain ends at canina, so entry 5 lands on canina.
    choose(arvensis);
    browser->mnureach_Click(5); // the end of the chain, whatever has the focus
    EXPECT_EQ(browser->CurrentTaxon(), canina);
}

TEST_F(TaxonBrowser, TheSplitterStaysItsMarginFromTheEdges)
{
    // The splitter keeps 1500 twips from each edge; for example, at 15 twips per pixel that is 100
    // pixels.
    const int margin = TwipsToPixelsX(1500);
    // The test needs the pixel margin to convert back to exactly 1500 twips and one pixel less to
    // fall below it; otherwise the boundary cannot be probed, so it skips.
    if (PixelsToTwipsX(margin) != 1500 || PixelsToTwipsX(margin - 1) >= 1500)
        GTEST_SKIP() << "the screen's twips per pixel do not land on 1500 twips";
    browser->parentWidget()->resize(900, 600);
    SplitterBar* bar = browser->VSlider();
    const int start = bar->x();
    emit bar->MouseDown(Qt::LeftButton);
    // MouseMove takes an offset from the bar's current x, so this asks for x = margin - 1, which
    // is refused and leaves the bar where it was.
    emit bar->MouseMove(Qt::LeftButton, margin - 1 - bar->x());
    EXPECT_EQ(bar->x(), start);
    // An offset that lands on the margin itself is allowed.
    emit bar->MouseMove(Qt::LeftButton, margin - bar->x());
    EXPECT_EQ(bar->x(), margin);
    // Only on release are the panel and grid laid out again: the tree takes the margin as width,
    // and the grid starts after the bar and reaches the client area's right edge.
    emit bar->MouseUp(Qt::LeftButton);
    EXPECT_EQ(browser->Taxons1()->width(), margin);
    EXPECT_EQ(grid().x(), margin + bar->width());
    EXPECT_EQ(grid().x() + grid().width(), browser->ClientArea()->width());
}

// Closing gives the borrowed toolbar back to the host exactly once and clears the browser slot, so
// a later open creates a new one.
TEST_F(TaxonBrowser, ClosingGivesTheToolbarBackOnce)
{
    EXPECT_EQ(host.resets, 0);
    browser->mnuend_Click(0);
    // The closed browser is destroyed by deferred deletion, so the posted deletes must run before
    // resets and Browser() are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(windows.Browser(), nullptr);
    windows.ShowTaxonBrowser(QStringLiteral("Base < Taxons >"));
    EXPECT_NE(windows.Browser(), nullptr);
}

// A second open with the browser already shown reuses it instead of adding another subwindow.
TEST_F(TaxonBrowser, OpeningTwiceShowsOneBrowser)
{
    windows.ShowTaxonBrowser(QStringLiteral("Base < Taxons >"));
    EXPECT_EQ(windows.Browser(), browser);
    EXPECT_EQ(host.area.subWindowList().size(), 1);
}

// An infraspecific taxon lists no sub-taxa, so the count panel is empty rather than showing zero.
TEST_F(TaxonBrowser, AnInfraspecificTaxonHasAnEmptyGrid)
{
    choose(infra);
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(browser->PanelText(QStringLiteral("liste")), QString());
    EXPECT_EQ(browser->PanelText(QStringLiteral("objet")), QStringLiteral("Rosa alba var. alba"));
}

// Synonym rows are drawn in red and name the end of their chain in column 4, the "Nom Valide"
// column; valid rows are black with that cell empty.
TEST_F(TaxonBrowser, ASynonymRowIsRedAndNamesTheEndOfItsChain)
{
    choose(genus);
    const int row = rowOf(arvensis);
    // Guards the row - 1 index below against a missing row (-1).
    ASSERT_GE(row, 1);
    EXPECT_EQ(grid().item(row - 1, 0)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(grid().item(row - 1, 4)->text(), QStringLiteral("Rosa canina"));
    EXPECT_EQ(grid().item(rowOf(canina) - 1, 0)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(grid().item(rowOf(canina) - 1, 4)->text(), QString());
}

// Double-clicking a row opens it, except in column 4 of a synonym row. There it shows the valid
// taxon among its siblings: the parent is opened and the valid taxon's row is selected.
TEST_F(TaxonBrowser, DoubleClicksOpenTheRowOrShowItsValidTaxon)
{
    choose(family);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(rowOf(genus), 1));
    EXPECT_EQ(browser->CurrentTaxon(), genus);
    // The remembered grid button is cleared after a double click.
    EXPECT_EQ(browser->LastGridButton(), -1);

    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(rowOf(arvensis), 4));
    EXPECT_EQ(browser->CurrentTaxon(), genus); // the siblings of canina
    EXPECT_EQ(wrapper().KeySelected(), QString::number(canina));

    // A right-button double click does nothing.
    QTest::mouseDClick(grid().viewport(), Qt::RightButton, Qt::NoModifier, cellPoint(rowOf(canina), 0));
    EXPECT_EQ(browser->CurrentTaxon(), genus);
    // The right press may have opened the edition menu, so it is hidden to leave no popup for
    // later tests.
    browser->MenuEdition()->hide();
}

// The edition menu opens on a right click only over a row, and not on the release that follows a
// double click.
TEST_F(TaxonBrowser, TheRightButtonOpensTheEditionMenuOnlyOverARow)
{
    choose(infra); // an empty grid
    QTest::mouseClick(grid().viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(browser->MenuEdition()->isVisible());

    choose(genus);
    // A left click and a double click on row 1 open that row, which sets up the double-click
    // state; choose(genus) then returns to the list.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(1, 0));
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(1, 0));
    choose(genus);
    wrapper().setKeySelected(QString::number(canina));
    QTest::mouseRelease(grid().viewport(), Qt::RightButton, Qt::NoModifier, cellPoint(rowOf(canina), 0));
    EXPECT_FALSE(browser->MenuEdition()->isVisible()); // right after a double click
    QTest::mouseClick(grid().viewport(), Qt::RightButton, Qt::NoModifier, cellPoint(rowOf(canina), 0));
    EXPECT_TRUE(browser->MenuEdition()->isVisible());
    browser->MenuEdition()->hide();
}

// Picking the same sort entry again reverses the direction. A reload keeps both the direction and
// the check mark on the chosen entry.
TEST_F(TaxonBrowser, SortingTwiceThenAReloadKeepsTheDirectionAndTheMark)
{
    choose(genus);
    QAction* byAuthor = browser->MenuItem(QStringLiteral("mnusort"), 1);
    byAuthor->trigger();
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("Huds."), QStringLiteral("L."), QStringLiteral("L."),
                                      QStringLiteral("Scop.")}));
    byAuthor->trigger();
    EXPECT_EQ(column(1).first(), QStringLiteral("Scop."));
    browser->mnurefresh_Click();
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("Rosa repens"), QStringLiteral("Rosa canina"),
                                      QStringLiteral("Rosa arvensis"), QStringLiteral("Rosa alba")}));
    EXPECT_TRUE(byAuthor->isChecked());
    EXPECT_FALSE(browser->MenuItem(QStringLiteral("mnusort"), 0)->isChecked());
}

// Drag text is the rank of the row under the pointer, then the selected identifiers in row order
// joined by commas, then "Tax", separated by dashes. An empty selection gives no text, so no drag
// starts.
TEST_F(TaxonBrowser, DraggedRowsTravelAsRankAndIdentifiers)
{
    choose(genus);
    wrapper().setKeySelected(QStringLiteral("%1,%2").arg(canina).arg(repens));
    // In row order: Rosa canina, then Rosa repens; the rank is the row's under the pointer.
    EXPECT_EQ(browser->GridDragText(cellPoint(rowOf(repens), 0)), QStringLiteral("3-%1,%2-Tax").arg(canina).arg(repens));
    wrapper().setKeySelected(QString());
    EXPECT_EQ(browser->GridDragText(cellPoint(1, 0)), QString()); // nothing selected, no drag
}

// A Change for a child of the current taxon appends its row unsorted. Refresh(false) starts a bulk
// change and locks the chooser; Refresh(true) unlocks it and sorts again, here by name.
TEST_F(TaxonBrowser, AnAddedSpeciesIsAppendedThenSortedAtTheEndOfTheBulkChange)
{
    choose(genus);
    const qint32 added = addTaxon(t, "acicularis", 3, genus, "Rosa acicularis", "Lindl.");
    emit model->Change(added);
    ASSERT_EQ(grid().rowCount(), 5);
    EXPECT_EQ(column(0).last(), QStringLiteral("Rosa acicularis"));
    EXPECT_EQ(column(1).last(), QStringLiteral("Lindl."));
    emit model->Refresh(false);
    EXPECT_TRUE(browser->cled()->Locked());
    emit model->Refresh(true);
    EXPECT_FALSE(browser->cled()->Locked());
    EXPECT_EQ(column(0).first(), QStringLiteral("Rosa acicularis"));

    // A changed taxon under another parent leaves the list; a deleted one too.
    emit model->Change(rubus);
    EXPECT_EQ(rowOf(rubus), -1);
    emit model->Delete(added);
    EXPECT_EQ(rowOf(added), -1);
    EXPECT_EQ(grid().rowCount(), 4);
}

} // namespace

namespace {

// The end of a bulk change records the current taxon again; going back onto it changes
// nothing, and the next choice must still be recorded.
TEST_F(TaxonBrowser, BackOntoTheCurrentTaxonStillRecordsTheNextChoice)
{
    // Ending the bulk change records genus a second time, giving {0, genus, genus}. Going back
    // onto index 1 keeps the same taxon, and the next choice still replaces what follows it.
    choose(genus);
    emit model->Refresh(false);
    emit model->Refresh(true);
    EXPECT_EQ(browser->History().Entries(), (QList<qint32>{0, genus, genus}));
    ToolbarButton(&host.toolbar, QStringLiteral("prev"))->trigger();
    EXPECT_EQ(browser->CurrentTaxon(), genus);
    choose(canina);
    EXPECT_EQ(browser->History().Entries(), (QList<qint32>{0, genus, canina}));
    EXPECT_EQ(browser->History().HistoryPos(), 2);
}

// The file menu writes the grid as CSV, and the flora of the current taxon (of the whole
// base with the grid focused and no row current) into the cache folder, then opens it.
TEST_F(TaxonBrowser, TheFileMenuExportsTheGridAndTheFlora)
{
    // The temporary folder becomes the cache through XDG_CACHE_HOME. Opened URLs are recorded
    // instead of launched, and the save dialog returns a preset file name.
    support::TempFolder folder;
    support::ScopedEnvironment cache("XDG_CACHE_HOME", folder.path());
    support::RecordingOpener opener;
    support::ChosenFile dialog;
    dialog.answer = folder.file(QStringLiteral("familles.csv"));
    // File entry 0 writes the grid's rows as CSV to the chosen file.
    browser->MenuItem(QStringLiteral("mnufic"), 0)->trigger();
    QFile csv(dialog.answer);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("Rosaceae"));

    // Runs file entry 3 and reads the page it opened as UTF-8; an empty string means not exactly
    // one URL was opened or the file could not be read, so the contains checks fail.
    const auto exportedPage = [&] {
        opener.opened.clear();
        browser->MenuItem(QStringLiteral("mnufic"), 3)->trigger();
        if (opener.opened.size() != 1)
            return QString();
        QFile page(opener.opened.at(0).toLocalFile());
        return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    };
    // With the panel focused on a genus, the flora covers that genus, lists each synonym with its
    // valid name, and leaves out other families.
    choose(genus);
    focusPanel();
    const QString rosa = exportedPage();
    EXPECT_TRUE(rosa.contains(QStringLiteral("<title>Genre: Rosa L.</title>")));
    EXPECT_TRUE(rosa.contains(QStringLiteral("Rosa arvensis Huds. = Rosa canina L.<br>")));
    EXPECT_FALSE(rosa.contains(QStringLiteral("Apiaceae")));

    // With the grid focused, no selection and no current cell, CurrentTaxonID is at most 0, so the
    // export covers the whole base.
    focusGrid();
    wrapper().setKeySelected(QString());
    grid().setCurrentCell(-1, -1);
    ASSERT_LE(browser->CurrentTaxonID(), 0);
    const QString whole = exportedPage();
    EXPECT_TRUE(whole.contains(QStringLiteral("<title>Flore complète</title>")));
    EXPECT_TRUE(whole.contains(QStringLiteral("Apiaceae")));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The links menu starts with its own command, its separator hidden while no link exists.
TEST_F(TaxonBrowser, TheLinksMenuHoldsItsCommand)
{
    // The links menu holds only its command and a separator hidden while no link exists, so index
    // 2 returns nullptr.
    EXPECT_EQ(browser->MenuItem(QStringLiteral("mnulien"), 0)->text(), QStringLiteral("Organiser les Liens"));
    EXPECT_FALSE(browser->MenuItem(QStringLiteral("mnulien"), 1)->isVisible());
    EXPECT_EQ(browser->MenuItem(QStringLiteral("mnulien"), 2), nullptr);
}

} // namespace
