// Maps made current from the localities: their extent and calibration, their region, the
// fall back to the world, and the list of every map.

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

#include "common/qstring_print.h"
#include "mapview/map_state.h"
#include "map_fixture.h"

namespace {

// Each test gets its own base and a MapState whose picture is set to 400 x 200 pixels before any
// map is made current, so every zoom text below follows from the image size against that picture.
class MapStateTest : public ::testing::Test
{
protected:
    MapStateTest() { state.geometry.setPictureSize(400, 200); }

    maptest::MapBase db;
    mapview::MapState state;
};

TEST_F(MapStateTest, ACalibratedMapAndARegionInsideIt)
{
    const QString image = db.writeImage(QStringLiteral("massif.png"), 800, 400, Qt::darkGreen);
    const qint32 map = db.addMap(QStringLiteral("Massif"), image, {0, 50, 20, 40});
    const qint32 site = db.addLocality(QStringLiteral("Site"), 5, 48);
    qint32 id = map;
    qint32 region = 0;
    // An 800 x 400 image shown whole in the 400 x 200 picture fits at half size, hence 50 %; the
    // id keeps the map's value and the region, passed as 0, comes back as the map's own id.
    EXPECT_EQ(state.SetCurrentCarte(db.localites(), id, region, false), QStringLiteral("Zoom = 50 %"));
    EXPECT_EQ(id, map);
    EXPECT_EQ(region, map);
    EXPECT_TRUE(state.IsCalibrated);
    EXPECT_EQ(state.TypeCarte, QStringLiteral("Carte"));
    EXPECT_EQ(state.geometry.carte.NomCarte, image);
    EXPECT_EQ(state.geometry.carte.WidthPx, 800);
    EXPECT_FLOAT_EQ(state.geometry.carte.SpanLongDD, 20);
    EXPECT_FALSE(state.hdcCarte.isNull());

    // A point locality as region: its sizes are 0, so it spans from (0, 0) to its place.
    region = site;
    state.SetCurrentCarte(db.localites(), id, region, true);
    EXPECT_FLOAT_EQ(state.geometry.region.LongDD, 5);
    EXPECT_FLOAT_EQ(state.geometry.region.LatDD, 48);
    EXPECT_FLOAT_EQ(state.geometry.region.LongMin, 0);
    EXPECT_FLOAT_EQ(state.geometry.region.LongMax, 5);
    // The map has 40 image pixels a degree both ways, so longitude 5 is 5 x 40 = 200 and latitude
    // 48 is (50 - 48) x 40 = 80; the zero sizes of the point locality are read as longitude 0 at 0
    // and latitude 0 at 50 x 40 = 2000, giving a rectangle that runs backwards.
    EXPECT_EQ(state.geometry.ZoomRect, (mapview::MapRect{200, 80, 0, 2000}));

    // The region written replaces the edges but not the bounds; the same value changes nothing.
    EXPECT_FALSE(state.setIDRegion(db.localites(), site));
    EXPECT_TRUE(state.setIDRegion(db.localites(), 0));
    // Region 0 takes the map's east edge 20 as SizeLongDD, while LongMax keeps the 5 it got from
    // the point locality.
    EXPECT_FLOAT_EQ(state.geometry.region.SizeLongDD, 20);
    EXPECT_FLOAT_EQ(state.geometry.region.LongMax, 5);
}

TEST_F(MapStateTest, OnlyTheWorldsExactExtentLeavesAMapUncalibrated)
{
    struct Case
    {
        std::array<double, 4> edges;
        bool calibrated;
    };
    // Only the exact order -180, 90, 180, -90 counts as the world's extent; west and east swapped,
    // or a south edge half a degree off, is a calibrated map.
    const Case cases[] = {
        {{-180, 90, 180, -90}, false},
        {{180, 90, -180, -90}, true},
        {{-180, 90, 180, -89.5}, true},
        {{-10, 50, 10, 40}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes its own image and row under a numbered name, so earlier cases cannot be
        // picked up again.
        const QString image = db.writeImage(QStringLiteral("carte%1.png").arg(++n), 100, 50, Qt::blue);
        const qint32 map = db.addMap(QStringLiteral("Carte %1").arg(n), image, c.edges);
        qint32 id = map;
        qint32 region = 0;
        state.SetCurrentCarte(db.localites(), id, region, false);
        EXPECT_EQ(state.IsCalibrated, c.calibrated) << c.edges[0] << " " << c.edges[3];
        EXPECT_EQ(id, map);
    }
    // The world itself always is.
    qint32 world = 0;
    qint32 region = 0;
    // Id 0 asks for the world itself, which reports itself calibrated with carte ID 0.
    state.SetCurrentCarte(db.localites(), world, region, false);
    EXPECT_TRUE(state.IsCalibrated);
    EXPECT_EQ(state.geometry.carte.ID, 0);
}

TEST_F(MapStateTest, AnEdgeOnTheEquatorOrThePrimeMeridianIsAnEdge)
{
    struct Case
    {
        std::array<double, 4> edges;
        double east, south; // picture pixels of the east and south edges at zoom 1
    };
    // In each case the east or south edge, or both, lie on 0, which must still be taken as an
    // edge.
    const Case cases[] = {
        {{0, 10, 20, 0}, 20, 0},
        {{-20, 0, 0, -10}, 0, -10},
        {{-20, 10, 0, 0}, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A 400 x 200 image in the 400 x 200 picture shows at zoom 1, so image pixels and picture
        // pixels coincide.
        const QString image = db.writeImage(QStringLiteral("zero%1.png").arg(++n), 400, 200, Qt::darkGreen);
        const qint32 map = db.addMap(QStringLiteral("Zéro %1").arg(n), image, c.edges);
        qint32 id = map;
        qint32 region = 0;
        state.SetCurrentCarte(db.localites(), id, region, false);
        EXPECT_TRUE(state.IsCalibrated);
        // The whole image spans the picture: the east edge on its right, the south on its bottom.
        EXPECT_EQ(state.geometry.LongDtoPicture(c.east), 400) << n;
        EXPECT_EQ(state.geometry.LatDtoPicture(c.south), 200) << n;
        EXPECT_EQ(state.geometry.LongDtoPicture(c.edges[0]), 0) << n;
        // The region's sizes hold the east and south edges themselves, 0 included, as the fixture
        // writes them, not a width or height.
        EXPECT_FLOAT_EQ(state.geometry.region.SizeLongDD, float(c.east)) << n;
        EXPECT_FLOAT_EQ(state.geometry.region.SizeLatDD, float(c.south)) << n;
    }
}

TEST_F(MapStateTest, AMapWhoseImageCannotBeReadIsTheWorld)
{
    // A file with a PNG name whose content is plain text, so it exists but cannot be decoded.
    const QString garbage = db.base.folder().file(QStringLiteral("broken.png"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    struct Case
    {
        QString image;
    };
    const Case cases[] = {{garbage}, {db.base.folder().file(QStringLiteral("missing.png"))}};
    for (const Case& c : cases) {
        const qint32 map = db.addMap(QStringLiteral("Perdue ") + c.image, c.image, {-10, 50, 10, 40});
        qint32 id = map;
        qint32 region = 0;
        state.SetCurrentCarte(db.localites(), id, region, false);
        // Both the unreadable and the missing image fall back to the world: id and region are
        // reset to 0 and the span is 360 degrees.
        EXPECT_EQ(id, 0) << qPrintable(c.image);
        EXPECT_EQ(region, 0);
        EXPECT_EQ(state.geometry.carte.ID, 0);
        EXPECT_FLOAT_EQ(state.geometry.carte.SpanLongDD, 360);
        EXPECT_TRUE(state.IsCalibrated);
    }
}

TEST_F(MapStateTest, ALargeMapImageIsRead)
{
    // 6,000 x 6,000 pixels decode to 144 MB.
    const QString image = db.writeImage(QStringLiteral("grande.png"), 6000, 6000, Qt::darkGreen);
    const qint32 map = db.addMap(QStringLiteral("Grande"), image, {0, 50, 20, 40});
    qint32 id = map;
    qint32 region = 0;
    // An image of this size must still decode, keeping the map's id and its full width.
    state.SetCurrentCarte(db.localites(), id, region, false);
    EXPECT_EQ(id, map);
    EXPECT_EQ(state.geometry.carte.WidthPx, 6000);
}

TEST_F(MapStateTest, StoredValuesThatAreNoExtentNeverBreakTheView)
{
    // A huge extent with swapped signs, one with no span at all, and one with west and east and
    // north and south reversed.
    const std::array<double, 4> cases[] = {
        {1e30, -1e30, -1e30, 1e30},
        {5, 5, 5, 5},
        {10, 40, -10, 50},
    };
    int n = 0;
    for (const auto& edges : cases) {
        const QString image = db.writeImage(QStringLiteral("petite%1.png").arg(++n), 64, 32, Qt::red);
        const qint32 map = db.addMap(QString::fromUtf8("Étrange %1").arg(n), image, edges);
        qint32 id = map;
        qint32 region = 0;
        state.SetCurrentCarte(db.localites(), id, region, true);
        // Whatever the stored edges, the zoom stays within 0.1 to 15.
        EXPECT_GE(state.geometry.ZoomFactor, 0.1f);
        EXPECT_LE(state.geometry.ZoomFactor, 15.0f);
        QString nom = QStringLiteral("P");
        double x = 0;
        double y = 45;
        qint32 count = 1;
        // A point is added, drawn and cleared after each map so the point layer also runs on that
        // map's geometry.
        state.points.PointAdd(1, nom, x, y, count);
        state.points.BuildPointRegions(mapview::Cercle);
        state.points.ClearPoints();
    }
}

TEST_F(MapStateTest, EveryMapIsListedByName)
{
    // The images need not exist to be listed.
    for (int i = 300; i >= 1; --i)
        db.addMap(QStringLiteral("Carte %1").arg(i, 3, 10, QLatin1Char('0')),
                  db.base.folder().file(QStringLiteral("carte%1.png").arg(i)), {-10, 50, 10, 40});
    // A locality of type 0 is not a map and must not be listed.
    db.addLocality(QStringLiteral("Pas une carte"), 1, 1);
    const QList<mapview::MapEntry> maps = mapview::ListCartes();
    ASSERT_EQ(maps.size(), 300);
    EXPECT_EQ(maps.first().name, QStringLiteral("Carte 001"));
    EXPECT_EQ(maps.last().name, QStringLiteral("Carte 300"));
    // Names are padded to three digits so text order matches number order; the maps were added
    // from 300 down, so the first by name has the largest id, which shows the list is sorted by
    // name and not by id.
    EXPECT_GT(maps.first().id, maps.last().id);
}

} // namespace
