/*
 * A taxon tree control: a frame with a toolbar of command buttons and a search box, a one-column
 * tree of taxa and a context menu. Nothing works until setClParent binds a field; the tree then
 * mirrors that field's value as its current node, and clicks, keys and drops write the value back.
 * Children are loaded lazily from the Taxons table, one rank at a time from the root (rank 0) down
 * to rank 4, and m_nodes maps each loaded identifier to its node. Add, edit, delete, move and
 * rename go to the taxon model, whose Change, Delete and Refresh notifications then reshape the
 * tree.
 */
#include "taxonwindows/taxon_tree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>

#include "common/pass_over.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "platform/db/collation.h"
#include "registry/host_services.h"
#include "taxonomy/taxon_model.h"
#include "taxonomy/taxonomy_log.h"
#include "widgets/browser_pieces.h"
#include "widgets/control_toolbar.h"
#include "widgets/editor_controls.h"
#include "widgets/search_combo.h"
#include "widgets/tree_helpers.h"

namespace {

// Toolbar buttons in toolbar order; each key becomes the action's object name, which
// Toolbar1_ButtonClick dispatches on and takeImages uses as the image key, and DescribeToolButton
// reads the other fields.
constexpr ToolButtonDef kButtons[] = {
    {"sup", "Options supplémentaires"},
    {"add", "Ajouter un élément dans la liste"},
    {"edit", "Editer un élément de la liste"},
    {"delete", "", "Supprimer"},
};

// Entry i gets the object name "mnued" + i and runs mnued_Click(i); the "-" makes index 2 a
// separator, so 0 is add, 1 is edit and 3 is copy.
constexpr const char* kMenuCaptions[] = {"&Nouvelle Famille", "&Editer", "-", "&Copier"};
// The caption of entry 0 by the rank of the chosen node (0 the root).
constexpr const char* kAddCaptions[] = {"Nouvelle Famille", "Nouveau Genre", "Nouvelle Espèce",
                                        "Nouveau Taxon Infra", "Indisponible"};

const QString kRootImage = QStringLiteral("Lstaxons");
// Node keys are the identifier followed by this suffix, e.g. 12 gives "12-Tax"; NodeID reads back
// the part before the first '-'.
const QString kKeySuffix = QStringLiteral("-Tax");
// Text colour of a node: red when its [ID Valid] column is non-null, black when it is null.
const QColor kSynonym(255, 0, 0);
const QColor kValid(0, 0, 0);

// Children sort by their text in the program's order.
class TaxonNode : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares with db::compareText instead of QString's own ordering; sortChildren in
    // LoadTaxonNodes relies on it.
    bool operator<(const QTreeWidgetItem& other) const override { return db::compareText(text(0), other.text(0)) < 0; }
};

// The rank lives in NodeTagRole; the root has no tag and a null node has no data, so both give 0.
int rankOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, NodeTagRole).toInt() : 0;
}

// The drag data of taxa: rank, "-", identifiers joined by ",", "-Tax". Anything else,
// text from other programs included, is no drag of taxa.
struct DragTaxa
{
    // The number before the first '-'.
    int rank = 0;
    // The comma-separated identifiers, without the suffix.
    QString ids;
};

// The pattern is anchored, so the whole text must match: "2-15,16-Tax" gives rank 2 and ids
// "15,16", while "2-Tax" or "x2-15-Tax" give nothing; a rank too large for int also gives nothing.
std::optional<DragTaxa> readDragData(const QString& data)
{
    // Static, so the expression is built once and reused for every drag event.
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d+)-(\\d+(?:,\\d+)*)-Tax")));
    const QRegularExpressionMatch match = form.match(data);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int rank = match.captured(1).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return DragTaxa{rank, match.captured(2)};
}

} // namespace

// The tree: passes the mouse, keys and drags on to the control, and keeps a rename only
// when the model saved it.
class TaxonTreeView : public QTreeWidget
{
public:
    TaxonTreeView(Taxons& owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner) {}

protected:
    // The owner sees the press before the base class moves the selection; a right press skips the
    // base class, so it neither starts a drag nor rubber-bands, and mouseDown pops up the menu.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_owner.mouseDown(event->button(), event->position().toPoint());
        if (event->button() != Qt::RightButton)
            QTreeWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // keyDown consumes Delete and F2; every other key gets the default handling.
        if (!m_owner.keyDown(event->key()))
            QTreeWidget::keyPressEvent(event);
    }
    // Replaces the view's own item drag with the owner's text drag of the current node.
    void startDrag(Qt::DropActions) override { m_owner.startDrag(); }
    // Every drag is let in with no action, so the view keeps sending move events and dragMoveEvent
    // decides node by node.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // The view scrolls near its edges by itself.
        QTreeWidget::dragMoveEvent(event);
        // dragOver also makes the hovered node current, which is the target DropOn later uses.
        const Qt::DropAction effect = m_owner.dragOver(event->mimeData(), event->position().toPoint(), event->modifiers());
        if (effect == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        event->setDropAction(effect);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        // Checked again at the drop, as the modifiers may have changed since the last move.
        const Qt::DropAction effect = m_owner.dragOver(event->mimeData(), event->position().toPoint(), event->modifiers());
        if (effect == Qt::IgnoreAction || !event->mimeData()->hasText()) {
            event->ignore();
            return;
        }
        // The effect is reported to the source only when the model's Move succeeded; otherwise the
        // drop is refused.
        if (m_owner.DropOn(event->mimeData()->text(), event->modifiers())) {
            event->setDropAction(effect);
            event->accept();
        } else {
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
        }
    }

private:
    Taxons& m_owner;
};

// Keeps a new label only when the model saved it.
class RenameDelegate : public QStyledItemDelegate
{
public:
    RenameDelegate(Taxons& owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}

    // Leaves the model untouched when the editor is not a line edit or the text is unchanged, and
    // writes the new label only when renameNode saved it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || line->text() == index.data().toString())
            return;
        const QString key = index.data(NodeKeyRole).toString();
        // The identifier is the part of the node key before the first '-', the same rule as
        // NodeID.
        QTreeWidgetItem* node = m_owner.Node(key.section(QLatin1Char('-'), 0, 0).toInt());
        if (node && m_owner.renameNode(node, line->text()))
            model->setData(index, line->text());
    }

private:
    Taxons& m_owner;
};

// Builds the parts only; with no field bound, clicks, commands and Refresh return early.
Taxons::Taxons(QWidget* parent)
    : QFrame(parent), m_toolbar(new QToolBar(this)), m_search(new SearchCombo), m_menu(new QMenu(this))
{
    m_tree = new TaxonTreeView(*this, this);
    setFrameShape(QFrame::NoFrame);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_search->setObjectName(QStringLiteral("SearchCombo1"));
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_menu->setObjectName(QStringLiteral("mnutaxon"));
    m_menu->setTitle(QStringLiteral("Essai"));

    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    for (const ToolButtonDef& def : kButtons) {
        QAction* action = m_toolbar->addAction(QString::fromUtf8(def.key));
        action->setObjectName(QString::fromUtf8(def.key));
        DescribeToolButton(*m_toolbar, *action, def);
    }
    // The search box lies 10 pixels right of the place's left edge and ends 13 pixels
    // before the control's right edge.
    auto* place = new QWidget(m_toolbar);
    auto* row = new QHBoxLayout(place);
    row->setContentsMargins(10, 2, 13, 0);
    row->addWidget(m_search);
    place->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // "ct" marks the search box's action so the trigger handler and takeImages skip it.
    m_toolbar->addWidget(place)->setObjectName(QStringLiteral("ct"));
    connect(m_toolbar, &QToolBar::actionTriggered, this, [this](QAction* action) {
        if (action->objectName() != QLatin1String("ct"))
            Toolbar1_ButtonClick(action->objectName());
    });
    m_search->setText(QString());
    m_search->setBorderStyle(false);
    // A click in the search box hands the focus to the tree.
    connect(m_search, &SearchCombo::Click, this, [this] { m_tree->setFocus(); });

    for (int i = 0; i < int(std::size(kMenuCaptions)); ++i) {
        const QString caption = QString::fromUtf8(kMenuCaptions[i]);
        // Separators are stored too, so indices in m_mnued match kMenuCaptions.
        QAction* action = caption == QLatin1String("-") ? m_menu->addSeparator() : m_menu->addAction(caption);
        action->setObjectName(QStringLiteral("mnued") + QString::number(i));
        connect(action, &QAction::triggered, this, [this, i] { mnued_Click(i); });
        m_mnued.append(action);
    }

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit trigger: a rename starts only from F2 in keyDown.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setItemDelegate(new RenameDelegate(*this, m_tree));
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->viewport()->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(false);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setAutoScroll(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
    // Collapsing a node makes it the field's value.
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        if (m_field)
            setValue(Variant(int(NodeID(node))));
    });
    // Focus moves anywhere in the application reach focusMoved, which decides whether focus
    // entered or left this control.
    connect(qApp, &QApplication::focusChanged, this, &Taxons::focusMoved);
    layoutParts();
}

Taxons::~Taxons()
{
    // Nothing reaches the control while its parts go.
    disconnect(qApp, nullptr, this, nullptr);
}

QAction* Taxons::Button(const QString& key) const
{
    return ToolbarButton(m_toolbar, key);
}

QAction* Taxons::mnued(int index) const
{
    // An index outside the menu gives null.
    return index >= 0 && index < m_mnued.size() ? m_mnued.at(index) : nullptr;
}

QString Taxons::TaxonKey(qint32 id)
{
    return QString::number(id) + kKeySuffix;
}

// "37-Tax" gives 37; the root's key "0-Tax" and a null node both give 0.
qint32 Taxons::NodeID(const QTreeWidgetItem* node)
{
    return node ? NodeKey(node).section(QLatin1Char('-'), 0, 0).toInt() : 0;
}

// m_nodes holds every loaded node, the root under 0; a missing identifier gives null.
QTreeWidgetItem* Taxons::Node(qint32 id) const
{
    return m_nodes.value(id, nullptr);
}

QTreeWidgetItem* Taxons::RootNode() const
{
    return m_nodes.value(0, nullptr);
}

// A null or empty value gives 0 with isNull set; a value that does not convert to a number gives 0
// with isNull clear.
qint32 Taxons::valueID(bool* isNull) const
{
    const Variant value = m_field ? m_field->value() : Variant::null();
    const bool null = value.isNull() || value.isEmpty();
    if (isNull)
        *isNull = null;
    bool ok = false;
    const qint32 id = null ? 0 : value.toLong(&ok);
    return ok ? id : 0;
}

void Taxons::setValue(const Variant& value)
{
    if (m_field)
        m_field->setValue(value);
}

// The flag is set only when the image source exists, so a later binding tries again.
void Taxons::takeImages()
{
    registry::ModuleImages* images = registry::moduleImages();
    if (!images)
        return;
    for (QAction* action : m_toolbar->actions()) {
        if (action->objectName() != QLatin1String("ct"))
            action->setIcon(images->Image(action->objectName()));
    }
    m_imagesTaken = true;
}

// A null field is ignored. The steps run in order: release a different old field, take images,
// make the root once, connect the model once, bind the field, load the families, then show the
// buttons the field's flags allow and sync with its value.
void Taxons::setClParent(Cl_Edition* field)
{
    if (!field)
        return;
    if (m_field && m_field != field)
        releaseClParent();
    setFrameShape(QFrame::NoFrame);
    if (!m_imagesTaken)
        takeImages();
    if (!RootNode()) {
        auto* root = new TaxonNode(m_tree);
        root->setText(0, QStringLiteral("Taxons"));
        root->setData(0, NodeKeyRole, TaxonKey(0));
        root->setData(0, NodeImageKeyRole, kRootImage);
        if (registry::ModuleImages* images = registry::moduleImages())
            root->setIcon(0, images->Image(kRootImage));
        m_nodes.insert(0, root);
    }
    if (!m_taxons) {
        // When the names object is not a Cl_Taxon, m_taxons stays null, loading and commands do
        // nothing, and the next binding tries again.
        m_taxons = dynamic_cast<Cl_Taxon*>(editing::taxonNames());
        if (m_taxons) {
            connect(m_taxons, &Cl_Taxon::Change, this, &Taxons::LsTaxons_Change);
            connect(m_taxons, qOverload<qint32>(&Cl_Taxon::Delete), this, &Taxons::LsTaxons_Delete);
            connect(m_taxons, &Cl_Taxon::Refresh, this, &Taxons::LsTaxons_Refresh);
        }
    }
    m_field = field;
    m_search->setQuery(field);
    // With only the root in m_nodes, -1 loads the root's children.
    LoadTaxonNodes(-1);

    const qint32 flags = field->MenuFlags();
    Button(QStringLiteral("add"))->setVisible(!(flags & cf_NoAdd));
    Button(QStringLiteral("edit"))->setVisible(!(flags & cf_NoEdit));
    Button(QStringLiteral("delete"))->setVisible(!(flags & cf_NoDelete));
    Button(QStringLiteral("sup"))->setVisible(field->SubMenu() != nullptr);
    Refresh();
}

void Taxons::releaseClParent()
{
    m_field = nullptr;
    m_search->setQuery(nullptr);
}

// Registers the node in m_nodes under its identifier; the caller sets its text, image and rank.
QTreeWidgetItem* Taxons::addNode(QTreeWidgetItem* parent, qint32 id)
{
    auto* node = new TaxonNode(parent);
    node->setData(0, NodeKeyRole, TaxonKey(id));
    m_nodes.insert(id, node);
    return node;
}

// Unregisters the whole subtree before deletion, so m_nodes never keeps pointers to deleted nodes.
void Taxons::forget(QTreeWidgetItem* node)
{
    m_nodes.remove(NodeID(node));
    for (int i = 0; i < node->childCount(); ++i)
        forget(node->child(i));
}

void Taxons::removeNode(QTreeWidgetItem* node)
{
    // The root is never removed.
    if (!node || node == RootNode())
        return;
    forget(node);
    delete node;
}

// Chooses the parent: the root while only the root is loaded, the current node for a negative id,
// else the node of id, and the root when that is missing. Rank 4 nodes get no children. Rows
// already in m_nodes are updated where they stand rather than added twice.
void Taxons::LoadTaxonNodes(qint32 id)
{
    QTreeWidgetItem* root = RootNode();
    if (!root || !m_taxons)
        return;
    QTreeWidgetItem* parent = nullptr;
    if (m_nodes.size() == 1)
        parent = root;
    else if (id < 0)
        parent = m_tree->currentItem();
    else
        parent = Node(id);
    if (!parent)
        parent = root;
    const int rank = rankOf(parent);
    if (rank >= 4)
        return;
    const QString image = m_taxons->Ordre(rank + 1);
    // Selects rows whose [ID Taxons] equals the column Cl_Taxon::champ(rank + 1); below the root,
    // only rows whose champ(rank) column equals the parent's identifier.
    QString sql = QStringLiteral("SELECT [ID Taxons],[Taxon],[ID Valid] FROM [Taxons] WHERE [ID Taxons] =")
                  + Cl_Taxon::champ(rank + 1);
    if (rank > 0)
        sql += QStringLiteral(" AND ") + Cl_Taxon::champ(rank) + QStringLiteral(" = ") + QString::number(NodeID(parent));
    const db::DatabasePtr base = ::MainDB();
    if (!base)
        return;
    const QIcon icon = registry::moduleImages() ? registry::moduleImages()->Image(image) : QIcon();
    QFont bold = m_tree->font();
    // Only the root's children are bold.
    bold.setBold(rank == 0);
    passOver(lcTaxonomy, "loading the nodes of a taxon", [&] {
        const db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QVariantList row = {rows->Fields(0).Value(), rows->Fields(1).Value(), rows->Fields(2).Value()};
            const qint32 child = row.value(0).toInt();
            QTreeWidgetItem* node = Node(child);
            if (!node)
                node = addNode(parent, child);
            node->setData(0, NodeImageKeyRole, image);
            node->setIcon(0, icon);
            node->setData(0, NodeTagRole, rank + 1);
            node->setText(0, row.value(1).toString());
            node->setForeground(0, row.value(2).isNull() ? kValid : kSynonym);
            node->setFont(0, bold);
            // Editable so that F2 can open the editor on it.
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        }
    });
    // Sorts with TaxonNode::operator<, then opens the parent to show the loaded children.
    parent->sortChildren(0, Qt::AscendingOrder);
    parent->setExpanded(true);
}

// Sets the model's current taxon and returns null when the model reports none. It then walks ranks
// 1 to 4, asking IDRangTaxon for the ancestor at each rank and loading the children of the deepest
// node reached when that ancestor is missing; it stops at the first ancestor <= 0 and returns the
// deepest node found, which is the root when none is.
QTreeWidgetItem* Taxons::FindTaxonNode(qint32 id)
{
    QTreeWidgetItem* current = RootNode();
    if (!current || !m_taxons)
        return nullptr;
    m_taxons->setIDctaxon(id);
    if (m_taxons->IDctaxon() <= 0)
        return nullptr;
    for (int rank = 1; rank <= 4; ++rank) {
        const qint32 ancestor = m_taxons->IDRangTaxon(id, rank);
        if (ancestor <= 0)
            break;
        QTreeWidgetItem* node = Node(ancestor);
        if (!node) {
            LoadTaxonNodes(NodeID(current));
            node = Node(ancestor);
        }
        if (node)
            current = node;
    }
    return current;
}

// Syncs the tree with the field's value. A known taxon gets its children loaded if it has none and
// becomes current; otherwise the root becomes current, Editer is disabled and the field's edition
// value is cleared. The add caption follows the rank: a node of rank 1 gives "Nouveau Genre", a
// null node gives "Nouvelle Famille", and rank 4 gives "Indisponible" with the entry disabled.
void Taxons::Refresh()
{
    if (!m_field || !RootNode())
        return;
    bool isNull = false;
    const qint32 id = valueID(&isNull);
    QTreeWidgetItem* found = nullptr;
    if (!isNull && id > 0) {
        m_mnued.at(1)->setEnabled(true);
        found = Node(id);
        if (!found)
            found = FindTaxonNode(id);
        if (found) {
            if (found->childCount() == 0)
                LoadTaxonNodes(id);
            m_tree->scrollToItem(found);
            m_tree->setCurrentItem(found);
        }
    }
    if (!found) {
        m_tree->setCurrentItem(RootNode());
        m_mnued.at(1)->setEnabled(false);
        m_field->ChpEdition()->setValue(Variant::null());
    }
    const int rank = std::clamp(rankOf(found), 0, 4);
    const QString caption = QString::fromUtf8(kAddCaptions[rank]);
    m_mnued.at(0)->setText(caption);
    m_mnued.at(0)->setEnabled(rank < 4);
    // The toolbar buttons mirror the enabled state of the menu entries.
    Button(QStringLiteral("add"))->setEnabled(m_mnued.at(0)->isEnabled());
    Button(QStringLiteral("edit"))->setEnabled(m_mnued.at(1)->isEnabled());
    Button(QStringLiteral("delete"))->setEnabled(m_mnued.at(1)->isEnabled());
}

void Taxons::Toolbar1_ButtonClick(const QString& key)
{
    if (!m_field || !m_taxons)
        return;
    // Adds under the field's value, or under the current node when the value is null; a returned
    // identifier above 0 becomes the new value.
    if (key == QLatin1String("add")) {
        bool isNull = false;
        qint32 from = valueID(&isNull);
        if (isNull)
            from = NodeID(m_tree->currentItem());
        const qint32 added = m_taxons->Add(from);
        if (added > 0)
            setValue(Variant(int(added)));
    } else if (key == QLatin1String("edit")) {
        m_taxons->Edit(valueID());
        emit Refreshed();
    } else if (key == QLatin1String("delete")) {
        // Deletes the current node's taxon by its identifier as text, with "," as the list
        // separator.
        m_taxons->Delete(QString::number(NodeID(m_tree->currentItem())), false, QStringLiteral(","));
    } else if (key == QLatin1String("sup")) {
        if (auto* menu = qobject_cast<QMenu*>(m_field->SubMenu()))
            menu->popup(QCursor::pos());
    }
}

void Taxons::mnued_Click(int index)
{
    // Index 2 is the separator and does nothing.
    if (index == 0)
        Toolbar1_ButtonClick(QStringLiteral("add"));
    else if (index == 1)
        Toolbar1_ButtonClick(QStringLiteral("edit"));
    else if (index == 3 && m_tree->currentItem()) {
        // Puts the current node's label on the clipboard.
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(m_tree->currentItem()->text(0));
    }
}

bool Taxons::RenameSelected(const QString& text)
{
    return renameNode(m_tree->currentItem(), text);
}

// Fills an edit table for the taxon with ModeEdit 0, sets its "Nom Complet" field and saves
// through the model. Returns false for a null node or the root (identifier <= 0), no model, no
// such field or a failed save; the label is left for the caller to change.
bool Taxons::renameNode(QTreeWidgetItem* node, const QString& text)
{
    const qint32 id = NodeID(node);
    if (!m_taxons || id <= 0)
        return false;
    Cl_Editions tab;
    tab.ModeEdit = 0;
    tab.IDItem = id;
    m_taxons->FillTabEdit(tab);
    const Cl_Editions::Field name = tab.Item(QStringLiteral("Nom Complet"));
    if (!name)
        return false;
    name->setValue(Variant(text));
    if (!m_taxons->Save(tab, false))
        return false;
    emit Refreshed();
    return true;
}

// The press already sets the value before itemClicked arrives, so m_pressChanged records whether
// this press changed it; otherwise nodeClicked would see no difference and emit no Click.
void Taxons::mouseDown(Qt::MouseButton button, const QPoint& at)
{
    QTreeWidgetItem* node = m_tree->itemAt(at);
    m_pressChanged = false;
    if (node && m_field) {
        bool isNull = false;
        const qint32 value = valueID(&isNull);
        m_pressChanged = isNull || value != NodeID(node);
        m_tree->setCurrentItem(node);
        setValue(Variant(int(NodeID(node))));
    }
    if (button == Qt::RightButton)
        m_menu->popup(m_tree->viewport()->mapToGlobal(at));
}

// Emits Click when the click or the press before it changed the value, then clears the flag for
// the next press.
void Taxons::nodeClicked(QTreeWidgetItem* node)
{
    if (!node || !m_field)
        return;
    bool isNull = false;
    const qint32 value = valueID(&isNull);
    const bool differs = isNull || value != NodeID(node);
    if (differs)
        setValue(Variant(int(NodeID(node))));
    if (differs || m_pressChanged)
        emit Click();
    m_pressChanged = false;
}

bool Taxons::keyDown(int key)
{
    // Delete clears the field's value and scrolls the root into view; the key is consumed.
    if (key == Qt::Key_Delete) {
        m_tree->scrollToItem(RootNode());
        setValue(Variant::null());
        return true;
    }
    // F2 is consumed even on the root, where nothing happens.
    if (key == Qt::Key_F2) {
        QTreeWidgetItem* node = m_tree->currentItem();
        // The root is no taxon: it is never renamed.
        if (node && NodeID(node) > 0)
            m_tree->editItem(node, 0);
        return true;
    }
    return false;
}

// The model's OrdreTaxon for the node, '-', then its key; e.g. 3 and "900-Tax" give "3-900-Tax",
// the form readDragData expects.
QString Taxons::DragData(const QTreeWidgetItem* node) const
{
    if (!node || !m_taxons)
        return QString();
    return QString::number(m_taxons->OrdreTaxon(NodeID(node))) + QLatin1Char('-') + NodeKey(node);
}

void Taxons::startDrag()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node)
        return;
    auto* data = new QMimeData;
    data->setText(DragData(node));
    auto* drag = new QDrag(m_tree);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    // Runs once the drag is over: dragOver moved the current node while hovering, and Refresh puts
    // it back on the field's value.
    Refresh();
}

// Refuses non-taxon text, no target, a target whose label contains '=' and a drop whose data ends
// with the target's own key. Copies onto the same rank, from rank 3 onto 4, or from 4 onto 3 with
// Shift alone; moves when the source is one rank below the target, e.g. rank 3 onto rank 2, or a
// family onto the root.
Qt::DropAction Taxons::DropEffect(const QString& data, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys) const
{
    const std::optional<DragTaxa> taxa = readDragData(data);
    if (!taxa || !target || target->text(0).contains(QLatin1Char('=')))
        return Qt::IgnoreAction;
    if (data.endsWith(QLatin1Char('-') + NodeKey(target)))
        return Qt::IgnoreAction;
    const bool shift = keys == Qt::ShiftModifier;
    const int source = taxa->rank;
    const int rank = rankOf(target);
    if (source < 1)
        return Qt::IgnoreAction;
    if (source == rank || (source == 3 && rank == 4) || (source == 4 && shift && rank == 3))
        return Qt::CopyAction;
    if (source == rank + 1)
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

// Makes the hovered node current, so DropOn finds its target there.
Qt::DropAction Taxons::dragOver(const QMimeData* data, const QPoint& at, Qt::KeyboardModifiers keys)
{
    QTreeWidgetItem* node = m_tree->itemAt(at);
    if (!node || !data || !data->hasText() || node->text(0).contains(QLatin1Char('=')))
        return Qt::IgnoreAction;
    m_tree->setCurrentItem(node);
    m_tree->scrollToItem(node);
    return DropEffect(data->text(), node, keys);
}

bool Taxons::DropOn(const QString& data, Qt::KeyboardModifiers keys)
{
    const std::optional<DragTaxa> taxa = readDragData(data);
    QTreeWidgetItem* target = m_tree->currentItem();
    if (!taxa || !target || !m_taxons)
        return false;
    // Shift alone sets the model's flag; the result is the model's.
    return m_taxons->Move(taxa->ids, NodeID(target), keys == Qt::ShiftModifier, QStringLiteral(","));
}

// Notes the value's node and its parent before the tree changes. With a parent >= 0, a loaded node
// moves under a loaded parent or is dropped when the parent is not loaded, and the parent's
// children are reloaded; a negative parent removes the node. A value whose node vanished falls
// back to its former parent, 0 for the root; when the changed taxon is the value, the edition
// value is cleared and the value set again.
void Taxons::LsTaxons_Change(qint32 ID)
{
    if (!m_taxons || !RootNode())
        return;
    bool isNull = false;
    const qint32 value = valueID(&isNull);
    const qint32 valueKey = isNull ? 0 : value;
    QTreeWidgetItem* valueNode = Node(valueKey);
    const qint32 fallback = valueNode && valueNode->parent() ? NodeID(valueNode->parent()) : 0;

    const qint32 parent = m_taxons->IDparent(ID);
    if (parent >= 0) {
        QTreeWidgetItem* node = Node(ID);
        QTreeWidgetItem* parentNode = Node(parent);
        if (node && parentNode && node->parent() != parentNode) {
            QTreeWidgetItem* before = node->parent();
            if (before)
                before->removeChild(node);
            parentNode->addChild(node);
        } else if (node && !parentNode) {
            // The new parent is not loaded: the node goes until its path is opened.
            removeNode(node);
        }
        LoadTaxonNodes(parent);
    } else {
        removeNode(Node(ID));
    }

    if (!m_field)
        return;
    QTreeWidgetItem* now = Node(valueKey);
    if (!now) {
        setValue(Variant(int(fallback)));
        return;
    }
    m_tree->setCurrentItem(now);
    if (valueKey == ID && !isNull) {
        m_field->ChpEdition()->setValue(Variant::null());
        setValue(Variant(int(ID)));
    }
}

// Removes the node and its subtree; when it was the value, the value becomes the node the tree
// made current afterwards, 0 when there is none.
void Taxons::LsTaxons_Delete(qint32 ID)
{
    QTreeWidgetItem* node = Node(ID);
    if (!node)
        return;
    removeNode(node);
    bool isNull = false;
    const qint32 value = valueID(&isNull);
    if (!isNull && value == ID)
        setValue(Variant(int(NodeID(m_tree->currentItem()))));
}

void Taxons::LsTaxons_Refresh(bool Done)
{
    // Painting stops while Done is false and resumes when it is true.
    m_tree->setUpdatesEnabled(Done);
}

void Taxons::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

// The toolbar spans the top at its hinted height; the tree fills the rest, its height kept at 0 or
// more.
void Taxons::layoutParts()
{
    const QRect inner = contentsRect();
    m_toolbar->setGeometry(inner.left(), inner.top(), inner.width(), m_toolbar->sizeHint().height());
    const int h = m_toolbar->height();
    m_tree->setGeometry(inner.left(), inner.top() + h, inner.width(), std::max(inner.height() - h, 0));
}

// Acts only when focus crosses the control's edge: on entering it calls SetActiveClasse with the
// window and field and shows a box frame; on leaving it removes the frame. Moves inside the
// control change nothing.
void Taxons::focusMoved(QWidget* old, QWidget* now)
{
    const bool had = old && (old == this || isAncestorOf(old));
    const bool has = now && (now == this || isAncestorOf(now));
    if (has && !had) {
        SetActiveClasse(window(), m_field);
        setFrameShape(QFrame::Box);
    } else if (had && !has) {
        setFrameShape(QFrame::NoFrame);
    }
}
