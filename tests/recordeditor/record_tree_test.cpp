// The record tree on its own: node keys, the drop rules, the window's checks told from the
// user's, the keys it hands to the window, and the files of a drop kept until taken.

#include <memory>

#include <gtest/gtest.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>

#include "recordeditor/record_tree.h"
#include "widgets/tree_helpers.h"

namespace recordeditortest {
namespace {

using recordeditor::QuietTree;
using recordeditor::RecordTree;

QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setData(0, NodeKeyRole, key);
    item->setText(0, key);
    return item;
}

// Individual 12 with identification 4, herbarium 7 below it, and a new herbarium N3.
class RecordTreeTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        root = new QTreeWidgetItem(&tree);
        root->setData(0, NodeKeyRole, QStringLiteral("12-Individus"));
        identification = addNode(root, QStringLiteral("4-Déterminations"));
        herbarium = addNode(identification, QStringLiteral("7-Herbiers"));
        added = addNode(root, QStringLiteral("N3-Herbiers"));
        for (QTreeWidgetItem* item : {root, identification, herbarium, added})
            tree.SetNodeChecked(item, false);
        tree.expandAll();
    }

    bool condensed = false;
    bool busy = false;
    RecordTree tree{[this] { return condensed; }, [this] { return busy; }, nullptr};
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* identification = nullptr;
    QTreeWidgetItem* herbarium = nullptr;
    QTreeWidgetItem* added = nullptr;
};

TEST(RecordKeys, ModuleAndIdentifierOfANodeKey)
{
    struct Case
    {
        const char* key;
        const char* module;
        qint32 id;
    };
    const Case cases[] = {
        {"7-Herbiers", "Herbiers", 7},
        {"12-Individus", "Individus", 12},
        {"N3-Herbiers", "Herbiers", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recordeditor::ModuleOfKey(QString::fromUtf8(c.key)), QString::fromUtf8(c.module)) << c.key;
        EXPECT_EQ(recordeditor::RecordIDOfKey(QString::fromUtf8(c.key)), c.id) << c.key;
    }
}

TEST_F(RecordTreeTest, NodesAreFoundByKey)
{
    EXPECT_EQ(tree.Root(), root);
    EXPECT_EQ(tree.Node(QStringLiteral("7-Herbiers")), herbarium);
    EXPECT_FALSE(tree.Node(QString()));
    EXPECT_FALSE(tree.Node(QStringLiteral("9-Herbiers")));
    tree.clear();
    EXPECT_FALSE(tree.Root());
}

TEST_F(RecordTreeTest, DropRules)
{
    struct Case
    {
        const char* target;
        const char* dragged;
        bool refused;
    };
    const Case cases[] = {
        {"7-Herbiers", "7-Herbiers", true},        // on itself
        {"4-Déterminations", "7-Herbiers", true},  // on its parent
        {"7-Herbiers", "4-Déterminations", true},  // below itself
        {"N3-Herbiers", "7-Herbiers", true},       // a stored record on a new one
        {"12-Individus", "7-Herbiers", false},
        {"7-Herbiers", "N3-Herbiers", false},
        // A record of another editor: both ends stored.
        {"4-Déterminations", "9-Herbiers", false},
        {"N3-Herbiers", "9-Herbiers", true},
        {"4-Déterminations", "N9-Herbiers", true},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* target = tree.Node(QString::fromUtf8(c.target));
        ASSERT_TRUE(target) << c.target;
        EXPECT_EQ(tree.RefusesRecordDrop(target, QString::fromUtf8(c.dragged)), c.refused)
            << c.dragged << " on " << c.target;
    }
}

TEST_F(RecordTreeTest, OnlyTheUsersChecksAreTold)
{
    QSignalSpy checks(&tree, &RecordTree::NodeCheck);
    herbarium->setCheckState(0, Qt::Checked);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.at(0).at(0).value<QTreeWidgetItem*>(), herbarium);
    // Another change of the node is no check.
    herbarium->setText(0, QStringLiteral("Herbier"));
    EXPECT_EQ(checks.size(), 1);

    // The window's own marks, quiet or through SetNodeChecked, are not told, and the
    // user's next check is told against them.
    tree.SetNodeChecked(herbarium, false);
    {
        QuietTree quiet(tree);
        EXPECT_TRUE(tree.Quiet());
        identification->setCheckState(0, Qt::Checked);
    }
    EXPECT_FALSE(tree.Quiet());
    EXPECT_EQ(checks.size(), 1);
    herbarium->setCheckState(0, Qt::Checked);
    EXPECT_EQ(checks.size(), 2);

    // A busy window hears no check.
    busy = true;
    added->setCheckState(0, Qt::Checked);
    EXPECT_EQ(checks.size(), 2);
}

TEST_F(RecordTreeTest, TheCondensedDisplayHasNoCheckBoxes)
{
    condensed = true;
    tree.SetNodeChecked(herbarium, true);
    EXPECT_EQ(herbarium->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(herbarium->data(0, recordeditor::NodeCheckedRole).toBool());
}

TEST_F(RecordTreeTest, CtrlLAndDeleteGoToTheWindow)
{
    QSignalSpy assign(&tree, &RecordTree::AssignAsked);
    QSignalSpy remove(&tree, &RecordTree::DeleteAsked);
    tree.setCurrentItem(herbarium);
    QTest::keyClick(&tree, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(assign.size(), 1);
    EXPECT_EQ(remove.size(), 1);
    // Other keys still move through the tree.
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(tree.currentItem(), identification);
}

TEST_F(RecordTreeTest, NodesMoveUnderANewParentAndTheIndividualIsNeverDragged)
{
    tree.MoveNode(herbarium, root);
    EXPECT_EQ(herbarium->parent(), root);
    EXPECT_TRUE(root->isExpanded());
    // The individual has no parent to leave.
    tree.MoveNode(root, identification);
    EXPECT_EQ(tree.Root(), root);

    tree.setCurrentItem(root);
    EXPECT_FALSE(tree.StartDragData());
    EXPECT_TRUE(tree.DragTag().isEmpty());
    tree.setCurrentItem(herbarium);
    std::unique_ptr<QMimeData> data(tree.StartDragData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("7-Herbiers"));
    EXPECT_EQ(tree.DragTag(), QStringLiteral("7-Herbiers"));
    // A refused drag puts the selection back on the dragged node.
    tree.setCurrentItem(added);
    tree.GiveFeedback(Qt::MoveAction);
    EXPECT_EQ(tree.currentItem(), added);
    tree.GiveFeedback(Qt::IgnoreAction);
    EXPECT_EQ(tree.currentItem(), herbarium);
}

TEST_F(RecordTreeTest, DroppedFilesAreTakenOnce)
{
    EXPECT_TRUE(tree.TakeDroppedFiles().isEmpty());
    const QStringList files{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")};
    tree.setDroppedFiles(files);
    EXPECT_TRUE(tree.FilesPending());
    EXPECT_EQ(tree.TakeDroppedFiles(), files);
    EXPECT_FALSE(tree.FilesPending());
    EXPECT_TRUE(tree.TakeDroppedFiles().isEmpty());
    EXPECT_EQ(tree.DroppedFiles(), files);
}

} // namespace
} // namespace recordeditortest
