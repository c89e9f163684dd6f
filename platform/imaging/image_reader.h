#pragma once

// Decoding of every format Qt reads, from a file or from bytes in memory, and JPEG
// writing. Images come as stored: an EXIF orientation is not applied. A scaled size asks
// the decoder itself to scale (JPEG decodes straight at a fraction of its size), which is
// far cheaper than decoding the whole picture and scaling it after.

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include "platform/imaging/imaging_export.h"

namespace imaging {

// The picture's size read from its header, without decoding a pixel; an invalid size when
// the file is not an image that Qt reads.
OMBREL_IMAGING_EXPORT QSize ImageSize(const QString& path);
OMBREL_IMAGING_EXPORT QSize ImageSize(const QByteArray& data);

// The decoded picture, at scaledSize when that is valid (its aspect is not kept); a null
// image when the file or the bytes do not decode.
OMBREL_IMAGING_EXPORT QImage ReadImage(const QString& path, const QSize& scaledSize = QSize());
OMBREL_IMAGING_EXPORT QImage ReadImage(const QByteArray& data, const QSize& scaledSize = QSize());

// A picture file read once for its header and its pixels, so that the size to decode at
// can be chosen from the picture's own.
class OMBREL_IMAGING_EXPORT ImageFile
{
public:
    explicit ImageFile(const QString& path);
    // As ImageSize.
    QSize size() const { return m_size; }
    // As ReadImage; once only.
    QImage read(const QSize& scaledSize = QSize());

private:
    QImageReader m_reader;
    QSize m_size;
};

// The picture as a JPEG file's bytes at a quality from 0 to 100, or the writer's default
// for -1 (any other value is brought into that range); empty when it cannot be encoded.
OMBREL_IMAGING_EXPORT QByteArray EncodeJpeg(const QImage& image, int quality);

} // namespace imaging
