#pragma once

// Localites: the editor control of locality fields, a hierarchy tree of the regions of the
// open base under the world, "Monde"; the field's value is the selected locality. Maps are
// not shown. Every change goes through the shared locality model.
//
// Every click raises Click; the commands act on the selected node; a value the tree cannot
// show (a map, a missing locality) leaves the node selected before. A drag carries the
// dragged node's key ("57-Loc"), and a drop also takes several identifiers before "-Loc"
// ("12,15-Loc"), all moved in one call. Drop data is read strictly: anything but decimal
// identifiers joined by "," before "-Loc" moves nothing.

#include "widgets/fieldcontrols/hierarchy_tree.h"
#include "widgets/tree_helpers.h"

class Localites : public HierarchyTree
{
    Q_OBJECT

public:
    // The data role of column 0 that holds a node's key.
    static constexpr int KeyRole = NodeKeyRole;
    // The text of a drag: the key form.
    static QString KeyOf(qint32 id);
    // The identifiers of a drop text ("57-Loc", "12,15-Loc"); empty for any other text.
    static QList<qint32> DroppedIds(const QString& text);

    explicit Localites(QWidget* parent = nullptr);

    // Runs the command of a toolbar button (by key, letter case aside).
    void Toolbar1_ButtonClick(QAction* button);
    // Opens the path of a locality level by level and selects its node; the selected
    // node (none: null) is the answer.
    QTreeWidgetItem* FindLocalityNode(qint32 id);
    // Whether a drag carrying text may be dropped on a node: not on itself, not from an
    // unknown node or the root, not on its present parent.
    bool AcceptsDrop(const QTreeWidgetItem* target, const QString& text) const;
    // Drops the text on a node: the listed localities are moved under it in one call.
    bool DropOn(const QTreeWidgetItem* target, const QString& text) { return drop(text, target, {}); }

protected:
    Qt::DropAction dropEffect(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys,
                              Qt::DropAction offered) const override;
    bool drop(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys) override;
};
