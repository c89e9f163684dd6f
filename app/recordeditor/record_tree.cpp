/*
 * Builds and maintains the record editor's tree widget. Free helpers turn a node key into its
 * module and identifier and make node texts and images. RecordTree fills the tree from the
 * individual's root down through record paths, marks linked records and moves nodes. Every check
 * mark the code itself sets is set under a QuietTree guard, so the itemChanged handler emits
 * NodeCheck only for a user's change, judged against the mark kept in NodeCheckedRole. Drags and
 * drops go out to the window as signals, DragOver decides acceptance from the node under the
 * pointer, and dropped files wait in the tree until TakeDroppedFiles hands them out once.
 */
#include "recordeditor/record_tree.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>

#include "common/colours_units.h"
#include "common/list_helpers.h"
#include "common/messages.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "recordeditor/record_field_grid.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

using registry::kIndividus;

// Draws a node's overlay mark (the picture "current") over its own image.
class OverlayDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints the item as usual first; only then, and only for overlay index 1, it draws the
    // "current" picture as a square of the decoration's height at the item's top-left corner, over
    // the node's own image.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // The overlay index is the part of the node state selected by TVIS_OVERLAYMASK, shifted
        // down by eight bits; any value but 1, 0 included, leaves the item as the base delegate
        // painted it.
        const int overlay = int((index.data(NodeStateRole).toUInt() & TVIS_OVERLAYMASK) >> 8);
        if (overlay != 1)
            return;
        const QIcon current = ModuleImage(QStringLiteral("current"));
        if (current.isNull())
            return;
        const int side = option.decorationSize.height();
        current.paint(painter, QRect(option.rect.left(), option.rect.top(), side, side));
    }
};

} // namespace

// ListItem with index 2 and separator "-" gives the second item, so "37-Individus" yields
// "Individus".
QString ModuleOfKey(const QString& key)
{
    return ListItem(key, 2, QStringLiteral("-"));
}

qint32 RecordIDOfKey(const QString& key)
{
    // A key starting with "N" belongs to a record not stored yet, so it reads 0 whatever digits
    // follow; any other key gives its leading number, "37-Individus" giving 37.
    return key.startsWith(QLatin1Char('N')) ? 0 : LeadingID(key);
}

QString NodeText(const QString& module, qint32 id)
{
    return ModuleObjectName(module) + QStringLiteral(": ") + RecordLabel(module, id);
}

QIcon ModuleImage(const QString& key)
{
    // Without a registered image service the icon is null and nodes show no picture.
    registry::ModuleImages* images = registry::moduleImages();
    return images ? images->Image(key) : QIcon();
}

RecordTree::RecordTree(std::function<bool()> condensed, std::function<bool()> ignored, QWidget* parent)
    : QTreeWidget(parent), m_condensed(std::move(condensed)), m_ignored(std::move(ignored))
{
    // The view starts no item moves of its own: startDrag and dropEvent only signal the window.
    // Drops are accepted on the viewport as well so drag events reach DragOver, and mouse tracking
    // makes every pointer move reach mouseMoveEvent, with or without a button held.
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setItemDelegate(new OverlayDelegate(this));
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setMouseTracking(true);
    // itemChanged fires for any change of an item, texts and icons included; comparing the check
    // state with the stored mark keeps only real check changes. The mark is updated before
    // NodeCheck, so a repeated itemChanged in the same state emits nothing. Changes made while the
    // window is busy or the tree is quiet are dropped without touching the stored mark.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (m_ignored() || m_quiet)
            return;
        const bool checked = item->checkState(0) == Qt::Checked;
        if (checked != item->data(0, NodeCheckedRole).toBool()) {
            item->setData(0, NodeCheckedRole, checked);
            emit NodeCheck(item);
        }
    });
}

QTreeWidgetItem* RecordTree::Node(const QString& key) const
{
    // An empty key is refused before any search, so an empty drag tag finds no node.
    return key.isEmpty() ? nullptr : FindNode(*this, key);
}

QTreeWidgetItem* RecordTree::Root() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* RecordTree::NewRoot(qint32 individu)
{
    // Quiet for the whole rebuild, so clearing and the root's check box raise no NodeCheck; the
    // root text ends at ": " until AddChildNodes writes the individual's label.
    QuietTree quiet(*this);
    clear();
    auto* root = new QTreeWidgetItem(this);
    // AddChildNodes finds the root by the first element of each record path, which must equal this
    // key.
    root->setData(0, NodeKeyRole, QString::number(individu) + QStringLiteral("-Individus"));
    root->setData(0, NodeImageKeyRole, kIndividus);
    root->setText(0, ModuleObjectName(kIndividus) + QStringLiteral(": "));
    root->setIcon(0, ModuleImage(kIndividus));
    if (!IsCondensed())
        root->setCheckState(0, Qt::Unchecked);
    return root;
}

void RecordTree::AddChildNodes(const QString& module, const QString& IDs)
{
    // Each identifier is turned into a backslash-separated path of node keys from the individual
    // down to the record, and the path is walked, creating any missing node under the previous
    // one, so parents shared by several records are made once and reused. An identifier without a
    // path, or a path whose first key is not a node of this tree, is passed over.
    if (IDs.isEmpty())
        return;
    QuietTree quiet(*this);
    for (const QString& idText : IDs.split(QLatin1Char(','))) {
        const QString path = RecordPath(module, LeadingID(idText.trimmed()));
        if (path.isEmpty())
            continue;
        const QStringList keys = path.split(QLatin1Char('\\'));
        QTreeWidgetItem* root = Node(keys.first());
        if (!root)
            continue;
        // The root takes its full text again on every path, its identifier read back from its key.
        root->setText(0, NodeText(kIndividus, LeadingID(keys.first())));
        QTreeWidgetItem* previous = root;
        for (int k = 1; k < keys.size(); ++k) {
            const QString key = keys[k];
            const QString m = ModuleOfKey(key);
            const qint32 n = LeadingID(key);
            const QString text = NodeText(m, n);
            QTreeWidgetItem* item = Node(key);
            if (!item) {
                // A new node first gets the placeholder "help" image; the lines after the block
                // then give every node on the path, new or already there, its module's text and
                // image.
                item = new QTreeWidgetItem(previous);
                item->setData(0, NodeKeyRole, key);
                item->setText(0, text);
                item->setData(0, NodeImageKeyRole, QStringLiteral("help"));
                item->setIcon(0, ModuleImage(QStringLiteral("help")));
                if (!IsCondensed()) {
                    item->setCheckState(0, Qt::Unchecked);
                    item->setData(0, NodeCheckedRole, false);
                }
            }
            item->setText(0, text);
            item->setData(0, NodeImageKeyRole, m);
            item->setIcon(0, ModuleImage(m));
            // Only locked records turn grey; an unlocked node already in the tree keeps the
            // foreground it had.
            if (IsRecordLocked(m, n))
                item->setForeground(0, QColor(QRgb(kLockedGrey)));
            previous = item;
        }
    }
}

void RecordTree::SetNodeChecked(QTreeWidgetItem* item, bool checked)
{
    if (!item || IsCondensed())
        return;
    // The visible state and the stored mark are set together under quiet, so the itemChanged
    // handler sees no difference and emits nothing.
    QuietTree quiet(*this);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, NodeCheckedRole, checked);
}

QString RecordTree::AddNewRecordNode(QTreeWidgetItem* parent, const QString& module)
{
    // The leading "N" makes RecordIDOfKey give 0 for this key.
    const QString key = QLatin1Char('N') + QString::number(NextSequence()) + QLatin1Char('-') + module;
    const QString text =
        ModuleObjectName(module) + QStringLiteral(": < Ajout ") + QString::number(NextSequence()) + QLatin1Char('>');
    {
        QuietTree quiet(*this);
        auto* item = new QTreeWidgetItem(parent);
        item->setData(0, NodeKeyRole, key);
        item->setText(0, text);
        item->setData(0, NodeImageKeyRole, module);
        item->setIcon(0, ModuleImage(module));
        // A new node starts checked and its stored mark matches, so adding it raises no NodeCheck.
        if (!IsCondensed()) {
            item->setCheckState(0, Qt::Checked);
            item->setData(0, NodeCheckedRole, true);
        }
        scrollToItem(item);
    }
    return key;
}

void RecordTree::MarkLinkedRecords(const Cl_Editions* individual)
{
    QTreeWidgetItem* noted = currentItem();
    // Repaints are held off while every overlay is reset and the linked ones set, and the current
    // item noted first is set back afterwards.
    setUpdatesEnabled(false);
    // Indexing starts at 2 and stops at the first index for which NodeAtIndex gives no node.
    for (int i = 2; QTreeWidgetItem* item = NodeAtIndex(*this, i); ++i)
        TVSetItemOverlay(*this, item, 0);
    if (individual) {
        for (const auto& field : individual->items()) {
            // Only link-list fields with a value count. The key is built as the value, "-" and the
            // field's module, so a link to a record with no node in this tree marks nothing.
            if (field->ctype() != ct_lsliens || field->value().isNull())
                continue;
            if (QTreeWidgetItem* linked = Node(field->value().toString() + QLatin1Char('-') + field->NomModule()))
                TVSetItemOverlay(*this, linked, 1);
        }
    }
    if (noted)
        setCurrentItem(noted);
    setUpdatesEnabled(true);
}

void RecordTree::MoveNode(QTreeWidgetItem* moving, QTreeWidgetItem* parent)
{
    // A top-level item has no parent and is never moved; otherwise the item is taken out of its
    // old parent and appended as the new parent's last child.
    if (!moving || !parent || !moving->parent() || moving->parent() == parent)
        return;
    QuietTree quiet(*this);
    QTreeWidgetItem* old = moving->parent();
    old->takeChild(old->indexOfChild(moving));
    parent->addChild(moving);
    parent->setExpanded(true);
}

QMimeData* RecordTree::StartDragData()
{
    QTreeWidgetItem* selected = currentItem();
    if (!selected)
        return nullptr;
    const QString key = NodeKey(selected);
    // An individual is never dragged.
    if (key.endsWith(QStringLiteral("-Individus")))
        return nullptr;
    // The caller takes ownership of the new data; the key is kept as the drag tag so GiveFeedback
    // can find the dragged node again.
    auto* data = new QMimeData;
    data->setText(key);
    m_dragTag = key;
    return data;
}

void RecordTree::GiveFeedback(Qt::DropAction effect)
{
    // Only a refused effect acts; an accepted one leaves the selection where DragOver put it.
    if (effect != Qt::IgnoreAction)
        return;
    if (QTreeWidgetItem* dragged = Node(m_dragTag))
        setCurrentItem(dragged);
}

bool RecordTree::RefusesRecordDrop(QTreeWidgetItem* target, const QString& K) const
{
    // The tests run in order: a drop on itself; for a record of another editor, with no node here,
    // both keys must carry a nonzero identifier; a drop on its own parent; any target below the
    // dragged node, found by walking up from the target, so a node dropped on its grandchild meets
    // itself and is refused; last, a stored record onto a parent with no identifier.
    const QString targetKey = NodeKey(target);
    if (targetKey == K)
        return true;
    QTreeWidgetItem* dragged = Node(K);
    if (!dragged) {
        // A record of another editor: both ends must be stored records.
        return LeadingID(targetKey) == 0 || LeadingID(K) == 0;
    }
    if (dragged->parent() == target)
        return true;
    for (QTreeWidgetItem* up = target->parent(); up; up = up->parent())
        if (up == dragged)
            return true;
    // A stored record cannot point at a parent that has no ID yet.
    return LeadingID(K) > 0 && LeadingID(targetKey) == 0;
}

void RecordTree::DragOver(QDragMoveEvent* event)
{
    // Drags offering neither copy nor move are refused at once.
    if (!(event->possibleActions() & (Qt::CopyAction | Qt::MoveAction))) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    // Near the top or bottom edge, the neighbour of the selected node comes into view.
    if (QTreeWidgetItem* selected = currentItem()) {
        QTreeWidgetItem* parent = selected->parent();
        auto sibling = [&](int offset) -> QTreeWidgetItem* {
            const int index = parent ? parent->indexOfChild(selected) : indexOfTopLevelItem(selected);
            // child and topLevelItem give null for an index out of range, so the first or last
            // sibling gets null here.
            return parent ? parent->child(index + offset) : topLevelItem(index + offset);
        };
        // The band is 100 twips converted to pixels, measured from both viewport edges.
        const int edge = TwipsToPixelsY(100);
        if (at.y() < edge) {
            QTreeWidgetItem* before = sibling(-1);
            if (QTreeWidgetItem* shown = before ? before : parent)
                scrollToItem(shown);
        } else if (at.y() > viewport()->height() - edge) {
            QTreeWidgetItem* after = sibling(1);
            if (!after && parent) {
                QTreeWidgetItem* grand = parent->parent();
                const int index = grand ? grand->indexOfChild(parent) : indexOfTopLevelItem(parent);
                after = grand ? grand->child(index + 1) : topLevelItem(index + 1);
            }
            if (after)
                scrollToItem(after);
        }
    }
    QTreeWidgetItem* target = itemAt(at);
    if (!target) {
        event->ignore();
        return;
    }
    setCurrentItem(target);
    scrollToItem(target);
    const QMimeData* data = event->mimeData();
    const QStringList files = LocalFiles(data);
    // Files come first: once the drag carries any local file, the record rules are not applied and
    // only a registered file type decides.
    if (!files.isEmpty()) {
        // Only the first file's type is looked at.
        if (FileTypeField(files.first()).isEmpty()) {
            event->ignore();
        } else {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        }
        return;
    }
    // Only a refusal during this tree's own drag puts the selection back on the dragged node.
    if (RefusesRecordDrop(target, data ? data->text() : QString())) {
        event->ignore();
        if (event->source() == this)
            GiveFeedback(Qt::IgnoreAction);
        return;
    }
    event->acceptProposedAction();
}

QStringList RecordTree::LocalFiles(const QMimeData* data)
{
    // A null payload gives an empty list; URLs that are not local files are skipped.
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

QString RecordTree::FileTypeField(const QString& file)
{
    // The file's extension is looked up through the main window host; without a host no field is
    // found.
    registry::MainWindowHost* host = registry::mainWindowHost();
    return host ? host->FileTypeField(PathExtension(file)) : QString();
}

void RecordTree::setDroppedFiles(const QStringList& files)
{
    // Any files still pending are replaced.
    m_droppedFiles = files;
    m_filesPending = true;
}

QStringList RecordTree::TakeDroppedFiles()
{
    // The files come out only once; the stored list stays, so DroppedFiles still shows it
    // afterwards.
    if (!m_filesPending)
        return {};
    m_filesPending = false;
    return m_droppedFiles;
}

void RecordTree::mouseReleaseEvent(QMouseEvent* event)
{
    // After the base handling, which may have toggled a check box, the root is set checked again.
    // This runs outside quiet, so the itemChanged handler compares the root's state with its
    // stored mark as it does for a user's check.
    QTreeWidget::mouseReleaseEvent(event);
    // The root cannot be unchecked.
    if (topLevelItemCount() > 0 && !IsCondensed())
        topLevelItem(0)->setCheckState(0, Qt::Checked);
}

void RecordTree::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+L with no other modifier and Delete go to the window and never reach the view; any
    // other key goes to the view, and NodeKeyed follows only when the current item changed.
    if (event->key() == Qt::Key_L && event->modifiers() == Qt::ControlModifier) {
        emit AssignAsked();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        emit DeleteAsked();
        return;
    }
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (QTreeWidgetItem* now = currentItem(); now && now != before)
        emit NodeKeyed(now);
}

// Drag and drop are the window's own, not the view's moves of items.
void RecordTree::startDrag(Qt::DropActions)
{
    emit DragAsked();
}

// A drag of text or files enters; each move then decides on the node under the pointer.
void RecordTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && (event->mimeData()->hasText() || event->mimeData()->hasUrls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void RecordTree::dragMoveEvent(QDragMoveEvent* event)
{
    DragOver(event);
}

void RecordTree::dropEvent(QDropEvent* event)
{
    // The drop goes to the window as it is; the view's own drop handling, which would move items,
    // never runs.
    emit DragDropped(event);
}

void RecordTree::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    // MouseMoved follows every move over the tree.
    emit MouseMoved();
}

} // namespace recordeditor
