// The module-and-field tree control on a base opened through the program's opening
// sequence: what it loads, its selection and check boxes, and its drop-down.

#include "field_tree_fixture.h"
#include "query/components/module_field_tree.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace querytest {
namespace {

// The texts of the children of a node.
QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

QStringList rootTexts(const QTreeWidget& tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts.append(tree.topLevelItem(i)->text(0));
    return texts;
}

// A node by its display path; null when there is none.
QTreeWidgetItem* itemAt(const QTreeWidget& tree, const QString& displayPath)
{
    const QStringList texts = displayPath.split(QLatin1Char('.'));
    QTreeWidgetItem* item = nullptr;
    for (const QString& text : texts) {
        QTreeWidgetItem* next = nullptr;
        const int count = item ? item->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* candidate = item ? item->child(i) : tree.topLevelItem(i);
            if (candidate->text(0) == text)
                next = candidate;
        }
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

using ModuleFieldTreeTest = FieldTreeFixture<CbModule, ModuleTreeResolver>;

TEST_F(ModuleFieldTreeTest, TheModuleLoadingFillsTheTreeWithEveryModule)
{
    EXPECT_EQ(rootTexts(*tree->TreeView1()), (QStringList{QStringLiteral("Individus"), QStringLiteral("Déterminations"),
                                                           QStringLiteral("Herbiers"), kReleves}));
    EXPECT_EQ(tree->NomModule(), QStringLiteral("Individus"));
    EXPECT_EQ(tree->Count(), int(tree->Paths().Nodes().size()));
    // The registry's resolver answers from it.
    EXPECT_EQ(resolver->PermanentFieldName(QStringLiteral("Herbiers.Relevé.Remarque")),
              QStringLiteral("Herbiers.ID Relevés de terrain.Remarque"));
    EXPECT_EQ(resolver->LsChampsType(ct_lstaxons, QStringLiteral("ID Taxons")),
              QStringLiteral("Individus.Taxon courant.Taxon;Déterminations.Taxon"));
}

TEST_F(ModuleFieldTreeTest, LoadsTheRootsItIsAskedFor)
{
    const QStringList pseudo = {QStringLiteral("Date Création"), QStringLiteral("Date Modification"), QStringLiteral("Verrou")};
    tree->LoadStructure(QStringLiteral("Individus"), true, -1, true);
    QTreeWidget& view = *tree->TreeView1();
    ASSERT_EQ(rootTexts(view), QStringList{QStringLiteral("Individus")});
    QStringList fields = childTexts(view.topLevelItem(0));
    EXPECT_EQ(fields.mid(fields.size() - 3), pseudo);
    EXPECT_FALSE(fields.contains(QStringLiteral("IDParent")));
    EXPECT_FALSE(fields.contains(QStringLiteral("Compte")));
    // Below a link to another module, its pseudo-fields all come, with that module.
    const QStringList linked = childTexts(itemAt(view, QStringLiteral("Individus.Herbier")));
    EXPECT_EQ(linked, (QStringList{QStringLiteral("Numéro"), QStringLiteral("Relevé"), QStringLiteral("IDParent"),
                                   QStringLiteral("Compte")} + pseudo));
    EXPECT_EQ(tree->ClasseFromPath(QStringLiteral("Individus.Herbier.Compte"))->NomModule(), QStringLiteral("Herbiers"));
    EXPECT_EQ(tree->ClasseFromPath(QStringLiteral("Individus.Herbier.Verrou"))->ctype(), ct_boolean);
    // Every definition the loader went through is marked.
    EXPECT_TRUE(tree->ClasseFromPath(QStringLiteral("Individus.Herbier.Numéro"))->MenuFlags() & query::kTreeDefinitionFlag);

    tree->LoadStructure(QStringLiteral("Herbiers"), true, -1, true);
    EXPECT_EQ(rootTexts(view), (QStringList{QStringLiteral("Individus"), QStringLiteral("Herbiers")}));
    tree->LoadStructure(QStringLiteral("Herbiers"), true);
    EXPECT_EQ(rootTexts(view), QStringList{QStringLiteral("Herbiers")});
    // The same module as a root and as a link target: separate nodes, fresh keys.
    tree->LoadStructure(QStringLiteral("Individus"), false);
    EXPECT_NE(tree->KeyFromPath(QStringLiteral("Herbiers.Numéro")), tree->KeyFromPath(QStringLiteral("Individus.Herbier.Numéro")));
}

TEST_F(ModuleFieldTreeTest, ExcludedTypeStaysALeafBelowTheRootsOnly)
{
    tree->LoadStructure(QStringLiteral("Individus"), false, ct_lsliens);
    QTreeWidget& view = *tree->TreeView1();
    EXPECT_EQ(itemAt(view, QStringLiteral("Individus.Taxon courant"))->childCount(), 0);
    EXPECT_EQ(itemAt(view, QStringLiteral("Individus.Herbier"))->childCount(), 0);
    EXPECT_GT(itemAt(view, QStringLiteral("Déterminations.Taxon"))->childCount(), 0);
    EXPECT_GT(itemAt(view, QStringLiteral("Déterminations.Déterminateur"))->childCount(), 0);
    tree->LoadStructure(QStringLiteral("Individus"), false);
    EXPECT_GT(itemAt(view, QStringLiteral("Individus.Taxon courant.Taxon"))->childCount(), 0);
}

// Herbiers and Relevés de terrain link to each other: a link back to a module already on
// the way from the root stays a leaf, and the load ends.
TEST_F(ModuleFieldTreeTest, ACycleOfLinksLoadsAndEnds)
{
    tree->LoadStructure(QStringLiteral("Individus"), false);
    QTreeWidget& view = *tree->TreeView1();
    const QTreeWidgetItem* back = itemAt(view, QStringLiteral("Individus.Herbier.Relevé.Herbier"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->childCount(), 0);
    EXPECT_GT(itemAt(view, QStringLiteral("Individus.Herbier.Relevé"))->childCount(), 0);
    EXPECT_EQ(itemAt(view, QStringLiteral("Herbiers.Relevé.Herbier"))->childCount(), 0);
    EXPECT_EQ(itemAt(view, (kReleves + QStringLiteral(".Herbier.Relevé")))->childCount(), 0);
    // Its SQL still reads the link column.
    EXPECT_EQ(tree->PermanentFieldName(QStringLiteral("Herbiers.Relevé.Herbier")),
              QStringLiteral("Herbiers.ID Relevés de terrain.ID Herbiers"));
}

TEST_F(ModuleFieldTreeTest, SelectsAndExpandsTheFirstRootAndTellsOnce)
{
    QSignalSpy clicks(&*tree, &CbModule::ChampClick);
    tree->LoadStructure(QStringLiteral("Herbiers"), true, -1, true);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(tree->ChampSelected(), QStringLiteral("Individus"));
    EXPECT_EQ(tree->KeySelected(), tree->KeyFromPath(QStringLiteral("Individus")));
    EXPECT_EQ(tree->ClasseSelected(), tree->Paths().Root(QStringLiteral("Individus")));
    EXPECT_TRUE(tree->TreeView1()->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(tree->TreeView1()->topLevelItem(1)->isExpanded());
    EXPECT_EQ(tree->HeaderText(), QStringLiteral("Individus"));

    // Writing a reference selects its node and shows it in the header, without a click.
    tree->setChampSelected(QStringLiteral("Herbiers.ID Relevés de terrain"));
    EXPECT_EQ(tree->ChampSelected(), QStringLiteral("Herbiers.Relevé"));
    EXPECT_EQ(tree->HeaderText(), QStringLiteral("Relevé"));
    tree->setChampSelected(QStringLiteral("Herbiers.Absent"));
    EXPECT_EQ(tree->ChampSelected(), QStringLiteral("Herbiers.Relevé"));
    EXPECT_EQ(clicks.count(), 1);

    // A click on a node repaints the header and tells.
    tree->setModeFullList(true);
    tree->resize(300, 400);
    tree->show();
    QTreeWidget& view = *tree->TreeView1();
    QTreeWidgetItem* numero = itemAt(view, QStringLiteral("Herbiers.Numéro"));
    view.scrollToItem(numero);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(numero).center());
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(tree->HeaderText(), QStringLiteral("Numéro"));
    EXPECT_EQ(tree->ClasseSelected()->champ(), QStringLiteral("Numéro"));
}

TEST_F(ModuleFieldTreeTest, ChecksNodesAndTellsOfTheUsersTicks)
{
    tree->LoadStructure(QStringLiteral("Herbiers"), true);
    QStringList ticks;
    QObject::connect(&*tree, &CbModule::ChampCheck, [&](QString& path) { ticks.append(path); });
    EXPECT_FALSE(tree->checked(QStringLiteral("Herbiers.Numéro")));
    tree->setCheckboxes(true);
    tree->setChecked(QStringLiteral("Herbiers.Numéro"), true);
    EXPECT_TRUE(tree->checked(QStringLiteral("Herbiers.Numéro")));
    EXPECT_TRUE(ticks.isEmpty());
    // The user ticks a box.
    itemAt(*tree->TreeView1(), QStringLiteral("Herbiers.Relevé.Remarque"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(ticks, QStringList{QStringLiteral("Herbiers.Relevé.Remarque")});
    EXPECT_TRUE(tree->checked(QStringLiteral("Herbiers.ID Relevés de terrain.Remarque")));
    tree->ClearChecked();
    EXPECT_FALSE(tree->checked(QStringLiteral("Herbiers.Numéro")));
    EXPECT_FALSE(tree->checked(QStringLiteral("Herbiers.Relevé.Remarque")));
    EXPECT_FALSE(tree->checked(QStringLiteral("Absent")));
    EXPECT_EQ(ticks.size(), 1);
    // The selected node when no reference is given.
    tree->setChecked(QString(), true);
    EXPECT_TRUE(tree->checked(QStringLiteral("Herbiers")));
}

// The tree always keeps a border: a style below 1 is written as 1.
TEST_F(ModuleFieldTreeTest, TheBorderStyleIsOneAtLeast)
{
    EXPECT_EQ(tree->BorderStyle(), 1);
    const struct {
        int written;
        int read;
    } cases[] = {{0, 1}, {-3, 1}, {2, 2}, {1, 1}};
    for (const auto& c : cases) {
        tree->setBorderStyle(c.written);
        EXPECT_EQ(tree->BorderStyle(), c.read) << c.written;
        EXPECT_NE(tree->TreeView1()->frameShape(), QFrame::NoFrame) << c.written;
    }
}

// The tree drops over the window's other controls and closes on a second click and when
// the focus goes elsewhere.
TEST_F(ModuleFieldTreeTest, DropsDownAndClosesAgain)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 40, 200, 24);
    auto* combo = new CbModule(&window);
    combo->setGeometry(10, 10, 240, 200);
    window.resize(300, 260);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    combo->LoadStructure(QStringLiteral("Herbiers"), true);
    QTreeWidget& view = *combo->TreeView1();
    EXPECT_TRUE(view.isHidden());
    EXPECT_FALSE(combo->ModeFullList());
    EXPECT_EQ(view.geometry().top(), combo->Picture1()->height() + 1);

    QTest::mouseClick(combo->Picture2(), Qt::LeftButton);
    EXPECT_FALSE(view.isHidden());
    EXPECT_TRUE(view.hasFocus());
    // Above the line edit that it covers.
    EXPECT_EQ(window.childAt(field->geometry().center()), view.viewport());
    QTest::mouseClick(combo->Picture2(), Qt::LeftButton);
    EXPECT_TRUE(view.isHidden());

    QTest::mouseClick(combo->Picture1(), Qt::LeftButton);
    EXPECT_FALSE(view.isHidden());
    field->setFocus();
    EXPECT_TRUE(view.isHidden());
    // A closed tree leaves the control below the header to the line edit.
    EXPECT_EQ(window.childAt(field->geometry().center()), field);

    // In full-list mode the tree fills the control and stays.
    combo->setModeFullList(true);
    EXPECT_TRUE(combo->ModeFullList());
    EXPECT_FALSE(view.isHidden());
    EXPECT_EQ(view.geometry(), QRect(0, 0, combo->width(), combo->height()));
    field->setFocus();
    EXPECT_FALSE(view.isHidden());
}

} // namespace
} // namespace querytest
