#pragma once

// The viewer's own surfaces: the display, which hands its painting and its mouse to the
// viewer, and the overview inside it. Private to the images library.

#include <QWidget>

namespace images {

class Viewer;

namespace detail {

class ViewerDisplay : public QWidget
{
    Q_OBJECT

public:
    ViewerDisplay(Viewer& viewer, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Viewer& m_viewer;
};

class ViewerOverview : public QWidget
{
    Q_OBJECT

public:
    ViewerOverview(Viewer& viewer, QWidget* parent);
    // The border around the overview's picture, on each side.
    static constexpr int kBorder = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Viewer& m_viewer;
};

// The pictures of the toolbar's buttons by key, the overview button's and the overview's
// cursor, drawn rather than read from files.
QIcon ToolPicture(const QString& key);
QCursor OverviewCursor();

// The image file decoded as stored (no turn by its orientation tag); a null image and the
// reason when it cannot be.
QImage DecodeImageFile(const QString& path, QString& reason);

} // namespace detail
} // namespace images
