// Saving in the record editor: the question and its three answers, a required field left
// empty, new records written parents first, a failure in the middle of a pass, the offer
// to link a new record to the individual, and the moves of a record to another parent.

#include <QAction>
#include <QLabel>
#include <QTest>

#include "common/dates.h"
#include "editor_fixture.h"
#include "registry/registry_accessors.h"
#include "widgets/fieldcontrols/search_combo.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

const QString kHerbiers = QStringLiteral("Herbiers");
const QString kQuestion =
    QStringLiteral("Voulez-vous enregistrez les modifications apportées  aux propriétés modifiées");

QString lieu7()
{
    return EditorTest::stored(QStringLiteral("SELECT [Lieu] FROM [Herbiers] WHERE [ID Herbiers]=7")).toString();
}

// Adds a new record of a module under a node and gives its fields values.
QString addUnder(Form7& editor, const QString& parentKey, const QString& module,
                 const QList<QPair<QString, Variant>>& values)
{
    editor.TreeView1()->setCurrentItem(FindNode(*editor.TreeView1(), parentKey));
    int index = -1;
    for (int i = 0; i < editor.mnuadd().size(); ++i)
        if (editor.mnuadd()[i]->text() == module)
            index = i;
    editor.mnuadd_Click(index);
    const QString key = NodeKey(editor.TreeView1()->currentItem());
    for (const auto& [caption, value] : values)
        editor.FieldSets().at(key)->Item(caption)->setValue(value);
    return key;
}

TEST_F(EditorTest, SavingAsksAndFollowsTheAnswer)
{
    struct Case
    {
        const char* name;
        bool change;
        int answer;
        bool result;
        bool written;
        bool stillToSave;
    };
    const Case cases[] = {
        {"nothing changed", false, -1, true, false, false},
        {"cancel", true, desktop::vbCancel, false, false, true},
        {"no", true, desktop::vbNo, true, false, false},
        {"yes", true, desktop::vbYes, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainDB()->Execute(QStringLiteral("UPDATE [Herbiers] SET [Lieu]='Col' WHERE [ID Herbiers]=7"), db::dbFailOnError);
        Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
        ASSERT_TRUE(editor);
        if (c.change)
            type(*editor, QStringLiteral("7-Herbiers"), QStringLiteral("Lieu"), QStringLiteral("Forêt"));
        support::ScriptedMessages messages;
        if (c.answer >= 0)
            messages.answer(c.answer);
        EXPECT_EQ(editor->SavedItem(true, QStringLiteral("ALL")), c.result);
        if (c.answer >= 0) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.messages()[0].prompt, kQuestion);
            EXPECT_EQ(messages.messages()[0].buttons(), desktop::vbYesNoCancel);
            EXPECT_EQ(messages.messages()[0].icon(), desktop::vbExclamation);
            EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Enregistrements des propriétés"));
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
        }
        EXPECT_EQ(lieu7(), c.written ? QStringLiteral("Forêt") : QStringLiteral("Col"));
        EXPECT_EQ(editor->ToSave(), c.stillToSave);
        // Values typed stay on screen whatever the answer.
        if (c.change) {
            const int row = rowOf(*editor, QStringLiteral("7-Herbiers"), QStringLiteral("Lieu"));
            EXPECT_EQ(editor->MSFlexGrid1()->row(row).cells[2].text.trimmed(), QStringLiteral("Forêt"));
        }
        if (c.stillToSave)
            messages.answer(desktop::vbNo);
        closeEditor(editor);
        EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    }
}

// A required field left empty stops the pass with its message, selects the field and
// keeps the window open on its close box.
TEST_F(EditorTest, ARequiredFieldLeftEmptyStopsTheSave)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString key = QStringLiteral("7-Herbiers");
    editor->FieldSets().at(key)->Item(QStringLiteral("Numéro"))->setValue(Variant::null());
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    EXPECT_FALSE(editor->SavedItem(true, QStringLiteral("ALL")));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[1].prompt,
              QStringLiteral("Erreur dans le champ: Numéro\nValeur Nulle non autorisée pour ce champ"));
    EXPECT_EQ(messages.messages()[1].title, QStringLiteral("Erreur de Validation"));
    EXPECT_EQ(messages.messages()[1].icon(), desktop::vbCritical);
    EXPECT_EQ(editor->MSFlexGrid1()->currentRow(), rowOf(*editor, key, QStringLiteral("Numéro")));
    EXPECT_TRUE(editor->ToSave());
    EXPECT_EQ(stored(QStringLiteral("SELECT [Numéro] FROM [Herbiers] WHERE [ID Herbiers]=7")).toString(), QStringLiteral("H7"));

    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
    messages.answer(desktop::vbNo);
    closeEditor(editor);
}

// A date no calendar holds, typed into the in-place editor, stays on screen with its
// reason on the help line, and stops the save with that reason; nothing is written.
TEST_F(EditorTest, AnImpossibleDateStopsTheSaveWithItsReason)
{
    const QLocale settings = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    Form7* editor = openShown(QStringLiteral("Déterminations"), QStringLiteral("4"));
    ASSERT_TRUE(editor);
    const QString key = QStringLiteral("4-Déterminations");
    const int row = rowOf(*editor, key, QStringLiteral("Date Détermination"));
    ASSERT_GT(row, 0);
    press(*editor, row, 2);
    ASSERT_TRUE(editor->UserText1()->isVisible());
    QLineEdit* box = editor->UserText1()->Text1();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("31/02/2024"));
    const QString reason = QStringLiteral("La valeur n'est pas une date du calendrier");
    EXPECT_EQ(box->text(), QStringLiteral("31/02/2024"));
    EXPECT_TRUE(editor->Picture3()->text().endsWith(QStringLiteral("< Erreur: ") + reason + QStringLiteral(" >")))
        << editor->Picture3()->text().toStdString();

    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    EXPECT_FALSE(editor->SavedItem(true, QStringLiteral("ALL")));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[1].prompt, QStringLiteral("Erreur dans le champ: Date Détermination\n") + reason);
    EXPECT_EQ(stored(QStringLiteral("SELECT [Date Détermination] FROM [Déterminations] WHERE [ID Déterminations]=4"))
                  .toString(),
              QStringLiteral("2020/01/01"));
    messages.answer(desktop::vbNo);
    closeEditor(editor);
    SetRegionalSettings(settings);
}

// A text that a list field refuses waits like a refused date: "Sauver" stops at it, naming the
// field and its reason, and writes none of the other changes; closing asks, and Cancel keeps
// the editor open with the text as typed.
TEST_F(EditorTest, ARefusedListTextStopsTheSaveAndIsAskedAtClosing)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const int row = rowOf(*editor, QStringLiteral("12-Individus"), QStringLiteral("Dominance"));
    ASSERT_GT(row, 0);
    press(*editor, row, 2);
    SearchCombo* combo = editor->SearchCombo1();
    ASSERT_TRUE(combo->isVisible());
    const QString typed = QStringLiteral("Zzzz rare");
    combo->Text1()->selectAll();
    QTest::keyClicks(combo->Text1(), typed);
    QTest::keyClick(combo->Text1(), Qt::Key_Return);
    const QString reason = QStringLiteral("La valeur n'est pas dans la liste");
    ASSERT_EQ(editor->CurrentField()->Refusal(), reason);
    EXPECT_TRUE(editor->ToSave());
    EXPECT_TRUE(editor->Button(QStringLiteral("save"))->isEnabled());
    EXPECT_TRUE(FindNode(*editor->TreeView1(), QStringLiteral("12-Individus"))->font(0).bold());

    editor->FieldSets().at(QStringLiteral("7-Herbiers"))->Item(QStringLiteral("Lieu"))->setValue(Variant(QStringLiteral("Col")));
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    EXPECT_FALSE(editor->SavedItem(false, QStringLiteral("ALL")));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt, QStringLiteral("Erreur dans le champ: Dominance\n") + reason);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Erreur de Validation"));
    EXPECT_EQ(stored(QStringLiteral("SELECT [Dominance] FROM [Individus] WHERE [ID Individus]=12")).toString(),
              QStringLiteral("1"));
    EXPECT_NE(lieu7(), QStringLiteral("Col"));
    EXPECT_TRUE(editor->ToSave());
    EXPECT_EQ(editor->MSFlexGrid1()->row(row).cells[2].text, typed);
    // The refused field's row is the one highlighted; the editor that the save closed opens on
    // no other field, which would take the keys while the help line names this one.
    EXPECT_EQ(editor->MSFlexGrid1()->currentRow(), row);
    EXPECT_FALSE(editor->SearchCombo1()->isVisible());
    EXPECT_FALSE(editor->UserText1()->isVisible());
    EXPECT_NE(editor->MSFlexGrid1()->row(row + 1).cells[0].background.color(), QColor(Qt::red));

    messages.answer(desktop::vbCancel);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[1].prompt, kQuestion);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
    EXPECT_EQ(editor->MSFlexGrid1()->row(row).cells[2].text, typed);
    messages.answer(desktop::vbNo);
    closeEditor(editor);
}

// New records are written parents first: B below A gets A's new key as its parent.
TEST_F(EditorTest, NewRecordsAreWrittenParentsFirst)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString a = addUnder(*editor, QStringLiteral("12-Individus"), kHerbiers, {{QStringLiteral("Numéro"), Variant(QStringLiteral("HA"))}});
    const QString b = addUnder(*editor, a, kHerbiers, {{QStringLiteral("Numéro"), Variant(QStringLiteral("HB"))}});
    EXPECT_TRUE(editor->ToSave());
    EXPECT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
    const qint32 idA = stored(QStringLiteral("SELECT [ID Herbiers] FROM [Herbiers] WHERE [Numéro]='HA'")).toInt();
    const qint32 idB = stored(QStringLiteral("SELECT [ID Herbiers] FROM [Herbiers] WHERE [Numéro]='HB'")).toInt();
    ASSERT_GT(idA, 0);
    ASSERT_GT(idB, idA);
    const QString keyA = QStringLiteral("%1-Herbiers").arg(idA);
    EXPECT_TRUE(stored(QStringLiteral("SELECT [KeyParent] FROM [Herbiers] WHERE [ID Herbiers]=%1").arg(idA)).isNull());
    EXPECT_EQ(stored(QStringLiteral("SELECT [KeyParent] FROM [Herbiers] WHERE [ID Herbiers]=%1").arg(idB)).toString(), keyA);
    EXPECT_EQ(stored(QStringLiteral("SELECT [ID Individus] FROM [Herbiers] WHERE [ID Herbiers]=%1").arg(idB)).toInt(), 12);
    // The nodes carry the stored keys, and nothing waits to be saved.
    QTreeWidgetItem* nodeA = FindNode(*editor->TreeView1(), keyA);
    ASSERT_TRUE(nodeA);
    EXPECT_TRUE(FindNode(*editor->TreeView1(), QStringLiteral("%1-Herbiers").arg(idB)));
    EXPECT_FALSE(FindNode(*editor->TreeView1(), a));
    EXPECT_FALSE(FindNode(*editor->TreeView1(), b));
    EXPECT_FALSE(editor->FieldSets().count(a));
    EXPECT_TRUE(editor->FieldSets().count(keyA));
    EXPECT_FALSE(editor->ToSave());
}

// A failure on the second record keeps the first written and selects the faulty field.
TEST_F(EditorTest, AFailureKeepsTheRecordsWrittenBeforeIt)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    addUnder(*editor, QStringLiteral("12-Individus"), kHerbiers, {{QStringLiteral("Numéro"), Variant(QStringLiteral("HA"))}});
    const QString b = addUnder(*editor, QStringLiteral("12-Individus"), kHerbiers, {{QStringLiteral("Lieu"), Variant(QStringLiteral("Bois"))}});
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    EXPECT_FALSE(editor->SavedItem(false, QStringLiteral("ALL")));
    EXPECT_TRUE(stored(QStringLiteral("SELECT [ID Herbiers] FROM [Herbiers] WHERE [Numéro]='HA'")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("SELECT [ID Herbiers] FROM [Herbiers] WHERE [Lieu]='Bois'")).isValid());
    EXPECT_EQ(editor->MSFlexGrid1()->currentRow(), rowOf(*editor, b, QStringLiteral("Numéro")));
    EXPECT_TRUE(editor->ToSave());
    messages.answer(desktop::vbNo);
    closeEditor(editor);
}

// A new record is linked to the individual without a question when the individual has
// no link to its module yet; with a link the user decides.
TEST_F(EditorTest, ANewRecordIsOfferedAsTheIndividualsLink)
{
    {
        db::TableDef& individus = MainDB()->TableDefs(QStringLiteral("Individus"));
        individus.AppendField(individus.CreateField(QStringLiteral("ID Herbiers"), db::dbLong));
    }
    CloseBase();
    ASSERT_TRUE(window->LoadDataBase());
    ASSERT_TRUE(IndividuIDField(kHerbiers));
    for (qint32 before : {0, 8}) {
        SCOPED_TRACE(before);
        IndividuFieldsList(12, kHerbiers, before);
        Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
        ASSERT_TRUE(editor);
        addUnder(*editor, QStringLiteral("12-Individus"), kHerbiers,
                 {{QStringLiteral("Numéro"), Variant(QStringLiteral("N%1").arg(before))}});
        support::ScriptedMessages messages;
        if (before > 0)
            messages.answer(desktop::vbNo);
        EXPECT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
        const qint32 id =
            stored(QStringLiteral("SELECT [ID Herbiers] FROM [Herbiers] WHERE [Numéro]='N%1'").arg(before)).toInt();
        ASSERT_GT(id, 0);
        if (before > 0) {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages()[0].prompt.startsWith(
                QStringLiteral("Voulez-vous affecter la propriété \"%1\"\r\nau champ \"").arg(RecordLabel(kHerbiers, id))));
            EXPECT_TRUE(messages.messages()[0].prompt.endsWith(QStringLiteral("\" de l'Individu ?")));
            EXPECT_EQ(messages.messages()[0].buttons(), desktop::vbYesNo);
            EXPECT_EQ(messages.messages()[0].icon(), desktop::vbQuestion);
            EXPECT_EQ(IndividuFieldValue(12, kHerbiers), before);
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(IndividuFieldValue(12, kHerbiers), id);
        }
        closeEditor(editor);
    }
}

// Re-parenting under the record itself or a record below it changes nothing; a move to
// another individual carries the descendants and empties the old individual's links.
TEST_F(EditorTest, ChangingTheParentOfARecord)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString module = QStringLiteral("Déterminations");
    EXPECT_FALSE(editor->ChangeParent(kHerbiers, 7, module, 4));
    EXPECT_FALSE(editor->ChangeParent(module, 4, module, 4));
    EXPECT_FALSE(editor->ChangeParent(kHerbiers, 0, kHerbiers, 8));
    EXPECT_EQ(stored(QStringLiteral("SELECT [KeyParent] FROM [Herbiers] WHERE [ID Herbiers]=7")).toString(),
              QStringLiteral("4-Déterminations"));
    EXPECT_TRUE(stored(QStringLiteral("SELECT [KeyParent] FROM [Herbiers] WHERE [ID Herbiers]=8")).isNull());

    // A parent key the table refuses: nothing written, and no edit left pending on the
    // module's shared records, which the next write uses.
    EXPECT_FALSE(editor->ChangeParent(QString(300, QLatin1Char('x')), 1, kHerbiers, 8));
    EXPECT_TRUE(stored(QStringLiteral("SELECT [KeyParent] FROM [Herbiers] WHERE [ID Herbiers]=8")).isNull());
    EXPECT_EQ(ModuleRecordset(kHerbiers)->EditMode(), db::dbEditNone);

    IndividuFieldsList(12, module, 4);
    EXPECT_TRUE(editor->ChangeParent(module, 5, module, 4));
    EXPECT_EQ(stored(QStringLiteral("SELECT [KeyParent] FROM [Déterminations] WHERE [ID Déterminations]=4")).toString(),
              QStringLiteral("5-Déterminations"));
    EXPECT_EQ(stored(QStringLiteral("SELECT [ID Individus] FROM [Déterminations] WHERE [ID Déterminations]=4")).toInt(), 13);
    EXPECT_EQ(stored(QStringLiteral("SELECT [ID Individus] FROM [Herbiers] WHERE [ID Herbiers]=7")).toInt(), 13);
    EXPECT_EQ(IndividuFieldValue(12, module), -1);
    // Back under an individual: no parent key.
    EXPECT_TRUE(editor->ChangeParent(QStringLiteral("Individus"), 12, module, 4));
    EXPECT_TRUE(stored(QStringLiteral("SELECT [KeyParent] FROM [Déterminations] WHERE [ID Déterminations]=4")).isNull());
}

// The main window's closing asks the editor that holds changes and saves them.
TEST_F(EditorTest, ClosingTheMainWindowSavesTheEditors)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    type(*editor, QStringLiteral("7-Herbiers"), QStringLiteral("Lieu"), QStringLiteral("Pré"));
    EXPECT_TRUE(editor->ToSave());
    support::ScriptedMessages messages;
    messages.answer(desktop::vbCancel);
    EXPECT_TRUE(window->MDIForm_QueryUnload());
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
    messages.answer(desktop::vbYes);
    EXPECT_FALSE(window->MDIForm_QueryUnload());
    EXPECT_EQ(lieu7(), QStringLiteral("Pré"));
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
}

} // namespace
} // namespace recordeditortest
