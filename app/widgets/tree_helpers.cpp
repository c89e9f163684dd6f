/*
 * Implements the tree helpers over the data roles of column 0. flatNodes builds the display-order
 * list that the lookups walk, so FindNode, NodeCount, NodeAtIndex and NodeFlatIndex each rebuild
 * it and cost time in proportion to the tree's size. valueOf picks what NodePath gathers of each
 * node, and childrenPath recurses through the descendants to join those values. The overlay index
 * lives in the state bits under NodeStateRole, and TVSetItem changes only the masked bits. The
 * path separator is kept as a dynamic property of the tree widget.
 */
#include "widgets/tree_helpers.h"

#include <QList>
#include <QTreeWidget>
#include <QVariant>

#include "common/list_helpers.h"

namespace {

const char* const kPathSeparatorProperty = "PathSeparator";

// Every node in display order.
QList<QTreeWidgetItem*> flatNodes(const QTreeWidget& tree)
{
    QList<QTreeWidgetItem*> nodes;
    QList<QTreeWidgetItem*> pending;
    // Depth first with an explicit stack: siblings are pushed last to first, so takeLast pops the
    // first one next. For top-level nodes A and B, where A has a child A1, the order is A, A1, B.
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
        pending.append(tree.topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem* node = pending.takeLast();
        nodes.append(node);
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.append(node->child(i));
    }
    return nodes;
}

QString valueOf(const QTreeWidget& tree, const QTreeWidgetItem* node, int kind)
{
    switch (kind) {
    case NodeValueText:
        return node->text(0);
    case NodeValueKeyPath:
        // The key path finds the node again by its key, which is a second walk of the whole tree
        // for each node collected.
        return NodeKeyPath(tree, NodeKey(node));
    case NodeValueFullPath: {
        QStringList texts;
        for (const QTreeWidgetItem* n = node; n; n = n->parent())
            texts.prepend(n->text(0));
        return texts.join(PathSeparator(tree));
    }
    case NodeValueImageKey:
        return NodeImageKey(node);
    default:
        return NodeKey(node);
    }
}

QString childrenPath(const QTreeWidget& tree, const QTreeWidgetItem* parent, bool checkedOnly, int kind,
                     const QString& separator)
{
    QString text;
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem* child = parent->child(i);
        if (!checkedOnly || child->checkState(0) == Qt::Checked)
            text += valueOf(tree, child, kind) + separator;
        // The levels below the first are joined by ";" whatever the caller's separator.
        text += childrenPath(tree, child, checkedOnly, kind, QStringLiteral(";"));
        // Trailing separators are trimmed before one is put back, so skipped or childless nodes
        // leave no doubled separators. With separator ",", children A and B, and A's children A1
        // and A2, the text grows as "A,A1;A2," and then "A,A1;A2,B,", and the final trim gives
        // "A,A1;A2,B".
        text = TrimRightChar(text, separator) + separator;
    }
    return TrimRightChar(text, separator);
}

} // namespace

QString NodeKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, NodeKeyRole).toString() : QString();
}

QString NodeImageKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, NodeImageKeyRole).toString() : QString();
}

QTreeWidgetItem* FindNode(const QTreeWidget& tree, const QString& key)
{
    // Because of this early return, a node stored with an empty key is never found.
    if (key.isEmpty())
        return nullptr;
    for (QTreeWidgetItem* node : flatNodes(tree)) {
        if (NodeKey(node) == key)
            return node;
    }
    return nullptr;
}

int NodeCount(const QTreeWidget& tree)
{
    return int(flatNodes(tree).size());
}

QString PathSeparator(const QTreeWidget& tree)
{
    const QVariant separator = tree.property(kPathSeparatorProperty);
    // Only an unset property falls back to "\"; a separator that was set to the empty text stays
    // empty.
    return separator.isValid() ? separator.toString() : QStringLiteral("\\");
}

void SetPathSeparator(QTreeWidget& tree, const QString& separator)
{
    tree.setProperty(kPathSeparatorProperty, separator);
}

QTreeWidgetItem* NodeAtIndex(const QTreeWidget& tree, int position)
{
    const QList<QTreeWidgetItem*> nodes = flatNodes(tree);
    if (position < 1 || position > nodes.size())
        return nullptr;
    return nodes.at(position - 1);
}

int NodeFlatIndex(const QTreeWidget& tree, const QTreeWidgetItem* node)
{
    // A null node, a keyless node or a node of another tree gives 0 before indexOf runs. Otherwise
    // indexOf finds the node itself, not merely a node with the same key.
    if (!node || !FindNode(tree, NodeKey(node)))
        return 0;
    return int(flatNodes(tree).indexOf(node)) + 1;
}

QTreeWidgetItem* FindNodeByImage(const QTreeWidget& tree, bool backward)
{
    const QTreeWidgetItem* selected = tree.currentItem();
    if (!selected)
        return nullptr;
    const QString image = NodeImageKey(selected);
    const QList<QTreeWidgetItem*> nodes = flatNodes(tree);
    const int start = NodeFlatIndex(tree, selected);
    const int step = backward ? -1 : 1;
    // The search starts one step past the selection and never wraps. With 5 nodes and the
    // selection at 5, a forward search starts at 6 and returns null. A keyless selection has start
    // 0, so a forward search begins at 1.
    for (int position = start + step; position >= 1 && position <= nodes.size(); position += step) {
        QTreeWidgetItem* node = nodes.at(position - 1);
        if (NodeImageKey(node).compare(image, Qt::CaseInsensitive) == 0)
            return node;
    }
    return nullptr;
}

QString NodePath(const QTreeWidget& tree, const QString& parentKey, bool checkedOnly, int kind,
                 const QString& separator)
{
    const QTreeWidgetItem* parent = FindNode(tree, parentKey);
    return parent ? childrenPath(tree, parent, checkedOnly, kind, separator) : QString();
}

QString NodeKeyPath(const QTreeWidget& tree, const QString& key)
{
    QStringList keys;
    for (const QTreeWidgetItem* node = FindNode(tree, key); node; node = node->parent())
        keys.prepend(NodeKey(node));
    // trimmed strips blanks at both ends of the joined keys.
    return keys.join(PathSeparator(tree)).trimmed();
}

QTreeWidgetItem* TVGetNextItem(const QTreeWidget& tree, const QTreeWidgetItem* item, int flag)
{
    Q_UNUSED(item);
    return flag == TVGN_CARET ? tree.currentItem() : nullptr;
}

QTreeWidgetItem* TVGetSelectedItem(const QTreeWidget& tree)
{
    return TVGetNextItem(tree, nullptr, TVGN_CARET);
}

bool TVSetItem(QTreeWidget& tree, const TVItem& item)
{
    // A null item, or a node of another tree, returns false and changes nothing. Without
    // TVIF_STATE in mask the call still returns true.
    if (!item.hItem || item.hItem->treeWidget() != &tree)
        return false;
    if (item.mask & TVIF_STATE) {
        const quint32 state = item.hItem->data(0, NodeStateRole).toUInt();
        // Only the bits in stateMask change: a stored 0x1234 with stateMask 0xF00 and state 0x500
        // becomes 0x1534.
        item.hItem->setData(0, NodeStateRole, (state & ~item.stateMask) | (item.state & item.stateMask));
    }
    return true;
}

quint32 TVOverlayMask(int index)
{
    // The index moves into bit 8 and up, so 3 gives 0x300. Under TVSetItemOverlay's mask only bits
    // 8 to 11 are kept, so 17 (0x1100) is stored as overlay 1.
    return quint32(index) * 256u;
}

bool TVSetItemOverlay(QTreeWidget& tree, QTreeWidgetItem* item, int index)
{
    TVItem record;
    record.mask = TVIF_STATE;
    record.hItem = item;
    record.state = TVOverlayMask(index);
    record.stateMask = TVIS_OVERLAYMASK;
    return TVSetItem(tree, record);
}

int NodeOverlay(const QTreeWidgetItem* node)
{
    // Reverses TVOverlayMask: a stored 0x1534 yields (0x500 >> 8) = 5.
    return node ? int((node->data(0, NodeStateRole).toUInt() & TVIS_OVERLAYMASK) >> 8) : 0;
}
