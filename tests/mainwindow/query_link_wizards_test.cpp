// The saved-query and online-link pickers of the individuals' module on a real base:
// their list commands go through a real list control; the wizard that shows the pages is
// a script, and query windows are recorders.

#include <functional>

#include "main_tree_fixture.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "registry/individuals_module.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/listes.h"

namespace {

using namespace maintreetest;

// Runs a script in place of each wizard; depth counts the wizards open at once.
class ScriptedWizard : public models::EntryWizard
{
public:
    // Records the page's caption, raises depth while the script runs, then lowers it and returns
    // the script's exit code. With no script the result is 0, which the tests treat as a wizard
    // left unfinished. Because depth rises before the script runs, a wizard opened from inside a
    // script sees depth 2 while the outer one sees 1. An example is the link page that the list's
    // add command opens.
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        captions << tab.Caption;
        ++depth;
        // The script gets the page and the current nesting depth. Returning
        // models::kWizardFinished stands for finishing the wizard; 0 stands for leaving it.
        const int exit = script ? script(tab, depth) : 0;
        --depth;
        return exit;
    }
    // Only counts calls, so a test can check that a list command closed the picker that was
    // showing.
    void CloseWizard() override { ++closed; }

    // Empty by default, and then every wizard exits with 0.
    std::function<int(Cl_Editions&, int)> script;
    // One entry per CreateWizard call, in call order, nested wizards included.
    QStringList captions;
    int depth = 0;
    int closed = 0;
};

// Members are built in declaration order. Each Installed is therefore made after the object it
// installs and destroyed before it, so the services never point at a destroyed factory or wizard.
class QueryLinkWizardsTest : public MainTreeTest
{
protected:
    // Binds the page's list to a new control and runs a toolbar command on the item
    // named text (none when empty).
    void command(Cl_Edition& list, const QString& text, const char* key)
    {
        QString name = QStringLiteral("QCtrl_Liste");
        // The control is created as a child of host, a widget that is never shown. If it is not a
        // Listes, the ASSERT_NE below returns from this helper only, not from the test.
        list.CreateCtrl(&host, name);
        auto* control = qobject_cast<Listes*>(list.Control());
        ASSERT_NE(control, nullptr);
        // Choosing the row first lets delete and edit act on it. The add command needs no row, so
        // callers pass an empty text.
        if (!text.isEmpty())
            list.setValue(Variant(text));
        // Calls the click handler with the toolbar's own action for that key, so the command runs
        // as the button would run it.
        control->Toolbar1_ButtonClick(control->Button(QString::fromUtf8(key)));
    }

    QStringList itemsOf(Cl_Edition& list)
    {
        QStringList texts;
        const editing::ItemTable items = list.ListeItems();
        // Reading starts at row 1, so row 0 is never read. Column 0 holds the texts the tests
        // compare with names such as "Flore".
        for (int r = 1; r < editing::ItemRowCount(items); ++r)
            texts << editing::ItemText(items, 0, r);
        return texts;
    }

    EditorControlFactory controls;
    services::Installed<editing::ControlFactory> controlsInstalled{&controls};
    ScriptedWizard wizard;
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
    QWidget host;
    Cl_Individu individu;
};

TEST_F(QueryLinkWizardsTest, TheQueryPickerOpensTheChosenOrANewQuery)
{
    // addProperty returns the stored id, which the expected log uses as the LoadRequete argument.
    const qint32 flore = addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Flore"),
                                     QStringLiteral("q1"));
    // This query belongs to another module, yet the test expects it listed beside Flore.
    addProperty(QStringLiteral("Requête"), QStringLiteral("Essais"), QStringLiteral("Arbres"), QStringLiteral("q2"));
    QStringList listed;
    // Cancelled: nothing opens.
    wizard.script = [&](Cl_Editions& page, int) {
        EXPECT_EQ(page.NomModule, QStringLiteral("Individus"));
        Cl_Edition& list = *page.Item(0);
        EXPECT_EQ(list.TextHelp(), QStringLiteral("Sélectionnez la requête à charger"));
        EXPECT_EQ(list.ctype(), ct_lsitems);
        listed = itemsOf(list);
        // A row is chosen but the script returns 0, so the checks below show that choosing alone
        // opens nothing.
        list.setValue(Variant(QStringLiteral("Flore")));
        return 0;
    };
    later.log.clear();
    individu.WizardQueries();
    EXPECT_EQ(wizard.captions, QStringList{QStringLiteral("Charger la Requête")});
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Arbres"), QStringLiteral("Flore")}));
    EXPECT_TRUE(later.log.isEmpty()) << later.log.join(u'|').toStdString();

    // Finished on a row: that query, in run mode.
    wizard.script = [&](Cl_Editions& page, int) {
        // The value is in lower case, yet the expected log loads Flore's id. The picker is
        // therefore expected to find the row regardless of case.
        page.Item(0)->setValue(Variant(QStringLiteral("flore")));
        return models::kWizardFinished;
    };
    individu.WizardQueries();
    // A saved query loads by its id with the module part empty, hence the trailing space. The add
    // case below passes id 0 with the module name instead.
    EXPECT_EQ(later.log, (QStringList{QStringLiteral("new query window"), QStringLiteral("LoadRequete %1 ").arg(flore),
                                      QStringLiteral("ModeRun 1")}));

    // The list's add command closes the picker and opens a new query on the individuals.
    later.log.clear();
    wizard.script = [&](Cl_Editions& page, int) {
        // The script itself returns 0. The query that opens comes from the add command, which also
        // closes the picker once, as closed shows.
        command(*page.Item(0), QString(), "add");
        return 0;
    };
    individu.WizardQueries();
    EXPECT_EQ(wizard.closed, 1);
    EXPECT_EQ(later.log, (QStringList{QStringLiteral("new query window"), QStringLiteral("LoadRequete 0 Individus"),
                                      QStringLiteral("ModeRun 1")}));
}

TEST_F(QueryLinkWizardsTest, TheQueryPickerDeletesAndRenamesSavedQueries)
{
    const qint32 flore = addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Flore"),
                                     QStringLiteral("q1"));
    support::ScriptedMessages messages;
    QStringList listed;
    // Each run chooses Flore, runs one list command, then reads the list back after it. listed
    // therefore shows whether the row stayed, went or was renamed.
    const auto run = [&](const char* key) {
        wizard.script = [&, key](Cl_Editions& page, int) {
            command(*page.Item(0), QStringLiteral("Flore"), key);
            listed = itemsOf(*page.Item(0));
            return 0;
        };
        individu.WizardQueries();
    };
    // Deleting asks; No keeps the row.
    messages.answer(desktop::vbNo);
    run("delete");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().last().prompt, QStringLiteral(" Supprimer la propriété Requête : Flore ?"));
    EXPECT_EQ(storedName(flore), QStringLiteral("Flore"));
    EXPECT_EQ(listed, QStringList{QStringLiteral("Flore")});

    // A rename to the same name or to blanks changes nothing.
    for (const char* answer : {"Flore", "   ", ""}) {
        messages.answerInput(QString::fromUtf8(answer));
        run("edit");
        EXPECT_EQ(storedName(flore), QStringLiteral("Flore"));
    }
    // The last request is the one answered with an empty text. Its default text is still the
    // stored name.
    const desktop::InputRequest& asked = messages.inputs().last();
    EXPECT_EQ(asked.prompt, QStringLiteral("Renommer le domaine : "));
    EXPECT_EQ(asked.title, QStringLiteral("Renommer"));
    EXPECT_EQ(asked.defaultText, QStringLiteral("Flore"));

    // Leading and trailing spaces are expected to be trimmed before the rename is saved.
    messages.answerInput(QStringLiteral("  Flore 2011 "));
    run("edit");
    EXPECT_EQ(storedName(flore), QStringLiteral("Flore 2011"));
    EXPECT_EQ(listed, QStringList{QStringLiteral("Flore 2011")});
    // No scripted answer is left over, so each command asked exactly as many times as answers were
    // queued.
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST_F(QueryLinkWizardsTest, TheLinkPickerAddsEditsAndReturnsTemplates)
{
    const QString keywords = QStringLiteral("@NOM@, @INITIALE@, @ORGANISME@");
    support::ScriptedMessages messages;
    // Add a link on its own page, then choose it and finish.
    wizard.script = [&](Cl_Editions& page, int depth) {
        // Depth 2 is the link page that the picker's add command opens from inside the depth-1
        // script.
        if (depth == 2) {
            EXPECT_EQ(page.Caption, QStringLiteral("Lien vers une Base online"));
            // The keywords passed to WizardLinks are appended to the help text after its fixed
            // prompt and line break.
            EXPECT_EQ(page.Item(1)->TextHelp(), QStringLiteral("Lien Htpp, Utiliser les mots-clefs suivants comme "
                                                               "masque de recherche :\r\n   ")
                                                    + keywords);
            EXPECT_TRUE(page.Item(1)->MenuFlags() & cf_Interface);
            EXPECT_FALSE(page.Item(0)->AllowNull());
            page.Item(QStringLiteral("LinkName"))->setValue(Variant(QStringLiteral("Herbier")));
            page.Item(QStringLiteral("LinkValue"))->setValue(Variant(QStringLiteral("https://herbier.example/?q=@NOM@")));
            // Finishing saves the link. Back in the outer script, the list then holds "Herbier".
            return models::kWizardFinished;
        }
        Cl_Edition& list = *page.Item(0);
        EXPECT_EQ(list.Caption(), QStringLiteral("Lien htpp"));
        // No link is stored yet for "Botanistes", so the picker starts empty.
        EXPECT_TRUE(itemsOf(list).isEmpty());
        command(list, QString(), "add");
        EXPECT_EQ(itemsOf(list), QStringList{QStringLiteral("Herbier")});
        list.setValue(Variant(QStringLiteral("Herbier")));
        return models::kWizardFinished;
    };
    // The chosen link's value comes back as stored, with its @NOM@ keyword left in place.
    EXPECT_EQ(individu.WizardLinks(QStringLiteral("Botanistes"), keywords),
              QStringLiteral("https://herbier.example/?q=@NOM@"));
    EXPECT_EQ(wizard.captions.size(), 2);

    // Editing a link whose name is gone shows nothing; deleting with none chosen asks nothing.
    wizard.captions.clear();
    // Calls the individual's handlers directly rather than through the list control. Editing a
    // name that is not stored opens no page, so captions stays at 1. Deleting with no row chosen
    // asks nothing and leaves cancel false.
    wizard.script = [&](Cl_Editions& page, int) {
        Cl_Edition& list = *page.Item(0);
        list.setValue(Variant(QStringLiteral("Disparu")));
        bool cancel = false;
        individu.clLinks_Edit(cancel);
        list.setValue(Variant::null());
        individu.clLinks_Delete(cancel);
        EXPECT_FALSE(cancel);
        return 0;
    };
    // The script exits with 0, so no link is returned.
    EXPECT_EQ(individu.WizardLinks(QStringLiteral("Botanistes"), keywords), QString());
    EXPECT_EQ(wizard.captions.size(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace
