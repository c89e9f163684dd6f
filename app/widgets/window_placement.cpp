#include "widgets/window_placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace {

// Halves round to the even neighbour, as every conversion to a whole number in the
// program does.
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

void CenterForm(QWidget* parent, QWidget* child)
{
    if (!parent || !child)
        return;
    const QRect outer = parent->frameGeometry();
    const QRect inner = child->frameGeometry();
    const int offset = 14;
    const int left = roundHalfEven(outer.left() + std::abs(outer.width() - inner.width()) / 2.0) + offset;
    const int top = roundHalfEven(outer.top() + std::abs(outer.height() - inner.height()) / 2.0) + offset;
    child->move(left, top);
}

QMdiSubWindow* OpenChildWindow(QMdiArea* area, QWidget* window)
{
    if (!area || !window)
        return nullptr;
    // A window sized by its own code keeps that size; the frame adds its borders.
    const QSize design = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    const int opened = int(area->subWindowList().size());
    QMdiSubWindow* frame = area->addSubWindow(window);
    if (!frame)
        return nullptr;
    const QStyle* style = frame->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    const QSize room = area->viewport()->size();
    QSize size = design.isValid() ? design + QSize(2 * border, title + border) : room;
    if (!room.isEmpty())
        size = size.boundedTo(room);
    size = size.expandedTo(frame->minimumSizeHint()).expandedTo(frame->minimumSize());
    frame->resize(size);
    // Each window already open moves the new one a title bar down and right, back to the
    // centre when it would leave the work area.
    const QSize slack = (room - size).expandedTo(QSize(0, 0));
    const int steps = qMax(1, qMin(slack.width(), slack.height()) / 2 / qMax(1, title) + 1);
    const int shift = (opened % steps) * title;
    frame->move(qMin(slack.width(), slack.width() / 2 + shift), qMin(slack.height(), slack.height() / 2 + shift));
    return frame;
}
