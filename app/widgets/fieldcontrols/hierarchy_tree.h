#pragma once

// HierarchyTree: the editor control of a field whose value is a node of a hierarchy (the
// taxonomy, the regions of the localities). The hierarchy shows as a tree under one root
// node (identifier 0); the field's value is the identifier of the chosen node, and a value
// that is Null, 0 or negative shows the root. A toolbar ("sup", "add", "edit", "delete",
// the search box after "ct"), a context menu, the label edit (F2) and drag and drop add,
// edit, rename, delete, copy and move nodes through the hierarchy's shared model; the tree
// follows the model's events, so every open tree stays in step.
//
// The tree is read lazily, one level at a time: the top level at binding, a node's
// children when it becomes the value, the path of a value whose node is not loaded yet.
// Node keys are the identifier followed by the hierarchy's suffix ("57-Tax").
//
// A hierarchy brings its source (the model's levels, paths, parents and operations) and,
// as a subclass, its drag data and drop rules; Taxons and Localites are the two.

#include <memory>
#include <optional>

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QPointer>

#include "editing/editor_control.h"
#include "editing/field.h"
#include "editing/fields.h"

class QAction;
class QMenu;
class QMimeData;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SearchCombo;

// A node as the source gives it.
struct HierarchyNode
{
    qint32 id = 0;
    QString text;
    QString image;            // the key of its picture
    int tag = 0;              // kept in NodeTagRole (a taxon's rank); 0 for none
    QColor colour;            // invalid: the tree's own
    std::optional<bool> bold; // none: the tree's own font
};

// What the tree asks of its hierarchy. The source reaches the open base's shared model
// once attached, and relays its events.
class HierarchySource : public QObject
{
    Q_OBJECT

public:
    // The text after the identifier in a node's key ("-Tax").
    virtual QString keySuffix() const = 0;
    // The root's text and picture.
    virtual HierarchyNode root() const = 0;
    // Takes the open base's model, and its events from then on; false while there is none.
    virtual bool attach() = 0;
    // The children of a node (its identifier and tag); nullopt for a node that can have none
    // or without a base.
    virtual std::optional<QList<HierarchyNode>> children(qint32 id, int tag) = 0;
    // The identifiers from the top level down to the node itself; empty for a node the
    // tree cannot show.
    virtual QList<qint32> path(qint32 id) = 0;
    // The parent: 0 at the top level, negative when the node does not exist.
    virtual qint32 parentOf(qint32 id) = 0;
    // Gives the node a new name; true when the model saved it.
    virtual bool rename(qint32 id, const QString& text) = 0;
    // Adds a node under a parent (0: the top level): the new node, or 0.
    virtual qint32 add(qint32 parent) = 0;
    virtual void edit(qint32 id) = 0;
    virtual void remove(qint32 id) = 0;
    // Moves the nodes (identifiers joined by ",") under the target; forced is the model's
    // own third choice (a synonymy for taxa; localities are always moved with a question).
    // True when one moved.
    virtual bool move(const QString& ids, qint32 target, bool forced) = 0;

signals:
    // The model's events, relayed.
    void changed(qint32 id);
    void deleted(qint32 id);
    // False before and true after a change of several nodes.
    void refreshing(bool done);

};

// A source over a shared model of the open base with the operations and events that the
// models of taxa and localities share (Add, Edit, Delete, Move, IDparent, FillTabEdit and
// Save; Change, Delete, Refresh). The model is found again at each binding, and a missing
// one answers nothing (0, -1, false).
template <typename Model>
class ModelHierarchySource : public HierarchySource
{
public:
    // nameField: the entry of the model's tab that a rename writes.
    ModelHierarchySource(Model* (*find)(), const char* nameField) : m_find(find), m_nameField(nameField) {}

    Model* model() const { return m_model; }

    bool attach() override
    {
        Model* model = m_find();
        if (model != m_model) {
            if (m_model)
                disconnect(m_model, nullptr, this, nullptr);
            m_model = model;
            if (model) {
                connect(model, &Model::Change, this, &HierarchySource::changed);
                connect(model, qOverload<qint32>(&Model::Delete), this, &HierarchySource::deleted);
                connect(model, &Model::Refresh, this, &HierarchySource::refreshing);
            }
        }
        return m_model;
    }

    qint32 parentOf(qint32 id) override { return m_model ? m_model->IDparent(id) : -1; }

    bool rename(qint32 id, const QString& text) override
    {
        if (!m_model)
            return false;
        Cl_Editions tab;
        tab.ModeEdit = 0;
        tab.IDItem = id;
        m_model->FillTabEdit(tab);
        const Cl_Editions::Field name = tab.Item(QString::fromUtf8(m_nameField));
        if (!name)
            return false;
        name->setValue(Variant(text));
        return m_model->Save(tab, false);
    }

    qint32 add(qint32 parent) override { return m_model ? m_model->Add(parent) : 0; }
    void edit(qint32 id) override
    {
        if (m_model)
            m_model->Edit(id);
    }
    void remove(qint32 id) override
    {
        if (m_model)
            m_model->Delete(QString::number(id), false, QStringLiteral(","));
    }
    bool move(const QString& ids, qint32 target, bool forced) override
    {
        return m_model && m_model->Move(ids, target, forced, QStringLiteral(","));
    }

private:
    Model* (*m_find)();
    const char* m_nameField;
    QPointer<Model> m_model;
};

class HierarchyTree : public QFrame, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    // What sets one hierarchy's tree apart.
    struct Setup
    {
        QString menuName;
        QString menuTitle;
        // The context menu's entry 0.
        QString addCaption;
        // Click only when the clicked node was not the value yet; else every click.
        bool clickOnlyOnChange = false;
        // Refreshed after a rename that the model saved.
        bool renameRefreshes = false;
        // "add" and "edit" take the value (the selected node when it is Null); else the
        // selected node.
        bool commandsOnValue = false;
        // A value whose node the tree cannot open leaves the node selected before (and the
        // value); else the deepest node of its path opened, or the root.
        bool unknownKeepsSelection = false;
    };

    ~HierarchyTree() override;

    // Binding nothing keeps the field bound so far.
    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override;
    Cl_Edition* ClParent() const override { return m_field; }
    // Shows the field's value in the tree: the value's node selected (its path and children
    // loaded); the root for a value of 0 or less, or one the tree cannot show, which then
    // becomes Null; and sets the commands for it.
    void Refresh() override;

    QToolBar* Toolbar1() const { return m_toolbar; }
    // A toolbar button: "sup", "add", "edit", "delete" or "ct"; null for another key.
    QAction* Button(const QString& key) const;
    SearchCombo* SearchCombo1() const { return m_search; }
    QTreeWidget* TreeView1() const { return m_tree; }
    // The context menu's entries 0 to 3.
    QAction* mnued(int index) const;

    // The identifier at the head of a node's key; 0 for no node.
    static qint32 NodeID(const QTreeWidgetItem* node);
    // The node of an identifier among those loaded; null when not loaded.
    QTreeWidgetItem* Node(qint32 id) const;
    QTreeWidgetItem* RootNode() const { return Node(0); }

    // Runs a command: "add", "edit", "delete" or "sup"; nothing without a bound field.
    void command(const QString& key);
    // Runs a context menu entry: 0 add, 1 edit, 3 copy.
    void mnued_Click(int index);
    // Renames the selected node through the model; true when the model saved the name.
    bool RenameSelected(const QString& text);

signals:
    // A node click made the clicked node the value (see Setup::clickOnlyOnChange).
    void Click();
    // After "edit" (and, see Setup::renameRefreshes, after a saved rename).
    void Refreshed();

protected:
    HierarchyTree(const Setup& setup, std::unique_ptr<HierarchySource> source, QWidget* parent);

    HierarchySource& source() const { return *m_source; }
    QString keyOf(qint32 id) const;

    // Loads the children of a node (negative: of the selected node; the root's when only
    // the root is there or the node is not loaded), sorts and expands it.
    void loadChildren(qint32 id);
    // Opens the path of a node level by level: its node, else what Setup::unknownKeepsSelection
    // says; null when there is none.
    QTreeWidgetItem* openPath(qint32 id);

    // The drag data of a node; by default its key.
    virtual QString dragText(const QTreeWidgetItem* node) const;
    // Whether a drag may stop over the node at all; by default any.
    virtual bool dropTarget(const QTreeWidgetItem* node) const;
    // What a drop of the text on the node would do: the action offered, another, or
    // Qt::IgnoreAction for nothing.
    virtual Qt::DropAction dropEffect(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys,
                                      Qt::DropAction offered) const = 0;
    // Drops the text on the node; false when nothing moved.
    virtual bool drop(const QString& text, const QTreeWidgetItem* target, Qt::KeyboardModifiers keys) = 0;
    // Sets the context menu's entry 0 for the value's node (null: none shown); by default it
    // stays as it is.
    virtual void showAddFor(const QTreeWidgetItem* node) { Q_UNUSED(node); }

    qint32 valueID(bool* isNull = nullptr) const;
    void setValue(const Variant& value);

    QMenu* contextMenu() const { return m_menu; }

    void resizeEvent(QResizeEvent* event) override;

private:
    friend class HierarchyTreeView;
    friend class HierarchyRenameDelegate;

    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, qint32 id);
    void removeNode(QTreeWidgetItem* node);
    void forget(QTreeWidgetItem* node);
    bool renameNode(QTreeWidgetItem* node, const QString& text);
    void layoutParts();
    void focusMoved(QWidget* old, QWidget* now);

    void mouseDown(Qt::MouseButton button, const QPoint& at);
    void nodeClicked(QTreeWidgetItem* node);
    bool keyDown(int key);
    void startDrag();
    Qt::DropAction dragOver(const QMimeData* data, const QPoint& at, Qt::KeyboardModifiers keys,
                            Qt::DropAction offered);
    bool dropped(const QMimeData* data, const QPoint& at, Qt::KeyboardModifiers keys, Qt::DropAction offered,
                 Qt::DropAction* effect);

    void modelChanged(qint32 ID);
    void modelDeleted(qint32 ID);
    void modelRefreshing(bool done);

    Setup m_setup;
    std::unique_ptr<HierarchySource> m_source;
    QToolBar* m_toolbar;
    SearchCombo* m_search;
    QTreeWidget* m_tree;
    QMenu* m_menu;
    QPointer<Cl_Edition> m_field;
    QHash<qint32, QTreeWidgetItem*> m_nodes;
    bool m_attached = false;
    bool m_imagesTaken = false;
    bool m_pressChanged = false;
};
