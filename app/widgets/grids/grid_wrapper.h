#pragma once

// cl_MSFlexgrid makes every list grid of the program behave alike: each data row stands
// for one item and carries its identifier; rows are selected with the mouse (click,
// Shift-click, Ctrl-click) and the selection is read and set as comma lists of
// identifiers; a click on a column header sorts by that column; columns can be fitted; a
// cell or the selected rows go to the clipboard; the grid is exported as a CSV file; and
// the mouse wheel pages through the grid while it has the focus (widgets/grids/mouse_wheel.h).
//
// The host makes the wrapper, gives it its grid (setMSFlexGrid1) and fills the grid
// itself: header texts in the horizontal header items, one row per item with the item's
// identifier in the RowDataRole of its column-0 item. Rows are numbered here as the
// program always numbered them: row 0 is the header, the first data row is 1.
//
// The selection is the view's own selection model, whole rows, changed only by the
// wrapper; column 0 is painted in the header colour. The sort mark is the header's sort
// indicator. Nothing here reports an error but ExportCSV, whose failure is shown.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QEvent;
class QMimeData;
class QMouseEvent;
class QTableWidget;
class QWidget;

// The role of a row's identifier (32-bit), in its column-0 item.
inline constexpr int RowDataRole = Qt::UserRole + 1;

class cl_MSFlexgrid : public QObject
{
    Q_OBJECT

public:
    explicit cl_MSFlexgrid(QObject* parent = nullptr);
    ~cl_MSFlexgrid() override;

    // The column that ColSort last sorted; a header click on it reverses the order.
    qint16 ColSorted = 0;
    // When set, a press on a selected row keeps the selection, and moving the mouse with
    // the left button down starts a drag of the data that the drag hook gives.
    bool AllowOLEDrop = false;
    // The form that takes the mouse-wheel hook; the grid's parent when none is set at the
    // grid's first focus.
    QPointer<QWidget> FormParent;

    // The wrapped grid. Giving it sets it up: selection by the wrapper alone (whole rows),
    // no sorting or dragging of its own, column 0 in the header colour.
    QTableWidget* MSFlexGrid1() const;
    void setMSFlexGrid1(QTableWidget* grid);

    // What a drag carries: the host's data, or null for no drag.
    using DragDataHook = std::function<QMimeData*()>;
    void setDragDataHook(DragDataHook hook);

    // Fits one column (0 or more) or every column (negative) to its texts.
    void ColAutoSize(int column);
    // Widens the last column so that the columns fill the grid (at least 50 pixels).
    void AjustColWidth();
    // True while the order is ascending; setting it does not sort again.
    bool CroissantOrder() const;
    void setCroissantOrder(bool isCroissant);
    QString Header(int column) const;
    int Cols() const;
    // The current cell's text to the clipboard (nothing on an empty grid or without a
    // current data row).
    void CopyCell();
    // The selected rows to the clipboard, one CSV line each; an empty cell is written as
    // nothing and empty last cells leave no ";". No selected row: the clipboard stays.
    void CopyRowSel();
    void SelectAll();
    void SelectInverse();
    void SelectNone();
    // Writes every row, header first, as a CSV file (UTF-8); an empty name asks for one
    // and gives back the chosen path. A file that cannot be written is left as it was and
    // the reason is shown.
    void ExportCSV(QString& CSVFilename);
    int SelCount() const;
    // The number of data rows.
    int Count() const;
    // The first data row from FromRow on whose identifier is IDItem; -1 when none.
    int RowIDItem(qint32 IDItem, int FromRow = 1) const;
    // Removes a data row (1 to Count()); any other number changes nothing.
    void Remove(int row);
    // The identifier of the current row; 0 when no data row is current, -1 when the grid
    // has no data row.
    qint32 IDSelected() const;
    // The identifiers of all data rows, in row order, joined by ",".
    QString KeyAll() const;
    // The identifiers of the selected rows, in row order, joined by ",".
    QString KeySelected() const;
    // Selects exactly the rows whose identifiers the comma list names (compared as whole
    // numbers); the last of them becomes the current row.
    void setKeySelected(const QString& sIDItems);
    // Sorts the data rows by the column in the current order and marks its header. A
    // column whose cells all read as numbers (blank cells aside) sorts as numbers, any
    // other as text in the program's order (letter case ignored, accents beside their
    // base letter). Equal cells keep their order.
    void ColSort(int column);

signals:
    // After a click on the header row has sorted the grid by column Col.
    void HeaderClick(int& Col);
    // After the selection was changed by the mouse or by the members that change it.
    void SelectionChange();
    // When the right mouse button is released over the grid.
    void RightClick();
    // After a drag of the grid ended, with what the drop did (Qt::IgnoreAction: nothing).
    void OLECompleteDrag(Qt::DropAction effect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int rows() const; // the header row included
    bool isEmpty() const;
    int currentRow() const; // 0: none
    int currentCol() const;
    void setCurrent(int row, int col);
    qint32 rowData(int row) const;
    QString cellText(int row, int col) const;
    QString headerText(int col) const;
    std::vector<char> selectedFlags() const; // by data row, from 0
    void applySelection(const std::vector<char>& flags);
    void ClearSelection();
    std::vector<int> SelectedRows() const;

    void gotFocus();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int mouseRow, int mouseCol);
    void mouseMove(QMouseEvent* event);
    void mouseUp(Qt::MouseButton button);
    bool viewportEvent(QEvent* event);
    bool headerEvent(QEvent* event);

    QPointer<QTableWidget> m_grid;
    DragDataHook m_dragData;
    bool m_ascending = true;
    bool m_dragPending = false;
    bool m_headerPressed = false;
    QPoint m_pressPosition;
};
