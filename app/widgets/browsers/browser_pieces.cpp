/*
 * Helpers for browser windows in the host's MDI area: opening one browser instance per kind,
 * lending the host's record toolbar to the browser whose subwindow is active, keyed status-bar
 * panels, a sort submenu that mirrors a grid's columns, a menu listing the area's windows,
 * splitter-bar dragging, and grid setup and scrolling. The host is looked up through services::get
 * on each use, so every helper does nothing, or returns null or empty, when no host is registered.
 * BorrowedToolbar and WindowListMenu use event filters on the browser to find its subwindow again
 * after reparenting.
 */
#include "widgets/browsers/browser_pieces.h"

#include <QAction>
#include <QHeaderView>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "common/browse_history.h"
#include "common/colours_units.h"
#include "editing/field.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/splitter_bar.h"
#include "widgets/window_placement.h"

OMBREL_DEFINE_SERVICE(widgets::BrowserHost, "widgets.BrowserHost")


namespace widgets {
BrowserHost::~BrowserHost() = default;
} // namespace widgets

// The browser is reused while the QPointer still holds it; make is called only when it is null.
// Null is returned when there is no host or area, or when make gives nothing. Once the browser is
// destroyed, the QPointer reads null and the next call builds a new one.
QWidget* ShowSingleBrowser(QPointer<QWidget>& instance, const std::function<QWidget*()>& make, const QString& caption)
{
    widgets::BrowserHost* host = services::get<widgets::BrowserHost>();
    QMdiArea* area = host ? host->ChildArea() : nullptr;
    if (!area)
        return nullptr;
    if (!instance) {
        QWidget* browser = make();
        if (!browser)
            return nullptr;
        QMdiSubWindow* window = OpenChildWindow(area, browser);
        window->setAttribute(Qt::WA_DeleteOnClose);
        instance = browser;
    }
    instance->setWindowTitle(caption);
    // The caption goes on the browser and, when it sits in a subwindow, on that subwindow too,
    // which is then shown and activated, so a second call brings an existing browser to the front.
    auto* window = qobject_cast<QMdiSubWindow*>(instance->parentWidget());
    if (window) {
        window->setWindowTitle(caption);
        window->show();
        area->setActiveSubWindow(window);
    }
    instance->show();
    instance->setFocus();
    return instance;
}

// The filter lets Follow run again on ParentChange, so a browser placed into a subwindow after
// construction is still followed.
BorrowedToolbar::BorrowedToolbar(QWidget* browser, QStringList shown, QStringList hidden, QStringList plain)
    : QObject(browser), m_shown(std::move(shown)), m_hidden(std::move(hidden)), m_plain(std::move(plain))
{
    if (browser) {
        browser->installEventFilter(this);
        Follow(qobject_cast<QMdiSubWindow*>(browser->parentWidget()));
    }
}

bool BorrowedToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        if (auto* browser = qobject_cast<QWidget*>(watched))
            Follow(qobject_cast<QMdiSubWindow*>(browser->parentWidget()));
    }
    return QObject::eventFilter(watched, event);
}

// Connections from the previously followed subwindow are dropped first, so only one subwindow
// drives Borrow and Release. Each runs only on a change of the active flag, not on every state
// change.
void BorrowedToolbar::Follow(QMdiSubWindow* window)
{
    if (!window || window == m_followed)
        return;
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = window;
    connect(window, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                    Borrow();
                else if (!now.testFlag(Qt::WindowActive) && before.testFlag(Qt::WindowActive))
                    Release();
            });
}

// Release runs first, so borrowing twice never leaves two click connections. Buttons in the shown
// list are made visible and those in the hidden list invisible; plain buttons get DelayedPopup, so
// a click runs the button and the drop-down needs a press and hold. Borrowed is emitted last, when
// the buttons are already in this state.
void BorrowedToolbar::Borrow()
{
    widgets::BrowserHost* host = services::get<widgets::BrowserHost>();
    QToolBar* toolbar = host ? host->RecordToolbar() : nullptr;
    if (!toolbar)
        return;
    Release();
    m_toolbar = toolbar;
    toolbar->setEnabled(true);
    m_clicks = connect(toolbar, &QToolBar::actionTriggered, this, [this](QAction* button) {
        // A click from a button's drop-down list is not a click of a button.
        if (m_toolbar && m_toolbar->actions().contains(button))
            emit ButtonClick(button);
    });
    for (const QString& key : m_shown) {
        if (QAction* button = Button(key))
            button->setVisible(true);
    }
    for (const QString& key : m_hidden) {
        if (QAction* button = Button(key))
            button->setVisible(false);
    }
    for (const QString& key : m_plain) {
        if (auto* tool = qobject_cast<QToolButton*>(toolbar->widgetForAction(Button(key))))
            tool->setPopupMode(QToolButton::DelayedPopup);
    }
    emit Borrowed();
}

// Only the click connection and the toolbar pointer are dropped; button visibility stays as Borrow
// left it, and GiveBack also asks the host to refresh its toolbar.
void BorrowedToolbar::Release()
{
    disconnect(m_clicks);
    m_clicks = {};
    m_toolbar = nullptr;
}

void BorrowedToolbar::GiveBack()
{
    Release();
    if (widgets::BrowserHost* host = services::get<widgets::BrowserHost>())
        host->Refreshtbform1();
}

QToolBar* BorrowedToolbar::tbform1() const
{
    return m_toolbar;
}

// Between Release and the next Borrow, m_toolbar is null, so setButtonEnabled does nothing and
// ButtonEnabled returns false.
QAction* BorrowedToolbar::Button(const QString& key) const
{
    return ToolbarButton(m_toolbar, key);
}

void BorrowedToolbar::setButtonEnabled(const QString& key, bool enabled)
{
    if (QAction* button = Button(key))
        button->setEnabled(enabled);
}

bool BorrowedToolbar::ButtonEnabled(const QString& key) const
{
    const QAction* button = Button(key);
    return button && button->isEnabled();
}

// One sunken label per key, each with stretch 1 so the panels share the bar's width evenly; the
// key becomes the object name that Panel searches by, and an unknown key makes setText do nothing
// and Text return empty.
StatusPanels::StatusPanels(QStatusBar* bar, const QStringList& keys) : m_bar(bar)
{
    for (const QString& key : keys) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(key);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel, 1);
    }
}

QLabel* StatusPanels::Panel(const QString& key) const
{
    return m_bar ? m_bar->findChild<QLabel*>(key, Qt::FindDirectChildrenOnly) : nullptr;
}

void StatusPanels::setText(const QString& key, const QString& text)
{
    if (QLabel* panel = Panel(key))
        panel->setText(text);
}

QString StatusPanels::Text(const QString& key) const
{
    const QLabel* panel = Panel(key);
    return panel ? panel->text() : QString();
}

SortSubmenu::SortSubmenu(QMenu* menu, cl_MSFlexgrid* grid) : QObject(menu), m_menu(menu), m_grid(grid)
{
    // A header click on the grid moves the check mark to the column the grid now reports as
    // sorted.
    if (grid)
        connect(grid, &cl_MSFlexgrid::HeaderClick, this, [this](int&) { SetChecked(m_grid->ColSorted); });
}

// Actions from an earlier Build are reused and only missing ones are added, each capturing its
// column index for mnusort_Click; the first entry is then checked.
void SortSubmenu::Build()
{
    if (!m_menu || !m_grid)
        return;
    for (int i = 0; i < m_grid->Cols(); ++i) {
        if (i >= m_items.size()) {
            QAction* item = m_menu->addAction(QString());
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, i] { mnusort_Click(i); });
            m_items.append(item);
        }
        m_items.at(i)->setText(m_grid->Header(i));
        m_items.at(i)->setVisible(true);
    }
    SetChecked(0);
}

QAction* SortSubmenu::mnusort(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Any index out of range, such as -1, leaves every entry unchecked.
void SortSubmenu::SetChecked(int index)
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setChecked(i == index);
}

int SortSubmenu::Checked() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->isChecked())
            return i;
    }
    return -1;
}

// Clicking the column already sorted flips the order; any other column sets it to true. For
// example, with ColSorted 2 and the order true, clicking 2 sets false, clicking 3 sets true. The
// check mark ends on the column the grid reports afterwards, which need not be the clicked one.
void SortSubmenu::mnusort_Click(int index)
{
    if (!m_grid)
        return;
    m_grid->setCroissantOrder(m_grid->ColSorted == index ? !m_grid->CroissantOrder() : true);
    SetChecked(-1);
    m_grid->ColSort(index);
    SetChecked(m_grid->ColSorted);
}

// The menu is refilled each time it is about to show; the filter makes Watch look for the area
// again when the window is reparented or shown.
WindowListMenu::WindowListMenu(QMenu* menu, QWidget* window) : QObject(menu), m_menu(menu), m_window(window)
{
    connect(menu, &QMenu::aboutToShow, this, &WindowListMenu::Fill);
    if (window)
        window->installEventFilter(this);
    Watch();
}

namespace {

QMdiArea* areaOf(QWidget* window)
{
    for (QWidget* w = window; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub->mdiArea();
    }
    return nullptr;
}

} // namespace

bool WindowListMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        Watch();
    return QObject::eventFilter(watched, event);
}

// The subWindowActivated connection moves to the new area when it changes, then the menu is filled
// at once.
void WindowListMenu::Watch()
{
    QMdiArea* area = areaOf(m_window);
    if (area != m_area) {
        if (m_area)
            disconnect(m_area, nullptr, this, nullptr);
        m_area = area;
        if (area)
            connect(area, &QMdiArea::subWindowActivated, this, &WindowListMenu::Fill);
    }
    Fill();
}

// One checkable entry per subwindow in creation order, checked for the active one. The QPointer
// makes an entry whose window has since closed do nothing, and UniqueConnection keeps repeated
// fills from stacking title and destroyed connections.
void WindowListMenu::Fill()
{
    if (!m_menu)
        return;
    m_menu->clear();
    QMdiArea* area = areaOf(m_window);
    if (!area)
        return;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        QAction* entry = m_menu->addAction(sub->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(sub == area->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, area, [area, target] {
            if (target)
                area->setActiveSubWindow(target);
        });
        connect(sub, &QWidget::windowTitleChanged, this, &WindowListMenu::Fill, Qt::UniqueConnection);
        // Queued: while it is destroyed the window is still on the area's list.
        connect(sub, &QObject::destroyed, this, &WindowListMenu::Fill,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
}

// A left press raises the bar above its siblings and starts dragging; a left release stops it and
// runs the layout callback, so the parts are placed only once the drag ends.
BrowserSplitter::BrowserSplitter(SplitterBar* bar, QWidget* window, std::function<void()> layout)
    : QObject(bar), m_bar(bar), m_window(window), m_layout(std::move(layout))
{
    connect(bar, &SplitterBar::MouseDown, this, [this](Qt::MouseButton button) {
        if (button != Qt::LeftButton || !m_bar)
            return;
        m_bar->raise();
        m_bar->setDragging(true);
    });
    connect(bar, &SplitterBar::MouseMove, this, &BrowserSplitter::MouseMove);
    connect(bar, &SplitterBar::MouseUp, this, [this](Qt::MouseButton button) {
        if (button != Qt::LeftButton || !m_bar)
            return;
        m_bar->setDragging(false);
        if (m_layout)
            m_layout();
    });
}

// The bar's new x is its current x plus the offset, for example 200 and -15 give 185; it moves
// only if SplitterAccepts takes that position against the window width, both in twips.
void BrowserSplitter::MouseMove(Qt::MouseButtons buttons, int offset)
{
    if (!buttons.testFlag(Qt::LeftButton) || !m_bar || !m_window)
        return;
    const int left = m_bar->x() + offset;
    if (SplitterAccepts(PixelsToTwipsX(left), PixelsToTwipsX(m_window->width())))
        m_bar->move(left, m_bar->y());
}

// A caption of "-" becomes a separator, so the returned list keeps one action per caption at the
// same index, separators included.
QList<QAction*> AddMenuArray(QMenu* menu, const QStringList& captions)
{
    QList<QAction*> items;
    for (const QString& caption : captions)
        items.append(caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption));
    return items;
}

// At least three entries are required. Entry 0 gets F1 but is disabled, entry 2 forwards to the
// host's mnuhelp_Click(2), and entry 1 is left untouched.
void ConnectHelpMenu(const QList<QAction*>& entries)
{
    entries.at(0)->setShortcut(QKeySequence(Qt::Key_F1));
    entries.at(0)->setEnabled(false);
    QObject::connect(entries.at(2), &QAction::triggered, entries.at(2), [] {
        if (widgets::BrowserHost* host = services::get<widgets::BrowserHost>())
            host->mnuhelp_Click(2);
    });
}

// For example, 3 gives "Sel. 3"; zero or a negative count gives an empty string.
QString SelectionCountText(int selected)
{
    return selected > 0 ? QStringLiteral("Sel. ") + QString::number(selected) : QString();
}

void SetUpBrowserGrid(QTableWidget& grid, const QStringList& headers)
{
    grid.verticalHeader()->hide();
    grid.setColumnCount(int(headers.size()));
    grid.setHorizontalHeaderLabels(headers);
    grid.setRowCount(0);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setStyleSheet(QStringLiteral("QTableWidget { background: white; gridline-color: rgb(192, 192, 192);"
                                      " selection-background-color: rgb(225, 225, 225); selection-color: black; }"
                                      " QHeaderView::section { background: rgb(247, 247, 247); }"));
    grid.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// A null, empty or non-numeric value gives 0, as does a value of 0 itself: "57" gives 57, "abc"
// gives 0.
qint32 BoundID(Cl_Edition& field)
{
    const Variant value = field.value();
    if (value.isNull() || value.isEmpty())
        return 0;
    bool ok = false;
    const qint32 id = value.toLong(&ok);
    return ok ? id : 0;
}

// For example, currentRow 9 gives row 10, and index 7 goes to the top, two rows above the
// selection. A selection in one of the first two rows, or none at all (currentRow -1, row 0),
// leaves the scroll position alone.
void SelectAndShowRow(cl_MSFlexgrid& wrapper, QTableWidget& grid, qint32 id)
{
    wrapper.setKeySelected(QString::number(id));
    const int row = grid.currentRow() + 1; // numbered from 1, as the wrapper does
    if (row - 2 >= 1)
        grid.scrollTo(grid.model()->index(row - 3, 0), QAbstractItemView::PositionAtTop);
}

// A row only partly inside the viewport counts as hidden. Scrolling puts the row two above the
// cursor at the top, kept at 0 or more: currentRow 1 gives index 0.
void ShowCursorRow(QTableWidget& grid)
{
    const QModelIndex cursor = grid.model()->index(grid.currentRow(), 0);
    if (cursor.isValid() && !grid.viewport()->rect().contains(grid.visualRect(cursor)))
        grid.scrollTo(grid.model()->index(std::max(grid.currentRow() - 2, 0), 0), QAbstractItemView::PositionAtTop);
}
