/*
 * The progress drawing lives in an off-screen image that each paint copies from, so a bar stays on
 * screen until Clear. Resizing copies the old image into a new blank one of the widget's size.
 */
#include "mainwindow/progress_area.h"

#include <QPainter>
#include <QPaintEvent>

ProgressPicture::ProgressPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture2"));
    setFixedHeight(22);
    Clear();
}

void ProgressPicture::Clear()
{
    // The size is raised to at least 1×1 so the image is never null before the widget has been
    // laid out.
    m_drawing = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_drawing.fill(palette().color(QPalette::Window));
    m_barWidth = 0;
    update();
}

void ProgressPicture::FillBar(int width)
{
    QPainter painter(&m_drawing);
    painter.fillRect(QRect(0, 0, width, m_drawing.height()), palette().color(QPalette::Highlight));
    // The width only grows and never passes the image: filling 500 on a 300-wide image records
    // 300, and a later fill of 100 keeps 300.
    m_barWidth = qMax(m_barWidth, qMin(width, m_drawing.width()));
    update();
}

void ProgressPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_drawing, event->rect());
}

void ProgressPicture::resizeEvent(QResizeEvent* event)
{
    // A larger picture keeps its drawing; the new part is blank.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(palette().color(QPalette::Window));
    QPainter painter(&grown);
    painter.drawImage(0, 0, m_drawing);
    painter.end();
    m_drawing = grown;
    QWidget::resizeEvent(event);
}
