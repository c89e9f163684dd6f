// Entry templates of the record editor: the template text of the individual on screen,
// saving it as a stored template, loading a stored one as a new individual, and renaming
// and deleting stored templates from the choice list, with the main tree following.

#include <functional>

#include <QAction>
#include <QMenu>

#include "common/dates.h"
#include "editor_fixture.h"
#include "models/model_services.h"
#include "registry/properties.h"
#include "toolbar_support.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

// Separator between a stored template's head and its value lines: the dash character on a line of
// its own, with CR LF on each side.
const QString kDash = QStringLiteral("\r\n") + QChar(0x2013) + QStringLiteral("\r\n");

// The shared base, with a number field "Poids" in "Herbiers".
class TemplatesTest : public EditorTest
{
public:
    // Adds a double-typed field "Poids" to the Herbiers module, so that the locale tests have a
    // number to write and read back.
    void SetUp() override
    {
        EditorTest::SetUp();
        // The structure row is inserted with dbFailOnError, so a failed insert fails SetUp instead
        // of leaving the field missing.
        MainDB()->Execute(QStringLiteral("INSERT INTO [%1] ([Type],[Table],[NomModule],[Index],[NomObjet],[Version],"
                                         "[Flags],[ModuleConnexion]) VALUES ('TabEdit','Poids','Herbiers',2,'Poids','%2',"
                                         "0,'Herbiers')")
                              .arg(registry::kStructureTable)
                              .arg(ct_double),
                          db::dbFailOnError);
        // The base is closed and loaded again after the insert, so that the loaded structure
        // contains the new field.
        CloseBase();
        ASSERT_TRUE(window->LoadDataBase());
    }

    // Restores the regional settings captured at construction, because some cases switch locale
    // and later tests must not inherit it.
    void TearDown() override
    {
        SetRegionalSettings(m_settings);
        EditorTest::TearDown();
    }

    // Gives a field a value and the template mark.
    static void mark(Form7& editor, const QString& key, const QString& column, const Variant& value)
    {
        // Looks the field up by record key and column; a missing field stops the helper here with
        // its column in the failure message.
        const auto f = field(editor, key, column);
        ASSERT_TRUE(f) << column.toStdString();
        // A missing Variant leaves the field's current value, so a field can be marked without
        // being changed, as "Type Biologique" keeps "Arbre".
        if (!value.isMissing())
            f->setValue(value);
        // The mark is OR-ed into the existing flags, so any other menu flags of the field are
        // kept.
        f->setMenuFlags(f->MenuFlags() | recordeditor::cf_Marked);
    }

    static void menuEntry(Form7& editor, const QString& key)
    {
        // Triggers the first action of the "add" button's menu whose object name equals the key.
        for (QAction* e : editor.Button(QStringLiteral("add"))->menu()->actions())
            if (e->objectName() == key)
                return e->trigger();
        // Reached only when no action of the menu has that object name.
        ADD_FAILURE() << "no entry " << key.toStdString();
    }

    static qint32 templateID(const QString& name)
    {
        // ID of the stored template with that name; the tests read a result above zero as "the
        // template exists".
        return stored(QStringLiteral("SELECT [ID Prop] FROM [Propriétés] WHERE [Objet]='Modèle' AND [Nom]='%1'").arg(name))
            .toInt();
    }

    static int templateCount()
    {
        // Counts every stored template row, whatever its name or module.
        return stored(QStringLiteral("SELECT COUNT(*) FROM [Propriétés] WHERE [Objet]='Modèle'")).toInt();
    }

    QTreeWidgetItem* mainTreeNode(qint32 id) const
    {
        // A template's main-tree node key is its property ID followed by "-model", for example 3
        // gives "3-model".
        return FindNode(*window->TreeView1(), QString::number(id) + QStringLiteral("-model"));
    }

    // Saves the editor's template under a name through the "add" button's entry.
    void saveAs(Form7& editor, const QString& name)
    {
        // The scripted answer must be in place before the entry is triggered, since the save asks
        // for the name through an input box.
        support::ScriptedMessages messages;
        messages.answerInput(name);
        menuEntry(editor, QStringLiteral("save"));
    }

private:
    // Captured when the fixture is built, before any case changes the locale, so TearDown can put
    // it back.
    QLocale m_settings = RegionalSettings();
};

// A stored text read back: the head's key paths, and one line per value with an empty
// value kept; a text without values, or without the dash, gives no line.
TEST(EntryTemplateText, TheHeadAndTheValueLinesAreReadBack)
{
    using recordeditor::EntryTemplate;
    using recordeditor::EntryTemplates;
    // One stored text, the key paths expected from its head, and the value lines expected after
    // the dash.
    struct Case
    {
        QString text;
        QStringList paths;
        QList<EntryTemplate::Line> lines;
    };
    // The head lists key paths separated by ';'; a nested record's path joins the keys with a
    // backslash.
    const QString head = QStringLiteral("12-Individus;12-Individus\\7-Herbiers");
    const QStringList paths{QStringLiteral("12-Individus"), QStringLiteral("12-Individus\\7-Herbiers")};
    // Cases in order: head with two value lines, head and dash without lines, head without dash, a
    // single path without separator.
    const Case cases[] = {
        {head + kDash + QStringLiteral("12-Individus\tType Biologique\tArbre\r\n7-Herbiers\tLieu\t"),
         paths,
         {{QStringLiteral("12-Individus"), QStringLiteral("Type Biologique"), QStringLiteral("Arbre")},
          {QStringLiteral("7-Herbiers"), QStringLiteral("Lieu"), QString()}}},
        {head + kDash, paths, {}},
        {head, paths, {}},
        {QStringLiteral("1-Individus"), {QStringLiteral("1-Individus")}, {}},
    };
    for (const Case& c : cases) {
        // In the first case the part after the dash is split on CR LF, and each line on Tab into
        // key, column and value; "7-Herbiers\tLieu\t" gives an empty value, not a dropped line.
        const EntryTemplate parsed = EntryTemplates::Parse(c.text);
        EXPECT_EQ(parsed.paths, c.paths) << c.text.toStdString();
        // Asserted, not expected, so the index loop below never reads past the parsed lines.
        ASSERT_EQ(parsed.lines.size(), c.lines.size()) << c.text.toStdString();
        for (int i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(parsed.lines[i].key, c.lines[i].key);
            EXPECT_EQ(parsed.lines[i].column, c.lines[i].column);
            EXPECT_EQ(parsed.lines[i].value, c.lines[i].value);
        }
    }
}

TEST_F(TemplatesTest, TheTemplateTextListsTheCheckedRecordsAndTheMarkedValues)
{
    // A named setup applied to a freshly opened editor, and the template text it must produce.
    struct Case
    {
        const char* what;
        std::function<void(Form7&)> prepare;
        QString expected;
    };
    // Expected head when only the root and the herbarium sheet are checked: the root, then the
    // sheet's full path through the unchecked identification.
    const QString underParent = k12 + QLatin1Char(';') + k12 + QLatin1Char('\\') + k4 + QLatin1Char('\\') + k7;
    const Case cases[] = {
        {"identification and herbarium sheet checked, a field of each marked",
         [](Form7& e) {
             // Checking the identification puts its own path into the head, before the sheet's
             // path.
             check(e, k4, true);
             // Marked with its current value, so the line carries "Arbre" from the record.
             mark(e, k12, QStringLiteral("Type Biologique"), Variant::missing());
             mark(e, k4, QStringLiteral("Notes"), Variant(QStringLiteral("à revoir")));
             // Value lines follow the tree order: root, identification, then herbarium sheet.
             mark(e, k7, QStringLiteral("Lieu"), Variant(QStringLiteral("IMG_0042.jpg")));
         },
         QStringLiteral("12-Individus;12-Individus\\4-Déterminations;12-Individus\\4-Déterminations\\7-Herbiers") + kDash +
             QStringLiteral("12-Individus\tType Biologique\tArbre\r\n4-Déterminations\tNotes\tà revoir\r\n"
                            "7-Herbiers\tLieu\tIMG_0042.jpg")},
        {"no checked node: the root key alone",
         [](Form7& e) {
             // Only the root stays checked once the sheet is unchecked, so the head is the root
             // key alone and the sheet's marked "Lieu" gives no line.
             mark(e, k12, QStringLiteral("Type Biologique"), Variant::missing());
             mark(e, k7, QStringLiteral("Lieu"), Variant(QStringLiteral("Haie")));
             // Unchecking after marking shows that the check state when the text is built decides,
             // not the state at marking.
             check(e, k7, false);
         },
         k12 + kDash + QStringLiteral("12-Individus\tType Biologique\tArbre")},
        {"checked node under an unchecked parent: the parent's fields are written",
         [](Form7& e) {
             // "Notes" is marked while the identification is checked, and the node is unchecked
             // afterwards.
             check(e, k4, true);
             mark(e, k4, QStringLiteral("Notes"), Variant(QStringLiteral("à revoir")));
             // Although unchecked, the identification still writes its marked field, because its
             // checked child needs it in the path.
             check(e, k4, false);
             mark(e, k7, QStringLiteral("Lieu"), Variant(QStringLiteral("Haie")));
         },
         underParent + kDash + QStringLiteral("4-Déterminations\tNotes\tà revoir\r\n7-Herbiers\tLieu\tHaie")},
        {"Null fields: left out where Null is refused, written empty where allowed",
         [](Form7& e) {
             // "Numéro" refuses Null, so a Null value there gives no line at all.
             mark(e, k7, QStringLiteral("Numéro"), Variant::null());
             // "Lieu" accepts Null and is empty in the record, so it is written with an empty
             // value after the last Tab.
             mark(e, k7, QStringLiteral("Lieu"), Variant::missing());
         },
         underParent + kDash + QStringLiteral("7-Herbiers\tLieu\t")},
        {"no marked field", [](Form7&) {}, underParent + kDash},
        {"a Tab and a line break inside a value become blanks",
         [](Form7& e) {
             // CR LF is two characters, so "bord\tde\r\nroute" becomes "bord de  route" with two
             // blanks.
             mark(e, k7, QStringLiteral("Lieu"), Variant(QStringLiteral("bord\tde\r\nroute")));
             // Marked after "Lieu" but written before it: lines follow the record's field order,
             // not the order of marking.
             mark(e, k7, QStringLiteral("Numéro"), Variant::missing());
         },
         underParent + kDash + QStringLiteral("7-Herbiers\tNuméro\tH7\r\n7-Herbiers\tLieu\tbord de  route")},
    };
    // Each case opens its own editor, so marks and checks of one case never reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
        ASSERT_TRUE(editor);
        c.prepare(*editor);
        EXPECT_EQ(editor->GetModeleText(), c.expected);
        // Clears the pending changes so closing the editor asks nothing and writes nothing.
        editor->SetToSave(false);
        closeEditor(editor);
    }
}

// A template saved and loaded back gives a new individual with the same records and
// values, numbers written and read in the regional settings.
TEST_F(TemplatesTest, ATemplateSavedAndLoadedGivesTheSameRecordsAndValues)
{
    // A locale, the template name saved under it, and how 2.5 must appear in the stored text.
    struct Case
    {
        QLocale settings;
        const char* name;
        const char* number;
    };
    // The French locale writes a decimal comma, the US locale a decimal point.
    const Case cases[] = {{QLocale(QLocale::French, QLocale::France), "Recolte", "2,5"},
                          {QLocale(QLocale::English, QLocale::UnitedStates), "Harvest", "2.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed per case; TearDown puts the original settings back.
        SetRegionalSettings(c.settings);
        Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
        ASSERT_TRUE(editor);
        mark(*editor, k7, QStringLiteral("Lieu"), Variant(QStringLiteral("Forêt")));
        // The double field added by SetUp, marked with a value whose formatting depends on the
        // locale.
        mark(*editor, k7, QStringLiteral("Poids"), Variant(2.5));
        const QString name = QString::fromUtf8(c.name);
        saveAs(*editor, name);
        const qint32 id = templateID(name);
        ASSERT_GT(id, 0);
        // The stored value must be exactly the text the editor builds for the individual on
        // screen.
        const QString text = stored(QStringLiteral("SELECT [Value] FROM [Propriétés] WHERE [ID Prop]=%1").arg(id)).toString();
        EXPECT_EQ(text, editor->GetModeleText());
        // The last value line is "Poids" from the sheet, formatted in the current locale, for
        // example "2,5" in French.
        EXPECT_TRUE(text.endsWith(QStringLiteral("7-Herbiers\tPoids\t") + QString::fromUtf8(c.number))) << text.toStdString();
        // A template saved from the herbarium editor is filed under the Individus module.
        EXPECT_EQ(stored(QStringLiteral("SELECT [Module] FROM [Propriétés] WHERE [ID Prop]=%1").arg(id)).toString(),
                  QStringLiteral("Individus"));
        // Saving also adds a node for the template, captioned with its name, to the main window's
        // tree.
        ASSERT_TRUE(mainTreeNode(id));
        EXPECT_EQ(mainTreeNode(id)->text(0), name);

        // The wizard answers by choosing the saved name in the list field and returning
        // "finished".
        ScriptedWizard wizard;
        wizard.answer = [&](Cl_Edition& list) {
            list.setValue(Variant(name));
            return models::kWizardFinished;
        };
        support::ScriptedMessages messages;
        // Scripted before the load, which first asks about the pending changes of the record on
        // screen; No discards them.
        messages.answer(desktop::vbNo); // the pending changes of the record on screen
        menuEntry(*editor, QStringLiteral("load"));
        ASSERT_TRUE(wizard.field);
        EXPECT_EQ(wizard.caption, QStringLiteral("Charger un Modèle"));
        EXPECT_EQ(wizard.field->Caption(), QStringLiteral("Nom du Modèle"));
        EXPECT_EQ(wizard.field->ctype(), ct_lsitems);
        EXPECT_EQ(wizard.field->champ(), QStringLiteral("Modèle"));
        EXPECT_EQ(wizard.field->TextHelp(), QStringLiteral("Sélectionnez le modèle que vous voulez utiliser"));
        EXPECT_EQ(wizard.field->MenuFlags(), 0x80004);
        EXPECT_EQ(wizard.field->NomModule(), QStringLiteral("Individus"));
        // The list field's items come from the stored properties of type "Modèle".
        EXPECT_EQ(wizard.field->ChpEdition()->SQLlsItems, SQLProperties(QStringLiteral("Modèle"), QString(), true));
        // After a finished choice the window no longer keeps the list field.
        EXPECT_FALSE(editor->Templates().CLGabarit());

        // The loaded individual's records get new keys starting with "N"; the expected list
        // indents each key by one space per tree level.
        EXPECT_EQ(treeKeys(*editor->TreeView1()),
                  QStringList({QStringLiteral("N12-Individus"), QStringLiteral(" N4-Déterminations"),
                               QStringLiteral("  N7-Herbiers")}));
        const auto lieu = field(*editor, QStringLiteral("N7-Herbiers"), QStringLiteral("Lieu"));
        const auto poids = field(*editor, QStringLiteral("N7-Herbiers"), QStringLiteral("Poids"));
        ASSERT_TRUE(lieu && poids);
        EXPECT_EQ(lieu->value().toString(), QStringLiteral("Forêt"));
        // Read back as 2.5 whichever decimal separator the stored text used.
        EXPECT_DOUBLE_EQ(poids->value().toDouble(), 2.5);
        EXPECT_TRUE(poids->MenuFlags() & recordeditor::cf_Marked);
        // Zero as the current individual means the loaded template is a new individual, not yet
        // stored.
        EXPECT_EQ(editor->CurrentIndividu(), 0);
        editor->SetToSave(false);
        closeEditor(editor);
    }
}

// Saves one template first, so that the next save meets a name already in use.
TEST_F(TemplatesTest, ATakenNameIsAskedAgainAndAnEmptyNameSavesNothing)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    saveAs(*editor, QStringLiteral("Releve"));
    ASSERT_EQ(templateCount(), 1);
    {
        support::ScriptedMessages messages;
        // The first answer repeats the taken name, so the program asks again and gets "Releve2".
        messages.answerInput(QStringLiteral("Releve")).answerInput(QStringLiteral("Releve2"));
        menuEntry(*editor, QStringLiteral("save"));
        // Exactly two input boxes: the first name and one repeat; a third would mean "Releve2" was
        // refused too.
        ASSERT_EQ(messages.inputs().size(), 2);
        EXPECT_EQ(messages.inputs()[0].prompt, QStringLiteral("Indiquez le nom unique de la nouvelle propriété 'Modèle'"));
        EXPECT_EQ(messages.inputs()[0].title, QStringLiteral("Ajout - Modèle"));
        EXPECT_EQ(messages.inputs()[1].prompt, QStringLiteral("Nom déja existant ! Indiquez un nom unique pour la propriété"));
        EXPECT_EQ(messages.inputs()[1].title, QStringLiteral("Modèle du Module Individus"));
        // The repeated question offers the refused name as its default text.
        EXPECT_EQ(messages.inputs()[1].defaultText, QStringLiteral("Releve"));
    }
    // Only the accepted name was stored, next to the first "Releve".
    EXPECT_EQ(templateCount(), 2);
    EXPECT_TRUE(mainTreeNode(templateID(QStringLiteral("Releve2"))));
    // An empty answer, first or when asked again, saves nothing.
    for (const QStringList& answers : {QStringList{QString()}, QStringList{QStringLiteral("Releve"), QString()}}) {
        support::ScriptedMessages messages;
        for (const QString& answer : answers)
            messages.answerInput(answer);
        menuEntry(*editor, QStringLiteral("save"));
        // No further question after an empty answer: the input count equals the scripted answers.
        EXPECT_EQ(messages.inputs().size(), answers.size());
        // Still two: neither empty answer stored anything.
        EXPECT_EQ(templateCount(), 2);
    }
}

// The choice list deletes a template only on Yes, with its main-tree node, and renames
// it, row and node.
TEST_F(TemplatesTest, TheChoiceListDeletesAndRenamesStoredTemplates)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // Two templates, so that one remains after the deletion below.
    saveAs(*editor, QStringLiteral("Recolte"));
    saveAs(*editor, QStringLiteral("Releve"));
    const qint32 recolte = templateID(QStringLiteral("Recolte"));
    const qint32 releve = templateID(QStringLiteral("Releve"));
    ASSERT_TRUE(mainTreeNode(recolte) && mainTreeNode(releve));

    // Kept for the whole test; its last answer function and field stay readable after each load.
    ScriptedWizard wizard;
    // Written by the list's Edit and Delete handlers to tell whether the action was refused.
    bool cancel = false;
    // Opens the load wizard, picks a name in its list, fires Delete or Edit on that list field,
    // and returns 0 so the wizard is left without a choice.
    auto onList = [&](const QString& chosen, bool rename) {
        // chosen and rename are copied, since the answer is stored in the wizard and runs later;
        // cancel is shared by reference.
        wizard.answer = [&, chosen, rename](Cl_Edition& list) {
            list.setValue(Variant(chosen));
            // Reset before each signal, so the value read afterwards comes from this action alone.
            cancel = false;
            if (rename)
                emit list.Edit(cancel);
            else
                emit list.Delete(cancel);
            return 0;
        };
        menuEntry(*editor, QStringLiteral("load"));
    };

    // No is tried first, so the template still exists when Yes is answered.
    for (const int answer : {desktop::vbNo, desktop::vbYes}) {
        support::ScriptedMessages messages;
        messages.answer(answer);
        onList(QStringLiteral("Recolte"), false);
        // One question per delete, whatever the answer.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].prompt, QStringLiteral(" Supprimer la propriété Modèle : Recolte ?"));
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Gestion des propriétés"));
        EXPECT_EQ(messages.messages()[0].icon(), desktop::vbQuestion);
        const bool yes = answer == desktop::vbYes;
        // A No sets cancel, telling the list to keep its row; a Yes leaves it false.
        EXPECT_EQ(cancel, !yes);
        // The template row is gone only after Yes.
        EXPECT_EQ(templateID(QStringLiteral("Recolte")) > 0, !yes);
        // The main-tree node goes with the row.
        EXPECT_EQ(mainTreeNode(recolte) != nullptr, !yes);
    }
    // Only "Releve" is left after the accepted deletion.
    EXPECT_EQ(templateCount(), 1);
    // Left without a choice, the window keeps the list field.
    EXPECT_TRUE(editor->Templates().CLGabarit());

    {
        support::ScriptedMessages messages;
        // The rename asks for the new name through one input box.
        messages.answerInput(QStringLiteral("Releve 2009"));
        onList(QStringLiteral("Releve"), true);
        ASSERT_EQ(messages.inputs().size(), 1);
        EXPECT_EQ(messages.inputs()[0].prompt, QStringLiteral("Indiquer le nouveau nom du modèle"));
        EXPECT_EQ(messages.inputs()[0].title, QStringLiteral("Renommer un modèle"));
        // The input box offers the current name.
        EXPECT_EQ(messages.inputs()[0].defaultText, QStringLiteral("Releve"));
        EXPECT_FALSE(cancel);
        // A rename keeps the property ID; only the name changes.
        EXPECT_EQ(templateID(QStringLiteral("Releve 2009")), releve);
        ASSERT_TRUE(mainTreeNode(releve));
        // The main-tree node found by that ID now shows the new name.
        EXPECT_EQ(mainTreeNode(releve)->text(0), QStringLiteral("Releve 2009"));
        // The list field holds the new name, so the list's selection follows the rename.
        EXPECT_EQ(wizard.field->value().toString(), QStringLiteral("Releve 2009"));
    }
    // The same name again writes nothing and tells the list so.
    {
        support::ScriptedMessages messages;
        // The answer repeats the template's current name.
        messages.answerInput(QStringLiteral("Releve 2009"));
        onList(QStringLiteral("Releve 2009"), true);
        // Nothing was renamed, so the handler sets cancel.
        EXPECT_TRUE(cancel);
        // The row keeps its ID and name.
        EXPECT_EQ(templateID(QStringLiteral("Releve 2009")), releve);
    }
}

// A stored template's node of the main tree opens a new individual built from it.
TEST_F(TemplatesTest, TheMainTreesTemplateNodeOpensTheTemplate)
{
    window->show();
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    mark(*editor, k7, QStringLiteral("Lieu"), Variant(QStringLiteral("Forêt")));
    saveAs(*editor, QStringLiteral("Recolte"));
    // Clears the first editor's pending changes, so opening the template needs no question about
    // them.
    editor->SetToSave(false);
    QTreeWidgetItem* node = mainTreeNode(templateID(QStringLiteral("Recolte")));
    ASSERT_TRUE(node);
    // The toolbar's open button acts on the main tree's current node.
    window->TreeView1()->setCurrentItem(node);
    window->Toolbar2_ButtonClick(window->Toolbar2Button(QStringLiteral("open")));
    // The first editor stays open; the template opens a second one.
    ASSERT_EQ(registry::OpenRecordEditors().Count(), 2);
    Form7* opened = nullptr;
    // The opened editor is the Form7 other than the one used to save.
    for (int i = 0; i < registry::OpenRecordEditors().Count(); ++i)
        if (auto* e = dynamic_cast<Form7*>(registry::OpenRecordEditors().Item(i)); e && e != editor)
            opened = e;
    ASSERT_TRUE(opened);
    // Zero: the template gives a new individual, not a stored one.
    EXPECT_EQ(opened->CurrentIndividu(), 0);
    const auto lieu = field(*opened, QStringLiteral("N7-Herbiers"), QStringLiteral("Lieu"));
    ASSERT_TRUE(lieu);
    EXPECT_EQ(lieu->value().toString(), QStringLiteral("Forêt"));
    // Leaves the new individual unsaved.
    opened->SetToSave(false);
}

} // namespace
} // namespace recordeditortest
