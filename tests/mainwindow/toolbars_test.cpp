/*
 * Drives the main window's tree-pane toolbar (Toolbar2) and its record toolbar (tbform1) on a real
 * base with a real tree. Each test selects a node by key, then runs a command or reads which
 * buttons are enabled, with what tips. The entry points reached are checked through the recorders'
 * later.log, and questions through scripted messages. The fixture's SetUp stores one query and one
 * template and reloads the tree so that their nodes exist. Other tests check the taxon browser
 * borrowing the record toolbar, and the program's image list holding every list-control icon.
 */
#include "main_tree_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "browsers/taxon_browser.h"
#include "browsers/taxon_windows.h"
#include "common/colours_units.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "mainwindow/main_tree.h"
#include "mainwindow/program_images.h"
#include "models/model_services.h"
#include "session/shared_models.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/user_text.h"

using maintreetest::MainTreeTest;

namespace {

// Keys and captions carry accents such as "Localités", so every literal goes through UTF-8.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// An entry wizard that the user always leaves unfinished.
class UnfinishedWizard : public models::EntryWizard
{
public:
    // Installs itself as the entry wizard and keeps the one it replaced. The destructor puts that
    // one back, so the replacement lasts only as long as the test's local object.
    UnfinishedWizard() { m_previous = services::install<models::EntryWizard>(this); }
    ~UnfinishedWizard() override { services::install<models::EntryWizard>(m_previous); }
    // Never finishes: each call only records the page caption and exits with 0, so no entry is
    // saved.
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        captions << tab.Caption;
        return 0;
    }
    QStringList captions;

private:
    models::EntryWizard* m_previous = nullptr;
};

class ToolbarsTest : public MainTreeTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first. The two properties are added next, and LoadAddinGDI then
        // rebuilds the tree so their nodes exist. Clearing the log afterwards leaves each test
        // only its own entries.
        MainTreeTest::SetUp();
        query = addProperty(q("Requête"), q("Individus"), q("Herbiers 2009"), q("x"));
        model = addProperty(q("Modèle"), q("Individus"), q("Relevé"), q("x"));
        window().LoadAddinGDI();
        later.log.clear();
    }

    // Placeholders of the tables: "%query" and "%model" stand for the keys of the stored
    // query and template.
    QString keyOf(const char* name) const
    {
        // For example, if the query's id were 7, "%query" would become "7-query", the key of its
        // tree node.
        QString key = q(name);
        key.replace(QStringLiteral("%query"), QString::number(query) + QStringLiteral("-query"));
        key.replace(QStringLiteral("%model"), QString::number(model) + QStringLiteral("-model"));
        return key;
    }

    QString expand(const char* text) const
    {
        // For example, with a query id of 7, "LoadRequete %q Requête" becomes "LoadRequete 7
        // Requête". Only "%q" and "%m" are meant to appear in the texts passed here.
        return q(text).replace(QStringLiteral("%q"), QString::number(query)).replace(QStringLiteral("%m"), QString::number(model));
    }

    // Selects the node and runs a Toolbar2 command on it, as its button does.
    void run(const QString& key, const char* button)
    {
        // The handler is called directly, without going through the action's enabled state. The
        // cases below that expect an empty log therefore show the handler itself doing nothing on
        // those nodes.
        click(key);
        window().Toolbar2_ButtonClick(window().Toolbar2Button(q(button)));
    }

    QAction* button(const char* key) { return window().Toolbar2Button(q(key)); }

    // Ids returned by addProperty in SetUp.
    qint32 query = 0;
    qint32 model = 0;
};

} // namespace

TEST_F(ToolbarsTest, ANodeClickSetsTheButtonsOfItsKind)
{
    struct Case
    {
        const char* key;
        const char* selection; // the floating selection of "Individus" before the click
        bool add, open, remove;
        const char* addTip;
        const char* openTip;
        const char* deleteTip;
    };
    // Tips differ by node. The "Requête" node offers "nouvelle requête" in lower case, while a
    // stored query's node capitalises "Requête". "Individus-self" enables open and delete only
    // when the module has a floating selection.
    const Case cases[] = {
        {"Taxons", "", false, true, false, "", "Ouvrir le Module Taxons", ""},
        {"Localités", "", false, true, false, "", "Ouvrir le Module Localités", ""},
        {"Botanistes", "", false, true, false, "", "Ouvrir le Module Botanistes", ""},
        {"Bases", "", false, false, false, "", "", ""},
        {"Sélections", "", false, false, false, "", "", ""},
        {"Modèle", "", true, false, false, "Créer un nouveau Modèle", "", ""},
        {"Requête", "", true, false, false, "Créer une nouvelle requête", "", ""},
        {"%model", "", true, true, true, "Créer un nouveau Modèle", "Ajouter depuis le Modèle", "Supprimer le Modèle"},
        {"%query", "", true, true, true, "Créer une nouvelle Requête", "Ouvrir la Requête Herbiers 2009",
         "Supprimer la Requête Herbiers 2009"},
        {"Individus-self", "", false, false, false, "", "", ""},
        {"Individus-self", "4,9", false, true, true, "", "Ouvrir la Sélection flottante", "Vider la Sélection flottante"},
        {"Individus", "", true, true, false, "Ajouter dans le Module Individus", "Ouvrir le Module Individus", ""},
        {"Déterminations", "", true, true, false, "Ajouter dans le Module Déterminations",
         "Ouvrir le Module Déterminations", ""},
    };
    for (const Case& c : cases) {
        // An empty text leaves the floating selection empty, which is what the earlier
        // "Individus-self" row expects.
        LoadSelections(q("Individus"), q(c.selection));
        // Every button starts available, with a tip, so that the click must set each one.
        for (const char* key : {"add", "open", "delete"}) {
            button(key)->setEnabled(true);
            button(key)->setToolTip(q("old"));
        }
        // The click must set all three buttons, because each one was just enabled and given a tip.
        click(keyOf(c.key));
        const std::string what = keyOf(c.key).toStdString() + " selection '" + c.selection + "'";
        EXPECT_EQ(button("add")->isEnabled(), c.add) << what;
        EXPECT_EQ(button("open")->isEnabled(), c.open) << what;
        EXPECT_EQ(button("delete")->isEnabled(), c.remove) << what;
        EXPECT_EQ(button("add")->toolTip(), q(c.addTip)) << what;
        EXPECT_EQ(button("open")->toolTip(), q(c.openTip)) << what;
        EXPECT_EQ(button("delete")->toolTip(), q(c.deleteTip)) << what;
        // The pane's "save" button has no command: never shown nor offered, on any node.
        EXPECT_FALSE(button("save")->isVisible()) << what;
        EXPECT_FALSE(button("save")->isEnabled()) << what;
        // widgetForAction may return null for an action that has no widget, and the check accepts
        // that as well as a hidden widget.
        QWidget* saveButton = window().findChild<QToolBar*>(q("Toolbar2"))->widgetForAction(button("save"));
        EXPECT_TRUE(!saveButton || !saveButton->isVisibleTo(&window())) << what;
    }
    // Clicking nodes alone must reach no entry point.
    EXPECT_TRUE(later.log.isEmpty()) << later.log.join(QStringLiteral(" / ")).toStdString();
}

TEST_F(ToolbarsTest, AFilledTreeSetsTheButtonsOfItsCurrentNode)
{
    // The buttons as a stored query's node leaves them: each available.
    click(keyOf("%query"));
    ASSERT_TRUE(button("open")->isEnabled());
    // Refilling the tree makes "Bases" the current node. Its state, all disabled with empty tips,
    // must replace the stored query's state.
    window().LoadAddinGDI();
    ASSERT_EQ(NodeKey(window().TreeView1()->currentItem()), q("Bases"));
    for (const char* key : {"add", "open", "delete"}) {
        EXPECT_FALSE(button(key)->isEnabled()) << key;
        EXPECT_EQ(button(key)->toolTip(), QString()) << key;
    }
}

TEST_F(ToolbarsTest, CommandsOnEachKindOfNode)
{
    struct Case
    {
        const char* key;
        const char* button;
        const char* log; // the entry points reached, joined by " / "
    };
    // "add" on template nodes opens the module's editor. "add" on the base, query and selection
    // nodes opens a new query on Individus in mode 0, while opening a saved query runs it in mode
    // 1. Nodes with nothing to open or delete must leave the log empty, and "save" on a query does
    // nothing.
    const Case cases[] = {
        {"Modèle", "add", "editor Individus|0|0"},
        {"%model", "add", "editor Individus|0|0"},
        {"Individus", "add", "editor Individus|0|0"},
        {"Déterminations", "add", "editor Déterminations|0|0"},
        {"Bases", "add", "new query window / LoadRequete 0 Individus / ModeRun 0"},
        {"Requête", "add", "new query window / LoadRequete 0 Individus / ModeRun 0"},
        {"Sélections", "add", "new query window / LoadRequete 0 Individus / ModeRun 0"},
        {"%query", "add", "new query window / LoadRequete 0 Individus / ModeRun 0"},
        {"Individus-self", "add", "new query window / LoadRequete 0 Individus / ModeRun 0"},
        {"Taxons", "open", "taxa: Base < Taxons >"},
        {"Localités", "open", "localities: Base < Localités >"},
        {"Botanistes", "open", "botanists: Base < Botanistes >"},
        {"%model", "open", "editor Individus||%m"},
        {"%query", "open", "new query window / LoadRequete %q Requête / ModeRun 1"},
        {"Individus-self", "open", ""},
        {"Bases", "open", ""},
        {"Requête", "open", ""},
        {"Sélections", "open", ""},
        {"Modèle", "open", ""},
        {"Taxons", "delete", ""},
        {"Individus", "delete", ""},
        {"Bases", "delete", ""},
        {"Individus-self", "delete", ""},
        {"%query", "save", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty log, so its expected text holds only that command's
        // entries.
        later.log.clear();
        run(keyOf(c.key), c.button);
        EXPECT_EQ(later.log.join(QStringLiteral(" / ")), expand(c.log)) << c.key << " " << c.button;
    }
    // Nothing asked anything, and the stored query and template are still there.
    EXPECT_EQ(storedName(query), q("Herbiers 2009"));
    EXPECT_EQ(storedName(model), q("Relevé"));
}

TEST_F(ToolbarsTest, AddingABotanistGoesThroughTheEntryWizard)
{
    // The wizard exits unfinished, so no collector record may be saved.
    UnfinishedWizard wizard;
    run(q("Botanistes"), "add");
    EXPECT_EQ(wizard.captions.size(), 1);
    EXPECT_EQ(window().SharedObjects()->RefrsColl()->RecordCount(), 0);
}

TEST_F(ToolbarsTest, AddingATaxonOpensTheEntryOfAFamily)
{
    UnfinishedWizard wizard;
    // Adding a taxon starts with the entry page of a family.
    run(q("Taxons"), "add");
    EXPECT_EQ(wizard.captions, QStringList{q("Nouvelle famille")});
    EXPECT_EQ(window().SharedObjects()->RefrsTaxon()->RecordCount(), 0);
}

// The program's own wizard: the name typed on its page is saved as a new botanist.
TEST_F(ToolbarsTest, AFinishedBotanistEntryIsSaved)
{
    // Installs the real control factory and entry wizard for this test only.
    EditorControlFactory controls;
    services::Installed<editing::ControlFactory> controlsInstalled{&controls};
    EntryWizardService wizard;
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
    bool shown = false;
    // The form is modal, so run does not return while it shows. The zero-delay timer fires once
    // the modal loop is running and fills the form from there. An ASSERT failing inside the lambda
    // returns from the lambda only, leaving shown false.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<FrmPopup*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = true;
        auto* name = form->findChild<UserText*>(QStringLiteral("QCtrl_3"));
        auto* initials = form->findChild<UserText*>(QStringLiteral("QCtrl_3_1"));
        ASSERT_TRUE(name && initials);
        QTest::keyClicks(name->Text1(), QStringLiteral("Jeanne Baret"));
        QTest::keyClicks(initials->Text1(), QStringLiteral("JB"));
        // The release on the third command button is expected to finish the wizard and save. The
        // form is closed if it is still showing, so run can return in any case.
        QTest::mouseRelease(form->Command1(2), Qt::LeftButton);
        if (form->isVisible())
            form->close();
    });
    run(q("Botanistes"), "add");
    EXPECT_TRUE(shown);
    db::RecordsetPtr collectors = window().SharedObjects()->RefrsColl();
    ASSERT_EQ(collectors->RecordCount(), 1);
    collectors->MoveFirst();
    EXPECT_EQ(collectors->Fields(QStringLiteral("Collecteur")).Value().toString(), q("Jeanne Baret"));
}

TEST_F(ToolbarsTest, AddingALocalityGoesThroughTheEntryWizard)
{
    UnfinishedWizard wizard;
    run(q("Localités"), "add");
    // The caption starts with a space.
    EXPECT_EQ(wizard.captions, QStringList{q(" (Nouvelle Localité)")});
    EXPECT_EQ(window().SharedObjects()->RefrsLocs()->RecordCount(), 0);
    EXPECT_TRUE(later.log.isEmpty());
}

TEST_F(ToolbarsTest, EverySavedQueryOpensANewWindowAndAModuleOneAtMost)
{
    const QString queryKey = keyOf("%query");
    // Every open of a saved query makes a new window, so two opens give two windows.
    run(queryKey, "open");
    run(queryKey, "open");
    EXPECT_EQ(later.queries.size(), 2);

    later.queries.clear();
    later.log.clear();
    run(q("Individus"), "open");
    run(q("Individus"), "open");
    ASSERT_EQ(later.queries.size(), 1);
    EXPECT_EQ(later.log, (QStringList{q("new query window"), q("LoadBase 0 Individus")}));
    // The module's window is kept in ColQueries under the module name plus "-Base", and a second
    // open reuses it.
    QWidget* base = window().ColQueries.Item(q("Individus-Base"));
    EXPECT_EQ(base, later.queries[0].data());
    EXPECT_EQ(later.queries[0]->key(), q("Individus-Base"));
    EXPECT_EQ(window().MdiArea()->activeSubWindow()->widget(), base);

    // Another window in front; opening the module again brings its window forward.
    run(queryKey, "open");
    EXPECT_NE(window().MdiArea()->activeSubWindow()->widget(), base);
    run(q("Individus"), "open");
    EXPECT_EQ(window().MdiArea()->activeSubWindow()->widget(), base);
    EXPECT_EQ(later.queries.size(), 2);

    // Once closed, the next "open" makes a new one.
    delete base->parentWidget();
    later.log.clear();
    run(q("Individus"), "open");
    EXPECT_EQ(later.log, (QStringList{q("new query window"), q("LoadBase 0 Individus")}));
    EXPECT_NE(window().ColQueries.Item(q("Individus-Base")), nullptr);
}

TEST_F(ToolbarsTest, AModuleOpensWithItsStoredBase)
{
    // A stored "Base" property for the module is loaded by its id instead of 0.
    const qint32 stored = addProperty(q("Base"), q("Déterminations"), q("Déterminations"), q("x"));
    window().LoadAddinGDI();
    run(q("Déterminations"), "open");
    EXPECT_EQ(later.log, (QStringList{q("new query window"), QStringLiteral("LoadBase %1 Déterminations").arg(stored)}));
}

TEST_F(ToolbarsTest, AModuleNamedWithDigitsOpensAsAModule)
{
    // A module whose name is only digits could be mistaken for a node key that starts with an id.
    // The checks below expect it handled as a module.
    addUserModuleAndReopen(q("2010"));
    later.log.clear();
    click(q("2010"));
    EXPECT_TRUE(button("add")->isEnabled());
    EXPECT_EQ(button("open")->toolTip(), q("Ouvrir le Module 2010"));

    run(q("2010"), "open");
    EXPECT_EQ(later.log, (QStringList{q("new query window"), q("LoadBase 0 2010")}));
    EXPECT_NE(window().ColQueries.Item(q("2010-Base")), nullptr);

    later.log.clear();
    run(q("2010"), "add");
    EXPECT_EQ(later.log, (QStringList{q("editor 2010|0|0")}));

    // Its floating selection opens as a selection, never as the stored query 2010.
    later.log.clear();
    // With an empty floating selection, open does nothing.
    run(q("2010-self"), "open");
    EXPECT_TRUE(later.log.isEmpty());
    LoadSelections(q("2010"), q("3"));
    run(q("2010-self"), "open");
    // The second log entry shows a selection load on module 2010 with id 0, not the stored query
    // with key 2010.
    EXPECT_EQ(later.log.value(1), q("LoadRequete 0 2010"));
}

TEST_F(ToolbarsTest, AFloatingSelectionOpensOnItsIdentifiers)
{
    LoadSelections(q("Individus"), q("4,9,12"));
    run(q("Individus-self"), "open");
    // The identifiers reach the query as a tab-separated IN condition after the module's display
    // SQL, and the query then runs.
    const QStringList expected = {
        q("new query window"),
        q("LoadRequete 0 Individus"),
        q("Select ") + ModuleDisplaySQL(q("Individus")),
        q("Where ET\tIndividus\tIN\t4,9,12"),
        q("ModeRun 1"),
    };
    EXPECT_EQ(later.log, expected);
}

TEST_F(ToolbarsTest, EmptyingAFloatingSelectionAsksFirst)
{
    LoadSelections(q("Individus"), q("4,9"));
    {
        support::ScriptedMessages messages;
        // Cancel must keep the selection. The OK below, given through the Delete key, empties it,
        // and the node caption drops to a count of 0 and loses its bold font.
        messages.answer(desktop::vbCancel);
        run(q("Individus-self"), "delete");
        ASSERT_EQ(messages.messages().size(), 1);
        const desktop::MessageRequest& asked = messages.messages()[0];
        EXPECT_EQ(asked.prompt, q("Vider la sélection flottante de son contenu ?"));
        EXPECT_EQ(asked.title, q("Vider la sélection"));
        EXPECT_EQ(asked.buttons(), int(desktop::vbOKCancel));
        EXPECT_EQ(asked.icon(), int(desktop::vbQuestion));
    }
    EXPECT_EQ(ModuleSelection(q("Individus")), q("4,9"));

    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    press(q("Individus-self"), Qt::Key_Delete);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(ModuleSelection(q("Individus")), QString());
    EXPECT_EQ(node(q("Individus-self"))->text(0), q("Individus < 0 >"));
    EXPECT_FALSE(node(q("Individus-self"))->font(0).bold());
}

TEST_F(ToolbarsTest, DeletingAStoredQueryOrTemplateAsksThenRemovesRowAndNode)
{
    struct Case
    {
        const char* key;
        const char* prompt;
    };
    const Case cases[] = {
        {"%query", " Supprimer la propriété Requête : Herbiers 2009 ?"},
        {"%model", " Supprimer la propriété Modèle : Relevé ?"},
    };
    for (const Case& c : cases) {
        const QString key = keyOf(c.key);
        // LeadingID takes the id from the start of the node key, such as 7 from "7-query". That id
        // is used to check the stored row after the node is gone.
        const qint32 id = LeadingID(key);
        {
            support::ScriptedMessages messages;
            // "No" must keep both the row and the node. "Yes", given through the toolbar this
            // time, removes both.
            messages.answer(desktop::vbNo);
            press(key, Qt::Key_Delete);
            ASSERT_EQ(messages.messages().size(), 1) << c.key;
            EXPECT_EQ(messages.messages()[0].prompt, q(c.prompt));
            EXPECT_EQ(messages.messages()[0].title, q("Gestion des propriétés"));
        }
        EXPECT_NE(storedName(id), q("<none>")) << c.key;
        ASSERT_NE(node(key), nullptr) << c.key;

        support::ScriptedMessages messages;
        messages.answer(desktop::vbYes);
        run(key, "delete");
        EXPECT_EQ(storedName(id), q("<none>")) << c.key;
        EXPECT_EQ(node(key), nullptr) << c.key;
    }
}

TEST_F(ToolbarsTest, DoubleClickOpensTheSelectedNodeWhateverTheButtons)
{
    click(q("Bases"));
    ASSERT_FALSE(button("open")->isEnabled());
    window().LoadAddinGDI();
    later.log.clear();

    // A double click ignores the disabled open button. On "Bases" it still reaches nothing,
    // because that node has no command to open.
    doubleClick(q("Bases"));
    EXPECT_TRUE(later.log.isEmpty());

    doubleClick(q("Individus"));
    EXPECT_EQ(later.log, (QStringList{q("new query window"), q("LoadBase 0 Individus")}));

    // The Delete key on a module does nothing (no question is scripted).
    later.log.clear();
    press(q("Individus"), Qt::Key_Delete);
    EXPECT_TRUE(later.log.isEmpty());
}

TEST_F(ToolbarsTest, UnavailableButtonsDoNothingWhenClicked)
{
    click(q("Bases"));
    // clickButton goes through the toolbar's real button, so a disabled action reaches no handler.
    // The stored query's open, which is enabled, then runs normally.
    for (const char* key : {"add", "open", "delete"})
        clickButton(*window().Toolbar2(), button(key));
    EXPECT_TRUE(later.log.isEmpty());

    click(keyOf("%query"));
    clickButton(*window().Toolbar2(), button("open"));
    EXPECT_EQ(later.log, (QStringList{q("new query window"), expand("LoadRequete %q Requête"), q("ModeRun 1")}));
}

TEST_F(ToolbarsTest, RecordToolbarRunsTheFileMenuForItsBaseButtonsOnly)
{
    // The file menu's own work is another test's; here each entry only reports.
    QStringList triggered;
    // Each of the eight file-menu entries has its window connections replaced by a reporter of its
    // index. The toolbar is then checked for which entry it triggers without running the menu's
    // work.
    for (int index = 0; index < 8; ++index) {
        QAction* entry = window().mnubase(index);
        QObject::disconnect(entry, &QAction::triggered, &window(), nullptr);
        QObject::connect(entry, &QAction::triggered, &window(), [&triggered, index] { triggered << QString::number(index); });
    }
    struct Case
    {
        const char* button;
        const char* entry;
    };
    // Only new, open and modif trigger a file-menu entry, namely entries 0, 1 and 4. Every other
    // button triggers none.
    const Case cases[] = {{"new", "0"},  {"open", "1"}, {"modif", "4"}, {"mode", ""},  {"save", ""},
                          {"prev", ""},  {"add", ""},   {"edit", ""},   {"delete", ""}, {"print", ""}};
    for (const Case& c : cases) {
        triggered.clear();
        window().tbform1_ButtonClick(window().tbform1Button(q(c.button)));
        EXPECT_EQ(triggered.join(QLatin1Char(',')), q(c.entry)) << c.button;
    }

    triggered.clear();
    // The real button path must reach the same entry as the direct handler call.
    clickButton(*window().tbform1(), window().tbform1Button(q("modif")));
    EXPECT_EQ(triggered, QStringList{q("4")});
}

TEST_F(ToolbarsTest, RecordToolbarReturnsToItsBaseState)
{
    // Every action is shown first, so the refresh has to hide all but the base buttons itself.
    for (QAction* action : window().tbform1()->actions())
        action->setVisible(true);
    window().Refreshtbform1();

    QStringList shown;
    for (QAction* action : window().tbform1()->actions()) {
        if (action->isVisible())
            shown << action->objectName();
    }
    EXPECT_EQ(shown, (QStringList{q("new"), q("open"), q("modif")}));
    EXPECT_EQ(later.log, QStringList{q("bulk replace hidden")});
    QWidget* newButton = window().tbform1()->widgetForAction(window().tbform1Button(q("new")));
    // The "new" button must be at least 1500 twips wide once converted to pixels.
    EXPECT_GE(newButton->width(), TwipsToPixelsX(1500));
}

// The real taxon browser: "open" on "Taxons" twice shows one browser, which borrows the
// record toolbar until it closes.
TEST_F(ToolbarsTest, OpeningTaxonsTwiceShowsOneBrowser)
{
    TaxonWindows taxa;
    // The real taxon windows are installed as the browser service for this test only.
    services::Installed<windows::TaxonBrowser> installed{&taxa};
    run(q("Taxons"), "open");
    QWidget* first = taxa.Browser();
    ASSERT_NE(first, nullptr);
    run(q("Taxons"), "open");
    EXPECT_EQ(taxa.Browser(), first);
    EXPECT_EQ(window().MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(first->windowTitle(), q("Base < Taxons >"));
    // While the browser is open, it shows its own "parent" button and hides the record toolbar's
    // "open".
    EXPECT_TRUE(window().tbform1Button(q("parent"))->isVisible());
    EXPECT_FALSE(window().tbform1Button(q("open"))->isVisible());

    window().MdiArea()->closeAllSubWindows();
    // Flushes pending deferred deletions so the closed browser is really destroyed before
    // Browser() is checked and the toolbar's base buttons come back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(taxa.Browser(), nullptr);
    for (const char* key : {"open", "modif", "new"})
        EXPECT_TRUE(window().tbform1Button(q(key))->isVisible()) << key;
    EXPECT_FALSE(window().tbform1Button(q("parent"))->isVisible());
}

// The program's image list, where the list controls take their toolbar's icons, holds
// every button they show.
TEST(ProgramImagesTest, HoldEveryButtonOfTheListControls)
{
    // The images are built from the application's style, and each key must give a non-null image.
    ProgramImages images(QApplication::style());
    for (const char* key : {"sup", "add", "edit", "delete", "up", "down", "selall", "selinv"}) {
        EXPECT_TRUE(images.HasImage(q(key))) << key;
        EXPECT_FALSE(images.Image(q(key)).isNull()) << key;
    }
}
