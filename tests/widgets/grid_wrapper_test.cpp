/*
 * Drives cl_MSFlexgrid over the real, shown QTableWidget of GridFixture, mostly with real mouse
 * clicks. It covers selection by click, Shift, Ctrl and identifier list, all, none and inverse;
 * header sorting; starting a drag; removing rows; copying to the clipboard and exporting CSV;
 * hooking the mouse wheel; fitting columns; and the selection colours. Row identifiers live in the
 * column-0 items, and the fixture's connections count selection changes, right clicks and header
 * clicks. readCsv parses what ExportCSV writes, so the export can be checked to read back
 * unchanged. FakeFileDialog and ScriptedMessages answer in place of the save dialog and the
 * message box.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include "common/file_dialog.h"
#include "grid_fixture.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"
#include "widgets/grids/mouse_wheel.h"

namespace {

using gridtest::GridFixture;
using gridtest::Row;

// Reads a CSV text as RFC 4180 says, with ";" between fields: quoted fields may hold the
// separator, doubled quotes and line breaks; lines end with CR LF.
QList<QStringList> readCsv(const QString& text)
{
    QList<QStringList> lines;
    QStringList fields;
    QString field;
    bool quoted = false;
    // Walks the text one character at a time, with quoted telling whether the position is inside a
    // quoted field.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one literal quote and both characters are used
            // up; a lone quote ends the quoting.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            fields.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            fields.append(field);
            lines.append(fields);
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text that does not end with CR LF leaves a field pending: "a;b" gives no lines and fails
    // this check.
    EXPECT_TRUE(field.isEmpty() && fields.isEmpty()) << "the text does not end with a line end";
    return lines;
}

class FakeFileDialog : public FileDialogPresenter
{
public:
    // Installs itself as the file dialog for its lifetime and returns the same answer to every
    // request; an empty answer acts as a cancelled dialog.
    explicit FakeFileDialog(QString answer) : m_answer(std::move(answer)), m_installed(this) {}
    QString choose(const FileDialogRequest& request) override
    {
        // Each request is kept so a test can check the mode and filter it was asked with.
        requests.append(request);
        return m_answer;
    }
    QList<FileDialogRequest> requests;

private:
    QString m_answer;
    services::Installed<FileDialogPresenter> m_installed;
};

using GridWrapper = GridFixture;

TEST_F(GridWrapper, AnEmptyGridAnswersNothingAndRaisesOnlyWhatAlwaysRaises)
{
    gridtest::fillGrid(*grid, {QStringLiteral("Nom")}, {});
    EXPECT_EQ(wrapper.Count(), 0);
    EXPECT_EQ(wrapper.SelCount(), 0);
    EXPECT_EQ(wrapper.KeyAll(), QString());
    EXPECT_EQ(wrapper.KeySelected(), QString());
    // An empty grid gives -1 here, while a filled grid with nothing current gives 0, as later
    // tests show.
    EXPECT_EQ(wrapper.IDSelected(), -1);
    EXPECT_EQ(wrapper.RowIDItem(0), -1);
    // SelectAll and SelectInverse raise nothing on an empty grid, while SelectNone and
    // setKeySelected each raise SelectionChange even with no rows.
    wrapper.SelectAll();
    wrapper.SelectInverse();
    EXPECT_EQ(selectionChanges, 0);
    wrapper.SelectNone();
    EXPECT_EQ(selectionChanges, 1);
    wrapper.setKeySelected(QStringLiteral("1"));
    EXPECT_EQ(selectionChanges, 2);
    // A click on the header or in the grid sorts and selects nothing.
    clickHeader(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(headerClicks.isEmpty());
    EXPECT_EQ(selectionChanges, 2);
    EXPECT_FALSE(grid->horizontalHeader()->isSortIndicatorShown());
    // Remove on an empty grid leaves it empty.
    wrapper.Remove(1);
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(GridWrapper, ClicksSelectOneRowShiftClicksARangeCtrlClicksToggle)
{
    fillNumbered(6);
    click(2);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("20"));
    EXPECT_EQ(wrapper.IDSelected(), 20);
    // The Shift-click spans from the current row 2 down to row 4.
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("20,30,40"));
    // The row clicked first stays current: it anchors the next range.
    EXPECT_EQ(wrapper.IDSelected(), 20);
    // The range comes from row 2 upward, so rows 3 and 4 leave the selection.
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("10,20"));
    click(6, Qt::ControlModifier);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("10,20,60"));
    click(1, Qt::ControlModifier);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("20,60"));
    EXPECT_EQ(wrapper.SelCount(), 2);
    // Each of the five clicks raised exactly one change.
    EXPECT_EQ(selectionChanges, 5);

    // Any other combination of keys acts as a plain click; so does the right button.
    click(5, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("50"));
    click(3, Qt::AltModifier);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("30"));
    // The right click also counts one RightClick.
    click(2, Qt::ControlModifier, Qt::RightButton);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("20"));
    EXPECT_EQ(rightClicks, 1);

    // A click below the last row clears the selection and the current row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, rowPoint(6).y() + grid->rowHeight(5) * 2));
    EXPECT_EQ(wrapper.KeySelected(), QString());
    EXPECT_EQ(wrapper.IDSelected(), 0);
    // From five, four more clicks each raised one change.
    EXPECT_EQ(selectionChanges, 9);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(GridWrapper, SettingKeySelectedSelectsExactlyTheNamedRowsReadBackInRowOrder)
{
    std::vector<Row> rows;
    for (const qint32 id : {12, 1, 50, 10, 30, 100})
        rows.push_back({id, {QString::number(id)}});
    gridtest::fillGrid(*grid, {QStringLiteral("ID")}, rows);

    // Spaces after commas are accepted and 999, which names no row, is dropped; the identifiers
    // 50, 10 and 30 sit in rows 3, 4 and 5, so row order and list order agree here.
    wrapper.setKeySelected(QStringLiteral("50, 10,30,999"));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("50,10,30"));
    EXPECT_EQ(wrapper.SelCount(), 3);
    EXPECT_EQ(wrapper.IDSelected(), 30); // the last row selected is current
    EXPECT_EQ(selectionChanges, 1);

    // Identifiers compare whole: neither "1" nor a pattern picks 12, 10 or 100.
    wrapper.setKeySelected(QStringLiteral("1"));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("1"));
    wrapper.setKeySelected(QStringLiteral("1*"));
    EXPECT_EQ(wrapper.KeySelected(), QString());
    wrapper.setKeySelected(QStringLiteral("1?,1#"));
    EXPECT_EQ(wrapper.KeySelected(), QString());

    // The empty list leaves no current row, so a Shift-click that follows only clears.
    wrapper.setKeySelected(QStringLiteral("12,100"));
    // After the empty list no row is current, so the Shift-click on row 4 has no anchor and
    // selects nothing.
    wrapper.setKeySelected(QString());
    EXPECT_EQ(wrapper.KeySelected(), QString());
    EXPECT_EQ(wrapper.IDSelected(), 0);
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(wrapper.KeySelected(), QString());

    EXPECT_EQ(wrapper.KeyAll(), QStringLiteral("12,1,50,10,30,100"));
    // Identifier 10 sits in the fourth row, counting from 1; an identifier no row holds gives -1.
    EXPECT_EQ(wrapper.RowIDItem(10), 4);
    EXPECT_EQ(wrapper.RowIDItem(11), -1);
}

TEST_F(GridWrapper, SelectAllInverseAndNone)
{
    fillNumbered(5);
    wrapper.setKeySelected(QStringLiteral("20,40"));
    // In rows 10 to 50, the inverse of 20 and 40 is 10, 30 and 50, and the first row newly
    // selected becomes current.
    wrapper.SelectInverse();
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("10,30,50"));
    EXPECT_EQ(wrapper.IDSelected(), 10); // the first row newly selected
    wrapper.SelectAll();
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("10,20,30,40,50"));
    EXPECT_EQ(wrapper.IDSelected(), 10);
    wrapper.SelectInverse();
    // The inverse of everything is an empty selection with no current row.
    EXPECT_EQ(wrapper.SelCount(), 0);
    EXPECT_EQ(wrapper.IDSelected(), 0);
    wrapper.SelectAll();
    wrapper.SelectNone();
    EXPECT_EQ(wrapper.SelCount(), 0);
    // Each of the six calls raised one change: on a filled grid all of them report.
    EXPECT_EQ(selectionChanges, 6);
}

TEST_F(GridWrapper, TwoHeaderClicksSortAscendingThenDescendingWithTheIndicator)
{
    gridtest::fillGrid(*grid, {QStringLiteral("ID"), QStringLiteral("Nom"), QStringLiteral("Nombre")},
                       {{1, {QStringLiteral("1"), QStringLiteral("zèbre"), QStringLiteral("10")}},
                        {2, {QStringLiteral("2"), QStringLiteral("Eglise"), QStringLiteral("2")}},
                        {3, {QStringLiteral("3"), QStringLiteral("abc"), QString()}},
                        {4, {QStringLiteral("4"), QStringLiteral("école"), QStringLiteral("-1,5")}},
                        {5, {QStringLiteral("5"), QStringLiteral("Abc"), QStringLiteral("1")}}});
    wrapper.setKeySelected(QStringLiteral("2,4"));
    QHeaderView* header = grid->horizontalHeader();

    // The first click ascends, comparing without case or accents: "école" comes before "Eglise",
    // and "abc" stays ahead of "Abc" as in row order.
    clickHeader(1);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("abc"), QStringLiteral("Abc"), QStringLiteral("école"),
                                      QStringLiteral("Eglise"), QStringLiteral("zèbre")}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(wrapper.CroissantOrder());
    EXPECT_EQ(wrapper.ColSorted, 1);
    EXPECT_EQ(headerClicks, QList<int>{1});

    // The second click on the same column descends, yet "abc" and "Abc" keep their order.
    clickHeader(1);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("zèbre"), QStringLiteral("Eglise"), QStringLiteral("école"),
                                      QStringLiteral("abc"), QStringLiteral("Abc")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_FALSE(wrapper.CroissantOrder());
    EXPECT_EQ(headerClicks, (QList<int>{1, 1}));
    // Identifiers, cells and the selection move with their rows.
    EXPECT_EQ(wrapper.KeyAll(), QStringLiteral("1,2,4,3,5"));
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                      QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("2,4"));

    // A column of numbers (a blank cell aside) sorts as numbers; another column ascends.
    clickHeader(2);
    EXPECT_EQ(column(2), (QStringList{QString(), QStringLiteral("-1,5"), QStringLiteral("1"), QStringLiteral("2"),
                                      QStringLiteral("10")}));
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(wrapper.KeyAll(), QStringLiteral("3,4,5,2,1"));
    // The same rows 2 and 4 stay selected and now read back in their new row order.
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("4,2"));
}

// Equal cells keep their order whichever way the column sorts; one text among numbers
// sorts the column as text; a row moves whole, a missing cell and the current row with it.
TEST_F(GridWrapper, EqualCellsKeepTheirOrderBothWaysAndEachRowMovesWhole)
{
    gridtest::fillGrid(*grid, {QStringLiteral("ID"), QStringLiteral("Nom"), QStringLiteral("Mixte")},
                       {{1, {QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("3")}},
                        {2, {QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("x")}},
                        {3, {QStringLiteral("3"), QStringLiteral("B"), QStringLiteral("10")}},
                        {4, {QStringLiteral("4"), QStringLiteral("a"), QStringLiteral("2")}},
                        {5, {QStringLiteral("5"), QString(), QString()}}});
    // Row 5 loses its column-1 item altogether, not just its text.
    delete grid->takeItem(4, 1);
    wrapper.setKeySelected(QStringLiteral("3,5"));
    const qint32 current = wrapper.IDSelected();
    ASSERT_GT(current, 0);

    wrapper.setCroissantOrder(true);
    // Ascending puts the missing cell first; rows 2 and 4 ("a") and rows 1 and 3 ("b", "B") keep
    // their order.
    wrapper.ColSort(1);
    EXPECT_EQ(wrapper.KeyAll(), QStringLiteral("5,2,4,1,3"));
    EXPECT_EQ(grid->item(0, 1), nullptr);
    // Row 5 now comes before row 3, so the selection reads back as "5,3".
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("5,3"));
    EXPECT_EQ(wrapper.IDSelected(), current);

    wrapper.setCroissantOrder(false);
    // Descending moves the missing cell last, and the equal cells still keep 1 before 3 and 2
    // before 4.
    wrapper.ColSort(1);
    EXPECT_EQ(wrapper.KeyAll(), QStringLiteral("1,3,2,4,5"));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a"),
                                      QStringLiteral("a"), QString()}));
    EXPECT_EQ(grid->item(4, 1), nullptr);
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("x"),
                                      QStringLiteral("2"), QString()}));
    EXPECT_EQ(wrapper.IDSelected(), current);

    wrapper.setCroissantOrder(true);
    // The "x" among the numbers makes column 2 compare as text, so "10" sorts before "2".
    wrapper.ColSort(2);
    EXPECT_EQ(column(2), (QStringList{QString(), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("3"),
                                      QStringLiteral("x")}));
    EXPECT_EQ(wrapper.KeyAll(), QStringLiteral("5,3,4,1,2"));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("5,3"));
    EXPECT_EQ(wrapper.IDSelected(), current);
}

// The first header click on column 0 of a fresh wrapper sorts it descending.
TEST_F(GridWrapper, AFirstClickOnColumnZeroOfAFreshWrapperSortsDescending)
{
    fillNumbered(3);
    clickHeader(0);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("r3"), QStringLiteral("r2"), QStringLiteral("r1")}));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(GridWrapper, WithDragAllowedAPressKeepsTheSelectionUntilTheButtonGoesUp)
{
    fillNumbered(5);
    // With AllowOLEDrop, a press on an already selected row keeps the whole selection; only the
    // release narrows it to that row.
    wrapper.AllowOLEDrop = true;
    wrapper.setKeySelected(QStringLiteral("20,30,40"));
    selectionChanges = 0;

    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(3));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("20,30,40"));
    EXPECT_EQ(selectionChanges, 0);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(3));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("30"));
    EXPECT_EQ(selectionChanges, 1);

    // A right click on a selected row: RightClick sees the whole selection first.
    wrapper.setKeySelected(QStringLiteral("20,30,40"));
    QString seenByRightClick;
    // The handler reads the selection at the moment RightClick is raised, which is before the
    // click narrows it to row 4.
    QObject::connect(&wrapper, &cl_MSFlexgrid::RightClick, [&] { seenByRightClick = wrapper.KeySelected(); });
    click(4, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(seenByRightClick, QStringLiteral("20,30,40"));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("40"));

    // A press on a row that is not selected selects it as usual.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("10"));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("10"));
}

TEST_F(GridWrapper, MovingWithTheButtonDownOnASelectedRowAsksTheHostForTheDrag)
{
    fillNumbered(5);
    int asked = 0;
    // The hook returns no data, so no drag starts and the test only counts how often the host is
    // asked.
    wrapper.setDragDataHook([&]() -> QMimeData* {
        ++asked;
        return nullptr; // the host has nothing to drag: no drag starts
    });
    wrapper.setKeySelected(QStringLiteral("20,30"));
    const QPoint from = rowPoint(2);
    // The move target lies further than the start-drag distance below the press.
    const QPoint to = from + QPoint(0, QApplication::startDragDistance() + grid->rowHeight(0));

    // Without AllowOLEDrop nothing is dragged, and the press selected its row alone.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The move holds the left button in its buttons, sent straight to the viewport as a drag move.
    QMouseEvent move(QEvent::MouseMove, to, grid->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    // Without AllowOLEDrop the hook is never asked, and the press selected row 2 alone.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("20"));

    wrapper.AllowOLEDrop = true;
    wrapper.setKeySelected(QStringLiteral("20,30"));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QApplication::sendEvent(grid->viewport(), &move);
    // With AllowOLEDrop the move asks the hook once and the selection of 20 and 30 is kept.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wrapper.KeySelected(), QStringLiteral("20,30"));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

TEST_F(GridWrapper, RemoveTakesOutOneDataRowAndNothingElse)
{
    fillNumbered(1);
    // Data rows count from 1, so 0 and 2 are out of range for a single row and change nothing.
    wrapper.Remove(0);
    wrapper.Remove(2);
    EXPECT_EQ(wrapper.Count(), 1);
    wrapper.Remove(1);
    EXPECT_EQ(wrapper.Count(), 0);
    EXPECT_EQ(grid->rowCount(), 0);
    // Removing the last row leaves the empty grid's -1 and raises no selection change.
    EXPECT_EQ(wrapper.IDSelected(), -1);
    EXPECT_EQ(selectionChanges, 0);

    fillNumbered(3);
    // Row 2 holds identifier 20.
    wrapper.Remove(2);
    EXPECT_EQ(wrapper.KeyAll(), QStringLiteral("10,30"));
}

TEST_F(GridWrapper, CopiesTheCurrentCellAndTheSelectedRowsAsCsvLines)
{
    gridtest::fillGrid(*grid, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                       {{1, {QStringLiteral("a"), QString(), QString(), QString()}},
                        {2, {QString(), QStringLiteral("b;c"), QStringLiteral("dit \"oui\""), QString()}},
                        {3, {QStringLiteral("x"), QStringLiteral("deux\nlignes"), QString(), QStringLiteral("é")}}});
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    // With nothing selected and no current row, neither copy touches the clipboard.
    wrapper.CopyRowSel();
    wrapper.CopyCell();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")); // nothing selected, no current row

    wrapper.SelectAll();
    wrapper.CopyRowSel();
    // Each selected row becomes one line ending in CR LF, with fields joined by ";"; filled fields
    // are quoted with inner quotes doubled and line breaks kept, empty fields stay bare, and empty
    // fields at the end of a row are left out, so row 1 gives just "a".
    EXPECT_EQ(clipboard->text(), QStringLiteral("\"a\"\r\n"
                                                ";\"b;c\";\"dit \"\"oui\"\"\"\r\n"
                                                "\"x\";\"deux\nlignes\";;\"é\"\r\n"));

    click(2);
    // Clicking column 2 of row 2 makes that cell current; CopyCell copies its text as it is,
    // without quoting.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2, 2));
    wrapper.CopyCell();
    EXPECT_EQ(clipboard->text(), QStringLiteral("dit \"oui\""));
}

TEST_F(GridWrapper, ExportWritesEveryRowAsRfc4180TextThatReadsBackUnchanged)
{
    const QStringList headers{QStringLiteral("Nom"), QStringLiteral("Note"), QStringLiteral("Lieu")};
    const std::vector<Row> rows{
        {1, {QStringLiteral("Épilobe"), QStringLiteral("a;b"), QStringLiteral("\"dit\" là")}},
        {2, {QStringLiteral("deux\r\nlignes"), QString(), QStringLiteral("fin\n")}},
        {3, {QString(), QString(), QString()}},
    };
    gridtest::fillGrid(*grid, headers, rows);
    support::TempFolder folder;
    QString path = folder.file(QStringLiteral("grille.csv"));
    // A path that is already set writes there without asking for a name.
    wrapper.ExportCSV(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with the quoted header line, with no byte-order mark before it, and holds
    // UTF-8.
    EXPECT_TRUE(bytes.startsWith("\"Nom\";\"Note\";\"Lieu\"\r\n\"\xc3\x89pilobe\";"));
    QList<QStringList> expected{headers};
    for (const Row& row : rows)
        expected.append(row.cells);
    // Every row, the empty one and the cell with CR LF included, must come back field for field.
    EXPECT_EQ(readCsv(QString::fromUtf8(bytes)), expected);
}

TEST_F(GridWrapper, ExportAsksForANameAndShowsWhyAFileCannotBeWritten)
{
    fillNumbered(2);
    support::TempFolder folder;
    {
        FakeFileDialog dialog(folder.file(QStringLiteral("choisi.csv")));
        QString path;
        // An empty path makes ExportCSV ask for a name to save under with filter 3, write there
        // and pass the chosen path back in its argument.
        wrapper.ExportCSV(path);
        EXPECT_EQ(path, folder.file(QStringLiteral("choisi.csv")));
        ASSERT_EQ(dialog.requests.size(), 1);
        EXPECT_EQ(dialog.requests.first().mode, FileDialogRequest::Mode::Save);
        EXPECT_EQ(dialog.requests.first().filter, FileDialogFilter(3));
        EXPECT_TRUE(QFile::exists(path));
    }
    {
        // A cancelled dialog leaves the path empty.
        FakeFileDialog cancelled{QString()};
        QString path;
        wrapper.ExportCSV(path);
        EXPECT_TRUE(path.isEmpty());
    }

    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    // The folder "absent" does not exist, so the file cannot be created.
    QString path = folder.file(QStringLiteral("absent/grille.csv"));
    wrapper.ExportCSV(path);
    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& shown = messages.messages().first();
    // The prompt holds a fixed text ending in CR, followed by the system's reason, in an OK-only
    // critical box with its own title.
    EXPECT_TRUE(shown.prompt.startsWith(QStringLiteral(
        "Impossible d'accéder au fichier. Vérifiez qu'il est bien présent et qu'il n'est ouvert par aucune "
        "autre applications :\r")));
    EXPECT_GT(shown.prompt.size(), shown.prompt.indexOf(u'\r') + 1); // the system's reason follows
    EXPECT_EQ(shown.title, QStringLiteral("Exportation CSV"));
    EXPECT_EQ(shown.style, desktop::vbOKOnly + desktop::vbCritical);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(GridWrapper, FocusHooksTheWheelAndLosingItUnhooks)
{
    fillNumbered(3);
    QLineEdit* other = new QLineEdit(&form);
    other->show();
    // The click gives the grid focus, which hooks the mouse wheel to it and sets FormParent to the
    // form.
    click(1);
    EXPECT_EQ(MouseWheelGrid(), grid);
    EXPECT_EQ(wrapper.FormParent, &form);
    other->setFocus();
    // Pending events are delivered so the focus change has reached the wrapper before the check.
    QApplication::processEvents();
    EXPECT_EQ(MouseWheelGrid(), nullptr);
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(MouseWheelGrid(), grid);
}

TEST_F(GridWrapper, ColumnsAreFittedAndTheLastOneFillsTheGrid)
{
    fillNumbered(3);
    grid->setColumnWidth(0, 5);
    grid->setColumnWidth(1, 5);
    wrapper.ColAutoSize(-1);
    const QFontMetrics metrics = grid->fontMetrics();
    // The headers are longer than every cell, so they set the widths, each plus 13 pixels.
    EXPECT_EQ(grid->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Nom")) + 13);
    EXPECT_EQ(grid->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("Autre")) + 13);

    wrapper.AjustColWidth();
    // AjustColWidth widens the columns until they fill the viewport's width exactly.
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
    // Columns already wider than the grid stay as they are.
    grid->setColumnWidth(0, 1000);
    wrapper.AjustColWidth();
    EXPECT_EQ(grid->columnWidth(0), 1000);
    EXPECT_EQ(wrapper.Header(1), QStringLiteral("Autre"));
    EXPECT_EQ(wrapper.Cols(), 2);
}

} // namespace

namespace {

// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Only counts: returning false lets every event go on to the viewport.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST_F(GridWrapper, SelectingEveryRowChangesTheSelectionAtOnceWithOnePainting)
{
    fillNumbered(2000);
    // A scattered selection of six rows is set first, so the changes below have something to
    // clear.
    wrapper.setKeySelected(QStringLiteral("20,40,60,80,100,120"));
    QApplication::processEvents();
    int changes = 0;
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, [&] { ++changes; });
    PaintCounter counter;
    grid->viewport()->installEventFilter(&counter);
    wrapper.SelectAll();
    QApplication::processEvents();
    // Across 2000 rows, selecting everything must reach the selection model in at most two changes
    // and repaint the viewport at most once.
    EXPECT_LE(changes, 2); // the old selection goes, the new one comes
    EXPECT_LE(counter.paints, 1);
    changes = 0;
    counter.paints = 0;
    wrapper.setKeySelected(QStringLiteral("20,40,60,80,100,120"));
    wrapper.SelectInverse();
    QApplication::processEvents();
    EXPECT_LE(changes, 4);
    EXPECT_LE(counter.paints, 1);
    // Inverting 6 selected rows of 2000 leaves 1994 selected.
    EXPECT_EQ(wrapper.SelCount(), 1994);
}

} // namespace

namespace {

TEST_F(GridWrapper, SelectedRowsShowTheSelectionColourAndColumnZeroTheHeaderColour)
{
    gridtest::fillGrid(*grid, {QStringLiteral("A"), QStringLiteral("B")},
                       {{1, {QString(), QString()}}, {2, {QString(), QString()}}});
    wrapper.setKeySelected(QStringLiteral("2"));
    // The viewport is grabbed once, after row 2 is selected.
    const QImage image = grid->viewport()->grab().toImage();
    auto colourAt = [&](int row, int col) {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
        // Cell rectangles are in logical pixels, so scaling by the device pixel ratio finds the
        // same point in the grabbed image.
        return image.pixelColor(cell.center() * grid->devicePixelRatioF());
    };
    // The style may shade a selection by a step or two.
    auto near = [&](int row, int col, QPalette::ColorRole role) {
        const QColor seen = colourAt(row, col);
        const QColor wanted = grid->palette().color(QPalette::Active, role);
        // Each of red, green and blue must lie within 3 of the palette colour.
        return std::abs(seen.red() - wanted.red()) <= 3 && std::abs(seen.green() - wanted.green()) <= 3
            && std::abs(seen.blue() - wanted.blue()) <= 3;
    };
    // Column 0 of an unselected row shows the button colour and the other columns the base colour;
    // a selected row shows the highlight in both.
    EXPECT_TRUE(near(1, 0, QPalette::Button));
    EXPECT_TRUE(near(1, 1, QPalette::Base));
    EXPECT_TRUE(near(2, 0, QPalette::Highlight));
    EXPECT_TRUE(near(2, 1, QPalette::Highlight));
    EXPECT_FALSE(near(1, 1, QPalette::Highlight));
}

} // namespace
