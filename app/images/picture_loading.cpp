/*
 * Scales pictures to a given largest side with Qt, painting them on a background colour where they
 * leave the canvas bare, and can write the result as a BMP file. Both ScaledPicture overloads give
 * scaledOnCanvas the picture's size and a reader that decodes at a requested size. scaledOnCanvas
 * picks the canvas, asks DrawImageGDIP where the picture goes, reads it at that size and paints
 * it.
 */
#include "images/picture_loading.h"

#include <cmath>

#include <QColor>
#include <QPainter>
#include <QFile>

#include "images/images_log.h"
#include "platform/imaging/image_reader.h"

namespace images {

namespace {

int roundHalfEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode sends halves to even
}

QColor colourOf(qint32 bgr)
{
    // Red is the low byte, so 0x0000FF gives (255, 0, 0).
    const quint32 v = quint32(bgr);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

QRect DrawImageGDIP(const QSize& imageSize, int width, int height, bool square)
{
    // Without square, or with no height to take a ratio from, the picture fills the whole canvas
    // and may be stretched.
    if (!square || imageSize.height() <= 0 || height <= 0)
        return QRect(0, 0, width, height);
    const double ri = double(imageSize.width()) / imageSize.height();
    const double rb = double(width) / height;
    int drawnWidth = width;
    int drawnHeight = height;
    // When the canvas is relatively narrower, the width is kept. For example, a 400 x 200 picture
    // on 100 x 100 has ri 2 and rb 1, so it is drawn 100 x 50 with top 25.
    if (rb < ri)
        drawnHeight = roundHalfEven(width / ri);
    else
        drawnWidth = roundHalfEven(height * ri);
    // A gap of 5 gives 2.5, which rounds to 2.
    const int left = roundHalfEven((width - drawnWidth) / 2.0);
    const int top = roundHalfEven((height - drawnHeight) / 2.0);
    return QRect(left, top, drawnWidth, drawnHeight);
}

namespace {

// The scaling itself, from a picture of size own that read() decodes at a given size.
template <typename Read>
QImage scaledOnCanvas(const QSize& own, Read&& read, int largestSide, qint32 background, bool square)
{
    if (!own.isValid())
        return QImage();
    int w = own.width();
    int h = own.height();
    if (largestSide > 0) {
        // For example, a 4000 x 3000 picture at 100 gives r = 40 and 100 x 75, or 100 x 100 with
        // square. Sides never fall below 1.
        const double r = double(qMax(w, h)) / largestSide;
        w = qMax(1, roundHalfEven(w / r));
        h = qMax(1, roundHalfEven(h / r));
        if (square)
            w = h = qMax(w, h);
    } else {
        square = false;
    }
    const QRect drawn = DrawImageGDIP(own, w, h, square);
    // The reader decodes straight at the drawn size, not the full size.
    const QImage picture = read(drawn.size());
    if (picture.isNull())
        return QImage();
    // An opaque picture that fills the canvas needs no background under it.
    if (drawn == QRect(0, 0, w, h) && picture.size() == drawn.size() && !picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(colourOf(background));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawn, picture);
    painter.end();
    return canvas;
}

} // namespace

QImage ScaledPicture(const QString& imageFile, int largestSide, qint32 background, bool square)
{
    imaging::ImageFile file(imageFile);
    return scaledOnCanvas(file.size(), [&file](const QSize& size) { return file.read(size); }, largestSide, background,
                          square);
}

QImage ScaledPicture(const QByteArray& imageData, int largestSide, qint32 background, bool square)
{
    return scaledOnCanvas(imaging::ImageSize(imageData),
                          [&imageData](const QSize& size) { return imaging::ReadImage(imageData, size); }, largestSide,
                          background, square);
}

bool LoadPictureGDIP(const QString& imageFile, const QString& outputFile, int largestSide, qint32 background,
                     bool square, PictureError* error)
{
    const QImage picture = ScaledPicture(imageFile, largestSide, background, square);
    if (picture.isNull()) {
        if (error)
            *error = {kPictureLoadError, QStringLiteral("GDI+ Module"),
                      QStringLiteral("Erreur de chargement de l'image ") + imageFile};
        return false;
    }
    QFile out(outputFile);
    // If the file opened but saving failed, the partly written file is removed.
    if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "BMP")) {
        qCWarning(lcImages) << "picture not written to" << outputFile;
        if (out.isOpen())
            out.remove();
        return false;
    }
    return true;
}

void DeleteMemoryDC(MemoryDC& dc)
{
    // Dropping the QImage frees its pixels once no shared copy remains.
    dc.picture = QImage();
}

} // namespace images
