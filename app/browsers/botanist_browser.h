#pragma once

// Form10: the botanist browser, one window kept by the program. A tree on the left chooses
// what the list of collectors on the right shows: every collector, those whose name
// begins with a letter (A to T, then [U-V] and [W-Z]), or those of one organisation. The
// list is the collectors' list control, driven through a field of its own whose list
// query the tree sets. While its window is active the browser borrows the main window's
// record toolbar for adding, editing and deleting collectors; its own menus sort, copy
// and export the list, make a query of the selected collectors and open the botanists'
// online links for the current collector.

#include <QPointer>
#include <QWidget>

#include <memory>

#include "registry/window_services.h"

class Botaniste;
class BorrowedToolbar;
class Cl_Collecteur;
class Cl_Edition;
class LinksMenu;
class QAction;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class SortSubmenu;
class SplitterBar;
class StatusPanels;
class cl_MSFlexgrid;

class Form10 : public QWidget
{
    Q_OBJECT

public:
    explicit Form10(QWidget* parent = nullptr);
    ~Form10() override;

    QTreeWidget* TreeView1() const { return m_tree; }
    SplitterBar* VSlider() const { return m_slider; }
    Botaniste* Botaniste1() const { return m_list; }
    cl_MSFlexgrid* clMsFlexGrid1() const { return m_grid; }
    Cl_Edition& cled() const { return *m_cled; }
    QMenu* MenuEdition() const { return m_menuEdition; }
    SortSubmenu* mnusort() const { return m_sort; }
    // The entries of the menu arrays by index, "-" separators included.
    QAction* mnufic(int index) const;
    QAction* mnuedition(int index) const;
    QAction* mnulien(int index) const;
    BorrowedToolbar* Toolbar() const { return m_toolbar; }
    // The text of a status panel: "liste" or "count".
    QString Panel(const QString& key) const;

    // The list query of a node (by key and text): "" for every collector.
    static QString ListQuery(const QString& key, const QString& text);

    // The record toolbar's commands by key: "add", "edit", "delete"; any other: nothing.
    void tbform1_ButtonClick(const QString& key);
    // Shows the collectors of the node.
    void SelectNode(QTreeWidgetItem* node);
    void RefreshStatus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTree();
    void FillOrganismes();
    void buildMenus();
    void RefreshBotanistes();
    void mnufic_Click(int index);
    void mnuend_Click(int index);
    void mnuedition_Click(int index);
    void layoutParts();
    Cl_Collecteur* model() const;

    std::unique_ptr<Cl_Edition> m_cled;
    QMenuBar* m_menuBar;
    QTreeWidget* m_tree;
    SplitterBar* m_slider;
    QStatusBar* m_statusBar;
    std::unique_ptr<StatusPanels> m_panels;
    Botaniste* m_list = nullptr;
    cl_MSFlexgrid* m_grid = nullptr;
    BorrowedToolbar* m_toolbar;
    QMenu* m_menuEdition = nullptr;
    QMenu* m_menuSort = nullptr;
    SortSubmenu* m_sort = nullptr;
    QList<QAction*> m_fic;
    QList<QAction*> m_end;
    QList<QAction*> m_edition;
    LinksMenu* m_links = nullptr;
};

// The program's botanist browser: one window, made on first use in the main window's
// child area.
class BotanistBrowserService : public windows::BotanistBrowser
{
public:
    void ShowBotanistBrowser(const QString& caption) override;
    QWidget* Instance() const { return m_instance; }

private:
    QPointer<QWidget> m_instance;
};
