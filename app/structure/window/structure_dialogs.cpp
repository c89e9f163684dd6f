// The structure editor's dialogs: the "..." button of the property grid opens the
// display-expression editor (Form14) on the module page and the descriptor dialog on a
// list field's page; the list menu's synchronisation rebuilds a list field's descriptors
// from the module's records; the file menu exports the structure table to a new base.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableWidget>

#include "common/file_dialog.h"
#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/desktop/message_service.h"
#include "query/components/module_field_tree.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module_record_save.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "structure/structure_export.h"
#include "structure/structure_log.h"
#include "structure/window/form14.h"
#include "structure/window/structure_editor.h"
#include "widgets/window_placement.h"

namespace structure {
namespace {

const QString kTitle = QStringLiteral("Ombrelys");
constexpr int kExpressionRow = 12;
// The field page's row of the descriptor count.
constexpr int kDescriptorCountRow = 7;

std::shared_ptr<Cl_Edition> currentField(const EditorState& state)
{
    const auto fields = ModuleTabEdition(state.CurrentModule);
    return fields ? fields->Item(fields->Index(state.CurrentField)) : nullptr;
}

} // namespace

void Form12::Picture3_Click()
{
    if (propertyCode(m_editRow) == kExpressionRow)
        editDisplayExpression();
    else
        editDescriptors();
}

void Form12::editDisplayExpression()
{
    const QString module = m_state.CurrentModule;
    // The conversions of the field paths go through the main tree, every module of the
    // registry at a root.
    if (registry::FieldPathResolver* tree = MainFieldTree())
        passOverAny(lcStructure, "main field tree", [tree] { tree->LoadStructure(QStringLiteral("Individus"), true); });
    Form14 editor(this);
    editor.CbModule1()->LoadStructure(module, true, 17);
    editor.Text1()->setText(SQLFieldPath(module, QString(), false));
    editor.Label4()->setText(ExampleLabel(module));
    CenterForm(this, &editor);
    editor.exec();
    if (editor.Result().toInt() > 0) {
        // A blank text clears the expression: the conversion would read it as the
        // module's own and give back the stored one.
        const QString text = editor.Text1()->text();
        m_setter.SetStructureProperty(QStringLiteral("ChampsLabel"),
                                      Variant(text.trimmed().isEmpty() ? QString() : SQLFieldPath(module, text, true)));
    }
    ShowModulePage();
    QString shown = module;
    ShowModuleList(shown);
    showEditedValue();
}

void Form12::editDescriptors()
{
    const std::shared_ptr<Cl_Edition> field = currentField(m_state);
    if (!field)
        return;
    Cl_Editions tab;
    tab.Caption = QStringLiteral("Liste des descripteurs");
    // The list may be left without a choice while its descriptors are edited.
    const bool allowNull = field->AllowNull();
    field->setAllowNull(true);
    tab.AppendItem(field);
    field->setSubMenu(m_menuListe);
    passOverAny(lcStructure, "descriptor dialog", [&tab] { models::CreateWizard(tab, -1, nullptr); });
    field->setAllowNull(allowNull);

    const QString list = GetProperty(m_state.CurrentModule, m_state.CurrentField, QStringLiteral("Descripteur"));
    QTableWidgetItem* count = m_properties->item(kDescriptorCountRow, 1);
    if (!count) {
        count = new QTableWidgetItem;
        count->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_properties->setItem(kDescriptorCountRow, 1, count);
    }
    count->setText(QString::number(ListCount(list, QStringLiteral(";"))) + QStringLiteral(" descripteur(s)"));
    showEditedValue();
}

void Form12::showEditedValue()
{
    if (m_text3->isHidden() || m_editRow < 0 || m_editRow >= m_properties->rowCount())
        return;
    const QTableWidgetItem* value = m_properties->item(m_editRow, 1);
    const QSignalBlocker quiet(m_text3);
    m_text3->setText(value ? value->text() : QString());
    m_text3Opening = m_text3->text();
}

void Form12::mnulssynchro_Click()
{
    const std::shared_ptr<Cl_Edition> field = currentField(m_state);
    if (!field || (field->ctype() != ct_lscheck && field->ctype() != ct_lsitems))
        return;
    const QString question =
        QStringLiteral("Synchroniser la liste des descripteurs à partir des données de la base de données ?\r\n"
                       "Attention, les descripteurs non référencées seront supprimées définitivement...\r\n\r\n"
                       "Voulez-vous procéder à la synchronisation ?");
    if (desktop::MsgBox(question, desktop::vbYesNo | desktop::vbExclamation, kTitle) != desktop::vbYes)
        return;
    // The column as the base stores it; a field not saved yet has none, and nothing is read.
    QString column;
    passOverAny(lcStructure, "descriptor column", [&] {
        if (const auto base = MainDB()) {
            if (const db::TableDefPtr table = base->FindTableDef(m_state.CurrentModule)) {
                if (const db::Field* stored = table->FindField(m_state.CurrentField))
                    column = stored->Name();
            }
        }
    });
    if (!column.isEmpty())
        ConvertDescripteurs(m_state.CurrentModule, column);
    field->ChpEdition()->LsArray = Variant();
    field->ChpEdition()->SQLlsItems.clear();
    field->Refresh();
}

void Form12::mnuexport_Click(int /*Index*/)
{
    const QString chosen = ShowSaveFileDialog(8);
    if (chosen.isEmpty())
        return;
    const auto base = MainDB();
    if (!base)
        return;
    const QString failure = ExportStructure(*base, WithBaseExtension(chosen));
    if (!failure.isEmpty())
        desktop::MsgBox(failure, desktop::vbCritical, kTitle);
}

} // namespace structure
