#pragma once

// FlexGridH: a tree of keyed items shown as the rows of a grid, indented by level, with a
// plus or minus picture on items that have children, an optional check mark and text
// columns; a header bar of column labels whose separators resize the columns. The user
// expands and collapses with the plus/minus cells, checks by double click in the check
// column, and drags an item onto another row; the control reports the drop (DragItem) and
// the host moves or copies. Items and rows are kept by treegrid::TreeGridCore; this widget
// shows them and turns the mouse into their changes. Widths, heights and positions at
// its members are in twips.

#include <memory>
#include <optional>
#include <vector>

#include <QRect>
#include <QWidget>

#include "query/components/core/tree_grid_core.h"

class QFrame;
class QLabel;
class QTableView;

namespace treegrid {
class TreeGridModel;
}

class FlexGridH : public QWidget
{
    Q_OBJECT

public:
    // The control shows and edits the items of store, shared with whoever else holds it
    // (a query's conditions); a control given none makes its own.
    explicit FlexGridH(QWidget* parent = nullptr, std::shared_ptr<treegrid::TreeGridCore> store = nullptr);
    ~FlexGridH() override;
    // A store measured for this control's pictures and separators.
    static std::shared_ptr<treegrid::TreeGridCore> NewStore();

    // Items, keys and rows.
    void AddRow(const QString& KeyRowParent, bool Child, const QString& Texte, const QString& key);
    void RemoveItem(const QString& key);
    void Clear();
    bool Expanded(const QString& key) const { return m_core.Expanded(key); }
    void setExpanded(const QString& key, bool isExpanded);
    QString KeyRow(int Row) const { return m_core.KeyRow(Row); }
    QString KeyParent(const QString& key) const { return m_core.KeyParent(key); }
    QString KeyFirstChild(const QString& key) const { return m_core.KeyFirstChild(key); }
    QString KeyNext(const QString& key) const { return m_core.KeyNext(key); }
    int RowLevel(const QString& RowKeyIndex) const { return m_core.RowLevel(RowKeyIndex); }
    QString TextMatrix(const QString& key, int col) const { return m_core.TextMatrix(key, col); }
    void setTextMatrix(const QString& key, int col, const QString& Text);

    // Moving, copying and text.
    QString Text() const { return m_core.Text(); }
    void setText(const QString& NewTabText);
    void CopyFromItem(const QString& FromKeyRowItem, const QString& ToKeyRowParent);
    // A refused move answers its number and description ("Déplacement cyclique", 35614).
    std::optional<treegrid::Refusal> MoveItem(const QString& KeyRowItem, const QString& KeyNewParent);
    void MoveRowItem(const QString& KeyRowItem, bool Backward);

    // Display properties. Not every one has a caller among our windows: other windows and
    // plug-ins drive the control through them.
    bool Redraw() const;
    void setRedraw(bool redraw);
    bool GridLines() const;
    void setGridLines(bool lines);
    // True: the user may resize the grid's columns; false: nothing.
    bool AllowUserResizing() const;
    void setAllowUserResizing(bool allow);
    int RowHeightMin() const { return m_core.RowHeightMin(); }
    void setRowHeightMin(int twips);
    bool Checkboxes() const { return m_core.GridColWidth(0) >= 1; }
    void setCheckboxes(bool shown);
    // The current cell's font and alignment (codes 0 to 9). In the tree part (check, key,
    // level and caption columns) they concern the item's whole caption span, and the
    // caption column is current afterwards.
    int CellFontSize();
    void setCellFontSize(int size);
    bool CellFontItalic();
    void setCellFontItalic(bool on);
    bool CellFontStrikeThrough();
    void setCellFontStrikeThrough(bool on);
    bool CellFontUnderline();
    void setCellFontUnderline(bool on);
    bool CellBold();
    void setCellBold(bool on);
    int CellAlignment();
    void setCellAlignment(int alignment);
    QString CellText();
    void setCellText(const QString& text);
    qint32 ColData(int c) const { return m_core.ColData(c); }
    void setColData(int c, qint32 value) { m_core.setColData(c, value); }
    int ColAlignment(int c) const { return m_core.ColAlignment(c); }
    void setColAlignment(int c, int alignment);
    int ColWidth(int c) const { return m_core.ColWidth(c); }
    void setColWidth(int c, int NewWidth);
    QString ColText(int c) const { return m_core.ColText(c); }
    void setColText(int c, const QString& text);
    qint32 RowData(const QString& key) const { return m_core.RowData(key); }
    void setRowData(const QString& key, qint32 value) { m_core.setRowData(key, value); }
    int RowHeight(const QString& key) const;
    void setRowHeight(const QString& key, int twips);
    bool RowChecked(const QString& key) const { return m_core.RowChecked(key); }
    void setRowChecked(const QString& key, bool checked);
    // The current cell in the control's coordinates, so that a host can lay an editor over
    // it; the current column is raised to the caption column at least.
    int CellLeft();
    int CellTop();
    int CellWidth();
    int CellHeight();
    int Row() const { return m_core.Row(); }
    void setRow(int row);
    int col() const { return m_core.col(); }
    void setCol(int value);
    QString SelectedItem() const { return m_core.SelectedItem(); }
    void setSelectedItem(const QString& key);
    bool FullTreeSelect() const { return m_fullTreeSelect; }
    void setFullTreeSelect(bool full) { m_fullTreeSelect = full; }
    int Rows() const { return m_core.Rows(); }
    int Cols() const { return m_core.Cols(); }
    void setCols(int nbCols);

    // Paint the selected row in the selection colours.
    bool SelectByRow = false;

    // The least x of separator 1, in twips.
    int MinFirstDivider() const;

    // For the host and the tests: the parts of the control.
    QTableView* MSFlexGrid1() const { return m_grid; }
    // The check, key, level and caption columns again, over the grid's left edge, so that
    // they stay in place when the grid scrolls sideways.
    QTableView* FrozenColumns() const { return m_frozen; }
    QWidget* Picture1() const { return m_header; }
    QFrame* Picture2() const { return m_resizeBar; }
    // The leftmost box (0) and the separators (1 to Cols) of the header bar.
    QFrame* Picture3(int index) const;
    QLabel* Label1(int index) const;
    const treegrid::TreeGridCore& core() const { return m_core; }
    // The grid cell shown painted as selected or drop target, for the view.
    bool CellPainted(int row, int column) const;

signals:
    void MouseDown(int& Button, int& Shift, double& X, double& Y);
    void MouseUp(int& Button, int& Shift, double& X, double& Y);
    void MouseMove(int& Button, int& Shift, double& X, double& Y);
    void DragItem(QString& ToKeyItem, int& Shift);
    void SelChange();
    void Scroll();
    void DblClick();
    void Click();
    void ColResize(qint32& col, qint32& NewSize);
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void RowColChange(const QString& key, qint32 col);
    void RowCopy(QString& FromKeyItem, QString& ToKeyItem);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void layoutHeader();
    void placeFrozen();
    void selectionChange();
    int PaintDropTarget(int row);
    void gridPressed(QMouseEvent* event);
    void gridMoved(QMouseEvent* event);
    void gridReleased(QMouseEvent* event);
    void gridDoubleClicked(QMouseEvent* event);
    bool separatorEvent(int index, QEvent* event);
    int mouseRow(const QPoint& pos) const;
    int mouseCol(const QPoint& pos) const;
    void editFormat(const std::function<void(treegrid::CellFormat&)>& change);
    QRect currentCellRect();

    std::shared_ptr<treegrid::TreeGridCore> m_store;
    treegrid::TreeGridCore& m_core;
    treegrid::TreeGridModel* m_model;
    QTableView* m_grid;
    QTableView* m_frozen;
    // The view that received the mouse event being handled.
    QTableView* m_eventView = nullptr;
    QWidget* m_header;
    QFrame* m_resizeBar;
    std::vector<QFrame*> m_boxes; // leftmost box, then the separators
    std::vector<QLabel*> m_labels;
    bool m_fullTreeSelect = false;
    bool m_busy = false;
    int m_dragRow = -1;
    int m_paintRow = -1;
    int m_paintFrom = 0;
    int m_barX = 0; // twips
};
