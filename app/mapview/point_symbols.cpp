/*
 * Builds the point symbols as QRegions inside a corner box whose right and bottom edges are
 * excluded, with the centres computed by middle and rounded by nearest. PointShapeRegion picks the
 * drawn shape by type. PointHitRegion differs from it only for the cross, whose empty crossing it
 * fills.
 */
#include "mapview/point_symbols.h"

#include <QPolygon>

#include "mapview/map_geometry.h"

namespace mapview {

namespace {

double middle(int a, int b)
{
    // Computed in double so a + b cannot overflow: middle(3, 8) is 5.5.
    return a + (double(b) - a) / 2.0;
}

QRegion box(int x1, int y1, int x2, int y2)
{
    // The far edges are excluded: box(0, 0, 4, 4) covers pixels 0..3. normalized still gives the
    // box when the corners come swapped.
    return QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized());
}

// The cross's two bars; their crossing is empty on the drawn symbol.
QRegion crossBars(int x1, int y1, int x2, int y2, bool crossingFilled)
{
    const double cx = middle(x1, x2);
    const double cy = middle(y1, y2);
    // Bounds cy - 1 and cy + 1, with the far edge excluded, give a bar 2 pixels thick. A middle of
    // 5 gives rows 4 and 5.
    const QRegion across = box(x1, nearest(cy - 1), x2, nearest(cy + 1));
    const QRegion down = box(nearest(cx - 1), y1, nearest(cx + 1), y2);
    // xored removes the square where the bars overlap, while united keeps it.
    return crossingFilled ? across.united(down) : across.xored(down);
}

} // namespace

QRegion CrossRegion(int x1, int y1, int x2, int y2)
{
    return crossBars(x1, y1, x2, y2, false);
}

QRegion PointHitRegion(int type, int x1, int y1, int x2, int y2)
{
    return type == Croix ? crossBars(x1, y1, x2, y2, true) : PointShapeRegion(type, x1, y1, x2, y2);
}

QRegion TriangleRegion(int x1, int y1, int x2, int y2)
{
    const int cx = nearest(middle(x1, x2));
    // The apex stands at the top edge's rounded middle and the base on the bottom edge.
    return QRegion(QPolygon({QPoint(cx, y1), QPoint(x1, y2), QPoint(x2, y2)}), Qt::WindingFill);
}

QRegion DiamondRegion(int x1, int y1, int x2, int y2)
{
    const int cx = nearest(middle(x1, x2));
    const int cy = nearest(middle(y1, y2));
    return QRegion(QPolygon({QPoint(x1, cy), QPoint(cx, y1), QPoint(x2, cy), QPoint(cx, y2)}), Qt::WindingFill);
}

QRegion PointShapeRegion(int type, int x1, int y1, int x2, int y2)
{
    switch (type) {
    case Croix:
        return CrossRegion(x1, y1, x2, y2);
    case Cercle:
        return QRegion(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized(), QRegion::Ellipse);
    case Carre:
        return box(x1, y1, x2, y2);
    case Triangle:
        return TriangleRegion(x1, y1, x2, y2);
    default:
        return DiamondRegion(x1, y1, x2, y2);
    }
}

} // namespace mapview
