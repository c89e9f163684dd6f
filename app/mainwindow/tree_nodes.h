#pragma once

// The main tree (TreeView1) reached by node key, as the registry and the record
// services change single nodes: each node keeps its key, and its picture is the image
// of the program's image list filed under the key it is given, which the node keeps as
// its image key (roles of common/tree_helpers.h).

#include <QHash>
#include <QString>

#include "registry/host_services.h"

class QTreeWidget;
class QTreeWidgetItem;

class TreeNodes : public registry::MainTree
{
public:
    TreeNodes(QTreeWidget& tree, registry::ModuleImages& images);

    bool HasNode(const QString& key) override;
    bool AddNode(const QString& parentKey, const QString& key, const QString& text) override;
    void RemoveNode(const QString& key) override;
    void SetNodeText(const QString& key, const QString& text) override;
    void SetNodeImage(const QString& key, const QString& imageKey) override;
    void SetNodeBold(const QString& key, bool bold) override;
    void SetNodeExpanded(const QString& key, bool expanded) override;

    // A root node; false when the key is taken.
    bool AddRoot(const QString& key, const QString& text);
    QTreeWidgetItem* Node(const QString& key) const { return m_nodes.value(key); }
    // The key of a node; empty for a node it did not make.
    static QString KeyOf(const QTreeWidgetItem* item);
    // Removes every node.
    void Clear();

private:
    void forget(QTreeWidgetItem* item);

    QTreeWidget& m_tree;
    registry::ModuleImages& m_images;
    QHash<QString, QTreeWidgetItem*> m_nodes;
};
