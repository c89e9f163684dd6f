// The map's geometry: conversions between degrees, image pixels and picture pixels, the
// cells of the spatial index, and the zoom.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/qstring_print.h"
#include "mapview/map_geometry.h"

namespace {

using mapview::MapGeometry;
using mapview::MapRect;

// A map of 1000 x 500 pixels from -10 to 10 east and 50 to 40 north, its region the map.
MapGeometry workedMap()
{
    MapGeometry g;
    g.setCarte(7, QStringLiteral("map.png"), {-10, 50, 10, 40}, 1000, 500);
    g.setRegion(7, {-10, 50, 10, 40}, true);
    return g;
}

TEST(MapGeometry, DegreesAndImagePixelsBothWays)
{
    const MapGeometry g = workedMap();
    EXPECT_EQ(g.LongDtoPixel(0), 500);
    EXPECT_EQ(g.LatDtoPixel(45), 250);
    EXPECT_EQ(g.LongDtoPixel(-10), 0);
    EXPECT_EQ(g.LatDtoPixel(40), 500);
    EXPECT_DOUBLE_EQ(g.PixelToLongD(250), -5);
    EXPECT_DOUBLE_EQ(g.PixelToLongD(500), 0);
    EXPECT_DOUBLE_EQ(g.PixelToLatD(250), 45);
    EXPECT_FLOAT_EQ(g.GrilleStepLong, 2.002f);
    EXPECT_FLOAT_EQ(g.GrilleStepLat, 1.001f);
}

TEST(MapGeometry, RoundingTakesHalvesToTheEvenNeighbour)
{
    EXPECT_EQ(mapview::nearest(2.5), 2);
    EXPECT_EQ(mapview::nearest(3.5), 4);
    EXPECT_EQ(mapview::nearest(-2.5), -2);
    EXPECT_EQ(mapview::nearest(6.5000001), 7);
    EXPECT_EQ(mapview::nearest(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(mapview::roundTo(2.25, 1), 2.2);
    EXPECT_DOUBLE_EQ(mapview::roundTo(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(mapview::roundTo(std::numeric_limits<double>::infinity(), 2), 0);
}

TEST(MapGeometry, CellsOfTheSpatialIndex)
{
    const MapGeometry g = workedMap();
    struct Case
    {
        float longitude, latitude;
        int cell;
    };
    const Case cases[] = {
        {0, 45, 44},
        {-10, 50, 0},          // the north-west corner, on both bounds
        {10, 40, 99},          // the south-east corner: tenth column and row, not an eleventh
        {10, 45, 49},          // the east edge
        {0, 40, 94},           // the south edge
        {-10.001f, 45, -1},    // a hair west
        {10.001f, 45, -1},     // a hair east
        {0, 50.001f, -1},      // a hair north
        {0, 39.999f, -1},      // a hair south
        {std::numeric_limits<float>::quiet_NaN(), 45, -1},
        {1e30f, 45, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.CellIndex(c.longitude, c.latitude), c.cell) << c.longitude << " " << c.latitude;
}

TEST(MapGeometry, ARegionReachingPastTheMapListsNoPlaceOutsideIt)
{
    MapGeometry g = workedMap();
    g.setRegion(8, {-30, 60, 30, 30}, true);
    EXPECT_EQ(g.CellIndex(-20, 45), -1);
    EXPECT_EQ(g.CellIndex(0, 45), 44);
    // Edges in the wrong order are sorted for the bounds.
    g.setRegion(9, {10, 40, -10, 50}, true);
    EXPECT_EQ(g.CellIndex(0, 45), 44);
}

TEST(MapGeometry, DegenerateMapsGiveZeroNotNumbersOutOfNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::array<double, 4> edges;
        qint32 width, height;
    };
    const Case cases[] = {
        {{5, 5, 5, 5}, 1000, 500},      // no span
        {{-10, 50, 10, 40}, 0, 0},      // no pixels
        {{nan, nan, nan, nan}, 100, 100},
    };
    for (const Case& c : cases) {
        MapGeometry g;
        g.setCarte(1, QString(), c.edges, c.width, c.height);
        g.setRegion(1, c.edges, true);
        g.setPictureSize(400, 300);
        g.ZoomExtend();
        EXPECT_EQ(g.LongDtoPixel(3), 0);
        EXPECT_EQ(g.LatDtoPixel(3), 0);
        EXPECT_EQ(g.CellIndex(5, 5), -1);
        EXPECT_TRUE(std::isfinite(g.ZoomFactor));
    }
    MapGeometry zero;
    EXPECT_EQ(zero.PixelToLongD(10), 0);
    EXPECT_EQ(zero.PictureToPixelX(10), 0);
}

TEST(MapGeometry, FarCoordinatesAreClampedToThirtyTwoBits)
{
    const MapGeometry g = workedMap();
    EXPECT_EQ(g.LongDtoPixel(1e30), std::numeric_limits<qint32>::max());
    EXPECT_EQ(g.LongDtoPixel(-1e30), std::numeric_limits<qint32>::min());
    EXPECT_EQ(g.LatDtoPixel(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(g.LongDtoPixel(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MapGeometry, PicturePixelsFollowTheZoom)
{
    MapGeometry g = workedMap();
    g.setPictureSize(500, 250);
    EXPECT_EQ(g.ZoomExtend(), QStringLiteral("Zoom = 50 %"));
    EXPECT_EQ(g.DestRect, (MapRect{0, 0, 500, 250}));
    EXPECT_EQ(g.SourceRect, (MapRect{0, 0, 1000, 500}));
    EXPECT_EQ(g.LongDtoPicture(0), 250);
    EXPECT_EQ(g.LatDtoPicture(45), 125);
    EXPECT_DOUBLE_EQ(g.PictureToLongD(250), 0);
    EXPECT_DOUBLE_EQ(g.PictureToLatD(125), 45);
    EXPECT_EQ(g.VisibleCells(), (std::array<int, 4>{0, 9, 99, 90}));

    // Zoomed on the south-east quarter, the west half of the map is out of the view.
    g.ZoomToRect({500, 250, 1000, 500});
    EXPECT_FLOAT_EQ(g.ZoomFactor, 1);
    EXPECT_EQ(g.SourceRect, (MapRect{500, 250, 1000, 500}));
    EXPECT_EQ(g.LongDtoPicture(0), 0);
    EXPECT_EQ(g.VisibleCells(), (std::array<int, 4>{44, 49, 99, 94}));
}

TEST(MapGeometry, ZoomStepsAndBounds)
{
    struct Case
    {
        float from;
        bool plus;
        float to;
        const char* text;
    };
    const Case cases[] = {
        {1, true, 1.5f, "Zoom = 150 %"},
        {1.5f, true, 2.25f, "Zoom = 225 %"},
        {2.25f, true, 3.3f, "Zoom = 330 %"}, // 2.25 rounds to 2.2, the even neighbour
        {10.9f, true, 15, "Zoom = 1500 %"},
        {15, true, 15, "Zoom = 1500 %"},
        {0.1f, false, 0.1f, "Zoom = 10 %"},
        {0.25f, false, 0.1f, "Zoom = 10 %"}, // 0.2, halved, then kept at 0.1
        {1, false, 0.5f, "Zoom = 50 %"},
    };
    for (const Case& c : cases) {
        MapGeometry g = workedMap();
        g.setPictureSize(400, 300);
        g.ZoomFactor = c.from;
        EXPECT_EQ(g.Zoom(c.plus), QString::fromLatin1(c.text)) << c.from;
        EXPECT_FLOAT_EQ(g.ZoomFactor, c.to) << c.from;
    }
}

TEST(MapGeometry, RefreshZoomClampsAndPlacesTheView)
{
    struct Case
    {
        qint32 imageWidth, imageHeight, pictureWidth, pictureHeight;
        float zoom, centreX, centreY;
        float zoomAfter;
        MapRect dest, source;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // A small image in a larger picture is centred.
        {200, 100, 400, 300, 1, 0, 0, 1, {100, 100, 300, 200}, {0, 0, 200, 100}, "Zoom = 100 %"},
        {200, 100, 400, 300, 20, 0, 0, 15, {0, 0, 400, 300}, {87, 40, 113, 60}, "Zoom = 1500 %"},
        {200, 100, 400, 300, 0.05f, 0, 0, 0.1f, {190, 145, 210, 155}, {0, 0, 200, 100}, "Zoom = 10 %"},
        {200, 100, 400, 300, nan, 0, 0, 0.1f, {190, 145, 210, 155}, {0, 0, 200, 100}, "Zoom = 10 %"},
        // A centre of (0, 0) shows the middle; one past the east edge shows the east end.
        {1000, 500, 100, 100, 1, 0, 0, 1, {0, 0, 100, 100}, {450, 200, 550, 300}, "Zoom = 100 %"},
        {1000, 500, 100, 100, 1, 5000, 260, 1, {0, 0, 100, 100}, {900, 210, 1000, 310}, "Zoom = 100 %"},
        {1000, 500, 100, 100, 1, -50, -50, 1, {0, 0, 100, 100}, {0, 0, 100, 100}, "Zoom = 100 %"},
    };
    for (const Case& c : cases) {
        MapGeometry g;
        g.setCarte(1, QString(), {-180, 90, 180, -90}, c.imageWidth, c.imageHeight);
        g.setPictureSize(c.pictureWidth, c.pictureHeight);
        g.ZoomFactor = c.zoom;
        g.ViewCentreX = c.centreX;
        g.ViewCentreY = c.centreY;
        EXPECT_EQ(g.RefreshZoom(), QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(g.ZoomFactor, c.zoomAfter);
        EXPECT_EQ(g.DestRect, c.dest) << c.zoom << " " << c.centreX;
        EXPECT_EQ(g.SourceRect, c.source) << c.zoom << " " << c.centreX;
        // The stored centre keeps its value.
        EXPECT_FLOAT_EQ(g.ViewCentreX, c.centreX);
    }
}

TEST(MapGeometry, ZoomToRectangles)
{
    struct Case
    {
        MapRect rect;
        float zoom, centreX, centreY;
    };
    const Case cases[] = {
        {{0, 0, 1000, 500}, 0.5f, 500, 250},
        {{100, 100, 200, 150}, 5, 150, 125},
        // Without width or height: as close as the zoom goes, around the middle.
        {{100, 50, 100, 80}, 15, 100, 65},
        {{100, 50, 300, 50}, 15, 200, 50},
        {{300, 300, 300, 300}, 15, 300, 300},
        // Given in the wrong order: the farthest zoom out.
        {{1000, 500, 0, 0}, 0.1f, 500, 250},
    };
    for (const Case& c : cases) {
        MapGeometry g;
        g.setCarte(1, QString(), {-180, 90, 180, -90}, 2000, 1000);
        g.setPictureSize(500, 500);
        g.ZoomToRect(c.rect);
        EXPECT_FLOAT_EQ(g.ZoomFactor, c.zoom) << c.rect.Left << " " << c.rect.Right;
        EXPECT_FLOAT_EQ(g.ViewCentreX, c.centreX);
        EXPECT_FLOAT_EQ(g.ViewCentreY, c.centreY);
    }
}

TEST(MapGeometry, ZoomRegionFramesTheRegionsExtent)
{
    MapGeometry g = workedMap();
    g.setPictureSize(500, 500);
    g.setRegion(3, {-5, 45, 0, 40}, false);
    g.ZoomRegion();
    EXPECT_EQ(g.ZoomRect, (MapRect{250, 250, 500, 500}));
    EXPECT_FLOAT_EQ(g.ZoomFactor, 2);
    EXPECT_EQ(g.SourceRect, (MapRect{250, 250, 500, 500}));
    // The bounds of the spatial index stay those given with the map.
    EXPECT_EQ(g.CellIndex(8, 48), 18);
}

} // namespace
