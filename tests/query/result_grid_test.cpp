// The result grid on a real base: running a statement, paging, the selection and its
// lists, the mouse on headers and cells, the refresh of selected rows.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "query_base_fixture.h"

namespace {

using querytest::individualsStatement;
using Calls = QList<QPair<int, int>>;

// Keeps the arguments of every emission of a signal whose two arguments go by reference.
template <typename T>
void record(Requete& requete, void (Requete::*signal)(T&, T&), Calls& calls)
{
    // The requete object is the connection's context, so the lambda is dropped with it; calls is
    // captured by reference and must outlive every emission; each emission appends its two
    // arguments converted to int.
    QObject::connect(&requete, signal, &requete, [&calls](T& a, T& b) { calls.append({int(a), int(b)}); });
}

class ResultGrid : public querytest::QueryBase
{
protected:
    QPoint cellCentre(int row, int column) const
    {
        // Grid rows count from 1 with row 0 as the header, so grid row r is model row r - 1.
        return grid->MSGridRun()->visualRect(grid->Model()->index(row - 1, column)).center();
    }
    // Mouse events are sent to the viewports, where the table view and its header receive them.
    QWidget* cells() const { return grid->MSGridRun()->viewport(); }
    QWidget* headers() const { return grid->MSGridRun()->horizontalHeader()->viewport(); }
    QPoint headerPoint(int column, int fromRight = -1) const
    {
        QHeaderView* header = grid->MSGridRun()->horizontalHeader();
        const int left = header->sectionViewportPosition(column);
        // With no fromRight the point is 4 pixels inside the section's left edge; otherwise it is
        // fromRight pixels short of the right edge, so fromRight 2 on a 100-pixel section starting
        // at 50 gives x = 148.
        const int x = fromRight < 0 ? left + 4 : left + header->sectionSize(column) - fromRight;
        return QPoint(x, header->height() / 2);
    }
    static void send(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, modifiers);
        // sendEvent delivers the event synchronously, so the grid has handled it before the test
        // checks anything.
        QApplication::sendEvent(target, &event);
    }
    // A left-button drag over the data cells, from one row to another.
    void dragRows(int from, int to)
    {
        send(cells(), QEvent::MouseButtonPress, cellCentre(from, 1), Qt::LeftButton, Qt::LeftButton);
        // A move carries no button of its own but holds the left button in its buttons, so the
        // grid sees a drag in progress.
        send(cells(), QEvent::MouseMove, cellCentre(to, 1), Qt::NoButton, Qt::LeftButton);
        send(cells(), QEvent::MouseButtonRelease, cellCentre(to, 1), Qt::LeftButton, Qt::NoButton);
    }
    QString panel(const char* key) const { return grid->Panel(QString::fromUtf8(key))->text(); }
    QList<bool> buttons() const
    {
        QList<bool> states;
        // The order first, prev, next, last matches the lists in PagingCase and the other tests.
        for (const char* key : {"first", "prev", "next", "last"})
            states << grid->Button(QString::fromUtf8(key))->isEnabled();
        return states;
    }
};

// ---------------------------------------------------------------------------------------
// Paging

struct PagingCase
{
    const char* name;
    int records;
    // Data rows on page 0, with the header row left out.
    int page0Rows;
    QList<bool> page0Buttons; // first, prev, next, last
    // Page index after clicking "last": -1 when there is no record.
    int lastPage;
    int lastRows;
};

class ResultGridPaging : public ResultGrid, public ::testing::WithParamInterface<PagingCase>
{
};

TEST_P(ResultGridPaging, PagesOfTenThousandRows)
{
    // With 25000 records there are pages 0 to 2 and the last holds 25000 - 20000 = 5000 rows;
    // exactly 10000 make one page, so no button is enabled.
    const PagingCase& c = GetParam();
    addIndividus(c.records);
    Requete& requete = makeGrid();
    Calls pressed;
    record(requete, &Requete::MouseDown, pressed);
    run(individualsStatement());

    EXPECT_EQ(requete.CountRow(), c.records);
    // Rows() includes the header row, hence the - 1.
    EXPECT_EQ(requete.Rows() - 1, c.page0Rows);
    EXPECT_EQ(panel("nbligne"), QString::number(c.records) + QStringLiteral(" Ligne(s)"));
    EXPECT_EQ(buttons(), c.page0Buttons);
    EXPECT_TRUE(panel("temps").endsWith(QLatin1Char('s')));
    EXPECT_FALSE(requete.Running());
    EXPECT_TRUE(requete.StatusBar1()->isEnabled());

    const QString timing = panel("temps");
    requete.ButtonClick(QStringLiteral("last"));
    EXPECT_EQ(requete.PageIndex(), c.lastPage);
    EXPECT_EQ(requete.Rows() - 1, c.lastRows);
    // Paging keeps the statement's timing; every click reports a press.
    EXPECT_EQ(panel("temps"), timing);
    // The single "last" click is the only press recorded, and both of its arguments are 1.
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.first().first, 1);
    EXPECT_EQ(pressed.first().second, 1);
    EXPECT_FALSE(requete.Running());
    EXPECT_TRUE(requete.StatusBar1()->isEnabled());
    if (c.records > 0) {
        // Records are numbered in order, so the first row of page p shows p * 10000 + 1, for
        // example 20001 on page 2.
        EXPECT_EQ(requete.TextMatrix(1, 0), QString::number(c.lastPage * 10000 + 1));
    }

    // The control stays usable: another statement runs.
    run(individualsStatement(QStringLiteral(" WHERE [Individus].[ID Individus]=1")));
    // The filter on ID 1 matches one record, or none in the empty case.
    EXPECT_EQ(requete.CountRow(), c.records > 0 ? 1 : 0);
}

// Each case's name becomes the name of its test instance.
INSTANTIATE_TEST_SUITE_P(Cases, ResultGridPaging,
                         ::testing::Values(PagingCase{"records_25000", 25000, 10000, {false, false, true, true}, 2, 5000},
                                           PagingCase{"exactly_10000", 10000, 10000, {false, false, false, false}, 0, 10000},
                                           // No record: the buttons stay as they were, and a click
                                           // ends the run at once.
                                           PagingCase{"no_record", 0, 0, {true, true, true, true}, -1, 0}),
                         [](const ::testing::TestParamInfo<PagingCase>& info) { return std::string(info.param.name); });

TEST_F(ResultGrid, TheLastPageEnablesOnlyTheWayBackAndNumbersRowsAcrossPages)
{
    addIndividus(25000);
    Requete& requete = makeGrid();
    run(individualsStatement());
    requete.ButtonClick(QStringLiteral("last"));
    EXPECT_EQ(buttons(), (QList<bool>{true, true, false, false}));
    // Row 15 of page 2 is record 2 * 10000 + 15 = 20015, and AbsolutePosition counts from 0, hence
    // 20014.
    requete.setRow(15);
    EXPECT_EQ(panel("numligne"), QStringLiteral("Li. 20015"));
    // The recordset stands on the record of the current row.
    EXPECT_EQ(requete.RecordSet()->AbsolutePosition(), 20014);
    // The recordset's second field and the grid's first column on that row come from the same
    // record.
    EXPECT_EQ(requete.RecordSet()->Fields(1).Value().toInt(), requete.TextMatrix(15, 0).toInt());

    // A statement without records keeps the buttons of the previous one; a click then
    // ends at once and leaves the control as it was.
    run(individualsStatement(QStringLiteral(" WHERE [Individus].[ID Individus]=0")));
    EXPECT_EQ(panel("nbligne"), QStringLiteral("0 Ligne(s)"));
    EXPECT_EQ(buttons(), (QList<bool>{true, true, false, false}));
    requete.ButtonClick(QStringLiteral("first"));
    EXPECT_FALSE(requete.Running());
    EXPECT_TRUE(requete.StatusBar1()->isEnabled());
    // Only the header row is left.
    EXPECT_EQ(requete.Rows(), 1);
}

// The first block shows before the whole result is read and counted; the pages are then
// those of the whole result, rows of equal sort keys standing where it puts them, and the
// counts and the selection are its own.
TEST_F(ResultGrid, TheFirstBlockShowsBeforeTheCountAndThePagesAreTheWholeResults)
{
    addIndividus(12000);
    Requete& requete = makeGrid();
    // Every row has the same Vu: the whole order is in the ties.
    const QString sql = individualsStatement(QStringLiteral(" ORDER BY [Individus].[Vu]"));
    QStringList whole;
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(sql, db::dbOpenDynaset);
        // GetRows with a limit above the count reads the whole result in one call and gives the
        // reference order.
        for (const QVariantList& row : rows->GetRows(20000))
            whole << row.at(0).toString();
    }
    ASSERT_EQ(whole.size(), 12000);
    const auto pageIds = [&] {
        QStringList ids;
        for (int r = 1; r < requete.Rows(); ++r)
            ids << QString::number(requete.RowData(r));
        return ids;
    };

    int firstRows = -1;
    QString firstCount;
    const QMetaObject::Connection shown = QObject::connect(requete.Model(), &QAbstractItemModel::dataChanged, [&] {
        // Only the first model change is captured: it shows the first block, while the count panel
        // still reads "NULL".
        if (firstRows < 0) {
            firstRows = requete.Rows() - 1;
            firstCount = panel("nbligne");
        }
    });
    run(sql);
    QObject::disconnect(shown);
    EXPECT_EQ(firstRows, Requete::kBlockRows);
    EXPECT_EQ(firstCount, QStringLiteral("NULL"));

    EXPECT_EQ(requete.CountRow(), 12000);
    EXPECT_EQ(panel("nbligne"), QStringLiteral("12000 Ligne(s)"));
    EXPECT_EQ(pageIds(), whole.mid(0, 10000));
    requete.SelectAll();
    // Select all covers the current page only: 10000 rows of the 12000.
    EXPECT_EQ(requete.CountSel(), 10000);
    EXPECT_EQ(requete.SelectedIndividus(), whole.mid(0, 10000).join(u','));

    requete.ButtonClick(QStringLiteral("next"));
    EXPECT_EQ(requete.PageIndex(), 1);
    EXPECT_EQ(pageIds(), whole.mid(10000));
    requete.setRow(2);
    // Row 2 of page 1 is the whole result's 10000 + 2 = 10002nd record, at position 10001 counting
    // from 0.
    EXPECT_EQ(requete.RecordSet()->AbsolutePosition(), 10001);
    EXPECT_EQ(requete.RecordSet()->Fields(0).Value().toString(), whole.at(10001));
    requete.ButtonClick(QStringLiteral("first"));
    EXPECT_EQ(pageIds(), whole.mid(0, 10000));
}

// Runs the statement and calls act from the event loop while the grid waits for the whole
// result, its first block on screen; false when the whole result came first.
bool whileTheRestIsRead(Requete& requete, const QString& sql, const std::function<void()>& act)
{
    // waits counts the turns of the event loop seen while the grid is running with exactly its
    // first block shown and no recordset attached yet.
    int waits = 0;
    bool acted = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Any other state means either the first block is not shown yet or the whole result has
        // already arrived.
        if (acted || !requete.Running() || requete.Rows() - 1 != Requete::kBlockRows || requete.RecordSet())
            return;
        // The first turn is the one that paints the first block, before the reading starts.
        if (++waits == 2) {
            acted = true;
            act();
        }
    });
    // A zero-interval timer fires on each turn of the event loop; it can only fire during Refresh,
    // so acted is true only if Refresh runs the loop while it reads.
    tick.start(0);
    requete.setSQLHeader(sql);
    requete.Refresh();
    return acted;
}

// Another statement run while the whole result is read replaces it: the grid then shows
// and counts the new one, and the first goes without a trace.
TEST_F(ResultGrid, AStatementRunWhileTheRestIsReadReplacesIt)
{
    addIndividus(12000);
    Requete& requete = makeGrid();
    const QString sorted = individualsStatement(QStringLiteral(" ORDER BY [Individus].[Remarque]"));
    ASSERT_TRUE(whileTheRestIsRead(requete, sorted, [&] {
        // The second statement is run from inside the first run's event loop, while the first is
        // still being read.
        requete.SQLRun = individualsStatement(QStringLiteral(" WHERE [Individus].[ID Individus]<=3"));
        requete.Refresh();
    }));
    EXPECT_FALSE(requete.Running());
    // Only the second statement's three rows are left: three data rows plus the header make 4.
    EXPECT_EQ(requete.CountRow(), 3);
    EXPECT_EQ(requete.Rows(), 4);
    EXPECT_EQ(panel("nbligne"), QStringLiteral("3 Ligne(s)"));
    EXPECT_TRUE(requete.StatusBar1()->isEnabled());
    EXPECT_EQ(requete.RecordSet()->RecordCount(), 3);

    // Left alone, the whole result comes: counted, paged, and its recordset on the page.
    run(sorted);
    EXPECT_EQ(requete.CountRow(), 12000);
    requete.ButtonClick(QStringLiteral("next"));
    // The second page holds 12000 - 10000 = 2000 rows.
    EXPECT_EQ(requete.Rows() - 1, 2000);
    requete.setRow(2);
    // Row 2 of page 1 is at position 10000 + 2 - 1 = 10001.
    EXPECT_EQ(requete.RecordSet()->AbsolutePosition(), 10001);
    EXPECT_EQ(requete.RecordSet()->Fields(0).Value().toInt(), requete.RowData(2));
}

// The grid closed, or the base closed, while the whole result is read: the reading stops
// and the run ends without a result.
TEST_F(ResultGrid, ClosingTheGridOrTheBaseWhileTheRestIsReadStopsIt)
{
    addIndividus(12000);
    const QString sorted = individualsStatement(QStringLiteral(" ORDER BY [Individus].[Remarque] DESC"));
    Requete& closed = makeGrid();
    QPointer<Requete> alive(&closed);
    // release() takes the grid out of the fixture's ownership, and deleteLater destroys it on the
    // next turn of the loop, while the read is still running; the QPointer then shows it gone.
    ASSERT_TRUE(whileTheRestIsRead(closed, sorted, [&] { grid.release()->deleteLater(); }));
    EXPECT_TRUE(alive.isNull());

    Requete& requete = makeGrid();
    // The second grid sees its base closed halfway through the read instead.
    ASSERT_TRUE(whileTheRestIsRead(requete, sorted, [&] { BaseContext::current().close(); }));
    EXPECT_FALSE(requete.Running());
    EXPECT_EQ(requete.CountRow(), 0);
    EXPECT_EQ(requete.RecordSet(), nullptr);
    EXPECT_TRUE(requete.StatusBar1()->isEnabled());

    // A result read on the grid's own connection closes with the base, as the base's own
    // recordsets do.
    ASSERT_TRUE(BaseContext::current().open(path));
    run(sorted);
    ASSERT_EQ(requete.CountRow(), 12000);
    BaseContext::current().close();
    int number = 0;
    try {
        // Requery on a recordset whose base is closed throws; number stays 0 if nothing is thrown,
        // which fails the check below.
        requete.RecordSet()->Requery();
    } catch (const db::Error& e) {
        number = e.number();
    }
    EXPECT_EQ(number, db::errObjectNotSet);
}

// A statement that cannot be bounded to its first rows (here it bounds itself) shows its
// first block from the whole result.
TEST_F(ResultGrid, AStatementThatCannotBeBoundedShowsItsRowsAllTheSame)
{
    addIndividus(700);
    Requete& requete = makeGrid();
    // TOP 600 of 700 records in descending order keeps identifiers 700 down to 700 - 600 + 1 =
    // 101.
    run(QStringLiteral("SELECT TOP 600 [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] AS "
                       "[ID Individus] FROM [Individus] ORDER BY [Individus].[ID Individus] DESC"));
    EXPECT_EQ(requete.CountRow(), 600);
    ASSERT_EQ(requete.Rows(), 601);
    EXPECT_EQ(requete.RowData(1), 700);
    EXPECT_EQ(requete.RowData(600), 101);
}

TEST_F(ResultGrid, AStatementThatDoesNotOpenShowsNoMessageAndCountsNothing)
{
    Requete& requete = makeGrid();
    // The FROM table does not exist, so the run ends with only the header row, no recordset and a
    // count of 0.
    run(QStringLiteral("SELECT DISTINCTROW [Nulle].[ID] AS [Individu],[Nulle].[ID] AS [ID] FROM [Nulle part]"));
    EXPECT_EQ(requete.CountRow(), 0);
    EXPECT_EQ(requete.Rows(), 1);
    EXPECT_EQ(panel("nbligne"), QStringLiteral("0 Ligne(s)"));
    EXPECT_TRUE(panel("temps").endsWith(QLatin1Char('s')));
    EXPECT_EQ(requete.RecordSet(), nullptr);
    EXPECT_TRUE(requete.SelectedItems(0).isEmpty());
}

TEST_F(ResultGrid, TheHeaderShowsCaptionsArrowsAndTrueFalseColumns)
{
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("Fagus")}});
    addIndividu({{QStringLiteral("Hauteur"), 2.0}});
    Requete& requete = makeGrid();
    run(QStringLiteral("SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] AS "
                       "[ID Individus],ISNULL([Individus].[Remarque]) AS [Sans remarque],IsNull([Individus].[Remarque]) "
                       "AS [Autre],[Individus].[Remarque] AS [Remarque] FROM [Individus]\r\n"
                       "ORDER BY [Individus].[Remarque] DESC, [Individus].[ID Individus]"));
    // Five fields give four grid columns: the first field is not a column, and the grid's column 0
    // is ID Individus.
    ASSERT_EQ(requete.Cols(), 4);
    EXPECT_EQ(requete.HeaderColumn(1), QStringLiteral("Sans remarque"));
    // From the ORDER BY, the ascending key gives flag 1 on column 0 and the DESC key gives 2 on
    // Remarque, column 3; only those columns carry a picture.
    EXPECT_EQ(requete.Sorted(0), 1);
    EXPECT_EQ(requete.Sorted(3), 2);
    EXPECT_FALSE(requete.Model()->column(0).picture.isNull());
    EXPECT_TRUE(requete.Model()->column(1).picture.isNull());
    EXPECT_FALSE(requete.Model()->column(3).picture.isNull());
    // Writing a sort flag changes the flag, not the arrow; a column out of range takes nothing.
    requete.setSorted(1, 2);
    requete.setSorted(0, 0);
    requete.setSorted(9, 1);
    EXPECT_EQ(requete.Sorted(1), 2);
    EXPECT_EQ(requete.Sorted(0), 0);
    EXPECT_EQ(requete.Sorted(9), 0);
    EXPECT_TRUE(requete.Model()->column(1).picture.isNull());
    EXPECT_FALSE(requete.Model()->column(0).picture.isNull());
    // Row 1 is Fagus (sorted descending, Null last).
    EXPECT_EQ(requete.TextMatrix(1, 3), QStringLiteral("Fagus"));
    // A null Remarque makes the ISNULL column show True, and Remarque itself shows empty.
    EXPECT_EQ(requete.TextMatrix(1, 1), QStringLiteral("False"));
    EXPECT_EQ(requete.TextMatrix(2, 1), QStringLiteral("True"));
    // IsNull in other letters gives the engine's number, unformatted.
    EXPECT_EQ(requete.TextMatrix(1, 2), QStringLiteral("0"));
    EXPECT_EQ(requete.TextMatrix(2, 3), QString());
    // Column 0 is never narrower than its header and its arrow.
    requete.setColWidth(0, 0);
    EXPECT_GT(requete.ColWidth(0), 0);
    requete.setColWidth(2, 3000);
    EXPECT_EQ(requete.ColWidth(2), 3000);
}

TEST_F(ResultGrid, TheSameSelectPartKeepsMergedColumns)
{
    addIndividus(3);
    Requete& requete = makeGrid();
    run(individualsStatement());
    requete.setMergeCols(1, true);
    // The select part is unchanged and only the ORDER BY is added, so the merge stays and the sort
    // flag of column 1 becomes 1.
    requete.setSQLHeader(individualsStatement(QStringLiteral(" ORDER BY [Individus].[Remarque]")));
    EXPECT_TRUE(requete.MergeCols(1));
    EXPECT_EQ(requete.Sorted(1), 1);
    // A different select part drops the merge setting.
    requete.setSQLHeader(QStringLiteral("SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu],[Individus].[ID "
                                        "Individus] AS [ID Individus],[Individus].[Hauteur] AS [H] FROM [Individus]"));
    EXPECT_FALSE(requete.MergeCols(1));
}

// ---------------------------------------------------------------------------------------
// Selection and the mouse

TEST_F(ResultGrid, SelectionCountsFollowTheMouseAndSelectAll)
{
    addIndividus(12);
    Requete& requete = makeGrid();
    run(individualsStatement());
    QSignalSpy changed(&requete, &Requete::SelectionChange);

    const struct {
        int from;
        int to;
        int count;
    } drags[] = {{3, 7, 5}, {7, 3, 5}, {4, 4, 1}, {12, 1, 12}};
    for (const auto& drag : drags) {
        dragRows(drag.from, drag.to);
        EXPECT_EQ(requete.CountSel(), drag.count) << drag.from << "-" << drag.to;
        // The selection panel puts two spaces between "Sel." and the count.
        EXPECT_EQ(panel("nbsel"), QStringLiteral("Sel.  ") + QString::number(drag.count));
    }
    EXPECT_GE(changed.count(), 4);

    // A press on a header empties the selection.
    send(headers(), QEvent::MouseButtonPress, headerPoint(2), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(requete.Row(), 0);
    EXPECT_EQ(requete.CountSel(), 0);
    EXPECT_TRUE(requete.SelectedItems(1).isEmpty());
    EXPECT_TRUE(requete.SelectedIndividus().isEmpty());

    requete.SelectAll();
    EXPECT_EQ(requete.CountSel(), 12);
    EXPECT_EQ(panel("nbsel"), QStringLiteral("Sel.  12"));
    EXPECT_EQ(requete.Model()->selected.at(3), std::make_pair(1, 12));
}

TEST_F(ResultGrid, ACornerOrModifiedPressRaisesNothing)
{
    addIndividus(3);
    Requete& requete = makeGrid();
    run(individualsStatement());
    requete.setRow(2);
    Calls pressed;
    record(requete, &Requete::MouseDown, pressed);
    Calls clicked;
    record(requete, &Requete::ColonneClick, clicked);
    QSignalSpy changed(&requete, &Requete::SelectionChange);

    // A left press on column 0's header sets both mouse row and column to 0 and raises no event.
    send(headers(), QEvent::MouseButtonPress, headerPoint(0), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(requete.MouseRow(), 0);
    EXPECT_EQ(requete.MouseCol(), 0);
    // Shift, Control and Alt each make a press on a cell or on a header raise nothing and leave
    // the current row at 2.
    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        send(cells(), QEvent::MouseButtonPress, cellCentre(3, 1), Qt::LeftButton, Qt::LeftButton, modifier);
        send(headers(), QEvent::MouseButtonPress, headerPoint(2), Qt::LeftButton, Qt::LeftButton, modifier);
    }
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(requete.Row(), 2);

    // A plain press in a data row reports it.
    send(cells(), QEvent::MouseButtonPress, cellCentre(3, 1), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(requete.MouseRow(), 3);
    EXPECT_EQ(requete.MouseCol(), 1);
    ASSERT_EQ(pressed.count(), 1);
    // For this right-button press the first argument reported is 2, and the current row moves to
    // the pressed row.
    EXPECT_EQ(pressed.first().first, 2);
    EXPECT_EQ(requete.Row(), 3);
}

TEST_F(ResultGrid, APressAtASortedHeadersRightEndIsARightClickAndStartsNoDrag)
{
    addIndividus(3);
    Requete& requete = makeGrid();
    run(individualsStatement(QStringLiteral(" ORDER BY [Individus].[Remarque]")));
    Calls clicked;
    record(requete, &Requete::ColonneClick, clicked);

    // On a sorted header, a left press 2 pixels from the right end is reported with first argument
    // 2, as a right click, and starts no drag, so DragTag stays -1 and Picture1 stays hidden.
    send(headers(), QEvent::MouseButtonPress, headerPoint(1, 2), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).first, 2);
    EXPECT_EQ(clicked.at(0).second, 1);
    EXPECT_EQ(requete.DragTag(), -1);
    EXPECT_FALSE(requete.Picture1()->isVisible());
    send(headers(), QEvent::MouseButtonRelease, headerPoint(1, 2), Qt::LeftButton, Qt::NoButton);

    // The same press on a header without arrow is a left click that starts a drag.
    send(headers(), QEvent::MouseButtonPress, headerPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).first, 1);
    EXPECT_EQ(clicked.at(1).second, 0);
    // On an unsorted header the same press is reported with first argument 1 and starts a drag:
    // DragTag holds the dragged column and Picture1 shows.
    EXPECT_EQ(requete.DragTag(), 2);
    EXPECT_TRUE(requete.Picture1()->isVisible());
    // Released where it started: no move.
    Calls moved;
    record(requete, &Requete::ColonneMove, moved);
    send(headers(), QEvent::MouseButtonRelease, headerPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(requete.DragTag(), -1);
}

TEST_F(ResultGrid, AColumnDroppedOnTheFixedColumnLandsFirstAfterIt)
{
    addIndividus(3);
    Requete& requete = makeGrid();
    run(individualsStatement());
    Calls moved;
    record(requete, &Requete::ColonneMove, moved);

    send(headers(), QEvent::MouseButtonPress, headerPoint(3), Qt::LeftButton, Qt::LeftButton);
    // Column 0 is the fixed column: dropping column 3 on it moves it to column 1, the first column
    // after it.
    send(headers(), QEvent::MouseMove, headerPoint(0), Qt::NoButton, Qt::LeftButton);
    send(headers(), QEvent::MouseButtonRelease, headerPoint(0), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.first().first, 3);
    EXPECT_EQ(moved.first().second, 1);
    EXPECT_EQ(requete.HeaderColumn(1), QStringLiteral("Vu"));
    EXPECT_EQ(requete.HeaderColumn(2), QStringLiteral("Remarque"));
    // Cell text moves with its header, so row 1's note is now in column 2 and its height in column
    // 3.
    EXPECT_EQ(requete.TextMatrix(1, 2), QStringLiteral("Note 1"));
    EXPECT_EQ(requete.TextMatrix(1, 3), QStringLiteral("0,5"));

    // A removed column goes, the others stay.
    requete.RemoveCol(1);
    EXPECT_EQ(requete.Cols(), 3);
    EXPECT_EQ(requete.HeaderColumn(1), QStringLiteral("Remarque"));
    // Column 0 cannot be removed: the count stays at 3.
    requete.RemoveCol(0);
    EXPECT_EQ(requete.Cols(), 3);
}

// ---------------------------------------------------------------------------------------
// Lists of the selection

TEST_F(ResultGrid, SelectedItemsAreReadyForAnInList)
{
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("Fagus")}, {QStringLiteral("Hauteur"), 12.5},
                 {QStringLiteral("Vu"), true}});
    addIndividu({{QStringLiteral("Hauteur"), 3.0}, {QStringLiteral("Vu"), false}});
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("Quercus \"robur\"")}, {QStringLiteral("Hauteur"), 1234.25},
                 {QStringLiteral("Vu"), true}});
    Requete& requete = makeGrid();
    run(individualsStatement());
    // The cells show the regional forms.
    EXPECT_EQ(requete.TextMatrix(1, 2), QStringLiteral("12,5"));
    EXPECT_EQ(requete.TextMatrix(1, 3), QStringLiteral("Vrai"));

    dragRows(1, 3);
    // Each list joins a column's values over the selected rows: identifiers bare, text in double
    // quotes with inner quotes doubled, numbers with "." rather than the cell's ",", and yes/no as
    // -1 or 0.
    EXPECT_EQ(requete.SelectedItems(0), QStringLiteral("1,2,3"));
    // The second record has a null Remarque and is missing from the text list.
    EXPECT_EQ(requete.SelectedItems(1), QStringLiteral("\"Fagus\",\"Quercus \"\"robur\"\"\""));
    EXPECT_EQ(requete.SelectedItems(2), QStringLiteral("12.5,3,1234.25"));
    EXPECT_EQ(requete.SelectedItems(3), QStringLiteral("-1,0,-1"));
    EXPECT_EQ(requete.SelectedIndividus(), QStringLiteral("1,2,3"));
    // Column 9 is out of range and gives an empty list.
    EXPECT_TRUE(requete.SelectedItems(9).isEmpty());

    dragRows(2, 2);
    // The only selected row has a null Remarque, so its text list is empty.
    EXPECT_TRUE(requete.SelectedItems(1).isEmpty());
}

TEST_F(ResultGrid, SelectedIndividusRepeatAnIndividualOfTwoRows)
{
    addIndividus(2);
    // Three determinations point to individuals 1, 1 and 2, so two rows share individual 1.
    for (int individu : {1, 1, 2})
        MainDB()->Execute(QStringLiteral("INSERT INTO [Déterminations] ([ID Taxons], [Date Détermination], "
                                         "[ID Déterminateur], [ID Individus]) VALUES (1, \"2024\", 1, %1)")
                              .arg(individu),
                          db::dbFailOnError);
    Requete& requete = makeGrid();
    requete.setNomModule(QStringLiteral("Déterminations"));
    run(QStringLiteral("SELECT DISTINCTROW [Déterminations].[ID Individus] AS [Individu],[Déterminations].[ID "
                       "Déterminations] AS [ID Déterminations] FROM [Déterminations] ORDER BY [Déterminations].[ID "
                       "Déterminations]"));
    requete.SelectAll();
    // SelectedIndividus reads the first field of each row, repeats included, while column 0 holds
    // the determination identifiers.
    EXPECT_EQ(requete.SelectedIndividus(), QStringLiteral("1,1,2"));
    EXPECT_EQ(requete.SelectedItems(0), QStringLiteral("1,2,3"));
}

TEST_F(ResultGrid, AMergedColumnSelectsItsGroupAndShowsItOnce)
{
    for (const char* remark : {"a", "b", "b", "b", "c"})
        addIndividu({{QStringLiteral("Remarque"), QString::fromUtf8(remark)}});
    Requete& requete = makeGrid();
    run(individualsStatement());
    requete.setMergeCols(1, true);
    // Rows 2 to 4 hold the run of "b"; with column 1 merged, a press on row 3 selects the whole
    // run.
    send(cells(), QEvent::MouseButtonPress, cellCentre(3, 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(std::min(requete.Row(), requete.RowSel()), 2);
    EXPECT_EQ(std::max(requete.Row(), requete.RowSel()), 4);
    EXPECT_EQ(requete.CountSel(), 3);
    EXPECT_EQ(requete.SelectedIndividus(), QStringLiteral("2,3,4"));
    const QAbstractItemModel* model = requete.Model();
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("b"));
    // The model shows the merged value only on the group's first row (model row 1 is grid row 2),
    // while TextMatrix still returns the value on every row.
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), QString());
    EXPECT_EQ(requete.TextMatrix(3, 1), QStringLiteral("b"));
}

TEST_F(ResultGrid, RefreshingTheSelectionDropsTheRowsOfDeletedRecords)
{
    addIndividus(5);
    Requete& requete = makeGrid();
    run(individualsStatement());
    dragRows(2, 4);
    // Of the selected rows 2 to 4, the records of rows 2 and 4 are deleted and row 3's record is
    // changed.
    MainDB()->Execute(QStringLiteral("DELETE FROM [Individus] WHERE [ID Individus] IN (2,4)"));
    MainDB()->Execute(QStringLiteral("UPDATE [Individus] SET [Remarque]=\"revu\", [Hauteur]=7.25 WHERE [ID Individus]=3"));
    QSignalSpy refreshed(&requete, &Requete::SelectedItemsChange);

    // The refresh reads the selected rows again: deleted records leave the grid, the changed one
    // shows its new values, and a single SelectedItemsChange is raised.
    requete.RefreshSelectedItems();
    EXPECT_EQ(refreshed.count(), 1);
    // The header plus records 1, 3 and 5 make 4 rows.
    ASSERT_EQ(requete.Rows(), 4);
    QStringList ids;
    for (int r = 1; r < requete.Rows(); ++r)
        ids << requete.TextMatrix(r, 0);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_EQ(requete.TextMatrix(2, 1), QStringLiteral("revu"));
    EXPECT_EQ(requete.TextMatrix(2, 2), QStringLiteral("7,25"));
    EXPECT_EQ(requete.TextMatrix(3, 1), QStringLiteral("Note 5"));
}

TEST_F(ResultGrid, ADoubleClickOnARowIsReportedAndOnAHeaderFitsTheColumn)
{
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("Une remarque bien plus longue que son en-tête de colonne")}});
    Requete& requete = makeGrid();
    run(individualsStatement());
    int doubleClicks = 0;
    QObject::connect(&requete, &Requete::DblClick, [&] { ++doubleClicks; });
    // Width 0 is raised to the narrowest allowed, so fitting the long remark must make the column
    // wider.
    requete.setColWidth(1, 0);
    const qint32 narrow = requete.ColWidth(1);

    // A double-click on a header fits the column to its content and raises no DblClick.
    send(headers(), QEvent::MouseButtonDblClick, headerPoint(1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubleClicks, 0);
    EXPECT_GT(requete.ColWidth(1), narrow);
    send(cells(), QEvent::MouseButtonDblClick, cellCentre(1, 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(ResultGrid, KeysReachTheHostWhichMayEatThem)
{
    addIndividus(3);
    Requete& requete = makeGrid();
    run(individualsStatement());
    QStringList seen;
    // The host handler sees Shift + Down as code 40 with shift 1, and setting code to 0 keeps the
    // grid from acting on the key.
    QObject::connect(&requete, &Requete::KeyDown, [&](qint16& code, qint16& shift) {
        if (code != 40)
            return;
        seen << QStringLiteral("down %1 %2").arg(code).arg(shift);
        code = 0;
    });
    // KeyUp still reaches the host after KeyDown has eaten the key, with code 40 again.
    QObject::connect(&requete, &Requete::KeyUp, [&](qint16& code, qint16&) {
        if (code == 40)
            seen << QStringLiteral("up %1").arg(code);
    });
    requete.MSGridRun()->setFocus();
    QTest::keyClick(requete.MSGridRun(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("down 40 1"), QStringLiteral("up 40")}));
    // The eaten key did not move the current row.
    EXPECT_EQ(requete.Row(), 1);
}

} // namespace
