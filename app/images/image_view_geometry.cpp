/*
 * Computes the viewer's rectangles from the display size, the image size, the zoom factor and the
 * view centre, all kept in member state. The setters only store sizes and the overview's scale.
 * RefreshZoom derives the source, destination and frame rectangles and writes back the clamped
 * centre. Every zoom step and the overview's release end by calling RefreshZoom. Overview moves
 * shift the frame in overview pixels, and the release converts its middle back to image pixels.
 */
#include "images/image_view_geometry.h"

#include <algorithm>
#include <cmath>

namespace images {

namespace {

// The sign of a difference: -1, 0 or 1.
float sign(float value)
{
    return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
}

} // namespace

// Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
qint32 RoundPixel(double value)
{
    // The default rounding mode sends halves to the even neighbour.
    return qint32(std::nearbyint(value));
}

void ImageViewGeometry::setDisplaySize(qint32 width, qint32 height)
{
    // Negative sizes become 0.
    m_displayWidth = std::max(0, width);
    m_displayHeight = std::max(0, height);
}

void ImageViewGeometry::setImageSize(qint32 width, qint32 height)
{
    m_bitmapWidth = width;
    m_bitmapHeight = height;
    m_widthPx = width;
    m_heightPx = height;
    // The sizes are stored anyway, but an empty side leaves the overview's scale, size and frame
    // as they were.
    if (width <= 0 || height <= 0)
        return;
    // The tighter ratio sets the longer side to kOverviewSide. For example, a 400 x 200 image
    // gives min(0.25, 0.5) = 0.25 and a 100 x 50 overview, while a 50 x 20 image is enlarged by 2.
    m_overviewScale = std::min(kOverviewSide / float(width), kOverviewSide / float(height));
    m_overviewWidth = RoundPixel(float(width) * m_overviewScale);
    m_overviewHeight = RoundPixel(float(height) * m_overviewScale);
    m_frame.Width = float(width) * m_overviewScale;
    m_frame.Height = float(height) * m_overviewScale;
}

void ImageViewGeometry::setViewCentre(float x, float y)
{
    m_viewCentreX = x;
    m_viewCentreY = y;
}

void ImageViewGeometry::RefreshZoom()
{
    // The factor is clamped first so the divisions below never divide by 0; the initial factor 0
    // becomes 0.1.
    m_zoomFactor = std::min(kMaximumZoom, std::max(kMinimumZoom, m_zoomFactor));
    const float pw = float(m_displayWidth);
    const float ph = float(m_displayHeight);
    const float widthPx = float(m_widthPx);
    const float heightPx = float(m_heightPx);
    const float w = std::min(widthPx * m_zoomFactor, pw);
    const float h = std::min(heightPx * m_zoomFactor, ph);
    // For example, an 800 x 600 display and a 400 x 200 image at factor 1 give w = 400, h = 200
    // and an offset of 200 on both axes.
    const float ox = std::max(0.0f, (pw - w) / 2);
    const float oy = std::max(0.0f, (ph - h) / 2);
    // With a 4000 x 3000 image at 0.5 on 800 x 600, sw = 1600 image pixels. Since w is capped at
    // widthPx times the factor, sw never exceeds widthPx.
    float sw = w / m_zoomFactor;
    float sh = h / m_zoomFactor;
    // A stored 0 stands for the middle, so a centre exactly at pixel 0 cannot be kept.
    float cx = m_viewCentreX == 0 ? widthPx / 2 : m_viewCentreX;
    float cy = m_viewCentreY == 0 ? heightPx / 2 : m_viewCentreY;
    // The centre is clamped so the view stays inside the image: with sw = 1600, a cx of 100
    // becomes 800.
    cx = std::max(std::min(cx, widthPx - sw / 2), sw / 2);
    cy = std::max(std::min(cy, heightPx - sh / 2), sh / 2);
    m_viewCentreX = cx;
    m_viewCentreY = cy;
    const float sx = std::max(0.0f, cx - sw / 2);
    const float sy = std::max(0.0f, cy - sh / 2);
    sw = std::min(sw, widthPx - sx);
    sh = std::min(sh, heightPx - sy);
    // The result is false only when the rounded source covers both full sides.
    m_partHidden = !(RoundPixel(sw) >= m_widthPx && RoundPixel(sh) >= m_heightPx);
    // Each edge is rounded on its own, so a rounded width can differ by one from the rounded w.
    m_destRect = {RoundPixel(ox), RoundPixel(oy), RoundPixel(ox + w), RoundPixel(oy + h)};
    m_sourceRect = {RoundPixel(sx), RoundPixel(sy), RoundPixel(sx + sw), RoundPixel(sy + sh)};
    m_frame = {sx * m_overviewScale, sy * m_overviewScale, sw * m_overviewScale, sh * m_overviewScale};
}

void ImageViewGeometry::ZoomToRect(const PixelRect& rect)
{
    // For example, an 800 x 600 display on a 1600 x 600 rectangle gives min(0.5, 1) = 0.5, so the
    // whole rectangle shows.
    const qint32 w = rect.Right - rect.Left;
    const qint32 h = rect.Bottom - rect.Top;
    if (w != 0 && h != 0)
        m_zoomFactor = float(std::min(double(m_displayWidth) / w, double(m_displayHeight) / h));
    m_viewCentreX = float(rect.Left + double(w) / 2);
    m_viewCentreY = float(rect.Top + double(h) / 2);
    RefreshZoom();
}

void ImageViewGeometry::Zoom(bool plus)
{
    // An odd tenth drops to even before the step: 0.7 gives 7, then 6, then 0.8 when zooming in or
    // 0.4 when zooming out.
    double tenths = std::nearbyint(double(m_zoomFactor) * 10);
    if (std::fmod(tenths, 2.0) != 0)
        tenths -= 1;
    const double z = tenths / 10 + (plus ? 0.2 : -0.2);
    // Only the lower bound applies here; RefreshZoom applies the upper one.
    m_zoomFactor = std::max(kMinimumZoom, float(z));
    RefreshZoom();
}

void ImageViewGeometry::ZoomExtend()
{
    ZoomToRect({0, 0, m_widthPx, m_heightPx});
}

double ImageViewGeometry::PictureToPixelX(float x) const
{
    // For example, with DestRect.Left 200, factor 2 and SourceRect.Left 0, x = 300 gives 50.
    const float quotient = (x - float(m_destRect.Left)) / m_zoomFactor;
    return double(quotient) + m_sourceRect.Left;
}

double ImageViewGeometry::PictureToPixelY(float y) const
{
    const float quotient = (y - float(m_destRect.Top)) / m_zoomFactor;
    return double(quotient) + m_sourceRect.Top;
}

float ImageViewGeometry::MeasuredPixels(const PixelRect& segment) const
{
    const double dx = double(segment.Right) - segment.Left;
    const double dy = double(segment.Bottom) - segment.Top;
    // For example, a 3-4-5 segment at factor 2 measures 2.5.
    const double pixels = std::sqrt(dy * dy + dx * dx) / m_zoomFactor;
    return float(std::nearbyint(pixels * 1e6) / 1e6);
}

void ImageViewGeometry::PressOverview(float x, float y)
{
    m_overviewDownX = x;
    m_overviewDownY = y;
}

void ImageViewGeometry::MoveOverview(float x, float y)
{
    const float dx = sign(x - m_overviewDownX);
    const float dy = sign(y - m_overviewDownY);
    m_frame.Left = std::min(std::max(m_frame.Left + dx, 0.0f), float(m_overviewWidth) - m_frame.Width);
    m_frame.Top = std::min(std::max(m_frame.Top + dy, 0.0f), float(m_overviewHeight) - m_frame.Height);
    m_overviewDownX = x;
    m_overviewDownY = y;
}

void ImageViewGeometry::ReleaseOverview()
{
    if (m_overviewScale <= 0)
        return;
    // For example, a frame with Left 10 and Width 25 at scale 0.25 gives a centre of (10 + 12.5) /
    // 0.25 = 90.
    m_viewCentreX = (m_frame.Left + m_frame.Width / 2) / m_overviewScale;
    m_viewCentreY = (m_frame.Top + m_frame.Height / 2) / m_overviewScale;
    RefreshZoom();
}

} // namespace images
