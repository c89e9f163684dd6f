/*
 * Keeps the map's points in a PointTable and lists each row number in the grid cell its place
 * falls in, so that a build only walks the cells in view. PointAdd, PointRefresh and Relist keep
 * those cell lists in step with the table's rows. BuildPointRegions rescales the counts from every
 * row, paints each visible symbol into a byte mask with a one-pixel margin, and marks the edge of
 * their union. picture turns that mask into an image cached per colour pair, and contains answers
 * hits from the same mask. Only DeleteRegions clears the built state and the cache of shapes.
 */
#include "mapview/point_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "editing/field_services.h"
#include "registry/module_names.h"
#include "registry/record_lookups.h"
#include "mapview/point_symbols.h"

namespace mapview {

namespace {

// Symbols past this side would only cover the picture; larger counts than the scale
// foresaw are drawn at this size.
constexpr int kLargestSymbol = 8192;
// Symbols up to this side are kept, one per shape, size and corner parity.
constexpr int kLargestCachedSymbol = 256;

// Adds in 64 bits and clamps to the qint32 range, so totals saturate instead of wrapping:
// 2147483000 + 1000 gives 2147483647.
qint32 addCounts(qint32 a, qint32 b)
{
    const qint64 sum = qint64(a) + b;
    return qint32(std::clamp<qint64>(sum, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// What readPlace takes from a locality's record: the full name and the decimal-degree coordinates.
struct Place
{
    QString nom;
    double longitude = 0;
    double latitude = 0;
};

// The full name and place of a locality's record; nullopt without a record or without
// both coordinates.
std::optional<Place> readPlace(qint32 id)
{
    // Without the record services, or when the seek fails, there is no place.
    editing::RecordServices* records = editing::recordServices();
    if (!records || !records->SeekRecord(registry::kLocalites, id))
        return std::nullopt;
    const Variant nom = records->RecordFieldValue(registry::kLocalites, QStringLiteral("Nom Entier"));
    const Variant longitude = records->RecordFieldValue(registry::kLocalites, QStringLiteral("LongDD"));
    const Variant latitude = records->RecordFieldValue(registry::kLocalites, QStringLiteral("LatDD"));
    bool longOk = false;
    bool latOk = false;
    // The name is not checked, so an empty full name is still a place.
    Place place{nom.toString(), longitude.toDouble(&longOk), latitude.toDouble(&latOk)};
    // A field that holds a value not convertible to a number, such as text, also refuses the
    // place.
    if (!longitude.hasValue() || !latitude.hasValue() || !longOk || !latOk)
        return std::nullopt;
    return place;
}

} // namespace

// The geometry is held by reference, so it must outlive the layer. Every cell lookup and picture
// size is read from it as it is at the time of the call.
PointLayer::PointLayer(const MapGeometry& geometry) : m_geometry(geometry)
{
}

// The cell lists are emptied with the table because row numbers start again from 1 after a clear.
void PointLayer::ClearPoints()
{
    m_table.clear();
    for (GrilleCell& cell : Grille)
        cell.Rows.clear();
    TotalCount = 0;
    MaxCount = 0;
}

// Cell -1, or any cell outside the grid, lists nothing. Such a row stays in the table but is never
// visited by a build.
void PointLayer::listInCell(int row, int cell)
{
    if (cell >= 0 && cell < kGrilleCells)
        Grille[std::size_t(cell)].Rows.append(row);
}

// removeOne drops only the first entry. listInCell adds a row once each time it is called, so each
// unlist must match one list.
void PointLayer::unlistFromCell(int row, int cell)
{
    if (cell >= 0 && cell < kGrilleCells)
        Grille[std::size_t(cell)].Rows.removeOne(row);
}

int PointLayer::PointAdd(qint32 id, QString& nom, double& longitude, double& latitude, qint32& count)
{
    // A locality that already has a row only gains the count. The name and coordinates passed are
    // then ignored and not written back.
    int row = m_table.PointRow(id);
    if (row == -1) {
        // A non-empty name means the caller supplies the place, and its coordinates are taken as
        // passed.
        if (nom.isEmpty()) {
            const std::optional<Place> place = readPlace(id);
            if (!place)
                return -1;
            nom = place->nom;
            longitude = place->longitude;
            latitude = place->latitude;
        }
        // Clamping to ±1e30 keeps very large doubles finite once they are cast to float, which
        // tops out near 3.4e38.
        const int cell = m_geometry.CellIndex(float(std::clamp(longitude, -1e30, 1e30)),
                                              float(std::clamp(latitude, -1e30, 1e30)));
        // A place with no cell is refused before any row is appended, so the table never holds it.
        if (cell == -1)
            return -1;
        // append starts the row at count 0, and the count is added just below.
        row = m_table.append(id, nom, longitude, latitude, cell);
        listInCell(row, cell);
    }
    // A zero or negative count becomes 1 and is written back: 0 or -5 both give 1.
    count = std::max(count, 1);
    // Example: a row at 3 gaining 2 becomes 5.
    m_table.setPointCount(row, addCounts(m_table.PointCount(row), count));
    return row;
}

void PointLayer::PointRefresh(qint32 id)
{
    const int row = m_table.PointRow(id);
    // row < 1 covers -1, the answer for a locality with no point. PointAdd then reads the record
    // itself because the name is empty, and the count 0 becomes 1.
    if (row < 1) {
        QString nom;
        double longitude = 0;
        double latitude = 0;
        qint32 count = 0;
        PointAdd(id, nom, longitude, latitude, count);
        return;
    }
    // The row leaves its old cell first, because it is either removed or listed again under a
    // possibly new cell.
    unlistFromCell(row, m_table.Cell(row));
    if (!RecordHasValue(registry::kLocalites, id)) {
        // The rows below move up: their numbers in the index follow.
        m_table.remove(row);
        // Example: removing row 4 turns a listed 7 into 6. Row 4 itself was unlisted above.
        for (GrilleCell& cell : Grille) {
            for (int& listed : cell.Rows) {
                if (listed > row)
                    --listed;
            }
        }
        return;
    }
    // When the place can no longer be read, the row keeps its old name, place and count, but gets
    // cell -1. It therefore stays in the table and is not drawn.
    int cell = -1;
    if (const std::optional<Place> place = readPlace(id)) {
        m_table.setPlace(row, place->nom, place->longitude, place->latitude);
        cell = m_geometry.CellIndex(float(std::clamp(place->longitude, -1e30, 1e30)),
                                    float(std::clamp(place->latitude, -1e30, 1e30)));
    }
    m_table.setCell(row, cell);
    listInCell(row, cell);
}

void PointLayer::Relist()
{
    for (GrilleCell& cell : Grille)
        cell.Rows.clear();
    // Each row's cell is computed from its stored degrees against the current geometry. Rows
    // outside the new map go unlisted.
    for (int row = 1; row <= m_table.Rows(); ++row) {
        const int cell = m_geometry.CellIndex(float(std::clamp(m_table.PointLongD(row), -1e30, 1e30)),
                                              float(std::clamp(m_table.PointLatD(row), -1e30, 1e30)));
        listInCell(row, cell);
    }
}

QString PointLayer::PointCaption(int row) const
{
    // TotalCount is recomputed only by BuildPointRegions and zeroed by ClearPoints, so the second
    // number changes only on a rebuild.
    return m_table.Nom(row) + QStringLiteral(" (Effectif = ") + QString::number(PointCount(row)) + QStringLiteral(" / ")
           + QString::number(TotalCount) + QStringLiteral(")");
}

qint32 PointLayer::PointSize(int row) const
{
    // Linear in the count. With MinSize 5, MaxSize 20, MaxCount 30 and CountFactor 1, the slope is
    // 0.5 and the offset 5, so count 10 gives 10 and count 30 gives 20.
    const float n = float(CountFactor) * float(PointCount(row));
    const qint32 s = nearest(double(n * SizeSlope + SizeOffset));
    // With CountFactor 0, n is 0 and the size is the rounded SizeOffset, which is MinSize after a
    // build. Only the lower bound is enforced here: a CountFactor above 1 can exceed MaxSize.
    return std::max(MinSize, s);
}

void PointLayer::DeleteRegions()
{
    // With m_built false, contains answers false and picture returns the null image. The mask's
    // memory is kept until the next build reassigns it.
    m_built = false;
    m_picture = QImage();
    m_shapes.clear();
}

const QVector<QRect>& PointLayer::shape(int typePoint, int size, int x1, int y1)
{
    // The shape depends on the corner only through its parity (the middle's rounding).
    const int px = x1 & 1;
    const int py = y1 & 1;
    // The type's low 8 bits go at bit 40, the size at bit 8 and up, and the corner parity in bits
    // 0 and 1. Sizes reach at most 256 here, so nothing overlaps. Type 1, size 10 at (7, 4) gives
    // (1 << 40) | (10 << 8) | 2.
    const quint64 key = (quint64(quint32(typePoint) & 0xff) << 40) | (quint64(size) << 8) | quint64(px << 1 | py);
    auto found = m_shapes.find(key);
    if (found == m_shapes.end()) {
        // Drawn with its corner at (px, py). The caller shifts it by the even part of the real
        // corner.
        const QRegion region = PointShapeRegion(typePoint, px, py, px + size, py + size);
        found = m_shapes.insert(key, QVector<QRect>(region.begin(), region.end()));
    }
    // The reference stays valid only until the next insert into or clear of the hash, so it must
    // be used at once.
    return *found;
}

// The rects are moved by (dx, dy) and clipped to the picture plus the one-pixel margin, then set
// to 1. Offsets are added in 64 bits so a far-off symbol cannot overflow int.
void PointLayer::fillSymbol(const QVector<QRect>& rects, int dx, int dy)
{
    // The mask has a margin of one pixel on each side.
    const int stride = m_width + 2;
    for (const QRect& r : rects) {
        // Pixels spilling into the margin are kept. A symbol cut by the picture's border then has
        // no edge pixels along that border, so its outline runs on outside the picture.
        const qint64 left = std::max<qint64>(qint64(r.left()) + dx, -1);
        const qint64 right = std::min<qint64>(qint64(r.right()) + dx, m_width);
        const qint64 top = std::max<qint64>(qint64(r.top()) + dy, -1);
        const qint64 bottom = std::min<qint64>(qint64(r.bottom()) + dy, m_height);
        if (left > right || top > bottom)
            continue;
        for (qint64 y = top; y <= bottom; ++y)
            std::memset(&m_mask[std::size_t((y + 1) * stride + left + 1)], 1, std::size_t(right - left + 1));
    }
}

bool PointLayer::BuildPointRegions(int typePoint)
{
    // The scale and the total are those of the points as they are now: points added since
    // the last build (a host that repainted while it was adding) must neither outgrow
    // MaxSize nor be left out of the total.
    MaxCount = 0;
    TotalCount = 0;
    for (int row = 1; row <= m_table.Rows(); ++row) {
        MaxCount = std::max(MaxCount, m_table.PointCount(row));
        TotalCount = addCounts(TotalCount, m_table.PointCount(row));
    }
    // No rows, or all counts zero, builds nothing. m_built and the old mask stay as they were, but
    // both totals are now 0.
    if (TotalCount == 0 || MaxCount == 0)
        return false;
    // The slope and offset are chosen so that count MaxCount gives exactly MaxSize. See PointSize
    // for a worked case.
    SizeSlope = float(MaxSize - MinSize) / float(MaxCount);
    SizeOffset = float(MaxSize) - SizeSlope * float(MaxCount);

    m_width = m_geometry.pictureWidth();
    m_height = m_geometry.pictureHeight();
    // The mask gets one extra column and row on each side and starts zeroed. The edge pass below
    // can then read neighbours without bounds checks.
    m_mask.assign(std::size_t(m_width + 2) * std::size_t(m_height + 2), 0);
    // Drops the cached image so picture redraws from the new mask.
    m_picture = QImage();
    m_built = true;

    const std::array<int, 4> cells = m_geometry.VisibleCells();
    // The walk covers cells[0]..cells[1] in the first grid row, then the same span moved by
    // kGrilleSide for each following row, while the start stays at or below cells[2].
    int rowStart = cells[0];
    int rowEnd = cells[1];
    int last = cells[2];
    // Corners outside the map (a region reaching past it, edges given in the wrong
    // order): every cell is visited.
    if (rowStart < 0 || rowEnd < rowStart || last < rowStart || last >= kGrilleCells) {
        // One pass from cell 0 to the last cell covers the whole grid.
        rowStart = 0;
        rowEnd = kGrilleCells - 1;
        last = 0;
    }
    const MapRect& view = m_geometry.DestRect;
    for (; rowStart <= last; rowStart += kGrilleSide, rowEnd += kGrilleSide) {
        // The span's end is held to the last cell, since moved spans can run past it.
        for (int cell = rowStart; cell <= std::min(rowEnd, kGrilleCells - 1); ++cell) {
            for (int row : Grille[std::size_t(cell)].Rows) {
                const qint32 n = PointCount(row);
                // Zero counts and counts under CountMin are skipped.
                if (n <= 0 || n < CountMin)
                    continue;
                const int size = std::clamp(PointSize(row), 0, kLargestSymbol);
                const float half = float(size) / 2.0f;
                const qint32 x = PointX(row);
                const qint32 y = PointY(row);
                // The test is on the point's centre only. A point outside DestRect is skipped even
                // if its symbol would reach into the view.
                if (x < view.Left || x >= view.Right || y < view.Top || y >= view.Bottom)
                    continue;
                // The corner is the centre minus half the size, rounded. Size 10 at x = 100 gives
                // x1 = 95.
                const qint32 x1 = nearest(double(float(x) - half));
                const qint32 y1 = nearest(double(float(y) - half));
                if (size <= kLargestCachedSymbol) {
                    // Example: x1 = 95 takes the shape cached at parity 1 and shifts it by 94, so
                    // it covers 95..104.
                    fillSymbol(shape(typePoint, size, x1, y1), x1 - (x1 & 1), y1 - (y1 & 1));
                } else {
                    // Symbols over 256 pixels are built at their real corner each time and are not
                    // cached.
                    const QRegion region = PointShapeRegion(typePoint, x1, y1, x1 + size, y1 + size);
                    fillSymbol(QVector<QRect>(region.begin(), region.end()), 0, 0);
                }
            }
        }
    }

    // The edge of the union: pixels inside with a neighbour outside.
    const int stride = m_width + 2;
    // Only the inner pixels are marked. Margin pixels are read as neighbours but never become 2.
    for (int y = 1; y <= m_height; ++y) {
        quint8* line = &m_mask[std::size_t(y) * stride];
        const quint8* above = line - stride;
        const quint8* below = line + stride;
        for (int x = 1; x <= m_width; ++x) {
            // Four neighbours are tested. A pixel already set to 2 is still non-zero, so the
            // marking does not change the test for the pixels after it.
            if (line[x] && (!line[x - 1] || !line[x + 1] || !above[x] || !below[x]))
                line[x] = 2;
        }
    }
    return true;
}

bool PointLayer::contains(int x, int y) const
{
    // Edge pixels (2) count as hits like fill pixels. Coordinates past the picture answer false.
    if (!m_built || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    return m_mask[std::size_t(y + 1) * std::size_t(m_width + 2) + std::size_t(x + 1)] != 0;
}

const QImage& PointLayer::picture(const QColor& fill, const QColor& outline)
{
    if (!m_built || m_width <= 0 || m_height <= 0) {
        // A shared empty image, because the return is a reference.
        static const QImage none;
        return none;
    }
    // The build nulls m_picture, so a rebuild always redraws even with the same colours.
    if (!m_picture.isNull() && fill == m_pictureFill && outline == m_pictureOutline)
        return m_picture;
    m_picture = QImage(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    // The mask value picks the colour. 0 is fully transparent in premultiplied ARGB, while rgb()
    // drops the alpha, so the fill and outline are drawn opaque.
    const QRgb colours[3] = {0, fill.rgb(), outline.rgb()};
    const int stride = m_width + 2;
    for (int y = 0; y < m_height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        // The +1 skips the margin row and column.
        const quint8* line = &m_mask[std::size_t(y + 1) * stride + 1];
        for (int x = 0; x < m_width; ++x)
            out[x] = colours[line[x]];
    }
    m_pictureFill = fill;
    m_pictureOutline = outline;
    return m_picture;
}

} // namespace mapview
