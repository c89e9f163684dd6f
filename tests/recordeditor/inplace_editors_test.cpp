// The record editor's in-place editors on a field grid of their own: where they lie, which
// one a field opens, and what the tab stops and the text editor's focus tell.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "editing/field.h"
#include "recordeditor/record_field_grid.h"
#include "recordeditor/record_inplace_editors.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/fieldcontrols/user_text.h"

namespace recordeditortest {
namespace {

using recordeditor::FieldRow;
using recordeditor::RecordFieldGrid;
using recordeditor::RecordInplaceEditors;

class InplaceEditorsTest : public ::testing::Test
{
public:
    // Rows are laid out as row 0 the "7-Herbiers" header and rows 1 to 3 the fields "31-key" to
    // "33-key" at positions 0 to 2, so field i sits at row i + 1.
    void SetUp() override
    {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        grid = new RecordFieldGrid(&window);
        layout->addWidget(grid);
        FieldRow header;
        header.kind = recordeditor::RowKind::Header;
        header.key = QStringLiteral("7-Herbiers");
        grid->rows().insertRow(0, header);
        for (int i = 0; i < 3; ++i) {
            FieldRow field;
            field.key = QStringLiteral("%1-key").arg(31 + i);
            field.nodeKey = header.key;
            field.position = i;
            grid->rows().insertRow(i + 1, field);
            // The value cell spans columns 2 and 3, so the rectangle read at column 2 covers both;
            // every expected editor geometry below rests on that span.
            grid->setSpan(i + 1, 2, 1, 2);
        }
        // The editors are made once the rows exist; they work on this grid and belong to the
        // window.
        editors = new RecordInplaceEditors(grid, &window);
        window.show();
        grid->fitValueColumn();
    }

    // The value cell's rectangle in the grid's viewport, which is the rectangle the editors are
    // expected to fill.
    QRect valueCell(int row) const { return grid->visualRect(grid->model()->index(row, 2)); }

    QWidget window;
    RecordFieldGrid* grid = nullptr;
    RecordInplaceEditors* editors = nullptr;
};

TEST_F(InplaceEditorsTest, TheEditorsLieOverTheValueCellAndTheButtonAtItsRightEnd)
{
    editors->place(2);
    const QRect cell = valueCell(2);
    EXPECT_EQ(editors->list()->geometry(), cell);
    EXPECT_EQ(editors->text()->geometry(), cell);
    // The button sits inside the cell: for a cell whose right edge is at 390 and top at 40, its
    // right edge is at 388 and its top at 41.
    EXPECT_EQ(editors->fieldButton()->geometry().right(), cell.right() - 2);
    EXPECT_EQ(editors->fieldButton()->y(), cell.top() + 1);
    // A thumbnail keeps its room at the cell's end from the text editor.
    grid->rows().change(3, [](FieldRow& row) {
        QPixmap thumbnail(8, 8);
        thumbnail.fill(Qt::green);
        row.cells[2].icon = QIcon(thumbnail);
    });
    editors->place(3);
    EXPECT_EQ(editors->text()->width(), valueCell(3).width() - grid->iconSize().width());
    EXPECT_EQ(editors->list()->width(), valueCell(3).width());
}

TEST_F(InplaceEditorsTest, AShownEditorFollowsItsRowWhenTheRowGrows)
{
    Cl_Edition items;
    items.setCtype(ct_lsitems);
    editors->open(items, 1);
    // The row grows by 30 pixels after the list is shown; followRow is what brings the list back
    // onto the taller cell, and it leaves the text editor hidden.
    grid->setRowHeight(1, grid->rowHeight(1) + 30);
    editors->followRow(1);
    EXPECT_EQ(editors->list()->geometry(), valueCell(1));
    EXPECT_FALSE(editors->text()->isVisible());
}

TEST_F(InplaceEditorsTest, AListFieldOpensTheListALinkOnlyTheFieldButton)
{
    Cl_Edition items;
    items.setCtype(ct_lsitems);
    // A list field shows the list bound to that field, together with the field button;
    // hideValueEditors hides the list but keeps the button, and only hideAll hides the button too.
    editors->open(items, 1);
    EXPECT_TRUE(editors->list()->isVisible());
    EXPECT_EQ(editors->list()->Query(), &items);
    EXPECT_FALSE(editors->text()->isVisible());
    EXPECT_TRUE(editors->fieldButton()->isVisible());
    editors->hideValueEditors();
    EXPECT_FALSE(editors->list()->isVisible());
    EXPECT_TRUE(editors->fieldButton()->isVisible());

    Cl_Edition link;
    link.setCtype(ct_lsliens);
    editors->open(link, 2);
    EXPECT_FALSE(editors->list()->isVisible());
    EXPECT_FALSE(editors->text()->isVisible());
    EXPECT_TRUE(editors->fieldButton()->isVisible());
    editors->hideAll();
    EXPECT_FALSE(editors->fieldButton()->isVisible());
}

// The tab stops tell which side the Tab key reached from the text editor; a focus they get
// otherwise, by code or from a focused editor that is hidden, tells nothing.
TEST_F(InplaceEditorsTest, TheTabStopsTellWhichSideTheTabKeyReached)
{
    // Focus changes only take effect in an active window, so the test waits for it before any
    // setFocus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy entered(editors, &RecordInplaceEditors::tabStopEntered);
    // Focus given to the stops by code, even with Tab reasons, must not emit tabStopEntered.
    editors->tabStopBefore()->setFocus(Qt::BacktabFocusReason);
    editors->tabStopAfter()->setFocus(Qt::TabFocusReason);
    editors->text()->show();
    editors->text()->Text1()->setFocus();
    ASSERT_TRUE(editors->text()->Text1()->hasFocus());
    // Hiding the focused text editor moves the focus on, but that must not emit tabStopEntered
    // either.
    editors->text()->hide();
    EXPECT_EQ(entered.size(), 0);

    editors->text()->show();
    // Tab from the text reaches the stop after it, reported as false with TabFocusReason;
    // Shift+Tab reaches the stop before, reported as true with BacktabFocusReason.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        editors->text()->Text1()->setFocus();
        QTest::keyClick(editors->text()->Text1(), Qt::Key_Tab, modifiers);
    }
    ASSERT_EQ(entered.size(), 2);
    EXPECT_EQ(entered[0][0].toBool(), false);
    EXPECT_EQ(entered[0][1].value<Qt::FocusReason>(), Qt::TabFocusReason);
    EXPECT_EQ(entered[1][0].toBool(), true);
    EXPECT_EQ(entered[1][1].value<Qt::FocusReason>(), Qt::BacktabFocusReason);
}

TEST_F(InplaceEditorsTest, TheTextEditorGoesWhenTheFocusLeavesItInTheWindow)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy entered(editors, &RecordInplaceEditors::textEntered);
    editors->text()->show();
    // Focusing the shown text editor emits textEntered once; moving the focus by mouse to the grid
    // in the same window then hides the editor.
    editors->text()->setFocus();
    EXPECT_EQ(entered.size(), 1);
    grid->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(editors->text()->isVisible());
}

TEST(FieldGridTabTest, TabMovesToTheNextFieldRowPastHeadersAndDates)
{
    RecordFieldGrid grid;
    // 0 header | 1 field | 2 field | 3 date | 4 header | 5 field | 6 header
    const recordeditor::RowKind kinds[] = {recordeditor::RowKind::Header, recordeditor::RowKind::Field,
                                           recordeditor::RowKind::Field,  recordeditor::RowKind::DateModify,
                                           recordeditor::RowKind::Header, recordeditor::RowKind::Field,
                                           recordeditor::RowKind::Header};
    for (const recordeditor::RowKind kind : kinds) {
        FieldRow row;
        row.kind = kind;
        grid.rows().insertRow(grid.rowCount(), row);
    }
    struct Case
    {
        int from;
        bool forward;
        int to;
    };
    // From row 2 forward, the date row 3 and the header row 4 are skipped, giving 5. Row 5 forward
    // stays at 5 because only a header follows it, and row 1 back stays at 1. Starting on a header
    // works too: 0 forward gives 1, and 6 back gives 5.
    const Case cases[] = {
        {1, true, 2}, {2, true, 5}, {5, true, 5}, {5, false, 2}, {1, false, 1}, {0, true, 1}, {6, false, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.fieldRowAfter(c.from, c.forward), c.to) << c.from << (c.forward ? " forward" : " back");
}

} // namespace
} // namespace recordeditortest
