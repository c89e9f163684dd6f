#pragma once

// The EXIF block of an image file, read and written through exiv2: its items by tag
// number in the main, EXIF and GPS directories, the embedded thumbnail, and the JPEG
// bytes of a picture carrying the block. Reading decodes no pixel. A damaged block
// (offsets past its end, a loop of directories) reads as far as it holds together.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/imaging/imaging_export.h"

namespace imaging {

// One item: its tag, its TIFF type (1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL,
// 6 SBYTE, 7 UNDEFINED, 8 SSHORT, 9 SLONG, 10 SRATIONAL, 11 FLOAT, 12 DOUBLE) and its
// value bytes in little-endian order (an ASCII text with its final NUL, as stored).
struct ExifItem
{
    quint32 tag = 0;
    quint16 type = 0;
    QByteArray bytes;
};

class OMBREL_IMAGING_EXPORT ExifBlock
{
public:
    ExifBlock();
    ~ExifBlock();
    ExifBlock(const ExifBlock&) = delete;
    ExifBlock& operator=(const ExifBlock&) = delete;

    // Reads the block of the file; false (and an empty block) when the file cannot be
    // read or is of a kind without EXIF.
    bool read(const QString& path);
    void clear();
    // The number of items, the thumbnail's among them.
    int count() const;
    // The item of the tag, looked for in the main directory, then the EXIF and the GPS
    // directories; none when no directory holds it.
    std::optional<ExifItem> item(quint32 tag) const;
    // The embedded thumbnail's bytes as stored (a JPEG); empty when there is none.
    QByteArray thumbnail() const;
    // Sets an item, replacing the one of the same tag; a new tag goes to the directory
    // that names it (the main directory for tags it does not know). False when refused.
    bool setItem(const ExifItem& item);
    // The JPEG bytes of the picture (quality as EncodeJpeg) carrying this block; empty
    // when it cannot be encoded.
    QByteArray jpeg(const QImage& image, int quality) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace imaging
