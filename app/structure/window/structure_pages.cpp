// What the structure editor writes into its grids: one row of the module list, one row
// of the field list with its flag cells, the module and field pages of the property grid,
// the help of a property and the example of a module's abbreviated display. No step
// shows a message: a module, field or value that cannot be read leaves its cell as it is.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "structure/structure_log.h"
#include "structure/window/structure_editor.h"

namespace structure {
namespace {

// Writes the structure editor's grids from the module registry, TabAddins found through ColAddin,
// and from the current module's field editions. ShowModuleList and ShowFieldList rewrite one list
// row each; ShowModulePage and ShowFieldPage lay the property grid through layPage from codes 10
// and 20 and fill its value column. Each property row keeps its code in kRowDataRole, which
// ShowPropertyHelp, refreshPage and the editors read back. Reads that can fail go through guarded
// or the passOver helpers, so a failure logs under lcStructure and leaves the cell as it was.
constexpr qint32 kModulePage = 10;
constexpr qint32 kFieldPage = 20;
// Its row on the field page is 27 - 20 = 7, which ShowFieldPage fills with a descriptor count or
// hides.
constexpr qint32 kDescriptorRow = 27;

// The program's title, shown as the library of the two built-in modules.
const QString kProgramTitle = QStringLiteral("Ombrelys");

// Pairs a property code with its help; helpText searches the table in order.
struct Help
{
    qint32 code;
    const char* text;  // UTF-8
};

// Codes 10 to 12 cover the first three rows of the module page and 20 to 29 every row of the field
// page; codes 13 and 14 have no help.
constexpr Help kHelp[] = {
    {10, "Indiquer le nom du Module"},
    {11, "Indiquer le nom usuel pour spécifier un seul enregistrement"},
    {12, "Combinaison de champs et de textes pour l'affichage abrégé d'un enregistrement"},
    {20, "Indiquer l'appellation usuelle du champ"},
    {21, "Sélectionner le Type du champ"},
    {22, "La valeur nulle est elle interdite ?"},
    {23, "La valeur du champ doit elle être Unique dans le Module ?"},
    {24, "La combinaison formée par tous les champs cochés dans la colonne doit elle être Unique ?"},
    {25, "Le champ doit il être lié au champ précédent dans l'assistant de saisie ? Tester l'Interface pour vérifier"},
    {26, "Indiquer une description ou des explications concernant le contenu du champ"},
    {27, "Ajouter/modifier/supprimer les descripteurs prédéfinis pour le champ sélectionné"},
    {28, "Indiquer une règle unique pour valider le champ (ex: >0 ou <>\"Exemple\""},
    {29, "Indiquer le message qui apparaîtra si la règle de validation n'est pas respectée"},
};

QString helpText(qint32 code)
{
    for (const Help& help : kHelp) {
        if (help.code == code)
            return QString::fromUtf8(help.text);
    }
    // An unknown code gives an empty help, so the label ends with the caption and ": ".
    return QString();
}

QIcon image(const QString& key)
{
    registry::ModuleImages* images = registry::moduleImages();
    return images ? images->Image(key) : QIcon();
}

// The item of a cell, made when the grid has none yet.
QTableWidgetItem& cell(QTableWidget& grid, int row, int column)
{
    // New items are enabled and selectable but not editable, so the grid never opens an editor of
    // its own; the editors are laid over it.
    QTableWidgetItem* item = grid.item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid.setItem(row, column, item);
    }
    return *item;
}

void setText(QTableWidget& grid, int row, int column, const QString& text)
{
    cell(grid, row, column).setText(text);
}

int rowData(const QTableWidget& grid, int row)
{
    const QTableWidgetItem* item = grid.item(row, 0);
    // A row without an item in column 0 reads as 0.
    return item ? item->data(kRowDataRole).toInt() : 0;
}

// Cuts the property grid back to one row, then gives it the page's rows with their
// captions and row codes. Laying a page selects no property.
void layPage(QTableWidget& grid, qint32 firstCode, int rows)
{
    // The blocker keeps the rebuild from raising a property selection. Cutting to one row first
    // removes the other page's values below row 0, while row 0's caption and code are rewritten.
    const QSignalBlocker quiet(grid);
    grid.setRowCount(1);
    grid.setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // For the field page, 10 rows from code 20 give codes 20 to 29.
        const qint32 code = firstCode + row;
        const PropertyRow* property = PropertyRowOfCode(code);
        QTableWidgetItem& caption = cell(grid, row, 0);
        caption.setText(property ? property->caption : QString());
        caption.setData(kRowDataRole, code);
        // Every row is shown again, undoing the descriptor row hidden by an earlier field page.
        grid.setRowHidden(row, false);
    }
}

// A step that reads the registry or a module: a failure passes it over.
template <typename Step>
void guarded(const char* what, Step&& step)
{
    passOverAny(lcStructure, what, std::forward<Step>(step));
}

} // namespace

QString BooleanText(bool value)
{
    // These are the texts the combo box offers and Combo1_Validate compares with, so the cells and
    // the editor agree.
    return value ? QStringLiteral("Vrai") : QStringLiteral("Faux");
}

void Form12::ShowModuleList(QString& module)
{
    // Only a list showing modules is written.
    if (rowData(*m_list, 0) != kModuleListMarker)
        return;
    if (module.isEmpty())
        module = m_state.CurrentModule;
    const qint16 slot = ColAddin.Item(module);
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return;
    // Slot 0 is list row 1; the row's data is its row number plus kModuleListMarker.
    const int row = slot + 1;
    if (row >= m_list->rowCount())
        return;
    const AddinInfo& info = TabAddins[std::size_t(slot)];
    cell(*m_list, row, 0).setData(kRowDataRole, row + kModuleListMarker);
    setText(*m_list, row, 0, info.NomModule);
    setText(*m_list, row, 5, info.NomObjet);
    const bool builtIn = info.NomModule == registry::kIndividus || info.NomModule == registry::kDeterminations;
    // The two built-in modules show the program's title as their library.
    setText(*m_list, row, 2, builtIn ? kProgramTitle : info.ModuleConnexion);
    setText(*m_list, row, 3, info.Version);
    setText(*m_list, row, 1,
            info.ModuleConnexion == QStringLiteral("User") ? QStringLiteral("Private") : QStringLiteral("Public"));
    // The record count and the example are guarded, so a failure leaves those two cells as they
    // were.
    guarded("record count", [&] { setText(*m_list, row, 4, QString::number(ModuleRecordCount(module))); });
    guarded("abbreviated example", [&] { setText(*m_list, row, 6, ExampleLabel(module)); });
}

void Form12::ShowFieldList(QString& field)
{
    if (rowData(*m_list, 0) != kFieldListMarker)
        return;
    if (field.isEmpty())
        field = m_state.CurrentField;
    const auto fields = ModuleTabEdition(m_state.CurrentModule);
    if (!fields)
        return;
    // A field not found gives position -1 and so row 0, the title row, which is skipped.
    const int position = fields->Index(field);
    const auto edition = fields->Item(position);
    const int row = position + 1;
    if (row == 0 || !edition || row >= m_list->rowCount())
        return;
    cell(*m_list, row, 0).setData(kRowDataRole, row + kFieldListMarker);
    setText(*m_list, row, 0, edition->Caption());
    setText(*m_list, row, 1, StructureProperties::TexteFromcType(edition->ctype()));
    {
        // Moving to the row that is redrawn selects nothing new.
        const QSignalBlocker quiet(m_list);
        // SetCheckCell writes into the current row, so the row to redraw is made current first.
        m_list->setCurrentCell(row, qMax(0, m_list->currentColumn()));
    }

    const qint32 flags = edition->MenuFlags();
    // The same lookup that decides whether a flag's combo box is enabled decides whether its tick
    // is drawn locked; column 5 is locked only for an inactive module.
    bool locked = m_setter.GetStructureProperty(field, 22);
    SetCheckCell(2, !edition->AllowNull(), locked);
    locked = m_setter.GetStructureProperty(field, 23);
    SetCheckCell(3, FlagSet(cf_ChampUnique, flags), locked);
    locked = m_setter.GetStructureProperty(field, 24);
    SetCheckCell(4, FlagSet(cf_ChampMixteUnique, flags), locked);
    locked = false;
    SetCheckCell(5, FlagSet(cf_Interface, flags), locked);
    setText(*m_list, row, 6, edition->TextHelp());
}

void Form12::SetCheckCell(qint32 column, bool ticked, bool& locked)
{
    // The cell written is in the list's current row, not a row passed in.
    const int row = m_list->currentRow();
    if (row < 0 || column < 0 || column >= m_list->columnCount())
        return;
    QTableWidgetItem& flag = cell(*m_list, row, column);
    flag.setText(QString());
    flag.setTextAlignment(Qt::AlignCenter);
    flag.setIcon(QIcon());
    flag.setData(kPictureKeyRole, QString());
    // An inactive module locks every flag, and the caller's variable sees it.
    if (m_state.ModuleInactive)
        locked = true;
    if (!ticked)
        return;
    const QString key = locked ? QStringLiteral("checklock") : QStringLiteral("check");
    flag.setIcon(image(key));
    // The picture key is stored beside the icon, and an unticked cell keeps both empty.
    flag.setData(kPictureKeyRole, key);
}

void Form12::ShowModulePage()
{
    // Switches to the module tab when another tab is showing.
    if (m_tabs->tabData(m_tabs->currentIndex()).toString() != QStringLiteral("module"))
        m_tabs->setCurrentIndex(TabIndex(QStringLiteral("module")));
    const int tab = TabIndex(QStringLiteral("module"));
    m_tabs->setTabText(tab, m_state.CurrentModule);
    m_tabs->setTabIcon(tab, image(m_state.CurrentModule));
    m_label->setText(QStringLiteral("Propriétés du Module <") + m_state.CurrentModule + QStringLiteral(">"));
    if (QAction* icon = Toolbar1Button(QStringLiteral("icon")))
        icon->setIcon(image(m_state.CurrentModule));
    // Five rows, codes 10 to 14.
    layPage(*m_properties, kModulePage, 5);

    const qint16 slot = ColAddin.Item(m_state.CurrentModule);
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return;
    const AddinInfo& info = TabAddins[std::size_t(slot)];
    // Taken from the registry here, and read by MSFlexGrid3_SelChange and SetCheckCell; a module
    // not found in the registry leaves the previous value.
    m_state.ModuleInactive = info.Lockable;
    setText(*m_properties, 0, 1, info.NomModule);
    setText(*m_properties, 1, 1, info.NomObjet);
    guarded("abbreviated example", [&] { setText(*m_properties, 2, 1, ExampleLabel(m_state.CurrentModule)); });
    setText(*m_properties, 3, 1, BooleanText(info.IndividuUnique));
    setText(*m_properties, 4, 1, BooleanText(info.IndividuMixteUnique));
}

void Form12::ShowFieldPage()
{
    if (m_state.CurrentField.isEmpty())
        return;
    // The field tab is inserted at index 1 the first time a field is shown.
    if (TabIndex(QStringLiteral("champ")) < 0) {
        const int index = m_tabs->insertTab(1, QString());
        m_tabs->setTabData(index, QStringLiteral("champ"));
    }
    const int tab = TabIndex(QStringLiteral("champ"));
    if (m_tabs->currentIndex() != tab)
        m_tabs->setCurrentIndex(tab);
    layPage(*m_properties, kFieldPage, 10);
    for (int row = 0; row < m_properties->rowCount(); ++row)
        cell(*m_properties, row, 1).setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const auto fields = ModuleTabEdition(m_state.CurrentModule);
    const auto field = fields ? fields->Item(fields->Index(m_state.CurrentField)) : nullptr;
    if (!field)
        return;
    setText(*m_properties, 0, 1, field->Caption());
    m_tabs->setTabText(tab, field->Caption());
    // The field page keeps its title in m_pageTitle rather than on the label, which HideEditors
    // restores from it.
    m_pageTitle = QStringLiteral("Propriétés du Champ <") + field->Caption() + QStringLiteral(">");
    m_tabs->setTabIcon(tab, image(field->IconName()));

    setText(*m_properties, 1, 1, StructureProperties::TexteFromcType(field->ctype()));
    setText(*m_properties, 2, 1, BooleanText(!field->AllowNull()));
    const qint32 flags = field->MenuFlags();
    setText(*m_properties, 3, 1, BooleanText(FlagSet(cf_ChampUnique, flags)));
    setText(*m_properties, 4, 1, BooleanText(FlagSet(cf_ChampMixteUnique, flags)));
    setText(*m_properties, 5, 1, BooleanText(FlagSet(cf_Interface, flags)));
    setText(*m_properties, 6, 1, field->TextHelp());
    // The validation rule and its message rows are filled only when the field has an edition of
    // its own.
    if (const auto& own = field->ChpEdition()) {
        setText(*m_properties, 8, 1, own->ValidationRule);
        setText(*m_properties, 9, 1, own->ValidationTexte);
    }

    const int row = kDescriptorRow - kFieldPage;
    // Only list types show a descriptor count; for any other type the row is emptied and hidden
    // until the next layPage shows it again.
    if (field->ctype() == ct_lscheck || field->ctype() == ct_lsitems) {
        guarded("descriptor list", [&] {
            const QString list = GetProperty(m_state.CurrentModule, m_state.CurrentField, QStringLiteral("Descripteur"));
            setText(*m_properties, row, 1, QString::number(ListCount(list, QStringLiteral(";"))) +
                                               QStringLiteral(" descripteur(s)"));
        });
    } else {
        setText(*m_properties, row, 0, QString());
        setText(*m_properties, row, 1, QString());
        m_properties->setRowHidden(row, true);
    }
}

void Form12::ShowPropertyHelp()
{
    const int row = m_properties->currentRow();
    if (row < 0)
        return;
    const QTableWidgetItem* caption = m_properties->item(row, 0);
    // The help is found through the row's code, not its caption.
    m_label->setText((caption ? caption->text() : QString()) + QStringLiteral(": ") +
                     helpText(rowData(*m_properties, row)));
}

QString Form12::ExampleLabel(const QString& module)
{
    // The example resolves the module's full field path on one of its records.
    return ExpressionExample(module, SQLFieldPath(module, QString(), false));
}

QString ExpressionExample(const QString& module, const QString& expression)
{
    const std::shared_ptr<db::Recordset> records =
        passOverAnyValue(lcStructure, "module recordset", [&module] { return ModuleRecordset(module); })
            .value_or(nullptr);
    if (!records)
        return expression;
    // The key of the record the recordset stands on; -1 without one.
    const auto currentId = [&module, &records]() -> qint32 {
        db::Field* key = ModuleIDField(module);
        if (!key || records->IsBOF() || records->IsEOF())
            return -1;
        const auto value = passOverValue(lcStructure, "record key", [key] { return key->Value(); });
        // A null key, or one that cannot be read, gives -1.
        return value && !value->isNull() ? value->toInt() : -1;
    };
    qint32 id = currentId();
    // With no key and a recordset that is not empty, the first record is tried once.
    if (id == -1 && !(records->IsBOF() && records->IsEOF())) {
        passOver(lcStructure, "first record", [&records] { records->MoveFirst(); });
        id = currentId();
    }
    // A key of 0 counts as no record, like -1.
    if (id < 1)
        return expression;
    return passOverAnyValue(lcStructure, "record display", [&] { return ResolveFieldExpression(module, id, expression); })
        .value_or(expression);
}

void Form12::refreshPage()
{
    // The open editor stays over its row with the help it shows: the page is laid again
    // under it without selecting anything.
    const int row = m_properties->currentRow();
    const int column = m_properties->currentColumn();
    const QString help = m_label->text();
    const bool editing = !m_text3->isHidden() || !m_combo1->isHidden();
    // The page is chosen by the code of row 0: a field page rewrites the field's list row and its
    // page, any other the module's.
    if (rowData(*m_properties, 0) == kFieldPage) {
        QString field;
        ShowFieldList(field);
        ShowFieldPage();
    } else {
        QString module;
        ShowModuleList(module);
        ShowModulePage();
    }
    // The row and column are restored with signals blocked, so no editor opens again.
    if (row >= 0 && row < m_properties->rowCount()) {
        const QSignalBlocker quiet(m_properties);
        m_properties->setCurrentCell(row, qMax(0, column));
    }
    // Without an open editor the label keeps the new page's title.
    if (!editing)
        return;
    m_label->setText(help);
    // A flag written from elsewhere (the list's double click) shows in its open combo box.
    if (!m_combo1->isHidden() && m_editRow >= 0 && m_editRow < m_properties->rowCount()) {
        // The blocker keeps the change from raising the combo box's own signals.
        const QSignalBlocker quiet(m_combo1);
        m_combo1->setCurrentText(cell(*m_properties, m_editRow, 1).text());
    }
}

void Form12::enableSave(bool enabled)
{
    // The toolbar button and the menu action are each looked up, and either may be absent.
    if (QAction* save = Toolbar1Button(QStringLiteral("save")))
        save->setEnabled(enabled);
    if (QAction* save = m_menuFichier->findChild<QAction*>(QStringLiteral("mnusave")))
        save->setEnabled(enabled);
}

} // namespace structure
