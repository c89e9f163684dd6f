#pragma once

// The thumbnail grid ("Phyllar.Thumbnails"): the records of a statement shown as pages of
// thumbnails, Colonnes x Lignes cells a page, each with an optional caption of the
// record's identifier and file name. The statement gives the identifier as its first
// column "ChpID" and the image's file name as its second, "Chp1". A paging toolbar lies
// over the status bar; the host asks which records and files are selected and may have
// the selected thumbnails made again from their images.
//
// Each cell keeps the record it shows, so a record with a blank file name, which takes
// no cell, does not shift the captions, files and thumbnails of the cells after it.

#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "platform/db/recordset.h"

class EditorControlFactory;
class QLabel;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QAction;

namespace images {

class Thumbnails : public QWidget
{
    Q_OBJECT

public:
    explicit Thumbnails(QWidget* parent = nullptr);
    ~Thumbnails() override;

    // Identifiers of the selected cells' records joined by ","; their file names by ";".
    QString SelectedItems() const;
    QString SelectedlsFiles() const;
    // The file name of the current cell's record; empty when the cell has none.
    QString SelectedFile() const;
    void SelectAll();

    QString NomModule() const { return m_module; }
    void setNomModule(const QString& module) { m_module = module; }

    // Writing a new statement opens it on the open base and shows its first page; the
    // same text again does nothing. A statement that does not open, or lacks one of the
    // two columns, leaves an empty grid.
    QString SQL() const { return m_sql; }
    void setSQL(const QString& sql);

    // The panel "nbthumb": the count followed by " Cellule(s)"; read back as that count.
    void setNbImages(const QString& count);
    QString NbImages() const;
    // The panel "temps": the seconds followed by "s"; read back as those seconds.
    void setTimeText(const QString& seconds);
    QString TimeText() const;

    // A colour as 0x00BBGGRR.
    void setBackGroundColor(quint32 colour);
    void setShowIDPicture(bool show);
    void setShowNamePicture(bool show);

    // Shows the page at PageStart again.
    void Refresh();
    // Makes the selected cells' thumbnails again from their images and shows them.
    void RefreshSelectedItems();

    // The current cell and the opposite corner of the selection.
    int Row() const;
    int col() const;
    int RowSel() const;
    int ColSel() const;

    // Counts below 1 are refused. Writing Colonnes resizes every cell; Lignes takes
    // effect at the next page.
    int Colonnes() const;
    void setColonnes(int count);
    int Lignes() const { return m_rows; }
    void setLignes(int count);

    // Empties the cells; the statement and the page position stay.
    void Clear();
    // The picture of the current cell: its thumbnail, the placeholder, or a null image.
    QImage SelPicture() const;

    // The record identifier of each cell, 0 for a cell without one.
    const std::vector<qint32>& CellIDs() const { return m_cellIDs; }
    int PageStart() const { return m_pageStart; }
    int ItemCount() const { return m_itemCount; }

    // The parts: the grid, the paging toolbar with its buttons by key ("first", "prev",
    // "next", "last"), the status panels by key ("pos", "msg", "nbsel", "nbthumb",
    // "temps").
    QTableWidget* MSFlexPicture() const { return m_grid; }
    QToolBar* Toolbar2() const { return m_toolbar; }
    QAction* PagingButton(const QString& key) const;
    QLabel* Panel(const QString& key) const;
    // The picture of a cell without thumbnail.
    static const QImage& PlaceholderPicture();

    // The paging buttons' work, by key.
    void Toolbar2_ButtonClick(const QString& key);

signals:
    void DblClick();
    // The button (1 left, 2 right, 4 middle), the shift state (1 Shift, 2 Ctrl, 4 Alt)
    // and the position in twips on the grid.
    void MouseDown(int button, int shift, float x, float y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPage(int start);
    bool PlaceRecord(qint32 id, const QString& file, bool refresh);
    void SetCellPicture(int row, int column, const QImage& thumbnail);
    void WriteCaptions();
    void SelectionChanged();
    void SetCellSizes(qint32 twips);
    // The cell numbers of the selection, row by row from the top, left to right.
    std::vector<int> SelectedCells() const;
    int CellNumber(int row, int column) const;
    bool HasRecord(int cell) const;

    QTableWidget* m_grid;
    QToolBar* m_toolbar;
    QStatusBar* m_status;
    QString m_sql;
    QString m_module;
    db::RecordsetPtr m_records;
    int m_itemCount = 0;
    int m_pageStart = 0;
    int m_rows = 20;
    bool m_showID = false;
    bool m_showName = false;
    int m_fillCol = -1;
    int m_fillRow = 0;
    std::vector<qint32> m_cellIDs;
    std::vector<QString> m_cellFiles; // empty for a cell without a record
};

// Files the grid's class, "Phyllar.Thumbnails", in the factory of editor controls.
void RegisterThumbnails(EditorControlFactory& factory);

} // namespace images
