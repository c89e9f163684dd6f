#pragma once

// The browser of a hierarchy (taxa, localities): a child window of the main window with, on
// the left, a panel control bound to the current node; a splitter bar; on the right a grid of
// the current node's direct children; a status line summing up the current node and the
// selection. The window keeps a back and forward history of the nodes visited, runs the
// main window's record toolbar while it is the active child window, and has menus to copy,
// select, query, reach the parent, sort and reload.
//
// Commands act on the current node when the panel had the focus last, on the grid's rows
// otherwise. The window shows no message of its own: the model's operations do.
//
// A subclass brings its model (names, parent, operations), the grid's statement and rows,
// and what its menus add. It makes its panel, then calls setUp() from its constructor.

#include <functional>
#include <initializer_list>
#include <optional>

#include <QWidget>

#include "common/browse_history.h"
#include "common/online_links.h"
#include "common/pass_over.h"
#include "editing/field.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

class BorrowedToolbar;
class BrowserSplitter;
class EditorControl;
class LinksMenu;
class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTableWidget;
class SortSubmenu;
class SplitterBar;
class StatusPanels;
class WindowListMenu;
class cl_MSFlexgrid;

class HierarchyBrowser : public QWidget
{
    Q_OBJECT

public:
    ~HierarchyBrowser() override;

    // The parts.
    Cl_Edition* cled() const { return m_cled; }
    QTableWidget* MSFlexGrid1() const { return m_grid; }
    cl_MSFlexgrid* clMsFlexGrid1() const { return m_wrapper; }
    SplitterBar* VSlider() const { return m_vslider; }
    QStatusBar* StatusBar1() const { return m_statusBar; }
    QWidget* ClientArea() const { return m_client; }
    BorrowedToolbar* tbform1() const { return m_toolbar; }
    // A status panel's text: "objet", "liste" or "count".
    QString PanelText(const QString& key) const;
    // Menu entries by array and index: "mnufic", "mnuend", "mnuedition", "mnulien",
    // "mnureach", "mnusort", "mnuhelp", and what the subclass adds; the single entries
    // "mnurefresh" and "mnuwin" (index 0). Null for a missing one.
    QAction* MenuItem(const QString& array, int index) const;
    QMenu* MenuEdition() const { return m_menuEdition; }
    QMenu* mnuwin() const { return m_menuWin; }
    const BrowseHistory& History() const { return m_history; }
    bool TreeHasFocus() const { return m_treeHasFocus; }
    qint16 LastGridButton() const { return m_lastGridButton; }

    // The node the commands act on: the current one with the panel focused, else the
    // grid's cursor row (-1 on an empty grid).
    qint32 CurrentNodeID() const;
    // The nodes a selection command acts on, joined by ",".
    QString SelectedNodeIDs() const;
    // The current node; 0 for the root.
    qint32 CurrentNode() const;

    // The record toolbar's commands, by key.
    void tbform1_ButtonClick(const QString& key);
    virtual void mnufic_Click(int index) = 0;
    void mnuedition_Click(int index);
    virtual void mnureach_Click(int index);
    void mnuend_Click(int index);
    void mnurefresh_Click() { ReloadGrid(); }
    void RefreshState();

    // The grid: the current node's children.
    void ReloadGrid();
    virtual void FillRow(int Row, db::Recordset& Rs) = 0;
    // A drag of grid rows ended; with no effect the panel shows its value again.
    void clMsFlexGrid1_OLECompleteDrag(Qt::DropAction effect);
    virtual void clMsFlexGrid1_SelectionChange() { RefreshState(); }

    // The current node changed.
    void cled_Change();

    // The model's notifications.
    void NodeChanged(qint32 ID);
    void NodeDeleted(qint32 ID);
    void NodesRefreshed(bool Done);

    // The panel, the bar and the grid fill the client area, split at the bar.
    void Form_Resize();

protected:
    struct Setup
    {
        TypeChamp ctype{};
        QString panelName;
        QStringList ficCaptions;
        QStringList reachCaptions;
        QStringList headers;
        // The "Liens Web" menu: the module and the values of the node the commands act on.
        QString linksModule;
        QString linkKeywords;
        std::function<std::optional<QList<LinkValue>>()> linkValues;
        // The grid's listing, for the log.
        LogCategory log = nullptr;
        const char* listing = "";
        // The name form shown for the grid's cursor row, and the word after a row count.
        int rowNameForm = 0;
        QString childrenWord;
    };

    explicit HierarchyBrowser(QWidget* parent);
    // Captions written in UTF-8.
    static QStringList texts(std::initializer_list<const char*> utf8);
    // Binds the panel, builds the menus and loads the grid. The panel is a child of the
    // client area; tree is where "add" puts the focus.
    void setUp(const Setup& setup, QWidget* panel, EditorControl* control, QWidget* tree);
    // Registers the entries of a menu array under its name.
    QList<QAction*> addArray(QMenu* menu, const QString& array, const QStringList& captions);
    void setCurrent(qint32 id);
    void selectAndShow(qint32 id);
    QWidget* panel() const { return m_panel; }

    // The model.
    virtual bool hasModel() const = 0;
    virtual qint32 parentOf(qint32 id) const = 0;
    virtual QString nodeName(qint32 id, int form) const = 0;
    virtual void editNode(qint32 id) = 0;
    virtual void addNode(qint32 parent) = 0;
    virtual void deleteNodes(const QString& ids) = 0;
    // The row of one node, as the grid's statement reads it.
    virtual db::RecordsetPtr nodeRecord(qint32 id) = 0;

    // The grid's statement for the current node; empty lists nothing.
    virtual QString gridStatement(qint32 current) const = 0;
    // Around the loading of the grid's rows.
    virtual void reloadStarting(qint32 current) { Q_UNUSED(current); }
    virtual void rowsStarting() {}
    virtual void rowLoaded(qint32 id) { Q_UNUSED(id); }
    virtual void rowsLoaded() {}
    virtual QString gridDragText(const QPoint& at) const = 0;
    // A left double click on a row (and column) of the grid; by default the row's node
    // becomes the current one.
    virtual void rowDoubleClicked(int row, int column);
    // After "Copier" put its text on the clipboard.
    virtual void copied() {}
    // Entries the display menu has before "Atteindre".
    virtual void addViewEntries(QMenu* view) { Q_UNUSED(view); }
    // The grid's place in the right part of the client area.
    virtual void layoutGrid(int left, int width, int height);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    QTableWidget* m_grid = nullptr;
    cl_MSFlexgrid* m_wrapper = nullptr;
    QWidget* m_client = nullptr;
    SplitterBar* m_vslider = nullptr;

private:
    void buildMenus(const Setup& setup);
    void focusMoved(QWidget* old, QWidget* now);
    void gridMouseUp(Qt::MouseButton button);

    Setup m_setup;
    Cl_Edition* m_cled = nullptr;
    QWidget* m_panel = nullptr;
    EditorControl* m_control = nullptr;
    QWidget* m_tree = nullptr;
    BrowserSplitter* m_splitter = nullptr;
    QStatusBar* m_statusBar = nullptr;
    StatusPanels* m_panels = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_menuEdition = nullptr;
    QMenu* m_menuWin = nullptr;
    QMenu* m_menuSort = nullptr;
    SortSubmenu* m_sort = nullptr;
    WindowListMenu* m_windowList = nullptr;
    QHash<QString, QList<QAction*>> m_menus;
    LinksMenu* m_links = nullptr;
    BorrowedToolbar* m_toolbar = nullptr;
    BrowseHistory m_history;
    bool m_treeHasFocus = false;
    qint16 m_lastGridButton = 0;
    QPoint m_gridPress;
    bool m_closed = false;
};
