// The record editor's upper toolbar: saving, moving through the history, reloading values
// from the base, the wizards over the window's fields, the choice among the history, a
// new individual shaped like the one on screen, and the display modes.

#include <functional>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "editor_fixture.h"
#include "models/model_services.h"
#include "toolbar_support.h"
#include "widgets/entry_wizard.h"
#include "widgets/splitter_bar.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

// Module name given to openShown for an editor opened from identifications.
const QString kDeterminations = QStringLiteral("Déterminations");
// Node keys of herbarium sheets 8 and 9 of individual 12; sheet 9 is inserted only by the
// condensed test.
const QString k8 = QStringLiteral("8-Herbiers");
const QString k9 = QStringLiteral("9-Herbiers");

// Returns the menu action with that object name, or null; the tests dereference the result without
// checking it.
QAction* entry(const Form7& editor, const QString& button, const QString& key)
{
    for (QAction* action : editor.Button(button)->menu()->actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

// The node keys of the grid's section headers, in grid order.
QStringList sections(const Form7& editor)
{
    // Collects the key of each grid row tagged as a section header, so the list follows the grid's
    // row order.
    QStringList keys;
    for (int row = 0; row < editor.MSFlexGrid1()->rowCount(); ++row)
        if (editor.RowTag(row) == recordeditor::kHeaderTag)
            keys << editor.MSFlexGrid1()->row(row).key;
    return keys;
}

// Makes a field the one under edit, as a press on its row does.
void select(Form7& editor, const QString& key, const QString& caption)
{
    // rowOf gives a negative row when no row has that caption in that record, which stops the
    // helper here.
    const int row = EditorTest::rowOf(editor, key, caption);
    ASSERT_GE(row, 0) << caption.toStdString();
    editor.ShowItem(row, false);
}

TEST_F(EditorTest, SaveWritesEveryChangeWithoutAQuestion)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // The save button needs a change to act on, made through the field under edit.
    select(*editor, k7, QStringLiteral("Lieu"));
    editor->CurrentField()->setValue(Variant(QStringLiteral("Haie")));
    EXPECT_TRUE(editor->Button(QStringLiteral("save"))->isEnabled());
    // No answers are scripted, so any question the save asked would be recorded and fail the check
    // below.
    support::ScriptedMessages messages;
    editor->Button(QStringLiteral("save"))->trigger();
    EXPECT_TRUE(messages.messages().isEmpty());
    // The new place was written to herbarium sheet 7 in the base.
    EXPECT_EQ(stored(QStringLiteral("SELECT [Lieu] FROM [Herbiers] WHERE [ID Herbiers]=7")).toString(),
              QStringLiteral("Haie"));
    // After the save nothing is left pending.
    EXPECT_FALSE(editor->ToSave());
}

TEST_F(EditorTest, PrevAndSuivMoveThroughTheHistoryAfterAsking)
{
    // Opening identifications 4 and 5 gives a history of two individuals, 12 then 13.
    Form7* editor = openShown(kDeterminations, QStringLiteral("4,5"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->History().Count(), 2);
    EXPECT_EQ(editor->CurrentIndividu(), 12);
    // The question as the program words it, double space included.
    const QString question = QStringLiteral("Voulez-vous enregistrez les modifications apportées  aux propriétés modifiées");
    struct Case
    {
        const char* button;
        bool changed;
        int answer;
        qint32 shown;
    };
    // Cancel keeps individual 12; No moves to 13 without writing; with nothing changed "prev" goes
    // back to 12 unasked, and "prev" again stays at the first.
    const Case cases[] = {
        {"suiv", true, desktop::vbCancel, 12}, // cancelled: the individual stays
        {"suiv", true, desktop::vbNo, 13},
        {"prev", false, 0, 12}, // nothing to save: no question
        {"prev", false, 0, 12}, // before the first: nothing
    };
    // Numbers each change, so every step writes a value different from the previous one.
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        support::ScriptedMessages messages;
        if (c.changed) {
            // The tree's top-level node is the individual, whose record holds "Commentaire".
            QString key = NodeKey(editor->TreeView1()->topLevelItem(0));
            field(*editor, key, QStringLiteral("Commentaire"))->setValue(Variant(QStringLiteral("vu %1").arg(++step)));
            messages.answer(c.answer);
        }
        editor->Toolbar1_ButtonClick(QString::fromUtf8(c.button));
        // A question only when something was changed.
        ASSERT_EQ(messages.messages().size(), c.changed ? 1 : 0);
        if (c.changed) {
            EXPECT_EQ(messages.messages()[0].prompt, question);
        }
        EXPECT_EQ(editor->CurrentIndividu(), c.shown);
        // Clears what is left pending, so the next step's question depends only on its own change.
        editor->SetToSave(false);
    }
    // Nothing was written on the way.
    EXPECT_TRUE(stored(QStringLiteral("SELECT [Commentaire] FROM [Individus] WHERE [ID Individus]=12")).isNull());
}

// "refresh" acts on the field under edit; without a change it does nothing at all.
TEST_F(EditorTest, RefreshWithoutAChangeDoesNothing)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // The field under edit is unchanged, so the button has nothing to reload.
    select(*editor, k7, QStringLiteral("Numéro"));
    // The second tab is shown to prove the button does not switch tabs when it does nothing.
    editor->TabStrip1()->setCurrentIndex(1);
    support::ScriptedMessages messages;
    editor->Toolbar1_ButtonClick(QStringLiteral("refresh"));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(editor->TabStrip1()->currentIndex(), 1);
    EXPECT_EQ(field(*editor, k7, QStringLiteral("Numéro"))->value().toString(), QStringLiteral("H7"));
}

// The three reload entries ask their question; No keeps every value and change mark, Yes
// reads back the field, the record or every record.
TEST_F(EditorTest, ReloadEntriesAskAndReadTheBaseAgain)
{
    // Gives identification 4 a stored note, so that a reload of "Notes" has a known value.
    MainDB()->Execute(QStringLiteral("UPDATE [Déterminations] SET [Notes]='vu' WHERE [ID Déterminations]=4"),
                      db::dbFailOnError);
    // One reload entry, its expected question, and which of the three changed fields it reverts on
    // Yes.
    struct Case
    {
        const char* entry;
        const char* question; // %node: the selected node's text
        bool numero, lieu, notes; // reverted on Yes
        bool tabFirst;            // the field tab is shown before the question
    };
    // "champ" reverts only "Numéro"; "record" reverts the two changes of sheet 7; "indiv" reverts
    // all three, including identification 4.
    const Case cases[] = {
        {"champ", "Annuler les modifications apportées au champ \"Numéro\" et recharger la valeur initiale ?", true,
         false, false, true},
        {"record", "Annuler les modifications apportées au tableau %node et recharger les valeurs initiales ?", true,
         true, false, false},
        {"indiv",
         "Annuler toutes les modifications effectuées et recharger toutes les valeurs initiales depuis la base de "
         "données ?",
         true, true, true, false},
    };
    for (const Case& c : cases) {
        for (const int answer : {desktop::vbNo, desktop::vbYes}) {
            SCOPED_TRACE(std::string(c.entry) + (answer == desktop::vbYes ? " yes" : " no"));
            // A new editor per entry and answer, with the same three changes made below.
            Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
            ASSERT_TRUE(editor);
            // Checking identification 4 loads its record, so its "Notes" can be changed.
            check(*editor, k4, true);
            field(*editor, k4, QStringLiteral("Notes"))->setValue(Variant(QStringLiteral("changé")));
            // Selecting sheet 7 makes it the record the "record" entry acts on.
            editor->TreeView1_NodeClick(FindNode(*editor->TreeView1(), k7));
            field(*editor, k7, QStringLiteral("Lieu"))->setValue(Variant(QStringLiteral("Haie")));
            select(*editor, k7, QStringLiteral("Numéro"));
            editor->CurrentField()->setValue(Variant(QStringLiteral("H70")));
            // The second tab is shown, so the test can see which answers bring back the first.
            editor->TabStrip1()->setCurrentIndex(1);
            const QString nodeText = FindNode(*editor->TreeView1(), k7)->text(0);

            support::ScriptedMessages messages;
            messages.answer(answer);
            // The entry is looked up in the refresh button's menu by object name.
            entry(*editor, QStringLiteral("refresh"), QString::fromUtf8(c.entry))->trigger();
            ASSERT_EQ(messages.messages().size(), 1);
            // The "record" question names sheet 7 by its node text.
            EXPECT_EQ(messages.messages()[0].prompt, QString::fromUtf8(c.question).replace(QStringLiteral("%node"), nodeText));
            EXPECT_EQ(messages.messages()[0].icon(), desktop::vbExclamation);
            EXPECT_EQ(messages.messages()[0].buttons(), desktop::vbYesNo);
            const bool yes = answer == desktop::vbYes;
            EXPECT_EQ(field(*editor, k7, QStringLiteral("Numéro"))->value().toString(),
                      yes && c.numero ? QStringLiteral("H7") : QStringLiteral("H70"));
            // The change mark is cleared only when the value was reverted.
            EXPECT_EQ(field(*editor, k7, QStringLiteral("Numéro"))->Changed(), !(yes && c.numero));
            // Sheet 7 has no stored place, so a reverted "Lieu" is empty.
            EXPECT_EQ(field(*editor, k7, QStringLiteral("Lieu"))->value().toString(),
                      yes && c.lieu ? QString() : QStringLiteral("Haie"));
            EXPECT_EQ(field(*editor, k4, QStringLiteral("Notes"))->value().toString(),
                      yes && c.notes ? QStringLiteral("vu") : QStringLiteral("changé"));
            // Something stays pending unless the reload reverted "Notes", the change outside sheet
            // 7.
            EXPECT_EQ(editor->ToSave(), !(yes && c.notes));
            // Yes always ends on the first tab; the field entry shows it before asking, so it is
            // there on No too.
            EXPECT_EQ(editor->TabStrip1()->currentIndex(), yes || c.tabFirst ? 0 : 1);
            // The grid shows what the field holds.
            const int row = rowOf(*editor, k7, QStringLiteral("Numéro"));
            ASSERT_GE(row, 0);
            // Column 2 shows the field's value, trimmed of its padding.
            EXPECT_EQ(editor->MSFlexGrid1()->row(row).cells[2].text.trimmed(),
                      field(*editor, k7, QStringLiteral("Numéro"))->value().toString());
            editor->SetToSave(false);
            closeEditor(editor);
        }
    }
}

TEST_F(EditorTest, TheReloadMenuNamesWhatItReloadsAsItOpens)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    select(*editor, k7, QStringLiteral("Numéro"));
    const QString nodeText = FindNode(*editor->TreeView1(), k7)->text(0);
    QMenu* menu = editor->Button(QStringLiteral("refresh"))->menu();
    // Emitting aboutToShow makes the menu update its entries' texts and enabled states, as when it
    // opens.
    auto states = [&] {
        emit menu->aboutToShow();
        QStringList shown;
        for (const char* key : {"champ", "record", "indiv"}) {
            QAction* e = entry(*editor, QStringLiteral("refresh"), QString::fromUtf8(key));
            // Each entry as its text, then " +" when enabled or " -" when disabled.
            shown << e->text() + (e->isEnabled() ? QStringLiteral(" +") : QStringLiteral(" -"));
        }
        return shown;
    };
    // Nothing changed: neither the field nor the record can be reloaded; "Tous les tableaux" is
    // enabled.
    EXPECT_EQ(states(), QStringList({QStringLiteral("Le champ 'Numéro' -"), QStringLiteral("Le tableau '%1' -").arg(nodeText),
                                     QStringLiteral("Tous les tableaux +")}));
    // Another field of the record changed: the record can be reloaded, the field not.
    field(*editor, k7, QStringLiteral("Lieu"))->setValue(Variant(QStringLiteral("Haie")));
    // Selected again so the field under edit is "Numéro", not "Lieu".
    select(*editor, k7, QStringLiteral("Numéro"));
    EXPECT_EQ(states(), QStringList({QStringLiteral("Le champ 'Numéro' -"), QStringLiteral("Le tableau '%1' +").arg(nodeText),
                                     QStringLiteral("Tous les tableaux +")}));
    // Changing the field under edit itself enables the field entry.
    editor->CurrentField()->setValue(Variant(QStringLiteral("H70")));
    EXPECT_EQ(states().first(), QStringLiteral("Le champ 'Numéro' +"));
    // The entries without action stay disabled.
    EXPECT_FALSE(entry(*editor, QStringLiteral("wizard"), QStringLiteral("-"))->isEnabled());
    EXPECT_FALSE(entry(*editor, QStringLiteral("wizard"), QStringLiteral("import"))->isEnabled());
    editor->SetToSave(false);
}

// The wizards over the fields of every record of the window: the fields themselves, so
// that an entry in the wizard changes the record.
TEST_F(EditorTest, WizardsOverAllRecordsTakeTheFieldsTheEntryAsksFor)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // Runs an entry of the wizard button on the field "Lieu": the captions of the fields
    // shown, or nothing when no wizard was shown; the wizard enters "Talus" into "Lieu".
    auto run = [&](const QString& key, QString* caption) {
        select(*editor, k7, QStringLiteral("Lieu"));
        // Preset to "none", so the queued check leaves it as is when no wizard appears.
        QStringList offered{QStringLiteral("none")};
        // Queued on the event loop, so the check runs once the entry has started and the wizard,
        // if any, exists.
        QTimer::singleShot(0, editor, [&] {
            Cl_Wizard* wizard = editor->wizard();
            // No wizard or no tab: nothing was shown, and "none" stays.
            if (!wizard || !wizard->Tabedit())
                return;
            offered.clear();
            for (const auto& f : wizard->Tabedit()->items())
                offered << f->Caption();
            if (caption)
                *caption = wizard->Tabedit()->Caption;
            // The value is entered in the wizard's "Lieu", which the tests then read from the
            // record itself.
            if (const auto lieu = wizard->Tabedit()->Item(QStringLiteral("Lieu")))
                lieu->setValue(Variant(QStringLiteral("Talus")));
            wizard->CloseWizard();
        });
        editor->Toolbar1_ButtonMenuClick(entry(*editor, QStringLiteral("wizard"), key));
        // Runs the queued check if the entry returned without going through the event loop.
        QCoreApplication::processEvents();
        return offered;
    };
    // Every field valid: an empty wizard, which shows nothing.
    EXPECT_EQ(run(QStringLiteral("wzvalid"), nullptr), QStringList{QStringLiteral("none")});
    // An invalid field is the only one offered.
    field(*editor, k7, QStringLiteral("Numéro"))->setValue(Variant::null());
    EXPECT_EQ(run(QStringLiteral("wzvalid"), nullptr), QStringList{QStringLiteral("Numéro")});
    field(*editor, k7, QStringLiteral("Numéro"))->setValue(Variant(QStringLiteral("H7")));
    // Restoring the value still leaves pending changes, which are cleared here.
    editor->SetToSave(false);

    QStringList all;
    QStringList nulls;
    // Built over every record of the window in FieldSets order, the order the wizards offer the
    // fields.
    for (const auto& [key, set] : editor->FieldSets())
        for (const auto& f : set->items()) {
            all << f->Caption();
            if (f->value().isNull())
                nulls << f->Caption();
        }
    // The "wznull" case needs at least one Null field to be meaningful.
    ASSERT_FALSE(nulls.isEmpty());
    struct Case
    {
        const char* key;
        const char* caption;
        QStringList offered;
    };
    // The null-field wizard offers the Null fields, the all-field wizard every field.
    const Case cases[] = {
        {"wznull", "Assistant - Les champs nuls", nulls},
        {"wztabs", "Assistant - Tous les champs", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QString caption;
        EXPECT_EQ(run(QString::fromUtf8(c.key), &caption), c.offered);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        // The wizard's entry went into the record's own field.
        EXPECT_EQ(field(*editor, k7, QStringLiteral("Lieu"))->value().toString(), QStringLiteral("Talus"));
        EXPECT_TRUE(editor->ToSave());
        editor->SetToSave(false);
        // Sets "Lieu" back to Null in its edit object, so the next case finds the same Null fields
        // as in nulls.
        field(*editor, k7, QStringLiteral("Lieu"))->ChpEdition()->setValue(Variant::null());
    }
}

TEST_F(EditorTest, OthersChoosesAnIndividualOfTheHistoryOnlyWhenFinished)
{
    Form7* editor = openShown(kDeterminations, QStringLiteral("4,5"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->History().Count(), 2);
    // A stand-alone action with the menu entry's object name; the handler goes by the name alone.
    QAction others;
    others.setObjectName(QStringLiteral("osuiv"));
    ScriptedWizard wizard;
    // Exit codes 0 and 1 leave the wizard unfinished; only kWizardFinished moves.
    for (const int exit : {0, 1, models::kWizardFinished}) {
        SCOPED_TRACE(exit);
        wizard.answer = [&](Cl_Edition& list) {
            // Picks the second history entry, individual 13.
            list.setValue(Variant(editor->History().Entry(1).Caption));
            return exit;
        };
        editor->Toolbar1_ButtonMenuClick(&others);
        ASSERT_TRUE(wizard.field);
        EXPECT_EQ(wizard.caption, QStringLiteral("Liste des enregistrements"));
        EXPECT_EQ(wizard.field->Caption(), QStringLiteral("Items"));
        EXPECT_EQ(wizard.field->ctype(), ct_lsitems);
        EXPECT_EQ(wizard.field->TextHelp(), QStringLiteral("Sélectionner l'objet à atteindre"));
        EXPECT_EQ(wizard.field->MenuFlags(), 0x8001C);
        // The list's items are the history captions joined with ';'.
        EXPECT_EQ(wizard.field->ChpEdition()->SQLlsItems, editor->History().Entry(0).Caption + QLatin1Char(';') + editor->History().Entry(1).Caption);
        // Only a finished wizard moves to 13; otherwise the individual stays 12.
        EXPECT_EQ(editor->CurrentIndividu(), exit == models::kWizardFinished ? 13 : 12);
    }
}

// "add": a new, unsaved individual with the checked records and the marked values of the
// one on screen.
TEST_F(EditorTest, AddStartsANewIndividualShapedLikeTheOneOnScreen)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // Checking identification 4 makes it one of the records copied into the new individual.
    check(*editor, k4, true);
    const auto lieu = field(*editor, k7, QStringLiteral("Lieu"));
    lieu->setValue(Variant(QStringLiteral("Forêt")));
    // Only marked values travel to the new individual.
    lieu->setMenuFlags(lieu->MenuFlags() | recordeditor::cf_Marked);
    support::ScriptedMessages messages;
    // Answers No to the question about the pending changes of the record on screen.
    messages.answer(desktop::vbNo);
    editor->Button(QStringLiteral("add"))->trigger();
    EXPECT_EQ(messages.messages().size(), 1);
    // The new individual has new records for the root, the checked identification and the sheet.
    EXPECT_EQ(treeKeys(*editor->TreeView1()),
              QStringList({QStringLiteral("N12-Individus"), QStringLiteral(" N4-Déterminations"),
                           QStringLiteral("  N7-Herbiers")}));
    // Zero: the new individual is not stored yet.
    EXPECT_EQ(editor->CurrentIndividu(), 0);
    const auto copied = field(*editor, QStringLiteral("N7-Herbiers"), QStringLiteral("Lieu"));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->value().toString(), QStringLiteral("Forêt"));
    EXPECT_TRUE(copied->MenuFlags() & recordeditor::cf_Marked);
    // Unmarked values stay behind.
    EXPECT_TRUE(field(*editor, QStringLiteral("N7-Herbiers"), QStringLiteral("Numéro"))->value().isNull());
    // The new individual waits to be saved.
    EXPECT_TRUE(editor->ToSave());
    // The record on screen was not written.
    EXPECT_TRUE(stored(QStringLiteral("SELECT [Lieu] FROM [Herbiers] WHERE [ID Herbiers]=7")).isNull());
    editor->SetToSave(false);
}

// Condensed, the grid keeps one section per module: the selected record's, else a
// changed one's, else a checked one's, else the first in tree order. The others lose their
// section and their mark; the individual's section stays.
TEST_F(EditorTest, TheCondensedDisplayKeepsOneSectionPerModule)
{
    // A third herbarium sheet for individual 12, so that the Herbiers module has several records
    // to choose among.
    MainDB()->Execute(QStringLiteral("INSERT INTO [Herbiers] ([ID Herbiers], [ID Individus], [Numéro]) VALUES (9, 12, 'H9')"),
                      db::dbFailOnError);
    struct Case
    {
        const char* what;
        std::function<void(Form7&)> prepare;
        QString selected;
        QString kept;
    };
    // "changed": sheet 9 is changed then unchecked and 8 is checked, with the root selected, so
    // the change beats the check; "first": with no sheet checked, sheet 7 comes first in tree
    // order.
    const Case cases[] = {
        {"selected", [](Form7& e) { check(e, k9, true); }, k8, k8},
        {"changed",
         [](Form7& e) {
             check(e, k9, true);
             field(e, k9, QStringLiteral("Lieu"))->setValue(Variant(QStringLiteral("Haie")));
             check(e, k9, false);
             check(e, k8, true);
         },
         k12, k9},
        {"checked",
         [](Form7& e) {
             check(e, k8, true);
             check(e, k7, false);
         },
         k12, k8},
        {"first", [](Form7& e) { check(e, k7, false); }, k12, k7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
        ASSERT_TRUE(editor);
        QTreeWidget& tree = *editor->TreeView1();
        c.prepare(*editor);
        // The selected node is the first criterion of the choice.
        tree.setCurrentItem(FindNode(tree, c.selected));

        editor->Button(QStringLiteral("modecondensed"))->trigger();
        EXPECT_TRUE(editor->IsCondensed());
        // From index 1: every node but the root loses its check box while condensed.
        for (int i = 1; QTreeWidgetItem* item = NodeAtIndex(tree, i); ++i)
            EXPECT_FALSE(item->data(0, Qt::CheckStateRole).isValid()) << NodeKey(item).toStdString();
        const QStringList shown = sections(*editor);
        EXPECT_EQ(shown.first(), k12);
        EXPECT_TRUE(shown.contains(c.kept));
        // The identifications module has a single record, which therefore keeps its section.
        EXPECT_TRUE(shown.contains(k4)); // its module's only record
        // Root, identification and the kept sheet: one section per module.
        EXPECT_EQ(shown.size(), 3) << shown.join(QLatin1Char(',')).toStdString();
        // Column 3 of the kept section's header shows the arrows picture while condensed.
        EXPECT_EQ(editor->MSFlexGrid1()->row(editor->NodeRow(c.kept)).cells[3].picture,
                  QStringLiteral("PictArrows"));

        // Released: the check boxes come back, no section is added, and exactly the nodes
        // with a section are checked.
        editor->Button(QStringLiteral("modecondensed"))->trigger();
        EXPECT_FALSE(editor->IsCondensed());
        // Released, the grid keeps the same sections; none are added back.
        EXPECT_EQ(sections(*editor), shown);
        QStringList checkedShown = checkedKeys(tree);
        checkedShown.sort();
        QStringList expected = shown;
        expected.sort();
        // Compared sorted, since the checked list and the section list need not share an order.
        EXPECT_EQ(checkedShown, expected);
        // Released, the header shows the close picture again.
        EXPECT_EQ(editor->MSFlexGrid1()->row(editor->NodeRow(c.kept)).cells[3].picture,
                  QStringLiteral("PictClose"));
        editor->SetToSave(false);
        closeEditor(editor);
    }
}

TEST_F(EditorTest, UniqueShowsTheSelectedSectionAloneAndItsReleaseChangesNothing)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // Checking identification 4 gives three sections, all expanded before the mode.
    check(*editor, k4, true);
    for (const QString& key : {k12, k4, k7})
        ASSERT_FALSE(editor->IsCollapsed(key)) << key.toStdString();
    editor->TreeView1()->setCurrentItem(FindNode(*editor->TreeView1(), k4));
    editor->Button(QStringLiteral("modesinglenode"))->trigger();
    EXPECT_TRUE(editor->ModeSingleNode());
    // Sheet 7 is listed before identification 4 in the grid.
    EXPECT_EQ(sections(*editor), QStringList({k12, k7, k4}));
    EXPECT_TRUE(editor->IsCollapsed(k12));
    EXPECT_TRUE(editor->IsCollapsed(k7));
    // Only the selected node's section stays expanded.
    EXPECT_FALSE(editor->IsCollapsed(k4));
    // The grid rows in unique mode, to compare after the release.
    const QStringList rows = gridRows(*editor);
    editor->Button(QStringLiteral("modesinglenode"))->trigger();
    EXPECT_FALSE(editor->ModeSingleNode());
    // Releasing the mode leaves the rows exactly as they were.
    EXPECT_EQ(gridRows(*editor), rows);
}

TEST_F(EditorTest, TheVerticalDisplayPutsTheTreeLeftOfTheTabs)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QTreeWidget& tree = *editor->TreeView1();
    const QTabWidget& tabs = *editor->TabStrip1();
    editor->Button(QStringLiteral("modeverticaldisplay"))->trigger();
    EXPECT_TRUE(editor->ModeVerticalDisplay());
    // The vertical slider is shown and the horizontal one hidden while the mode is on.
    EXPECT_TRUE(editor->VSlider()->isVisible());
    EXPECT_FALSE(editor->HSlider()->isVisible());
    // The tree ends left of the tabs and starts at the same height.
    EXPECT_LT(tree.geometry().right(), tabs.geometry().left());
    EXPECT_EQ(tree.geometry().top(), tabs.geometry().top());
    editor->Button(QStringLiteral("modeverticaldisplay"))->trigger();
    EXPECT_FALSE(editor->ModeVerticalDisplay());
    EXPECT_FALSE(editor->VSlider()->isVisible());
    EXPECT_TRUE(editor->HSlider()->isVisible());
    // Back in the normal display, the tree sits above the tabs.
    EXPECT_LT(tree.geometry().bottom(), tabs.geometry().top());
    // A press on the bar beside its buttons shows the tree again.
    editor->TreeView1()->hide();
    QToolBar& bar = *editor->Toolbar1();
    // The point three pixels inside the bar's right edge must hold no child widget, so the press
    // lands on the bar itself.
    ASSERT_FALSE(bar.childAt(bar.width() - 3, bar.height() / 2));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 3, bar.height() / 2));
    // The press on the bar shows the hidden tree again.
    EXPECT_TRUE(editor->TreeView1()->isVisible());
}

// A locked record: the lock picture in its header, "lock" pressed, "wizard" disabled;
// unlocked, the three are reversed.
TEST_F(EditorTest, TheLockStateShowsInTheHeaderAndTheButtons)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // Checking sheet 8 gives it a section header, whose row is read below.
    check(*editor, k8, true);
    // Locked, unlocked, locked again: the display must follow each change in both directions.
    for (const bool locked : {true, false, true}) {
        SCOPED_TRACE(locked);
        SetRecordLocked(kHerbiers, 8, locked);
        // The lock is set in the base, then shown in the editor by this call.
        editor->ShowLockState(k8);
        const int header = editor->NodeRow(k8);
        ASSERT_GE(header, 0);
        // Column 1 of the header shows the lock picture only when locked.
        EXPECT_EQ(editor->MSFlexGrid1()->row(header).cells[1].picture,
                  locked ? QStringLiteral("PictLocked") : QString());
        EXPECT_EQ(editor->Button(QStringLiteral("lock"))->isChecked(), locked);
        EXPECT_EQ(editor->Button(QStringLiteral("wizard"))->isEnabled(), !locked);
    }
}

} // namespace
} // namespace recordeditortest
