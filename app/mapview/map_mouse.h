#pragma once

// The map's mouse gestures without a window: the rectangle a gesture spans, the distance
// it measures, and the point a press hits.

#include <QString>

#include "mapview/map_geometry.h"

namespace mapview {

class PointLayer;

// The angle in radians whose cosine is x. A cosine that rounding put a hair past 1 or -1
// reads as 1 or -1: a line back on its anchor is 0 long, never NaN.
double ArcCos(double x);

// The rectangle spanned by the anchor and a position, each edge to the nearest pixel.
MapRect GestureRect(float anchorX, float anchorY, float x, float y);

struct Distance
{
    double value = 0;
    // The value to 6 decimals and its unit: " kms" on a map, none on a locality's plan.
    QString text;
};

// The length of the rectangle's diagonal: on a map ("Carte") along the great circle, in
// kilometres at 1.852 km the minute of arc; elsewhere straight, in the plan's own units.
Distance MeasureDistance(const MapGeometry& geometry, const QString& typeCarte, const MapRect& rect);

// The row of the first point of the cell under the picture position (x, y) whose symbol
// holds it, skipping the points counted under the minimum; -1 when none does. The layer's
// symbols must be built.
int HitPoint(const PointLayer& layer, const MapGeometry& geometry, int typePoint, float x, float y);

} // namespace mapview
