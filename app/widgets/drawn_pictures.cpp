/*
 * Paints each DrawnPicture as antialiased lines and shapes into transparent square pixmaps and
 * gathers them into an icon. drawn paints one pixmap in the palette's text colour, with every
 * coordinate a fraction of the side, so each size keeps the same shape. DrawPicture calls it once
 * for each standard size no larger than the one requested.
 */
#include "widgets/drawn_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {

QPixmap drawn(DrawnPicture picture, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is read at draw time, so an icon made earlier keeps its old colour if the palette
    // changes.
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    const qreal s = side;
    // The stroke is an eighth of the side but never under one pixel: a side of 12 gives 1.5, and
    // 32 gives 4.
    QPen pen(ink, qMax<qreal>(1.0, s / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // The picture spans 20% to 80% of the side; at 16 pixels that is 3.2 to 12.8, centred on 8.
    const qreal lo = s * 0.2;
    const qreal hi = s * 0.8;
    const qreal mid = s / 2;
    switch (picture) {
    case DrawnPicture::Plus:
        painter.drawLine(QPointF(lo, mid), QPointF(hi, mid));
        painter.drawLine(QPointF(mid, lo), QPointF(mid, hi));
        break;
    case DrawnPicture::Minus:
        painter.drawLine(QPointF(lo, mid), QPointF(hi, mid));
        break;
    case DrawnPicture::Checked:
        // A tick: down from the left middle to near the bottom, then up to the top right.
        painter.drawPolyline(QList<QPointF>{{lo, mid}, {s * 0.42, hi}, {hi, lo}});
        break;
    case DrawnPicture::Arrows: {
        // One arrow up on the left, one down on the right.
        const qreal left = s * 0.33;
        const qreal right = s * 0.67;
        const qreal head = s * 0.15;
        painter.drawLine(QPointF(left, lo), QPointF(left, hi));
        painter.drawPolyline(QList<QPointF>{{left - head, lo + head}, {left, lo}, {left + head, lo + head}});
        painter.drawLine(QPointF(right, lo), QPointF(right, hi));
        painter.drawPolyline(QList<QPointF>{{right - head, hi - head}, {right, hi}, {right + head, hi - head}});
        break;
    }
    case DrawnPicture::Close:
        painter.drawLine(QPointF(lo, lo), QPointF(hi, hi));
        painter.drawLine(QPointF(lo, hi), QPointF(hi, lo));
        break;
    case DrawnPicture::Locked: {
        // A shackle over a filled body.
        QPainterPath shackle;
        shackle.moveTo(s * 0.3, s * 0.5);
        shackle.lineTo(s * 0.3, s * 0.33);
        // The arc starts at its left point and sweeps 180 degrees clockwise over the top, joining
        // the two upright sides.
        shackle.arcTo(QRectF(s * 0.3, s * 0.1, s * 0.4, s * 0.4), 180, -180);
        shackle.lineTo(s * 0.7, s * 0.5);
        painter.drawPath(shackle);
        // The body is filled without an outline and covers the lower ends of the shackle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(s * 0.15, s * 0.45, s * 0.7, s * 0.48), s * 0.08, s * 0.08);
        break;
    }
    }
    painter.end();
    return pixmap;
}

} // namespace

QIcon DrawPicture(DrawnPicture picture, int largest)
{
    // Drawn at each common size rather than scaled, so that the lines stay sharp.
    QIcon icon;
    // Example: a largest of 20 adds only the 12 and 16 pixmaps; a largest under 12 gives an empty
    // icon.
    for (int side : {12, 16, 24, 32}) {
        if (side <= largest)
            icon.addPixmap(drawn(picture, side));
    }
    return icon;
}
