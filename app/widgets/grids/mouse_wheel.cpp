/*
 * A single program-wide filter object pages the hooked table view on wheel events. hook() first
 * undoes any earlier hook, stores the form and grid, and only then installs itself on the form,
 * the grid's viewport and its vertical scroll bar. unhook() removes it from that same set before
 * clearing the pointers. Wheel deltas add up in m_pending, and each full notch moves the first
 * visible row by one page through scrollByPage().
 */
#include "widgets/grids/mouse_wheel.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// The units of one notch of a wheel.
constexpr int kNotch = 120;
// The smallest page.
constexpr int kMinimumPage = 10;

// A page is the number of rows that fit the viewport, measured by row 0's height or by the default
// section size when there are no rows, but never less than kMinimumPage. For example, 300 px of 24
// px rows gives 12, and 200 px gives 8, raised to 10.
int pageOf(const QTableView& grid)
{
    const int rowHeight = grid.model() && grid.model()->rowCount() > 0 ? grid.rowHeight(0)
                                                                        : grid.verticalHeader()->defaultSectionSize();
    const int shown = rowHeight > 0 ? grid.viewport()->height() / rowHeight : 0;
    return std::max(kMinimumPage, shown);
}

// Moves the first visible row one page up (towards row 0) or down.
void scrollByPage(QTableView& grid, bool up)
{
    const int rows = grid.model() ? grid.model()->rowCount() : 0;
    if (rows == 0)
        return;
    // rowAt() gives -1 when no row is at the top edge, so the result is clamped to row 0.
    const int top = std::max(0, grid.rowAt(0));
    const int page = pageOf(grid);
    // With top 5 and a page of 12, up gives max(0, -7) = 0, and down in a 15-row model gives
    // min(14, 17) = 14.
    const int target = up ? std::max(0, top - page) : std::min(rows - 1, top + page);
    QScrollBar* bar = grid.verticalScrollBar();
    // In per-item mode the scroll bar counts rows in visual order; in per-pixel mode it counts
    // pixels, so it takes the section's position.
    if (grid.verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        bar->setValue(grid.verticalHeader()->visualIndex(target));
    else
        bar->setValue(grid.verticalHeader()->sectionPosition(target));
}

class WheelHook : public QObject
{
public:
    void hook(QWidget* form, QTableView* grid)
    {
        // Unhooking while the old pointers are still set removes the filter from the objects it
        // was installed on.
        unhook();
        if (!grid)
            return;
        m_form = form;
        m_grid = grid;
        m_pending = 0;
        for (QObject* watched : watchedObjects())
            watched->installEventFilter(this);
    }

    void unhook()
    {
        for (QObject* watched : watchedObjects())
            watched->removeEventFilter(this);
        m_form = nullptr;
        m_grid = nullptr;
        m_pending = 0;
    }

    QTableView* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || !m_grid)
            return false;
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta == 0)
            return false; // a sideways wheel scrolls as the widget under it wants
        // A turn the other way forgets what the earlier turn left over.
        if ((m_pending > 0 && delta < 0) || (m_pending < 0 && delta > 0))
            m_pending = 0;
        m_pending += delta;
        // Three touchpad steps of 40 make one notch and leave 0 pending; a single delta of 240
        // scrolls two pages.
        while (m_grid && std::abs(m_pending) >= kNotch) {
            const bool up = m_pending > 0;
            m_pending += up ? -kNotch : kNotch;
            scrollByPage(*m_grid, up);
        }
        // The grid's own step would add to the page; the form still sees its event.
        return watched != m_form.data();
    }

private:
    QList<QObject*> watchedObjects() const
    {
        QList<QObject*> watched;
        if (m_form)
            watched.append(m_form.data());
        if (m_grid) {
            watched.append(m_grid->viewport());
            watched.append(m_grid->verticalScrollBar());
        }
        return watched;
    }

    QPointer<QWidget> m_form;
    QPointer<QTableView> m_grid;
    int m_pending = 0;
};

// This is a function-local static, so one hook exists for the whole program and is built on first
// use.
WheelHook& theHook()
{
    static WheelHook hook;
    return hook;
}

} // namespace

void HookMouseWheel(QWidget* form, QTableView* grid)
{
    theHook().hook(form, grid);
}

void UnhookMouseWheel()
{
    theHook().unhook();
}

QTableView* MouseWheelGrid()
{
    return theHook().grid();
}
