/*
 * Checks the tree helpers on a QTreeWidget that is built from a flat list of rows, each naming its
 * parent by key. Keys and image keys sit in item data roles, which the helpers read back, and each
 * node's text is its key in lower case, so key-based and text-based results can be told apart. The
 * tests cover 1-based flat positions in display order and key lookup. They also cover stepping to
 * the next node with the same image key, collecting a node's descendants in several value kinds,
 * joining key paths with the tree's separator, and the overlay bits kept in a node's state.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "common/qstring_print.h"

#include "widgets/tree_helpers.h"

namespace {

// One node: its key (also its text, in lower case), its parent's key, its image key.
struct NodeRow
{
    // The top-level rows here give an empty parent key; build puts a node at top level whenever
    // FindNode returns null for its parent.
    const char* key;
    const char* parent;
    const char* image = "";
    bool checked = false;
};

class TreeHelpers : public ::testing::Test
{
protected:
    // Rows are added in the order given, and FindNode only sees nodes already added, so a parent
    // must come before its children.
    void build(std::initializer_list<NodeRow> rows)
    {
        tree.clear();
        for (const NodeRow& row : rows) {
            QTreeWidgetItem* parent = FindNode(tree, QString::fromUtf8(row.parent));
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
            node->setText(0, QString::fromUtf8(row.key).toLower());
            node->setData(0, NodeKeyRole, QString::fromUtf8(row.key));
            node->setData(0, NodeImageKeyRole, QString::fromUtf8(row.image));
            node->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        }
    }

    // Positions are 1-based, so keyAt(1) is the first node in display order.
    QString keyAt(int position) { return NodeKey(NodeAtIndex(tree, position)); }
    // The position is returned as text so that the comparisons below print readably when they
    // fail.
    QString indexOf(const char* key) { return QString::number(NodeFlatIndex(tree, FindNode(tree, QString::fromUtf8(key)))); }

    QTreeWidget tree;
};

TEST_F(TreeHelpers, FlatPositionsFollowTheDisplayOrderAtEveryDepth)
{
    // Display order is depth-first: A, its children A1 and A2, then B. Position 0, -1 and one past
    // the count (5) all give null.
    build({{"A", ""}, {"A1", "A"}, {"A2", "A"}, {"B", ""}});
    EXPECT_EQ(NodeCount(tree), 4);
    const char* order[] = {"A", "A1", "A2", "B"};
    for (int position = 1; position <= 4; ++position) {
        EXPECT_EQ(keyAt(position), QString::fromUtf8(order[position - 1]));
        EXPECT_EQ(NodeFlatIndex(tree, NodeAtIndex(tree, position)), position);
    }
    EXPECT_EQ(NodeAtIndex(tree, 5), nullptr);
    EXPECT_EQ(NodeAtIndex(tree, 0), nullptr);
    EXPECT_EQ(NodeAtIndex(tree, -1), nullptr);

    // A deep branch does not end the walk: the nodes after it keep their own positions.
    build({{"A", ""}, {"A1", "A"}, {"A11", "A1"}, {"A111", "A11"}, {"B", ""}, {"B1", "B"}});
    // With a chain four levels deep under A, A111 is at 4, and B and B1 still get 5 and 6.
    EXPECT_EQ(keyAt(4), QStringLiteral("A111"));
    EXPECT_EQ(keyAt(5), QStringLiteral("B"));
    EXPECT_EQ(keyAt(6), QStringLiteral("B1"));
    EXPECT_EQ(indexOf("B"), QStringLiteral("5"));
    EXPECT_EQ(indexOf("B1"), QStringLiteral("6"));
}

TEST_F(TreeHelpers, FlatIndexOfANodeThatTheTreeCannotFindByKeyIsZero)
{
    build({{"A", ""}, {"A1", "A"}});
    // This child has no key role set. NodeFlatIndex returns 0 for it, just as for null.
    QTreeWidgetItem* keyless = new QTreeWidgetItem(FindNode(tree, QStringLiteral("A")));
    EXPECT_EQ(NodeFlatIndex(tree, keyless), 0);
    EXPECT_EQ(NodeFlatIndex(tree, nullptr), 0);

    QTreeWidget other;
    auto* stranger = new QTreeWidgetItem(&other);
    // This item carries the key "A1", which the tree does hold, yet its index is 0: the node
    // itself must belong to the tree, not only its key.
    stranger->setData(0, NodeKeyRole, QStringLiteral("A1"));
    EXPECT_EQ(NodeFlatIndex(tree, stranger), 0);

    // After clearing, the tree has no nodes: position 1 gives null and the count is 0.
    tree.clear();
    EXPECT_EQ(NodeAtIndex(tree, 1), nullptr);
    EXPECT_EQ(NodeCount(tree), 0);
}

TEST_F(TreeHelpers, FindNodeByImageMovesToTheNextNodeOfTheSameKind)
{
    // An individual with records of two modules, one of them holding a record of its own.
    build({{"I", "", "ind"},
           {"D1", "I", "det"},
           {"H1", "I", "herb"},
           {"H1a", "H1", "photo"},
           {"H1b", "H1a", "det"},
           {"D2", "I", "DET"},
           {"J", "", "ind"}});
    struct Case
    {
        const char* selected;
        bool backward;
        const char* found; // "" for none
    };
    // Forward from D1, the walk skips H1 and H1a and reaches H1b; from H1b it reaches D2 even
    // though D2 spells "DET", so case is ignored. Backward from D2 gives H1b. D1 has no earlier
    // "det", D2 no later one, and H1 no other "herb".
    const Case cases[] = {
        {"D1", false, "H1b"}, {"H1b", false, "D2"}, {"D2", false, ""},  {"D2", true, "H1b"},
        {"D1", true, ""},     {"I", false, "J"},    {"J", true, "I"},   {"H1", false, ""},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* selected = FindNode(tree, QString::fromUtf8(c.selected));
        tree.setCurrentItem(selected);
        EXPECT_EQ(NodeKey(FindNodeByImage(tree, c.backward)), QString::fromUtf8(c.found))
            << c.selected << (c.backward ? " backward" : " forward");
        // The search only returns a node; the current item stays what the test selected.
        EXPECT_EQ(tree.currentItem(), selected);
    }

    // With no current item there is nothing to start from, and the result is null.
    tree.setCurrentItem(nullptr);
    EXPECT_EQ(FindNodeByImage(tree, false), nullptr);
}

TEST_F(TreeHelpers, NodePathCollectsTheDescendantsOfANode)
{
    // Under A, the checked nodes are A11 and A2; A1 is unchecked. Image keys are the lower-case
    // keys.
    build({{"R", ""},
           {"A", "R", "a"},
           {"A1", "A", "a1"},
           {"A11", "A1", "a11", true},
           {"A2", "A", "a2", true},
           {"B", "R", "b"}});
    SetPathSeparator(tree, QStringLiteral("/"));
    struct Case
    {
        const char* parent;
        bool checkedOnly;
        int kind;
        const char* separator;
        const char* path;
    };
    // Checked-only keeps A11 even though its parent A1 is unchecked. Kind 99 gives keys, like
    // NodeValueKey. KeyPath joins keys from the root with "/", and FullPath does the same with
    // texts. From R, the "," separates only R's children; deeper descendants are joined with ";".
    // A leaf (A11) or an unknown key gives "".
    const Case cases[] = {
        {"A", false, NodeValueKey, ";", "A1;A11;A2"},
        {"A", true, NodeValueKey, ";", "A11;A2"},
        {"A", false, 99, ";", "A1;A11;A2"},
        {"A", false, NodeValueText, ";", "a1;a11;a2"},
        {"A", false, NodeValueImageKey, ";", "a1;a11;a2"},
        {"A", false, NodeValueKeyPath, ";", "R/A/A1;R/A/A1/A11;R/A/A2"},
        {"A", false, NodeValueFullPath, ";", "r/a/a1;r/a/a1/a11;r/a/a2"},
        // Only the first level takes the caller's separator.
        {"R", false, NodeValueKey, ",", "A,A1;A11;A2,B"},
        {"A11", false, NodeValueKey, ";", ""},
        {"missing", false, NodeValueKey, ";", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NodePath(tree, QString::fromUtf8(c.parent), c.checkedOnly, c.kind, QString::fromUtf8(c.separator)), QString::fromUtf8(c.path))
            << c.parent << " kind " << c.kind << (c.checkedOnly ? " checked only" : "");
}

TEST_F(TreeHelpers, NodeKeyPathJoinsTheKeysWithThePathSeparator)
{
    build({{"A", ""}, {"A1", "A"}, {"A11", "A1"}});
    // A tree whose separator was never set uses a backslash.
    EXPECT_EQ(PathSeparator(tree), QStringLiteral("\\"));
    EXPECT_EQ(NodeKeyPath(tree, QStringLiteral("A11")), QStringLiteral("A\\A1\\A11"));
    // A top-level node's key path is its key alone, an unknown key gives an empty string, and a
    // separator may be several characters long.
    EXPECT_EQ(NodeKeyPath(tree, QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(NodeKeyPath(tree, QStringLiteral("none")), QString());
    SetPathSeparator(tree, QStringLiteral(" > "));
    EXPECT_EQ(NodeKeyPath(tree, QStringLiteral("A11")), QStringLiteral("A > A1 > A11"));
}

TEST_F(TreeHelpers, OverlayMarkLivesInTheOverlayBitsOfTheSelectedNode)
{
    build({{"A", ""}, {"A1", "A"}});
    // The overlay number sits in bits 8 to 11: 1 gives 0x100 and 15 gives 0xF00.
    EXPECT_EQ(TVOverlayMask(1), 0x100u);
    EXPECT_EQ(TVOverlayMask(15), 0xF00u);

    QTreeWidgetItem* node = FindNode(tree, QStringLiteral("A1"));
    tree.setCurrentItem(node);
    EXPECT_EQ(TVGetSelectedItem(tree), node);
    // Asking for the next item from null with code 4 gives null.
    EXPECT_EQ(TVGetNextItem(tree, nullptr, 4), nullptr);

    TVItem other;
    other.mask = TVIF_STATE;
    other.hItem = node;
    other.state = 0x2002;
    other.stateMask = 0xF00F;
    // Sets the node's state through the state mask. 0x2002 has zeros in the overlay bits, so those
    // start at 0.
    ASSERT_TRUE(TVSetItem(tree, other));
    ASSERT_TRUE(TVSetItemOverlay(tree, TVGetSelectedItem(tree), 1));
    // Overlay 1 writes 0x100 into the overlay bits and keeps the rest: 0x2002 becomes 0x2102.
    // Overlay 0 clears them back to 0x2002.
    EXPECT_EQ(node->data(0, NodeStateRole).toUInt(), 0x2102u);
    EXPECT_EQ(NodeOverlay(node), 1);
    ASSERT_TRUE(TVSetItemOverlay(tree, node, 0));
    EXPECT_EQ(node->data(0, NodeStateRole).toUInt(), 0x2002u);
    EXPECT_EQ(NodeOverlay(node), 0);

    QTreeWidget elsewhere;
    // A node from another tree, or null, is refused with false and leaves the overlay as it was.
    EXPECT_FALSE(TVSetItemOverlay(elsewhere, node, 1));
    EXPECT_FALSE(TVSetItemOverlay(tree, nullptr, 1));
    EXPECT_EQ(NodeOverlay(node), 0);
}

} // namespace
