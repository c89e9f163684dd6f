/*
 * Implements the window-free mouse helpers: an arccosine that tolerates rounding past ±1, the
 * rectangle a drag spans, the distance across it, and the hit test on point symbols.
 * MeasureDistance and HitPoint turn picture pixels into degrees through MapGeometry, so their
 * results depend on the view that RefreshZoom last set. HitPoint also reads the PointLayer's cell
 * lists and symbol pixels.
 */
#include "mapview/map_mouse.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "mapview/point_layer.h"
#include "mapview/point_symbols.h"

namespace mapview {

double ArcCos(double x)
{
    x = std::clamp(x, -1.0, 1.0);
    if (x == 1)
        return 0;
    if (x == -1)
        return 4 * std::atan(1.0);
    // Arccosine through the arctangent, atan(-x / √(1 - x²)) + π/2; the ends are answered above
    // because the divisor is 0 there.
    return std::atan(-x / std::sqrt(-x * x + 1)) + 2 * std::atan(1.0);
}

MapRect GestureRect(float anchorX, float anchorY, float x, float y)
{
    MapRect rect;
    // Sorting the edges gives Left ≤ Right and Top ≤ Bottom, whatever the direction of the drag.
    rect.Left = nearest(std::min(anchorX, x));
    rect.Top = nearest(std::min(anchorY, y));
    rect.Right = nearest(std::max(anchorX, x));
    rect.Bottom = nearest(std::max(anchorY, y));
    return rect;
}

Distance MeasureDistance(const MapGeometry& geometry, const QString& typeCarte, const MapRect& rect)
{
    const float a = float(geometry.PictureToLongD(rect.Left));
    const float b = float(geometry.PictureToLatD(rect.Top));
    const float c = float(geometry.PictureToLongD(rect.Right));
    const float d = float(geometry.PictureToLatD(rect.Bottom));
    Distance result;
    QString unit;
    if (typeCarte == QStringLiteral("Carte")) {
        constexpr double pi = 3.1415927;
        const double ra = a * pi / 180;
        const double rb = b * pi / 180;
        const double rc = c * pi / 180;
        const double rd = d * pi / 180;
        // The same place twice is no distance, whatever the rounding of the cosine says.
        const double cosine = std::sin(rb) * std::sin(rd) + std::cos(rb) * std::cos(rd) * std::cos(rc - ra);
        const bool same = a == c && b == d;
        // The central angle in degrees, times 60 minutes, times 1.852 km: a quarter circle gives
        // about 10000.8 km.
        result.value = same ? 0 : 1.852 * 60 * (ArcCos(cosine) * 180 / pi);
        unit = QStringLiteral(" kms");
    } else {
        result.value = std::sqrt(double(d - b) * double(d - b) + double(c - a) * double(c - a));
    }
    result.value = roundTo(result.value, 6);
    QString text = QString::number(result.value, 'f', QLocale::FloatingPointShortest);
    // Formatted with "." and then given the user's decimal separator; only the text is localised.
    result.text = text.replace(u'.', QLocale().decimalPoint()) + unit;
    return result;
}

int HitPoint(const PointLayer& layer, const MapGeometry& geometry, int typePoint, float x, float y)
{
    const int px = nearest(x);
    const int py = nearest(y);
    const int cell = geometry.CellIndex(float(geometry.PictureToLongD(px)), float(geometry.PictureToLatD(py)));
    // The cross's empty crossing lies among the pixels of its bars.
    const bool onSymbols = layer.contains(px, py)
                           || (typePoint == Croix
                               && (layer.contains(px - 1, py) || layer.contains(px + 1, py)
                                   || layer.contains(px, py - 1) || layer.contains(px, py + 1)));
    // Outside the region's bounds, or off every symbol pixel, no cell is searched.
    if (cell < 0 || !onSymbols)
        return -1;
    for (const int row : layer.Grille.at(std::size_t(cell)).Rows) {
        if (layer.PointCount(row) < layer.CountMin)
            continue;
        const int size = layer.PointSize(row);
        // Halves go to even: size 5 gives half 2, size 7 gives 4.
        const int half = nearest(size / 2.0);
        const int cx = layer.PointX(row);
        const int cy = layer.PointY(row);
        // Only the points of that cell are tried, in the cell's order, and the first whose hit
        // region holds the press wins.
        if (PointHitRegion(typePoint, cx - half, cy - half, cx + half, cy + half).contains(QPoint(px, py)))
            return row;
    }
    return -1;
}

} // namespace mapview
