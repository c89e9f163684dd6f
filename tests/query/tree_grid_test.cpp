// The tree grid on screen: cell formats and column alignments over the caption span, the
// current cell's text and place, the appearance switches, the selection events, and the mouse (plus/minus cells, double clicks, dragging an item, resizing columns).

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "common/colours_units.h"
#include "query/components/tree_grid.h"

namespace {

using treegrid::Picture;
using treegrid::TreeGridCore;

constexpr int kCaption = TreeGridCore::ColCaption;

// Fixture: a shown 600x400 grid holding the tree a (a1 (a11), a2), b, c, d, with every SelChange,
// RowColChange, MouseDown and DragItem recorded so tests can compare events as plain strings.
class TreeGridWidget : public ::testing::Test
{
protected:
    TreeGridWidget()
    {
        grid.resize(600, 400);
        grid.show();
        // Geometry-based tests read visualRect centers, so the window must be exposed before any
        // row is added or any cell is clicked.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.Clear();
        // a (a1 (a11), a2), b, c, d
        grid.AddRow(QString(), true, QStringLiteral("A"), QStringLiteral("a"));
        // The first argument is the parent's key, and an empty string adds a top-level item; the
        // resulting rows are 0 a, 1 a1, 2 a11, 3 a2, 4 b, 5 c, 6 d, as the drag test relies on.
        grid.AddRow(QStringLiteral("a"), true, QStringLiteral("A1"), QStringLiteral("a1"));
        grid.AddRow(QStringLiteral("a1"), true, QStringLiteral("A11"), QStringLiteral("a11"));
        grid.AddRow(QStringLiteral("a"), true, QStringLiteral("A2"), QStringLiteral("a2"));
        grid.AddRow(QString(), true, QStringLiteral("B"), QStringLiteral("b"));
        grid.AddRow(QString(), true, QStringLiteral("C"), QStringLiteral("c"));
        grid.AddRow(QString(), true, QStringLiteral("D"), QStringLiteral("d"));
        // Only a count is kept; tests that care reset selChanges before the call they check.
        QObject::connect(&grid, &FlexGridH::SelChange, [this] { ++selChanges; });
        // Each change is kept as "key/column", e.g. "c/0" when the caption of c becomes current.
        QObject::connect(&grid, &FlexGridH::RowColChange, [this](const QString& key, qint32 col) {
            rowColChanges << QStringLiteral("%1/%2").arg(key).arg(col);
        });
        // Button and shift are kept, coordinates dropped: a plain left click gives "1/0" and a
        // shift-click "1/1".
        QObject::connect(&grid, &FlexGridH::MouseDown, [this](int& button, int& shift, double&, double&) {
            mouseDowns << QStringLiteral("%1/%2").arg(button).arg(shift);
        });
        // Kept as "key/shift"; a release outside any row yields an empty key, so a control-release
        // above the grid reads "/2".
        QObject::connect(&grid, &FlexGridH::DragItem, [this](QString& key, int& shift) {
            drops << QStringLiteral("%1/%2").arg(key).arg(shift);
        });
    }

    QWidget* viewport() const { return grid.MSFlexGrid1()->viewport(); }

    // Center of a cell of the scrolling table, in that table's viewport coordinates, which is
    // where the mouse tests send their events.
    QPoint cell(int row, int column) const
    {
        QTableView* view = grid.MSFlexGrid1();
        return view->visualRect(view->model()->index(row, column)).center();
    }

    // The plus/minus picture sits in the column of the item's level, ColFirstLevel plus
    // LevelOfRow, so deeper items have it further right.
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

// Public column numbers are relative to kCaption: ColAlignment(c - kCaption) reads grid column c,
// so negative public numbers reach the tree-part columns.
TEST_F(TreeGridWidget, ColumnAlignmentsReachTheCaptionSpan)
{
    // Adding a child leaves the current cell on the parent's level column: a1, level 1.
    grid.AddRow(QStringLiteral("a1"), true, QStringLiteral("A12"), QStringLiteral("a12"));
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("a1"));
    EXPECT_EQ(grid.core().GridCol(), 3);

    // Public column 0 is the caption column; its alignment is expected on grid columns 3 through
    // kCaption, while column 1's reaches only kCaption + 1.
    grid.setColAlignment(0, 2);
    grid.setColAlignment(1, 7);
    for (int c = 0; c < grid.core().GridCols(); ++c) {
        const int expected = c >= 3 && c <= kCaption ? 2 : c == kCaption + 1 ? 7 : 0;
        EXPECT_EQ(grid.ColAlignment(c - kCaption), expected) << c;
    }
    EXPECT_EQ(grid.ColAlignment(0), 2);

    // Separators outnumber labels by one: with 4 columns Label1(4) is gone but Picture3(4) still
    // exists, and Picture3(5) does not.
    grid.setCols(6);
    EXPECT_EQ(grid.Cols(), 6);
    EXPECT_NE(grid.Label1(5), nullptr);
    grid.setCols(4);
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.Label1(4), nullptr);
    EXPECT_NE(grid.Picture3(4), nullptr);
    EXPECT_EQ(grid.Picture3(5), nullptr);
}

// Each member of the cell-format family, written on a tree-part cell of a1 (level 1),
// reaches the cells of its caption span (4 to the caption column) and leaves the caption
// column current; written on a data cell it reaches that one cell.
TEST_F(TreeGridWidget, CellFormatsReachTheCaptionSpanOrOneDataCell)
{
    // Three columns give the data columns used by the setCol(2) writes below.
    grid.setCols(3);
    const int row = grid.core().RowOfKey(QStringLiteral("a1"));
    // FontRole is what the view paints, checked apart from the format the core stores, so a write
    // that reached only one of them fails.
    const auto shownFont = [this, row](int column) {
        return grid.MSFlexGrid1()->model()->index(row, column).data(Qt::FontRole).value<QFont>();
    };
    // Each case ties a format member's setter and getter to its stored flag and its painted font
    // flag, so one loop checks all four formats alike.
    const struct {
        const char* member;
        std::function<void(bool)> write;
        std::function<bool()> read;
        std::function<bool(const treegrid::CellFormat&)> held;
        std::function<bool(const QFont&)> shown;
    } cases[] = {
        {"CellBold", [this](bool on) { grid.setCellBold(on); }, [this] { return grid.CellBold(); },
         [](const treegrid::CellFormat& f) { return f.bold; }, [](const QFont& f) { return f.bold(); }},
        {"CellFontItalic", [this](bool on) { grid.setCellFontItalic(on); }, [this] { return grid.CellFontItalic(); },
         [](const treegrid::CellFormat& f) { return f.italic; }, [](const QFont& f) { return f.italic(); }},
        {"CellFontStrikeThrough", [this](bool on) { grid.setCellFontStrikeThrough(on); },
         [this] { return grid.CellFontStrikeThrough(); }, [](const treegrid::CellFormat& f) { return f.strikeThrough; },
         [](const QFont& f) { return f.strikeOut(); }},
        {"CellFontUnderline", [this](bool on) { grid.setCellFontUnderline(on); },
         [this] { return grid.CellFontUnderline(); }, [](const treegrid::CellFormat& f) { return f.underline; },
         [](const QFont& f) { return f.underline(); }},
    };
    for (const auto& c : cases) {
        // Reset before every case so each write starts from the tree part, column 0, and not from
        // wherever the previous case left the current cell.
        grid.setRowChecked(QStringLiteral("a1"), false); // current cell: the check cell of a1
        ASSERT_EQ(grid.core().GridCol(), 0);
        EXPECT_FALSE(c.read()) << c.member;
        c.write(true);
        EXPECT_EQ(grid.core().GridCol(), kCaption) << c.member;
        for (int column = 0; column < grid.core().GridCols(); ++column) {
            // For a1, level 1 with its picture in column 3, the span runs from column 4 to the
            // caption column; column 3 and the check columns must stay plain.
            const bool inSpan = column >= 4 && column <= kCaption;
            EXPECT_EQ(c.held(grid.core().Format(row, column)), inSpan) << c.member << " " << column;
            EXPECT_EQ(c.shown(shownFont(column)), inSpan) << c.member << " " << column;
        }
        EXPECT_TRUE(c.read()) << c.member;

        // Public column 2 is grid column kCaption + 2; the data write must touch only that cell
        // and leave the current column at 2.
        grid.setCol(2);
        c.write(true);
        EXPECT_TRUE(c.held(grid.core().Format(row, kCaption + 2))) << c.member;
        EXPECT_FALSE(c.held(grid.core().Format(row, kCaption + 1))) << c.member;
        EXPECT_FALSE(c.held(grid.core().Format(row, kCaption + 3))) << c.member;
        EXPECT_EQ(grid.col(), 2) << c.member;

        // Cleared on the tree part, the whole span goes back.
        grid.setRowChecked(QStringLiteral("a1"), false);
        c.write(false);
        EXPECT_FALSE(c.held(grid.core().Format(row, 4))) << c.member;
        EXPECT_FALSE(c.read()) << c.member;
    }

    // The size reads the grid's font size until one is set, rounded to a whole number.
    grid.setRowChecked(QStringLiteral("a1"), false);
    // No size set yet, so the read falls back to the application font, rounded: a 9.75-point font
    // would read 10.
    EXPECT_EQ(grid.CellFontSize(), qRound(QApplication::font().pointSizeF()));
    grid.setCellFontSize(15);
    EXPECT_EQ(grid.CellFontSize(), 15);
    // The new size reaches the span's first column 4 but not the level column 3, which keeps the
    // application font.
    EXPECT_EQ(shownFont(4).pointSize(), 15);
    EXPECT_EQ(shownFont(3).pointSizeF(), QApplication::font().pointSizeF());

    // The alignment reads 0 until one is set; a cell's own alignment wins over its column's.
    grid.setColAlignment(0, 2);
    grid.setRowChecked(QStringLiteral("a1"), false);
    // The column's alignment 2 does not show through this read, which gives only the cell's own
    // value.
    EXPECT_EQ(grid.CellAlignment(), 0);
    grid.setCellAlignment(7);
    EXPECT_EQ(grid.CellAlignment(), 7);
    const auto shownAlignment = [this](int r, int column) {
        return grid.MSFlexGrid1()->model()->index(r, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    // a1 has its own alignment 7; the row below, a11, has none and shows the caption column's
    // alignment 2 instead.
    EXPECT_EQ(shownAlignment(row, kCaption), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(shownAlignment(row + 1, kCaption), Qt::AlignLeft | Qt::AlignBottom);
}

TEST_F(TreeGridWidget, TheCellTextIsTheCaptionCellsAtLeast)
{
    grid.setRowChecked(QStringLiteral("a1"), true); // current cell: the check cell of a1
    // A negative row leaves the current row on a1, so Row() still reads 1.
    grid.setRow(-4);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.CellText(), QStringLiteral("A1"));
    // Reading CellText from the check cell moved the current cell onto the caption column.
    EXPECT_EQ(grid.core().GridCol(), kCaption);
    // The write changes that cell alone: neither the rest of the span nor the item's text.
    grid.setCellText(QStringLiteral("Autre"));
    // TextMatrix with column 0 reads the caption cell, which took the new text while span column 4
    // kept "A1".
    EXPECT_EQ(grid.TextMatrix(QStringLiteral("a1"), 0), QStringLiteral("Autre"));
    EXPECT_EQ(grid.core().Cell(1, 4), QStringLiteral("A1"));

    // A data column gives CellText and setCellText that single cell, read back through TextMatrix
    // with the same public column.
    grid.setCols(2);
    grid.setCol(1);
    grid.setCellText(QStringLiteral("valeur"));
    EXPECT_EQ(grid.TextMatrix(QStringLiteral("a1"), 1), QStringLiteral("valeur"));
    EXPECT_EQ(grid.CellText(), QStringLiteral("valeur"));
}

// The current cell's place in the control's coordinates: under the header bar, shifted by
// the grid's frame, and for the caption column not moved by a sideways scroll.
TEST_F(TreeGridWidget, TheCellGeometryPlacesAnEditorOverTheCurrentCell)
{
    grid.setCols(3);
    // Widths are in twips; the 30000-twip column 1 makes the grid wide enough to scroll sideways
    // later.
    grid.setColWidth(0, 2000);
    grid.setColWidth(1, 30000);
    grid.setColWidth(2, 1500);
    grid.setRowChecked(QStringLiteral("a2"), false);
    const int row = grid.core().RowOfKey(QStringLiteral("a2"));
    // The caption is drawn by the frozen view, so the expected rectangle comes from it, mapped
    // from its viewport into the control's coordinates.
    QTableView* view = grid.FrozenColumns();
    const QRect caption = view->visualRect(view->model()->index(row, kCaption));
    const QPoint origin = view->viewport()->mapTo(&grid, QPoint(0, 0));
    EXPECT_EQ(grid.CellLeft(), PixelsToTwipsX(origin.x() + caption.left()));
    EXPECT_EQ(grid.CellTop(), PixelsToTwipsY(origin.y() + caption.top()));
    EXPECT_EQ(grid.CellWidth(), PixelsToTwipsX(caption.width()));
    EXPECT_EQ(grid.CellHeight(), PixelsToTwipsY(caption.height()));
    // The cell's top never lies above the header bar, whose height is Picture1's.
    EXPECT_GE(grid.CellTop(), PixelsToTwipsY(grid.Picture1()->height()));
    EXPECT_EQ(grid.core().GridCol(), kCaption);

    // A framed grid puts its cells further in by its frame's width than a frameless one.
    FlexGridH plain;
    plain.MSFlexGrid1()->setFrameShape(QFrame::NoFrame);
    plain.resize(grid.size());
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    plain.AddRow(QString(), true, QStringLiteral("A"), QStringLiteral("a"));
    for (FlexGridH* control : {&grid, &plain})
        control->setRowChecked(QStringLiteral("a"), false);
    const int frame = grid.MSFlexGrid1()->frameWidth();
    ASSERT_GT(frame, 0);
    EXPECT_EQ(grid.CellLeft() - plain.CellLeft(), PixelsToTwipsX(frame));
    EXPECT_EQ(grid.CellTop() - plain.CellTop(), PixelsToTwipsY(frame));
    // Back to a2 so the scroll checks below start from the first grid's caption cell.
    grid.setRowChecked(QStringLiteral("a2"), false);

    // Scrolled sideways: a data cell moves with the grid, the caption stays.
    const int captionLeft = grid.CellLeft();
    grid.setCol(2);
    const int dataLeft = grid.CellLeft();
    // Scrolling 200 pixels moves the data cell left by exactly those pixels in twips, while the
    // frozen caption cell stays where it was.
    grid.MSFlexGrid1()->horizontalScrollBar()->setValue(200);
    EXPECT_EQ(grid.CellLeft(), dataLeft - PixelsToTwipsX(200));
    grid.setCol(0);
    EXPECT_EQ(grid.CellLeft(), captionLeft);
}

TEST_F(TreeGridWidget, AppearanceSwitchesReadBackFromTheGrid)
{
    EXPECT_TRUE(grid.Redraw());
    EXPECT_FALSE(grid.GridLines());
    EXPECT_FALSE(grid.AllowUserResizing());
    EXPECT_FALSE(grid.FullTreeSelect());
    // The sequence true, false, true checks each switch in both directions and leaves them all on.
    for (const bool on : {true, false, true}) {
        grid.setRedraw(on);
        EXPECT_EQ(grid.Redraw(), on);
        // Redraw is read straight from the scrolling table's updatesEnabled.
        EXPECT_EQ(grid.MSFlexGrid1()->updatesEnabled(), on);
        grid.setGridLines(on);
        EXPECT_EQ(grid.GridLines(), on);
        grid.setAllowUserResizing(on);
        EXPECT_EQ(grid.AllowUserResizing(), on);
        // User resizing is read from the header's resize mode of the first data column,
        // Interactive when on and Fixed when off.
        EXPECT_EQ(grid.MSFlexGrid1()->horizontalHeader()->sectionResizeMode(kCaption + 1),
                  on ? QHeaderView::Interactive : QHeaderView::Fixed);
        grid.setFullTreeSelect(on);
        EXPECT_EQ(grid.FullTreeSelect(), on);
    }
    grid.setRowHeightMin(300);
    EXPECT_EQ(grid.RowHeightMin(), 300);
}

TEST_F(TreeGridWidget, ItemProperties)
{
    grid.setRowData(QStringLiteral("b"), 42);
    // A write for an unknown key is dropped, so its read gives 0, as RowHeight does below.
    grid.setRowData(QStringLiteral("inconnu"), 7);
    EXPECT_EQ(grid.RowData(QStringLiteral("b")), 42);
    EXPECT_EQ(grid.RowData(QStringLiteral("inconnu")), 0);
    grid.setRowHeight(QStringLiteral("c"), 600);
    EXPECT_EQ(grid.RowHeight(QStringLiteral("c")), 600);
    // Heights are kept in twips and handed to the view in pixels; row 5 is c.
    EXPECT_EQ(grid.MSFlexGrid1()->rowHeight(5), TwipsToPixelsY(600));
    EXPECT_EQ(grid.RowHeight(QStringLiteral("inconnu")), 0);

    // Unlike setCellText, writing column 0 through setTextMatrix also reaches span column 4 of a1.
    grid.setTextMatrix(QStringLiteral("a1"), 0, QStringLiteral("Nouveau"));
    EXPECT_EQ(grid.core().Cell(1, 4), QStringLiteral("Nouveau"));
}

TEST_F(TreeGridWidget, SelectingRaisesTheEventsEvenForAnUnknownKey)
{
    grid.setSelectedItem(QStringLiteral("b"));
    selChanges = 0;
    rowColChanges.clear();
    // An unknown key still raises one SelChange and a RowColChange, both for the item left
    // current, b, which stays selected.
    grid.setSelectedItem(QStringLiteral("inconnu"));
    EXPECT_EQ(selChanges, 1);
    EXPECT_EQ(rowColChanges, QStringList{QStringLiteral("b/0")});
    EXPECT_EQ(grid.SelectedItem(), QStringLiteral("b"));

    // With whole-row selection the highlight starts at the item's level column; FullTreeSelect
    // extends it into the tree columns, down to column 2.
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
    // A press on the picture cell collapses a, hiding a1's row and showing the plus picture,
    // without moving the current cell: no RowColChange.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, pictureCell(QStringLiteral("a")));
    EXPECT_FALSE(grid.Expanded(QStringLiteral("a")));
    EXPECT_TRUE(grid.MSFlexGrid1()->isRowHidden(1));
    EXPECT_EQ(grid.core().CellPicture(0, 2), Picture::Plus);
    EXPECT_EQ(mouseDowns, QStringList{QStringLiteral("1/0")});
    EXPECT_TRUE(rowColChanges.isEmpty());

    // A shift-click on a caption selects that item and reports the shift state 1 in MouseDown.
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
    // Same pattern on the check cell: one click and double click check b and show the checked
    // picture; a second pair clears it.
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
    // Released above the grid with Control: no row is under the pointer, so the key is empty and
    // the shift is 2.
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
    // Setting code to 0 in KeyDown takes the key: KeyPress is then not raised, though KeyUp still
    // is.
    QObject::connect(&grid, &FlexGridH::KeyDown, [&](int& code, int& shift) {
        seen << QStringLiteral("down %1/%2").arg(code).arg(shift);
        if (take)
            code = 0;
    });
    QObject::connect(&grid, &FlexGridH::KeyPress, [&](int& ascii) { seen << QStringLiteral("press %1").arg(ascii); });
    QObject::connect(&grid, &FlexGridH::KeyUp, [&](int& code, int&) { seen << QStringLiteral("up %1").arg(code); });
    grid.MSFlexGrid1()->setFocus();
    QTest::keyClick(grid.MSFlexGrid1(), Qt::Key_A);
    // Key_A with no modifier types a lowercase letter, so KeyPress carries its character code 97.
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
    // Wide data columns make the scrolling table scroll sideways.
    for (int c = 1; c < 5; ++c)
        grid.setColWidth(c, 3000);
    QTableView* frozen = grid.FrozenColumns();
    ASSERT_TRUE(frozen->isVisible());
    // The frozen view shows the columns up to the caption and hides the data columns, so its width
    // is the sum of the tree columns visible in the scrolling table.
    EXPECT_TRUE(frozen->isColumnHidden(kCaption + 1));
    EXPECT_FALSE(frozen->isColumnHidden(kCaption));
    int width = 0;
    for (int c = 0; c <= kCaption; ++c)
        width += grid.MSFlexGrid1()->isColumnHidden(c) ? 0 : grid.MSFlexGrid1()->columnWidth(c);
    EXPECT_EQ(frozen->width(), width);
    const QPoint place = frozen->pos();
    // Until the layout has run, the scroll bar's maximum may still be 0 and the scroll would have
    // no effect.
    QCoreApplication::processEvents(); // the grid lays itself out
    grid.MSFlexGrid1()->horizontalScrollBar()->setValue(grid.MSFlexGrid1()->horizontalScrollBar()->maximum());
    ASSERT_GT(grid.MSFlexGrid1()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(frozen->pos(), place);

    // A click on the frozen view's picture cell collapses a, and the hidden row shows in both
    // views.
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
    // A column's width is its label's width plus one separator width, as the checks below show.
    const int s = grid.core().SeparatorWidth();
    // Presses on separator grip n, moves to x toX in control coordinates, returns the resize bar's
    // x before release, and checks that the bar shows only during the drag.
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
    // Dragging the first separator far left stops the bar at the minimum first divider.
    EXPECT_EQ(drag(1, -400), TwipsToPixelsX(grid.MinFirstDivider()));
    // Separator 3 is label 2's right edge; dragged far left it shrinks label 2 only to one
    // separator width and stops there.
    drag(3, -400); // stops at separator 2
    EXPECT_EQ(grid.core().LabelWidth(2), s);
    EXPECT_EQ(grid.ColWidth(2), 2 * s);

    // ColResize passes the size by reference, so a handler can replace it: any resize of column 1
    // becomes 1000 twips.
    QObject::connect(&grid, &FlexGridH::ColResize, [](qint32& col, qint32& size) {
        if (col == 1)
            size = 1000;
    });
    // Separator 2 is label 1's right edge; the 150-pixel drag ends at the handler's 1000 instead.
    drag(2, grid.Picture3(2)->x() + 150);
    EXPECT_EQ(grid.core().LabelWidth(1), 1000);
    EXPECT_EQ(grid.ColWidth(1), 1000 + s);
    // After a resize, each later separator grip is moved to its new left edge from the core.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(grid.Picture3(i + 1)->x(), TwipsToPixelsX(grid.core().SeparatorLeft(i + 1))) << i;

    // The leftmost box resizes nothing.
    const int before = grid.ColWidth(1);
    // Separator 0 has no column on its left, so clicking it changes no width.
    QTest::mouseClick(grid.Picture3(0), Qt::LeftButton);
    EXPECT_EQ(grid.ColWidth(1), before);
}

} // namespace
