/*
 * Wraps a QTableWidget in the program's grid behaviour. Rows are numbered from 1 with row 0 as the
 * header, and each row's identifier sits under RowDataRole in column 0. The wrapper filters the
 * grid, its viewport and its header viewport, so every press, move and release goes through
 * mouseDown, mouseMove and mouseUp, and the selection changes only through applySelection.
 * Selection is worked on as one flag per row; sorting ranks the column's texts and lets the grid
 * move its own rows; copying and exporting write CSV text. The mouse wheel is hooked to the grid
 * while it has focus.
 */
#include "widgets/grids/grid_wrapper.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/csv_text.h"
#include "common/dates.h"
#include "common/file_dialog.h"
#include "common/list_helpers.h"
#include "platform/db/collation.h"
#include "platform/desktop/message_service.h"
#include "widgets/grids/grid_columns.h"
#include "widgets/grids/mouse_wheel.h"

namespace {

// The narrowest that AjustColWidth leaves the last column, in pixels.
constexpr int kMinimumLastColumn = 50;
// The file kind of CSV exports in the file dialog.
constexpr int kCsvFileKind = 3;

// Column 0 stands as the rows' header: painted in the header colour unless selected.
class RowHeaderDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the background changes; selected rows keep the selection colours.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            option->backgroundBrush = option->palette.brush(QPalette::Button);
    }
};

// Stands in a cell of the sorted column while the grid sorts its rows: it compares by the
// rank of the cell it stands for, and gives that cell back afterwards.
class SortKeyItem : public QTableWidgetItem
{
public:
    SortKeyItem(QTableWidgetItem* original, int rank)
        : QTableWidgetItem(QTableWidgetItem::UserType), m_original(original), m_rank(rank)
    {
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        return m_rank < static_cast<const SortKeyItem&>(other).m_rank;
    }
    QTableWidgetItem* takeOriginal()
    {
        QTableWidgetItem* original = m_original;
        m_original = nullptr;
        return original;
    }

private:
    QTableWidgetItem* m_original;
    int m_rank;
};

// A cell's text read as a number: with a decimal point, else in the regional settings,
// else with a decimal comma.
bool readNumber(const QLocale& regional, const QString& text, double& number)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    number = trimmed.toDouble(&ok);
    if (!ok)
        number = regional.toDouble(trimmed, &ok);
    // A decimal comma is tried only for a text with a single comma and no point, so 1,5 reads as
    // 1.5 when the regional settings do not accept it.
    if (!ok && trimmed.count(u',') == 1 && !trimmed.contains(u'.'))
        number = QString(trimmed).replace(u',', u'.').toDouble(&ok);
    // Infinite and NaN results count as not a number.
    return ok && std::isfinite(number);
}

// Each text's rank in the column's order; equal texts share their rank. When every cell
// that is not blank reads as a number, the column sorts as numbers, blank cells first;
// otherwise as text in the program's order.
std::vector<int> sortRanks(const QStringList& texts)
{
    const int count = int(texts.size());
    const QLocale regional = RegionalSettings();
    std::vector<double> numbers(size_t(count), 0.0);
    std::vector<char> blank(size_t(count), 0);
    bool numeric = false;
    // The scan stops at the first text that is not blank and does not read as a number, which
    // leaves the column sorted as text. A column of blanks alone also sorts as text.
    for (int i = 0; i < count; ++i) {
        if (texts.at(i).trimmed().isEmpty()) {
            blank[size_t(i)] = 1;
            continue;
        }
        numeric = readNumber(regional, texts.at(i), numbers[size_t(i)]);
        if (!numeric)
            break;
    }
    // Text keys come from db::textSortKey and are compared byte by byte.
    std::vector<QByteArray> keys;
    if (!numeric) {
        keys.reserve(size_t(count));
        for (const QString& text : texts)
            keys.push_back(db::textSortKey(text));
    }
    auto compare = [&](int a, int b) -> int {
        if (!numeric)
            return keys[size_t(a)].compare(keys[size_t(b)]);
        if (blank[size_t(a)] != blank[size_t(b)])
            return blank[size_t(a)] ? -1 : 1;
        const double x = numbers[size_t(a)];
        const double y = numbers[size_t(b)];
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    // The indexes are sorted stably, and then ranks count the distinct values in sorted order.
    // Texts 10, 2, 2 and a blank give the order blank, 2, 2, 10 and the ranks 2, 1, 1, 0.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    std::vector<int> ranks(size_t(count), 0);
    int rank = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && compare(order[size_t(i - 1)], order[size_t(i)]) != 0)
            ++rank;
        ranks[size_t(order[size_t(i)])] = rank;
    }
    return ranks;
}

// The key code of the program's mouse handlers: 1 Shift, 2 Ctrl, 4 Alt, added together.
int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code += 1;
    if (modifiers & Qt::ControlModifier)
        code += 2;
    if (modifiers & Qt::AltModifier)
        code += 4;
    // Meta adds 8. mouseDown treats only 1 and 2 apart from a plain click.
    if (modifiers & Qt::MetaModifier)
        code += 8;
    return code;
}

// Whether x falls on the edge between two header sections, where a press resizes.
bool onSectionEdge(const QHeaderView& header, int x)
{
    const int visual = header.visualIndexAt(x);
    if (visual < 0)
        return false;
    const int logical = header.logicalIndex(visual);
    const int start = header.sectionViewportPosition(logical);
    const int grip = header.style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, &header);
    // A point within the grip margin of either end counts. The left edge of the first visible
    // section has no neighbour, so it does not count. Right-to-left headers swap the ends.
    bool atStart = x < start + grip;
    bool atEnd = x > start + header.sectionSize(logical) - grip;
    if (header.isRightToLeft())
        std::swap(atStart, atEnd);
    return atEnd || (atStart && visual > 0);
}

// Whether the event is one of the mouse events that the grid's handlers take.
bool isMouseEvent(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

cl_MSFlexgrid::cl_MSFlexgrid(QObject* parent)
    : QObject(parent)
{
}

// The wheel hook is released only when it points at this grid, so another grid's hook stays in
// place.
cl_MSFlexgrid::~cl_MSFlexgrid()
{
    if (m_grid && MouseWheelGrid() == m_grid)
        UnhookMouseWheel();
}

QTableWidget* cl_MSFlexgrid::MSFlexGrid1() const
{
    return m_grid;
}

// The filters move from the old grid to the new one. Selection is by whole rows. Qt's own sorting,
// dragging and header clicks are off, because the wrapper does each of them itself.
void cl_MSFlexgrid::setMSFlexGrid1(QTableWidget* grid)
{
    if (m_grid) {
        m_grid->removeEventFilter(this);
        m_grid->viewport()->removeEventFilter(this);
        m_grid->horizontalHeader()->viewport()->removeEventFilter(this);
    }
    m_grid = grid;
    if (!grid)
        return;
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The wrapper alone changes the selection; the keyboard moves the current cell only.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setSortingEnabled(false);
    grid->setDragEnabled(false);
    grid->setItemDelegateForColumn(0, new RowHeaderDelegate(grid));
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    header->viewport()->installEventFilter(this);
}

void cl_MSFlexgrid::setDragDataHook(DragDataHook hook)
{
    m_dragData = std::move(hook);
}

// --- Rows, cells and the current cell, in the program's numbering -----------------------

int cl_MSFlexgrid::rows() const
{
    // Counts the header as a row: 3 data rows give 4, and no grid gives 0.
    return m_grid ? m_grid->rowCount() + 1 : 0;
}

bool cl_MSFlexgrid::isEmpty() const
{
    return rows() < 2;
}

int cl_MSFlexgrid::currentRow() const
{
    if (!m_grid)
        return 0;
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    // 0 when there is no current cell, since row 0 is the header.
    return current.isValid() ? current.row() + 1 : 0;
}

int cl_MSFlexgrid::currentCol() const
{
    if (!m_grid)
        return 0;
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    return current.isValid() ? current.column() : 0;
}

// Row 0, or a row past the last, clears the current index; the column is clamped to the columns
// there are. NoUpdate moves the current cell without touching the selection.
void cl_MSFlexgrid::setCurrent(int row, int col)
{
    if (!m_grid)
        return;
    QItemSelectionModel* selection = m_grid->selectionModel();
    if (row < 1 || row >= rows())
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    else
        selection->setCurrentIndex(m_grid->model()->index(row - 1, std::clamp(col, 0, std::max(0, Cols() - 1))),
                                   QItemSelectionModel::NoUpdate);
}

qint32 cl_MSFlexgrid::rowData(int row) const
{
    const QTableWidgetItem* item = m_grid ? m_grid->item(row - 1, 0) : nullptr;
    // 0 when the row has no item in column 0.
    return item ? item->data(RowDataRole).toInt() : 0;
}

QString cl_MSFlexgrid::cellText(int row, int col) const
{
    // Row 0 reads the header; other rows shift down by one onto the table's rows.
    if (row == 0)
        return headerText(col);
    const QTableWidgetItem* item = m_grid ? m_grid->item(row - 1, col) : nullptr;
    return item ? item->text() : QString();
}

QString cl_MSFlexgrid::headerText(int col) const
{
    const QTableWidgetItem* item = m_grid ? m_grid->horizontalHeaderItem(col) : nullptr;
    return item ? item->text() : QString();
}

// --- Selection -------------------------------------------------------------------------

std::vector<char> cl_MSFlexgrid::selectedFlags() const
{
    // One flag per data row, counted from 0, so flag i stands for program row i + 1.
    std::vector<char> flags(size_t(std::max(0, rows() - 1)), 0);
    if (!m_grid)
        return flags;
    const QItemSelection selection = m_grid->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            flags[size_t(r)] = 1;
    }
    return flags;
}

// Makes the selection exactly the flagged rows, in one change of the selection model:
// the old selection goes first, so that Qt never compares two long lists of ranges.
void cl_MSFlexgrid::applySelection(const std::vector<char>& flags)
{
    if (!m_grid)
        return;
    QItemSelectionModel* model = m_grid->selectionModel();
    const QAbstractItemModel* items = m_grid->model();
    const int lastCol = Cols() - 1;
    QItemSelection selection;
    const int count = int(flags.size());
    // Each run of flagged rows becomes one range across all columns: flags 1, 1, 0, 1 give rows 0
    // to 1 and row 3. Without columns, nothing is selected.
    for (int r = 0; r < count && lastCol >= 0;) {
        if (!flags[size_t(r)]) {
            ++r;
            continue;
        }
        int end = r;
        while (end + 1 < count && flags[size_t(end + 1)])
            ++end;
        selection.append(QItemSelectionRange(items->index(r, 0), items->index(end, lastCol)));
        r = end + 1;
    }
    model->clearSelection();
    if (!selection.isEmpty())
        model->select(selection, QItemSelectionModel::Select);
}

void cl_MSFlexgrid::ClearSelection()
{
    // Raises no signal; the callers that need one raise SelectionChange themselves.
    if (!isEmpty())
        m_grid->selectionModel()->clearSelection();
}

std::vector<int> cl_MSFlexgrid::SelectedRows() const
{
    std::vector<int> selected;
    if (isEmpty())
        return selected;
    const std::vector<char> flags = selectedFlags();
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i])
            selected.push_back(int(i) + 1);
    }
    return selected;
}

void cl_MSFlexgrid::SelectAll()
{
    if (isEmpty())
        return;
    applySelection(std::vector<char>(size_t(rows() - 1), 1));
    // The current cell moves to the first row and keeps its column.
    setCurrent(1, currentCol());
    emit SelectionChange();
}

void cl_MSFlexgrid::SelectInverse()
{
    if (isEmpty())
        return;
    std::vector<char> flags = selectedFlags();
    int firstNew = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        flags[i] = !flags[i];
        if (flags[i] && firstNew == 0)
            firstNew = int(i) + 1;
    }
    applySelection(flags);
    // The current cell goes to the first newly selected row. When the inversion selects nothing,
    // firstNew stays 0 and the current cell is cleared.
    setCurrent(firstNew, 0);
    emit SelectionChange();
}

void cl_MSFlexgrid::SelectNone()
{
    ClearSelection();
    emit SelectionChange();
}

int cl_MSFlexgrid::SelCount() const
{
    return int(SelectedRows().size());
}

int cl_MSFlexgrid::Count() const
{
    return std::max(0, rows() - 1);
}

QString cl_MSFlexgrid::KeyAll() const
{
    QStringList keys;
    // The identifiers of every data row, in grid order.
    for (int r = 1; r < rows(); ++r)
        keys.append(QString::number(rowData(r)));
    return keys.join(u',');
}

QString cl_MSFlexgrid::KeySelected() const
{
    QStringList keys;
    for (const int r : SelectedRows())
        keys.append(QString::number(rowData(r)));
    return keys.join(u',');
}

void cl_MSFlexgrid::setKeySelected(const QString& sIDItems)
{
    // An empty grid still raises SelectionChange.
    if (isEmpty()) {
        emit SelectionChange();
        return;
    }
    // Clearing the current cell first means a list with no match leaves no current row.
    setCurrent(0, 0);
    // The rows to find: as many as the list has items, each an identifier compared whole.
    int wanted = ListCount(sIDItems);
    QSet<qint64> identifiers;
    for (const QString& item : sIDItems.split(u',')) {
        bool ok = false;
        const qint64 id = item.trimmed().toLongLong(&ok);
        if (ok)
            identifiers.insert(id);
    }
    std::vector<char> flags(size_t(rows() - 1), 0);
    int last = 0;
    // The scan stops once as many rows as wanted are flagged, so a repeated identifier in later
    // rows is left unselected. The current cell goes to the last row matched.
    for (int r = 1; r < rows() && wanted > 0; ++r) {
        if (identifiers.contains(rowData(r))) {
            flags[size_t(r - 1)] = 1;
            last = r;
            --wanted;
        }
    }
    applySelection(flags);
    setCurrent(last, 0);
    emit SelectionChange();
}

int cl_MSFlexgrid::RowIDItem(qint32 IDItem, int FromRow) const
{
    // The search starts at FromRow, or at 1 when FromRow is lower; it returns -1 when no row has
    // the identifier.
    for (int r = std::max(1, FromRow); r < rows(); ++r) {
        if (rowData(r) == IDItem)
            return r;
    }
    return -1;
}

qint32 cl_MSFlexgrid::IDSelected() const
{
    // Gives -1 for an empty grid and 0 when there is no current row. Otherwise it gives the
    // current row's identifier, whether or not that row is selected.
    if (isEmpty())
        return -1;
    const int row = currentRow();
    return row > 0 ? rowData(row) : 0;
}

void cl_MSFlexgrid::Remove(int row)
{
    if (!m_grid || row < 1 || row >= rows())
        return;
    m_grid->removeRow(row - 1);
}

// --- Columns, sorting --------------------------------------------------------------------

int cl_MSFlexgrid::Cols() const
{
    return m_grid ? m_grid->columnCount() : 0;
}

QString cl_MSFlexgrid::Header(int column) const
{
    return headerText(column);
}

bool cl_MSFlexgrid::CroissantOrder() const
{
    return m_ascending;
}

void cl_MSFlexgrid::setCroissantOrder(bool isCroissant)
{
    m_ascending = isCroissant;
}

void cl_MSFlexgrid::ColAutoSize(int column)
{
    if (!m_grid)
        return;
    int width = 0;
    AutoSizeColumns(*m_grid, column, width);
}

// Gives the viewport's spare width to the last column. Columns summing 300 in a 400-pixel
// viewport, with a last column of 60, leave the last column at 160. Columns that already fill the
// view stay as they are.
void cl_MSFlexgrid::AjustColWidth()
{
    if (!m_grid || Cols() == 0)
        return;
    int sum = 0;
    for (int c = 0; c < Cols(); ++c)
        sum += m_grid->columnWidth(c);
    const int available = m_grid->viewport()->width();
    if (available <= sum)
        return;
    const int last = Cols() - 1;
    m_grid->setColumnWidth(last, std::max(kMinimumLastColumn, available - sum + m_grid->columnWidth(last)));
}

void cl_MSFlexgrid::ColSort(int column)
{
    if (!m_grid || column < 0 || column >= Cols())
        return;
    // ColSorted and the sort indicator are set even when there are too few rows to sort.
    ColSorted = qint16(column);
    const Qt::SortOrder order = m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
    const int count = m_grid->rowCount();
    if (count < 2)
        return;
    QStringList texts;
    texts.reserve(count);
    for (int r = 0; r < count; ++r) {
        const QTableWidgetItem* item = m_grid->item(r, column);
        texts.append(item ? item->text() : QString());
    }
    const std::vector<int> ranks = sortRanks(texts);
    // The grid sorts its own rows, so that the selection and the current cell follow them;
    // its cells compare by rank while it does. The stand-ins come and go unseen.
    QAbstractItemModel* model = m_grid->model();
    // Signals are blocked while cells are swapped, so views and listeners see no change. They are
    // unblocked for sortItems, so the selection and the current cell follow the moved rows.
    const bool blocked = model->blockSignals(true);
    for (int r = 0; r < count; ++r) {
        QTableWidgetItem* original = m_grid->takeItem(r, column);
        m_grid->setItem(r, column, new SortKeyItem(original, ranks[size_t(r)]));
    }
    model->blockSignals(blocked);
    m_grid->sortItems(column, order);
    model->blockSignals(true);
    for (int r = 0; r < count; ++r) {
        auto* key = static_cast<SortKeyItem*>(m_grid->takeItem(r, column));
        m_grid->setItem(r, column, key->takeOriginal());
        delete key;
    }
    model->blockSignals(blocked);
    emit model->dataChanged(model->index(0, column), model->index(count - 1, column));
}

// --- Clipboard and export ----------------------------------------------------------------

void cl_MSFlexgrid::CopyCell()
{
    // Nothing is copied without a current row.
    if (isEmpty() || currentRow() == 0)
        return;
    QGuiApplication::clipboard()->setText(cellText(currentRow(), currentCol()));
}

void cl_MSFlexgrid::CopyRowSel()
{
    // Each selected row becomes one line with every cell quoted. Empty cells stay empty, and empty
    // cells at the end of a row are dropped.
    const std::vector<int> selected = SelectedRows();
    if (selected.empty())
        return;
    QString text;
    for (const int r : selected) {
        QStringList cells;
        for (int c = 0; c < Cols(); ++c) {
            const QString cell = cellText(r, c);
            cells.append(cell.isEmpty() ? QString() : CsvField(cell, CsvQuoting::Always));
        }
        while (!cells.isEmpty() && cells.constLast().isEmpty())
            cells.removeLast();
        text += cells.join(kCsvSeparator) + CsvLineEnd();
    }
    QGuiApplication::clipboard()->setText(text);
}

void cl_MSFlexgrid::ExportCSV(QString& CSVFilename)
{
    // A file name is asked for only when none is given, and the chosen one is handed back through
    // CSVFilename. An empty name after the dialog means the user cancelled.
    if (CSVFilename.isEmpty())
        CSVFilename = ShowFileDialog(true, kCsvFileKind);
    if (CSVFilename.isEmpty())
        return;
    QString text;
    if (Cols() > 0) {
        // Row 0 writes the header first, and every cell is quoted.
        for (int r = 0; r < rows(); ++r) {
            for (int c = 0; c < Cols(); ++c) {
                if (c > 0)
                    text += kCsvSeparator;
                text += CsvField(cellText(r, c), CsvQuoting::Always);
            }
            text += CsvLineEnd();
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file intact.
    QSaveFile file(CSVFilename);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
    if (!written) {
        desktop::MsgBox(QStringLiteral("Impossible d'accéder au fichier. Vérifiez qu'il est bien présent et qu'il "
                                       "n'est ouvert par aucune autre applications :")
                            + u'\r' + file.errorString(),
                        desktop::vbOKOnly + desktop::vbCritical, QStringLiteral("Exportation CSV"));
    }
}

// --- Focus and mouse -----------------------------------------------------------------------

void cl_MSFlexgrid::gotFocus()
{
    // Only one grid holds the wheel hook, so the previous one is released first. FormParent
    // defaults to the grid's parent widget.
    UnhookMouseWheel();
    if (!FormParent)
        FormParent = m_grid->parentWidget();
    HookMouseWheel(FormParent, m_grid);
}

void cl_MSFlexgrid::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int mouseRow, int mouseCol)
{
    m_dragPending = false;
    m_grid->setFocus(Qt::MouseFocusReason);
    // Buttons other than the left act as a press with no modifier keys.
    const int shift = button == Qt::LeftButton ? shiftCode(modifiers) : 0;
    if (isEmpty())
        return;
    // Row 0 is the header, and -1 is below the last row.
    if (mouseRow == 0) {
        if (mouseCol < 0)
            return;
        // A click on the sorted column flips the order; a click on another column starts
        // ascending.
        m_ascending = mouseCol == ColSorted ? !m_ascending : true;
        ColSort(mouseCol);
        int col = mouseCol;
        emit HeaderClick(col);
        return;
    }
    if (mouseRow < 0) {
        setCurrent(0, 0);
        ClearSelection();
        emit SelectionChange();
        return;
    }
    if (shift == 0) {
        setCurrent(mouseRow, mouseCol);
        // A plain press on a selected row may start a drag. With AllowOLEDrop, the selection is
        // kept for the drag, and mouseUp narrows it to the current row if no drag starts.
        if (selectedFlags()[size_t(mouseRow - 1)]) {
            m_dragPending = true;
            if (AllowOLEDrop)
                return;
        }
    }
    // Shift alone extends from the current row; Ctrl alone toggles the row; any other
    // combination acts as a plain click.
    std::vector<char> flags = shift == 2 ? selectedFlags() : std::vector<char>(size_t(rows() - 1), 0);
    // Shift extends from the current row. With no current row the anchor is 0, so no row is
    // selected and the current cell is cleared.
    const int anchor = shift == 1 ? currentRow() : mouseRow;
    if (anchor > 0) {
        if (shift == 2) {
            flags[size_t(mouseRow - 1)] = !flags[size_t(mouseRow - 1)];
        } else {
            for (int r = std::min(anchor, mouseRow); r <= std::max(anchor, mouseRow); ++r)
                flags[size_t(r - 1)] = 1;
        }
    }
    applySelection(flags);
    setCurrent(anchor, mouseCol);
    emit SelectionChange();
}

void cl_MSFlexgrid::mouseMove(QMouseEvent* event)
{
    // A drag starts only after a plain press on a selected row and a move of at least the system
    // drag distance from the press.
    if (!AllowOLEDrop || !(event->buttons() & Qt::LeftButton) || !m_dragPending || !m_dragData)
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // The hook builds the drag data; a null result cancels the drag. exec blocks until the drop,
    // and its result is reported through OLECompleteDrag.
    QMimeData* data = m_dragData();
    if (!data)
        return;
    m_dragPending = false;
    auto* drag = new QDrag(m_grid);
    drag->setMimeData(data);
    const Qt::DropAction effect = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    emit OLECompleteDrag(effect);
}

void cl_MSFlexgrid::mouseUp(Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        emit RightClick();
    // A drag that was pending but never started leaves only the current row's identifier selected.
    if (AllowOLEDrop && m_dragPending) {
        m_dragPending = false;
        setKeySelected(QString::number(IDSelected()));
    }
}

bool cl_MSFlexgrid::viewportEvent(QEvent* event)
{
    // Returning true keeps the table from handling the mouse event itself.
    if (!isMouseEvent(event))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = mouse->position().toPoint();
        m_pressPosition = at;
        const int row = m_grid->rowAt(at.y());
        int col = m_grid->columnAt(at.x());
        // A press right of the last column counts as on the last column, and one left of the cells
        // as on column 0.
        if (col < 0)
            col = Cols() > 0 && at.x() >= 0 ? Cols() - 1 : 0;
        mouseDown(mouse->button(), mouse->modifiers(), row >= 0 ? row + 1 : -1, col);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // The second press of a double click changes nothing; the host still hears it.
        const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
        if (index.isValid())
            emit m_grid->doubleClicked(index);
        return true;
    }
    case QEvent::MouseMove:
        // Moves with no button held go on to the table.
        if (mouse->buttons() == Qt::NoButton)
            return false;
        mouseMove(mouse);
        return true;
    case QEvent::MouseButtonRelease:
        mouseUp(mouse->button());
        // A release also takes the wheel hook, through gotFocus.
        gotFocus();
        return true;
    default:
        return false;
    }
}

bool cl_MSFlexgrid::headerEvent(QEvent* event)
{
    if (!isMouseEvent(event))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QHeaderView* header = m_grid->horizontalHeader();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const int x = mouse->position().toPoint().x();
        // Presses near a section edge are left to the header so that columns can be resized. Other
        // presses sort through mouseDown as row 0, and a double click only marks the press.
        if (onSectionEdge(*header, x))
            return false; // the header resizes its section
        m_headerPressed = true;
        if (event->type() == QEvent::MouseButtonPress)
            mouseDown(mouse->button(), mouse->modifiers(), 0, header->logicalIndexAt(x));
        return true;
    }
    case QEvent::MouseMove:
        // m_headerPressed keeps the moves and the release that follow a sorting press away from
        // the header.
        return m_headerPressed;
    case QEvent::MouseButtonRelease:
        if (!m_headerPressed)
            return false;
        m_headerPressed = false;
        mouseUp(mouse->button());
        return true;
    default:
        return false;
    }
}

bool cl_MSFlexgrid::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_grid)
        return false;
    // Focus events on the grid itself only manage the wheel hook, and they still pass on to the
    // grid.
    if (watched == m_grid.data()) {
        if (event->type() == QEvent::FocusIn)
            gotFocus();
        else if (event->type() == QEvent::FocusOut && MouseWheelGrid() == m_grid)
            UnhookMouseWheel();
        return false;
    }
    if (watched == m_grid->viewport())
        return viewportEvent(event);
    if (watched == m_grid->horizontalHeader()->viewport())
        return headerEvent(event);
    return false;
}
