#include "mainwindow/splitter_bar.h"

#include <QMouseEvent>
#include <QPainter>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VSlider"));
    setFixedWidth(5);
    setCursor(Qt::SplitHCursor);
    // Moves without a button reach the main window too, which passes them over.
    setMouseTracking(true);
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMove(event->buttons(), qRound(event->position().x()));
    QWidget::mouseMoveEvent(event);
}

void SplitterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
