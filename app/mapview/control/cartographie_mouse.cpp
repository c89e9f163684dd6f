// The mouse on the map picture, by mode: selection of points, the zoom tool, the distance
// tool, placing a new locality, moving the selected one, drawing a region and taking
// calibration points.

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QStatusBar>

#include <algorithm>

#include "editing/fields.h"
#include "localities/locality_model.h"
#include "mapview/control/cartographie.h"
#include "mapview/map_mouse.h"
#include "models/model_services.h"

namespace {

// The help text that setModeAddRegion writes to the "texthlp" panel each time it runs, whether the
// mode is being turned on or off.
const char* const kPrompt = "Sélectionnez la nouvelle région sur l'image...";

} // namespace

// The zoom mode is the ZoomPlus button's checked state. Turning it off unsets the picture's own
// cursor, so the cursor falls back to the one it inherits.
void Cartographie::setModeZoomPlus(bool on)
{
    button(QStringLiteral("ZoomPlus"))->setChecked(on);
    if (on)
        m_picture->setCursor(m_zoomIn);
    else
        m_picture->unsetCursor();
}

void Cartographie::setModeDist(bool on)
{
    button(QStringLiteral("Dist"))->setChecked(on);
}

void Cartographie::setModeLocalite(bool on)
{
    button(QString::fromUtf8("Localité"))->setChecked(on);
}

// In region mode, Dist, the slider, the palette and three separators are hidden. Localité shows
// only outside region mode and when AllowAddLocalite is set. ZoomWorld is enabled only while a map
// is current. ArrangeToolbar runs last because the set of visible items has changed.
void Cartographie::setModeAddRegion(bool ModeRegion)
{
    ModeAddRegion = ModeRegion;
    button(QString::fromUtf8("Région"))->setVisible(false);
    panel(QStringLiteral("texthlp"))->setText(QString::fromUtf8(kPrompt));
    // While Dragging is set, Picture1_MouseMove frames the gesture with the rubber band as soon as
    // a button is held.
    Dragging = ModeRegion;
    for (const char* key : {"Dist", "slider1", "palette", "sep1", "sep2", "sep4"})
        button(QString::fromUtf8(key))->setVisible(!ModeRegion);
    m_slider->setVisible(!ModeRegion);
    button(QString::fromUtf8("Localité"))->setVisible(!ModeRegion && AllowAddLocalite);
    button(QStringLiteral("ZoomWorld"))->setEnabled(IDCarte() >= 1);
    ArrangeToolbar();
}

// Calibration leaves only the zoom tools and "calibrate" usable, and disables ZoomWorld while it
// lasts.
void Cartographie::setModeCalibration(bool on)
{
    m_modeCalibration = on;
    for (const char* key : {"Dist", "Localité", "palette", "slider1", "sep1", "sep2", "sep3", "sep4"})
        button(QString::fromUtf8(key))->setVisible(!on);
    m_slider->setVisible(!on);
    button(QStringLiteral("ZoomWorld"))->setEnabled(!on);
    button(QStringLiteral("ZoomFix"))->setEnabled(true);
    if (on)
        button(QStringLiteral("calibrate"))->setChecked(true);
    else
        m_picture->unsetCursor();
    m_picture->update();
    ArrangeToolbar();
    // The loop above showed buttons that region mode hides, such as Dist, so leaving calibration
    // replays setModeAddRegion to hide them again.
    if (!on)
        setModeAddRegion(ModeAddRegion);
}

// A point move is under way while the picture holds its own WhatsThis cursor, which a Shift press
// sets. WA_SetCursor is tested because cursor() would otherwise report an inherited cursor.
bool Cartographie::pointMoving() const
{
    return m_picture->testAttribute(Qt::WA_SetCursor) && m_picture->cursor().shape() == Qt::WhatsThisCursor;
}

// The image is reallocated only when the picture has changed size. The transparent fill lets the
// held view show through wherever no figure is drawn.
void Cartographie::clearFigures()
{
    if (m_figures.size() != m_picture->size())
        m_figures = QImage(m_picture->size(), QImage::Format_ARGB32_Premultiplied);
    m_figures.fill(Qt::transparent);
    m_picture->update();
}

// The anchor is clamped into DestRect; the max keeps the clamp's low bound from exceeding its high
// bound. For example, with Left 10 and Right 300, a press at X=5 gives MouseDownX 10. ZoomRect
// starts out empty at the anchor.
void Cartographie::Picture1_MouseDown(qint16 Button, qint16 Shift, float X, float Y)
{
    mapview::MapGeometry& g = m_state.geometry;
    const mapview::MapRect& dest = g.DestRect;
    MouseDownX = std::clamp(X, float(dest.Left), float(std::max(dest.Left, dest.Right)));
    MouseDownY = std::clamp(Y, float(dest.Top), float(std::max(dest.Top, dest.Bottom)));
    g.ZoomRect = mapview::GestureRect(MouseDownX, MouseDownY, MouseDownX, MouseDownY);
    // This uses the unclamped place, so a press outside the map skips every mode and is raised as
    // it is.
    const bool inside = X >= float(dest.Left) && X <= float(dest.Right) && Y >= float(dest.Top) && Y <= float(dest.Bottom);
    // False where a mode takes the press whole and nothing is raised.
    const bool raise = [&] {
        if (!inside)
            return true;
        // In locality mode, any press other than left cancels the mode and is swallowed.
        if (ModeLocalite() && Button != 1) {
            setModeLocalite(false);
            return false;
        }
        if (ModeAddRegion)
            Dragging = true;
        if (m_modeCalibration)
            Dragging = false;
        // In zoom mode the press only picks the cursor: right, or a non-left press with a
        // modifier, shows zoom-out. The zoom itself happens on release.
        if (ModeZoomPlus()) {
            const bool out = Button == 2 || (Button != 1 && Shift != 0);
            m_picture->setCursor(out ? m_zoomOut : m_zoomIn);
            return false;
        }
        if (Dragging)
            return false;
        // Shift alone starts moving the selected point, which must have a grid row. The anchor
        // moves to the point's own place, so the distance line runs from it.
        if (Shift == 1) {
            const int row = PointRow(m_currentID);
            if (m_currentID <= 0 || row <= 0)
                return false;
            m_picture->setCursor(Qt::WhatsThisCursor);
            setPictureMode(true);
            MouseDownX = float(m_state.points.PointX(row));
            MouseDownY = float(m_state.points.PointY(row));
            return false;
        }
        if (m_modeCalibration) {
            // A third click starts over. Count 0 becomes 1 and writes X1/Y1, count 1 becomes 2 and
            // writes X2/Y2, and at count 2 both points are reset before X1/Y1 is written again.
            if (m_calibCount >= 2) {
                m_calibX1 = m_calibY1 = m_calibX2 = m_calibY2 = 0;
                m_calibCount = 0;
            }
            ++m_calibCount;
            const int px = mapview::nearest(X);
            const int py = mapview::nearest(Y);
            (m_calibCount == 1 ? m_calibX1 : m_calibX2) = g.PictureToLongD(px);
            (m_calibCount == 1 ? m_calibY1 : m_calibY2) = g.PictureToLatD(py);
            m_picture->update();
            return true;
        }
        // A left press in distance mode holds the view for the line. Outside picture mode, a press
        // selects the point under it.
        if (Button == 1 && ModeDist())
            setPictureMode(true);
        if (!m_pictureMode)
            pointHitTest(X, Y);
        return true;
    }();
    if (!raise)
        return;
    emit PictureMouseDown(Button, Shift, X, Y);
}

// The point regions are built lazily, at the current picture size, after DeleteRegions has dropped
// them. A row of 0 or less means nothing was hit: no selection and no Click.
void Cartographie::pointHitTest(float X, float Y)
{
    mapview::PointLayer& layer = m_state.points;
    if (!layer.hasRegions()) {
        syncPictureSize();
        layer.BuildPointRegions(TypePoint);
    }
    const int row = mapview::HitPoint(layer, m_state.geometry, TypePoint, X, Y);
    if (row <= 0)
        return;
    SelectRow(row);
    m_picture->update();
    emit Click();
}

// Focus is taken so that keys reach the picture. A repeated position is ignored, and the place is
// clamped so the status panels show degrees on the map.
void Cartographie::Picture1_MouseMove(qint16 Button, qint16 Shift, float X, float Y)
{
    m_picture->setFocus();
    if (QPointF(X, Y) == m_lastMove)
        return;
    m_lastMove = QPointF(X, Y);
    mapview::MapGeometry& g = m_state.geometry;
    const mapview::MapRect& dest = g.DestRect;
    X = std::clamp(X, float(dest.Left), float(std::max(dest.Left, dest.Right)));
    Y = std::clamp(Y, float(dest.Top), float(std::max(dest.Top, dest.Bottom)));
    const int x = mapview::nearest(X);
    const int y = mapview::nearest(Y);
    ShowCursorPosition(x, y);

    // Locality mode only draws the cross-hair over the held view; it never frames a gesture.
    if (ModeLocalite()) {
        setPictureMode(true);
        clearFigures();
        QPainter painter(&m_figures);
        drawCrossHair(painter, x, y);
        return;
    }
    g.ZoomRect = mapview::GestureRect(MouseDownX, MouseDownY, X, Y);
    bool frame = false;
    if (ModeZoomPlus()) {
        // This differs from the press test: a moving right or middle button, or no button with a
        // modifier held, means zoom-out.
        const bool out = Button > 1 || (Button == 0 && Shift != 0);
        m_picture->setCursor(out ? m_zoomOut : m_zoomIn);
        frame = true;
    } else if (m_modeCalibration) {
        setHelpText(QString::fromUtf8("Sélectionnez les points de calibration."));
        m_picture->setCursor(Qt::CrossCursor);
        return;
    } else if (Dragging) {
        frame = true;
    }
    if (frame) {
        // Hovering with no button held draws no frame. Setting Dragging here keeps the zoom cursor
        // as it is.
        if (Button < 1)
            return;
        Dragging = true;
        const mapview::MapRect& r = g.ZoomRect;
        m_frame->setGeometry(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
        m_frame->show();
        return;
    }

    // k is the arm of the cross at the line's end: 0 while moving a point, where the cross-hair
    // marks the end, and 5 in distance mode.
    int k = 0;
    if (pointMoving()) {
        // The move continues only while Shift and left are held together; any other combination
        // drops picture mode.
        setPictureMode(Shift == 1 && Button == 1);
        if (!m_pictureMode)
            return;
        clearFigures();
        QPainter painter(&m_figures);
        drawCrossHair(painter, x, y);
    } else if (ModeDist()) {
        // Distance mode draws only after a left press has turned picture mode on.
        if (!m_pictureMode)
            return;
        m_status->update();
        clearFigures();
        k = 5;
    } else {
        return;
    }
    QPainter painter(&m_figures);
    drawDistance(painter, x, y, k);
}

void Cartographie::drawCrossHair(QPainter& painter, int x, int y)
{
    const mapview::MapRect& dest = m_state.geometry.DestRect;
    // A pen of width 0 is one pixel wide whatever the painter's scale.
    painter.setPen(QPen(PointSelectedColor(), 0));
    // Lines stop a pixel short of their end, as the picture's own do.
    painter.drawLine(x, dest.Top, x, dest.Bottom - 1);
    painter.drawLine(dest.Left, y, dest.Right - 1, y);
}

void Cartographie::drawDistance(QPainter& painter, int x, int y, int k)
{
    // The distance is measured across ZoomRect, from the anchor to the cursor. The text's top sits
    // at the cursor, because y plus ascent is its baseline.
    const mapview::Distance d = mapview::MeasureDistance(m_state.geometry, m_state.TypeCarte, m_state.geometry.ZoomRect);
    painter.setPen(QPen(m_foreColour, 0));
    painter.setFont(m_picture->font());
    const QFontMetrics metrics(painter.font());
    painter.drawText(QPoint(x, y + metrics.ascent()), QStringLiteral("Distance  = ") + d.text);
    setHelpText(QStringLiteral("D = ") + d.text);
    const int ax = mapview::nearest(MouseDownX);
    const int ay = mapview::nearest(MouseDownY);
    painter.drawLine(ax - 5, ay, ax + 5, ay);
    painter.drawLine(ax, ay - 5, ax, ay + 5);
    painter.drawLine(ax, ay, x, y);
    painter.drawLine(x - k, y, x + k, y);
    painter.drawLine(x, y - k, x, y + k);
}

void Cartographie::Picture1_MouseUp(qint16 Button, qint16 Shift, float X, float Y)
{
    // A right release drops the held view, and every release ends the drag and hides the frame.
    if (m_pictureMode && Button == 2)
        setPictureMode(false);
    Dragging = false;
    m_frame->hide();
    qint32 moved = 0;
    if (pointMoving()) {
        // Releasing with Shift and left turns locality mode on for the moved point at the release
        // place; any other release cancels the move.
        setPictureMode(Shift == 1 && Button == 1);
        if (!m_pictureMode)
            return;
        setModeLocalite(true);
        moved = m_currentID;
        MouseDownX = X;
        MouseDownY = Y;
    }
    mapview::MapGeometry& g = m_state.geometry;
    // The gesture is converted with PictureToPixelX/Y before ZoomToRect. A right button forces
    // Shift to 1, so a plain click zooms out.
    if (ModeZoomPlus()) {
        mapview::MapRect r = g.ZoomRect;
        r.Left = g.PictureToPixelX(r.Left);
        r.Right = g.PictureToPixelX(r.Right);
        r.Top = g.PictureToPixelY(r.Top);
        r.Bottom = g.PictureToPixelY(r.Bottom);
        g.ZoomRect = r;
        if (Button == 2)
            Shift = 1;
        // A zero-width rectangle is a click, giving one step in with no modifier held and out
        // otherwise. A zero-height rectangle with some width does nothing.
        if (r.Right == r.Left) {
            Zoom(Shift == 0);
            Refresh(false);
            m_picture->setCursor(m_zoomIn);
            return;
        }
        if (r.Bottom == r.Top)
            return;
        showZoom(g.ZoomToRect(r));
        // The cached symbols are dropped because the zoom changed; in calibration, zoom mode ends
        // after one zoom so the next clicks take points.
        DeleteRegions();
        Refresh(false);
        if (m_modeCalibration)
            setModeZoomPlus(false);
        return;
    }
    if (m_modeCalibration) {
        calibrate();
        return;
    }
    if (ModeLocalite()) {
        placeLocality(moved);
        return;
    }
    // Left and Right become west and east longitudes, and Top and Bottom become north and south
    // latitudes. They are passed by reference for the listener.
    if (ModeAddRegion) {
        const mapview::MapRect& r = g.ZoomRect;
        float x1 = float(g.PictureToLongD(r.Left));
        float x2 = float(g.PictureToLongD(r.Right));
        float y1 = float(g.PictureToLatD(r.Top));
        float y2 = float(g.PictureToLatD(r.Bottom));
        emit ClipRegion(x1, x2, y1, y2);
    }
}

// A positive id edits that locality from wizard page 1. Otherwise a new locality under
// IDParentLocalite starts at page 0. LongDD and LatDD are filled from the anchor when the page has
// them, and the page is saved only when the wizard finishes.
void Cartographie::placeLocality(qint32 id)
{
    setModeLocalite(false);
    Cl_Localite* model = localites();
    if (!model) {
        setPictureMode(false);
        return;
    }
    Cl_Editions page;
    int start = 0;
    if (id > 0) {
        page.IDItem = id;
        start = 1;
    } else {
        page.ModeEdit = 1;
        page.IDItem = IDParentLocalite;
    }
    model->FillTabEdit(page);
    const mapview::MapGeometry& g = m_state.geometry;
    if (const Cl_Editions::Field longitude = page.Item(QStringLiteral("LongDD")))
        longitude->setValue(Variant(QVariant(g.PictureToLongD(mapview::nearest(MouseDownX)))));
    if (const Cl_Editions::Field latitude = page.Item(QStringLiteral("LatDD")))
        latitude->setValue(Variant(QVariant(g.PictureToLatD(mapview::nearest(MouseDownY)))));
    const int exit = models::CreateWizard(page, start, window());
    setPictureMode(false);
    if (exit == models::kWizardFinished)
        model->Save(page, false);
}

void Cartographie::calibrate()
{
    // Two clicks taken, wherever they fell: a place whose longitude equals its latitude is
    // as good as any other.
    if (m_calibCount < 2)
        return;
    Cl_Localite* model = localites();
    // The region is calibrated when no map is current. The view returns to the full extent first,
    // and the points are cleared whatever the outcome; success reloads the map.
    const qint32 id = IDCarte() > 0 ? IDCarte() : IDRegion();
    ZoomExtend();
    Refresh(false);
    const bool ok = model && model->Calibrate(id, m_calibX1, m_calibX2, m_calibY1, m_calibY2);
    m_calibX1 = m_calibY1 = m_calibX2 = m_calibY2 = 0;
    m_calibCount = 0;
    if (ok)
        LoadCarte(IDCarte(), IDRegion(), 0);
}
