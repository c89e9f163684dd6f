#pragma once

// The image viewer's geometry, without a window: which part of the image (SourceRect, in
// image pixels) the display shows where (DestRect, in display pixels) at a magnification
// (ZoomFactor, display pixels per image pixel) around a centre, and where the overview's
// frame (Shape1, in overview pixels) marks that part. Values are single precision and turn
// into whole pixels by rounding halves to the even neighbour; the factor stays within 0.1
// and 15.
//
// Nothing here repaints: the viewer reads the rectangles and the overview's visibility after
// each step and draws.

#include <QtGlobal>

namespace images {

// A rectangle by its edges, in whole pixels.
struct PixelRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    bool operator==(const PixelRect&) const = default;
};

// The overview's frame, in overview pixels.
struct FrameRect
{
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;

    bool operator==(const FrameRect&) const = default;
};

// Whole pixels from a single- or double-precision value, halves to even.
qint32 RoundPixel(double value);

class ImageViewGeometry
{
public:
    static constexpr float kMinimumZoom = 0.1f;
    static constexpr float kMaximumZoom = 15.0f;
    // The overview shows the whole image with its longer side at most this many pixels.
    static constexpr float kOverviewSide = 100.0f;

    // The display's inner size (PW, PH) in pixels.
    void setDisplaySize(qint32 width, qint32 height);
    qint32 DisplayWidth() const { return m_displayWidth; }
    qint32 DisplayHeight() const { return m_displayHeight; }

    // The size of a newly decoded image: the view works on it (WidthPx, HeightPx) and the
    // overview copies the whole of it (BitmapWidth, BitmapHeight). The overview's scale and
    // inner size follow; the view itself changes at the next step.
    void setImageSize(qint32 width, qint32 height);
    qint32 WidthPx() const { return m_widthPx; }
    qint32 HeightPx() const { return m_heightPx; }
    qint32 BitmapWidth() const { return m_bitmapWidth; }
    qint32 BitmapHeight() const { return m_bitmapHeight; }
    // Overview pixels per image pixel, and the overview's inner size in pixels.
    float OverviewScale() const { return m_overviewScale; }
    qint32 OverviewWidth() const { return m_overviewWidth; }
    qint32 OverviewHeight() const { return m_overviewHeight; }

    float ZoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(float factor) { m_zoomFactor = factor; }
    // The image pixel at the view's centre; 0 on an axis stands for the image's middle.
    float ViewCentreX() const { return m_viewCentreX; }
    float ViewCentreY() const { return m_viewCentreY; }
    void setViewCentre(float x, float y);

    const PixelRect& DestRect() const { return m_destRect; }
    const PixelRect& SourceRect() const { return m_sourceRect; }
    const FrameRect& Shape1() const { return m_frame; }
    // False once a step found the whole image visible: the overview and its button hide.
    // True when part of the image is hidden: the button shows.
    bool PartHidden() const { return m_partHidden; }

    // Recomputes the view from the factor, the centre and the display: the factor is
    // brought within its bounds, an image smaller than the display is centred, the centre
    // is pulled back so that the view never reaches past an edge, and is stored so.
    void RefreshZoom();
    // Zooms onto a rectangle in image pixels, filling the display on the tighter axis.
    // A rectangle without width or height keeps the factor and only recentres.
    void ZoomToRect(const PixelRect& rect);
    // One zoom step in or out, by two tenths from an even number of tenths.
    void Zoom(bool plus);
    // Fits the whole image into the display.
    void ZoomExtend();

    // Image-pixel coordinates of a display point.
    double PictureToPixelX(float x) const;
    double PictureToPixelY(float y) const;
    // The length in image pixels of the segment between two display points, to six places.
    float MeasuredPixels(const PixelRect& segment) const;

    // The overview's frame under the mouse: a press remembers the point; each move with the
    // left button shifts the frame by at most one overview pixel per axis towards the
    // pointer, never past the overview's edges; the release centres the view on the
    // frame's middle.
    void PressOverview(float x, float y);
    void MoveOverview(float x, float y);
    void ReleaseOverview();

private:
    qint32 m_displayWidth = 0;
    qint32 m_displayHeight = 0;
    qint32 m_widthPx = 0;
    qint32 m_heightPx = 0;
    qint32 m_bitmapWidth = 0;
    qint32 m_bitmapHeight = 0;
    float m_overviewScale = 0;
    qint32 m_overviewWidth = 0;
    qint32 m_overviewHeight = 0;
    float m_zoomFactor = 0;
    float m_viewCentreX = 0;
    float m_viewCentreY = 0;
    PixelRect m_destRect;
    PixelRect m_sourceRect;
    FrameRect m_frame;
    bool m_partHidden = false;
    float m_overviewDownX = 0;
    float m_overviewDownY = 0;
};

} // namespace images
