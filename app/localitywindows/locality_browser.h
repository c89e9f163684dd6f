#pragma once

// Form9: the locality browser, a child window of the main window in which the user walks
// the region hierarchy. On the left the locality panel Localités1 shows the current
// locality; on the right a grid lists its direct sub-localities with their coordinates; a
// status line sums up the current locality and the selection. The window keeps a back and
// forward history of the localities visited, runs the main window's record toolbar while
// it is the active child window, and has menus to export, copy, select, query, reach the
// parent, sort and reload.
//
// Commands act on the current locality when the panel had the focus last, on the grid's
// rows otherwise. The window shows no message of its own: the model's operations do.

#include <QPointer>
#include <QWidget>

#include "common/browse_history.h"
#include "editing/field.h"

class BorrowedToolbar;
class BrowserSplitter;
class Cl_Localite;
class LinksMenu;
class Localites;
class QAction;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableWidget;
class SortSubmenu;
class SplitterBar;
class StatusPanels;
class WindowListMenu;
class cl_MSFlexgrid;
namespace db {
class Recordset;
}
namespace localitywindows {
class LocalityMap;
}

class Form9 : public QWidget
{
    Q_OBJECT

public:
    // Loads the window: the grid lists the top-level localities, the history is at the
    // world.
    explicit Form9(QWidget* parent = nullptr);
    ~Form9() override;

    // The parts.
    Cl_Edition* cled() const { return m_cled; }
    Localites* Localites1() const { return m_localites1; }
    QTableWidget* MSFlexGrid1() const { return m_grid; }
    cl_MSFlexgrid* clMsFlexGrid1() const { return m_wrapper; }
    SplitterBar* VSlider() const { return m_vslider; }
    // The bar between the grid and the map pane; hidden without a map pane.
    SplitterBar* HSlider() const { return m_hslider; }
    // The map pane; null while the program has no map control.
    localitywindows::LocalityMap* Cartographie1() const { return m_map; }
    QStatusBar* StatusBar1() const { return m_statusBar; }
    QWidget* ClientArea() const { return m_client; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    BorrowedToolbar* tbform1() const { return m_tbform1; }
    // A status panel's text: "objet", "liste" or "count".
    QString PanelText(const QString& key) const;
    // Menu entries by array and index: "mnufic", "mnuend", "mnuedition", "mnulien",
    // "mnureach", "mnusort", "mnuhelp"; and the single entry "mnurefresh" (index 0). Null
    // for a missing one.
    QAction* MenuItem(const QString& array, int index) const;
    QMenu* MenuEdition() const { return m_menuEdition; }
    const BrowseHistory& History() const { return m_history; }
    bool TreeHasFocus() const { return m_treeHasFocus; }

    // The locality the commands act on: the current one with the panel focused, else the
    // grid's cursor row (-1 on an empty grid).
    qint32 CurrentLocalityID() const;
    // The localities a selection command acts on, joined by ",".
    QString SelectedLocalityIDs() const;
    // The current locality; 0 for the world.
    qint32 CurrentLocality() const;

    // The record toolbar's commands, by key.
    void tbform1_ButtonClick(const QString& key);
    void mnufic_Click(int index);
    void mnuedition_Click(int index);
    void mnureach_Click(int index);
    void mnuend_Click(int index);
    void RefreshState();

    // The grid.
    void ReloadGrid();
    void FillRow(int Row, db::Recordset& Rs);
    // The drag text of the selected rows: the identifiers joined by ",", then "-Loc".
    QString GridDragText() const;
    void clMsFlexGrid1_OLECompleteDrag(Qt::DropAction effect);
    // Grid and map keep one locality selected in step.
    void clMsFlexGrid1_SelectionChange();
    void Cartographie1_Click();
    // "Afficher la sélection" (0) of the display menu.
    void mnucolsel_Click(int index);

    // The current locality changed.
    void cled_Change();

    // The model's notifications.
    void LsLocalites_Change(qint32 ID);
    void LsLocalites_Delete(qint32 ID);
    void LsLocalites_Refresh(bool Done);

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
    void moveHSlider(Qt::MouseButtons buttons, int offset);

    QPointer<Cl_Localite> m_lsLocs;
    Cl_Edition* m_cled = nullptr;
    QWidget* m_client = nullptr;
    Localites* m_localites1 = nullptr;
    SplitterBar* m_vslider = nullptr;
    BrowserSplitter* m_splitter = nullptr;
    QTableWidget* m_grid = nullptr;
    SplitterBar* m_hslider = nullptr;
    localitywindows::LocalityMap* m_map = nullptr;
    cl_MSFlexgrid* m_wrapper = nullptr;
    QStatusBar* m_statusBar = nullptr;
    StatusPanels* m_panels = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_menuEdition = nullptr;
    QMenu* m_menuWin = nullptr;
    QMenu* m_menuSort = nullptr;
    SortSubmenu* m_sort = nullptr;
    WindowListMenu* m_windowList = nullptr;
    LinksMenu* m_links = nullptr;
    QHash<QString, QList<QAction*>> m_menus;
    BorrowedToolbar* m_tbform1 = nullptr;
    BrowseHistory m_history;
    bool m_treeHasFocus = false;
    qint16 m_lastGridButton = 0;
    bool m_closed = false;
};
