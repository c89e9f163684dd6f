// The structure editor's tree: its nodes, what a click on each kind shows, the link
// submenu of "Individus", and the exchange of two field nodes.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>

#include "editing/fields.h"
#include "registry/registry_accessors.h"
#include "structure_editor_fixture.h"

namespace structuretest {
namespace {

const QColor kGrey(128, 128, 128);

class StructureTreeTest : public StructureEditorTest
{
protected:
    void SetUp() override
    {
        StructureEditorTest::SetUp();
        editor = open();
        ASSERT_TRUE(editor);
        tree = editor->TreeView1();
        list = editor->MSFlexGrid2();
    }

    QTreeWidgetItem* node(const QString& key) const { return FindNode(*tree, key); }
    QString status(const char* key) const { return editor->Panel(QString::fromLatin1(key))->text(); }
    QString fieldKey(const QString& module, int position) const
    {
        return ModuleTabEdition(module)->Item(position)->key();
    }

    structure::Form12* editor = nullptr;
    QTreeWidget* tree = nullptr;
    QTableWidget* list = nullptr;
};

// The modules under the root in slot order, each with its fields in their order, with
// their images; the module whose library is missing and its fields grey.
TEST_F(StructureTreeTest, ShowsTheModulesAndTheirFields)
{
    QTreeWidgetItem* root = node(QStringLiteral("Bases"));
    ASSERT_TRUE(root);
    EXPECT_EQ(NodeImageKey(root), QStringLiteral("Database"));
    QStringList modules;
    for (int i = 0; i < root->childCount(); ++i)
        modules << NodeKey(root->child(i));
    EXPECT_EQ(modules, slotNames());

    QTreeWidgetItem* carnet = node(QStringLiteral("Carnet"));
    ASSERT_TRUE(carnet);
    EXPECT_EQ(carnet->text(0), QStringLiteral("Carnet"));
    EXPECT_EQ(NodeImageKey(carnet), QStringLiteral("Carnet"));
    EXPECT_FALSE(carnet->font(0).bold());
    EXPECT_FALSE(carnet->isExpanded());
    ASSERT_EQ(carnet->childCount(), 3);
    const struct
    {
        const char* caption;
        const char* image;
    } fields[] = {{"Remarque", "Texte"}, {"Hauteur", "Nombre"}, {"Vu le", "Date"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(NodeKey(carnet->child(i)), fieldKey(QStringLiteral("Carnet"), i));
        EXPECT_EQ(carnet->child(i)->text(0), QString::fromUtf8(fields[i].caption));
        EXPECT_EQ(NodeImageKey(carnet->child(i)), QString::fromUtf8(fields[i].image));
        EXPECT_NE(carnet->child(i)->foreground(0).color(), kGrey);
    }
    // The plug-in's fields come from its module object.
    EXPECT_EQ(node(QStringLiteral("Essais"))->childCount(), ModuleTabEdition(QStringLiteral("Essais"))->Count());

    QTreeWidgetItem* absent = node(QStringLiteral("Absent"));
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->foreground(0).color(), kGrey);
    ASSERT_EQ(absent->childCount(), 1);
    EXPECT_EQ(absent->child(0)->foreground(0).color(), kGrey);

    // Filling a module again keeps its nodes and adds only what is new.
    ModuleTabEdition(QStringLiteral("Carnet"))->Add(QStringLiteral("Nouveau champ"), ct_texte);
    editor->FillTree(QStringLiteral("Carnet"));
    ASSERT_EQ(carnet->childCount(), 4);
    EXPECT_EQ(carnet->child(3)->text(0), QStringLiteral("Nouveau champ"));
    EXPECT_EQ(root->childCount(), 6);
    EXPECT_EQ(tree->topLevelItemCount(), 1);
}

TEST_F(StructureTreeTest, ModuleAndFieldClicksListTheModulesFields)
{
    // A module: its field list, the first row selected, the tab "champ" second.
    click(*tree, node(QStringLiteral("Carnet")));
    EXPECT_EQ(editor->state().CurrentModule, QStringLiteral("Carnet"));
    EXPECT_EQ(list->item(0, 0)->data(structure::kRowDataRole).toInt(), 200);
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("Nom"));
    EXPECT_EQ(list->item(0, 6)->text(), QStringLiteral("Description"));
    EXPECT_EQ(editor->ListColumnAlignment(4), 4);
    EXPECT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(editor->state().CurrentRow, 1);
    EXPECT_EQ(editor->state().CurrentField, QStringLiteral("Remarque"));
    EXPECT_EQ(status("nmodule"), QStringLiteral("Carnet"));
    EXPECT_EQ(status("nchamp"), QStringLiteral("3 champ(s) définis"));
    EXPECT_EQ(editor->TabIndex(QStringLiteral("champ")), 1);
    EXPECT_FALSE(editor->state().ModuleInactive);

    // A module without fields: the title row alone, no tab "champ".
    click(*tree, node(QStringLiteral("Vide")));
    EXPECT_EQ(list->rowCount(), 1);
    EXPECT_EQ(status("nmodule"), QStringLiteral("Vide"));
    EXPECT_EQ(status("nchamp"), QStringLiteral("0 champ(s) définis"));
    EXPECT_EQ(editor->TabIndex(QStringLiteral("champ")), -1);
    EXPECT_EQ(editor->TabStrip1()->count(), 1);
    // A user module may be deleted; there is no field to move.
    EXPECT_TRUE(editor->Toolbar1Button(QStringLiteral("delete"))->isEnabled());
    EXPECT_FALSE(editor->Toolbar1Button(QStringLiteral("up"))->isEnabled());

    // A field: its module's list with its own row selected, and the tab back.
    tree->expandItem(node(QStringLiteral("Carnet")));
    click(*tree, node(fieldKey(QStringLiteral("Carnet"), 2)));
    EXPECT_EQ(editor->state().CurrentModule, QStringLiteral("Carnet"));
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(editor->state().CurrentRow, 3);
    EXPECT_EQ(editor->state().CurrentField, QStringLiteral("Vu le"));
    EXPECT_EQ(editor->TabIndex(QStringLiteral("champ")), 1);
    // The last field of the list moves up only; a user field may be deleted.
    EXPECT_TRUE(editor->Toolbar1Button(QStringLiteral("up"))->isEnabled());
    EXPECT_FALSE(editor->Toolbar1Button(QStringLiteral("down"))->isEnabled());
    EXPECT_TRUE(editor->Toolbar1Button(QStringLiteral("delete"))->isEnabled());

    // The root: the module list again; its selection makes the first module current.
    click(*tree, node(QStringLiteral("Bases")));
    EXPECT_EQ(list->item(0, 0)->data(structure::kRowDataRole).toInt(), 100);
    EXPECT_EQ(list->rowCount(), 7);
    EXPECT_EQ(editor->TabIndex(QStringLiteral("champ")), -1);
    EXPECT_EQ(editor->state().CurrentModule, QStringLiteral("Individus"));
    EXPECT_EQ(status("nchamp"), QStringLiteral("6 module(s) définis"));
}

// A field far down a long list: its row is selected and scrolled into view.
TEST_F(StructureTreeTest, FieldRowScrolledIntoView)
{
    Cl_Editions& fields = *ModuleTabEdition(QStringLiteral("Carnet"));
    for (int i = 1; i <= 40; ++i)
        fields.Add(QStringLiteral("Champ %1").arg(i), ct_texte);
    editor->FillTree(QStringLiteral("Carnet"));
    tree->expandItem(node(QStringLiteral("Carnet")));
    click(*tree, node(fieldKey(QStringLiteral("Carnet"), 40)));
    EXPECT_EQ(list->currentRow(), 41);
    EXPECT_EQ(editor->state().CurrentRow, 41);
    const QRect row = list->visualItemRect(list->item(41, 0));
    EXPECT_GE(row.top(), 0);
    EXPECT_LE(row.bottom(), list->viewport()->height());
    EXPECT_EQ(list->rowCount(), 44);
}

// The module of a missing library is listed grey and read-only.
TEST_F(StructureTreeTest, ModuleWithoutItsLibraryIsGreyAndReadOnly)
{
    click(*tree, node(QStringLiteral("Absent")));
    EXPECT_TRUE(editor->state().ModuleInactive);
    EXPECT_EQ(list->palette().color(QPalette::Text), kGrey);
    EXPECT_EQ(list->rowCount(), 2);
    for (const char* key : {"add", "delete", "icon", "up", "down"})
        EXPECT_FALSE(editor->Toolbar1Button(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(editor->Toolbar1Button(QStringLiteral("wizard"))->isEnabled());

    click(*tree, node(QStringLiteral("Carnet")));
    EXPECT_FALSE(editor->state().ModuleInactive);
    EXPECT_NE(list->palette().color(QPalette::Text), kGrey);
    EXPECT_TRUE(editor->Toolbar1Button(QStringLiteral("add"))->isEnabled());
}

// With "Individus" selected the link submenu offers every other module, the ones already
// linked disabled and checked; with any other module it is hidden.
TEST_F(StructureTreeTest, LinkSubmenuFollowsTheIndividualsLinks)
{
    click(*tree, node(QStringLiteral("Individus")));
    EXPECT_TRUE(editor->mnuaddlien()->menuAction()->isVisible());
    const QList<QAction*> items = editor->mnuliens();
    ASSERT_EQ(items.size(), 6);
    QStringList shown;
    for (const QAction* item : items) {
        if (!item->isVisible())
            continue;
        shown << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" disabled"))
                     + (item->isChecked() ? QStringLiteral(" checked") : QString());
    }
    // The built-in "Taxon courant" links the individuals to their identifications.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Déterminations disabled checked"), QStringLiteral("Essais"),
                                  QStringLiteral("Carnet disabled checked"), QStringLiteral("Vide"),
                                  QStringLiteral("Absent")}));
    EXPECT_EQ(items.at(3)->data().toInt(), 3);

    click(*tree, node(QStringLiteral("Essais")));
    EXPECT_FALSE(editor->mnuaddlien()->menuAction()->isVisible());
    // The root decides with the module current before the click.
    click(*tree, node(QStringLiteral("Bases")));
    EXPECT_FALSE(editor->mnuaddlien()->menuAction()->isVisible());
    click(*tree, node(QStringLiteral("Bases")));
    EXPECT_TRUE(editor->mnuaddlien()->menuAction()->isVisible());
}

TEST_F(StructureTreeTest, ChildAtCountsFromOne)
{
    QTreeWidgetItem* carnet = node(QStringLiteral("Carnet"));
    const struct
    {
        QTreeWidgetItem* parent;
        int n;
        QTreeWidgetItem* child;
    } cases[] = {
        {nullptr, 1, nullptr},
        {carnet, -2, carnet->child(0)},
        {carnet, 1, carnet->child(0)},
        {carnet, 3, carnet->child(2)},
        {carnet, 4, nullptr},
        {node(QStringLiteral("Vide")), 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(editor->ChildAt(c.parent, c.n), c.child);
    }
}

// The node objects stay; what they show moves, and the selection with the field.
TEST_F(StructureTreeTest, SwapNodesExchangesWhatTwoNodesShow)
{
    QTreeWidgetItem* carnet = node(QStringLiteral("Carnet"));
    QTreeWidgetItem* first = carnet->child(0);
    QTreeWidgetItem* second = carnet->child(1);
    const QString firstKey = NodeKey(first);
    const QString secondKey = NodeKey(second);
    QFont bold = second->font(0);
    bold.setBold(true);
    second->setFont(0, bold);
    tree->setCurrentItem(second);

    editor->SwapNodes(second, 1);
    EXPECT_EQ(carnet->child(0), first);
    EXPECT_EQ(first->text(0), QStringLiteral("Hauteur"));
    EXPECT_EQ(NodeKey(first), secondKey);
    EXPECT_EQ(NodeImageKey(first), QStringLiteral("Nombre"));
    EXPECT_TRUE(first->font(0).bold());
    EXPECT_EQ(second->text(0), QStringLiteral("Remarque"));
    EXPECT_EQ(NodeKey(second), firstKey);
    EXPECT_EQ(NodeImageKey(second), QStringLiteral("Texte"));
    EXPECT_FALSE(second->font(0).bold());
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(FindNode(*tree, secondKey), first);

    // With itself, a position past the children or a node without parent: nothing.
    editor->SwapNodes(first, 1);
    editor->SwapNodes(first, 9);
    editor->SwapNodes(node(QStringLiteral("Bases")), 1);
    EXPECT_EQ(first->text(0), QStringLiteral("Hauteur"));
    EXPECT_EQ(NodeKey(node(QStringLiteral("Bases"))), QStringLiteral("Bases"));
}

} // namespace
} // namespace structuretest
