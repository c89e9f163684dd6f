// The botanist browser on a real base: the tree's letters and organisations and the lists
// they give (an organisation holding a double quote among them), the status panels and
// the borrowed toolbar, its commands from the menu, sorting, the links menu with no link,
// the splitter's limit, closing, and one window for the program.

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "browsers/botanist_browser.h"
#include "collectors/collector_model.h"
#include "common/colours_units.h"
#include "editing/field.h"
#include "models/model_fixture.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/properties.h"
#include "support/context_base.h"
#include "support/recording_opener.h"
#include "support/scripted_messages.h"
#include "widgets/browsers/browser_pieces.h"
#include "widgets/fieldcontrols/botanist_list.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/splitter_bar.h"

namespace {

// The main window's child area and record toolbar.
class BotanistHost : public widgets::BrowserHost
{
public:
    // Each action's text and object name are both its key, so every button can be looked up by
    // that key; the list covers the record commands the browser shows, hides, enables and triggers
    // in the tests below.
    BotanistHost()
    {
        for (const char* key : {"open", "modif", "new", "add", "parent", "delete", "edit", "suiv", "prev", "print",
                                "mode", "up", "down", "save"}) {
            QAction* button = toolbar.addAction(QString::fromUtf8(key));
            button->setObjectName(QString::fromUtf8(key));
        }
        // The child area is given a fixed size so the browser maximised or laid out inside it has
        // the same room on every run.
        area.resize(1000, 700);
    }
    QMdiArea* ChildArea() override { return &area; }
    QToolBar* RecordToolbar() override { return &toolbar; }
    // Counted so the closing test can check that closing the browser asks the main window once to
    // reset its record toolbar.
    void Refreshtbform1() override { ++resets; }
    void ProgressBarInit(bool) override {}
    void ProgressBar(int, const QString&) override {}
    // The index the browser passes is kept; the Help test expects exactly one call with 2, from "à
    // propos".
    void mnuhelp_Click(int Index) override { helpAsked << Index; }
    QList<int> helpAsked;

    QToolBar toolbar;
    QMdiArea area;
    int resets = 0;
};

class BotanistBrowserTest : public ::testing::Test
{
protected:
    // EXPECT rather than ASSERT: gtest's fatal assertions cannot be used in a constructor.
    BotanistBrowserTest() { EXPECT_TRUE(base.opened()); }

    // Adds one row to Collecteurs and returns its ID, read from field 0 right after AddNew and
    // before Update; the initials are the name's first two characters, so "Jean & Marie" gets
    // "Je".
    qint32 add(const QString& name, const QVariant& organisme = QVariant()) const
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("Collecteurs"), db::dbOpenTable);
        rows->AddNew();
        const qint32 id = rows->Fields(0).Value().toInt();
        rows->Fields(QStringLiteral("Collecteur")).setValue(name);
        rows->Fields(QStringLiteral("Initiales")).setValue(name.left(2));
        rows->Fields(QStringLiteral("Organisme")).setValue(organisme);
        rows->Update();
        // The shared collector model is requeried so a browser opened afterwards lists the new
        // row; if the installed collector names are not a Cl_Collecteur, nothing is refreshed.
        if (auto* model = dynamic_cast<Cl_Collecteur*>(editing::collectorNames()))
            model->RefrsColl()->Requery();
        return id;
    }

    // The area is shown and exposed before the browser opens in it, so sizes and visibility the
    // tests read are those of a painted window; returns null if the service's instance is not a
    // Form10.
    Form10* open()
    {
        host.area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host.area));
        browsers.ShowBotanistBrowser(QStringLiteral("Base < Botanistes >"));
        return qobject_cast<Form10*>(browsers.Instance());
    }

    // Letters, organisations and the root are all found by their text, at any depth; the first
    // match wins, and null means no such node.
    QTreeWidgetItem* node(Form10& browser, const QString& text) const
    {
        const QList<QTreeWidgetItem*> found = browser.TreeView1()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The names of every grid row in display order, from column 0, which every row is expected to
    // fill.
    QStringList listed(Form10& browser) const
    {
        QStringList names;
        QTableWidget* grid = browser.Botaniste1()->MSFlexGrid1();
        for (int r = 0; r < grid->rowCount(); ++r)
            names << grid->item(r, 0)->text();
        return names;
    }

    // The base is opened first; the control factory and the host are each followed by the
    // Installed member that registers them, and the browser service comes last, after all of them
    // exist.
    support::ContextBase base;
    EditorControlFactory controls;
    services::Installed<editing::ControlFactory> controlsInstalled{&controls};
    BotanistHost host;
    services::Installed<widgets::BrowserHost> hostInstalled{&host};
    BotanistBrowserService browsers;
};

// The Help menu has no contents to show; "à propos" asks the main window for its About box.
TEST_F(BotanistBrowserTest, HelpShowsTheAboutBoxAndHasNoContents)
{
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    // The Help entries are found among all of the browser's actions by their text.
    QAction* contents = nullptr;
    QAction* about = nullptr;
    for (QAction* entry : browser->findChildren<QAction*>()) {
        if (entry->text() == QStringLiteral("Sommaire"))
            contents = entry;
        if (entry->text() == QStringLiteral("à propos"))
            about = entry;
    }
    ASSERT_TRUE(contents && about);
    EXPECT_FALSE(contents->isEnabled());
    about->trigger();
    // The About box is asked for with index 2, and only once.
    EXPECT_EQ(host.helpAsked, QList<int>{2});
}

TEST_F(BotanistBrowserTest, AnEmptyTableHasTheLettersAndNoOrganisations)
{
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    QTreeWidget* tree = browser->TreeView1();
    // A single root, "Botanistes", holding the letter nodes; the last one groups W to Z and
    // carries "W-Col" as its data.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* all = tree->topLevelItem(0);
    EXPECT_EQ(all->text(0), QStringLiteral("Botanistes"));
    ASSERT_EQ(all->childCount(), 22);
    EXPECT_EQ(all->child(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(all->child(19)->text(0), QStringLiteral("T"));
    EXPECT_EQ(all->child(21)->text(0), QStringLiteral("[W-Z]"));
    EXPECT_EQ(all->child(21)->data(0, Qt::UserRole).toString(), QStringLiteral("W-Col"));
    EXPECT_EQ(browser->cled().MenuFlags(), 28);
    // No stored link: the links menu holds its one command, without separator.
    EXPECT_TRUE(browser->mnulien(0)->isVisible());
    EXPECT_FALSE(browser->mnulien(1)->isVisible());
    EXPECT_EQ(browser->mnuedition(8)->menu()->actions().size(), 2);
}

TEST_F(BotanistBrowserTest, TheNodesListTheirCollectors)
{
    // Two collectors have no organisation and one organisation contains a double quote; all five
    // are listed at the start.
    add(QStringLiteral("Walter"), QStringLiteral("MNHN"));
    add(QStringLiteral("Zoé"));
    add(QStringLiteral("Xavier"), QStringLiteral("Herbier \"Nord\""));
    add(QStringLiteral("Alpha"), QStringLiteral("MNHN"));
    add(QStringLiteral("9 Digit"));
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(listed(*browser).size(), 5);

    struct Case
    {
        const char* node;
        QStringList names;
    };
    // Each node lists its collectors by name in ascending order: "< Indéfini >" holds those with
    // no organisation, and "Organismes" holds all five.
    const Case cases[] = {
        {"[W-Z]", {QStringLiteral("Walter"), QStringLiteral("Xavier"), QStringLiteral("Zoé")}},
        {"A", {QStringLiteral("Alpha")}},
        {"< Indéfini >", {QStringLiteral("9 Digit"), QStringLiteral("Zoé")}},
        {"Herbier \"Nord\"", {QStringLiteral("Xavier")}},
        {"MNHN", {QStringLiteral("Alpha"), QStringLiteral("Walter")}},
        {"Organismes", {QStringLiteral("9 Digit"), QStringLiteral("Alpha"), QStringLiteral("Walter"),
                        QStringLiteral("Xavier"), QStringLiteral("Zoé")}},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* item = node(*browser, QString::fromUtf8(c.node));
        ASSERT_NE(item, nullptr) << c.node;
        // The node is selected through the browser's own call instead of a click, so the grid is
        // reloaded for it directly.
        browser->SelectNode(item);
        EXPECT_EQ(listed(*browser), c.names) << c.node;
    }
    // The organisations node has three children: the two organisations and "< Indéfini >".
    EXPECT_EQ(node(*browser, QStringLiteral("Organismes"))->childCount(), 3);
}

TEST_F(BotanistBrowserTest, StatusAndToolbarFollowTheSelectionAndTheMenuRunsTheToolbar)
{
    const qint32 alpha = add(QStringLiteral("Alpha"));
    add(QStringLiteral("Beta"));
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->Toolbar()->tbform1(), nullptr);
    // The buttons live on the host's toolbar, lent to the browser while it is active.
    QAction* del = ToolbarButton(&host.toolbar, QStringLiteral("delete"));
    QAction* edit = ToolbarButton(&host.toolbar, QStringLiteral("edit"));
    EXPECT_TRUE(del->isVisible());
    EXPECT_FALSE(ToolbarButton(&host.toolbar, QStringLiteral("open"))->isVisible());
    // With no selection the count panel is empty and the list panel gives the total number of
    // collectors.
    EXPECT_EQ(browser->Panel(QStringLiteral("count")), QString()); // nothing selected: nothing shown
    EXPECT_EQ(browser->Panel(QStringLiteral("liste")), QStringLiteral("2 botaniste(s)"));
    EXPECT_FALSE(del->isEnabled());
    EXPECT_FALSE(edit->isEnabled());

    // Selecting Alpha by its key string switches the panels to the selection count and the
    // selected name, and enables Delete.
    browser->clMsFlexGrid1()->setKeySelected(QString::number(alpha));
    EXPECT_EQ(browser->Panel(QStringLiteral("count")), QStringLiteral("Sel. 1"));
    EXPECT_EQ(browser->Panel(QStringLiteral("liste")), QStringLiteral("Alpha"));
    EXPECT_TRUE(del->isEnabled());

    // "Propriétés": the entry of the current collector.
    browser->cled().setValue(Variant(alpha));
    modeltest::FakeWizard wizard;
    wizard.exitButton = 0;
    browser->mnuedition(12)->trigger();
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_EQ(wizard.caption, QStringLiteral("Alpha"));

    // "Supprimer": the selected collectors, after the model's question.
    support::ScriptedMessages messages;
    // Yes to the single question deletes the selection, leaving only Beta.
    messages.answer(desktop::vbYes);
    browser->mnuedition(10)->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(listed(*browser), QStringList{QStringLiteral("Beta")});

    // The toolbar's own click reaches the browser while it is active.
    messages.answer(desktop::vbNo);
    browser->clMsFlexGrid1()->SelectAll();
    del->trigger();
    EXPECT_EQ(messages.messages().size(), 2);
}

TEST_F(BotanistBrowserTest, ALinkTakesTheCollectorsNamesAndLeavesNoCoordinate)
{
    // A name with a space and an ampersand checks the escaping: in the opened address the space
    // becomes %20, the ampersand %26, the initials "Je", and the latitude placeholder, having no
    // value for a collector, becomes empty.
    const qint32 alpha = add(QStringLiteral("Jean & Marie"), QStringLiteral("MNHN"));
    ASSERT_TRUE(SetProperty(QStringLiteral("Botanistes"), QStringLiteral("Herbier"), QStringLiteral("Liens"),
                            QStringLiteral("https://herbier.example/?q=@NOM@&i=@INITIALE@&o=@ORGANISME@&lat=@LATITUDE@")));
    support::RecordingOpener opener;
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    // With one stored link, entry 1 of the links menu shows as the separator and entry 2 is the
    // link, named by its property.
    EXPECT_TRUE(browser->mnulien(1)->isVisible());
    ASSERT_EQ(browser->mnulien(2)->text(), QStringLiteral("Herbier"));
    browser->clMsFlexGrid1()->setKeySelected(QString::number(alpha));
    browser->mnulien(2)->trigger();
    EXPECT_EQ(opener.opened,
              QList<QUrl>{QUrl(QStringLiteral("https://herbier.example/?q=Jean%20%26%20Marie&i=Je&o=MNHN&lat="))});
}

TEST_F(BotanistBrowserTest, SortingTwiceReversesAndAnotherColumnSortsAscending)
{
    add(QStringLiteral("Beta"));
    add(QStringLiteral("Alpha"));
    add(QStringLiteral("Gamma"));
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    SortSubmenu* sort = browser->mnusort();
    ASSERT_NE(sort, nullptr);
    // Four sort entries, entry 2 being "Botaniste".
    EXPECT_EQ(sort->Count(), 4);
    EXPECT_EQ(sort->mnusort(2)->text(), QStringLiteral("Botaniste"));
    // A first click on column 0 gives descending order and a second ascending; clicking column 1
    // then checks entry 1 and sorts ascending again.
    sort->mnusort_Click(0);
    EXPECT_EQ(listed(*browser), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
    sort->mnusort_Click(0);
    EXPECT_EQ(listed(*browser), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    sort->mnusort_Click(1);
    EXPECT_EQ(sort->Checked(), 1);
    EXPECT_TRUE(browser->clMsFlexGrid1()->CroissantOrder());
}

TEST_F(BotanistBrowserTest, TheSplitterKeeps1500TwipsFromTheEdges)
{
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    // The browser's sub-window is given a known size so the bar's right-hand limit is far from
    // where it is dragged.
    browser->parentWidget()->resize(900, 600);
    SplitterBar* bar = browser->VSlider();
    // The bar starts at x = 300, and MouseMove's offset is taken from there.
    bar->move(300, bar->y());
    // The first pixel that lies 1,500 twips from the left edge, and the one before it.
    int limit = 1;
    while (PixelsToTwipsX(limit) < 1500)
        ++limit;
    // An offset that would bring the bar to limit - 1 is refused and the bar stays at 300; one
    // more pixel is accepted.
    emit bar->MouseMove(Qt::LeftButton, limit - 1 - 300);
    EXPECT_EQ(bar->x(), 300);
    emit bar->MouseMove(Qt::LeftButton, limit - 300);
    EXPECT_EQ(bar->x(), limit);
    // The tree follows when the bar is let go.
    emit bar->MouseUp(Qt::LeftButton);
    EXPECT_EQ(browser->TreeView1()->width(), limit);
}

TEST_F(BotanistBrowserTest, OneWindowForTheProgramAndClosingGivesTheToolbarBack)
{
    Form10* browser = open();
    ASSERT_NE(browser, nullptr);
    // A second request for the browser brings back the same window instead of opening another.
    browsers.ShowBotanistBrowser(QStringLiteral("Base < Botanistes >"));
    EXPECT_EQ(browsers.Instance(), browser);
    EXPECT_EQ(host.area.subWindowList().size(), 1);
    EXPECT_EQ(host.area.subWindowList().first()->windowTitle(), QStringLiteral("Base < Botanistes >"));

    // Events are processed so the close takes effect before the host's reset count is read.
    host.area.subWindowList().first()->close();
    QApplication::processEvents();
    EXPECT_EQ(host.resets, 1);
    // The toolbar's clicks reach no browser any more.
    support::ScriptedMessages messages;
    // After closing, Delete on the toolbar asks no question, so no browser still handles its
    // clicks.
    ToolbarButton(&host.toolbar, QStringLiteral("delete"))->trigger();
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
