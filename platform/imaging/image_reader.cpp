#include "platform/imaging/image_reader.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace imaging {

namespace {

QSize sizeOf(QImageReader& reader)
{
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return QSize();
    const QSize size = reader.size();
    return size.isValid() && !size.isEmpty() ? size : QSize();
}

QImage read(QImageReader& reader, const QSize& scaledSize)
{
    reader.setAutoTransform(false);
    if (scaledSize.isValid() && !scaledSize.isEmpty())
        reader.setScaledSize(scaledSize);
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

} // namespace

ImageFile::ImageFile(const QString& path) : m_reader(path), m_size(sizeOf(m_reader)) {}

QImage ImageFile::read(const QSize& scaledSize)
{
    return m_size.isValid() ? imaging::read(m_reader, scaledSize) : QImage();
}

QSize ImageSize(const QString& path)
{
    QImageReader reader(path);
    return sizeOf(reader);
}

QSize ImageSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return sizeOf(reader);
}

QImage ReadImage(const QString& path, const QSize& scaledSize)
{
    QImageReader reader(path);
    return read(reader, scaledSize);
}

QImage ReadImage(const QByteArray& data, const QSize& scaledSize)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, scaledSize);
}

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    if (quality != -1)
        writer.setQuality(qBound(0, quality, 100));
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

} // namespace imaging
