#pragma once

// The parts that the browsers (taxa, localities, botanists) share: the main window's
// record toolbar that the active browser borrows, the keyed panels of a status bar, the
// sort submenu of a browser's grid, the window list menu, the splitter bar between the
// tree panel and the grid, and menus made as arrays of indexed entries.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/services/service_registry.h"
#include "widgets/fieldcontrols/control_toolbar.h"

class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTableWidget;
class QToolBar;
class QWidget;
class SplitterBar;
class cl_MSFlexgrid;
class Cl_Edition;

namespace widgets {

// What the browsers need of the main window: the area of its child windows, its record
// toolbar (tbform1), and its progress area.
class BrowserHost
{
public:
    virtual ~BrowserHost();
    virtual QMdiArea* ChildArea() = 0;
    // The toolbar; its buttons are actions whose object names are their keys.
    virtual QToolBar* RecordToolbar() = 0;
    // Puts the toolbar back in its base state, as a browser closes.
    virtual void Refreshtbform1() = 0;
    // Shows (true) or hides the progress area; draws its bar at percent with the text.
    virtual void ProgressBarInit(bool Initialise) = 0;
    virtual void ProgressBar(int value, const QString& Msg) = 0;
    // The main window's Help menu entry of that index (2: the About box).
    virtual void mnuhelp_Click(int Index) = 0;
};

} // namespace widgets

OMBREL_DECLARE_SERVICE(widgets::BrowserHost, )

// Shows the one window of a browser: made by make() in a new child window of the host's
// area the first time (or after it was closed), brought forward and given the focus
// otherwise; its caption becomes caption. The browser's window; null without a host.
QWidget* ShowSingleBrowser(QPointer<QWidget>& instance, const std::function<QWidget*()>& make, const QString& caption);

// The record toolbar as one browser borrows it: while the browser's child window is
// active the browser holds the toolbar (tbform1), receives its clicks, and shows and
// hides its buttons; deactivation lets go; closing has the host reset the toolbar. It
// follows the child window that holds the browser as soon as the browser is put in one.
class BorrowedToolbar : public QObject
{
    Q_OBJECT

public:
    // shown: the keys shown, in order; hidden: those hidden, in order; plain: the buttons
    // shown without a drop-down part. A key the toolbar lacks is passed over.
    BorrowedToolbar(QWidget* browser, QStringList shown, QStringList hidden, QStringList plain = {});

    // Borrows on activation of the child window and lets go on its deactivation.
    void Follow(QMdiSubWindow* window);
    // Takes the toolbar (the host's; nothing without one): enables it, connects its clicks
    // and shows and hides the buttons.
    void Borrow();
    // Stops receiving the toolbar's clicks.
    void Release();
    // Releases, and has the host reset its toolbar (the browser closes).
    void GiveBack();

    // The borrowed toolbar; null while not borrowed.
    QToolBar* tbform1() const;
    // A button of the borrowed toolbar; null while not borrowed or for a missing key.
    QAction* Button(const QString& key) const;
    // Enables a button of the borrowed toolbar; nothing while not borrowed.
    void setButtonEnabled(const QString& key, bool enabled);
    bool ButtonEnabled(const QString& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A click on a button of the borrowed toolbar.
    void ButtonClick(QAction* Button);
    // After Borrow took the toolbar, so that the browser sets its buttons' states.
    void Borrowed();

private:
    QStringList m_shown;
    QStringList m_hidden;
    QStringList m_plain;
    QPointer<QToolBar> m_toolbar;
    QPointer<QMdiSubWindow> m_followed;
    QMetaObject::Connection m_clicks;
};

// Panels of a status bar by key: one label each, in the order of the keys.
class StatusPanels
{
public:
    StatusPanels(QStatusBar* bar, const QStringList& keys);
    QLabel* Panel(const QString& key) const;
    // Nothing for a missing key; reading one gives the empty text.
    void setText(const QString& key, const QString& text);
    QString Text(const QString& key) const;

private:
    QStatusBar* m_bar;
};

// A browser's "Trier par..." submenu over its grid: one checkable entry per column,
// captioned with the column's header. An entry sorts the grid on its column (the sorted
// column again reverses the order, another column sorts ascending) and moves the check
// mark to the sorted column; a sort by a header click moves the mark too.
class SortSubmenu : public QObject
{
    Q_OBJECT

public:
    SortSubmenu(QMenu* menu, cl_MSFlexgrid* grid);

    // One entry per column of the grid (made when missing, captioned with the header and
    // shown); entry 0 takes the mark.
    void Build();
    QAction* mnusort(int index) const;
    int Count() const { return int(m_items.size()); }
    // The mark on the entry index alone (no entry marked for a missing one).
    void SetChecked(int index);
    // The index of the marked entry; -1 when none.
    int Checked() const;
    // What entry index does.
    void mnusort_Click(int index);

private:
    QPointer<QMenu> m_menu;
    QPointer<cl_MSFlexgrid> m_grid;
    QList<QAction*> m_items;
};

// A "Fe&nêtre" menu listing the child windows of the area that holds a window: each
// entry shows a window's caption, the active one checked, and activates its window. The
// entries follow the area as windows open, close, are activated or change caption, so
// that the menu is right before it is opened too (a screen reader reads it shut).
class WindowListMenu : public QObject
{
    Q_OBJECT

public:
    WindowListMenu(QMenu* menu, QWidget* window);
    // Rebuilds the entries now.
    void Fill();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the area that holds the window, once the window is put in one.
    void Watch();

    QPointer<QMenu> m_menu;
    QPointer<QWidget> m_window;
    QPointer<QMdiArea> m_area;
};

// The splitter bar between a browser's tree panel and its grid. Only the left button acts:
// pressing raises the bar and paints it as dragged; moving puts its left edge where the
// pointer is, as long as that stays kSplitterMarginTwips from both sides of the window's
// inner area (else the bar stays); releasing paints it again and runs the window's
// layout.
class BrowserSplitter : public QObject
{
    Q_OBJECT

public:
    BrowserSplitter(SplitterBar* bar, QWidget* window, std::function<void()> layout);
    // What a move of the pointer offset pixels from the bar's left edge does.
    void MouseMove(Qt::MouseButtons buttons, int offset);

private:
    QPointer<SplitterBar> m_bar;
    QPointer<QWidget> m_window;
    std::function<void()> m_layout;
};

// Adds a menu array: one action per caption ("-" a separator, which keeps its index),
// and gives them back by index.
QList<QAction*> AddMenuArray(QMenu* menu, const QStringList& captions);

// The entries "Sommaire", "-" and "à propos" of a browser's Help menu: "Sommaire" (F1)
// stays disabled, as the program has no help to show; "à propos" shows the main
// window's About box.
void ConnectHelpMenu(const QList<QAction*>& entries);

// The look of a browser's grid: no row header, the given columns, no rows yet, read-only,
// the browsers' colours.
void SetUpBrowserGrid(QTableWidget& grid, const QStringList& headers);
// The text of a browser's "count" panel: "Sel. " and the number of selected rows, nothing
// while none is selected.
QString SelectionCountText(int selected);
// The identifier a browser's field holds; 0 when it holds none.
qint32 BoundID(Cl_Edition& field);
// Selects the row of an identifier and scrolls it in as the third visible row.
void SelectAndShowRow(cl_MSFlexgrid& wrapper, QTableWidget& grid, qint32 id);
// A cursor row out of sight comes into view as the third visible row.
void ShowCursorRow(QTableWidget& grid);
