#include "widgets/window_placement.h"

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
