/*
 * Implements MapGeometry's conversions between decimal degrees, image pixels and picture pixels,
 * the ten-by-ten cell grid, and the zoom that stretches SourceRect of the image into DestRect of
 * the picture. setCarte and setRegion store the map's and region's edges in single precision and
 * derive the grid steps. The picture conversions read ZoomFactor and both rectangles, so they show
 * a new zoom, centre, picture size or map only after RefreshZoom has run. Every zoom entry point
 * ends in RefreshZoom, which clamps the factor and answers the status text.
 */
#include "mapview/map_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace mapview {

namespace {

constexpr float kZoomMin = 0.1f;
constexpr float kZoomMax = 15.0f;

// A degree value in single precision; values past the float range are clamped to it
// rather than converted, which the language leaves undefined.
float single(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    return float(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}

// The test is false for NaN, so NaN and anything under 0.1 become 0.1; 20 becomes 15.
float clampZoom(float factor)
{
    if (!(factor >= kZoomMin)) // NaN too
        return kZoomMin;
    return std::min(factor, kZoomMax);
}

} // namespace

qint32 nearest(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The default rounding mode takes halves to the even neighbour.
    const double r = std::nearbyint(value);
    // Clamped before the cast, since converting an out-of-range double to an integer is undefined:
    // 3e9 gives 2147483647.
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    // Scale, round, unscale: roundTo(2.25, 1) scales to 22.5, rounds to the even 22 and gives 2.2;
    // when scaling overflows, the value comes back unrounded.
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    return std::isfinite(scaled) ? std::nearbyint(scaled) / scale : value;
}

QString ZoomText(float factor)
{
    // The factor is multiplied in float, then rounded: 1.5 gives "Zoom = 150 %".
    return QStringLiteral("Zoom = ") + QString::number(nearest(double(factor * 100.0f))) + QStringLiteral(" %");
}

void MapGeometry::setPictureSize(qint32 width, qint32 height)
{
    m_pictureWidth = std::max(width, 0);
    m_pictureHeight = std::max(height, 0);
}

void MapGeometry::setCarte(qint32 id, const QString& file, const std::array<double, 4>& edges, qint32 widthPx,
                           qint32 heightPx)
{
    carte.ID = id;
    carte.NomCarte = file;
    // Spans are absolute differences, so east and west given in either order give a positive span;
    // the west and north edges are stored as given.
    carte.LongDD = single(edges[0]);
    carte.LatDD = single(edges[1]);
    carte.SpanLongDD = single(std::abs(edges[2] - edges[0]));
    carte.SpanLatDD = single(std::abs(edges[3] - edges[1]));
    carte.WidthPx = std::max(widthPx, 0);
    carte.HeightPx = std::max(heightPx, 0);
    // A tenth of the span, enlarged a little so that the east and south edges fall in the
    // tenth column and row.
    GrilleStepLong = carte.SpanLongDD / 10.0f;
    // A span of 20 degrees gives a step of 2.002, so the east edge falls at 20 / 2.002 ≈ 9.99, in
    // column 9.
    GrilleStepLong += GrilleStepLong * 0.001f;
    GrilleStepLat = carte.SpanLatDD / 10.0f;
    GrilleStepLat += GrilleStepLat * 0.001f;
}

void MapGeometry::setRegion(qint32 id, const std::array<double, 4>& edges, bool withBounds)
{
    region.ID = id;
    region.LongDD = single(edges[0]);
    region.LatDD = single(edges[1]);
    region.SizeLongDD = single(edges[2]);
    region.SizeLatDD = single(edges[3]);
    // setIDRegion passes false, so the bounds that CellIndex checks stay those set with the last
    // map.
    if (!withBounds)
        return;
    region.LatMin = std::min(region.LatDD, region.SizeLatDD);
    region.LatMax = std::max(region.LatDD, region.SizeLatDD);
    region.LongMin = std::min(region.LongDD, region.SizeLongDD);
    region.LongMax = std::max(region.LongDD, region.SizeLongDD);
}

qint32 MapGeometry::LongDtoPixel(double longitude) const
{
    // A zero span would divide by zero. Otherwise linear: west edge -10, span 20, width 1000 px
    // puts longitude 0 at pixel 500.
    if (carte.SpanLongDD == 0)
        return 0;
    return nearest((longitude - double(carte.LongDD)) * carte.WidthPx / double(carte.SpanLongDD));
}

qint32 MapGeometry::LatDtoPixel(double latitude) const
{
    if (carte.SpanLatDD == 0)
        return 0;
    // Rows count down from the north edge: north 50, span 10, height 500 px puts latitude 45 at
    // row 250.
    return nearest((double(carte.LatDD) - latitude) * carte.HeightPx / double(carte.SpanLatDD));
}

double MapGeometry::PixelToLongD(qint32 px) const
{
    if (carte.WidthPx == 0)
        return 0;
    return double(carte.LongDD) + double(px) * double(carte.SpanLongDD) / carte.WidthPx;
}

double MapGeometry::PixelToLatD(qint32 py) const
{
    if (carte.HeightPx == 0)
        return 0;
    return double(carte.LatDD) - double(py) * double(carte.SpanLatDD) / carte.HeightPx;
}

qint32 MapGeometry::PixelToPictureX(qint32 px) const
{
    // With zoom 2, DestRect.Left 10 and SourceRect.Left 100, image pixel 150 maps to 300 + 10 -
    // 200 = 110.
    const float s = float(px) * ZoomFactor + float(DestRect.Left);
    return nearest(double(s - float(SourceRect.Left) * ZoomFactor));
}

qint32 MapGeometry::PixelToPictureY(qint32 py) const
{
    const float s = float(py) * ZoomFactor + float(DestRect.Top);
    return nearest(double(s - float(SourceRect.Top) * ZoomFactor));
}

qint32 MapGeometry::PictureToPixelX(qint32 x) const
{
    if (ZoomFactor == 0)
        return 0;
    // The inverse of PixelToPictureX, with qint64 keeping the subtraction from overflowing:
    // picture x 110 maps back to (110 - 10) / 2 + 100 = 150.
    const float q = float(qint64(x) - DestRect.Left) / ZoomFactor;
    return nearest(double(q + float(SourceRect.Left)));
}

qint32 MapGeometry::PictureToPixelY(qint32 y) const
{
    if (ZoomFactor == 0)
        return 0;
    const float q = float(qint64(y) - DestRect.Top) / ZoomFactor;
    return nearest(double(q + float(SourceRect.Top)));
}

int MapGeometry::CellIndex(float longitude, float latitude) const
{
    if (!(region.LongMin <= longitude && longitude <= region.LongMax && region.LatMin <= latitude
          && latitude <= region.LatMax))
        return -1;
    // A step of 0 or NaN, from a map without span, gives no cell rather than a division.
    if (!(GrilleStepLong > 0) || !(GrilleStepLat > 0))
        return -1;
    // With west edge 0 and step 2.002, longitude 5 lands in column 2; the index is row * 10 +
    // column.
    const float column = std::floor((longitude - carte.LongDD) / GrilleStepLong);
    const float row = std::floor((carte.LatDD - latitude) / GrilleStepLat);
    // A region reaching past the map has places in no column or row of it.
    if (!(column >= 0 && column < kGrilleSide && row >= 0 && row < kGrilleSide))
        return -1;
    return int(row) * kGrilleSide + int(column);
}

std::array<int, 4> MapGeometry::VisibleCells() const
{
    // The picture's drawn corners are turned back into degrees and clipped to the region's edges,
    // so the four cells cover only what is on screen.
    const double west = PictureToLongD(DestRect.Left);
    const double east = PictureToLongD(DestRect.Right);
    const double north = PictureToLatD(DestRect.Top);
    const double south = PictureToLatD(DestRect.Bottom);
    const float w = std::max(region.LongDD, single(west));
    const float e = std::min(region.SizeLongDD, single(east));
    const float n = std::min(region.LatDD, single(north));
    const float s = std::max(region.SizeLatDD, single(south));
    return {CellIndex(w, n), CellIndex(e, n), CellIndex(e, s), CellIndex(w, s)};
}

QString MapGeometry::RefreshZoom()
{
    ZoomFactor = clampZoom(ZoomFactor);
    const float pw = float(m_pictureWidth);
    const float ph = float(m_pictureHeight);
    const float widthPx = float(carte.WidthPx);
    const float heightPx = float(carte.HeightPx);
    // The drawn part is the scaled image, but no larger than the picture; what is left of the
    // picture is split evenly into margins.
    const float w = std::min(widthPx * ZoomFactor, pw);
    const float h = std::min(heightPx * ZoomFactor, ph);
    const float ox = std::max((pw - w) / 2.0f, 0.0f);
    const float oy = std::max((ph - h) / 2.0f, 0.0f);
    // The image part that fits at this zoom: a 2000 px image at 0.5 in an 800 px picture gives w =
    // 800, ox = 0, sw = 1600.
    float sw = w / ZoomFactor;
    float sh = h / ZoomFactor;
    // A centre of 0 counts as unset, so the image's centre is used.
    float cx = ViewCentreX == 0 ? widthPx / 2.0f : ViewCentreX;
    float cy = ViewCentreY == 0 ? heightPx / 2.0f : ViewCentreY;
    // The view never reaches past an edge of the image.
    cx = std::max(std::min(cx, widthPx - sw / 2.0f), sw / 2.0f);
    cy = std::max(std::min(cy, heightPx - sh / 2.0f), sh / 2.0f);
    const float sx = std::max(cx - sw / 2.0f, 0.0f);
    const float sy = std::max(cy - sh / 2.0f, 0.0f);
    sw = std::min(sw, widthPx - sx);
    sh = std::min(sh, heightPx - sy);
    DestRect = {nearest(ox), nearest(oy), nearest(ox + w), nearest(oy + h)};
    SourceRect = {nearest(sx), nearest(sy), nearest(sx + sw), nearest(sy + sh)};
    return ZoomText(ZoomFactor);
}

QString MapGeometry::ZoomToRect(const MapRect& rect)
{
    const qint64 w = qint64(rect.Right) - rect.Left;
    const qint64 h = qint64(rect.Bottom) - rect.Top;
    if (w == 0 || h == 0)
        ZoomFactor = kZoomMax; // a line or a point: as close as the zoom goes
    else
        ZoomFactor = std::min(float(m_pictureWidth) / float(w), float(m_pictureHeight) / float(h));
    ViewCentreX = float(rect.Left) + float(w) / 2.0f;
    ViewCentreY = float(rect.Top) + float(h) / 2.0f;
    return RefreshZoom();
}

QString MapGeometry::Zoom(bool plus)
{
    // The factor is rounded to a tenth, then grows or shrinks by half: 1.0 steps to 1.5 or 0.5;
    // 0.14 rounds to 0.1, steps out to 0.05 and is raised back to 0.1.
    const float r = float(roundTo(double(ZoomFactor), 1));
    ZoomFactor = std::max(plus ? r + r * 0.5f : r - r * 0.5f, kZoomMin);
    return RefreshZoom();
}

QString MapGeometry::ZoomRegion()
{
    // ZoomRect keeps the image rectangle that was last zoomed to.
    ZoomRect = {LongDtoPixel(region.LongDD), LatDtoPixel(region.LatDD), LongDtoPixel(region.SizeLongDD),
                LatDtoPixel(region.SizeLatDD)};
    return ZoomToRect(ZoomRect);
}

QString MapGeometry::ZoomExtend()
{
    ZoomRect = {0, 0, carte.WidthPx, carte.HeightPx};
    return ZoomToRect(ZoomRect);
}

} // namespace mapview
