#pragma once

// Taxons: the editor control of taxon fields. It shows the taxonomy of the open base as a
// tree under one root node (families, genera, species, infraspecific taxa; synonyms in
// red, families bold), and the field's value is the identifier of the chosen taxon. From
// the tree the user adds, edits, renames, deletes and moves taxa (dragging a taxon onto
// another) and copies a name; every change goes through the shared taxon model, and the
// tree follows the model's events, so that every open tree stays in step.
//
// The tree is filled lazily: the families at the first binding, the children of a taxon
// when it becomes the value, the path of a taxon whose node is not loaded yet.

#include <QFrame>
#include <QHash>
#include <QPointer>

#include "editing/editor_control.h"
#include "editing/field.h"

class Cl_Taxon;
class QAction;
class QMenu;
class QMimeData;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SearchCombo;

class Taxons : public QFrame, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    explicit Taxons(QWidget* parent = nullptr);
    ~Taxons() override;

    // Binding nothing keeps the field bound so far.
    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override;
    Cl_Edition* ClParent() const override { return m_field; }
    // Shows the field's value in the tree: the node of the taxon selected (its path and
    // children loaded), or the root for a value that names no taxon, which then becomes
    // Null; and sets the commands for it.
    void Refresh() override;

    QToolBar* Toolbar1() const { return m_toolbar; }
    // A toolbar button: "sup", "add", "edit", "delete" or "ct"; null for another key.
    QAction* Button(const QString& key) const;
    SearchCombo* SearchCombo1() const { return m_search; }
    QTreeWidget* TreeView1() const { return m_tree; }
    QMenu* mnutaxon() const { return m_menu; }
    // The context menu's entries 0 to 3.
    QAction* mnued(int index) const;

    // The key of a taxon's node ("57-Tax"; the root is 0) and the identifier of a node.
    static QString TaxonKey(qint32 id);
    static qint32 NodeID(const QTreeWidgetItem* node);
    // The node of a taxon among those loaded; null when not loaded.
    QTreeWidgetItem* Node(qint32 id) const;
    QTreeWidgetItem* RootNode() const;

    // Loads the children of the taxon's node (negative: of the selected node; the root's
    // when only the root is there or the taxon's node is not loaded), sorts and expands it.
    void LoadTaxonNodes(qint32 id);
    // The node of a taxon, loading the nodes of its path; the deepest node reached when its
    // own cannot be, null when no such taxon exists.
    QTreeWidgetItem* FindTaxonNode(qint32 id);

    // Runs a toolbar command by key; nothing without a bound field.
    void Toolbar1_ButtonClick(const QString& key);
    void mnued_Click(int index);

    // What a drag of the data over a node would do: Qt::CopyAction for a synonymy,
    // Qt::MoveAction for a new parent, Qt::IgnoreAction for nothing. Only data of the form
    // rank, "-", whole numbers joined by ",", "-Tax" is taken. Shift alone asks for a
    // synonymy where a move would be made.
    Qt::DropAction DropEffect(const QString& data, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys) const;
    // The drag data of a node: its rank, "-" and its key ("3-57-Tax").
    QString DragData(const QTreeWidgetItem* node) const;
    // Drops the data on the selected node; false when nothing moved.
    bool DropOn(const QString& data, Qt::KeyboardModifiers keys);

    // Renames the selected taxon through the model; true when the model saved the name.
    bool RenameSelected(const QString& text);

signals:
    // A node click made the clicked taxon the value.
    void Click();
    // After "edit", and after a rename that the model saved.
    void Refreshed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TaxonTreeView;
    friend class RenameDelegate;

    bool renameNode(QTreeWidgetItem* node, const QString& text);

    qint32 valueID(bool* isNull = nullptr) const;
    void setValue(const Variant& value);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, qint32 id);
    void removeNode(QTreeWidgetItem* node);
    void forget(QTreeWidgetItem* node);
    void takeImages();
    void layoutParts();
    void focusMoved(QWidget* old, QWidget* now);

    void mouseDown(Qt::MouseButton button, const QPoint& at);
    void nodeClicked(QTreeWidgetItem* node);
    bool keyDown(int key);
    void startDrag();
    Qt::DropAction dragOver(const QMimeData* data, const QPoint& at, Qt::KeyboardModifiers keys);

    void LsTaxons_Change(qint32 ID);
    void LsTaxons_Delete(qint32 ID);
    void LsTaxons_Refresh(bool Done);

    QToolBar* m_toolbar;
    SearchCombo* m_search;
    QTreeWidget* m_tree;
    QMenu* m_menu;
    QList<QAction*> m_mnued;
    QPointer<Cl_Edition> m_field;
    QPointer<Cl_Taxon> m_taxons;
    QHash<qint32, QTreeWidgetItem*> m_nodes;
    bool m_imagesTaken = false;
    bool m_pressChanged = false;
};
