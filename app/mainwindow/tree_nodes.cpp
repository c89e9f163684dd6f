/*
 * Builds and edits the main tree's items by key, keeping a hash from key to item beside the widget
 * so that no lookup walks the tree. Each item made here stores its key in NodeKeyRole, which KeyOf
 * reads back. Removal walks the subtree to drop every descendant's key before the item is deleted,
 * and Clear empties the hash and the widget together.
 */
#include "mainwindow/tree_nodes.h"

#include <QTreeWidget>

#include "widgets/tree_helpers.h"

TreeNodes::TreeNodes(QTreeWidget& tree, registry::ModuleImages& images) : m_tree(tree), m_images(images) {}

bool TreeNodes::HasNode(const QString& key)
{
    return m_nodes.contains(key);
}

bool TreeNodes::AddRoot(const QString& key, const QString& text)
{
    // An empty or taken key is refused, so each key maps to exactly one item.
    if (key.isEmpty() || m_nodes.contains(key))
        return false;
    auto* item = new QTreeWidgetItem(&m_tree, QStringList{text});
    item->setData(0, NodeKeyRole, key);
    m_nodes.insert(key, item);
    return true;
}

bool TreeNodes::AddNode(const QString& parentKey, const QString& key, const QString& text)
{
    QTreeWidgetItem* parent = m_nodes.value(parentKey);
    if (!parent || key.isEmpty() || m_nodes.contains(key))
        return false;
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, NodeKeyRole, key);
    m_nodes.insert(key, item);
    return true;
}

void TreeNodes::forget(QTreeWidgetItem* item)
{
    // Children first: deleting the item frees its descendants, and their keys must not stay in the
    // hash pointing at freed items.
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    m_nodes.remove(KeyOf(item));
}

void TreeNodes::RemoveNode(const QString& key)
{
    QTreeWidgetItem* item = m_nodes.value(key);
    if (!item)
        return;
    forget(item);
    delete item;
}

void TreeNodes::SetNodeText(const QString& key, const QString& text)
{
    if (QTreeWidgetItem* item = m_nodes.value(key))
        item->setText(0, text);
}

void TreeNodes::SetNodeImage(const QString& key, const QString& imageKey)
{
    if (QTreeWidgetItem* item = m_nodes.value(key)) {
        item->setIcon(0, m_images.Image(imageKey));
        // The image key is kept on the item beside the icon it gave.
        item->setData(0, NodeImageKeyRole, imageKey);
    }
}

void TreeNodes::SetNodeBold(const QString& key, bool bold)
{
    if (QTreeWidgetItem* item = m_nodes.value(key)) {
        QFont font = item->font(0);
        font.setBold(bold);
        item->setFont(0, font);
    }
}

void TreeNodes::SetNodeExpanded(const QString& key, bool expanded)
{
    if (QTreeWidgetItem* item = m_nodes.value(key))
        item->setExpanded(expanded);
}

QString TreeNodes::KeyOf(const QTreeWidgetItem* item)
{
    return NodeKey(item);
}

void TreeNodes::Clear()
{
    // The hash is emptied along with the tree, which deletes every item, so no pointer to a freed
    // item is left.
    m_nodes.clear();
    m_tree.clear();
}
