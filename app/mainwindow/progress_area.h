#pragma once

// The progress area of the main window (Picture2): a picture on which the bar is drawn
// from the left edge over the whole height, and the step's text (Label1) over it. What
// is drawn stays until the picture is cleared, as on a picture that keeps its drawing.

#include <QImage>
#include <QWidget>

class ProgressPicture : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressPicture(QWidget* parent = nullptr);

    // Erases every drawing.
    void Clear();
    // Fills the rectangle from (0, 0) to (width, height) in the highlight colour.
    void FillBar(int width);
    // What the picture shows, without its text.
    const QImage& Drawing() const { return m_drawing; }
    // The widest bar drawn since the last Clear, in pixels.
    int BarWidth() const { return m_barWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_drawing;
    int m_barWidth = 0;
};
