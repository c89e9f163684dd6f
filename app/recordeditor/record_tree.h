#pragma once

// The record editor's tree: the individual at the root and every record attached to it,
// each under its parent record. A node's key is the record's identifier, "-" and its
// module ("N" and a sequence number for a record not stored yet); its image key is its
// module. A checked node has its section in the field grid; the root stays checked. In
// the condensed display the nodes have no check boxes.
//
// The tree tells the window of a user's check, of Ctrl+L and Delete, and of the drags it
// starts; it decides alone which drags may end on which node. A drop of files keeps them
// until the window makes their records, on the next mouse move over the tree.

#include <functional>
#include <map>
#include <memory>

#include <QIcon>
#include <QStringList>
#include <QTreeWidget>

class Cl_Editions;
class QMimeData;

namespace recordeditor {

// The check mark a node had when the tree last saw it, to tell a check from other changes.
inline constexpr int NodeCheckedRole = Qt::UserRole + 12;

// The field sets of a tree's nodes, by node key.
using NodeFieldSets = std::map<QString, std::shared_ptr<Cl_Editions>>;

// The module of a node key: its second "-"-separated item.
QString ModuleOfKey(const QString& key);
// The record identifier of a node key; 0 for a new record ("N...").
qint32 RecordIDOfKey(const QString& key);
// A stored record's node text: its module's object name, ": " and the record's label.
QString NodeText(const QString& module, qint32 id);
// The program's picture of a key (a module, "help", "current"...); none without images.
QIcon ModuleImage(const QString& key);

class RecordTree : public QTreeWidget
{
    Q_OBJECT

public:
    // condensed: whether the window shows the condensed display (no check boxes); ignored:
    // whether the window is busy, when checks are not the user's.
    RecordTree(std::function<bool()> condensed, std::function<bool()> ignored, QWidget* parent);

    bool IsCondensed() const { return m_condensed(); }
    // The node of a key; null for the empty key or a key the tree lacks.
    QTreeWidgetItem* Node(const QString& key) const;
    // The individual's node; null on an empty tree.
    QTreeWidgetItem* Root() const;

    // Empties the tree and adds the individual's node, unchecked; the node.
    QTreeWidgetItem* NewRoot(qint32 individu);
    // Adds the nodes of the records of a module (identifiers joined by ","), each under
    // its parent record down from the individual's node, which takes its text; a record
    // whose individual is not the root's is passed over. Nodes already there take their
    // texts and images again; a locked record's is grey.
    void AddChildNodes(const QString& module, const QString& IDs);

    // While quiet, check marks set on nodes are the window's, not the user's.
    bool Quiet() const { return m_quiet; }
    void setQuiet(bool quiet) { m_quiet = quiet; }
    // Checks or unchecks a node as the window does; nothing in the condensed display.
    void SetNodeChecked(QTreeWidgetItem* item, bool checked);
    // A node below parent for a new record of the module, checked and in view; its key.
    QString AddNewRecordNode(QTreeWidgetItem* parent, const QString& module);
    // Puts the mark "current" on the nodes of the records that the individual's link
    // fields (of individual, null when unread) point at, and takes it off every other
    // node below the root; the selection stays.
    void MarkLinkedRecords(const Cl_Editions* individual);
    // Moves a node below another parent, which opens; nothing when it has no parent or
    // already hangs there.
    void MoveNode(QTreeWidgetItem* moving, QTreeWidgetItem* parent);

    // The drag payload of the selected node (its key as text), kept as DragTag() too; null
    // when no drag may start (no node, the individual).
    QMimeData* StartDragData();
    // The key of the node dragged last; empty before any drag.
    QString DragTag() const { return m_dragTag; }
    // A refused effect puts the selection back on the dragged node.
    void GiveFeedback(Qt::DropAction effect);
    // Whether a record of key K may not be dropped on target: on itself, on its parent or
    // below itself; a stored record on a new one; between editors, anything not stored.
    bool RefusesRecordDrop(QTreeWidgetItem* target, const QString& K) const;
    // The drag-over rules: near the edges the neighbours come into view; the node under the
    // pointer is selected; files are taken when a module registered the first one's type,
    // records by the drop rules.
    void DragOver(QDragMoveEvent* event);

    // The local files among the URLs of a drop, in their order.
    static QStringList LocalFiles(const QMimeData* data);
    // The field a module registered for the type of the file ("module.field"); empty when
    // none did.
    static QString FileTypeField(const QString& file);
    // Keeps the files of a drop until the next mouse move.
    void setDroppedFiles(const QStringList& files);
    bool FilesPending() const { return m_filesPending; }
    QStringList DroppedFiles() const { return m_droppedFiles; }
    // The dropped files once, clearing the pending mark; empty when none are pending.
    QStringList TakeDroppedFiles();

signals:
    // A user's check or uncheck of a node.
    void NodeCheck(QTreeWidgetItem* item);
    // A node the keyboard made current (arrows, Home, End, a typed letter).
    void NodeKeyed(QTreeWidgetItem* item);
    // Ctrl+L and Delete.
    void AssignAsked();
    void DeleteAsked();
    // A drag of a node begins.
    void DragAsked();
    void DragDropped(QDropEvent* event);
    void MouseMoved();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::function<bool()> m_condensed;
    std::function<bool()> m_ignored;
    bool m_quiet = false;
    QString m_dragTag;
    bool m_filesPending = false;
    QStringList m_droppedFiles;
};

// Holds a tree quiet for a scope, then gives it back the state it had.
class QuietTree
{
public:
    explicit QuietTree(RecordTree& tree) : m_tree(tree), m_was(tree.Quiet()) { tree.setQuiet(true); }
    ~QuietTree() { m_tree.setQuiet(m_was); }
    QuietTree(const QuietTree&) = delete;
    QuietTree& operator=(const QuietTree&) = delete;

private:
    RecordTree& m_tree;
    bool m_was;
};

} // namespace recordeditor
