/*
 * A frame that puts a toolbar, a search combo and a lazily loaded tree of localities together,
 * bound to one edit field and the shared locality model. Each node is keyed "<id>-Loc" in m_nodes,
 * and the root has id 0. Children are loaded one level at a time from ChildLocalites. Clicking a
 * node writes its id into the field, and Refresh() works the other way, finding or loading the
 * node for the field's value. The model's Change, Delete and Refresh signals keep the tree in
 * step. Drags carry a node's key as text, and a drop asks the model to Move the locality.
 * setClParent() must run before the tree has a root or a model.
 */
#include "widgets/locality_tree.h"

#include <array>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

#include "editing/field_services.h"
#include "editing/fields.h"
#include "localities/locality_model.h"
#include "registry/host_services.h"
#include "widgets/control_toolbar.h"
#include "widgets/editor_controls.h"
#include "widgets/search_combo.h"

namespace {

// The first entry of each definition is the key that command() compares with once
// Toolbar1_ButtonClick has lowercased the action's object name.
constexpr std::array<ToolButtonDef, 4> kButtons = {{
    {"sup", "Options supplémentaires"},
    {"add", "Ajouter un élément dans la liste"},
    {"edit", "Editer un élément de la liste"},
    {"delete", "", "Supprimer"},
}};

// Positions matter: mnued_Click() handles indices 0, 1 and 3, "-" at index 2 becomes a separator,
// and enableCommands() uses index 1.
constexpr std::array<const char*, 4> kMenuCaptions = {"&Nouvelle Localité", "&Editer", "-", "&Copier"};

const QString kSuffix = QStringLiteral("-Loc");
const QString kImage = QStringLiteral("Carte");

// The open base's locality model, installed as the field model's locality names.
Cl_Localite* sharedLocalite()
{
    // Gives null when no names model is installed or it is not a Cl_Localite.
    return dynamic_cast<Cl_Localite*>(editing::localityNames());
}

// The identifier at the head of a node's key.
qint32 idOf(const QTreeWidgetItem* node)
{
    // For the key "12-Loc" the text before the first '-' is "12", giving 12; a null node, or text
    // that is not a number, gives 0.
    return node ? node->data(0, Localites::KeyRole).toString().section(QLatin1Char('-'), 0, 0).toInt() : 0;
}

// The tree as the control drives it: a drag carries the node's key as text and never
// removes a node itself; moves and drops are the control's.
class LocalityTreeView : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

    // The three hooks are set by the Localites constructor; when one is unset, drags are refused
    // or nothing is called.
    std::function<bool(QTreeWidgetItem*, const QString&)> accepts;
    std::function<bool(QTreeWidgetItem*, const QString&)> drops;
    std::function<void()> dragEnded;

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }

    // Only the first item's key goes into the drag, for example "12-Loc".
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* data = new QMimeData();
        data->setText(items.first()->data(0, Localites::KeyRole).toString());
        return data;
    }

    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }

    // The offered actions are ignored and no node is removed here. dragEnded runs once exec()
    // returns, whether or not the drop was accepted, and even when there was no current item.
    void startDrag(Qt::DropActions) override
    {
        if (QTreeWidgetItem* node = currentItem()) {
            auto* drag = new QDrag(this);
            drag->setMimeData(mimeData({node}));
            drag->exec(Qt::CopyAction | Qt::MoveAction);
        }
        if (dragEnded)
            dragEnded();
    }

    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
        else
            event->ignore();
    }

    // Making the hovered node current is what sets the target that dropEvent() reads.
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        autoScroll(at.y());
        QTreeWidgetItem* node = itemAt(at);
        if (!node) {
            event->ignore();
            return;
        }
        setCurrentItem(node);
        scrollToItem(node);
        if (accepts && accepts(node, event->mimeData()->text()))
            event->acceptProposedAction();
        else
            event->ignore();
    }

    void dropEvent(QDropEvent* event) override
    {
        // The target is the current item left by the last drag move, not the item under the drop
        // point.
        QTreeWidgetItem* target = currentItem();
        if (target && drops && drops(target, event->mimeData()->text())) {
            event->acceptProposedAction();
        } else {
            // IgnoreAction tells the drag's source that the drop did nothing.
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
        }
    }

private:
    // Near the top or bottom edge the neighbour of the selected node comes into sight.
    void autoScroll(int y)
    {
        // Scrolling goes by the current item, which is the node last hovered during the drag.
        QTreeWidgetItem* node = currentItem();
        if (!node)
            return;
        constexpr int kMargin = 7; // about 100 twips
        if (y < kMargin) {
            if (QTreeWidgetItem* above = itemAbove(node))
                scrollToItem(above);
        } else if (y > viewport()->height() - kMargin) {
            if (QTreeWidgetItem* below = itemBelow(node))
                scrollToItem(below);
        }
    }
};

} // namespace

// KeyOf(12) gives "12-Loc", and KeyOf(0) is the root's key.
QString Localites::KeyOf(qint32 id)
{
    return QString::number(id) + kSuffix;
}

QList<qint32> Localites::DroppedIds(const QString& text)
{
    // The text must be one or more decimal ids separated by commas, followed by the suffix.
    // "3,7-Loc" gives {3, 7} and "12-Loc" gives {12}. Any other text, or a part too large for a
    // qint32, gives an empty list.
    static const QRegularExpression kDrop(QStringLiteral("^([0-9]+(?:,[0-9]+)*)-Loc$"));
    const QRegularExpressionMatch match = kDrop.match(text);
    if (!match.hasMatch())
        return {};
    QList<qint32> ids;
    for (const QString& part : match.captured(1).split(QLatin1Char(','))) {
        bool ok = false;
        const qint32 id = part.toInt(&ok);
        if (!ok)
            return {};
        ids << id;
    }
    return ids;
}

Localites::Localites(QWidget* parent)
    : QFrame(parent),
      m_toolbar(new QToolBar(this)),
      m_search(new SearchCombo(this)),
      m_tree(new LocalityTreeView(this)),
      m_menu(new QMenu(QStringLiteral("Localités"), this))
{
    setFrameShape(QFrame::NoFrame);
    m_search->setObjectName(QStringLiteral("SearchCombo1"));
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_menu->setObjectName(QStringLiteral("menuLocalités"));

    AddToolButtons(*m_toolbar, kButtons);
    connect(m_toolbar, &QToolBar::actionTriggered, this, &Localites::Toolbar1_ButtonClick);

    // Each action, the separator included, is named mnued<i>, and its index is captured so that
    // mnued_Click() receives its position in the menu.
    for (int i = 0; i < int(kMenuCaptions.size()); ++i) {
        const QString caption = QString::fromUtf8(kMenuCaptions[size_t(i)]);
        QAction* action = caption == QStringLiteral("-") ? m_menu->addSeparator() : m_menu->addAction(caption);
        action->setObjectName(QStringLiteral("mnued") + QString::number(i));
        connect(action, &QAction::triggered, this, [this, i] { mnued_Click(i); });
    }

    // The static_cast holds because m_tree was created as a LocalityTreeView just above.
    auto* tree = static_cast<LocalityTreeView*>(m_tree);
    tree->accepts = [this](QTreeWidgetItem* node, const QString& text) { return AcceptsDrop(node, text); };
    tree->drops = [this](QTreeWidgetItem* node, const QString& text) { return DropOn(node, text); };
    // After any drag, Refresh() selects the node for the field's value again, whatever the drop
    // did.
    tree->dragEnded = [this] { Refresh(); };
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(false);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    // The tree itself takes the key presses, and its viewport takes the mouse presses, both
    // handled in eventFilter().
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        setValue(Variant(idOf(node)));
        emit Click();
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { setValue(Variant(idOf(node))); });
    connect(m_tree, &QTreeWidget::itemChanged, this, &Localites::labelEdited);

    m_search->setText(QString());
    m_search->setBorderStyle(false);
    connect(m_search, &SearchCombo::Click, this, [this] { m_tree->setFocus(); });
    // This connection to the application object is the one that the destructor removes.
    connect(qApp, &QApplication::focusChanged, this, &Localites::focusMoved);
    layoutParts();
}

Localites::~Localites()
{
    // The children go after this body: their loss of the focus must not reach a control
    // that is half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

QAction* Localites::Button(const QString& key) const
{
    return ToolbarButton(m_toolbar, key);
}

// The index counts the separator, and an index out of range gives null.
QAction* Localites::mnued(int index) const
{
    const QList<QAction*> actions = m_menu->actions();
    return index >= 0 && index < actions.size() ? actions[index] : nullptr;
}

// Lookup goes through the key map, so only loaded nodes are found.
QTreeWidgetItem* Localites::Node(qint32 id) const
{
    return m_nodes.value(KeyOf(id));
}

// A null field is ignored. The tool images are taken once and the root is created once. When the
// shared model has changed, the old one is disconnected before the new one is connected, so its
// signals are not received twice.
void Localites::setClParent(Cl_Edition* field)
{
    if (!field)
        return;
    setFrameShape(QFrame::NoFrame);
    if (!m_imagesTaken)
        m_imagesTaken = TakeToolImages(*m_toolbar);
    if (!m_root) {
        m_root = new QTreeWidgetItem(m_tree);
        m_root->setText(0, QStringLiteral("Monde"));
        m_root->setData(0, KeyRole, KeyOf(0));
        if (registry::ModuleImages* images = registry::moduleImages())
            m_root->setIcon(0, images->Image(kImage));
        m_nodes.insert(KeyOf(0), m_root);
    }
    Cl_Localite* model = sharedLocalite();
    if (model != m_model) {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (model) {
            connect(model, &Cl_Localite::Change, this, &Localites::LsLocalites_Change);
            connect(model, qOverload<qint32>(&Cl_Localite::Delete), this, &Localites::LsLocalites_Delete);
            connect(model, &Cl_Localite::Refresh, this, &Localites::LsLocalites_Refresh);
        }
    }
    m_field = field;
    m_search->setQuery(field);
    // With only the root in the map, -1 loads the root's children.
    LoadLocalityNodes(-1);

    ShowFieldButtons(*m_toolbar, *field);
    layoutParts();
    Refresh();
}

// Only the field and the search query are released; the tree and the model connection stay as they
// are.
void Localites::releaseClParent()
{
    m_field = nullptr;
    m_search->setQuery(nullptr);
}

// The key replaces any earlier map entry for the same id, which is why LoadLocalityNodes() checks
// Node() first.
QTreeWidgetItem* Localites::addNode(QTreeWidgetItem* parent, qint32 id, const QString& text)
{
    auto* node = new QTreeWidgetItem(parent);
    node->setText(0, text);
    node->setData(0, KeyRole, KeyOf(id));
    if (registry::ModuleImages* images = registry::moduleImages())
        node->setIcon(0, images->Image(kImage));
    m_nodes.insert(KeyOf(id), node);
    return node;
}

// The root is never removed. The whole subtree's keys leave the map, and m_editing is cleared,
// before the delete, so that no dangling pointer stays behind.
void Localites::removeNode(QTreeWidgetItem* node)
{
    if (!node || node == m_root)
        return;
    std::function<void(QTreeWidgetItem*)> forget = [&](QTreeWidgetItem* item) {
        m_nodes.remove(item->data(0, KeyRole).toString());
        if (item == m_editing)
            m_editing = nullptr;
        for (int i = 0; i < item->childCount(); ++i)
            forget(item->child(i));
    };
    forget(node);
    delete node;
}

// Which parent is chosen: with only the root loaded, it is the root whatever the id; with a
// negative id, it is the current item (null makes it return); otherwise it is the id's node, or
// the root when that node is not loaded.
void Localites::LoadLocalityNodes(qint32 id)
{
    if (!m_root || !m_model)
        return;
    QTreeWidgetItem* parent = nullptr;
    if (m_nodes.size() <= 1)
        parent = m_root;
    else if (id < 0)
        parent = m_tree->currentItem();
    else
        parent = Node(id) ? Node(id) : m_root;
    if (!parent)
        return;
    // Blocking keeps the setText() calls below from reaching labelEdited() through itemChanged.
    const QSignalBlocker blocker(m_tree);
    // A node that is already loaded keeps its place and only has its text updated.
    for (const models::ListItem& row : m_model->ChildLocalites(idOf(parent))) {
        QTreeWidgetItem* node = Node(row.id);
        if (!node)
            node = addNode(parent, row.id, row.text);
        node->setText(0, row.text);
    }
    parent->sortChildren(0, Qt::AscendingOrder);
    parent->setExpanded(true);
}

// CodeLocalite() gives the slash-separated ids from the top down. With "1/5/42", the children of 1
// and then of 5 are loaded, stopping once 42 appears. The result is the current item, which can be
// another node when the id is never found.
QTreeWidgetItem* Localites::FindLocalityNode(qint32 id)
{
    if (!Node(id) && m_model) {
        const QStringList path = m_model->CodeLocalite(id).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // The tree is not drawn while the levels load.
        m_tree->hide();
        for (int i = 0; i + 1 < path.size() && !Node(id); ++i)
            LoadLocalityNodes(path.at(i).toInt());
        m_tree->show();
    }
    LoadLocalityNodes(id);
    if (QTreeWidgetItem* node = Node(id)) {
        m_tree->setCurrentItem(node);
        if (node->parent())
            m_tree->scrollToItem(node->parent());
    }
    return m_tree->currentItem();
}

// When the field is unbound nothing happens. A value that has no node, or is not positive, leaves
// the root current and the field Null.
void Localites::Refresh()
{
    if (!m_field)
        return;
    const Variant value = m_field->value();
    // Null reads as 0, which takes the root branch below.
    const qint32 id = value.isNull() ? 0 : value.value().toInt();
    QTreeWidgetItem* node = nullptr;
    if (id > 0) {
        node = Node(id);
        if (!node)
            node = FindLocalityNode(id);
        if (node) {
            if (node->childCount() == 0)
                LoadLocalityNodes(id);
            m_tree->scrollToItem(node);
            m_tree->setCurrentItem(node);
            node->setSelected(true);
        }
    }
    if (!node) {
        if (m_root)
            m_tree->setCurrentItem(m_root);
        // Nothing to show: the value becomes Null without a change being reported.
        m_field->ChpEdition()->setValue(Variant::null());
    }
    enableCommands(node != nullptr);
}

// Adding stays enabled at all times, while editing, deleting and the menu's Edit item follow
// whether a node is shown.
void Localites::enableCommands(bool edit)
{
    mnued(1)->setEnabled(edit);
    Button(QStringLiteral("add"))->setEnabled(true);
    Button(QStringLiteral("edit"))->setEnabled(edit);
    Button(QStringLiteral("delete"))->setEnabled(edit);
}

qint32 Localites::selectedId() const
{
    return idOf(m_tree->currentItem());
}

void Localites::setValue(const Variant& value)
{
    if (m_field)
        m_field->setValue(value);
}

// Disabled buttons are ignored, and the lowercased object name is the key that command() takes.
void Localites::Toolbar1_ButtonClick(QAction* button)
{
    if (button && button->isEnabled())
        command(button->objectName().toLower());
}

// Index 2 is the separator, and index 3 puts the current node's label on a cleared clipboard.
void Localites::mnued_Click(int index)
{
    switch (index) {
    case 0:
        command(QStringLiteral("add"));
        break;
    case 1:
        command(QStringLiteral("edit"));
        break;
    case 3:
        if (QTreeWidgetItem* node = m_tree->currentItem()) {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(node->text(0));
        }
        break;
    default:
        break;
    }
}

// "sup" works without a model, but the other keys need one. The selected id is the current node's
// id, which is 0 for the root. A new id greater than 0 from Add() is written into the field.
void Localites::command(const QString& key)
{
    if (key == QStringLiteral("sup")) {
        if (auto* menu = qobject_cast<QMenu*>(m_field ? m_field->SubMenu() : nullptr))
            menu->popup(QCursor::pos());
        return;
    }
    if (!m_model)
        return;
    const qint32 id = selectedId();
    if (key == QStringLiteral("add")) {
        const qint32 added = m_model->Add(id);
        if (added > 0)
            setValue(Variant(added));
    } else if (key == QStringLiteral("edit")) {
        m_model->Edit(id);
        emit Refreshed();
    } else if (key == QStringLiteral("delete")) {
        m_model->Delete(QString::number(id), false, QStringLiteral(","));
    }
}

// The root, and nodes whose id is 0 or less, cannot be renamed. The editable flag is set with
// signals blocked so that the flag change does not count as an edit, and the old text is kept for
// labelEdited().
void Localites::startLabelEdit()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || idOf(node) <= 0)
        return;
    m_editing = node;
    m_editedText = node->text(0);
    {
        const QSignalBlocker blocker(m_tree);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    m_tree->editItem(node, 0);
}

// Only the node being edited, in column 0, is handled, and m_editing is cleared first. The old
// label is put back; an unchanged text or a missing model ends here. Otherwise the item's edit
// table is filled, its "Nom Entier" field is set and the table is saved. On success the new text
// goes onto the node found again by its id.
void Localites::labelEdited(QTreeWidgetItem* item, int column)
{
    if (!item || item != m_editing || column != 0)
        return;
    m_editing = nullptr;
    const QString text = item->text(0);
    const qint32 id = idOf(item);
    {
        // The label keeps its text until the model has written the new one.
        const QSignalBlocker blocker(m_tree);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setText(0, m_editedText);
    }
    if (text == m_editedText || !m_model)
        return;
    Cl_Editions tab;
    tab.ModeEdit = 0;
    tab.IDItem = id;
    m_model->FillTabEdit(tab);
    if (const Cl_Editions::Field name = tab.Item(QStringLiteral("Nom Entier")))
        name->setValue(Variant(text));
    if (m_model->Save(tab, false)) {
        if (QTreeWidgetItem* node = Node(id)) {
            const QSignalBlocker blocker(m_tree);
            node->setText(0, text);
        }
    }
}

// Only the first dropped id is checked. The drop is refused onto the dragged node itself, when the
// dragged node is not loaded or is the root, or when the target is already its parent. For "7-Loc"
// under node 3, a drop on 3 is refused and a drop on 5 is accepted.
bool Localites::AcceptsDrop(QTreeWidgetItem* target, const QString& text) const
{
    const QList<qint32> ids = DroppedIds(text);
    if (!target || ids.isEmpty())
        return false;
    const QString key = KeyOf(ids.first());
    if (target->data(0, KeyRole).toString() == key)
        return false;
    const QTreeWidgetItem* dragged = m_nodes.value(key);
    return dragged && dragged->parent() && dragged->parent() != target;
}

// The ids are joined again, for example "3,7", and Move()'s result decides whether the drop is
// accepted.
bool Localites::DropOn(QTreeWidgetItem* target, const QString& text)
{
    const QList<qint32> ids = DroppedIds(text);
    if (!target || ids.isEmpty() || !m_model)
        return false;
    QStringList list;
    for (const qint32 id : ids)
        list << QString::number(id);
    return m_model->Move(list.join(QLatin1Char(',')), idOf(target), false, QStringLiteral(","));
}

// Before anything changes, the key of the field value's node and its parent's key are noted; the
// parent's key is the root's when that node is not loaded. The sign of ID is dropped.
void Localites::LsLocalites_Change(qint32 ID)
{
    if (!m_model || !m_root)
        return;
    const Variant value = m_field ? m_field->value() : Variant::null();
    const QString valueKey = value.isNull() ? KeyOf(0) : KeyOf(value.value().toInt());
    const QTreeWidgetItem* valueNode = m_nodes.value(valueKey);
    const QString parentKey =
        valueNode && valueNode->parent() ? valueNode->parent()->data(0, KeyRole).toString() : KeyOf(0);

    const qint32 id = qAbs(ID);
    const qint32 parent = m_model->IDparent(id);
    QTreeWidgetItem* node = Node(id);
    // With a parent of 0 or more, a loaded node is moved under its loaded new parent and
    // re-sorted, or it is removed. An unloaded node has its parent's level loaded. A negative
    // parent removes the node.
    if (parent >= 0) {
        const QString name = m_model->NomLocalite(id, 1);
        if (node) {
            QTreeWidgetItem* parentNode = Node(parent);
            if (!parentNode) {
                // Its new parent is not loaded: the node would show a place it left.
                removeNode(node);
                node = nullptr;
            } else if (node->parent() != parentNode) {
                const QSignalBlocker blocker(m_tree);
                node->parent()->removeChild(node);
                parentNode->addChild(node);
                parentNode->sortChildren(0, Qt::AscendingOrder);
            }
            if (node) {
                const QSignalBlocker blocker(m_tree);
                node->setText(0, name);
            }
        } else {
            LoadLocalityNodes(parent);
        }
    } else {
        removeNode(node);
    }

    if (!m_field)
        return;
    // When the field value's node is gone, the field takes its former parent's id. If the value
    // was 42 under 5 and 42 is removed, the field becomes 5.
    QTreeWidgetItem* shown = m_nodes.value(valueKey);
    if (!shown) {
        setValue(Variant(parentKey.section(QLatin1Char('-'), 0, 0).toInt()));
        return;
    }
    m_tree->setCurrentItem(shown);
    shown->setExpanded(true);
    if (idOf(shown) == id && !value.isNull()) {
        // The same identifier again, reported as a change to the field's listeners.
        m_field->ChpEdition()->setValue(Variant::null());
        m_field->setValue(Variant(id));
    }
}

// The sign of ID is dropped, and the root and unloaded ids are ignored. When the field held the
// removed id, it takes the id of the node that is current after the removal.
void Localites::LsLocalites_Delete(qint32 ID)
{
    const qint32 id = qAbs(ID);
    QTreeWidgetItem* node = Node(id);
    if (!node || node == m_root)
        return;
    removeNode(node);
    const Variant value = m_field ? m_field->value() : Variant::null();
    if (m_field && !value.isNull() && value.value().toInt() == id)
        setValue(Variant(selectedId()));
}

// False stops the tree from drawing during bulk updates, and true lets it draw again.
void Localites::LsLocalites_Refresh(bool Done)
{
    m_tree->setUpdatesEnabled(Done);
}

void Localites::focusMoved(QWidget* old, QWidget* now)
{
    if (FollowFocus(*this, m_field, old, now))
        layoutParts();
}

// Delete scrolls to the root and makes the field Null, and F2 starts renaming; both keys are
// consumed. A mouse press makes the node under the pointer current and writes its id before the
// tree sees the press. A right press opens the menu and is consumed.
bool Localites::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            if (m_root)
                m_tree->scrollToItem(m_root);
            setValue(Variant::null());
            return true;
        }
        if (key == Qt::Key_F2) {
            startLabelEdit();
            return true;
        }
    } else if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (QTreeWidgetItem* node = m_tree->itemAt(mouse->position().toPoint())) {
            m_tree->setCurrentItem(node);
            setValue(Variant(idOf(node)));
        }
        if (mouse->button() == Qt::RightButton) {
            m_menu->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void Localites::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

// The toolbar takes its preferred height at the top, the tree fills the rest, and the search box
// is placed over the toolbar.
void Localites::layoutParts()
{
    const QRect inner = contentsRect();
    const int toolbarHeight = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(inner.left(), inner.top(), inner.width(), toolbarHeight);
    m_tree->setGeometry(inner.left(), inner.top() + toolbarHeight, inner.width(), inner.height() - toolbarHeight);
    PlaceSearchBox(*m_toolbar, *m_search, inner);
}
