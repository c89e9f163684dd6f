#pragma once

// The points layer of the map view: the point table, the spatial index of its rows
// (Grille: 100 cells over the map, each listing the rows whose place falls in it), the
// sizing of the symbols by count, and the cached picture of the union of all symbols.
//
// The cached layer (what stands for the region hRgnPoints) is built on demand by
// BuildPointRegions and kept until DeleteRegions drops it: adding, refreshing or clearing
// points does not drop it, so a repaint without a rebuild shows the symbols as they were.
// The union is filled with the fill colour and framed, one pixel inside its edge, with the
// outline colour, so that overlapping symbols share one outline.
//
// Row numbers count from 1 (see PointTable); every row number and cell list is 32-bit.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <vector>

#include "mapview/map_geometry.h"
#include "mapview/point_table.h"

namespace mapview {

struct GrilleCell
{
    QVector<int> Rows; // the point rows listed in the cell; Count is Rows.size()
};

class PointLayer
{
public:
    explicit PointLayer(const MapGeometry& geometry);

    PointTable& table() { return m_table; }
    const PointTable& table() const { return m_table; }

    // Sizing: points run from MinSize at count 0 to MaxSize at the largest count, or are
    // all MinSize while CountFactor is 0 (fixed size). MaxCount and TotalCount are those of
    // the points at the last build; 0 until a build found points.
    qint32 MinSize = 5;
    qint32 MaxSize = 20;
    qint32 CountMin = 0;
    bool FixedSize = true;
    int CountFactor = 0;
    float SizeSlope = 0;
    float SizeOffset = 0;
    qint32 MaxCount = 0;
    qint32 TotalCount = 0;
    std::array<GrilleCell, kGrilleCells> Grille;

    // Empties the table, the index and the totals; the cached layer stays.
    void ClearPoints();
    // Adds a locality as a point, or adds its count to the point it already is. With an
    // empty name, the name and place come from the locality's record and are written back
    // to the caller's variables; a locality without a record, without coordinates, or
    // outside the region's bounds is not added. The count taken is at least 1 (written
    // back). Answers the point's row, -1 when nothing was added.
    int PointAdd(qint32 id, QString& nom, double& longitude, double& latitude, qint32& count);
    // Reloads a point from its record (its count kept); removes it when the record is gone;
    // adds it with count 1 when it was no point. The rows below a removed one move up.
    void PointRefresh(qint32 id);
    // Lists the rows again in the index of the current map (after the map changed).
    void Relist();

    qint32 PointCount(int row) const { return m_table.PointCount(row); }
    int PointRow(qint32 id) const { return m_table.PointRow(id); }
    qint32 PointX(int row) const { return m_geometry.LongDtoPicture(m_table.PointLongD(row)); }
    qint32 PointY(int row) const { return m_geometry.LatDtoPicture(m_table.PointLatD(row)); }
    // "Forêt A (Effectif = 3 / 40)".
    QString PointCaption(int row) const;
    // The symbol's size in picture pixels.
    qint32 PointSize(int row) const;

    // Builds the cached layer from the visible points when it was dropped; false when
    // there are no points to scale (nothing is built then). The texts of the status bar
    // that the build clears are the caller's.
    bool BuildPointRegions(int typePoint);
    void DeleteRegions();
    bool hasRegions() const { return m_built; }
    // The layer in the given colours, the size of the picture; transparent outside the
    // symbols. A null image when nothing is built.
    const QImage& picture(const QColor& fill, const QColor& outline);
    // Whether a picture pixel belongs to a symbol of the built layer.
    bool contains(int x, int y) const;

private:
    // A symbol's pixel rows with its box's corner at (x1 & 1, y1 & 1).
    const QVector<QRect>& shape(int typePoint, int size, int x1, int y1);
    void listInCell(int row, int cell);
    void unlistFromCell(int row, int cell);
    void fillSymbol(const QVector<QRect>& rects, int dx, int dy);

    const MapGeometry& m_geometry;
    PointTable m_table;

    bool m_built = false;
    int m_width = 0;
    int m_height = 0;
    // Per picture pixel: 0 outside, 1 inside a symbol, 2 on the union's edge.
    std::vector<quint8> m_mask;
    QImage m_picture;
    QColor m_pictureFill;
    QColor m_pictureOutline;
    QHash<quint64, QVector<QRect>> m_shapes;
};

} // namespace mapview
