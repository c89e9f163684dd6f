#pragma once

// One image file and its EXIF items. Callers make one object per file, open it, read or
// write, and close it (or let the object go). Opening reads the header and the EXIF
// block only: pixels are decoded when the image is saved.
//
// Values come as a Variant: Null when the item is missing (or nothing is open), Empty
// when an item is there but cannot be read, else a boolean, a number, a date-time, a text
// or a list of numbers. Unsigned EXIF types read as unsigned (an ISO of 40000 stays 40000),
// signed types as signed: SHORT as a 32-bit number, LONG and the parts of a RATIONAL as
// 64-bit numbers, BYTE as an 8-bit one, SBYTE, SSHORT, SLONG and SRATIONAL at their own
// width. Texts read as UTF-8, or as Windows-1252 when the bytes are not valid UTF-8.

#include <memory>

#include <QSize>
#include <QString>

#include "contract/variant.h"

namespace imaging {
class ExifBlock;
}

namespace images {

// Tags with a rule of their own.
enum ExifTag : qint32 {
    kImageWidth = 256,
    kImageLength = 257,
    kImageDescription = 270,
    kArtist = 315,
    kThumbnailData = 20507,
    kExifVersion = 36864,
    kDateTimeOriginal = 36867,
    kDateTimeDigitized = 36868,
    kFlash = 37385,
    kMakerNote = 37500,
    kFlashpixVersion = 40960,
};

class Cl_Exif
{
public:
    Cl_Exif();
    ~Cl_Exif();
    Cl_Exif(const Cl_Exif&) = delete;
    Cl_Exif& operator=(const Cl_Exif&) = delete;

    // Closes what is open and opens the file; true when it is an image that can be read.
    bool OpenFile(const QString& pFile);
    // Releases the open image; harmless when nothing is open.
    void CloseFile();
    // The value of the tag (see above). Date-times (36867, 36868) come as a QDateTime, or
    // Null when a part is out of range; Flash (37385) as a text of eight bits; the version
    // tags and the maker note as text. 256 and 257 fall back on the picture's width and
    // height (0 with nothing open). 20507 with a file name saves the embedded thumbnail
    // there as a JPEG of quality 50 and answers whether it was saved; the thumbnail then
    // was the open image, and nothing is open afterwards.
    Variant GetExifData(qint32 pTag, const QString& sFicThumbnail = QString());
    // Saves the embedded thumbnail as a JPEG file; false (nothing written, the image
    // still open) when there is none.
    bool ExtractThumbnail(const QString& sFicThumb);
    // Writes into the open image's items, kept until SaveFile: a text for 270 and 315, a
    // date-time (or a text that reads as one) for 36867. False for anything else.
    bool SetExifData(qint32 pTag, const Variant& pValue);
    // Saves the open image as a JPEG file of the quality (-1 the writer's default),
    // carrying its EXIF items, changes included. True when written.
    bool SaveFile(const QString& pFile, qint16 pQuality);

    // The text of an ASCII item up to its NUL, exactly as stored (decoded as above); empty
    // when the item is missing or holds no text.
    QString ItemText(qint32 pTag) const;

private:
    struct Open;
    std::unique_ptr<Open> m_open; // null when no image is open
};

} // namespace images
