// The viewer's drawn pictures and its one way of reading an image file.

#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include "images/controls/viewer_parts.h"

namespace images::detail {

namespace {

// Why the reader gave no image, in the program's language (the reader's own texts are
// English), short enough for the readout.
QString decodeFailure(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("Fichier introuvable");
    case QImageReader::DeviceError:
        return QStringLiteral("Fichier illisible");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("Format d'image inconnu");
    case QImageReader::InvalidDataError:
        // A damaged or cut file, or one past the allocation limit.
        return QStringLiteral("Données d'image illisibles");
    case QImageReader::UnknownError:
        break;
    }
    return QStringLiteral("Image illisible");
}

QPixmap blank(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

QIcon ToolPicture(const QString& key)
{
    QPixmap picture = blank(16);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::NoBrush);
    if (key == QLatin1String("zplus") || key == QLatin1String("zmoins")) {
        // A magnifying glass with a plus or a minus.
        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        painter.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        if (key == QLatin1String("zplus"))
            painter.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    } else if (key == QLatin1String("zall")) {
        // Four corners pointing out.
        for (const QPointF& corner : {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)}) {
            const qreal dx = corner.x() < 8 ? 4 : -4;
            const qreal dy = corner.y() < 8 ? 4 : -4;
            painter.drawLine(corner, corner + QPointF(dx, 0));
            painter.drawLine(corner, corner + QPointF(0, dy));
        }
    } else if (key == QLatin1String("zcadre")) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
    } else if (key == QLatin1String("dist")) {
        // A segment with a tick at each end.
        painter.drawLine(QPointF(2, 13), QPointF(14, 3));
        painter.drawLine(QPointF(0.5, 11), QPointF(3.5, 15));
        painter.drawLine(QPointF(12.5, 1), QPointF(15.5, 5));
    } else {
        // The overview: a small picture with its frame.
        painter.drawRect(QRectF(1.5, 2.5, 13, 11));
        painter.setPen(QPen(Qt::red, 1.5));
        painter.drawRect(QRectF(5.5, 5.5, 5, 4));
    }
    return QIcon(picture);
}

QCursor OverviewCursor()
{
    // Four arrows from a centre, 32 pixels square, with a white edge around black.
    QPixmap picture = blank(32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(16, 16);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, {QColor(Qt::black), 1.5}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 16), QPointF(28, 16));
        painter.drawLine(QPointF(16, 4), QPointF(16, 28));
        for (const QPointF& tip : {QPointF(4, 16), QPointF(28, 16), QPointF(16, 4), QPointF(16, 28)}) {
            const QPointF back = (centre - tip) / 12 * 4;
            const QPointF side(back.y(), back.x());
            painter.drawLine(tip, tip + back + side);
            painter.drawLine(tip, tip + back - side);
        }
    }
    return QCursor(picture, 16, 16);
}

QImage DecodeImageFile(const QString& path, QString& reason)
{
    QImageReader reader(path);
    // Shown as stored: the orientation tag turns nothing.
    reader.setAutoTransform(false);
    // Room for the photographs of today's cameras (8000 x 6000 at four bytes a pixel); an
    // image beyond it is refused rather than exhaust the memory.
    reader.setAllocationLimit(1024);
    QImage image = reader.read();
    if (image.isNull())
        reason = decodeFailure(reader);
    return image;
}

} // namespace images::detail
