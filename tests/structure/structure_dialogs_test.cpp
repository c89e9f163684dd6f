// The structure editor's dialogs as the user meets them: the descriptor dialog of a list
// field with the synchronisation from its menu, the display-expression editor (Form14)
// with its picker, its example and its checks, and the export of the structure.

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

#include "common/file_dialog.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "query/components/module_field_tree.h"
#include "registry/field_expressions.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "structure/window/form14.h"
#include "structure_editor_fixture.h"
#include "support/chosen_file.h"
#include "support/file_digest.h"

namespace structuretest {
namespace {

// Drives the structure editor through its real widgets to check three of its dialogs from start to
// finish. The fixture, built on StructureEditorTest, adds three Carnet fields to the structure
// table, loads the base, opens the editor and keeps its property grid. Helpers select a field or a
// module in the tree, find property rows by the code stored in their first cell, and press a row's
// "..." button. Modal dialogs are reached in two ways: a recorder installed through the service
// registry stands in for the entry wizard, and a zero-delay timer catches Form14 as the active
// modal widget. The export tests add a ChosenFile that records file-dialog requests and supplies
// the chosen path.
const QString kCarnet = QStringLiteral("Carnet");
const QString kTitle = QStringLiteral("Ombrelys");
// Compared whole with the synchronisation prompt, so the CRLF pairs and the blank line must match
// exactly.
const QString kQuestion = QStringLiteral(
    "Synchroniser la liste des descripteurs à partir des données de la base de données ?\r\n"
    "Attention, les descripteurs non référencées seront supprimées définitivement...\r\n\r\n"
    "Voulez-vous procéder à la synchronisation ?");
// The two error prompts of "< Valider >"; braces are checked first, so an expression wrong on both
// counts gets kBraces.
const QString kBraces = QStringLiteral("Erreur: Vérifier le nombre d'accolades dans l'expression");
const QString kBrackets = QStringLiteral("Erreur: Vérifier le nombre de crochets dans l'expression");
// Expected when the export target is the open base itself, whether it is named directly or reached
// through a symbolic or hard link.
const QString kRefused =
    QStringLiteral("Le fichier choisi est celui de la base ouverte : la structure ne peut pas y être exportée.");

// A field row of the notebook, its caption apart from its column.
void addField(db::Recordset& rows, const QString& column, const QString& caption, TypeChamp type, int index, int flags)
{
    // Appends one TabEdit row for the Carnet module. The column goes into Table, the caption into
    // NomObjet and the type into Version. Update commits the row on the caller's recordset.
    rows.AddNew();
    rows.Fields(QStringLiteral("Type")).setValue(QStringLiteral("TabEdit"));
    rows.Fields(QStringLiteral("Index")).setValue(index);
    rows.Fields(QStringLiteral("Table")).setValue(column);
    rows.Fields(QStringLiteral("NomModule")).setValue(kCarnet);
    rows.Fields(QStringLiteral("NomObjet")).setValue(caption);
    // The type enumerator is written as decimal text, not as its name.
    rows.Fields(QStringLiteral("Version")).setValue(QString::number(type));
    rows.Fields(QStringLiteral("Flags")).setValue(flags);
    rows.Fields(QStringLiteral("ModuleConnexion")).setValue(QStringLiteral("User"));
    rows.Update();
}

// What the descriptor dialog hands the wizard, and a step the user takes inside it.
class RecordingWizard : public models::EntryWizard
{
public:
    // Shows no wizard. It records every argument and the fields it was given, runs `during` while
    // the dialog's call is still in progress, and returns 0.
    int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) override
    {
        ++runs;
        title = tab.Caption;
        start = index;
        owner = parent;
        for (const auto& field : tab.items())
            shown << field;
        // Read while the dialog is still running, so the test can see the null rule the field has
        // at that moment. It is true only when exactly one field is passed.
        allowNullDuring = tab.Count() == 1 && tab.Item(0)->AllowNull();
        if (during)
            during(tab);
        return 0;
    }

    int runs = 0;
    QString title;
    int start = 0;
    // A non-null sentinel, so that a null owner after the run shows the dialog really passed
    // nullptr, not that the field was never set.
    QWidget* owner = reinterpret_cast<QWidget*>(1);
    QList<std::shared_ptr<Cl_Edition>> shown;
    bool allowNullDuring = false;
    // Optional step run inside CreateWizard; it stands for what the user does while the dialog is
    // open.
    std::function<void(Cl_Editions&)> during;
};

class StructureDialogsTest : public StructureEditorTest
{
protected:
    void SetUp() override
    {
        StructureEditorTest::SetUp();
        // If the base fixture failed there is no window to load, so stop and report that failure
        // alone.
        if (HasFatalFailure())
            return;
        {
            // The recordset goes out of scope at the closing brace, before LoadDataBase reads the
            // structure table.
            db::RecordsetPtr rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            // Couleur is ct_lsitems flagged cf_NotNull, and Teintes is ct_lscheck without that
            // flag. Lieu_dit is ct_texte with the caption "Lieu-dit", which the expression tests
            // need to tell the shown form from the stored one.
            addField(*rows, QStringLiteral("Couleur"), QStringLiteral("Couleur"), ct_lsitems, 3, cf_User | cf_NotNull);
            addField(*rows, QStringLiteral("Teintes"), QStringLiteral("Teintes"), ct_lscheck, 4, cf_User);
            addField(*rows, QStringLiteral("Lieu_dit"), QStringLiteral("Lieu-dit"), ct_texte, 5, cf_User);
        }
        // Queues an OK for any message box that loading raises, so the load does not block.
        messages.answer(desktop::vbOK);
        ASSERT_TRUE(window->LoadDataBase());
        editor = open();
        ASSERT_TRUE(editor);
        editor->activateWindow();
        // The clicks that follow land only once the editor is the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        // The property grid that rowOfCode, value and pressButtonOf search.
        page = editor->MSFlexGrid3();
    }

    // Looks the column up in Carnet's edit list; returns nullptr when the module has no list.
    std::shared_ptr<Cl_Edition> field(const QString& column) const
    {
        const auto fields = ModuleTabEdition(kCarnet);
        return fields ? fields->Item(fields->Index(column)) : nullptr;
    }

    // The notebook's records, one per row of values by column, all of one individual;
    // the required list holds a value in each.
    static void setRecords(const QList<QVariantMap>& records)
    {
        // Empties the table, so each case starts from exactly the rows given.
        MainDB()->Execute(QStringLiteral("DELETE * FROM [Carnet]"));
        db::RecordsetPtr individuals = MainDB()->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        // A Carnet row needs an individual. One is created only when Individus is empty, and
        // MoveFirst puts the cursor on a row so that its ID can be read.
        if (individuals->IsEOF()) {
            individuals->AddNew();
            individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
            individuals->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("1"));
            individuals->Update();
            individuals->MoveFirst();
        }
        const QVariant individual = individuals->Fields(QStringLiteral("ID Individus")).Value();
        db::RecordsetPtr rows = MainDB()->OpenRecordset(kCarnet, db::dbOpenTable);
        // All the inserts are committed together after the loop.
        MainDB()->BeginTrans();
        for (const QVariantMap& values : records) {
            rows->AddNew();
            rows->Fields(QStringLiteral("ID Individus")).setValue(individual);
            // Every row starts with "Gris" so the required Couleur is never empty; a Couleur entry
            // in the map overwrites it.
            rows->Fields(QStringLiteral("Couleur")).setValue(QStringLiteral("Gris"));
            for (auto it = values.begin(); it != values.end(); ++it)
                rows->Fields(it.key()).setValue(it.value());
            rows->Update();
        }
        MainDB()->CommitTrans();
    }
    static QString descriptors(const QString& column)
    {
        // The stored descriptor list, compared by the tests as semicolon-separated text.
        return GetProperty(kCarnet, column, QStringLiteral("Descripteur"));
    }

    void showField(const QString& column)
    {
        // Selects the field's node as a user would. The parent is expanded first, because a click
        // on the rect of a collapsed child would miss it. The last assertion checks that the
        // editor's current field followed the click.
        const auto shown = field(column);
        ASSERT_TRUE(shown) << column.toStdString();
        QTreeWidgetItem* node = FindNode(*editor->TreeView1(), shown->key());
        ASSERT_TRUE(node);
        node->parent()->setExpanded(true);
        click(*editor->TreeView1(), node);
        ASSERT_EQ(editor->state().CurrentField, shown->champ());
    }
    void showModulePage(const QString& module)
    {
        // Shows the module list under the Bases node, then clicks the module's row, which is its
        // ColAddin index plus one.
        click(*editor->TreeView1(), FindNode(*editor->TreeView1(), QStringLiteral("Bases")));
        QTableWidget* list = editor->MSFlexGrid2();
        const int row = ColAddin.Item(module) + 1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        ASSERT_EQ(editor->state().CurrentModule, module);
    }
    int rowOfCode(int code) const
    {
        // Returns the first row whose column-0 item holds `code` under kRowDataRole, or -1. With
        // -1, value() gets a null item from QTableWidget::item and returns an empty string.
        for (int row = 0; row < page->rowCount(); ++row) {
            const QTableWidgetItem* item = page->item(row, 0);
            if (item && item->data(structure::kRowDataRole).toInt() == code)
                return row;
        }
        return -1;
    }
    QString value(int code) const
    {
        const QTableWidgetItem* item = page->item(rowOfCode(code), 1);
        return item ? item->text() : QString();
    }
    // A press on the property row, then on its "..." button.
    void pressButtonOf(int code)
    {
        // The row is clicked first, because the "..." button (Picture3) is asserted visible only
        // once the row is selected.
        const int row = rowOfCode(code);
        ASSERT_GE(row, 0) << code;
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, page->visualRect(page->model()->index(row, 0)).center());
        QToolButton* button = editor->Picture3();
        ASSERT_FALSE(button->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Found by object name under MenuListe, the menu that the descriptor test expects on the list
    // field.
    QAction* synchronise() const { return editor->MenuListe()->findChild<QAction*>(QStringLiteral("mnulssynchro")); }

    // Opens the expression editor from the module page and lets `act` use it while it is
    // shown; true when it was shown.
    bool withExpressionEditor(const std::function<void(structure::Form14&)>& act)
    {
        // The timer is queued before the press, so it fires inside the modal loop that the press
        // starts. It then runs `act` on the active Form14 and closes the dialog if `act` left it
        // open, so the press returns. If no Form14 is active when it fires, `shown` stays false.
        bool shown = false;
        QTimer::singleShot(0, editor, [&] {
            auto* dialog = qobject_cast<structure::Form14*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            act(*dialog);
            if (dialog->isVisible())
                dialog->close();
        });
        // The module page's row coded 12 opens the expression editor.
        pressButtonOf(12);
        return shown;
    }

    structure::Form12* editor = nullptr;
    QTableWidget* page = nullptr;
};

// The dialog shows the field alone, may leave it empty while it is open, offers the
// list menu, and counts the list as stored when it closes, after a synchronisation too.
TEST_F(StructureDialogsTest, DescriptorDialogOnAFieldThatRefusesNull)
{
    // Three descriptors stored, so the row below must read "3 descripteur(s)".
    SetProperty(kCarnet, QStringLiteral("Couleur"), QStringLiteral("Descripteur"), QStringLiteral("Vert;Ocre;Brun"));
    showField(QStringLiteral("Couleur"));
    ASSERT_EQ(value(27), QStringLiteral("3 descripteur(s)"));
    ASSERT_FALSE(field(QStringLiteral("Couleur"))->AllowNull());

    // The recorder is declared before the installation, so it outlives it: `installed` is
    // destroyed first.
    RecordingWizard wizard;
    services::Installed<models::EntryWizard> installed{&wizard};
    // Runs while the dialog is open. The field's submenu must be the editor's list menu. The
    // records are then reduced to Rouge and Bleu, and a synchronisation answered Yes rebuilds
    // Vert;Ocre;Brun from them.
    wizard.during = [this](Cl_Editions& tab) {
        EXPECT_EQ(tab.Item(0)->SubMenu(), editor->MenuListe());
        setRecords({{{QStringLiteral("Couleur"), QStringLiteral("Rouge")}},
                    {{QStringLiteral("Couleur"), QStringLiteral("Bleu")}}});
        messages.answer(desktop::vbYes);
        synchronise()->trigger();
    };
    // Row 27 is the row whose count was checked above; its button opens the descriptor dialog.
    pressButtonOf(27);

    EXPECT_EQ(wizard.runs, 1);
    EXPECT_EQ(wizard.title, QStringLiteral("Liste des descripteurs"));
    EXPECT_EQ(wizard.start, -1);
    EXPECT_EQ(wizard.owner, nullptr);
    ASSERT_EQ(wizard.shown.size(), 1);
    EXPECT_EQ(wizard.shown.front(), field(QStringLiteral("Couleur")));
    // Null was allowed while the dialog ran and is refused again afterwards, so the dialog's
    // change does not outlast it.
    EXPECT_TRUE(wizard.allowNullDuring);
    EXPECT_FALSE(field(QStringLiteral("Couleur"))->AllowNull());
    // Rebuilt from the records in their order, so two descriptors, and the grid row reads "2
    // descripteur(s)".
    EXPECT_EQ(descriptors(QStringLiteral("Couleur")), QStringLiteral("Rouge;Bleu"));
    EXPECT_EQ(value(27), QStringLiteral("2 descripteur(s)"));
    // The text box still open over the row shows the new count.
    EXPECT_EQ(editor->Text3()->text(), QStringLiteral("2 descripteur(s)"));
    // The dialog changes nothing of the structure.
    EXPECT_FALSE(editor->HasChanges());
}

TEST_F(StructureDialogsTest, SynchronisationRebuildsTheListFromTheRecords)
{
    // A default QString is null; setRecords turns it into a Null variant, unlike an empty string.
    const QString kNull;
    // 10,000 distinct words, which must all come back, joined in record order.
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("Mot %1").arg(i);
    // Every case starts from Vert;Ocre. For example, " Bleu ; rouge", "Jaune", "bleu" split and
    // trim to Bleu, rouge, Jaune, bleu. The last equals Bleu apart from case and is dropped, and
    // Vert and Ocre are referenced by no record, giving Bleu;rouge;Jaune. When the records yield
    // no part at all, the list is kept.
    const struct {
        const char* what;
        const char* column;
        QStringList values; // one record each; a null QString stores Null
        int answer;
        bool asked;
        QString expected;
    } cases[] = {
        {"parts trimmed, first form kept, case duplicates and unused descriptors dropped", "Teintes",
         {QStringLiteral(" Bleu ; rouge"), QStringLiteral("Jaune"), QStringLiteral("bleu")}, desktop::vbYes, true,
         QStringLiteral("Bleu;rouge;Jaune")},
        {"a single list", "Couleur", {QStringLiteral("Gris"), QStringLiteral("gris")}, desktop::vbYes, true,
         QStringLiteral("Gris")},
        {"an empty table", "Teintes", {}, desktop::vbYes, true, QStringLiteral("Vert;Ocre")},
        {"an empty column", "Teintes", {kNull, kNull}, desktop::vbYes, true, QStringLiteral("Vert;Ocre")},
        {"separators only", "Teintes", {QStringLiteral(";"), QStringLiteral(" ; ;")}, desktop::vbYes, true,
         QStringLiteral("Vert;Ocre")},
        {"the answer no", "Teintes", {QStringLiteral("Bleu")}, desktop::vbNo, true, QStringLiteral("Vert;Ocre")},
        {"10,000 distinct values", "Teintes", many, desktop::vbYes, true, many.join(QLatin1Char(';'))},
        {"a field that is not a list", "Remarque", {QStringLiteral("Bleu")}, desktop::vbYes, false,
         QStringLiteral("Vert;Ocre")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString column = QString::fromUtf8(c.column);
        // Reset for each case, so one case's result never feeds the next.
        SetProperty(kCarnet, column, QStringLiteral("Descripteur"), QStringLiteral("Vert;Ocre"));
        QList<QVariantMap> records;
        for (const QString& v : c.values)
            records << QVariantMap{{column, v.isNull() ? QVariant() : QVariant(v)}};
        setRecords(records);
        showField(column);
        const auto shown = field(column);
        // Non-empty cached values, so the test can see whether a run clears them.
        shown->ChpEdition()->LsArray = Variant(QStringLiteral("cache"));
        shown->ChpEdition()->SQLlsItems = QStringLiteral("Vert;Ocre");
        // The message count before the trigger, so the test can check that exactly one question is
        // asked, and only when `asked` is true.
        const int before = int(messages.messages().size());
        if (c.asked)
            messages.answer(c.answer);
        synchronise()->trigger();
        ASSERT_EQ(int(messages.messages().size()), before + (c.asked ? 1 : 0));
        if (c.asked) {
            const desktop::MessageRequest& asked = messages.messages().last();
            EXPECT_EQ(asked.prompt, kQuestion);
            EXPECT_EQ(asked.buttons(), desktop::vbYesNo);
            EXPECT_EQ(asked.icon(), desktop::vbExclamation);
            EXPECT_EQ(asked.title, kTitle);
        }
        EXPECT_EQ(descriptors(column), c.expected);
        // The cached list is dropped after a run, so that the list shows the stored one.
        const bool ran = c.asked && c.answer == desktop::vbYes;
        EXPECT_EQ(shown->ChpEdition()->LsArray.isEmpty(), ran);
        EXPECT_EQ(shown->ChpEdition()->SQLlsItems.isEmpty(), ran);
    }
}

// "< Valider >" checks the count of braces, then of brackets; only the counts matter.
TEST_F(StructureDialogsTest, ExpressionEditorChecksBracesThenBrackets)
{
    // Only counts are compared. "}[Carnet.Remarque]{" holds one of each brace and one of each
    // bracket, so it passes despite their order. "{[Carnet.Remarque" is short on both counts and
    // gets the brace message.
    const struct {
        const char* text;
        QString message; // empty: accepted
    } cases[] = {
        {"{[Carnet.Remarque]", kBraces},
        {"[Carnet.Remarque", kBrackets},
        {"{[Carnet.Remarque", kBraces},
        {"}[Carnet.Remarque]{", QString()},
        {"{[Carnet.Remarque]} m", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh dialog for each case, so no text or result carries over.
        structure::Form14 dialog(editor);
        dialog.CbModule1()->LoadStructure(kCarnet, true, 17);
        dialog.show();
        dialog.Text1()->setText(QString::fromUtf8(c.text));
        const int before = int(messages.messages().size());
        // An OK is queued only when an error box is expected, so that box does not block the
        // click.
        if (!c.message.isEmpty())
            messages.answer(desktop::vbOK);
        // Label1(1) is "< Valider >".
        QTest::mouseClick(dialog.Label1(1), Qt::LeftButton);
        if (c.message.isEmpty()) {
            EXPECT_EQ(int(messages.messages().size()), before);
            // Accepted: Result "1" and the dialog hidden. Refused: Result "0", the dialog still
            // shown and the text kept.
            EXPECT_EQ(dialog.Result(), QStringLiteral("1"));
            EXPECT_FALSE(dialog.isVisible());
        } else {
            ASSERT_EQ(int(messages.messages().size()), before + 1);
            EXPECT_EQ(messages.messages().last().prompt, c.message);
            EXPECT_EQ(messages.messages().last().icon(), desktop::vbCritical);
            EXPECT_EQ(messages.messages().last().title, kTitle);
            EXPECT_EQ(dialog.Result(), QStringLiteral("0"));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.Text1()->text(), QString::fromUtf8(c.text));
        }
    }
}

// The picker puts the field in brackets at the caret or over the selection, by its button
// and by a double click; the example steps through the module's records.
TEST_F(StructureDialogsTest, ExpressionEditorPickerAndExample)
{
    // Three records in a known order for the example buttons.
    setRecords({{{QStringLiteral("Remarque"), QStringLiteral("Alpha")}},
                {{QStringLiteral("Remarque"), QStringLiteral("Bêta")}},
                {{QStringLiteral("Remarque"), QStringLiteral("Gamma")}}});
    structure::Form14 dialog(editor);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Générateur de code champs"));
    EXPECT_EQ(dialog.Label3()->text(), QStringLiteral("Créer une combinaison de texte et de champs pour définir le "
                                                      "format d'affichage  (écrire les champs entre crochets)"));
    EXPECT_EQ(dialog.Label2()->text(),
              QStringLiteral("Note: Utiliser les accolades { } pour que le texte hérite de la valeur du champ (si le "
                             "champ est nul alors le texte situé entre les accolades sera nul)"));
    EXPECT_EQ(dialog.Frame1()->title(), QStringLiteral("Exemple"));
    EXPECT_EQ(dialog.Label1(0)->text(), QStringLiteral("< Fermer >"));
    EXPECT_EQ(dialog.Label1(1)->text(), QStringLiteral("< Valider >"));
    dialog.CbModule1()->LoadStructure(kCarnet, true, 17);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    CbModule& picker = *dialog.CbModule1();
    // The field that Command1 and the double click will insert.
    picker.setChampSelected(QStringLiteral("Carnet.Remarque"));
    ASSERT_EQ(picker.ChampSelected(), QStringLiteral("Carnet.Remarque"));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit& text = *dialog.Text1();
    text.setFocus();
    text.setText(QStringLiteral("Note : "));
    // With the caret at 4 in "Note : ", the field lands right after "Note", giving
    // "Note[Carnet.Remarque] : ".
    text.setCursorPosition(4);
    QTest::mouseClick(dialog.Command1(), Qt::LeftButton);
    EXPECT_EQ(text.text(), QStringLiteral("Note[Carnet.Remarque] : "));
    // Focus goes back to the text, and "Note" (0 to 4) is selected. The single click makes the
    // tree item current, and the double click replaces the selection. "Note[Carnet.Remarque] : "
    // becomes "[Carnet.Remarque][Carnet.Remarque] : ".
    text.setFocus();
    text.setSelection(0, 4);
    QTreeWidget& tree = *picker.TreeView1();
    QTreeWidgetItem* item = tree.currentItem();
    ASSERT_TRUE(item);
    const QPoint centre = tree.visualItemRect(item).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(text.text(), QStringLiteral("[Carnet.Remarque][Carnet.Remarque] : ")) << text.text().toStdString();

    // Within angle brackets the example should read "<Alpha>" and so on, so a stale example is
    // easy to tell apart.
    text.setText(QStringLiteral("<[Carnet.Remarque]>"));
    // Editing leaves the example as it was until a record button is pressed.
    const QString shownBefore = dialog.Label4()->text();
    QStringList seen;
    const auto step = [&](int index) {
        QTest::mouseClick(dialog.Command2(index), Qt::LeftButton);
        seen << dialog.Label4()->text();
    };
    EXPECT_NE(shownBefore, QStringLiteral("<Alpha>"));
    // Starts on Alpha, so the four presses give a fixed sequence, each Label4 text captured after
    // its press.
    ModuleRecordset(kCarnet)->MoveFirst();
    step(0); // before the first: back to the first
    step(1);
    step(1);
    step(1); // past the last: the first again
    EXPECT_EQ(seen, (QStringList{QStringLiteral("<Alpha>"), QStringLiteral("<Bêta>"), QStringLiteral("<Gamma>"),
                                 QStringLiteral("<Alpha>")}));
    // The module's recordset stays where the buttons left it.
    EXPECT_EQ(ModuleRecordset(kCarnet)->Fields(QStringLiteral("Remarque")).Value().toString(), QStringLiteral("Alpha"));
}

// Opened from the module page: the text shows the tree's form, a confirmation stores
// the permanent form, "< Fermer >" and the close box store nothing, and an unchanged
// expression confirmed changes nothing.
TEST_F(StructureDialogsTest, ExpressionEditorFromTheModulePage)
{
    // Stored with the column name Lieu_dit, while the editor shows the caption "Lieu-dit".
    const QString stored = QStringLiteral("{[Carnet.Lieu_dit] }[Carnet.Remarque]");
    // Set directly in TabAddins, not through the editor, so the editor starts with no changes.
    TabAddins[std::size_t(ColAddin.Item(kCarnet))].ChampsLabel = stored;
    showModulePage(kCarnet);
    const auto storedLabel = [] { return TabAddins[std::size_t(ColAddin.Item(kCarnet))].ChampsLabel; };

    QString opened;
    // Confirms the text unchanged: the caption form is shown, the stored form is untouched and no
    // change is recorded.
    ASSERT_TRUE(withExpressionEditor([&](structure::Form14& dialog) {
        opened = dialog.Text1()->text();
        EXPECT_EQ(dialog.CbModule1()->NomModule(), kCarnet);
        QTest::mouseClick(dialog.Label1(1), Qt::LeftButton);
    }));
    EXPECT_EQ(opened, QStringLiteral("{[Carnet.Lieu-dit] }[Carnet.Remarque]"));
    EXPECT_EQ(storedLabel(), stored);
    EXPECT_FALSE(editor->HasChanges());

    const struct {
        const char* how;
        std::function<void(structure::Form14&)> close;
    } closings[] = {
        {"< Fermer >", [](structure::Form14& dialog) { QTest::mouseClick(dialog.Label1(0), Qt::LeftButton); }},
        {"the close box", [](structure::Form14& dialog) { dialog.close(); }},
    };
    // Each way of closing must give Result "0" and leave the stored expression and the change
    // state as they were.
    for (const auto& c : closings) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(withExpressionEditor([&](structure::Form14& dialog) {
            dialog.Text1()->setText(QStringLiteral("[Carnet.Remarque]"));
            c.close(dialog);
            EXPECT_EQ(dialog.Result(), QStringLiteral("0"));
        }));
        EXPECT_EQ(storedLabel(), stored);
        EXPECT_FALSE(editor->HasChanges());
    }

    // Typed with the caption "Lieu-dit"; it must be stored with the column Lieu_dit and counted as
    // a change.
    ASSERT_TRUE(withExpressionEditor([](structure::Form14& dialog) {
        dialog.Text1()->setText(QStringLiteral("[Carnet.Lieu-dit] ([Carnet.Remarque])"));
        QTest::mouseClick(dialog.Label1(1), Qt::LeftButton);
    }));
    EXPECT_EQ(storedLabel(), QStringLiteral("[Carnet.Lieu_dit] ([Carnet.Remarque])"));
    EXPECT_TRUE(editor->HasChanges());
    // The page and the text box still open over the row show the new example.
    EXPECT_EQ(value(12), editor->ExampleLabel(kCarnet));
    EXPECT_EQ(editor->Text3()->text(), value(12));

    // A long expression is stored whole; a path that no field answers stays as typed.
    const QString longText = QStringLiteral("{[Carnet.Remarque] }").repeated(100) + QStringLiteral("[Carnet.Disparu]");
    ASSERT_GE(longText.size(), 2000);
    ASSERT_TRUE(withExpressionEditor([&](structure::Form14& dialog) {
        dialog.Text1()->setText(longText);
        QTest::mouseClick(dialog.Label1(1), Qt::LeftButton);
    }));
    EXPECT_EQ(storedLabel(), longText);

    // An emptied expression is stored empty.
    ASSERT_TRUE(withExpressionEditor([](structure::Form14& dialog) {
        // An emptied text, confirmed, stores an empty QString.
        dialog.Text1()->clear();
        QTest::mouseClick(dialog.Label1(1), Qt::LeftButton);
    }));
    EXPECT_EQ(storedLabel(), QString());
}

class StructureExportMenuTest : public StructureDialogsTest
{
protected:
    QAction* exportEntry() const { return editor->MenuFichier()->findChild<QAction*>(QStringLiteral("mnuexport")); }
    // Lists the export folder, hidden entries included, so that any file the export writes shows
    // up in the comparison.
    QStringList files() const { return QDir(file.folder().path()).entryList(QDir::Files | QDir::Hidden); }

    // Records each file-dialog request and answers with `answer`. In ACancelWritesNothing no
    // answer is set, and nothing may be written.
    support::ChosenFile chosen;
};

TEST_F(StructureExportMenuTest, ACancelWritesNothing)
{
    // Folder contents before the export; they must match afterwards.
    const QStringList before = files();
    exportEntry()->trigger();
    ASSERT_EQ(chosen.requests.size(), 1);
    EXPECT_EQ(chosen.requests.front().mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(chosen.requests.front().filter, FileDialogFilter(8));
    EXPECT_TRUE(chosen.requests.front().confirmOverwrite);
    // The dialog asks about the file that will be written, its extension added.
    EXPECT_EQ(chosen.requests.front().defaultSuffix, QStringLiteral("obx"));
    EXPECT_EQ(files(), before);
}

// The saved structure is exported under the name given, ".obx" added; what the editor
// holds unsaved is not in it; nothing is said on success.
TEST_F(StructureExportMenuTest, WritesTheSavedStructureSilently)
{
    // Makes an unsaved change to Carnet's NomObjet; the export must still carry the saved name.
    showModulePage(kCarnet);
    editor->Properties().SetStructureProperty(QStringLiteral("NomObjet"), Variant(QStringLiteral("Page")));
    ASSERT_TRUE(editor->HasChanges());
    // Given without an extension; the copy is then opened at Copie.obx.
    chosen.answer = file.folder().file(QStringLiteral("Copie"));
    const int before = int(messages.messages().size());
    exportEntry()->trigger();
    // Success shows no message.
    EXPECT_EQ(int(messages.messages().size()), before);

    // Checks that the copy's Addin row for Carnet still has NomObjet "Carnet", not the unsaved
    // "Page".
    const db::DatabasePtr copy = db::OpenDatabase(chosen.answer + QStringLiteral(".obx"));
    db::RecordsetPtr rows = copy->OpenRecordset(
        QStringLiteral("SELECT [NomObjet] FROM [RVTableDefs] WHERE [Type] = 'Addin' AND [NomModule] = 'Carnet'"),
        db::dbOpenDynaset);
    ASSERT_FALSE(rows->IsEOF());
    EXPECT_EQ(rows->Fields(0).Value().toString(), kCarnet);
    rows->Close();
    copy->Close();
}

TEST_F(StructureExportMenuTest, TheOpenBaseAndAMissingFolderAreReported)
{
    const QString basePath = MainDB()->Name();
    // A symbolic link through QFile::link and a hard link through POSIX link(); both lead to the
    // open base's file.
    const QString symbolic = file.folder().file(QStringLiteral("Lien.obx"));
    ASSERT_TRUE(QFile::link(basePath, symbolic));
    const QString hard = file.folder().file(QStringLiteral("Dur.obx"));
    ASSERT_EQ(::link(QFile::encodeName(basePath).constData(), QFile::encodeName(hard).constData()), 0);
    // The base's digest, which must be the same after every case.
    const QByteArray before = support::fileDigest(basePath);
    const struct {
        QString target;
        QString message; // empty: the layer's reason
    } cases[] = {
        {basePath, kRefused},
        {symbolic, kRefused},
        {hard, kRefused},
        {file.folder().file(QStringLiteral("absent/Copie.obx")), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        chosen.answer = c.target;
        // Each case expects one critical box, answered OK.
        messages.answer(desktop::vbOK);
        exportEntry()->trigger();
        const desktop::MessageRequest& shown = messages.messages().last();
        if (c.message.isEmpty())
            EXPECT_FALSE(shown.prompt.isEmpty());
        else
            EXPECT_EQ(shown.prompt, c.message);
        EXPECT_EQ(shown.icon(), desktop::vbCritical);
        EXPECT_EQ(shown.title, kTitle);
        EXPECT_EQ(support::fileDigest(basePath), before);
    }
    // A failed export does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(file.folder().file(QStringLiteral("absent"))));
    // The editor goes on with its base.
    EXPECT_TRUE(MainDB()->FindTableDef(registry::kStructureTable));
}

} // namespace
} // namespace structuretest
