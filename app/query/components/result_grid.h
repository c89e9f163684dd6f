#pragma once

// Requete: the result grid of a query. It reads the statement's text for the column
// headers, sort arrows and display formats (query/components/core/result_header.h),
// opens the statement as a dynaset on the open base and shows its records in pages of
// 10,000 rows, fetched 500 at a time, the first block shown at once: it comes from the
// statement bounded to its first 500 rows, before the whole result is sorted and counted,
// and is read again from the whole result with the rest of the page. When that block is
// full, the whole result is sorted and counted on a connection of the grid's own, on
// another thread, while the window answers; another statement run meanwhile replaces it.
// A status bar tells the selected rows, the current row, the count and the time the
// statement took; a small toolbar pages. Rows are selected whole, from the current row to RowSel; columns
// can merge equal neighbouring cells, be dragged to another place, sized and removed.
//
// Rows and columns are numbered as the hosts always numbered them: row 0 is the header,
// the first data row is 1; column 0 (fixed) shows the module record's identifier, and
// each row keeps its individual's identifier (RowData). Widths are in twips, the unit in
// which stored queries keep them.
//
// Nothing here shows a message: a statement that does not open leaves the count at 0.

#include <QAbstractTableModel>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "query/components/core/result_header.h"

class QAction;
class QEventLoop;
class QFrame;
class QLabel;
class QTableView;
class QToolBar;

namespace db {
class Database;
class Recordset;
}

namespace query {
class ResultReader;
}

// One page of a result: at most 10,000 rows of texts, their values and RowData, and the
// colours of the selection, painted from the owner's state rather than cell by cell.
class ResultPageModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString header;
        QIcon picture;    // the sort arrow, or none
        bool merged = false;
        int item = 0;     // the statement's item shown (from 1)
        bool rightAligned = false;
    };
    struct Row
    {
        qint32 rowData = 0;
        QVariantList values; // the record's values, item 0 first
        QStringList texts;   // by item - 1
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid's columns; rows go.
    void setColumns(std::vector<Column> columns);
    // count empty rows in place of the present ones.
    void resetRows(int count);
    // Empty rows added up to count.
    void growRows(int count);
    Row& row(int index) { return m_rows[std::size_t(index)]; }
    const Row& row(int index) const { return m_rows[std::size_t(index)]; }
    Column& column(int index) { return m_columns[std::size_t(index)]; }
    const Column& column(int index) const { return m_columns[std::size_t(index)]; }
    // The text of a data cell (row and column from 0).
    QString text(int row, int column) const;
    void rowsChanged(int first, int last);
    void removeRow(int row);
    // Moves a column to another place; the others close up.
    void moveColumn(int from, int to);
    void dropLastColumn();

    // The painted state: the selected rows of each column (none: first > last), and the
    // header cell shown as dragged (-1 none).
    std::vector<std::pair<int, int>> selected;
    int draggedHeader = -1;
    void repaint();

private:
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};

class Requete : public QWidget
{
    Q_OBJECT

public:
    // The rows of a page, and of a block fetched at once.
    static constexpr int kPageRows = 10000;
    static constexpr int kBlockRows = 500;

    explicit Requete(QWidget* parent = nullptr);
    ~Requete() override;

    // The statement that Refresh runs; a host may replace it without parsing.
    QString SQLRun;
    // Stores the statement in SQLRun and lays out the headers; runs nothing.
    void setSQLHeader(const QString& SQLtxt);
    // Runs SQLRun and shows its first page.
    void Refresh();
    // Shows no row: the recordset and the rows go, the columns stay.
    void Clear();
    QString NomModule() const { return m_module; }
    void setNomModule(const QString& NewModule) { m_module = NewModule; }
    std::shared_ptr<db::Recordset> RecordSet() const { return m_recordset; }
    qint32 CountRow() const { return m_rowCount; }
    qint32 PageIndex() const { return m_pageIndex; }
    // Pages as the toolbar's buttons do: "first", "prev", "next" or "last".
    void ButtonClick(const QString& key);

    // The grid's current cell and the other end of the selection.
    qint32 col() const { return m_col; }
    qint32 Row() const { return m_row; }
    void setRow(qint32 NewRow);
    qint32 RowSel() const { return m_rowSel; }
    // The grid row and column under the mouse at its last press, move or release.
    qint16 MouseRow() const { return qint16(m_mouseRow); }
    qint16 MouseCol() const { return qint16(m_mouseCol); }
    qint32 Cols() const;
    // The number of rows, the header row included.
    qint32 Rows() const;
    qint32 CountSel() const;
    QString TextMatrix(qint32 row, qint32 column) const;
    QString HeaderColumn(qint32 ColIndex) const;
    qint32 ColWidth(qint32 ColIndex) const;
    void setColWidth(qint32 ColIndex, qint32 newColWidth);
    // The column's sort flag: 0 none, 1 ascending, 2 descending. Writing changes the flag
    // alone, not the arrow its header shows; the windows of other modules and plug-ins use it.
    qint16 Sorted(qint32 ColIndex) const;
    void setSorted(qint32 ColIndex, qint16 idSorted);
    bool MergeCols(qint32 ColIndex) const;
    void setMergeCols(qint32 ColIndex, bool isMerged);
    void RemoveCol(qint32 ColIndex);
    void SelectAll();
    // The selected cells of a column as an SQL IN list: texts quoted, numbers in SQL form.
    QString SelectedItems(qint32 ColIndex) const;
    // The individuals of the selected rows, joined by ",", repeated as the rows repeat them.
    QString SelectedIndividus() const;
    // After the selected records were changed or deleted elsewhere: their rows are read
    // again, and those of deleted records taken out.
    void RefreshSelectedItems();
    qint32 RowData(qint32 row) const;

    // The parts, for the hosts and the tests.
    QTableView* MSGridRun() const { return m_grid; }
    ResultPageModel* Model() const { return m_model; }
    QWidget* StatusBar1() const { return m_status; }
    QLabel* Panel(const QString& key) const;
    QToolBar* Toolbar2() const { return m_toolbar; }
    QAction* Button(const QString& key) const;
    QLabel* Text1() const { return m_waiting; }
    QFrame* Picture1() const { return m_marker; }
    // The column being dragged; -1 when none is.
    int DragTag() const { return m_dragTag; }
    const std::vector<query::ColumnDef>& Columns() const { return m_header.Columns; }
    bool Running() const { return m_running; }

signals:
    void MouseDown(qint16& Button, qint16& Shift);
    void ColonneClick(qint16& Button, qint16& Shift);
    void ColonneMove(qint32& FromCol, qint32& ToCol);
    void DblClick();
    void SelectedItemsChange();
    void SelectionChange();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void run(const QString& sql);
    // Opens the whole result and counts it on a connection of its own while the window
    // goes on; false when the run was given up meanwhile (the grid closed, or another
    // statement run). Stopped, the run ends without a result.
    bool readWholeResult(const std::shared_ptr<db::Database>& base, const QString& sql);
    void stopReading();
    // Fills the page from the recordset's current record; the first `shown` rows are
    // on screen already.
    void fillPage(int shown);
    void storeBlock(QList<QVariantList>& block, int firstRow);
    void endRun(bool restorePointer);
    void setButtons();
    qint32 lastPage() const;
    void UpdateSelection();
    void SelectMergedGroup();
    void setPanel(const QString& key, const QString& text);
    qint32 minimumWidth(qint32 column) const; // pixels
    QIcon arrow(qint16 sorted) const;
    void RefreshRow(int row);
    void moveRecordsetToRow();

    void mousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at, bool inHeader);
    void mouseMove(Qt::MouseButtons buttons, const QPoint& at, bool inHeader);
    void mouseRelease(bool inHeader);
    void setMousePosition(const QPoint& at, bool inHeader);
    void hookWheel();
    bool keyEvent(QEvent* event);

    QTableView* m_grid;
    ResultPageModel* m_model;
    QWidget* m_status;
    std::vector<std::pair<QString, QLabel*>> m_panels;
    QToolBar* m_toolbar;
    std::vector<std::pair<QString, QAction*>> m_buttons;
    QLabel* m_waiting;
    QFrame* m_marker;

    query::ResultHeader m_header;
    QString m_module;
    std::shared_ptr<db::Recordset> m_recordset;
    std::shared_ptr<db::Database> m_readBase; // the connection m_recordset was read on, when its own
    query::ResultReader* m_reader = nullptr;  // the whole result being read, while it is
    QEventLoop* m_readWait = nullptr;
    bool m_readStopped = false;
    quint64 m_runNumber = 0;
    qint32 m_rowCount = 0;
    qint32 m_pageIndex = 0;
    qint32 m_firstRow = 1;
    qint32 m_firstCol = 1;
    bool m_selBusy = false;
    bool m_running = false;
    qint32 m_row = 0;
    qint32 m_rowSel = 0;
    qint32 m_col = 0;
    qint32 m_savedRow = 0;
    qint32 m_savedRowSel = 0;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    int m_lastMouseRow = -1;
    int m_dragTag = -1;
    bool m_syncing = false;
};
