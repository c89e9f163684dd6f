#pragma once

// Form2: the taxon browser, a child window of the main window in which the user walks the
// taxonomy. On the left the taxon panel Taxons1 shows the current taxon; on the right a
// grid lists its direct sub-taxa; a status line sums up the current taxon and the
// selection. The window keeps a back and forward history of the taxa visited, runs the
// main window's record toolbar while it is the active child window, and has menus to
// copy, select, query, reach the parent or the valid taxon, sort and reload.
//
// Commands act on the current taxon when the panel had the focus last, on the grid's
// rows otherwise. The window shows no message of its own: the model's operations do.

#include <QPointer>
#include <QWidget>

#include "common/browse_history.h"
#include "editing/field.h"

class BorrowedToolbar;
class BrowserSplitter;
class Cl_Taxon;
class QAction;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableWidget;
class SortSubmenu;
class SplitterBar;
class StatusPanels;
class Taxons;
class WindowListMenu;
class cl_MSFlexgrid;
namespace db {
class Recordset;
}

class Form2 : public QWidget
{
    Q_OBJECT

public:
    // Loads the window: the grid lists the families, nothing is in the history.
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    // Borrows the record toolbar while the child window is active.
    void FollowActivation(QMdiSubWindow* window);

    // The parts.
    Cl_Edition* cled() const { return m_cled; }
    Taxons* Taxons1() const { return m_taxons1; }
    QTableWidget* MSFlexGrid1() const { return m_grid; }
    cl_MSFlexgrid* clMsFlexGrid1() const { return m_wrapper; }
    SplitterBar* VSlider() const { return m_vslider; }
    QStatusBar* StatusBar1() const { return m_statusBar; }
    QWidget* ClientArea() const { return m_client; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    BorrowedToolbar* tbform1() const { return m_tbform1; }
    // A status panel's text: "objet", "liste" or "count".
    QString PanelText(const QString& key) const;
    // Menu entries by array and index: "mnufic", "mnuend", "mnuedition", "mnulien",
    // "mnureach", "mnusort", "mnuhelp"; and the single entries "mnurefresh", "mnuwin"
    // (index 0). Null for a missing one.
    QAction* MenuItem(const QString& array, int index) const;
    QMenu* MenuEdition() const { return m_menuEdition; }
    QMenu* mnuwin() const { return m_menuWin; }
    const BrowseHistory& History() const { return m_history; }
    bool TreeHasFocus() const { return m_treeHasFocus; }
    qint16 LastGridButton() const { return m_lastGridButton; }

    // The taxon the commands act on: the current one with the panel focused, else the
    // grid's cursor row (-1 on an empty grid).
    qint32 CurrentTaxonID() const;
    // The taxa a selection command acts on, joined by ",".
    QString SelectedTaxonIDs() const;
    // The current taxon; 0 for the root.
    qint32 CurrentTaxon() const;

    // The record toolbar's commands, by key.
    void tbform1_ButtonClick(const QString& key);
    void mnuedition_Click(int index);
    void mnureach_Click(int index);
    void mnuend_Click(int index);
    void mnurefresh_Click();
    void RefreshState();

    // The grid.
    void ReloadGrid();
    void FillRow(int Row, db::Recordset& Rs);
    // The drag text of the selected rows: the rank of the taxon in the row at the point,
    // "-", the selected identifiers, "-Tax".
    QString GridDragText(const QPoint& at) const;
    // A drag of grid rows ended; with no effect the panel shows its value again.
    void clMsFlexGrid1_OLECompleteDrag(Qt::DropAction effect);

    // The current taxon changed.
    void cled_Change();

    // The model's notifications.
    void LsTaxons_Change(qint32 ID);
    void LsTaxons_Delete(qint32 ID);
    void LsTaxons_Refresh(bool Done);

    // The resize rule: the panel, the bar and the grid fill the client area, split at the
    // bar.
    void Form_Resize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void setupGrid();
    void focusMoved(QWidget* old, QWidget* now);
    void gridDoubleClick(const QPoint& at);
    void gridMouseUp(Qt::MouseButton button);
    void selectAndShow(qint32 id);
    void setCurrent(qint32 id);

    QPointer<Cl_Taxon> m_lsTaxons;
    Cl_Edition* m_cled = nullptr;
    QWidget* m_client = nullptr;
    Taxons* m_taxons1 = nullptr;
    SplitterBar* m_vslider = nullptr;
    BrowserSplitter* m_splitter = nullptr;
    QTableWidget* m_grid = nullptr;
    cl_MSFlexgrid* m_wrapper = nullptr;
    QStatusBar* m_statusBar = nullptr;
    StatusPanels* m_panels = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_menuEdition = nullptr;
    QMenu* m_menuWin = nullptr;
    QMenu* m_menuSort = nullptr;
    SortSubmenu* m_sort = nullptr;
    WindowListMenu* m_windowList = nullptr;
    QHash<QString, QList<QAction*>> m_menus;
    BorrowedToolbar* m_tbform1 = nullptr;
    BrowseHistory m_history;
    bool m_treeHasFocus = false;
    qint16 m_lastGridButton = 0;
    QPoint m_gridPress;
    bool m_closed = false;
};
