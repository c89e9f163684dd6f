// The symbols of the map's points, as pixel regions.

#include <gtest/gtest.h>

#include <QPoint>
#include <QRegion>

#include <vector>

#include "mapview/point_symbols.h"

namespace {

int area(const QRegion& region)
{
    int pixels = 0;
    for (const QRect& r : region)
        pixels += r.width() * r.height();
    return pixels;
}

TEST(PointSymbols, ShapesInTheirBox)
{
    struct Case
    {
        int type;
        int x1, y1, x2, y2;
        int area;
        std::vector<QPoint> inside, outside;
    };
    const Case cases[] = {
        // Two bars 2 pixels thick, their crossing left empty.
        {mapview::Croix, 0, 0, 10, 10, 32, {{0, 4}, {9, 5}, {4, 0}, {5, 9}}, {{4, 4}, {5, 5}, {0, 0}, {3, 3}, {0, 6}}},
        // An odd box: the middle 2.5 gives bars over pixels 2 and 3.
        {mapview::Croix, 0, 0, 5, 5, 12, {{0, 2}, {4, 3}, {2, 0}}, {{2, 2}, {3, 3}, {0, 1}, {0, 4}}},
        {mapview::Cercle, 0, 0, 10, 10, -1, {{5, 5}, {0, 5}, {5, 0}}, {{0, 0}, {9, 9}, {10, 5}}},
        {mapview::Carre, 2, 3, 12, 13, 100, {{2, 3}, {11, 12}}, {{12, 13}, {1, 3}, {2, 13}}},
        {mapview::Triangle, 0, 0, 10, 10, -1, {{5, 8}, {5, 1}, {1, 9}}, {{0, 0}, {1, 1}, {9, 1}}},
        {mapview::Losange, 0, 0, 10, 10, -1, {{5, 5}, {1, 5}, {5, 1}}, {{1, 1}, {8, 8}, {0, 0}}},
        // Any other value is the diamond.
        {9, 0, 0, 10, 10, -1, {{5, 5}}, {{1, 1}}},
        {-3, 0, 0, 10, 10, -1, {{5, 5}}, {{1, 1}}},
    };
    for (const Case& c : cases) {
        const QRegion region = mapview::PointShapeRegion(c.type, c.x1, c.y1, c.x2, c.y2);
        if (c.area >= 0) {
            EXPECT_EQ(area(region), c.area) << c.type;
        }
        for (const QPoint& p : c.inside)
            EXPECT_TRUE(region.contains(p)) << c.type << " " << p.x() << "," << p.y();
        for (const QPoint& p : c.outside)
            EXPECT_FALSE(region.contains(p)) << c.type << " " << p.x() << "," << p.y();
        EXPECT_TRUE(QRect(c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1).contains(region.boundingRect())) << c.type;
    }
}

TEST(PointSymbols, ADiamondAndItsMirrorFillTheSameArea)
{
    // The winding rule fills each polygon whole whichever way its points run.
    EXPECT_EQ(area(mapview::DiamondRegion(0, 0, 20, 20)), area(mapview::DiamondRegion(20, 20, 0, 0)));
    EXPECT_GT(area(mapview::DiamondRegion(0, 0, 20, 20)), 150);
    EXPECT_GT(area(mapview::TriangleRegion(0, 0, 20, 20)), 150);
}

} // namespace
