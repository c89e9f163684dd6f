/*
 * Implements a generic tree editor control over a HierarchySource: a toolbar with a search box, a
 * context menu, and a tree whose nodes m_nodes keeps by identifier, the root under 0. Binding a
 * field attaches the source, creates the root once, loads children on demand and selects the node
 * of the field's value, opening the path to it when that node is not loaded. Clicks, keys, drags
 * and in-place renames reach the control through HierarchyTreeView and HierarchyRenameDelegate;
 * the control then writes the value or calls the source. The source's changed, deleted and
 * refreshing signals move, remove or reload nodes and keep the value on a node that exists.
 */
#include "widgets/fieldcontrols/hierarchy_tree.h"

#include <array>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>

#include "editing/fields.h"
#include "platform/db/collation.h"
#include "registry/host_services.h"
#include "widgets/fieldcontrols/control_toolbar.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/tree_helpers.h"

namespace {

// The buttons in toolbar order. "delete" has no tip, so its third member names it for screen
// readers.
constexpr std::array<ToolButtonDef, 4> kButtons = {{
    {"sup", "Options supplémentaires"},
    {"add", "Ajouter un élément dans la liste"},
    {"edit", "Editer un élément de la liste"},
    {"delete", "", "Supprimer"},
}};

// Children sort by their text in the program's order.
class SortedNode : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override { return db::compareText(text(0), other.text(0)) < 0; }
};

// The tag that loadChildren stored; 0 for a null or untagged node. It is passed to the source when
// children are read.
int tagOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, NodeTagRole).toInt() : 0;
}

QIcon imageOf(const QString& key)
{
    registry::ModuleImages* images = registry::moduleImages();
    // An empty key, or no image list yet, gives an empty icon.
    return images && !key.isEmpty() ? images->Image(key) : QIcon();
}

} // namespace

// The tree: passes the mouse, keys and drags on to the control; a drag carries the
// control's drag data and never removes a node itself.
class HierarchyTreeView : public QTreeWidget
{
public:
    HierarchyTreeView(HierarchyTree& owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The control sees every press first, so the value changes before the base class handles
        // selection or dragging.
        m_owner.mouseDown(event->button(), event->position().toPoint());
        // A right press stops at the control, which opens the menu; the base class never sees it.
        if (event->button() != Qt::RightButton)
            QTreeWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // keyDown takes Delete and F2; every other key keeps the tree's default handling.
        if (!m_owner.keyDown(event->key()))
            QTreeWidget::keyPressEvent(event);
    }
    // Replaces the default drag so that a move never takes the node out of the tree.
    void startDrag(Qt::DropActions) override { m_owner.startDrag(); }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only text payloads are accepted, because node keys travel as text.
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        autoScroll(at.y());
        // The control decides the effect; IgnoreAction refuses a drop at this position.
        const Qt::DropAction effect = m_owner.dragOver(event->mimeData(), at, event->modifiers(), event->proposedAction());
        if (effect == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        event->setDropAction(effect);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        Qt::DropAction effect = Qt::IgnoreAction;
        // dropped works out the effect again through dragOver before asking drop to act.
        if (m_owner.dropped(event->mimeData(), event->position().toPoint(), event->modifiers(), event->proposedAction(),
                            &effect)) {
            event->setDropAction(effect);
            event->accept();
        } else {
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
        }
    }

private:
    // Near the top or bottom edge the neighbour of the selected node comes into sight.
    void autoScroll(int y)
    {
        QTreeWidgetItem* node = currentItem();
        if (!node)
            return;
        constexpr int kMargin = 7; // about 100 twips
        // Each move event near an edge scrolls one node further from the current item.
        if (y < kMargin) {
            if (QTreeWidgetItem* above = itemAbove(node))
                scrollToItem(above);
        } else if (y > viewport()->height() - kMargin) {
            if (QTreeWidgetItem* below = itemBelow(node))
                scrollToItem(below);
        }
    }

    HierarchyTree& m_owner;
};

// Keeps a new label only when the model saved it.
class HierarchyRenameDelegate : public QStyledItemDelegate
{
public:
    HierarchyRenameDelegate(HierarchyTree& owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        // With an unchanged text or a foreign editor, neither the source nor the cell is touched.
        if (!line || line->text() == index.data().toString())
            return;
        const QString key = index.data(NodeKeyRole).toString();
        // The identifier is the leading number of the key that keyOf built.
        QTreeWidgetItem* node = m_owner.Node(key.section(QLatin1Char('-'), 0, 0).toInt());
        // When the source refuses, setData is never called and the cell keeps its old text.
        if (node && m_owner.renameNode(node, line->text()))
            model->setData(index, line->text());
    }

private:
    HierarchyTree& m_owner;
};

HierarchyTree::HierarchyTree(const Setup& setup, std::unique_ptr<HierarchySource> source, QWidget* parent)
    : QFrame(parent),
      m_setup(setup),
      m_source(std::move(source)),
      m_toolbar(new QToolBar(this)),
      m_search(new SearchCombo(this)),
      m_tree(new HierarchyTreeView(*this, this)),
      m_menu(new QMenu(setup.menuTitle, this))
{
    setFrameShape(QFrame::NoFrame);
    m_search->setObjectName(QStringLiteral("SearchCombo1"));
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_menu->setObjectName(setup.menuName);

    // Adds the buttons, then the place holder; the command key is the lower-cased object name.
    AddToolButtons(*m_toolbar, kButtons);
    connect(m_toolbar, &QToolBar::actionTriggered, this, [this](QAction* button) {
        // A disabled button is ignored even when its action fires.
        if (button->isEnabled())
            command(button->objectName().toLower());
    });

    // The actions are named mnued0 to mnued3 by position. The separator takes index 2, so
    // mnued_Click sees 0 as add, 1 as edit and 3 as copy.
    const QString captions[] = {setup.addCaption, QStringLiteral("&Editer"), QStringLiteral("-"),
                                QStringLiteral("&Copier")};
    for (int i = 0; i < int(std::size(captions)); ++i) {
        QAction* action = captions[i] == QLatin1String("-") ? m_menu->addSeparator() : m_menu->addAction(captions[i]);
        action->setObjectName(QStringLiteral("mnued") + QString::number(i));
        connect(action, &QAction::triggered, this, [this, i] { mnued_Click(i); });
    }

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing never starts from a click; keyDown starts it with F2 instead.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setItemDelegate(new HierarchyRenameDelegate(*this, m_tree));
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    // No indicator is drawn; dragOver selects the node under the pointer instead.
    m_tree->setDropIndicatorShown(false);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
    // Collapsing a node makes that node the field's value.
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { setValue(Variant(int(NodeID(node)))); });

    connect(m_source.get(), &HierarchySource::changed, this, &HierarchyTree::modelChanged);
    connect(m_source.get(), &HierarchySource::deleted, this, &HierarchyTree::modelDeleted);
    connect(m_source.get(), &HierarchySource::refreshing, this, &HierarchyTree::modelRefreshing);

    m_search->setText(QString());
    m_search->setBorderStyle(false);
    connect(m_search, &SearchCombo::Click, this, [this] { m_tree->setFocus(); });
    // Focus changes anywhere in the application reach focusMoved, which keeps only those crossing
    // this control.
    connect(qApp, &QApplication::focusChanged, this, &HierarchyTree::focusMoved);
    layoutParts();
}

HierarchyTree::~HierarchyTree()
{
    // The children go after this body: their loss of the focus must not reach a control
    // that is half destroyed, nor the model's events a tree that is gone.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_source.get(), nullptr, this, nullptr);
}

QAction* HierarchyTree::Button(const QString& key) const
{
    return ToolbarButton(m_toolbar, key);
}

QAction* HierarchyTree::mnued(int index) const
{
    const QList<QAction*> actions = m_menu->actions();
    // Returns null for an index outside the menu.
    return index >= 0 && index < actions.size() ? actions[index] : nullptr;
}

QString HierarchyTree::keyOf(qint32 id) const
{
    return QString::number(id) + m_source->keySuffix();
}

qint32 HierarchyTree::NodeID(const QTreeWidgetItem* node)
{
    // Reads the part of the key before its first '-'. A key without '-' is read whole.
    return node ? NodeKey(node).section(QLatin1Char('-'), 0, 0).toInt() : 0;
}

QTreeWidgetItem* HierarchyTree::Node(qint32 id) const
{
    // 0 is the root; an identifier that is not loaded gives null.
    return m_nodes.value(id, nullptr);
}

qint32 HierarchyTree::valueID(bool* isNull) const
{
    const Variant value = m_field ? m_field->value() : Variant::null();
    // Null and empty both count as no value. A value that does not convert gives 0 while isNull
    // stays false.
    const bool null = value.isNull() || value.isEmpty();
    if (isNull)
        *isNull = null;
    bool ok = false;
    const qint32 id = null ? 0 : value.toLong(&ok);
    return ok ? id : 0;
}

void HierarchyTree::setValue(const Variant& value)
{
    if (m_field)
        m_field->setValue(value);
}

void HierarchyTree::setClParent(Cl_Edition* field)
{
    // Binding nothing keeps the current binding.
    if (!field)
        return;
    // A different field is released first so that the search box drops the old query.
    if (m_field && m_field != field)
        releaseClParent();
    setFrameShape(QFrame::NoFrame);
    // Tried again on each binding until the image list exists.
    if (!m_imagesTaken)
        m_imagesTaken = TakeToolImages(*m_toolbar);
    // The root is created once and kept across bindings; its key is keyOf(0).
    if (!RootNode()) {
        const HierarchyNode root = m_source->root();
        auto* node = new SortedNode(m_tree);
        node->setText(0, root.text);
        node->setData(0, NodeKeyRole, keyOf(0));
        node->setData(0, NodeImageKeyRole, root.image);
        node->setIcon(0, imageOf(root.image));
        m_nodes.insert(0, node);
    }
    // m_attached gates every later call to the source.
    m_attached = m_source->attach();
    m_field = field;
    m_search->setQuery(field);
    // -1 loads the current node's children, or the root's when only the root is known.
    loadChildren(-1);

    ShowFieldButtons(*m_toolbar, *field);
    layoutParts();
    Refresh();
}

void HierarchyTree::releaseClParent()
{
    // Neither the source nor the tree is reset: a later binding reuses the loaded nodes.
    m_field = nullptr;
    m_search->setQuery(nullptr);
}

QTreeWidgetItem* HierarchyTree::addNode(QTreeWidgetItem* parent, qint32 id)
{
    auto* node = new SortedNode(parent);
    node->setData(0, NodeKeyRole, keyOf(id));
    // Only added nodes are editable, so F2 can rename them but never the root.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    m_nodes.insert(id, node);
    return node;
}

// Must run before the delete: it walks the children to drop them from m_nodes while they still
// exist.
void HierarchyTree::forget(QTreeWidgetItem* node)
{
    m_nodes.remove(NodeID(node));
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
}

void HierarchyTree::removeNode(QTreeWidgetItem* node)
{
    // The root is never removed.
    if (!node || node == RootNode())
        return;
    forget(node);
    delete node;
}

void HierarchyTree::loadChildren(qint32 id)
{
    QTreeWidgetItem* root = RootNode();
    if (!root || !m_attached)
        return;
    QTreeWidgetItem* parent = nullptr;
    // When only the root is in the map, it is always the parent. A negative id means the current
    // node; otherwise the node of id is used. Any miss falls back to the root, so loadChildren(-1)
    // with nothing selected loads the root's children.
    if (m_nodes.size() == 1)
        parent = root;
    else if (id < 0)
        parent = m_tree->currentItem();
    else
        parent = Node(id);
    if (!parent)
        parent = root;
    const std::optional<QList<HierarchyNode>> children = m_source->children(NodeID(parent), tagOf(parent));
    // When the source returns no list, the tree is left unchanged; an empty list still sorts and
    // expands the parent.
    if (!children)
        return;
    QHash<QString, QIcon> icons;
    for (const HierarchyNode& child : *children) {
        // A node already loaded anywhere is updated in place, not moved under this parent.
        QTreeWidgetItem* node = Node(child.id);
        if (!node)
            node = addNode(parent, child.id);
        // Icons are cached by key within the call, so each picture is fetched once.
        if (!icons.contains(child.image))
            icons.insert(child.image, imageOf(child.image));
        node->setText(0, child.text);
        node->setData(0, NodeImageKeyRole, child.image);
        node->setIcon(0, icons.value(child.image));
        // A zero tag or no bold value leaves the node's earlier tag or font as it was.
        if (child.tag)
            node->setData(0, NodeTagRole, child.tag);
        if (child.colour.isValid())
            node->setForeground(0, child.colour);
        if (child.bold) {
            QFont font = m_tree->font();
            font.setBold(*child.bold);
            node->setFont(0, font);
        }
    }
    // SortedNode's operator< sets the order.
    parent->sortChildren(0, Qt::AscendingOrder);
    parent->setExpanded(true);
}

QTreeWidgetItem* HierarchyTree::openPath(qint32 id)
{
    QTreeWidgetItem* reached = RootNode();
    if (!reached || !m_attached)
        return nullptr;
    // Each step of the path is looked up in turn, loading children from the deepest node reached
    // so far.
    const QList<qint32> path = m_source->path(id);
    if (path.isEmpty())
        return m_setup.unknownKeepsSelection ? m_tree->currentItem() : nullptr;
    // The tree is not drawn while the levels load.
    const bool drawn = m_tree->updatesEnabled();
    m_tree->setUpdatesEnabled(false);
    for (const qint32 step : path) {
        QTreeWidgetItem* node = Node(step);
        if (!node) {
            // A step still unknown after this load is skipped, and reached stays where it was.
            loadChildren(NodeID(reached));
            node = Node(step);
        }
        if (node)
            reached = node;
    }
    m_tree->setUpdatesEnabled(drawn);
    QTreeWidgetItem* node = Node(id);
    // A missing target gives the deepest node reached, unless unknownKeepsSelection keeps the
    // current node.
    if (!node)
        return m_setup.unknownKeepsSelection ? m_tree->currentItem() : reached;
    if (node->parent())
        m_tree->scrollToItem(node->parent());
    return node;
}

void HierarchyTree::Refresh()
{
    if (!m_field || !RootNode())
        return;
    bool isNull = false;
    const qint32 id = valueID(&isNull);
    QTreeWidgetItem* found = nullptr;
    // 0 is the root, so it counts as no value, just like Null.
    if (!isNull && id > 0) {
        // Menu item 1 is "Editer"; it is enabled only while a real value is shown.
        mnued(1)->setEnabled(true);
        found = Node(id);
        if (!found)
            found = openPath(id);
        if (found) {
            // A leaf is loaded so that any children it has show under it.
            if (found->childCount() == 0)
                loadChildren(id);
            m_tree->scrollToItem(found);
            m_tree->setCurrentItem(found);
        }
    }
    if (!found) {
        m_tree->setCurrentItem(RootNode());
        mnued(1)->setEnabled(false);
        // Nothing to show: the value becomes Null without a change being reported.
        m_field->ChpEdition()->setValue(Variant::null());
    }
    showAddFor(found);
    // The buttons copy the menu's state: "add" follows item 0, and "edit" and "delete" follow item
    // 1.
    Button(QStringLiteral("add"))->setEnabled(mnued(0)->isEnabled());
    Button(QStringLiteral("edit"))->setEnabled(mnued(1)->isEnabled());
    Button(QStringLiteral("delete"))->setEnabled(mnued(1)->isEnabled());
}

void HierarchyTree::command(const QString& key)
{
    if (!m_field)
        return;
    if (key == QLatin1String("sup")) {
        // "sup" needs no attached source.
        if (auto* menu = qobject_cast<QMenu*>(m_field->SubMenu()))
            menu->popup(QCursor::pos());
        return;
    }
    if (!m_attached)
        return;
    const qint32 selected = NodeID(m_tree->currentItem());
    bool isNull = false;
    const qint32 value = valueID(&isNull);
    // With commandsOnValue and a value, "add" works on the value's node, otherwise on the
    // selection. For example, value 5 and selection 8 give add(5), and a Null value gives add(8).
    const qint32 target = m_setup.commandsOnValue && !isNull ? value : selected;
    if (key == QLatin1String("add")) {
        const qint32 added = m_source->add(target);
        // Only a positive identifier is taken as added and becomes the value.
        if (added > 0)
            setValue(Variant(int(added)));
    } else if (key == QLatin1String("edit")) {
        m_source->edit(m_setup.commandsOnValue ? value : selected);
        emit Refreshed();
    } else if (key == QLatin1String("delete")) {
        // Deletion always works on the selected node.
        m_source->remove(selected);
    }
}

void HierarchyTree::mnued_Click(int index)
{
    if (index == 0) {
        command(QStringLiteral("add"));
    } else if (index == 1) {
        command(QStringLiteral("edit"));
    } else if (index == 3) {
        if (QTreeWidgetItem* node = m_tree->currentItem()) {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(node->text(0));
        }
    }
}

bool HierarchyTree::RenameSelected(const QString& text)
{
    return renameNode(m_tree->currentItem(), text);
}

bool HierarchyTree::renameNode(QTreeWidgetItem* node, const QString& text)
{
    const qint32 id = NodeID(node);
    // The root, an unattached source or a refusal from the source all give false.
    if (!m_attached || id <= 0 || !m_source->rename(id, text))
        return false;
    if (m_setup.renameRefreshes)
        emit Refreshed();
    return true;
}

void HierarchyTree::mouseDown(Qt::MouseButton button, const QPoint& at)
{
    QTreeWidgetItem* node = m_tree->itemAt(at);
    // The press already writes the value, so by click time it matches the node. This flag records
    // whether the press itself changed it, for nodeClicked.
    m_pressChanged = false;
    if (node && m_field) {
        bool isNull = false;
        const qint32 value = valueID(&isNull);
        m_pressChanged = isNull || value != NodeID(node);
        // A right press also selects the node and sets the value before the menu opens.
        m_tree->setCurrentItem(node);
        setValue(Variant(int(NodeID(node))));
    }
    if (button == Qt::RightButton)
        m_menu->popup(m_tree->viewport()->mapToGlobal(at));
}

void HierarchyTree::nodeClicked(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Without clickOnlyOnChange, every click writes the value and emits Click.
    if (!m_setup.clickOnlyOnChange) {
        setValue(Variant(int(NodeID(node))));
        emit Click();
        return;
    }
    if (!m_field)
        return;
    bool isNull = false;
    const qint32 value = valueID(&isNull);
    const bool differs = isNull || value != NodeID(node);
    if (differs)
        setValue(Variant(int(NodeID(node))));
    // Click is emitted when either the press or the click changed the value; the flag is then
    // cleared.
    if (differs || m_pressChanged)
        emit Click();
    m_pressChanged = false;
}

bool HierarchyTree::keyDown(int key)
{
    if (key == Qt::Key_Delete) {
        // Delete clears the value to Null and scrolls back to the root.
        m_tree->scrollToItem(RootNode());
        setValue(Variant::null());
        return true;
    }
    if (key == Qt::Key_F2) {
        QTreeWidgetItem* node = m_tree->currentItem();
        // The root is never renamed.
        if (node && NodeID(node) > 0)
            m_tree->editItem(node, 0);
        return true;
    }
    return false;
}

QString HierarchyTree::dragText(const QTreeWidgetItem* node) const
{
    return NodeKey(node);
}

bool HierarchyTree::dropTarget(const QTreeWidgetItem* node) const
{
    // Every node accepts drops.
    Q_UNUSED(node);
    return true;
}

void HierarchyTree::startDrag()
{
    if (QTreeWidgetItem* node = m_tree->currentItem()) {
        auto* data = new QMimeData;
        data->setText(dragText(node));
        auto* drag = new QDrag(m_tree);
        drag->setMimeData(data);
        // exec runs until the drag ends. dragOver moved the current item while hovering, so
        // Refresh then selects the value's node again.
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    }
    Refresh();
}

Qt::DropAction HierarchyTree::dragOver(const QMimeData* data, const QPoint& at, Qt::KeyboardModifiers keys,
                                       Qt::DropAction offered)
{
    QTreeWidgetItem* node = m_tree->itemAt(at);
    if (!node || !data || !data->hasText() || !dropTarget(node))
        return Qt::IgnoreAction;
    // The hovered node becomes current, and dropped uses the current node as the target.
    m_tree->setCurrentItem(node);
    m_tree->scrollToItem(node);
    return dropEffect(data->text(), node, keys, offered);
}

bool HierarchyTree::dropped(const QMimeData* data, const QPoint& at, Qt::KeyboardModifiers keys,
                            Qt::DropAction offered, Qt::DropAction* effect)
{
    *effect = dragOver(data, at, keys, offered);
    // drop is called only when an effect was accepted.
    return *effect != Qt::IgnoreAction && drop(data->text(), m_tree->currentItem(), keys);
}

void HierarchyTree::modelChanged(qint32 ID)
{
    if (!m_attached || !RootNode())
        return;
    // A negative identifier is treated like its positive one.
    const qint32 id = qAbs(ID);
    bool isNull = false;
    const qint32 value = valueID(&isNull);
    const qint32 valueKey = isNull ? 0 : value;
    QTreeWidgetItem* valueNode = Node(valueKey);
    // The fallback is the parent of the value's node, or the root. It is taken before the tree
    // changes, because that node may be removed below.
    const qint32 fallback = valueNode && valueNode->parent() ? NodeID(valueNode->parent()) : 0;

    // A negative parent means the node no longer exists.
    const qint32 parent = m_source->parentOf(id);
    if (parent >= 0) {
        QTreeWidgetItem* node = Node(id);
        QTreeWidgetItem* parentNode = Node(parent);
        // A node that moved is placed under its loaded new parent.
        if (node && parentNode && node->parent() != parentNode) {
            if (QTreeWidgetItem* before = node->parent())
                before->removeChild(node);
            parentNode->addChild(node);
        } else if (node && !parentNode) {
            // The new parent is not loaded: the node would show a place it left.
            removeNode(node);
        }
        // Adds the node when it is new, and reads its siblings' names and looks again.
        loadChildren(parent);
    } else {
        removeNode(Node(id));
    }

    if (!m_field)
        return;
    QTreeWidgetItem* shown = Node(valueKey);
    // When the value's node is gone, the value moves to the fallback: for example, value 12 under
    // node 4 becomes 4.
    if (!shown) {
        setValue(Variant(int(fallback)));
        return;
    }
    m_tree->setCurrentItem(shown);
    shown->setExpanded(true);
    if (valueKey == id && !isNull) {
        // The same identifier again, reported as a change to the field's listeners.
        m_field->ChpEdition()->setValue(Variant::null());
        setValue(Variant(int(id)));
    }
}

void HierarchyTree::modelDeleted(qint32 ID)
{
    const qint32 id = qAbs(ID);
    QTreeWidgetItem* node = Node(id);
    // An unknown node or the root is ignored.
    if (!node || node == RootNode())
        return;
    removeNode(node);
    bool isNull = false;
    const qint32 value = valueID(&isNull);
    if (!isNull && value == id)
        setValue(Variant(int(NodeID(m_tree->currentItem()))));
}

void HierarchyTree::modelRefreshing(bool done)
{
    // Drawing stops while the source reloads and resumes when done is true.
    m_tree->setUpdatesEnabled(done);
}

void HierarchyTree::focusMoved(QWidget* old, QWidget* now)
{
    if (FollowFocus(*this, m_field, old, now))
        layoutParts();
}

void HierarchyTree::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

void HierarchyTree::layoutParts()
{
    const QRect inner = contentsRect();
    // The toolbar takes its preferred height at the top; the tree fills the rest, and its height
    // never falls below 0.
    const int toolbarHeight = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(inner.left(), inner.top(), inner.width(), toolbarHeight);
    m_tree->setGeometry(inner.left(), inner.top() + toolbarHeight, inner.width(),
                        std::max(inner.height() - toolbarHeight, 0));
    // Placed after the toolbar's geometry is set, so the place holder's position is current.
    PlaceSearchBox(*m_toolbar, *m_search, inner);
}
