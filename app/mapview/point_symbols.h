#pragma once

// The symbols of the map's points, as pixel regions inside the box (x1, y1)-(x2, y2),
// right and bottom edges excluded: 0 a cross of two bars 2 pixels thick whose crossing
// stays empty, 1 the inscribed ellipse, 2 the box, 3 a triangle standing on the bottom
// edge, any other value a diamond. Polygons are filled by the winding rule. The box's
// middle is rounded to the nearest pixel, halves to even.

#include <QRegion>

namespace mapview {

enum PointSymbol { Croix = 0, Cercle = 1, Carre = 2, Triangle = 3, Losange = 4 };

QRegion CrossRegion(int x1, int y1, int x2, int y2);
QRegion TriangleRegion(int x1, int y1, int x2, int y2);
QRegion DiamondRegion(int x1, int y1, int x2, int y2);
QRegion PointShapeRegion(int type, int x1, int y1, int x2, int y2);
// The pixels where a press picks the point: its symbol, the cross's empty crossing
// included, since that is the point's very place.
QRegion PointHitRegion(int type, int x1, int y1, int x2, int y2);

} // namespace mapview
