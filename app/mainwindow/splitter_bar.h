#pragma once

// The splitter bar (VSlider) between the child windows' area and the tree pane. It only
// reports the mouse's moves; the main window decides the new width of the pane.

#include <QWidget>

class SplitterBar : public QWidget
{
    Q_OBJECT

public:
    explicit SplitterBar(QWidget* parent = nullptr);

signals:
    // The buttons held and the pointer's x from the bar's left edge, in pixels.
    void MouseMove(Qt::MouseButtons buttons, int x);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
