#pragma once

// Helpers for the program's tree views (QTreeWidget, one column). Every node keeps, in
// data roles of its column 0, a key unique in its tree, the key of the image that shows
// its kind, an optional tag and its state bits; a tree has a path separator ("\" unless
// one was set). The helpers walk the nodes in display order, find the next or previous
// node of the same kind, collect values of a node's descendants, build key paths, and
// keep a node's overlay mark among its state bits for the owner of the tree to draw.
//
// Nothing here reports an error: a missing node gives no node, 0 or the empty text.

#include <QString>
#include <QtGlobal>

class QTreeWidget;
class QTreeWidgetItem;

// The data roles of a node (column 0).
inline constexpr int NodeKeyRole = Qt::UserRole + 1;
inline constexpr int NodeImageKeyRole = Qt::UserRole + 2;
inline constexpr int NodeTagRole = Qt::UserRole + 3;
inline constexpr int NodeStateRole = Qt::UserRole + 4;

QString NodeKey(const QTreeWidgetItem* node);
QString NodeImageKey(const QTreeWidgetItem* node);
// The node whose key is `key` (letter case counts); null when there is none or the key is empty.
QTreeWidgetItem* FindNode(const QTreeWidget& tree, const QString& key);
// Every node of the tree, at any depth.
int NodeCount(const QTreeWidget& tree);

QString PathSeparator(const QTreeWidget& tree);
void SetPathSeparator(QTreeWidget& tree, const QString& separator);

// Flat positions count from 1 in display order: a node, then its children and theirs,
// then its next sibling, then the next sibling of the nearest ancestor that has one.
// The node at a position; null below 1 or above the number of nodes.
QTreeWidgetItem* NodeAtIndex(const QTreeWidget& tree, int position);
// The position of a node; 0 when the node has no key or no node of the tree has its key.
int NodeFlatIndex(const QTreeWidget& tree, const QTreeWidgetItem* node);
// The next (or, backward, the previous) node in display order whose image key equals the
// selected node's, letter case ignored; null when there is none or no node is selected.
// The selection does not change.
QTreeWidgetItem* FindNodeByImage(const QTreeWidget& tree, bool backward);

// What NodePath collects of each node.
enum NodeValueKind : int {
    NodeValueKey = 0, // any number not listed below also gives the key
    NodeValueText = 1,
    NodeValueKeyPath = 2,
    NodeValueFullPath = 3, // the texts from the root down, joined by the path separator
    NodeValueImageKey = 4,
};

// One value per descendant of the node keyed parentKey, each node before its own
// descendants: the children joined by `separator`, the levels below them always by ";".
// With checkedOnly a node that is not checked is left out, its descendants are not.
// Trailing separators and blanks at both ends are removed.
QString NodePath(const QTreeWidget& tree, const QString& parentKey, bool checkedOnly, int kind,
                 const QString& separator);
// The keys from the root down to the node keyed `key`, joined by the path separator;
// empty when no node has that key.
QString NodeKeyPath(const QTreeWidget& tree, const QString& key);

// A node's state bits, as the record editor marks its current record: bits 8 to 11 hold
// the index of the overlay image drawn over the node's own image (0: none).
inline constexpr int TVGN_CARET = 9;
inline constexpr quint32 TVIF_STATE = 8;
inline constexpr quint32 TVIS_OVERLAYMASK = 0xF00;

// The parts of a node that TVSetItem changes: with TVIF_STATE in mask, the bits of
// stateMask take their values from state.
struct TVItem
{
    quint32 mask = 0;
    QTreeWidgetItem* hItem = nullptr;
    quint32 state = 0;
    quint32 stateMask = 0;
};

// The node related to `item`: with TVGN_CARET the selected node (item is not read).
// Null for any other relation and when there is no such node.
QTreeWidgetItem* TVGetNextItem(const QTreeWidget& tree, const QTreeWidgetItem* item, int flag);
QTreeWidgetItem* TVGetSelectedItem(const QTreeWidget& tree);
// False when the item is not a node of the tree.
bool TVSetItem(QTreeWidget& tree, const TVItem& item);
quint32 TVOverlayMask(int index);
bool TVSetItemOverlay(QTreeWidget& tree, QTreeWidgetItem* item, int index);
// The overlay image index of a node (0: none).
int NodeOverlay(const QTreeWidgetItem* node);
