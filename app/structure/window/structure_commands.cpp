// The toolbar's commands of the structure editor.

#include <algorithm>

#include <QAction>
#include <QImageReader>
#include <QMenu>
#include <QToolBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/file_dialog.h"
#include "common/messages.h"
#include "common/table_schema.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "models/model_services.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/structure_table.h"
#include "registry/registry_accessors.h"
#include "session/base_context.h"
#include "structure/window/structure_editor.h"
#include "widgets/tree_helpers.h"

namespace structure {

namespace {

const QString kTitle = QStringLiteral("Ombrelys");

// The help text of a new field.
const QString kNewFieldHelp = QStringLiteral("Description contextuelle pour le champ");
// Numbered names are tried this far; a module that refuses them all gets no field.
constexpr int kLastNumber = 100000;

// The side of the module icons' image list, in pixels.
constexpr int kListSide = 16;
// A picture file larger than this on a side is not decoded.
constexpr int kLargestSide = 4096;

// Whether a picture side is too large to stand as a module's icon: more than twice the
// list's side once measured as the screen's 96 pixels to the inch lays it out (2,540
// hundredths of a millimetre to the inch, 15 twips to the pixel).
bool tooLarge(int pixels)
{
    return qint64(pixels) * 2540 > qint64(2 * kListSide) * 96 * 15;
}

} // namespace

void Form12::Toolbar1_ButtonClick(QAction* Button)
{
    if (!Button)
        return;
    const QString key = Button->data().toString();
    if (key == QLatin1String("save"))
        saveStructure();
    else if (key == QLatin1String("add"))
        addCommand(Button);
    else if (key == QLatin1String("delete"))
        deleteCommand();
    else if (key == QLatin1String("up"))
        moveField(-1);
    else if (key == QLatin1String("down"))
        moveField(1);
    else if (key == QLatin1String("wizard"))
        previewWizard();
    else if (key == QLatin1String("icon"))
        chooseIcon();
}

void Form12::chooseIcon()
{
    const QString path = ShowFileDialog(false, 9);
    if (path.isEmpty())
        return;
    // The file is read, not trusted: its size is checked before it is decoded.
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.width() > kLargestSide || size.height() > kLargestSide) {
        desktop::MsgBox(QStringLiteral("L'image « %1 » est trop grande : %2 pixels de côté au plus.")
                            .arg(path)
                            .arg(kLargestSide),
                        desktop::vbCritical, kTitle);
        return;
    }
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() > kLargestSide || picture.height() > kLargestSide) {
        desktop::MsgBox(QStringLiteral("Le fichier « %1 » n'est pas une image lisible.").arg(path), desktop::vbCritical,
                        kTitle);
        return;
    }
    const qint16 slot = ColAddin.Item(m_state.CurrentModule);
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return;
    const QPixmap pixmap = QPixmap::fromImage(picture);
    if (registry::ModuleImages* images = registry::moduleImages()) {
        // The former image stays in the list under a key of its own.
        images->RenameImage(m_state.CurrentModule, m_state.CurrentModule + QString::number(NextSequence()));
        images->AddImage(m_state.CurrentModule, QIcon(pixmap));
    }
    const int moduleTab = TabIndex(QStringLiteral("module"));
    if (moduleTab >= 0)
        m_tabs->setTabIcon(moduleTab, QIcon(pixmap));
    const bool scaled = tooLarge(picture.height()) || tooLarge(picture.width());
    TabAddins[std::size_t(slot)].Icon =
        scaled ? QIcon(pixmap.scaled(kListSide, kListSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
               : QIcon(pixmap);
    m_setter.MarkChanged(true);
}

void Form12::addCommand(QAction* Button)
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (selected && NodeKey(selected) != QLatin1String("Bases")) {
        // A field is added through the menu of field types, which opens under the button.
        selected->setExpanded(true);
        QWidget* button = m_toolbar->widgetForAction(Button);
        if (button)
            m_menuAdd->popup(button->mapToGlobal(QPoint(0, button->height())));
        return;
    }
    QTreeWidgetItem* root = FindNode(*m_tree, QStringLiteral("Bases"));
    if (!root)
        return;
    QString base;
    const QString name = m_naming.UniqueModuleName(base);
    if (name.isEmpty() || FindNode(*m_tree, name))
        return;
    auto* node = new QTreeWidgetItem(root, QStringList{name});
    node->setData(0, NodeKeyRole, name);
    node->setData(0, NodeImageKeyRole, QStringLiteral("module"));
    QIcon icon;
    if (registry::ModuleImages* images = registry::moduleImages()) {
        icon = images->Image(QStringLiteral("module"));
        images->AddImage(name, icon);
    }
    node->setIcon(0, icon);
    m_tree->setCurrentItem(node);
    node->setSelected(true);

    AddinInfo slot;
    slot.NomModule = name;
    slot.NomObjet = QStringLiteral("Nom ") + name;
    slot.ModuleConnexion = QStringLiteral("User");
    slot.Index = qint16(TabAddins.size());
    slot.Icon = icon;
    slot.TabEdit = std::make_shared<Cl_Editions>();
    TabAddins.push_back(std::move(slot));
    RebuildColAddin();

    TreeView1_NodeClick(node);
    m_setter.MarkChanged(true);
    // The module's name row, with its editor open, so that the user names it at once.
    m_properties->setCurrentCell(0, 1);
    MSFlexGrid3_SelChange();
}

void Form12::deleteCommand()
{
    // A field node's key ends in "-key"; any other node stands for a module.
    const QTreeWidgetItem* selected = m_tree->currentItem();
    if (selected && NodeKey(selected).endsWith(QLatin1String("-key")))
        m_naming.DeleteField();
    else
        m_naming.DeleteModule();
}

void Form12::mnuadd_Click(int Index)
{
    if (Index >= 16)
        return;
    QString caption;
    TypeChamp type;
    QString module;
    if (Index < 0) {
        if (-Index >= m_mnuliens.size())
            return;
        m_state.CurrentModule = QStringLiteral("Individus");
        module = m_mnuliens.at(-Index)->text();
        caption = QStringLiteral("Lien courant ") + module;
        type = ct_lsliens;
    } else {
        if (Index >= m_mnuadd.size() || Index >= m_state.TypeNames.size())
            return;
        module = m_state.CurrentModule;
        caption = m_mnuadd.at(Index)->text();
        type = TypeChamp(m_mnuadd.at(Index)->data().toInt());
    }
    const auto fields = ModuleTabEdition(m_state.CurrentModule);
    if (!fields || m_state.ModuleInactive)
        return;
    QString column;
    if (type != ct_lsliens) {
        // The first numbered name that the module takes, as the check cleans it.
        const auto numbered = [&](const QString& stem) {
            for (int n = 1; n <= kLastNumber; ++n) {
                QString candidate = stem + QString::number(n);
                if (m_naming.ValidNewCaption(candidate, m_state.CurrentModule, QString(), false))
                    return candidate;
            }
            return QString();
        };
        caption = numbered(caption);
        column = numbered(QStringLiteral("USER") + QString::number(type) + QLatin1Char('_'));
        if (caption.isEmpty() || column.isEmpty())
            return;
    } else {
        column = QStringLiteral("ID ") + module;
        // The link's column is stored in the structure row's Table: a module whose name
        // leaves it too long cannot be linked, and is told so here rather than at the save.
        const int longest = registry::StructureTextSize(QStringLiteral("Table"));
        if (column.size() > longest) {
            desktop::MsgBox(QStringLiteral("Impossible de lier les Individus au module %1 : la colonne du lien, « ID » "
                                           "suivi du nom du module, compte %2 caractères, la structure n'en garde que %3")
                                .arg(module)
                                .arg(column.size())
                                .arg(longest),
                            desktop::vbOKOnly + desktop::vbCritical, kTitle);
            return;
        }
        // The caption is the program's own: it is cut to what the structure keeps.
        const int room = registry::StructureTextSize(QStringLiteral("NomObjet"));
        caption.truncate(room);
        // Two long names can share their cut caption: a module not linked yet then gets the
        // first numbered one free, rather than being taken for the field that holds it.
        if (!fields->Item(column) && fields->Item(caption)) {
            for (int n = 2; n <= kLastNumber; ++n) {
                const QString number = QLatin1Char(' ') + QString::number(n);
                const QString candidate = caption.left(room - number.size()).trimmed() + number;
                if (!fields->Item(candidate)) {
                    caption = candidate;
                    break;
                }
            }
        }
    }
    // A caption, key or column the list already holds gives the field it has.
    fields->Add(caption, type, Variant::missing(), kNewFieldHelp, column, true);
    const auto field = fields->Item(column);
    if (!field)
        return;
    field->setMenuFlags(cf_User);
    field->setNomModule(module);
    m_setter.MarkChanged(true);
    FillTree(m_state.CurrentModule);
    if (QTreeWidgetItem* node = FindNode(*m_tree, field->key())) {
        m_tree->setCurrentItem(node);
        TreeView1_NodeClick(node);
        node->setSelected(true);
    }
}

void Form12::mnuliens_Click(int Index)
{
    if (Index != 0)
        mnuadd_Click(-Index);
}

void Form12::addMenuTriggered(QAction* item)
{
    const int link = m_mnuliens.indexOf(item);
    if (link >= 0) {
        mnuliens_Click(link);
        return;
    }
    const int index = m_mnuadd.indexOf(item);
    if (index >= 0)
        mnuadd_Click(index);
}

void Form12::previewWizard()
{
    const auto fields = ModuleTabEdition(m_state.CurrentModule);
    if (!fields)
        return;
    // The preview runs on the registry's own field list: what the user types into it must
    // not stay there, where it would become the next entry's values.
    struct Kept
    {
        Variant value;
        QString refusal;
    };
    QList<Kept> kept;
    for (int i = 0; i < fields->Count(); ++i) {
        const auto field = fields->Item(i);
        kept.append({field->ChpEdition()->value(), field->Refusal()});
    }
    const QString title = fields->Caption;
    fields->Caption = QStringLiteral("Saisie ") + m_state.CurrentModule;
    // Only the pages are shown: nothing is written, finished or not.
    models::CreateWizard(*fields, 0, nullptr);
    fields->Caption = title;
    for (int i = 0; i < fields->Count() && i < kept.size(); ++i) {
        const auto field = fields->Item(i);
        field->ChpEdition()->setValue(kept[i].value);
        field->Refuse(kept[i].refusal);
    }
}

void Form12::moveField(int step)
{
    constexpr int fixedRows = 1;
    const int p = m_list->currentRow() - fixedRows;
    if (m_list->rowCount() <= fixedRows + 1)
        return;
    QTableWidgetItem* current = m_list->item(p + fixedRows, 0);
    if (!current || current->data(kRowDataRole).toInt() < kFieldListMarker)
        return;
    const auto fields = ModuleTabEdition(m_state.CurrentModule);
    int q = p + step;
    // The first field goes no higher and the last no lower.
    if (!fields || p < 0 || p >= fields->Count() || q < 0 || q >= fields->Count())
        return;
    const auto field = fields->Item(p);
    // Redrawing waits until the rows are exchanged, and the list's selection handler
    // does not run for the rows passing under the current one.
    m_list->setUpdatesEnabled(false);
    fields->MoveItem(p, q);
    for (int column = 0; column < m_list->columnCount(); ++column) {
        QTableWidgetItem* from = m_list->takeItem(p + fixedRows, column);
        QTableWidgetItem* to = m_list->takeItem(q + fixedRows, column);
        m_list->setItem(p + fixedRows, column, to);
        m_list->setItem(q + fixedRows, column, from);
    }
    for (int row : {p, q}) {
        if (QTableWidgetItem* first = m_list->item(row + fixedRows, 0))
            first->setData(kRowDataRole, row + fixedRows + kFieldListMarker);
    }
    if (field)
        SwapNodes(FindNode(*m_tree, field->key()), q + 1);
    m_list->setCurrentCell(q + fixedRows, m_list->currentColumn());
    m_list->scrollToItem(m_list->item(std::max(q + fixedRows - 1, 0), 0), QAbstractItemView::PositionAtTop);
    m_setter.MarkChanged(true);
    RefreshToolbar();
    m_list->setUpdatesEnabled(true);
}

bool Form12::saveStructure()
{
    if (!HasChanges())
        return true;
    const auto base = MainDB();
    if (!base)
        return false;
    // A later program laid this base out; rewriting its structure rows could break what
    // that program keeps in them.
    if (schema::IsNewerLayout(*base)) {
        desktop::MsgBox(QStringLiteral("Cette base a été créée par une version plus récente du programme : "
                                       "sa structure ne peut pas être enregistrée."),
                        desktop::vbCritical, kTitle);
        return false;
    }
    SyncAllModuleDefs();
    // A refused save leaves the base as it was: the edits and the change record stay, so
    // that the user can try again or is asked again on closing.
    QString cause;
    if (!ValidateStructure(true, &cause)) {
        QString prompt = QStringLiteral("La structure n'a pas pu être enregistrée : la base n'a pas été modifiée.");
        if (!cause.isEmpty())
            prompt += QStringLiteral("\r\n\r\n") + cause;
        desktop::MsgBox(prompt, desktop::vbCritical, kTitle);
        return false;
    }
    m_setter.MarkChanged(false);
    m_state.StructureSaved = true;
    return true;
}

} // namespace structure
