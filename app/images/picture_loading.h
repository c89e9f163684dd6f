#pragma once

// Pictures scaled so that their larger side has a given size, drawn on a background
// colour: in memory for the thumbnail store, or written to a bitmap file. And the
// picture a viewer holds, released when it is done with it.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

namespace images {

// The error LoadPictureGDIP raises for a file that does not decode.
struct PictureError
{
    int number = 0;
    QString source;
    QString description;
};

constexpr int kPictureLoadError = 999;

// The picture of the file scaled so that its larger side is largestSide (enlarged when
// smaller), each side rounded to the nearest whole number, halves to even; with square,
// the canvas is largestSide both ways and the picture fitted and centred on it. A
// largestSide of 0 or less keeps the picture's own size (and square has no effect). The
// background is a colour &HBBGGRR, seen where the picture leaves the canvas uncovered or
// is transparent. A null image when the file does not decode.
QImage ScaledPicture(const QString& imageFile, int largestSide, qint32 background, bool square);
// The same from a picture file's bytes in memory (an embedded thumbnail).
QImage ScaledPicture(const QByteArray& imageData, int largestSide, qint32 background, bool square);

// ScaledPicture written to outputFile as a BMP file, whatever its extension. False, with
// error 999 and nothing written, when the image does not decode; false too when the file
// cannot be written.
bool LoadPictureGDIP(const QString& imageFile, const QString& outputFile, int largestSide, qint32 background,
                     bool square, PictureError* error = nullptr);

// Where a picture of imageSize is drawn on a width x height canvas: the whole canvas, or
// with square the picture fitted and centred.
QRect DrawImageGDIP(const QSize& imageSize, int width, int height, bool square);

// The picture a viewer holds; DeleteMemoryDC releases it.
struct MemoryDC
{
    QImage picture;
};

void DeleteMemoryDC(MemoryDC& dc);

} // namespace images
