#pragma once

// Image files for the image tests: pictures written by Qt, given their EXIF by the exiv2
// tool itself (not by the code under test), and the tools that read a result back.

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace support {

// A picture of one colour, written by Qt in the format the extension names.
void WritePicture(const QString& path, const QSize& size, const QColor& colour);
// Runs exiv2's modify commands (one a line, exiv2's own syntax, "set Exif.Photo.Flash
// Short 25") on the file; the bytes reach exiv2 as given. True when exiv2 succeeded.
bool ExivModify(const QString& path, const QByteArray& commands);
// Embeds a JPEG file as the picture's EXIF thumbnail, through exiv2.
bool ExivInsertThumbnail(const QString& path, const QString& thumbnail);
// A program's standard output; empty when it cannot be run or fails.
QString ToolOutput(const QString& program, const QStringList& arguments);

// The field photograph: a 64 x 48 red JPEG taken 2008:05:17 14:32:10, with GPS, an
// orientation (6), an ISO of 40000, a flash value 25, a maker "Ombrel", an artist in
// Windows-1252 ("Hélène") and a blue 16 x 12 embedded thumbnail.
QString WriteFieldPhoto(const QString& folder, const QString& name = QStringLiteral("photo.jpg"));

} // namespace support
