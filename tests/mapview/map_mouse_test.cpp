// The map's gestures without a window: the rectangle a gesture spans and the distance it
// measures on a map and on a locality's plan.

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>

#include "common/qstring_print.h"
#include "mapview/map_mouse.h"

namespace {

using mapview::MapGeometry;
using mapview::MapRect;

TEST(MapMouse, ArcCosStaysWithinItsDomain)
{
    const double pi = 4 * std::atan(1.0);
    struct Case
    {
        double cosine, angle;
    };
    const Case cases[] = {
        {1, 0}, {-1, pi}, {0, pi / 2}, {0.5, pi / 3}, {1 + 1e-12, 0}, {-1 - 1e-12, pi}, {2, 0},
    };
    for (const Case& c : cases) {
        const double a = mapview::ArcCos(c.cosine);
        EXPECT_FALSE(std::isnan(a)) << c.cosine;
        EXPECT_NEAR(a, c.angle, 1e-12) << c.cosine;
    }
}

TEST(MapMouse, TheGestureRectangleSpansAnchorAndCursorHalvesToEven)
{
    struct Case
    {
        float ax, ay, x, y;
        MapRect rect;
    };
    const Case cases[] = {
        {10, 20, 30, 40, {10, 20, 30, 40}},
        {30, 40, 10, 20, {10, 20, 30, 40}},    // dragged up and left
        {10, 40, 30, 20, {10, 20, 30, 40}},
        {2.5f, 3.5f, 2.5f, 3.5f, {2, 4, 2, 4}}, // a click: one point, halves to even
        {10.4f, 10.6f, 20.5f, 21.5f, {10, 11, 20, 22}},
    };
    for (const Case& c : cases) {
        const MapRect r = mapview::GestureRect(c.ax, c.ay, c.x, c.y);
        EXPECT_EQ(r.Left, c.rect.Left) << c.ax;
        EXPECT_EQ(r.Top, c.rect.Top) << c.ay;
        EXPECT_EQ(r.Right, c.rect.Right) << c.x;
        EXPECT_EQ(r.Bottom, c.rect.Bottom) << c.y;
    }
}

class MeasureDistanceTest : public ::testing::Test
{
protected:
    MeasureDistanceTest()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // 0 to 20 east, 50 to 40 north in 800 x 400 pixels, shown whole in 400 x 200: 20
        // picture pixels a degree.
        g.setCarte(3, QStringLiteral("m.png"), {0, 50, 20, 40}, 800, 400);
        g.setRegion(3, {0, 50, 20, 40}, true);
        g.setPictureSize(400, 200);
        g.ZoomExtend();
    }
    ~MeasureDistanceTest() override { QLocale::setDefault(QLocale::c()); }

    MapRect rect(qint32 left, qint32 top, qint32 right, qint32 bottom) const
    {
        MapRect r;
        r.Left = left;
        r.Top = top;
        r.Right = right;
        r.Bottom = bottom;
        return r;
    }

    MapGeometry g;
};

TEST_F(MeasureDistanceTest, OnAMapAlongTheGreatCircle)
{
    ASSERT_DOUBLE_EQ(g.PictureToLatD(100), 45);
    ASSERT_DOUBLE_EQ(g.PictureToLatD(120), 44);
    // One degree of latitude on a meridian: 60 minutes of 1.852 km.
    const mapview::Distance meridian = mapview::MeasureDistance(g, QStringLiteral("Carte"), rect(200, 100, 200, 120));
    EXPECT_NEAR(meridian.value, 111.12, 1e-3);
    EXPECT_TRUE(meridian.text.startsWith(QStringLiteral("111,12"))) << qPrintable(meridian.text);
    EXPECT_TRUE(meridian.text.endsWith(QStringLiteral(" kms"))) << qPrintable(meridian.text);

    // Back on the anchor: nothing, never NaN.
    const mapview::Distance none = mapview::MeasureDistance(g, QStringLiteral("Carte"), rect(150, 80, 150, 80));
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(none.text, QStringLiteral("0 kms"));

    // One degree of longitude at 45 north is shorter by the cosine.
    const mapview::Distance parallel = mapview::MeasureDistance(g, QStringLiteral("Carte"), rect(200, 100, 220, 100));
    EXPECT_NEAR(parallel.value, 111.12 * std::cos(45 * M_PI / 180), 0.05);
}

TEST_F(MeasureDistanceTest, OnAPlanStraightInItsOwnUnits)
{
    const mapview::Distance d = mapview::MeasureDistance(g, QString::fromUtf8("Localité"), rect(200, 100, 260, 180));
    EXPECT_DOUBLE_EQ(d.value, 5); // 3 by 4
    EXPECT_EQ(d.text, QStringLiteral("5"));
    const mapview::Distance half = mapview::MeasureDistance(g, QString::fromUtf8("Localité"), rect(200, 100, 210, 100));
    EXPECT_EQ(half.text, QStringLiteral("0,5"));
    EXPECT_EQ(mapview::MeasureDistance(g, QString::fromUtf8("Localité"), rect(5, 5, 5, 5)).text, QStringLiteral("0"));
}

} // namespace
