/*
 * Shows one image file in a display area above a toolbar of zoom and tool buttons, with a text
 * readout at the toolbar's end. Load_Picture decodes the file, gives its size to m_view, draws the
 * overview picture and fits the image; Zoom and ZoomExtend change m_view, and showView repaints.
 * The display and overview widgets pass their painting and mouse input to the Viewer, which paints
 * the image through m_view's source and destination rectangles. While a tool is active, the
 * display paints a held snapshot of the view with a frame or measuring segment over it. The
 * overview button shows only while part of the image lies outside the display.
 */
#include "images/controls/viewer.h"

#include <QAction>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include "common/pass_over.h"
#include "images/controls/viewer_parts.h"
#include "widgets/mouse_codes.h"

// The category under which passOver reports a failure to store the pixel size.
Q_LOGGING_CATEGORY(lcViewer, "ombrel.images.viewer")

namespace images {

namespace {

// Fills the display around the image, the overview inside its border, and the display beyond a
// held snapshot.
const QColor kBackground(0x40, 0x40, 0x40);
// The toolbar's height, and the readout's size, in pixels.
constexpr int kToolbarHeight = 22;
constexpr QSize kReadoutSize(161, 19);
// Where the overview sits in the display, and the size of its button.
constexpr QPoint kOverviewPlace(32, 16);
constexpr int kOverviewButtonSide = 18;

// One toolbar button. Its key names the action, picks its icon and is what ToolView_ButtonClick
// receives; twoState makes the action checkable.
struct ToolButtonText
{
    const char* caption; // UTF-8
    const char* key;
    const char* toolTip; // UTF-8
    bool twoState;
};

// The toolbar shows the buttons in this order, with the readout after them.
constexpr ToolButtonText kToolButtons[] = {
    {"Zoom(+)", "zplus", "Zoom plus", false},
    {"Zoom(-)", "zmoins", "Zoom moins", false},
    {"Ajusté", "zall", "Ajuste l'image à la fenêtre", false},
    {"Fenêtre", "zcadre", "Zoom à l'échelle 1", true},
    {"Distance", "dist", "Calcul une distance", true},
};

// PixelRect stores edges while QRect takes a size, so Left 10 and Right 50 give a width of 40.
QRect asRect(const PixelRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

} // namespace

namespace detail {

ViewerDisplay::ViewerDisplay(Viewer& viewer, QWidget* parent) : QWidget(parent), m_viewer(viewer)
{
    setObjectName(QStringLiteral("Picture1"));
    // paintDisplay fills the whole display on every paint, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ViewerDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_viewer.paintDisplay(painter, true);
}

// A press passes the one button that changed, a move passes every held button, and a release
// passes only the modifiers.
void ViewerDisplay::mousePressEvent(QMouseEvent* event)
{
    m_viewer.Picture1_MouseDown(ButtonCode(event->button()), float(event->position().x()),
                                float(event->position().y()));
}

void ViewerDisplay::mouseMoveEvent(QMouseEvent* event)
{
    m_viewer.Picture1_MouseMove(ButtonCode(event->buttons()), float(event->position().x()),
                                float(event->position().y()));
}

void ViewerDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    m_viewer.Picture1_MouseUp(ShiftCode(event->modifiers()));
}

ViewerOverview::ViewerOverview(Viewer& viewer, QWidget* parent) : QWidget(parent), m_viewer(viewer)
{
    setObjectName(QStringLiteral("Picture2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(OverviewCursor());
}

void ViewerOverview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_viewer.paintOverview(painter);
}

void ViewerOverview::mousePressEvent(QMouseEvent* event)
{
    // The border is taken off, so a click at (kBorder, kBorder) reaches m_view as (0, 0) on the
    // overview picture.
    m_viewer.m_view.PressOverview(float(event->position().x()) - kBorder, float(event->position().y()) - kBorder);
}

void ViewerOverview::mouseMoveEvent(QMouseEvent* event)
{
    // Only a left-button drag moves the frame.
    if (ButtonCode(event->buttons()) != 1)
        return;
    m_viewer.m_view.MoveOverview(float(event->position().x()) - kBorder, float(event->position().y()) - kBorder);
    update();
}

void ViewerOverview::mouseReleaseEvent(QMouseEvent*)
{
    // showView repaints the display so that it follows the frame's new place.
    m_viewer.m_view.ReleaseOverview();
    m_viewer.showView();
}

} // namespace detail

// The overview and its button are children of the display, so they float over the image. The
// readout gets its parent when it is added to the toolbar.
Viewer::Viewer(QWidget* parent)
    : QWidget(parent),
      m_display(new detail::ViewerDisplay(*this, this)),
      m_overview(new detail::ViewerOverview(*this, m_display)),
      m_overviewButton(new QToolButton(m_display)),
      m_toolbar(new QToolBar(this)),
      m_readout(new QLabel)
{
    // Nothing shows until an image loads.
    m_display->hide();
    m_overview->move(kOverviewPlace);
    m_overview->hide();
    m_overviewButton->setObjectName(QStringLiteral("Picture3"));
    m_overviewButton->setGeometry(0, 0, kOverviewButtonSide, kOverviewButtonSide);
    m_overviewButton->setIconSize(QSize(16, 16));
    m_overviewButton->setIcon(detail::ToolPicture(QStringLiteral("overview")));
    m_overviewButton->setCursor(detail::OverviewCursor());
    m_overviewButton->setAutoRaise(true);
    m_overviewButton->hide();
    connect(m_overviewButton, &QToolButton::clicked, this, [this] { Picture3_Click(); });

    m_toolbar->setObjectName(QStringLiteral("ToolView"));
    m_toolbar->setFixedHeight(kToolbarHeight);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButtonText& text : kToolButtons) {
        const QString key = QString::fromUtf8(text.key);
        QAction* action = m_toolbar->addAction(detail::ToolPicture(key), QString::fromUtf8(text.caption));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(text.toolTip));
        action->setCheckable(text.twoState);
        // Each action captures its own key by value.
        connect(action, &QAction::triggered, this, [this, key] { ToolView_ButtonClick(key); });
    }
    m_readout->setObjectName(QStringLiteral("Picture4"));
    m_readout->setFixedSize(kReadoutSize);
    m_readout->setIndent(6);
    QFont font = m_readout->font();
    font.setPointSizeF(9.75);
    m_readout->setFont(font);
    m_toolbar->addWidget(m_readout);
}

Viewer::~Viewer()
{
    DeleteMemoryDC();
    rsImages.reset();
}

QWidget* Viewer::Picture1() const
{
    return m_display;
}

QWidget* Viewer::Picture2() const
{
    return m_overview;
}

// A linear search by object name; an unknown key gives nullptr.
QAction* Viewer::ToolButton(const QString& key) const
{
    for (QAction* action : m_toolbar->actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void Viewer::Load_Picture(const QString& file)
{
    Load_Picture(file, QString());
}

// The same non-empty file loads once. An empty name clears the file and hides the display,
// overview and button, and leaves the toolbar disabled.
void Viewer::Load_Picture(const QString& ImgFile, const QString& NomPhoto)
{
    if (!ImgFile.isEmpty() && ImgFile == m_fileName)
        return;
    m_display->hide();
    for (QAction* action : m_toolbar->actions())
        action->setEnabled(false);
    if (ImgFile.isEmpty()) {
        m_fileName.clear();
        m_overview->hide();
        m_overviewButton->hide();
        unsetCursor();
        return;
    }
    // m_loading together with an immediate repaint draws the loading message before the decode,
    // which runs on this thread.
    m_loading = true;
    repaint();
    if (!NomPhoto.isEmpty())
        m_display->setToolTip(QStringLiteral("© ") + NomPhoto);
    setCursor(Qt::WaitCursor);
    m_readout->clear();
    QString reason;
    // DeleteMemoryDC empties m_image first, so a failed decode leaves no image and m_view keeps
    // its previous size.
    const QImage decoded = detail::DecodeImageFile(ImgFile, reason);
    DeleteMemoryDC();
    m_display->show();
    if (!decoded.isNull()) {
        m_image = decoded;
        m_view.setImageSize(m_image.width(), m_image.height());
    }
    m_fileName = ImgFile;
    for (QAction* action : m_toolbar->actions())
        action->setEnabled(true);
    // The overview takes the new image's size before the fit places its frame, so that the
    // frame marks the visible part from the start.
    m_overview->resize(m_view.OverviewWidth() + 2 * detail::ViewerOverview::kBorder,
                       m_view.OverviewHeight() + 2 * detail::ViewerOverview::kBorder);
    drawOverviewPicture();
    // The fit also leaves picture mode. The reason is shown after it, because leaving picture mode
    // may clear the readout.
    ToolView_ButtonClick(QStringLiteral("zall"));
    if (!reason.isEmpty())
        showReadout(reason);
    m_loading = false;
    unsetCursor();
    update();
}

void Viewer::DeleteMemoryDC()
{
    m_image = QImage();
}

void Viewer::Zoom(bool plus)
{
    m_view.Zoom(plus);
    showView();
}

void Viewer::ZoomExtend()
{
    m_view.ZoomExtend();
    showView();
}

// The size is always kept. It is saved only while a recordset is set, in the record whose [ID
// Image] equals IDItem. If the update fails, the edit is cancelled and the error goes on to
// passOver.
void Viewer::setTaillePixel(float NewTaille)
{
    m_pixelSize = NewTaille;
    if (!rsImages)
        return;
    db::Recordset& records = *rsImages;
    passOver(lcViewer, "the pixel size of the image record", [&] {
        records.FindFirst(QStringLiteral("[ID Image]=") + QString::number(IDItem));
        if (records.NoMatch())
            return;
        db::Field& size = records.Fields(QStringLiteral("TaillePixel"));
        records.Edit();
        try {
            size.setValue(NewTaille);
            records.Update();
        } catch (const db::Error&) {
            records.CancelUpdate();
            throw;
        }
    });
}

void Viewer::resizeEvent(QResizeEvent*)
{
    // The display takes everything above the toolbar. Clamping at 0 keeps the height from going
    // negative in a widget shorter than 22 pixels.
    const int displayHeight = std::max(0, height() - kToolbarHeight);
    m_display->setGeometry(0, 0, width(), displayHeight);
    m_toolbar->setGeometry(0, displayHeight, width(), kToolbarHeight);
    m_view.setDisplaySize(width(), displayHeight);
    m_view.RefreshZoom();
    showView();
}

void Viewer::paintEvent(QPaintEvent*)
{
    // Paints only while loading; at other times the display covers this area.
    if (!m_loading)
        return;
    QPainter painter(this);
    painter.drawText(QPoint(width() / 3, height() / 2), QStringLiteral("Chargement de l'image en cours......."));
}

void Viewer::ToolView_ButtonClick(const QString& key)
{
    // Any button first leaves picture mode, which drops the snapshot and the drawing and releases
    // "dist".
    setPictureMode(false);
    unsetCursor();
    if (key == QLatin1String("zplus"))
        Zoom(true);
    else if (key == QLatin1String("zmoins"))
        Zoom(false);
    else if (key == QLatin1String("zall"))
        ZoomExtend();
    // "zcadre" and "dist" only change their pressed state, which picks the mouse tool.
    unsetCursor();
}

void Viewer::Picture3_Click()
{
    m_overview->setVisible(!m_overview->isVisible());
    // raise keeps the overview above the display's other children.
    m_overview->raise();
}

void Viewer::showView()
{
    if (m_view.PartHidden()) {
        m_overviewButton->show();
    } else {
        m_overviewButton->hide();
        m_overview->hide();
    }
    m_overview->update();
    m_display->update();
}

void Viewer::paintDisplay(QPainter& painter, bool withDrawing) const
{
    // In picture mode the snapshot is painted instead of the image, so a tool's drawing is laid
    // over a still view.
    if (withDrawing && m_pictureMode && !m_held.isNull()) {
        // A display resized under a tool shows the background beyond the held view.
        if (m_held.size() != m_display->size())
            painter.fillRect(m_display->rect(), kBackground);
        painter.drawPixmap(0, 0, m_held);
    } else {
        painter.fillRect(m_display->rect(), kBackground);
        if (!m_image.isNull())
            painter.drawImage(asRect(m_view.DestRect()), m_image, asRect(m_view.SourceRect()));
    }
    // A call with withDrawing false makes the snapshot itself, so the snapshot never holds a frame
    // or segment.
    if (!withDrawing || m_drawing == Drawing::None)
        return;
    if (m_drawing == Drawing::Frame) {
        // White under red dashes: the outline shows over any image.
        const QRect frame = asRect(m_zoomRect);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        painter.drawRect(frame);
        return;
    }
    // A cross at each end of the segment, and the segment.
    painter.setPen(QPen(Qt::red, 1));
    // The segment runs from the press point to the bottom-right corner of m_zoomRect.
    const QPointF from(m_mouseDownX, m_mouseDownY);
    const QPointF to(m_zoomRect.Right, m_zoomRect.Bottom);
    for (const QPointF& end : {from, to}) {
        // Each arm spans -5 to +6, so a cross at (100, 50) draws from x 95 to x 106.
        painter.drawLine(end + QPointF(-5, 0), end + QPointF(6, 0));
        painter.drawLine(end + QPointF(0, -5), end + QPointF(0, 6));
    }
    painter.drawLine(from, to);
}

void Viewer::paintOverview(QPainter& painter) const
{
    const int border = detail::ViewerOverview::kBorder;
    // The frame is drawn in the palette's Mid colour, then come the inner background, the picture,
    // and Shape1 in red, shifted by the border.
    painter.fillRect(m_overview->rect(), palette().color(QPalette::Mid));
    painter.fillRect(m_overview->rect().adjusted(border, border, -border, -border), kBackground);
    painter.drawPixmap(border, border, m_overviewPicture);
    const FrameRect& frame = m_view.Shape1();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawRect(QRectF(frame.Left + border, frame.Top + border, frame.Width, frame.Height));
}

void Viewer::drawOverviewPicture()
{
    const QSize inner(m_view.OverviewWidth(), m_view.OverviewHeight());
    // expandedTo keeps the pixmap at least 1x1 when the overview size is zero.
    m_overviewPicture = QPixmap(inner.expandedTo(QSize(1, 1)));
    m_overviewPicture.fill(kBackground);
    if (m_image.isNull())
        return;
    QPainter painter(&m_overviewPicture);
    // The image is scaled with a 1-pixel margin, so a 120x80 picture holds it in 118x78 at (1, 1).
    painter.drawImage(QRect(1, 1, inner.width() - 2, inner.height() - 2), m_image);
}

void Viewer::showReadout(const QString& text)
{
    m_readout->setText(text);
}

void Viewer::setPictureMode(bool on)
{
    // Repeated calls do nothing, so the snapshot is taken only on entering picture mode.
    if (on == m_pictureMode)
        return;
    if (on) {
        // The snapshot has the display's current size; a later resize is covered by paintDisplay's
        // fill.
        m_held = QPixmap(m_display->size());
        QPainter painter(&m_held);
        paintDisplay(painter, false);
    } else {
        m_display->unsetCursor();
        if (QAction* dist = ToolButton(QStringLiteral("dist")))
            dist->setChecked(false);
        m_readout->clear();
        m_held = QPixmap();
        m_drawing = Drawing::None;
        m_display->update();
    }
    m_pictureMode = on;
}

} // namespace images
