/*
 * Checks the geometry of an image view: a display size, an image size and a zoom factor with a
 * view centre give the zoom steps, the destination and source rectangles, the overview's size and
 * frame, and the conversion of display points to image pixels. Each test sets the display size and
 * the image size first. It then sets a factor or asks for a fit, and reads the results after
 * RefreshZoom, ZoomExtend, ZoomToRect, Zoom or a release of the overview. Most expected numbers
 * are worked from a 400 by 300 display.
 */
#include <gtest/gtest.h>

#include "images/image_view_geometry.h"

using images::FrameRect;
using images::ImageViewGeometry;
using images::PixelRect;

namespace {

// Builds a view fitted to the display; both sizes are set before ZoomExtend, whose factor depends
// on the two of them.
ImageViewGeometry fitted(qint32 displayWidth, qint32 displayHeight, qint32 imageWidth, qint32 imageHeight)
{
    ImageViewGeometry view;
    view.setDisplaySize(displayWidth, displayHeight);
    view.setImageSize(imageWidth, imageHeight);
    view.ZoomExtend();
    return view;
}

} // namespace

TEST(ImageViewGeometry, ZoomStepsMoveByTwoTenthsFromEvenTenthsWithinBounds)
{
    struct Case
    {
        float from;
        bool plus;
        float expected;
    };
    // The table expects each step to floor the factor to an even tenth, add or take 0.2, then hold
    // it within 0.1 and 15. So 1.25 floors to 1.2 and steps to 1.4, 0.35 floors to 0.2 and steps
    // to 0, which rises to 0.1, and 15 steps to 15.2, which is capped.
    const Case cases[] = {
        {1.0f, true, 1.2f},   {1.1f, true, 1.2f},  {1.25f, true, 1.4f}, {0.5f, true, 0.6f},
        {0.2f, false, 0.1f},  {0.1f, false, 0.1f}, {0.1f, true, 0.2f},  {15.0f, true, 15.0f},
        {14.9f, true, 15.0f}, {1.0f, false, 0.8f}, {0.35f, false, 0.1f},
    };
    for (const Case& c : cases) {
        ImageViewGeometry view;
        view.setDisplaySize(400, 300);
        view.setImageSize(1000, 1000);
        view.setZoomFactor(c.from);
        view.Zoom(c.plus);
        EXPECT_FLOAT_EQ(view.ZoomFactor(), c.expected) << "from " << c.from << (c.plus ? " in" : " out");
    }
}

TEST(ImageViewGeometry, RefreshKeepsTheFactorWithinItsBounds)
{
    // RefreshZoom applies the bounds: 0 and 0.05 rise to 0.1, 16 falls to 15, and 2.5, inside
    // them, is kept.
    for (const auto& [asked, kept] : {std::pair{0.0f, 0.1f}, {0.05f, 0.1f}, {16.0f, 15.0f}, {2.5f, 2.5f}}) {
        ImageViewGeometry view;
        view.setDisplaySize(400, 300);
        view.setImageSize(100, 100);
        view.setZoomFactor(asked);
        view.RefreshZoom();
        EXPECT_FLOAT_EQ(view.ZoomFactor(), kept) << asked;
    }
}

TEST(ImageViewGeometry, FittingIntoADisplay)
{
    struct Case
    {
        qint32 width, height;
        float factor;
        PixelRect dest, source;
        bool partHidden;
        qint32 overviewWidth, overviewHeight;
    };
    // The factor is the smaller of display over image on the two axes, held within 0.1 and 15.
    // 8000 by 6000 is held at 0.1, so the 400 by 300 display holds 4000 by 3000 image pixels from
    // 2000 across. 100 by 50 gives min(4, 6) = 4, so 400 by 200 from 50 down. 300 by 600 gives
    // 0.5, so 150 wide from 125. The overview's longer side is 100.
    const Case cases[] = {
        // Wholly visible at the lowest factor: no overview.
        {4000, 3000, 0.1f, {0, 0, 400, 300}, {0, 0, 4000, 3000}, false, 100, 75},
        // Would need 0.05: its middle shows at 0.1 and the overview's button appears.
        {8000, 6000, 0.1f, {0, 0, 400, 300}, {2000, 1500, 6000, 4500}, true, 100, 75},
        // A small image is enlarged and centred on the tighter axis.
        {100, 50, 4.0f, {0, 50, 400, 250}, {0, 0, 100, 50}, false, 100, 50},
        // A tall one is centred across.
        {300, 600, 0.5f, {125, 0, 275, 300}, {0, 0, 300, 600}, false, 50, 100},
    };
    for (const Case& c : cases) {
        const ImageViewGeometry view = fitted(400, 300, c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_FLOAT_EQ(view.ZoomFactor(), c.factor);
        EXPECT_EQ(view.DestRect(), c.dest);
        EXPECT_EQ(view.SourceRect(), c.source);
        EXPECT_EQ(view.PartHidden(), c.partHidden);
        EXPECT_EQ(view.OverviewWidth(), c.overviewWidth);
        EXPECT_EQ(view.OverviewHeight(), c.overviewHeight);
        // WidthPx and BitmapHeight report the image size as it was set, whatever the factor.
        EXPECT_EQ(view.WidthPx(), c.width);
        EXPECT_EQ(view.BitmapHeight(), c.height);
    }
}

TEST(ImageViewGeometry, TheFrameMarksTheVisiblePartInOverviewPixels)
{
    const ImageViewGeometry view = fitted(400, 300, 8000, 6000);
    // The overview scale is 100 over the image's longer side: 100 / 8000 = 0.0125.
    EXPECT_FLOAT_EQ(view.OverviewScale(), 0.0125f);
    // The frame is the source rectangle at that scale: 2000 x 0.0125 = 25 left, 1500 x 0.0125 =
    // 18.75 top, 4000 x 0.0125 = 50 wide.
    EXPECT_EQ(view.Shape1(), (FrameRect{25, 18.75f, 50, 37.5f}));
}

TEST(ImageViewGeometry, ACentreIsTheMiddleAtZeroAndIsPulledBackFromTheEdges)
{
    struct Case
    {
        float x, y;
        float keptX, keptY;
        PixelRect source;
    };
    // 1000 x 1000 at factor 1 in 400 x 300: the view is 400 x 300 image pixels.
    const Case cases[] = {
        {0, 0, 500, 500, {300, 350, 700, 650}},
        {5000, 5000, 800, 850, {600, 700, 1000, 1000}},
        {-20, 10, 200, 150, {0, 0, 400, 300}},
        {600, 0, 600, 500, {400, 350, 800, 650}},
    };
    // Half the view is 200 by 150 image pixels, so a centre is held within 200..800 across and
    // 150..850 down. A zero on one axis alone stands for that axis's middle: (600, 0) keeps 600
    // and takes 500. The values -20 and 10 are pulled to the bounds, not read as zero.
    for (const Case& c : cases) {
        ImageViewGeometry view;
        view.setDisplaySize(400, 300);
        view.setImageSize(1000, 1000);
        view.setZoomFactor(1);
        view.setViewCentre(c.x, c.y);
        view.RefreshZoom();
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_FLOAT_EQ(view.ViewCentreX(), c.keptX);
        EXPECT_FLOAT_EQ(view.ViewCentreY(), c.keptY);
        EXPECT_EQ(view.SourceRect(), c.source);
        // At factor 1 the 1000 by 1000 image is larger than the 400 by 300 display, so each case
        // hides a part.
        EXPECT_TRUE(view.PartHidden());
    }
}

TEST(ImageViewGeometry, ZoomingOntoARectangleFillsTheTighterAxis)
{
    // The fit gives min(400/2000, 300/1000) = 0.2, so the factor that follows comes from the
    // rectangle alone.
    ImageViewGeometry view = fitted(400, 300, 2000, 1000);
    // The rectangle is 200 wide and 300 high, so min(400/200, 300/300) = 1, centred on its middle
    // (200, 250). The source is then 400 by 300 from x 0 and y 100.
    view.ZoomToRect({100, 100, 300, 400});
    EXPECT_FLOAT_EQ(view.ZoomFactor(), 1.0f);
    EXPECT_FLOAT_EQ(view.ViewCentreX(), 200);
    EXPECT_FLOAT_EQ(view.ViewCentreY(), 250);
    EXPECT_EQ(view.SourceRect(), (PixelRect{0, 100, 400, 400}));

    // Without width the factor stays; beyond the bounds it is capped.
    view.ZoomToRect({500, 500, 500, 700});
    EXPECT_FLOAT_EQ(view.ZoomFactor(), 1.0f);
    // A 1 by 1 rectangle asks for a factor of 400, which is capped at 15.
    view.ZoomToRect({10, 10, 11, 11});
    EXPECT_FLOAT_EQ(view.ZoomFactor(), 15.0f);
}

TEST(ImageViewGeometry, DisplayPointsBecomeImagePixelsAndSegmentsTheirLength)
{
    ImageViewGeometry view;
    view.setDisplaySize(400, 300);
    view.setImageSize(1000, 1000);
    view.setZoomFactor(2);
    view.setViewCentre(500, 500);
    view.RefreshZoom();
    // At factor 2 the display shows 200 by 150 image pixels around (500, 500): 400..600 across and
    // 425..575 down.
    ASSERT_EQ(view.SourceRect(), (PixelRect{400, 425, 600, 575}));
    // A display point maps to the source origin plus the point over the factor: 400 + 100/2 = 450,
    // and 425 + 31/2 = 440.5.
    EXPECT_DOUBLE_EQ(view.PictureToPixelX(100), 450);
    EXPECT_DOUBLE_EQ(view.PictureToPixelY(31), 440.5);
    // A segment's length is its display length over the factor, in either direction. A run of 30
    // by 40 is 50 display pixels, which is 25 image pixels, and a point measures 0.
    EXPECT_FLOAT_EQ(view.MeasuredPixels({10, 10, 40, 50}), 25);
    EXPECT_FLOAT_EQ(view.MeasuredPixels({40, 50, 10, 10}), 25);
    EXPECT_FLOAT_EQ(view.MeasuredPixels({10, 10, 10, 10}), 0);
    view.setZoomFactor(3);
    view.RefreshZoom();
    // At factor 3 one display pixel is a third of an image pixel.
    EXPECT_FLOAT_EQ(view.MeasuredPixels({0, 0, 1, 0}), 0.333333f);
}

TEST(ImageViewGeometry, TheOverviewFrameMovesOnePixelAMoveWithinTheOverviewAndRecentresOnRelease)
{
    ImageViewGeometry view = fitted(400, 300, 8000, 6000);
    const FrameRect start = view.Shape1();
    // The press sets the first pointer position. Each move is compared with the previous position
    // and shifts the frame by one overview pixel per axis in the move's direction, however far the
    // pointer went, within the 100 by 75 overview.
    view.PressOverview(50, 40);
    // A far move shifts one pixel only, on each axis.
    view.MoveOverview(90, 70);
    EXPECT_FLOAT_EQ(view.Shape1().Left, start.Left + 1);
    EXPECT_FLOAT_EQ(view.Shape1().Top, start.Top + 1);
    // No change on an axis leaves it.
    view.MoveOverview(90, 80);
    EXPECT_FLOAT_EQ(view.Shape1().Left, start.Left + 1);
    EXPECT_FLOAT_EQ(view.Shape1().Top, start.Top + 2);
    // A hundred rising moves push the frame to its limits, 100 - 50 = 50 across and 75 - 37.5 =
    // 37.5 down, without changing its size.
    for (int i = 0; i < 100; ++i)
        view.MoveOverview(91.0f + float(i), 81.0f + float(i));
    EXPECT_FLOAT_EQ(view.Shape1().Left, 50);
    EXPECT_FLOAT_EQ(view.Shape1().Top, 37.5f);
    EXPECT_FLOAT_EQ(view.Shape1().Width, start.Width);
    // Falling moves hold the frame at 0 on both axes.
    for (int i = 0; i < 100; ++i)
        view.MoveOverview(-float(i), -float(i));
    EXPECT_FLOAT_EQ(view.Shape1().Left, 0);
    EXPECT_FLOAT_EQ(view.Shape1().Top, 0);

    // From -99 the moves to 1 and then to 2 are each a rise, so the frame stands at (2, 2).
    view.MoveOverview(1, 1);
    view.MoveOverview(2, 2);
    // Release turns the frame's middle back into image pixels: (2 + 25) / 0.0125 = 2160 and (2 +
    // 18.75) / 0.0125 = 1660. The source is then 2160 ± 2000 by 1660 ± 1500, and the frame is
    // redrawn from it.
    view.ReleaseOverview();
    EXPECT_FLOAT_EQ(view.ViewCentreX(), (2 + 25) / 0.0125f);
    EXPECT_FLOAT_EQ(view.ViewCentreY(), (2 + 18.75f) / 0.0125f);
    EXPECT_EQ(view.SourceRect(), (PixelRect{160, 160, 4160, 3160}));
    EXPECT_EQ(view.Shape1(), (FrameRect{2, 2, 50, 37.5f}));
}

TEST(ImageViewGeometry, HalfPixelsGoToTheEvenNeighbour)
{
    // 100 x 100 at factor 3 in 401 x 300: the image starts at 50.5 and ends at 350.5.
    const ImageViewGeometry view = fitted(401, 300, 100, 100);
    // The height sets the factor, min(401/100, 300/100) = 3. Both half-pixel ends go to the even
    // 50 and 350.
    EXPECT_EQ(view.DestRect(), (PixelRect{50, 0, 350, 300}));
    // 101 x 101 at factor 3 in 400 x 303: from 48.5 to 351.5 across.
    const ImageViewGeometry across = fitted(400, 303, 101, 101);
    // Here 48.5 rounds down to 48 and 351.5 up to 352, so the drawn width is 304 for an image 303
    // wide.
    EXPECT_EQ(across.DestRect(), (PixelRect{48, 0, 352, 303}));
    // RoundPixel rounds halves to the even neighbour, both above and below zero.
    EXPECT_EQ(images::RoundPixel(2.5), 2);
    EXPECT_EQ(images::RoundPixel(3.5), 4);
    EXPECT_EQ(images::RoundPixel(-0.5), 0);
}
