#pragma once

// The map view's geometry, without a window: which map is shown and where, the region
// inside it, the zoom, and the conversions between decimal degrees, image pixels and
// picture pixels (the pixels of the picture that shows the map).
//
// Degrees grow east and north; image and picture pixels grow right and down. The part
// SourceRect of the image is drawn stretched into DestRect of the picture; one image
// pixel covers ZoomFactor picture pixels. The fields of CarteInfo and RegionInfo and the
// zoom are single precision, as the steps round them.
//
// Failure: a map with a span or a pixel size of 0, or a value that is not a number, gives
// 0 from the conversions; no conversion to an integer sees NaN or infinity, and results
// beyond 32 bits are clamped.

#include <QString>

#include <array>

namespace mapview {

// The nearest integer, halves to the even neighbour; 0 for NaN and infinity, clamped to
// 32 bits.
qint32 nearest(double value);
// The value rounded to `decimals` decimals, halves to even; 0 for NaN and infinity.
double roundTo(double value, int decimals);

struct MapRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    bool operator==(const MapRect&) const = default;
};

// The map shown.
struct CarteInfo
{
    qint32 ID = 0; // 0 for the world
    QString NomCarte; // its image file
    float LongDD = 0; // west edge
    float LatDD = 0; // north edge
    float SpanLongDD = 0;
    float SpanLatDD = 0;
    qint32 WidthPx = 0;
    qint32 HeightPx = 0;
};

// The region shown inside the map, and its edges sorted when the map was made current.
struct RegionInfo
{
    qint32 ID = 0;
    float LongDD = 0; // west
    float LatDD = 0; // north
    float SizeLongDD = 0; // east
    float SizeLatDD = 0; // south
    float LatMin = 0;
    float LatMax = 0;
    float LongMin = 0;
    float LongMax = 0;
};

// Cell indexes of the spatial index: 10 columns by 10 rows over the map.
constexpr int kGrilleSide = 10;
constexpr int kGrilleCells = kGrilleSide * kGrilleSide;

class MapGeometry
{
public:
    CarteInfo carte;
    RegionInfo region;
    float ViewCentreX = 0;
    float ViewCentreY = 0;
    float ZoomFactor = 0;
    MapRect DestRect;
    MapRect SourceRect;
    MapRect ZoomRect;
    float GrilleStepLong = 0;
    float GrilleStepLat = 0;

    // The inner size of the picture in pixels.
    void setPictureSize(qint32 width, qint32 height);
    qint32 pictureWidth() const { return m_pictureWidth; }
    qint32 pictureHeight() const { return m_pictureHeight; }

    // Makes a map current: its edges (west, north, east, south), its image size, and the
    // region's edges. The grid steps follow the map's spans.
    void setCarte(qint32 id, const QString& file, const std::array<double, 4>& edges, qint32 widthPx, qint32 heightPx);
    // Replaces the region and its sorted bounds.
    void setRegion(qint32 id, const std::array<double, 4>& edges, bool withBounds);

    qint32 LongDtoPixel(double longitude) const;
    qint32 LatDtoPixel(double latitude) const;
    double PixelToLongD(qint32 px) const;
    double PixelToLatD(qint32 py) const;
    qint32 PixelToPictureX(qint32 px) const;
    qint32 PixelToPictureY(qint32 py) const;
    qint32 PictureToPixelX(qint32 x) const;
    qint32 PictureToPixelY(qint32 y) const;
    qint32 LongDtoPicture(double longitude) const { return PixelToPictureX(LongDtoPixel(longitude)); }
    qint32 LatDtoPicture(double latitude) const { return PixelToPictureY(LatDtoPixel(latitude)); }
    double PictureToLongD(qint32 x) const { return PixelToLongD(PictureToPixelX(x)); }
    double PictureToLatD(qint32 y) const { return PixelToLatD(PictureToPixelY(y)); }

    // The cell of a position (single precision): -1 outside the region's bounds (the bounds
    // are inside) and outside the map's ten columns and rows.
    int CellIndex(float longitude, float latitude) const;
    // The cells of the north-west, north-east, south-east and south-west corners of the
    // part of the region that the view shows.
    std::array<int, 4> VisibleCells() const;

    // Recomputes the zoom (kept within 0.1 to 15), DestRect and SourceRect from the view
    // centre; answers the zoom text ("Zoom = 150 %").
    QString RefreshZoom();
    // Fills the picture with the image rectangle on its tighter axis and centres the view
    // on it; a rectangle without width or height zooms at 15 around its centre.
    QString ZoomToRect(const MapRect& rect);
    // One zoom step in or out around the same centre.
    QString Zoom(bool plus);
    // The region's extent, or the whole image.
    QString ZoomRegion();
    QString ZoomExtend();

private:
    qint32 m_pictureWidth = 0;
    qint32 m_pictureHeight = 0;
};

// The zoom's status text for a factor.
QString ZoomText(float factor);

} // namespace mapview
