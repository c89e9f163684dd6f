// The points of the map: adding and refreshing them from the localities, the spatial
// index, the sizes by count, and the cached layer of their symbols.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/qstring_print.h"
#include "mapview/map_geometry.h"
#include "mapview/point_layer.h"
#include "mapview/point_symbols.h"
#include "map_fixture.h"

namespace {

using mapview::PointLayer;

// A world of 360 x 180 pixels shown at 1 picture pixel per degree: a place (x, y) is the
// picture pixel (x + 180, 90 - y).
class PointLayerTest : public ::testing::Test
{
protected:
    // The whole world is the region, so any place on the globe is accepted and listed in the
    // index.
    PointLayerTest()
    {
        geometry.setCarte(0, QString(), {-180, 90, 180, -90}, 360, 180);
        geometry.setRegion(0, {-180, 90, 180, -90}, true);
        geometry.setPictureSize(360, 180);
        geometry.ZoomExtend();
    }

    // PointAdd takes its name by reference, so the helper copies the text into a local; it returns
    // the point's row, counted from 1, or -1.
    int add(qint32 id, const char* name, double x, double y, qint32 count)
    {
        QString nom = QString::fromUtf8(name);
        return layer.PointAdd(id, nom, x, y, count);
    }

    // Every row listed once in the index, and only rows that exist.
    void expectIndexConsistent() const
    {
        // Rows are gathered from every cell and sorted so that a row listed twice ends up beside
        // its copy.
        QList<int> listed;
        for (const mapview::GrilleCell& cell : layer.Grille)
            listed += cell.Rows;
        std::sort(listed.begin(), listed.end());
        for (int i = 0; i < listed.size(); ++i) {
            EXPECT_GE(listed[i], 1);
            EXPECT_LE(listed[i], layer.table().Rows());
            if (i > 0) {
                EXPECT_NE(listed[i], listed[i - 1]);
            }
        }
        // Each row must be found again from its id, and a row with a cell of 0 or more must be
        // listed in that cell; a negative cell means the row is outside the index.
        for (int row = 1; row <= layer.table().Rows(); ++row) {
            EXPECT_EQ(layer.PointRow(layer.table().ID(row)), row);
            const int cell = layer.table().Cell(row);
            if (cell >= 0) {
                EXPECT_TRUE(layer.Grille[std::size_t(cell)].Rows.contains(row)) << row;
            }
        }
    }

    maptest::MapBase db;
    mapview::MapGeometry geometry;
    PointLayer layer{geometry};
};

TEST_F(PointLayerTest, ALocalityIsOnePointWhoseCountsAddUp)
{
    // The same id twice stays one row, its counts adding to 2 + 3 = 5.
    EXPECT_EQ(add(12, "Forêt A", 10, 20, 2), 1);
    EXPECT_EQ(add(12, "Forêt A", 10, 20, 3), 1);
    EXPECT_EQ(layer.table().Rows(), 1);
    EXPECT_EQ(layer.PointCount(1), 5);
    // A count of 0 or below adds 1, and the caller sees 1.
    for (qint32 given : {0, -4}) {
        QString nom = QStringLiteral("Forêt A");
        double x = 10;
        double y = 20;
        qint32 count = given;
        // A count of 0 or -4 is raised to 1 and written back, so the total becomes 5 + 1 + 1 = 7.
        layer.PointAdd(12, nom, x, y, count);
        EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(layer.PointCount(1), 7);
    EXPECT_EQ(layer.table().LongText(1), QStringLiteral("E010°00'00.00"));
    EXPECT_EQ(layer.table().LatText(1), QStringLiteral("N20°00'00.00"));
    // The world's columns are 36.036 degrees wide and its rows 18.018 high: longitude 10 is (10 +
    // 180) / 36.036 = 5.27, column 5, latitude 20 is (90 - 20) / 18.018 = 3.88, row 3, so the cell
    // is 3 x 10 + 5 = 35.
    EXPECT_EQ(layer.table().Cell(1), 3 * 10 + 5);
    // An id that was never added has no row.
    EXPECT_EQ(layer.PointRow(13), -1);
}

TEST_F(PointLayerTest, PlacesOutsideTheRegionOrNotOnTheGlobeAreRefused)
{
    geometry.setRegion(5, {0, 50, 20, 30}, true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x, y;
    };
    // Places west of or above the region, NaN, infinite and overflowing coordinates.
    const Case cases[] = {{-1, 40}, {10, 50.5}, {nan, 40}, {10, nan}, {1e30, 40}, {-1e30, -1e30}, {inf, 40}, {1e300, 1e300}};
    for (const Case& c : cases) {
        QString nom = QStringLiteral("Ailleurs");
        double x = c.x;
        double y = c.y;
        qint32 count = 0;
        EXPECT_EQ(layer.PointAdd(4, nom, x, y, count), -1) << c.x << " " << c.y;
        // A refused point leaves the caller's count as given, not raised to 1.
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(layer.table().Rows(), 0);
    // A place on the region's west and south edges is inside.
    EXPECT_EQ(add(4, "Dedans", 0, 30, 1), 1);
}

TEST_F(PointLayerTest, AnEmptyNameTakesTheLocalitysRecord)
{
    const qint32 foret = db.addLocality(QString::fromUtf8("Forêt A"), 12.5, -3.25);
    QString nom;
    double x = 0;
    double y = 0;
    qint32 count = 0;
    // With an empty name the locality's record supplies the name and place, written back to the
    // caller with a count of 1.
    EXPECT_EQ(layer.PointAdd(foret, nom, x, y, count), 1);
    EXPECT_EQ(nom, QString::fromUtf8("Forêt A"));
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, -3.25);
    EXPECT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(layer.table().PointLongD(1), 12.5);

    // No record: no point at (0, 0).
    QString none;
    double nx = 0;
    double ny = 0;
    qint32 n = 0;
    // An id with no record gives -1 and leaves the name empty and the table unchanged.
    EXPECT_EQ(layer.PointAdd(9999, none, nx, ny, n), -1);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(layer.table().Rows(), 1);
}

TEST_F(PointLayerTest, SizesFollowTheCountsUnlessFixed)
{
    add(1, "Un", 0, 0, 1);
    add(2, "Dix", 10, 10, 10);
    ASSERT_TRUE(layer.BuildPointRegions(mapview::Carre));
    // With the layer's default settings both points get size 5 whatever their counts.
    EXPECT_EQ(layer.PointSize(1), 5);
    EXPECT_EQ(layer.PointSize(2), 5);

    layer.CountFactor = 1;
    // 5 + 15 x 1 / 10 = 6.5, the even neighbour 6.
    EXPECT_EQ(layer.PointSize(1), 6);
    // The largest count, 10, gets 5 + 15 x 10 / 10 = 20.
    EXPECT_EQ(layer.PointSize(2), 20);

    // Points added after a build are scaled with the others at the next build: the largest
    // count is drawn at MaxSize and the total counts every point.
    add(3, "Cent", 20, 20, 100);
    add(1, "Un", 0, 0, 5);
    layer.DeleteRegions();
    ASSERT_TRUE(layer.BuildPointRegions(mapview::Carre));
    // Id 1 now has 1 + 5 = 6, so the total is 6 + 10 + 100 = 116.
    EXPECT_EQ(layer.TotalCount, 116);
    EXPECT_EQ(layer.MaxCount, 100);
    EXPECT_EQ(layer.PointSize(3), 20);
    // 5 + 15 x 6 / 100 = 5.9, which rounds to 6.
    EXPECT_EQ(layer.PointSize(1), 6);
    EXPECT_EQ(layer.PointCaption(3), QStringLiteral("Cent (Effectif = 100 / 116)"));

    // Clearing empties the table, both totals and every cell of the index.
    layer.ClearPoints();
    EXPECT_EQ(layer.table().Rows(), 0);
    EXPECT_EQ(layer.TotalCount, 0);
    EXPECT_EQ(layer.MaxCount, 0);
    for (const mapview::GrilleCell& cell : layer.Grille)
        EXPECT_TRUE(cell.Rows.isEmpty());
}

TEST_F(PointLayerTest, TheCaptionNamesTheCountOutOfTheTotal)
{
    add(1, "Forêt A", 0, 0, 3);
    add(2, "Bois", 5, 5, 37);
    layer.BuildPointRegions(mapview::Croix);
    // The total is only known after a build: 3 + 37 = 40.
    EXPECT_EQ(layer.PointCaption(1), QString::fromUtf8("Forêt A (Effectif = 3 / 40)"));
}

TEST_F(PointLayerTest, ARemovedRowMovesTheRowsBelowUpEverywhere)
{
    const qint32 a = db.addLocality(QStringLiteral("A"), 10, 10);
    const qint32 b = db.addLocality(QStringLiteral("B"), 20, 20);
    const qint32 c = db.addLocality(QStringLiteral("C"), 30, 30);
    for (qint32 id : {a, b, c})
        layer.PointRefresh(id); // not yet points: added with count 1
    ASSERT_EQ(layer.table().Rows(), 3);
    // C was already a point with count 1, so 4 more makes 5.
    add(c, "C", 30, 30, 4);
    EXPECT_EQ(layer.PointCount(3), 5);

    db.removeLocality(b);
    // Once the locality is gone from the base, a refresh drops its row; C moves up to row 2 and
    // keeps its count of 5.
    layer.PointRefresh(b);
    EXPECT_EQ(layer.table().Rows(), 2);
    EXPECT_EQ(layer.PointRow(b), -1);
    EXPECT_EQ(layer.PointRow(c), 2);
    EXPECT_EQ(layer.PointCount(2), 5);
    expectIndexConsistent();

    const qint32 d = db.addLocality(QStringLiteral("D"), 40, 40);
    QString nom;
    double x = 0;
    double y = 0;
    qint32 count = 2;
    // A new point is appended after the remaining rows, here as row 3.
    EXPECT_EQ(layer.PointAdd(d, nom, x, y, count), 3);
    EXPECT_EQ(layer.table().ID(3), d);
    EXPECT_EQ(layer.table().ID(2), c);
    expectIndexConsistent();

    // A moved locality changes cell and place; its count stays.
    db.moveLocality(a, -50.5, -60);
    // A refresh reads the new place from the base and moves the row to the matching cell.
    layer.PointRefresh(a);
    EXPECT_DOUBLE_EQ(layer.table().PointLongD(1), -50.5);
    EXPECT_EQ(layer.table().Cell(1), geometry.CellIndex(-50.5f, -60));
    EXPECT_EQ(layer.PointCount(1), 1);
    expectIndexConsistent();

    // The last points removed leave an empty table.
    for (qint32 id : {a, c, d}) {
        db.removeLocality(id);
        layer.PointRefresh(id);
    }
    EXPECT_EQ(layer.table().Rows(), 0);
    expectIndexConsistent();
}

TEST_F(PointLayerTest, OverlappingSymbolsShareOneOutline)
{
    // Both counts are equal, so both squares are 9 pixels wide, centred on picture pixels (180,
    // 90) and (184, 90).
    layer.MinSize = 9;
    add(1, "Ouest", 0, 0, 1);
    add(2, "Est", 4, 0, 1);
    ASSERT_TRUE(layer.BuildPointRegions(mapview::Carre));
    const QColor fill(255, 255, 0);
    const QColor outline(255, 0, 0);
    const QImage& picture = layer.picture(fill, outline);
    ASSERT_EQ(picture.size(), QSize(360, 180));
    // Boxes 176..184 and 180..188 across, 86..94 down.
    struct Case
    {
        int x, y;
        QRgb colour;
    };
    // Column 184 is the west box's edge but lies inside the east box, so it is filled: the union
    // has one outline; pixels just outside stay 0.
    const Case cases[] = {
        {176, 90, outline.rgb()}, {177, 90, fill.rgb()},   {182, 90, fill.rgb()}, {184, 90, fill.rgb()},
        {188, 90, outline.rgb()}, {189, 90, 0},            {175, 90, 0},          {182, 86, outline.rgb()},
        {182, 94, outline.rgb()}, {182, 95, 0},            {177, 87, fill.rgb()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture.pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_TRUE(layer.contains(182, 90));
    EXPECT_FALSE(layer.contains(189, 90));
    // A change of colours repaints the kept layer.
    EXPECT_EQ(layer.picture(Qt::blue, outline).pixel(182, 90), QColor(Qt::blue).rgb());
}

TEST_F(PointLayerTest, EverySymbolLandsWhereItsShapeSays)
{
    // Sizes 9 and 10 put the box's corner on even and odd pixels.
    for (int size : {9, 10}) {
        // Every shape type, each drawn at both sizes.
        for (int type = mapview::Croix; type <= mapview::Losange; ++type) {
            // Points and regions are dropped each round so every build starts empty.
            layer.ClearPoints();
            layer.DeleteRegions();
            layer.MinSize = size;
            add(1, "Un", 0, 0, 1);   // picture (180, 90)
            add(2, "Deux", 21, -11, 1); // picture (201, 101)
            ASSERT_TRUE(layer.BuildPointRegions(type));
            QRegion expected;
            for (const QPoint& at : {QPoint(180, 90), QPoint(201, 101)}) {
                // For size 9 the corner is nearest(175.5) = 176, the even neighbour; for size 10
                // it is 175.
                const int x1 = mapview::nearest(at.x() - size / 2.0);
                const int y1 = mapview::nearest(at.y() - size / 2.0);
                expected += mapview::PointShapeRegion(type, x1, y1, x1 + size, y1 + size);
            }
            // The scan covers both symbols with a margin, and the layer must match the expected
            // shapes on each pixel.
            for (int y = 80; y < 115; ++y) {
                for (int x = 170; x < 215; ++x)
                    ASSERT_EQ(layer.contains(x, y), expected.contains(QPoint(x, y)))
                        << "size " << size << " type " << type << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(PointLayerTest, TheLayerIsKeptUntilDropped)
{
    add(1, "Un", 0, 0, 1);
    ASSERT_TRUE(layer.BuildPointRegions(mapview::Carre));
    EXPECT_TRUE(layer.contains(180, 90));
    // A point added after a build is not in the kept regions until they are dropped and built
    // again.
    add(2, "Deux", 100, 40, 1);
    EXPECT_TRUE(layer.hasRegions());
    EXPECT_FALSE(layer.contains(280, 50));
    layer.DeleteRegions();
    EXPECT_FALSE(layer.hasRegions());
    EXPECT_FALSE(layer.contains(180, 90));
    ASSERT_TRUE(layer.BuildPointRegions(mapview::Carre));
    EXPECT_TRUE(layer.contains(280, 50));
}

TEST_F(PointLayerTest, CountsBelowTheMinimumStayInTheTableUndrawn)
{
    // Points whose count is below CountMin stay in the table but are not drawn; a count equal to
    // it is drawn.
    layer.CountMin = 5;
    add(1, "Peu", 0, 0, 3);
    add(2, "Beaucoup", 100, 40, 5);
    ASSERT_TRUE(layer.BuildPointRegions(mapview::Cercle));
    EXPECT_FALSE(layer.contains(180, 90));
    EXPECT_TRUE(layer.contains(280, 50));
    EXPECT_EQ(layer.table().Rows(), 2);
}

TEST_F(PointLayerTest, NoPointsBuildNothing)
{
    // An empty table builds no regions and gives a null picture.
    EXPECT_FALSE(layer.BuildPointRegions(mapview::Croix));
    EXPECT_FALSE(layer.hasRegions());
    EXPECT_TRUE(layer.picture(Qt::yellow, Qt::red).isNull());
}

TEST_F(PointLayerTest, RowsPastThirtyTwoThousandAreListedAndDrawn)
{
    // 40,000 rows, more than a signed 16-bit number holds; all but the last are stacked at one
    // place, and the last, at (100, 40), lands on picture pixel (280, 50).
    constexpr int kRows = 40000;
    for (int i = 1; i < kRows; ++i)
        add(i, "Amas", -100, 0, 1);
    EXPECT_EQ(add(kRows, "Dernier", 100, 40, 1), kRows);
    const int cell = geometry.CellIndex(100, 40);
    EXPECT_TRUE(layer.Grille[std::size_t(cell)].Rows.contains(kRows));
    ASSERT_TRUE(layer.BuildPointRegions(mapview::Carre));
    EXPECT_TRUE(layer.contains(280, 50));
    // Each of the 40,000 points adds a count of 1.
    EXPECT_EQ(layer.TotalCount, kRows);
}

TEST_F(PointLayerTest, AnotherRegionListsAgainOnlyThePointsInside)
{
    add(1, "Dedans", 10, 10, 1);
    add(2, "Dehors", -100, -40, 1);
    geometry.setRegion(7, {0, 20, 20, 0}, true);
    // After the region changes, Relist rebuilds the index so only the point inside the new region
    // is listed.
    layer.Relist();
    int listed = 0;
    for (const mapview::GrilleCell& cell : layer.Grille)
        listed += int(cell.Rows.size());
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(layer.Grille[std::size_t(geometry.CellIndex(10, 10))].Rows.contains(1));
    // The row keeps the cell it was added in.
    EXPECT_EQ(layer.table().Cell(2), 7 * 10 + 2);
}

} // namespace
