#pragma once

// Localites: the editor control of locality fields. The region hierarchy of the open base
// as a tree under the world, "Monde" (identifier 0); the field's value is the selected
// locality. The tree is read lazily, one level at a time: the top level at binding, a
// node's children when it becomes the value, and the chain of ancestors of a value whose
// node is not loaded yet. Maps are not shown.
//
// The toolbar, the context menu, the label edit and drag and drop add, edit, rename,
// delete, copy and move localities through the shared locality model; the tree follows
// the model's events, so every open tree stays in step.
//
// Node keys are the identifier followed by "-Loc" ("57-Loc"); a drag carries the dragged
// node's key, and a drop also takes several identifiers before "-Loc" ("12,15-Loc"),
// all moved in one call. Drop data is read strictly: anything but decimal identifiers
// joined by "," before "-Loc" moves nothing.

#include <QFrame>
#include <QHash>
#include <QPointer>

#include "editing/editor_control.h"
#include "editing/field.h"

class Cl_Localite;
class QAction;
class QMenu;
class QMimeData;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SearchCombo;

class Localites : public QFrame, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    // The data role of column 0 that holds a node's key.
    static constexpr int KeyRole = Qt::UserRole;
    // The text of a drag: the key form.
    static QString KeyOf(qint32 id);
    // The identifiers of a drop text ("57-Loc", "12,15-Loc"); empty for any other text.
    static QList<qint32> DroppedIds(const QString& text);

    explicit Localites(QWidget* parent = nullptr);
    ~Localites() override;

    // Binding nothing keeps the field bound so far.
    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override;
    Cl_Edition* ClParent() const override { return m_field; }
    // Selects the value's node, opening its path; a value of 0 or less becomes Null.
    void Refresh() override;

    QToolBar* Toolbar1() const { return m_toolbar; }
    // The toolbar button of a key: "sup", "add", "edit", "delete" or "ct".
    QAction* Button(const QString& key) const;
    SearchCombo* SearchCombo1() const { return m_search; }
    QTreeWidget* TreeView1() const { return m_tree; }
    // The context menu's entries 0 to 3.
    QAction* mnued(int index) const;
    // The node of a locality; null when it is not in the tree.
    QTreeWidgetItem* Node(qint32 id) const;

    // Runs the command of a toolbar button (by key, letter case aside).
    void Toolbar1_ButtonClick(QAction* button);
    // Runs a context menu entry: 0 add, 1 edit, 3 copy.
    void mnued_Click(int index);
    // Opens the path of a locality level by level and selects its node; the selected
    // node (none: null) is the answer.
    QTreeWidgetItem* FindLocalityNode(qint32 id);
    // Whether a drag carrying text may be dropped on a node: not on itself, not from an
    // unknown node or the root, not on its present parent.
    bool AcceptsDrop(QTreeWidgetItem* target, const QString& text) const;
    // Drops the text on a node: the listed localities are moved under it in one call.
    bool DropOn(QTreeWidgetItem* target, const QString& text);

signals:
    // A node was clicked, after its locality was written into the value.
    void Click();
    // The "edit" command ran.
    void Refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void command(const QString& key);
    void LoadLocalityNodes(qint32 id);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, qint32 id, const QString& text);
    void removeNode(QTreeWidgetItem* node);
    qint32 selectedId() const;
    void setValue(const Variant& value);
    void enableCommands(bool edit);
    void startLabelEdit();
    void labelEdited(QTreeWidgetItem* item, int column);
    void focusMoved(QWidget* old, QWidget* now);
    void layoutParts();

    void LsLocalites_Change(qint32 ID);
    void LsLocalites_Delete(qint32 ID);
    void LsLocalites_Refresh(bool Done);

    QPointer<Cl_Edition> m_field;
    QPointer<Cl_Localite> m_model;
    QToolBar* m_toolbar;
    SearchCombo* m_search;
    QTreeWidget* m_tree;
    QMenu* m_menu;
    QTreeWidgetItem* m_root = nullptr;
    QHash<QString, QTreeWidgetItem*> m_nodes;
    bool m_imagesTaken = false;
    // The node whose label the user edits, and its text before.
    QTreeWidgetItem* m_editing = nullptr;
    QString m_editedText;
};
