#pragma once

// A splitter bar between two panes of a window: the vertical bar (VSlider) between the
// main window's child windows and its tree pane, the record editor's two bars. It only
// reports the mouse's presses, moves and releases; its window decides where the bar and
// the panes go, within limits of its own (which QSplitter would enforce its own way).

#include <QWidget>

class SplitterBar : public QWidget
{
    Q_OBJECT

public:
    // A vertical bar moves left and right, a horizontal one up and down.
    explicit SplitterBar(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

    Qt::Orientation orientation() const { return m_orientation; }
    // The bar's colour while it is dragged.
    void setDragging(bool dragging);
    bool dragging() const { return m_dragging; }

signals:
    void MouseDown(Qt::MouseButton button);
    // The buttons held and the pointer's distance from the bar's left edge (vertical bar)
    // or top edge (horizontal bar), in pixels.
    void MouseMove(Qt::MouseButtons buttons, int offset);
    void MouseUp(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    bool m_dragging = false;
};
