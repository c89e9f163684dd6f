// The structure editor's tree: the base, its modules and their fields; what a click on a
// node shows in the list grid, the status bar and the tabs; the link submenu; the toolbar
// state that follows the selection.

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "structure/window/structure_editor.h"
#include "widgets/grids/grid_columns.h"
#include "widgets/tree_helpers.h"

namespace structure {
namespace {

// Key of the single root node, the base: a node whose parent has this key is a module node, and
// any deeper node is a field.
const QString kRootKey = QStringLiteral("Bases");
const QColor kGrey(128, 128, 128);

// Seven titles each, one per grid column, since setListTitles reads exactly seven entries into row
// 0.
constexpr const char* kModuleTitles[] = {"Module",          "Statut",  "Nom DLL",        "Version",
                                         "Enregistrements", "Elément", "Exemple abrégé"};
constexpr const char* kFieldTitles[] = {"Nom",          "Type",           "Nulle Interdit", "Valeur Unique",
                                        "Combinaison Unique", "Lien Interface", "Description"};
constexpr int kLeftCentre = 1;
constexpr int kCentre = 4;

// The colour of a module's nodes and list: grey for a module whose library is missing.
QColor moduleColour(const QString& module, const QWidget& widget)
{
    // A lockable module is drawn grey; any other module takes the widget's own text colour, so it
    // follows the palette.
    return ModuleLockable(module) ? kGrey : widget.palette().color(QPalette::WindowText);
}

QIcon image(const QString& key)
{
    // With no image registry available, every node and button gets an empty icon.
    registry::ModuleImages* images = registry::moduleImages();
    return images ? images->Image(key) : QIcon();
}

void setBold(QTreeWidgetItem& node, bool bold)
{
    QFont font = node.font(0);
    font.setBold(bold);
    node.setFont(0, font);
}

void setImage(QTreeWidgetItem& node, const QString& key)
{
    // The key is kept beside the icon so that SwapNodes can read it back and move the image with
    // the node's text.
    node.setData(0, NodeImageKeyRole, key);
    node.setIcon(0, image(key));
}

QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    auto* node = new QTreeWidgetItem(parent, QStringList{text});
    // FindNode looks nodes up by this key, so it has to be unique in the whole tree.
    node->setData(0, NodeKeyRole, key);
    return node;
}

} // namespace

// Builds the root only once, titled with the main base's file name (empty without a base), and
// reuses module and field nodes already present under their keys, so a second call restyles nodes
// rather than duplicating them.
void Form12::FillTree(const QString& module)
{
    QTreeWidgetItem* root = FindNode(*m_tree, kRootKey);
    if (!root) {
        const auto base = MainDB();
        root = new QTreeWidgetItem(m_tree, QStringList{base ? PathBaseName(base->Name()) : QString()});
        root->setData(0, NodeKeyRole, kRootKey);
        setImage(*root, QStringLiteral("Database"));
        setBold(*root, true);
    }
    QTreeWidgetItem* node = FindNode(*m_tree, module);
    if (!node)
        node = addNode(root, module, module);
    const QColor colour = moduleColour(module, *m_tree);
    setImage(*node, module);
    setBold(*node, false);
    node->setForeground(0, colour);

    // A module without a field table gets only its own node.
    const auto fields = ModuleTabEdition(module);
    if (!fields)
        return;
    for (const auto& field : fields->items()) {
        QTreeWidgetItem* fieldNode = FindNode(*m_tree, field->key());
        if (!fieldNode)
            fieldNode = addNode(node, field->key(), field->Caption());
        setImage(*fieldNode, field->IconName());
        setBold(*fieldNode, false);
        fieldNode->setForeground(0, colour);
    }
}

// Row 0 becomes read-only title cells that are enabled but neither selectable nor editable; only
// columns 3 to 5 take the given alignment, and the other columns keep theirs.
void Form12::setListTitles(const char* const* titles, int alignment)
{
    for (int column = 0; column < 7; ++column) {
        auto* title = new QTableWidgetItem(QString::fromUtf8(titles[column]));
        title->setFlags(Qt::ItemIsEnabled);
        m_list->setItem(0, column, title);
    }
    for (int column : {3, 4, 5})
        m_listAlignment[column] = alignment;
}

void Form12::removeTab(const QString& key)
{
    const int index = TabIndex(key);
    if (index >= 0)
        m_tabs->removeTab(index);
}

// The depth of the clicked node picks the listing: the root lists every module, a module node
// lists its fields with the first selected, and a field node lists its module's fields with its
// own row selected.
void Form12::TreeView1_NodeClick(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    HideEditors();
    setListRedraw(false);
    // Shrinking to the title row drops the previous listing; the row count is raised again once
    // the number of entries is known.
    m_list->setRowCount(1);
    m_list->setColumnCount(7);
    QPalette palette = m_list->palette();
    int rowToSelect = -1;

    if (NodeKey(Node) == kRootKey) {
        removeTab(QStringLiteral("champ"));
        setListTitles(kModuleTitles, kLeftCentre);
        palette.setColor(QPalette::Text, m_list->palette().color(QPalette::WindowText));
        m_list->item(0, 0)->setData(kRowDataRole, kModuleListMarker);
        // One row per module after the title row: for example, 5 modules give 6 rows. The root
        // branch leaves CurrentModule as it was.
        const int count = int(TabAddins.size());
        m_list->setRowCount(count + 1);
        for (int slot = 0; slot < count; ++slot) {
            QString module = TabAddins[std::size_t(slot)].NomModule;
            ShowModuleList(module);
        }
        rowToSelect = 1;
        Panel(QStringLiteral("nmodule"))->setText(Node->text(0));
        Panel(QStringLiteral("nchamp"))->setText(QString::number(count) + QStringLiteral(" module(s) définis"));
    } else {
        const bool isModule = Node->parent() && NodeKey(Node->parent()) == kRootKey;
        // A field node's parent is its module, so both kinds of node resolve to the module that
        // owns the listing.
        m_state.CurrentModule = isModule ? NodeKey(Node) : NodeKey(Node->parent());
        if (isModule)
            rowToSelect = 1;
        m_state.ModuleInactive = ModuleLockable(m_state.CurrentModule);
        palette.setColor(QPalette::Text, moduleColour(m_state.CurrentModule, *m_list));
        setListTitles(kFieldTitles, kCentre);
        m_list->item(0, 0)->setData(kRowDataRole, kFieldListMarker);
        const auto fields = ModuleTabEdition(m_state.CurrentModule);
        const int count = fields ? fields->Count() : 0;
        Panel(QStringLiteral("nmodule"))->setText(m_state.CurrentModule);
        Panel(QStringLiteral("nchamp"))->setText(QString::number(count) + QStringLiteral(" champ(s) définis"));
        // With no fields, the grid keeps only its title row and the field tab goes away.
        if (count == 0) {
            removeTab(QStringLiteral("champ"));
        } else {
            // The field tab is inserted at position 1 only when absent; TabStrip1_Click finds it
            // by its data "champ".
            if (TabIndex(QStringLiteral("champ")) < 0) {
                const int index = m_tabs->insertTab(1, QString());
                m_tabs->setTabData(index, QStringLiteral("champ"));
            }
            m_list->setRowCount(count + 1);
            const QString clicked = NodeKey(Node);
            for (int i = 0; i < count; ++i) {
                const auto field = fields->Item(i);
                QString column = field->champ();
                ShowFieldList(column);
                if (field->key() == clicked)
                    rowToSelect = i + 1;
            }
        }
    }
    m_list->setPalette(palette);

    // A row the grid does not have leaves the selection as it was.
    if (rowToSelect >= 1 && rowToSelect < m_list->rowCount())
        m_list->setCurrentCell(rowToSelect, 0);
    // currentRow is -1 when nothing is selected; qMax turns that into row 0, the title row.
    m_state.CurrentRow = qMax(0, m_list->currentRow());
    if (QTableWidgetItem* row = m_list->item(m_state.CurrentRow, 0)) {
        // Scrolls only when the row lies outside the viewport, so a row already visible does not
        // jump to the top.
        if (!m_list->viewport()->rect().intersects(m_list->visualItemRect(row)))
            m_list->scrollToItem(row, QAbstractItemView::PositionAtTop);
    }
    setListRedraw(true);

    // The link submenu exists only for the registry::kIndividus module, and it is rebuilt on each
    // click on that module.
    const bool individus = m_state.CurrentModule == registry::kIndividus;
    if (individus)
        BuildLinkMenu();
    m_menuLinks->menuAction()->setVisible(individus);
    if (individus) {
        if (const auto fields = ModuleTabEdition(registry::kIndividus)) {
            for (const auto& field : fields->items()) {
                if (field->ctype() != ct_lsliens)
                    continue;
                // The slot comes from ColAddin; a slot outside the built menu is skipped rather
                // than indexed.
                const qint16 slot = ColAddin.Item(field->NomModule());
                if (slot < 0 || slot >= m_mnuliens.size())
                    continue;
                QAction* item = m_mnuliens.at(slot);
                // Each module already linked by a ct_lsliens field is shown checked and cannot be
                // picked again.
                item->setEnabled(false);
                item->setCheckable(true);
                item->setChecked(true);
            }
        }
    }

    int width = 0;
    AutoSizeColumns(*m_list, -1, width);
    // Runs after the selection is final, so it sees the row chosen above.
    MSFlexGrid2_SelChange();
}

// Position n counts from 1; any n of 1 or less gives the first child. For example, with 3 children
// n = 3 gives child(2) and n = 4 gives null.
QTreeWidgetItem* Form12::ChildAt(QTreeWidgetItem* node, int n) const
{
    if (!node || node->childCount() == 0)
        return nullptr;
    if (n <= 1)
        return node->child(0);
    return n <= node->childCount() ? node->child(n - 1) : nullptr;
}

// Swaps what two siblings show (key, text, image, selection and boldness) instead of moving the
// items themselves; the foreground colour stays in place.
void Form12::SwapNodes(QTreeWidgetItem* node, int position)
{
    if (!node || !node->parent())
        return;
    QTreeWidgetItem* other = ChildAt(node->parent(), position);
    if (!other || other == node)
        return;
    struct Shown
    {
        QString key;
        QString text;
        QString image;
        bool selected;
        bool bold;
    };
    const auto read = [](const QTreeWidgetItem& item) {
        return Shown{NodeKey(&item), item.text(0), NodeImageKey(&item), item.isSelected(), item.font(0).bold()};
    };
    const auto write = [](QTreeWidgetItem& item, const Shown& shown) {
        item.setData(0, NodeKeyRole, shown.key);
        item.setText(0, shown.text);
        setImage(item, shown.image);
        item.setSelected(shown.selected);
        setBold(item, shown.bold);
    };
    const Shown fromOther = read(*other);
    const Shown fromNode = read(*node);
    // The key is unique in the tree: the node lets go of it before the other takes it.
    node->setData(0, NodeKeyRole, QString());
    write(*other, fromNode);
    write(*node, fromOther);
    // The current item follows the selection that was moved, so the same entry stays current after
    // the swap.
    if (fromNode.selected)
        m_tree->setCurrentItem(other);
    else if (fromOther.selected)
        m_tree->setCurrentItem(node);
}

void Form12::TabStrip1_Click()
{
    HideEditors();
    const QString key = m_tabs->tabData(m_tabs->currentIndex()).toString();
    // A tab with any other key only hides the editors.
    if (key == QStringLiteral("module")) {
        m_frame->raise();
        ShowModulePage();
    } else if (key == QStringLiteral("champ")) {
        m_frame->raise();
        ShowFieldPage();
    }
}

// Requires m_mnuliens to hold at least one action. That first action is reused for slot 0 and
// every later action is rebuilt, one per TabAddins entry, with the slot number as its data.
void Form12::BuildLinkMenu()
{
    while (m_mnuliens.size() > 1)
        delete m_mnuliens.takeLast();
    for (std::size_t slot = 0; slot < TabAddins.size(); ++slot) {
        QAction* item = slot == 0 ? m_mnuliens.first() : m_menuLinks->addAction(QString());
        if (slot > 0)
            m_mnuliens.append(item);
        item->setText(TabAddins[slot].NomModule);
        item->setData(int(slot));
        item->setVisible(true);
        item->setEnabled(true);
        // A rebuild clears the checks and checkability left by an earlier click before
        // TreeView1_NodeClick marks the linked modules again.
        item->setChecked(false);
        item->setCheckable(false);
    }
    // Slot 0's module never shows in the menu, even when TabAddins is empty and no item was built.
    m_mnuliens.first()->setVisible(false);
}

// Whether a field or only a module is selected decides the up, down and delete buttons; a lockable
// module then disables all five buttons, and save follows HasChanges.
void Form12::RefreshToolbar()
{
    const auto button = [this](const char* key) { return Toolbar1Button(QString::fromLatin1(key)); };
    button("icon")->setIcon(image(m_state.CurrentModule));
    button("add")->setEnabled(true);
    button("icon")->setEnabled(true);
    if (!m_state.CurrentField.isEmpty()) {
        const auto fields = ModuleTabEdition(m_state.CurrentModule);
        const int count = fields ? fields->Count() : 0;
        const int position = fields ? fields->Index(m_state.CurrentField) : -1;
        const auto field = fields ? fields->Item(position) : nullptr;
        // Only a field carrying the cf_User flag can be deleted.
        button("delete")->setEnabled(field && FlagSet(cf_User, field->MenuFlags()));
        button("up")->setEnabled(position >= 1);
        // Down needs a field below: for example, with 4 fields position 3 disables it.
        button("down")->setEnabled(position < count - 1);
    } else {
        button("up")->setEnabled(false);
        button("down")->setEnabled(false);
        // With no field selected, delete applies to the module and is enabled only for a user
        // module.
        button("delete")->setEnabled(IsUserModule(m_state.CurrentModule));
    }
    m_state.ModuleInactive = ModuleLockable(m_state.CurrentModule);
    if (m_state.ModuleInactive) {
        for (const char* key : {"up", "down", "add", "delete", "icon"})
            button(key)->setEnabled(false);
    }
    enableSave(HasChanges());
}

} // namespace structure
