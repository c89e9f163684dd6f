// The tree grid on screen: column alignments over the caption span, the selection events, and
// the mouse (plus/minus cells, double clicks, dragging an item, resizing columns).

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "common/colours_units.h"
#include "query/components/tree_grid.h"

namespace {

using treegrid::Picture;
using treegrid::TreeGridCore;

constexpr int kCaption = TreeGridCore::ColCaption;

class TreeGridWidget : public ::testing::Test
{
protected:
    TreeGridWidget()
    {
        grid.resize(600, 400);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.Clear();
        // a (a1 (a11), a2), b, c, d
        grid.AddRow(QString(), true, QStringLiteral("A"), QStringLiteral("a"));
        grid.AddRow(QStringLiteral("a"), true, QStringLiteral("A1"), QStringLiteral("a1"));
        grid.AddRow(QStringLiteral("a1"), true, QStringLiteral("A11"), QStringLiteral("a11"));
        grid.AddRow(QStringLiteral("a"), true, QStringLiteral("A2"), QStringLiteral("a2"));
        grid.AddRow(QString(), true, QStringLiteral("B"), QStringLiteral("b"));
        grid.AddRow(QString(), true, QStringLiteral("C"), QStringLiteral("c"));
        grid.AddRow(QString(), true, QStringLiteral("D"), QStringLiteral("d"));
        QObject::connect(&grid, &FlexGridH::SelChange, [this] { ++selChanges; });
        QObject::connect(&grid, &FlexGridH::RowColChange, [this](const QString& key, qint32 col) {
            rowColChanges << QStringLiteral("%1/%2").arg(key).arg(col);
        });
        QObject::connect(&grid, &FlexGridH::MouseDown, [this](int& button, int& shift, double&, double&) {
            mouseDowns << QStringLiteral("%1/%2").arg(button).arg(shift);
        });
        QObject::connect(&grid, &FlexGridH::DragItem, [this](QString& key, int& shift) {
            drops << QStringLiteral("%1/%2").arg(key).arg(shift);
        });
    }

    QWidget* viewport() const { return grid.MSFlexGrid1()->viewport(); }

    QPoint cell(int row, int column) const
    {
        QTableView* view = grid.MSFlexGrid1();
        return view->visualRect(view->model()->index(row, column)).center();
    }

    QPoint pictureCell(const QString& key) const
    {
        const int row = grid.core().RowOfKey(key);
        return cell(row, TreeGridCore::ColFirstLevel + grid.core().LevelOfRow(row));
    }

    QPoint captionCell(const QString& key) const { return cell(grid.core().RowOfKey(key), kCaption); }

    FlexGridH grid;
    int selChanges = 0;
    QStringList rowColChanges;
    QStringList mouseDowns;
    QStringList drops;
};

TEST_F(TreeGridWidget, ColumnAlignmentsReachTheCaptionSpan)
{
    // Adding a child leaves the current cell on the parent's level column: a1, level 1.
    grid.AddRow(QStringLiteral("a1"), true, QStringLiteral("A12"), QStringLiteral("a12"));
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("a1"));
    EXPECT_EQ(grid.core().GridCol(), 3);

    grid.setColAlignment(0, 2);
    grid.setColAlignment(1, 7);
    for (int c = 0; c < grid.core().GridCols(); ++c) {
        const int expected = c >= 3 && c <= kCaption ? 2 : c == kCaption + 1 ? 7 : 0;
        EXPECT_EQ(grid.ColAlignment(c - kCaption), expected) << c;
    }
    EXPECT_EQ(grid.ColAlignment(0), 2);

    grid.setCols(6);
    EXPECT_EQ(grid.Cols(), 6);
    EXPECT_NE(grid.Label1(5), nullptr);
    grid.setCols(4);
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.Label1(4), nullptr);
    EXPECT_NE(grid.Picture3(4), nullptr);
    EXPECT_EQ(grid.Picture3(5), nullptr);
}

TEST_F(TreeGridWidget, ItemProperties)
{
    grid.setRowData(QStringLiteral("b"), 42);
    grid.setRowData(QStringLiteral("inconnu"), 7);
    EXPECT_EQ(grid.RowData(QStringLiteral("b")), 42);
    EXPECT_EQ(grid.RowData(QStringLiteral("inconnu")), 0);
    grid.setRowHeight(QStringLiteral("c"), 600);
    EXPECT_EQ(grid.RowHeight(QStringLiteral("c")), 600);
    EXPECT_EQ(grid.MSFlexGrid1()->rowHeight(5), TwipsToPixelsY(600));
    EXPECT_EQ(grid.RowHeight(QStringLiteral("inconnu")), 0);

    grid.setTextMatrix(QStringLiteral("a1"), 0, QStringLiteral("Nouveau"));
    EXPECT_EQ(grid.core().Cell(1, 4), QStringLiteral("Nouveau"));
}

TEST_F(TreeGridWidget, SelectingRaisesTheEventsEvenForAnUnknownKey)
{
    grid.setSelectedItem(QStringLiteral("b"));
    selChanges = 0;
    rowColChanges.clear();
    grid.setSelectedItem(QStringLiteral("inconnu"));
    EXPECT_EQ(selChanges, 1);
    EXPECT_EQ(rowColChanges, QStringList{QStringLiteral("b/0")});
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("b"));

    grid.SelectByRow = true;
    grid.setSelectedItem(QStringLiteral("a11")); // level 2: painted from column 5
    const int row = grid.core().RowOfKey(QStringLiteral("a11"));
    EXPECT_FALSE(grid.CellPainted(row, 4));
    EXPECT_TRUE(grid.CellPainted(row, 5));
    grid.setFullTreeSelect(true);
    grid.setSelectedItem(QStringLiteral("a11"));
    EXPECT_TRUE(grid.CellPainted(row, 2));
}

TEST_F(TreeGridWidget, ClicksExpandOrSelect)
{
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pictureCell(QStringLiteral("a")));
    EXPECT_FALSE(grid.Expanded(QStringLiteral("a")));
    EXPECT_TRUE(grid.MSFlexGrid1()->isRowHidden(1));
    EXPECT_EQ(grid.core().CellPicture(0, 2), Picture::Plus);
    EXPECT_EQ(mouseDowns, QStringList{QStringLiteral("1/0")});
    EXPECT_TRUE(rowColChanges.isEmpty());

    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, captionCell(QStringLiteral("c")));
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("c"));
    EXPECT_EQ(rowColChanges, QStringList{QStringLiteral("c/0")});
    EXPECT_GE(selChanges, 1);
    EXPECT_EQ(mouseDowns.last(), QStringLiteral("1/1"));
}

TEST_F(TreeGridWidget, DoubleClicksToggleExpansionOnceOrCheckTheItem)
{
    // On a caption: once.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, captionCell(QStringLiteral("a1")));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, captionCell(QStringLiteral("a1")));
    EXPECT_FALSE(grid.Expanded(QStringLiteral("a1")));
    // On the plus/minus cell: the press toggles, the double click toggles back.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pictureCell(QStringLiteral("a")));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pictureCell(QStringLiteral("a")));
    EXPECT_TRUE(grid.Expanded(QStringLiteral("a")));

    // On the check cell: checks, then clears.
    const int row = grid.core().RowOfKey(QStringLiteral("b"));
    ASSERT_TRUE(grid.Checkboxes());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cell(row, 0));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cell(row, 0));
    EXPECT_TRUE(grid.RowChecked(QStringLiteral("b")));
    EXPECT_EQ(grid.core().CellPicture(row, 0), Picture::Checked);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cell(row, 0));
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cell(row, 0));
    EXPECT_FALSE(grid.RowChecked(QStringLiteral("b")));
    grid.setCheckboxes(false);
    EXPECT_FALSE(grid.Checkboxes());
}

TEST_F(TreeGridWidget, DraggingReportsTheLastRowOverflown)
{
    // Rows: 0 a, 1 a1, 2 a11, 3 a2, 4 b, 5 c, 6 d.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, captionCell(QStringLiteral("a2")));
    QTest::mouseMove(viewport(), captionCell(QStringLiteral("b")));
    QTest::mouseMove(viewport(), captionCell(QStringLiteral("c")));
    EXPECT_TRUE(grid.CellPainted(5, 2));
    QTest::mouseMove(viewport(), captionCell(QStringLiteral("a2")));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, captionCell(QStringLiteral("a2")));
    EXPECT_EQ(drops, QStringList{QStringLiteral("c/0")});

    // Released above the grid: no target.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, captionCell(QStringLiteral("b")));
    QTest::mouseMove(viewport(), captionCell(QStringLiteral("d")));
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(cell(0, kCaption).x(), -5));
    ASSERT_FALSE(drops.isEmpty());
    EXPECT_EQ(drops.last(), QStringLiteral("/2"));

    // A press and release on one row is no drag.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, captionCell(QStringLiteral("d")));
    EXPECT_EQ(drops.size(), 2);
}

// The key events pass their arguments by reference: a handler that takes the key keeps it
// from the grid.
TEST_F(TreeGridWidget, AKeyDownHandlerCanTakeTheKey)
{
    QStringList seen;
    bool take = false;
    QObject::connect(&grid, &FlexGridH::KeyDown, [&](int& code, int& shift) {
        seen << QStringLiteral("down %1/%2").arg(code).arg(shift);
        if (take)
            code = 0;
    });
    QObject::connect(&grid, &FlexGridH::KeyPress, [&](int& ascii) { seen << QStringLiteral("press %1").arg(ascii); });
    QObject::connect(&grid, &FlexGridH::KeyUp, [&](int& code, int&) { seen << QStringLiteral("up %1").arg(code); });
    grid.MSFlexGrid1()->setFocus();
    QTest::keyClick(grid.MSFlexGrid1(), Qt::Key_A);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("down %1/0").arg(int(Qt::Key_A)), QStringLiteral("press 97"),
                                 QStringLiteral("up %1").arg(int(Qt::Key_A))}));
    seen.clear();
    take = true;
    QTest::keyClick(grid.MSFlexGrid1(), Qt::Key_A);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("down %1/0").arg(int(Qt::Key_A)),
                                 QStringLiteral("up %1").arg(int(Qt::Key_A))}));
}

// The tree part stays in place while the grid scrolls sideways, and answers the mouse.
TEST_F(TreeGridWidget, TheTreeColumnsDoNotScrollSideways)
{
    grid.setCols(5);
    for (int c = 1; c < 5; ++c)
        grid.setColWidth(c, 3000);
    QTableView* frozen = grid.FrozenColumns();
    ASSERT_TRUE(frozen->isVisible());
    EXPECT_TRUE(frozen->isColumnHidden(kCaption + 1));
    EXPECT_FALSE(frozen->isColumnHidden(kCaption));
    int width = 0;
    for (int c = 0; c <= kCaption; ++c)
        width += grid.MSFlexGrid1()->isColumnHidden(c) ? 0 : grid.MSFlexGrid1()->columnWidth(c);
    EXPECT_EQ(frozen->width(), width);
    const QPoint place = frozen->pos();
    QCoreApplication::processEvents(); // the grid lays itself out
    grid.MSFlexGrid1()->horizontalScrollBar()->setValue(grid.MSFlexGrid1()->horizontalScrollBar()->maximum());
    ASSERT_GT(grid.MSFlexGrid1()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->pos(), place);

    const QPoint plus = frozen->visualRect(frozen->model()->index(0, 2)).center();
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, plus);
    EXPECT_FALSE(grid.Expanded(QStringLiteral("a")));
    EXPECT_TRUE(frozen->isRowHidden(1));
    EXPECT_TRUE(grid.MSFlexGrid1()->isRowHidden(1));
}

TEST_F(TreeGridWidget, SeparatorDragsResizeColumnsWithinTheirLimits)
{
    grid.setCols(4);
    for (int c = 1; c < 4; ++c)
        grid.setColWidth(c, 1200);
    const int s = grid.core().SeparatorWidth();
    const auto drag = [&](int separator, int toX) {
        QFrame* grip = grid.Picture3(separator);
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(1, 2));
        EXPECT_TRUE(grid.Picture2()->isVisible());
        QTest::mouseMove(grip, QPoint(toX - grip->x(), 2));
        const int bar = grid.Picture2()->x();
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(toX - grip->x(), 2));
        EXPECT_FALSE(grid.Picture2()->isVisible());
        return bar;
    };
    EXPECT_EQ(drag(1, -400), TwipsToPixelsX(grid.MinFirstDivider()));
    drag(3, -400); // stops at separator 2
    EXPECT_EQ(grid.core().LabelWidth(2), s);
    EXPECT_EQ(grid.ColWidth(2), 2 * s);

    QObject::connect(&grid, &FlexGridH::ColResize, [](qint32& col, qint32& size) {
        if (col == 1)
            size = 1000;
    });
    drag(2, grid.Picture3(2)->x() + 150);
    EXPECT_EQ(grid.core().LabelWidth(1), 1000);
    EXPECT_EQ(grid.ColWidth(1), 1000 + s);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(grid.Picture3(i + 1)->x(), TwipsToPixelsX(grid.core().SeparatorLeft(i + 1))) << i;

    // The leftmost box resizes nothing.
    const int before = grid.ColWidth(1);
    QTest::mouseClick(grid.Picture3(0), Qt::LeftButton);
    EXPECT_EQ(grid.ColWidth(1), before);
}

} // namespace
