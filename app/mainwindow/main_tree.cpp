// The main tree: its rebuild for the open base and the answers to its events (node
// click, double click, the Delete and F2 keys, renaming in place).
#include "mainwindow/main_tree.h"

#include <algorithm>
#include <limits>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>

#include "common/like_pattern.h"
#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "widgets/tree_helpers.h"
#include "registry/selections.h"
#include "registry/window_services.h"
#include "common/pass_over.h"
#include "mainwindow/main_window.h"
#include "mainwindow/mainwindow_log.h"
#include "widgets/splitter_bar.h"
#include "mainwindow/tree_nodes.h"
#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "registry/module_counts.h"
#include "registry/module_registry.h"
#include "registry/properties.h"

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct KindPattern
{
    const char* pattern; // UTF-8, "*" for any run of characters, letter case counts
    MainNodeKind kind;
};

// The first pattern that the key matches decides; any other key is a module.
constexpr KindPattern kNodeKinds[] = {
    {"Localités", MainNodeKind::FixedFamily},  {"Botanistes", MainNodeKind::FixedFamily},
    {"Taxons", MainNodeKind::FixedFamily},     {"Bases", MainNodeKind::PlainRoot},
    {"Sélections", MainNodeKind::PlainRoot},   {"Modèle", MainNodeKind::TemplateRoot},
    {"Requête", MainNodeKind::QueryRoot},      {"*-model", MainNodeKind::Template},
    {"*-query", MainNodeKind::SavedQuery},     {"*-self", MainNodeKind::FloatingSelection},
};

// What a tool tip adds after its own text.
enum class TipTail { None, Key, Text };

struct Tip
{
    const char* text = nullptr; // UTF-8; null: the tip stays empty
    TipTail tail = TipTail::None;
};

struct ButtonStates
{
    MainNodeKind kind;
    bool add;
    bool open;
    bool remove;
    Tip addTip;
    Tip openTip;
    Tip deleteTip;
};

// Toolbar2's buttons after a click on a node of each kind. A floating selection that
// holds no identifier gets the plain roots' row.
constexpr ButtonStates kButtonStates[] = {
    {MainNodeKind::FixedFamily, false, true, false, {}, {"Ouvrir le Module ", TipTail::Key}, {}},
    {MainNodeKind::PlainRoot, false, false, false, {}, {}, {}},
    {MainNodeKind::TemplateRoot, true, false, false, {"Créer un nouveau Modèle"}, {}, {}},
    {MainNodeKind::QueryRoot, true, false, false, {"Créer une nouvelle requête"}, {}, {}},
    {MainNodeKind::Template, true, true, true, {"Créer un nouveau Modèle"}, {"Ajouter depuis le Modèle"},
     {"Supprimer le Modèle"}},
    {MainNodeKind::SavedQuery, true, true, true, {"Créer une nouvelle Requête"},
     {"Ouvrir la Requête ", TipTail::Text}, {"Supprimer la Requête ", TipTail::Text}},
    {MainNodeKind::FloatingSelection, false, true, true, {}, {"Ouvrir la Sélection flottante"},
     {"Vider la Sélection flottante"}},
    {MainNodeKind::Module, true, true, false, {"Ajouter dans le Module ", TipTail::Key},
     {"Ouvrir le Module ", TipTail::Key}, {}},
};

const ButtonStates& statesOf(MainNodeKind kind)
{
    for (const ButtonStates& states : kButtonStates) {
        if (states.kind == kind)
            return states;
    }
    return kButtonStates[1];
}

void applyButton(QAction* button, bool available, const Tip& tip, const QTreeWidgetItem& node)
{
    if (!button)
        return;
    button->setEnabled(available);
    if (!tip.text)
        return;
    const QString tail = tip.tail == TipTail::Key ? NodeKey(&node) : tip.tail == TipTail::Text ? node.text(0) : QString();
    button->setToolTip(text(tip.text) + tail);
}

// Children of a node marked so stay in the order of their texts, as the program orders
// texts.
constexpr int kSortedChildrenRole = Qt::UserRole + 16;

void sortChildren(QTreeWidget& tree, QTreeWidgetItem* parent)
{
    QList<QTreeWidgetItem*> children;
    for (int i = 0; i < parent->childCount(); ++i)
        children.append(parent->child(i));
    QList<QTreeWidgetItem*> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return db::compareText(a->text(0), b->text(0)) < 0;
    });
    if (sorted == children)
        return;
    QTreeWidgetItem* current = tree.currentItem();
    parent->takeChildren();
    parent->addChildren(sorted);
    if (current && current->parent() == parent)
        tree.setCurrentItem(current);
}

// Keeps the children of marked nodes sorted when nodes are added or renamed later. The
// sort waits for the event loop, so that it never moves a node while the tree is still
// handling its change (an edit being committed, for one).
class SortedChildren : public QObject
{
public:
    explicit SortedChildren(QTreeWidget& tree) : QObject(&tree), m_tree(tree)
    {
        QAbstractItemModel* model = tree.model();
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex& parent) { changedUnder(parent); });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft) { changedUnder(topLeft.parent()); });
    }

private:
    void changedUnder(const QModelIndex& parent)
    {
        if (m_pending || !parent.isValid() || !parent.data(kSortedChildrenRole).toBool())
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] { sortMarked(); }, Qt::QueuedConnection);
    }

    void sortMarked()
    {
        m_pending = false;
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = m_tree.topLevelItem(i);
            if (root->data(0, kSortedChildrenRole).toBool())
                sortChildren(m_tree, root);
        }
    }

    QTreeWidget& m_tree;
    bool m_pending = false;
};

// The keys the tree answers (the Delete key and F2) and its double click, which lands on
// its viewport. The filter keeps plain pointers to compare with: while the tree is being
// destroyed it still receives events, when the tree is no tree any more.
class TreeEvents : public QObject
{
public:
    TreeEvents(QTreeWidget& tree, MDIForm1& window)
        : QObject(&tree), m_tree(&tree), m_viewport(tree.viewport()), m_window(window)
    {
        tree.installEventFilter(this);
        tree.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched == m_tree) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_F2) {
                m_window.TreeView1_KeyDown(key->key(), key->modifiers());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_viewport) {
            m_window.TreeView1_DblClick();
        }
        return false;
    }

private:
    const QObject* m_tree;
    const QObject* m_viewport;
    MDIForm1& m_window;
};

// Hands the text of a finished label edit to the main window, which stores it; the
// stored name, not the typed one, becomes the node's text.
class LabelEditDelegate : public QStyledItemDelegate
{
public:
    LabelEditDelegate(QTreeWidget& tree, MDIForm1& window) : QStyledItemDelegate(&tree), m_window(window) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (const auto* line = qobject_cast<QLineEdit*>(editor)) {
            int cancel = 0;
            m_window.TreeView1_AfterLabelEdit(cancel, line->text());
        }
    }

private:
    MDIForm1& m_window;
};

// The nodes of one kind of row of the properties table.
void addPropertyNodes(TreeNodes& tree, db::Database& base)
{
    const QString requete = QStringLiteral("Requête");
    const QString modele = QStringLiteral("Modèle");
    // A refusal leaves the tree without stored queries and templates.
    passOver(lcMainWindow, "stored queries and templates on the tree", [&] {
        // Rows in the order they were stored: templates keep that order on the tree.
        auto rows = base.OpenRecordset(SQLProperties(QStringLiteral("Requête,Base,Modèle"), QString(), false)
                                       + QStringLiteral(" ORDER BY [ID Prop]"));
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QString objet = rows->Fields(QStringLiteral("Objet")).Value().toString();
            const QString id = rows->Fields(QStringLiteral("ID Prop")).Value().toString();
            const QString nom = rows->Fields(QStringLiteral("Nom")).Value().toString();
            if (objet == requete || objet == modele) {
                const QString key = id + (objet == requete ? QStringLiteral("-query") : QStringLiteral("-model"));
                tree.AddNode(objet, key, nom);
                tree.SetNodeImage(key, objet);
            } else if (QTreeWidgetItem* node = tree.Node(nom)) {
                node->setData(0, NodeTagRole, id.toInt());
            }
        }
    });
}

void addModuleNodes(TreeNodes& tree)
{
    struct Family
    {
        const char* key;
        const char* image;
    };
    constexpr Family families[] = {
        {"Botanistes", "Lsbotanistes"}, {"Localités", "Lslocalités"}, {"Taxons", "Lstaxons"}};
    for (const Family& family : families) {
        tree.AddNode(QStringLiteral("Bases"), text(family.key), text(family.key));
        tree.SetNodeImage(text(family.key), text(family.image));
        RefreshModuleCounts(text(family.key));
    }
    for (const AddinInfo& slot : TabAddins) {
        const QString name = slot.NomModule;
        tree.AddNode(QStringLiteral("Bases"), name, name);
        RefreshModuleCounts(name);
        tree.SetNodeImage(name, name);
        const QString selection = name + QStringLiteral("-self");
        tree.AddNode(QStringLiteral("Sélections"), selection, name + QStringLiteral(" < 0 >"));
        tree.SetNodeImage(selection, name);
    }
}

} // namespace

MainNodeKind MainNodeKindOf(const QString& key)
{
    for (const KindPattern& row : kNodeKinds) {
        if (Like(key, text(row.pattern), Qt::CaseSensitive))
            return row.kind;
    }
    return MainNodeKind::Module;
}

bool IsLabelEditable(const QString& key)
{
    return Like(key, QStringLiteral("*-query*"), Qt::CaseSensitive) || Like(key, QStringLiteral("*-model*"), Qt::CaseSensitive);
}

void MDIForm1::LoadAddinGDI()
{
    const auto base = MainDB();
    const QString name = base ? PathBaseName(base->Name()) : QString();
    setWindowTitle(QStringLiteral("Ombrelys - ") + name);

    m_tree->Clear();
    struct Root
    {
        const char* key;
        const char* text; // null: the base's name
        const char* image;
    };
    constexpr Root roots[] = {{"Bases", nullptr, "Database"},
                              {"Requête", "Requêtes", "Requête"},
                              {"Sélections", "Sélections flottantes", "Sélection"},
                              {"Modèle", "Modèles d'ajout", "Modèle"}};
    for (const Root& root : roots) {
        m_tree->AddRoot(text(root.key), root.text ? text(root.text) : name);
        m_tree->SetNodeImage(text(root.key), text(root.image));
    }

    const bool open = base != nullptr;
    if (open) {
        addModuleNodes(*m_tree);
        addPropertyNodes(*m_tree, *base);
    }

    m_treePane->setVisible(open);
    m_vslider->setVisible(open);
    m_recordToolbar->setVisible(open);
    for (int index : {3, 4, 5, 6})
        m_mnubase.at(index)->setVisible(open);

    m_tree->SetNodeExpanded(QStringLiteral("Bases"), true);
    m_tree->SetNodeExpanded(QStringLiteral("Requête"), true);
    if (QTreeWidgetItem* queries = m_tree->Node(QStringLiteral("Requête"))) {
        queries->setData(0, kSortedChildrenRole, true);
        sortChildren(*m_treeView, queries);
    }
    m_treeView->setCurrentItem(m_tree->Node(QStringLiteral("Bases")));
    // The pane's buttons follow the node made current, as a click on it sets them: those
    // of the node picked before the fill would act on nothing.
    TreeView1_NodeClick(m_treeView->currentItem());
}

void MDIForm1::connectMainTree()
{
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setItemDelegate(new LabelEditDelegate(*m_treeView, *this));
    new SortedChildren(*m_treeView);
    new TreeEvents(*m_treeView, *this);
    connect(m_treeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });
}

void MDIForm1::TreeView1_NodeClick(QTreeWidgetItem* Node)
{
    QAction* buttons[] = {Toolbar2Button(QStringLiteral("add")), Toolbar2Button(QStringLiteral("open")),
                          Toolbar2Button(QStringLiteral("delete"))};
    for (QAction* button : buttons) {
        if (button)
            button->setToolTip(QString());
    }
    if (!Node)
        return;
    MainNodeKind kind = MainNodeKindOf(NodeKey(Node));
    if (kind == MainNodeKind::FloatingSelection
        && ListCount(ModuleSelection(NodeImageKey(Node)), QStringLiteral(",")) <= 0)
        kind = MainNodeKind::PlainRoot;
    const ButtonStates& states = statesOf(kind);
    applyButton(buttons[0], states.add, states.addTip, *Node);
    applyButton(buttons[1], states.open, states.openTip, *Node);
    applyButton(buttons[2], states.remove, states.deleteTip, *Node);
}

void MDIForm1::TreeView1_DblClick()
{
    Toolbar2_ButtonClick(Toolbar2Button(QStringLiteral("open")));
}

void MDIForm1::TreeView1_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == Qt::Key_Delete) {
        Toolbar2_ButtonClick(Toolbar2Button(QStringLiteral("delete")));
    } else if (KeyCode == Qt::Key_F2) {
        QTreeWidgetItem* node = m_treeView->currentItem();
        int cancel = 0;
        TreeView1_BeforeLabelEdit(cancel);
        if (!node || cancel)
            return;
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        m_treeView->editItem(node);
    }
}

void MDIForm1::TreeView1_BeforeLabelEdit(int& Cancel)
{
    const QTreeWidgetItem* node = m_treeView->currentItem();
    if (!node)
        return;
    Cancel = IsLabelEditable(NodeKey(node)) ? 0 : 1;
}

void MDIForm1::TreeView1_AfterLabelEdit(int& Cancel, const QString& NewString)
{
    Q_UNUSED(Cancel);
    const QTreeWidgetItem* node = m_treeView->currentItem();
    if (!node)
        return;
    qint32 id = LeadingID(NodeKey(node));
    if (id <= 0)
        return;
    QString objet;
    QString module;
    QString nom = NewString;
    QString value;
    PropertyByID(id, objet, module, nom, value, true);
}
