// The tree grid's items and rows without a window: keys and levels, adding and removing,
// expanding, the tab-indented text, copies and moves, columns and the current cell.

#include <functional>

#include <QStringList>
#include <gtest/gtest.h>

#include "query/components/core/tree_grid_core.h"

namespace {

using treegrid::Picture;
using treegrid::TreeGridCore;

// Passed as the core's second constructor argument. The column test shows it added to every width
// setColWidth writes, and placed between a separator and the next label.
constexpr int S = 60;
// The grid column that shows user column 0. GridCols() equals this plus Cols(), and the caption of
// a level 2 item fills grid columns 5 up to it.
constexpr int kCaption = TreeGridCore::ColCaption;

// Keys written apart by blanks.
QStringList keys(const char* text)
{
    // Splits on blanks and skips empty pieces, so an expected row order is written as one string.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class TreeGrid : public ::testing::Test
{
protected:
    // A new core starts with sample rows (see TreeGridStart), so Clear empties it first.
    // selectionChanges counts every selection notice the core sends.
    TreeGrid()
    {
        grid.Clear();
        grid.onSelectionChange = [this] { ++selectionChanges; };
    }

    // a (a1 (a11, a12), a2), b (b1), c
    void sample()
    {
        // Each call passes parent key, Child flag, caption and key. Parents are added before their
        // children, so every parent key names a row already there.
        grid.AddRow(QString(), true, QStringLiteral("A"), QStringLiteral("a"));
        grid.AddRow(QStringLiteral("a"), true, QStringLiteral("A1"), QStringLiteral("a1"));
        grid.AddRow(QStringLiteral("a1"), true, QStringLiteral("A11"), QStringLiteral("a11"));
        grid.AddRow(QStringLiteral("a1"), true, QStringLiteral("A12"), QStringLiteral("a12"));
        grid.AddRow(QStringLiteral("a"), true, QStringLiteral("A2"), QStringLiteral("a2"));
        grid.AddRow(QString(), true, QStringLiteral("B"), QStringLiteral("b"));
        grid.AddRow(QStringLiteral("b"), true, QStringLiteral("B1"), QStringLiteral("b1"));
        // With Child false, c is added beside b rather than under it, after b's block. This gives
        // the top-level order a, b, c.
        grid.AddRow(QStringLiteral("b"), false, QStringLiteral("C"), QStringLiteral("c"));
    }

    // A chain of items, each the child of the one before: k0 at level 0 ... k<n-1>.
    void chain(int n)
    {
        // Item i is the child of k(i-1), so k(n-1) sits at level n-1. chain(7) reaches level 6.
        for (int i = 0; i < n; ++i)
            grid.AddRow(i == 0 ? QString() : QStringLiteral("k%1").arg(i - 1), true, QStringLiteral("K%1").arg(i),
                        QStringLiteral("k%1").arg(i));
    }

    // Lists every grid row's key in row order, hidden rows included.
    QStringList rows() const
    {
        QStringList keys;
        for (int r = 0; r < grid.GridRows(); ++r)
            keys << grid.KeyRow(r);
        return keys;
    }

    // Lists only the rows not hidden, which is what collapsing changes.
    QStringList shown() const
    {
        QStringList keys;
        for (int r = 0; r < grid.GridRows(); ++r) {
            if (!grid.RowHidden(r))
                keys << grid.KeyRow(r);
        }
        return keys;
    }

    Picture pictureOf(const QString& key) const
    {
        // The plus, minus or empty picture sits in the level column of the item's own row,
        // ColFirstLevel plus its level.
        const int row = grid.RowOfKey(key);
        return grid.CellPicture(row, TreeGridCore::ColFirstLevel + grid.LevelOfRow(row));
    }

    TreeGridCore grid{240, S};
    int selectionChanges = 0;
};

TEST_F(TreeGrid, KeysAnswerByTheRows)
{
    // An empty control answers with an empty key both for the empty key and for "00-00", the
    // root's key.
    EXPECT_EQ(grid.KeyFirstChild(QString()), QString()); // empty control
    EXPECT_EQ(grid.KeyFirstChild(QStringLiteral("00-00")), QString());
    sample();
    ASSERT_EQ(rows(), keys("a a1 a11 a12 a2 b b1 c"));
    struct Case
    {
        const char* what;
        QString answer;
        const char* expected;
    };
    // Every answer is read once after sample(). The empty key and "00-00" both lead to the first
    // top-level item. Unknown keys and out-of-range rows give empty keys rather than failing.
    const Case cases[] = {
        {"first child of the empty key", grid.KeyFirstChild(QString()), "a"},
        {"first child of the root", grid.KeyFirstChild(QStringLiteral("00-00")), "a"},
        {"first child of a1", grid.KeyFirstChild(QStringLiteral("a1")), "a11"},
        {"first child of a leaf", grid.KeyFirstChild(QStringLiteral("a2")), ""},
        {"parent of a top-level item", grid.KeyParent(QStringLiteral("a")), ""},
        {"parent of an unknown key", grid.KeyParent(QStringLiteral("zz")), ""},
        {"parent of a12", grid.KeyParent(QStringLiteral("a12")), "a1"},
        {"next of a1", grid.KeyNext(QStringLiteral("a1")), "a2"},
        {"next of a last child", grid.KeyNext(QStringLiteral("a2")), ""},
        {"next of the last top-level item", grid.KeyNext(QStringLiteral("c")), ""},
        {"next of a", grid.KeyNext(QStringLiteral("a")), "b"},
        {"key of row -1", grid.KeyRow(-1), ""},
        {"key of a row past the end", grid.KeyRow(8), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, QString::fromLatin1(c.expected)) << c.what;
    // RowLevel reads a numeric text as a row index. "3" is row 3, a12, at level 2. The root
    // answers -1, and a word that names no item answers 0.
    EXPECT_EQ(grid.RowLevel(QStringLiteral("00-00")), -1);
    EXPECT_EQ(grid.RowLevel(QStringLiteral("mot")), 0);
    EXPECT_EQ(grid.RowLevel(QStringLiteral("3")), 2); // row 3 is a12
    EXPECT_EQ(grid.RowLevel(QStringLiteral("a11")), 2);
    // Rows() counts the items, eight here, as many as the grid rows.
    EXPECT_EQ(grid.Rows(), 8);
}

TEST_F(TreeGrid, AddRowPlacesOrRefusesItems)
{
    chain(7); // k6 at level 6
    // A child of k6 lands at level 7, and its parent's level column at 2 + 6 changes to the minus
    // picture.
    grid.AddRow(QStringLiteral("k6"), true, QStringLiteral("L7"), QStringLiteral("l7"));
    EXPECT_EQ(grid.LevelOfKey(QStringLiteral("l7")), 7);
    EXPECT_EQ(grid.CellPicture(grid.RowOfKey(QStringLiteral("k6")), 2 + 6), Picture::Minus);
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("k6")); // the parent's cell stays current
    // A child at level 8 is refused, and l8 never becomes an item.
    grid.AddRow(QStringLiteral("l7"), true, QStringLiteral("L8"), QStringLiteral("l8"));
    EXPECT_FALSE(grid.HasItem(QStringLiteral("l8")));
    const int before = grid.GridRows();
    for (const auto& [parent, key] : std::initializer_list<std::pair<const char*, const char*>>{
             {"k0", "k3"},     // a key already on a row
             {"absent", "x"},  // a parent that names no item
             {"k2", ""},       // no key
         })
        grid.AddRow(QString::fromUtf8(parent), true, QStringLiteral("X"), QString::fromUtf8(key));
    grid.AddRow(QStringLiteral("00-00"), false, QStringLiteral("X"), QStringLiteral("beside"));
    EXPECT_EQ(grid.GridRows(), before);
    EXPECT_FALSE(grid.HasItem(QStringLiteral("beside")));
    // The refused duplicate leaves k3's caption as it was.
    EXPECT_EQ(grid.TextMatrix(QStringLiteral("k3"), 0), QStringLiteral("K3"));

    // An empty parent adds a top-level item after the last row, whatever Child says.
    grid.AddRow(QString(), false, QStringLiteral("  a\tb\t"), QStringLiteral("top"));
    // Leading blanks and the trailing tab of "  a\tb\t" are dropped, and each tab-separated piece
    // fills the next user column.
    EXPECT_EQ(grid.KeyRow(grid.GridRows() - 1), QStringLiteral("top"));
    EXPECT_EQ(grid.LevelOfKey(QStringLiteral("top")), 0);
    EXPECT_EQ(grid.TextMatrix(QStringLiteral("top"), 0), QStringLiteral("a"));
    EXPECT_EQ(grid.TextMatrix(QStringLiteral("top"), 1), QStringLiteral("b"));
    // The caption fills its span from the level's first caption column.
    const int row = grid.RowOfKey(QStringLiteral("k2"));
    // For a level 2 item, grid column 4 stays empty and every column from 5 to the caption column
    // holds the caption.
    EXPECT_EQ(grid.Cell(row, 4), QString());
    for (int c = 5; c <= kCaption; ++c)
        EXPECT_EQ(grid.Cell(row, c), QStringLiteral("K2")) << c;
    // The row is marked as merged, so the repeated caption cells show as one span.
    EXPECT_TRUE(grid.MergeRow(row));

    // Four pieces on two columns widen the control to four.
    EXPECT_EQ(grid.Cols(), 2);
    grid.AddRow(QStringLiteral("top"), false, QStringLiteral("p0\tp1\tp2\tp3"), QStringLiteral("four"));
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.TextMatrix(QStringLiteral("four"), 3), QStringLiteral("p3"));
}

TEST(TreeGridStart, TheFirstAddRowClearsTheSampleRows)
{
    // A core built with no arguments shows four example rows under the column title "Titre". The
    // first AddRow replaces them with the new item, while the root "00-00" remains an item.
    TreeGridCore grid;
    EXPECT_EQ(grid.GridRows(), 4);
    EXPECT_EQ(grid.Cell(1, kCaption), QStringLiteral("Exemple de Noeud 1"));
    EXPECT_EQ(grid.ColText(0), QStringLiteral("Titre"));
    EXPECT_EQ(grid.Cols(), 1);
    grid.AddRow(QString(), true, QStringLiteral("Premier"), QStringLiteral("p"));
    EXPECT_EQ(grid.GridRows(), 1);
    EXPECT_EQ(grid.KeyRow(0), QStringLiteral("p"));
    EXPECT_TRUE(grid.HasItem(QStringLiteral("00-00")));
}

TEST_F(TreeGrid, CollapsingAndExpandingShowTheSameRowsAgain)
{
    sample();
    // Collapsing a1 hides a11 and a12 and changes a1's picture to plus.
    grid.setExpanded(QStringLiteral("a1"), false);
    EXPECT_EQ(pictureOf(QStringLiteral("a1")), Picture::Plus);
    const QStringList before = shown();
    EXPECT_EQ(before, keys("a a1 a2 b b1 c"));
    // Collapsing a hides all its descendants. Expanding it again brings back the same rows,
    // because a1 stays collapsed and keeps a11 and a12 hidden.
    grid.setExpanded(QStringLiteral("a"), false);
    EXPECT_EQ(shown(), keys("a b b1 c"));
    grid.setExpanded(QStringLiteral("a"), true);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(pictureOf(QStringLiteral("a1")), Picture::Plus);
    EXPECT_EQ(pictureOf(QStringLiteral("a")), Picture::Minus);

    // A child added under a collapsed parent shows; its older siblings stay hidden.
    grid.setExpanded(QStringLiteral("b"), false);
    grid.AddRow(QStringLiteral("b"), true, QStringLiteral("B2"), QStringLiteral("b2"));
    EXPECT_EQ(shown(), keys("a a1 a2 b b2 c"));
    // Adding the child also expands b: its picture turns back to minus and Expanded reports true.
    EXPECT_EQ(pictureOf(QStringLiteral("b")), Picture::Minus);
    EXPECT_TRUE(grid.Expanded(QStringLiteral("b")));
}

TEST_F(TreeGrid, RemoveItemTakesTheBlockAndRedrawsTheParent)
{
    sample();
    // Once b1, its only child, is gone, b loses its picture but still reports Expanded.
    grid.RemoveItem(QStringLiteral("b1"));
    EXPECT_EQ(rows(), keys("a a1 a11 a12 a2 b c"));
    EXPECT_EQ(pictureOf(QStringLiteral("b")), Picture::None);
    EXPECT_TRUE(grid.Expanded(QStringLiteral("b")));
    // Removing a1 removes a11 and a12 as well.
    grid.RemoveItem(QStringLiteral("a1"));
    EXPECT_EQ(rows(), keys("a a2 b c"));
    EXPECT_FALSE(grid.HasItem(QStringLiteral("a11")));

    grid.Clear();
    grid.AddRow(QString(), true, QStringLiteral("Seul"), QStringLiteral("only"));
    grid.RemoveItem(QStringLiteral("only"));
    // Removing the only row leaves no grid rows, yet NodeCount stays at 1, the root.
    EXPECT_EQ(grid.GridRows(), 0);
    EXPECT_EQ(grid.NodeCount(), 1);
}

TEST_F(TreeGrid, TheTextRoundTripRebuildsCaptionsColumnsOrderAndLevels)
{
    sample();
    grid.setTextMatrix(QStringLiteral("a11"), 1, QStringLiteral("valeur"));
    grid.setRowChecked(QStringLiteral("b"), true);
    grid.setExpanded(QStringLiteral("a1"), false);
    grid.MoveRowItem(QStringLiteral("a2"), true); // the rows' order differs from the store's
    const QString text = grid.Text();
    // One line per row in row order, so A2 comes before A1. Each level adds a leading tab, cells
    // are tab-separated and lines are joined by CRLF. The collapsed a1's rows are included, and
    // neither the checked state nor hidden rows show in the text.
    EXPECT_EQ(text, QStringLiteral("A\r\n\tA2\r\n\tA1\r\n\t\tA11\tvaleur\r\n\t\tA12\r\nB\r\n\tB1\r\nC"));

    selectionChanges = 0;
    // Reading the text back gives every line a generated key ending in "-KeyAuto". Nothing is
    // checked and every row is shown. The last top-level line ends up selected, after a single
    // selection notice.
    grid.setText(text);
    EXPECT_EQ(grid.Text(), text);
    EXPECT_EQ(grid.Rows(), 8);
    for (int r = 0; r < grid.GridRows(); ++r) {
        const QString key = grid.KeyRow(r);
        EXPECT_TRUE(key.endsWith(QLatin1String("-KeyAuto"))) << key.toStdString();
        EXPECT_FALSE(grid.RowChecked(key));
        EXPECT_FALSE(grid.RowHidden(r));
    }
    EXPECT_EQ(grid.SelectedItem(), grid.KeyRow(7)); // the last top-level line
    EXPECT_EQ(selectionChanges, 1);

    // The empty text changes nothing; three tabs after a top-level line make a child.
    grid.setText(QStringLiteral(" \r\n "));
    // Text made only of blanks and line breaks leaves the rows as they were.
    EXPECT_EQ(grid.Text(), text);
    grid.setText(QStringLiteral("Haut\r\n\t\t\tBas"));
    // A line indented deeper than one level below the line before it is placed one level below it,
    // so the three tabs become one.
    EXPECT_EQ(grid.Text(), QStringLiteral("Haut\r\n\tBas"));
    EXPECT_EQ(grid.KeyParent(grid.KeyRow(1)), grid.KeyRow(0));

    TreeGridCore empty;
    empty.Clear();
    // After Clear a core built with no arguments has no rows and gives empty text.
    EXPECT_EQ(empty.Text(), QString());
}

TEST_F(TreeGrid, CopiesFollowTheStoreAndTheRowCopyHandler)
{
    sample();
    // Moving a12 up reorders the rows only, so a11 still precedes a12 among a1's stored children.
    grid.MoveRowItem(QStringLiteral("a12"), true); // rows a11/a12 swapped, the store not
    QStringList copied;
    // The handler receives each copied source key and may set the copy's key through to.
    // Tag(source) then gives the key that source's copy received.
    grid.onRowCopy = [&](const QString& from, QString& to) {
        copied << from;
        if (from == QStringLiteral("a1"))
            to = QStringLiteral("renamed");
    };
    // Onto its own descendant: the block as it stood before the copy.
    grid.CopyFromItem(QStringLiteral("a1"), QStringLiteral("a11"));
    // The block was read before the copy went under a11, so the copy does not include itself. Only
    // a1, a11 and a12 are copied.
    EXPECT_EQ(copied, keys("a1 a11 a12"));
    EXPECT_TRUE(grid.HasItem(QStringLiteral("renamed")));
    EXPECT_EQ(grid.KeyParent(QStringLiteral("renamed")), QStringLiteral("a11"));
    // Each copied child goes under its parent's copy, here the renamed copy of a1.
    EXPECT_EQ(grid.KeyParent(grid.Tag(QStringLiteral("a12"))), QStringLiteral("renamed"));
    EXPECT_EQ(grid.Tag(QStringLiteral("a1")), QStringLiteral("renamed"));
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("renamed"));
    // The copy's children come in the store's order: a11's copy before a12's.
    EXPECT_EQ(grid.KeyFirstChild(QStringLiteral("renamed")), grid.Tag(QStringLiteral("a11")));
    // A copy keeps its source's caption.
    EXPECT_EQ(grid.TextMatrix(grid.Tag(QStringLiteral("a12")), 0), QStringLiteral("A12"));

    // Onto no item: a new top-level block after the last row.
    grid.onRowCopy = nullptr;
    grid.CopyFromItem(QStringLiteral("b"), QStringLiteral("nothing"));
    EXPECT_EQ(grid.LevelOfKey(grid.Tag(QStringLiteral("b"))), 0);
    // The copies of b and b1 become the last two rows, b's copy at level 0.
    EXPECT_EQ(grid.KeyRow(grid.GridRows() - 2), grid.Tag(QStringLiteral("b")));
    EXPECT_EQ(grid.KeyRow(grid.GridRows() - 1), grid.Tag(QStringLiteral("b1")));
}

// Whoever shares the store learns of each change once, however many steps it takes.
TEST_F(TreeGrid, ChangesAreReportedOncePerOutermostChangeOrBatch)
{
    // Each case starts from whatever the previous ones left. KeyRow(1) is read when each case
    // runs, so it always names the current second row.
    sample();
    int reports = 0;
    grid.onItemsChanged = [&] { ++reports; };
    const struct {
        const char* change;
        std::function<void()> run;
    } cases[] = {
        {"text of several lines", [&] { grid.setText(QStringLiteral("X\r\n\tY\r\nZ")); }},
        {"cell", [&] { grid.setTextMatrix(grid.KeyRow(1), 0, QStringLiteral("W")); }},
        {"copy of a block", [&] { grid.CopyFromItem(grid.KeyRow(1), QString()); }},
        {"removal", [&] { grid.RemoveItem(grid.KeyRow(1)); }},
        {"batch",
         [&] {
             // Changes made while the batch is alive are held back. The one report follows once
             // the lambda returns.
             const TreeGridCore::ChangeBatch batch(grid);
             grid.AddRow(QString(), true, QStringLiteral("V"), QStringLiteral("v"));
             grid.setTextMatrix(QStringLiteral("v"), 1, QStringLiteral("1"));
             EXPECT_EQ(reports, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        reports = 0;
        c.run();
        EXPECT_EQ(reports, 1);
    }
    // Reading reports nothing.
    reports = 0;
    // Reading the text and changing the selection do not count as changes.
    EXPECT_FALSE(grid.Text().isEmpty());
    grid.setSelectedItem(QStringLiteral("v"));
    EXPECT_EQ(reports, 0);
}

TEST_F(TreeGrid, MoveItemGivesANewParentOrRefuses)
{
    sample();
    // Putting a under its own descendant a11 is refused with number 35614 and that description.
    // Putting it under itself is refused too.
    const auto refusal = grid.MoveItem(QStringLiteral("a"), QStringLiteral("a11"));
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->number, 35614);
    EXPECT_EQ(refusal->description, QStringLiteral("Déplacement cyclique"));
    EXPECT_TRUE(grid.MoveItem(QStringLiteral("a"), QStringLiteral("a")).has_value());
    // Moving to the current parent, or to no item when already at the top, returns no refusal and
    // changes nothing.
    EXPECT_FALSE(grid.MoveItem(QStringLiteral("a1"), QStringLiteral("a")).has_value()); // its own parent
    EXPECT_FALSE(grid.MoveItem(QStringLiteral("c"), QString()).has_value());            // already on top
    EXPECT_EQ(rows(), keys("a a1 a11 a12 a2 b b1 c"));

    // A deeper item moved to no item becomes the first top-level row, expanded.
    EXPECT_FALSE(grid.MoveItem(QStringLiteral("a1"), QString()).has_value());
    // a1's block comes first, and each caption moves one column left with the level it lost: A1
    // moves from grid column 4 to 3.
    EXPECT_EQ(rows(), keys("a1 a11 a12 a a2 b b1 c"));
    EXPECT_EQ(grid.Cell(0, 3), QStringLiteral("A1"));
    EXPECT_EQ(grid.Cell(1, 4), QStringLiteral("A11"));
    EXPECT_EQ(grid.Cell(1, 3), QString());
    EXPECT_EQ(pictureOf(QStringLiteral("a1")), Picture::Minus);
    // The moved item is selected and shows expanded.
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("a1"));

    // Moving an only child takes its parent's picture; under a new parent it shows collapsed.
    EXPECT_FALSE(grid.MoveItem(QStringLiteral("b1"), QStringLiteral("a1")).has_value());
    // b1 was b's only child, so b loses its picture. b1 becomes a1's first child, placed before
    // a11.
    EXPECT_EQ(pictureOf(QStringLiteral("b")), Picture::None);
    EXPECT_EQ(rows(), keys("a1 b1 a11 a12 a a2 b c"));
    EXPECT_EQ(grid.KeyFirstChild(QStringLiteral("a1")), QStringLiteral("b1"));
    EXPECT_EQ(grid.LevelOfKey(QStringLiteral("b1")), 1);

    // Beyond the last level column: refused, nothing changes.
    grid.Clear();
    // k0 to k4 occupy levels 0 to 4, while t, t1 and t2 form a separate block two levels deep.
    chain(5);                                                                        // k0 .. k4
    grid.AddRow(QString(), true, QStringLiteral("T"), QStringLiteral("t"));
    grid.AddRow(QStringLiteral("t"), true, QStringLiteral("T1"), QStringLiteral("t1"));
    grid.AddRow(QStringLiteral("t1"), true, QStringLiteral("T2"), QStringLiteral("t2")); // depth 2 below t
    const auto deep = grid.MoveItem(QStringLiteral("t"), QStringLiteral("k4")); // t2 would be at 7
    // Under k4, t lands at 5 and t2 at 7, and the move is accepted.
    EXPECT_FALSE(deep.has_value());
    EXPECT_EQ(grid.LevelOfKey(QStringLiteral("t2")), 7);
    // t2 lies under t1, so the cyclic refusal comes first, before any depth check.
    const auto tooDeep = grid.MoveItem(QStringLiteral("t1"), QStringLiteral("t2")); // cyclic first
    ASSERT_TRUE(tooDeep.has_value());
    EXPECT_EQ(tooDeep->number, 35614);
    grid.AddRow(QString(), true, QStringLiteral("U"), QStringLiteral("u"));
    grid.AddRow(QStringLiteral("u"), true, QStringLiteral("U1"), QStringLiteral("u1"));
    const QString before = grid.Text();
    // The earlier refusal to add at level 8 and this one both leave the tree unchanged. The text
    // and u's empty parent show that nothing moved.
    const auto refused = grid.MoveItem(QStringLiteral("u"), QStringLiteral("t2")); // u1 would be at 9
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->number, treegrid::kTooDeepMove);
    EXPECT_EQ(grid.Text(), before);
    EXPECT_EQ(grid.KeyParent(QStringLiteral("u")), QString());
}

TEST_F(TreeGrid, MoveRowItemMovesWholeBlocksAmongSiblings)
{
    sample();
    grid.setSelectedItem(QStringLiteral("b1"));
    // Moving the first sibling up, or the last one down, does nothing. The selection on b1 is left
    // alone.
    grid.MoveRowItem(QStringLiteral("a"), true); // the first: nothing moves
    grid.MoveRowItem(QStringLiteral("c"), false); // the last
    grid.MoveRowItem(QStringLiteral("a2"), false);
    EXPECT_EQ(rows(), keys("a a1 a11 a12 a2 b b1 c"));
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("b1"));

    // A move swaps a1's whole block, a1 with a11 and a12, with its sibling a2.
    grid.MoveRowItem(QStringLiteral("a1"), false);
    EXPECT_EQ(rows(), keys("a a2 a1 a11 a12 b b1 c"));
    grid.MoveRowItem(QStringLiteral("a1"), true);
    EXPECT_EQ(rows(), keys("a a1 a11 a12 a2 b b1 c"));
    // The rows lead KeyNext; the store keeps its order.
    grid.MoveRowItem(QStringLiteral("a2"), true);
    // After a2 moves up, the row order answers KeyFirstChild and KeyNext, while NodePath still
    // lists the stored order, which has a2 last.
    EXPECT_EQ(grid.KeyFirstChild(QStringLiteral("a")), QStringLiteral("a2"));
    EXPECT_EQ(grid.KeyNext(QStringLiteral("a2")), QStringLiteral("a1"));
    EXPECT_EQ(grid.NodePath(QStringLiteral("a")), keys("a1 a11 a12 a2"));

    // a and its three descendants past b and its one: two rows lower.
    grid.RemoveItem(QStringLiteral("a2"));
    // a's block of four rows passes b's block of two, so a lands two rows lower. The selection on
    // b1 is kept.
    grid.setSelectedItem(QStringLiteral("b1"));
    grid.MoveRowItem(QStringLiteral("a"), false);
    EXPECT_EQ(rows(), keys("b b1 a a1 a11 a12 c"));
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("b1"));
    grid.MoveRowItem(QStringLiteral("a"), true);
    EXPECT_EQ(rows(), keys("a a1 a11 a12 b b1 c"));
}

TEST_F(TreeGrid, ColumnsWidthsAndTheCurrentCell)
{
    sample();
    // Grid column 4 lies in the tree part and reads as user column 0. A negative user column is
    // set as column 0, the caption column.
    grid.setGridCol(4);
    EXPECT_EQ(grid.col(), 0);
    grid.setCol(-3);
    EXPECT_EQ(grid.GridCol(), kCaption);
    grid.setCol(1);
    EXPECT_EQ(grid.col(), 1);

    grid.setCols(6);
    // Six user columns make the grid six columns wider than the caption column's index.
    EXPECT_EQ(grid.Cols(), 6);
    EXPECT_EQ(grid.GridCols(), kCaption + 6);
    // The stored width is 1500 plus S, and LabelWidth reports it without S.
    grid.setColWidth(2, 1500);
    EXPECT_EQ(grid.ColWidth(2), 1500 + S);
    EXPECT_EQ(grid.LabelWidth(2), 1500);
    const int third = grid.LabelLeft(3);
    grid.setColWidth(2, grid.ColWidth(2)); // the read includes S, the write adds it again
    EXPECT_EQ(grid.ColWidth(2), 1500 + 2 * S);
    EXPECT_EQ(grid.LabelLeft(3), third + S);
    // Each separator starts where the label before it ends, and each later label starts S past its
    // separator.
    for (int i = 0; i < grid.Cols(); ++i) {
        EXPECT_EQ(grid.SeparatorLeft(i + 1), grid.LabelLeft(i) + grid.LabelWidth(i));
        if (i > 0) {
            EXPECT_EQ(grid.LabelLeft(i), grid.SeparatorLeft(i) + S);
        }
    }
    grid.setCols(4);
    EXPECT_EQ(grid.Cols(), 4);
    // A negative index reads the same title as column 0.
    EXPECT_EQ(grid.ColText(-1), grid.ColText(0));

    // User column 0 takes what the tree part leaves, never less than 100 twips.
    int tree = 0;
    for (int c = 0; c < kCaption; ++c)
        tree += grid.GridColWidth(c);
    grid.setColWidth(0, 50);
    // A request of 50 is raised to 100, and then S is added. Reading user column 0 gives the tree
    // part plus that width.
    EXPECT_EQ(grid.GridColWidth(kCaption), 100 + S);
    EXPECT_EQ(grid.ColWidth(0), tree + 100 + S);

    grid.setRowChecked(QStringLiteral("a2"), true);
    EXPECT_TRUE(grid.RowChecked(QStringLiteral("a2")));
    // A checked row shows the Checked picture in grid column 0. A key naming no item reads as
    // unchecked.
    EXPECT_EQ(grid.CellPicture(grid.RowOfKey(QStringLiteral("a2")), 0), Picture::Checked);
    EXPECT_FALSE(grid.RowChecked(QStringLiteral("zz")));

    grid.setSelectedItem(QStringLiteral("b"));
    const int changes = selectionChanges;
    // A key naming no item keeps b selected, yet one selection notice is still sent.
    grid.setSelectedItem(QStringLiteral("zz"));
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("b"));
    EXPECT_EQ(selectionChanges, changes + 1);
}

} // namespace
