/*
 * Builds image files for the tests with Qt and the external exiv2 tool, each exiv2 call run as a
 * child process through `runs`. WriteFieldPhoto chains the other steps: it writes the red picture
 * and a blue thumbnail source, sets the EXIF tags through an exiv2 command script, embeds the
 * thumbnail and deletes the source file. ToolOutput gives the tests a way to read a tool's report
 * on a result.
 */
#include "support/image_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryFile>

namespace support {

namespace {

// True only when the program ends within 60 seconds, exits normally and returns 0; the output is
// stored even when the exit code is not 0.
bool runs(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

void WritePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // Quality 95; a null format lets Qt pick the writer from the path's extension.
    picture.save(path, nullptr, 95);
}

bool ExivModify(const QString& path, const QByteArray& commands)
{
    // The commands go through a temporary file because exiv2's -m reads them from a file; closing
    // flushes it, and the file itself lasts until `script` goes out of scope.
    QTemporaryFile script;
    if (!script.open())
        return false;
    script.write(commands);
    script.close();
    return runs(QStringLiteral("exiv2"), {QStringLiteral("-m"), script.fileName(), QStringLiteral("modify"), path});
}

bool ExivInsertThumbnail(const QString& path, const QString& thumbnail)
{
    // exiv2 takes the thumbnail from "<name>-thumb.jpg" beside the picture.
    const QFileInfo info(path);
    const QString beside = info.dir().filePath(info.completeBaseName() + QStringLiteral("-thumb.jpg"));
    // Removing first lets the copy succeed, since QFile::copy does not overwrite an existing file;
    // the copy is removed afterwards whether or not exiv2 succeeded.
    QFile::remove(beside);
    if (!QFile::copy(thumbnail, beside))
        return false;
    const bool inserted = runs(QStringLiteral("exiv2"), {QStringLiteral("-it"), path});
    QFile::remove(beside);
    return inserted;
}

QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QByteArray output;
    // Empty both on failure and for a program that printed nothing.
    return runs(program, arguments, &output) ? QString::fromUtf8(output) : QString();
}

QString WriteFieldPhoto(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    WritePicture(path, QSize(64, 48), Qt::red);
    const QString thumbnail = QDir(folder).filePath(QStringLiteral("thumbnail-source.jpg"));
    WritePicture(thumbnail, QSize(16, 12), Qt::blue);
    ExivModify(path, "set Exif.Photo.DateTimeOriginal Ascii 2008:05:17 14:32:10\n"
                     "set Exif.Photo.ISOSpeedRatings Short 40000\n"
                     "set Exif.Photo.Flash Short 25\n"
                     "set Exif.Photo.ExifVersion Undefined 48 50 51 48\n"
                     "set Exif.Image.Orientation Short 6\n"
                     "set Exif.Image.Make Ascii Ombrel\n"
                     "set Exif.Image.Artist Ascii H\xe9l\xe8ne\n"
                     "set Exif.GPSInfo.GPSLatitudeRef Ascii N\n"
                     "set Exif.GPSInfo.GPSLatitude Rational 48/1 51/1 2959/100\n"
                     "set Exif.Photo.BrightnessValue SRational -5/2\n");
    ExivInsertThumbnail(path, thumbnail);
    QFile::remove(thumbnail);
    return path;
}

} // namespace support
