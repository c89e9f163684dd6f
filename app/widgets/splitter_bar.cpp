/*
 * Turns mouse events on the bar into the MouseDown, MouseMove and MouseUp signals and paints the
 * bar in one flat colour. The window listening to these signals moves the bar itself and calls
 * setDragging so the bar switches to the palette's dark shade while a drag lasts. Each handler
 * emits its signal before passing the event on to QWidget.
 */
#include "widgets/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>

SplitterBar::SplitterBar(QWidget* parent, Qt::Orientation orientation) : QWidget(parent), m_orientation(orientation)
{
    if (orientation == Qt::Vertical) {
        setObjectName(QStringLiteral("VSlider"));
        setFixedWidth(5);
        setCursor(Qt::SplitHCursor);
    } else {
        setObjectName(QStringLiteral("HSlider"));
        setFixedHeight(5);
        setCursor(Qt::SplitVCursor);
    }
    // Moves without a button reach the window too, which passes them over.
    setMouseTracking(true);
}

void SplitterBar::setDragging(bool dragging)
{
    m_dragging = dragging;
    update();
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    emit MouseDown(event->button());
    QWidget::mousePressEvent(event);
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // Only the coordinate across the bar is sent, rounded to whole pixels: x for a vertical bar, y
    // for a horizontal one, so x = 2.6 gives an offset of 3.
    emit MouseMove(event->buttons(), qRound(m_orientation == Qt::Vertical ? at.x() : at.y()));
    QWidget::mouseMoveEvent(event);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(event->button());
    QWidget::mouseReleaseEvent(event);
}

void SplitterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(m_dragging ? QPalette::Dark : QPalette::Button));
}
