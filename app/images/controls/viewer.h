#pragma once

// The image viewer ("Phyllar.Viewer"): one image file shown at a magnification the user
// chooses, with a toolbar (zoom in, zoom out, fit, zoom frame, distance), an overview of the
// whole image whose frame marks the visible part and can be dragged, and a pixel size
// (TaillePixel) that turns distances measured on the image into real lengths.
//
// The image is decoded once into the held image (MemoryDC); each repaint draws the visible
// part of it, unsmoothed. While a mouse tool draws, the display holds a copy of the view and
// each move draws the frame or the segment over that copy.

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "editing/field_services.h"
#include "images/image_view_geometry.h"
#include "platform/db/recordset.h"

class QAction;
class QLabel;
class QToolBar;
class QToolButton;

namespace images {

namespace detail {
class ViewerDisplay;
class ViewerOverview;
} // namespace detail

class Viewer : public QWidget, public editing::ImageViewer
{
    Q_OBJECT

public:
    explicit Viewer(QWidget* parent = nullptr);
    ~Viewer() override;

    QWidget* widget() override { return this; }
    void Load_Picture(const QString& file) override;
    // Shows the image file; the display's tool tip names the photographer when one is given.
    // The name on show again does nothing. An empty name hides the display and the overview
    // and disables the toolbar. A file that does not decode shows the background, and the
    // reason in the readout.
    void Load_Picture(const QString& ImgFile, const QString& NomPhoto);
    QString NomFichier() const override { return m_fileName; }

    // The real length of one image pixel, 1 at start; it stays for the next images. Setting
    // it also writes it to the record "[ID Image]=" IDItem of rsImages, field "TaillePixel",
    // when the host gave those; a failed write leaves the value in the viewer only.
    float TaillePixel() const { return m_pixelSize; }
    void setTaillePixel(float NewTaille);
    qint32 IDItem = 0;
    db::RecordsetPtr rsImages;

    // A zoom step, and the fit of the whole image; neither repaints.
    void Zoom(bool plus);
    void ZoomExtend();

    // The parts: the display, the overview inside it, the overview's button, the toolbar
    // and its distance readout.
    QWidget* Picture1() const;
    QWidget* Picture2() const;
    QToolButton* Picture3() const { return m_overviewButton; }
    QToolBar* ToolView() const { return m_toolbar; }
    QLabel* Picture4() const { return m_readout; }
    // A toolbar button by key: "zplus", "zmoins", "zall", "zcadre", "dist".
    QAction* ToolButton(const QString& key) const;

    const ImageViewGeometry& View() const { return m_view; }
    // The image on show; null when none is or it did not decode.
    const QImage& MemoryDC() const { return m_image; }
    // Releases the image on show.
    void DeleteMemoryDC();
    // True while a mouse tool's drawing is held over the view.
    bool PictureMode() const { return m_pictureMode; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class detail::ViewerDisplay;
    friend class detail::ViewerOverview;

    // What a mouse tool draws over the held view.
    enum class Drawing { None, Frame, Segment };

    void ToolView_ButtonClick(const QString& key);
    void Picture3_Click();
    void setPictureMode(bool on);
    // The overview and its button follow the view; the display repaints.
    void showView();
    void paintDisplay(QPainter& painter, bool withDrawing) const;
    void paintOverview(QPainter& painter) const;
    void drawOverviewPicture();
    void showReadout(const QString& text);

    // The mouse tools on the display, with the buttons (1 left, 2 right, 4 middle) and the
    // modifiers (1 Shift, 2 Ctrl, 4 Alt) as added codes.
    void Picture1_MouseDown(int button, float x, float y);
    void Picture1_MouseMove(int button, float x, float y);
    void Picture1_MouseUp(int shift);
    void calibrate();
    void zoomOntoFrame();

    detail::ViewerDisplay* m_display;
    detail::ViewerOverview* m_overview;
    QToolButton* m_overviewButton;
    QToolBar* m_toolbar;
    QLabel* m_readout;

    ImageViewGeometry m_view;
    QImage m_image;
    QPixmap m_overviewPicture;
    QPixmap m_held;
    QString m_fileName;
    float m_pixelSize = 1;
    bool m_loading = false;
    bool m_pictureMode = false;
    Drawing m_drawing = Drawing::None;
    // The press point on the display, held within the image.
    float m_mouseDownX = 0;
    float m_mouseDownY = 0;
    // The dragged frame (normalised) or the measured segment (press point, current point),
    // in display pixels.
    PixelRect m_zoomRect;
};

} // namespace images
