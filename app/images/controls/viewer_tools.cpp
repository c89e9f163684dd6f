// The viewer's mouse tools on the display: the zoom frame, the distance measure and the
// calibration of the pixel size from a measured segment of known length.

#include <QAction>
#include <QLabel>

#include <algorithm>
#include <cmath>

#include "common/dates.h"
#include "images/controls/viewer.h"
#include "images/controls/viewer_parts.h"
#include "platform/desktop/message_service.h"

namespace images {

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kShiftAlone = 1;

float within(float value, qint32 low, qint32 high)
{
    return std::min(std::max(value, float(low)), float(high));
}

// A length as the readout and the calibration prompt show it: up to seven significant
// digits, the regional decimal separator, no grouping.
QString lengthText(float length)
{
    QLocale settings = RegionalSettings();
    settings.setNumberOptions(QLocale::OmitGroupSeparator);
    return settings.toString(double(length), 'G', 7);
}

// The number at the start of a typed answer, with the regional decimal separator or ".";
// what follows it is ignored. 0 when the answer starts with no number.
float leadingNumber(const QString& answer)
{
    const QChar regional = RegionalSettings().decimalPoint().at(0);
    const QString text = answer.trimmed();
    QByteArray number;
    int i = 0;
    const auto digits = [&] {
        const int start = i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            number.append(char(text.at(i++).unicode()));
        return i > start;
    };
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        number.append(char(text.at(i++).unicode()));
    bool any = digits();
    if (i < text.size() && (text.at(i) == QLatin1Char('.') || text.at(i) == regional)) {
        ++i;
        number.append('.');
        any = digits() || any;
    }
    if (!any)
        return 0;
    if (i + 1 < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        const int mark = i;
        const qsizetype kept = number.size();
        number.append('e');
        ++i;
        if (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))
            number.append(char(text.at(i++).unicode()));
        if (!digits()) {
            i = mark;
            number.truncate(kept);
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? float(value) : 0;
}

} // namespace

void Viewer::Picture1_MouseDown(int button, float x, float y)
{
    if (button == kRight) {
        if (m_pictureMode) {
            setPictureMode(false);
            m_display->update();
        }
        return;
    }
    const PixelRect& dest = m_view.DestRect();
    m_mouseDownX = within(x, dest.Left, dest.Right);
    m_mouseDownY = within(y, dest.Top, dest.Bottom);
    const qint32 px = RoundPixel(m_mouseDownX);
    const qint32 py = RoundPixel(m_mouseDownY);
    m_zoomRect = {px, py, px, py};
    if (button != kLeft)
        return;
    if (ToolButton(QStringLiteral("dist"))->isChecked())
        setPictureMode(true);
    if (ToolButton(QStringLiteral("zcadre"))->isChecked())
        setPictureMode(true);
}

void Viewer::Picture1_MouseMove(int button, float x, float y)
{
    if (button != kLeft)
        return;
    const PixelRect& dest = m_view.DestRect();
    x = within(x, dest.Left, dest.Right);
    y = within(y, dest.Top, dest.Bottom);
    if (ToolButton(QStringLiteral("zcadre"))->isChecked()) {
        m_zoomRect = {RoundPixel(std::min(x, m_mouseDownX)), RoundPixel(std::min(y, m_mouseDownY)),
                      RoundPixel(std::max(x, m_mouseDownX)), RoundPixel(std::max(y, m_mouseDownY))};
        m_drawing = Drawing::Frame;
        m_display->update();
        return;
    }
    if (ToolButton(QStringLiteral("dist"))->isChecked()) {
        m_zoomRect.Right = RoundPixel(x);
        m_zoomRect.Bottom = RoundPixel(y);
        showReadout(QStringLiteral("D = ") + lengthText(m_view.MeasuredPixels(m_zoomRect) * m_pixelSize));
        m_drawing = Drawing::Segment;
        m_display->update();
    }
}

void Viewer::Picture1_MouseUp(int shift)
{
    if (shift == kShiftAlone && ToolButton(QStringLiteral("dist"))->isChecked())
        calibrate();
    // Only a frame still drawn zooms: a right press has cancelled the gesture.
    if (ToolButton(QStringLiteral("zcadre"))->isChecked() && m_pictureMode)
        zoomOntoFrame();
}

void Viewer::calibrate()
{
    ToolButton(QStringLiteral("dist"))->setChecked(false);
    const float measured = m_view.MeasuredPixels(m_zoomRect);
    const QString answer = desktop::InputBox(QStringLiteral("Indiquez la distance réelle entre les deux points"),
                                             QStringLiteral("Transformation de coordonnées"),
                                             lengthText(measured * m_pixelSize));
    const float length = leadingNumber(answer);
    setPictureMode(false);
    // A length that is no positive number, or a segment without length, leaves the size.
    if (!(length > 0) || !(measured > 0))
        return;
    const float size = length / measured;
    if (std::isfinite(size))
        setTaillePixel(size);
}

void Viewer::zoomOntoFrame()
{
    const PixelRect frame = m_zoomRect;
    m_zoomRect = {RoundPixel(m_view.PictureToPixelX(float(frame.Left))),
                  RoundPixel(m_view.PictureToPixelY(float(frame.Top))),
                  RoundPixel(m_view.PictureToPixelX(float(frame.Right))),
                  RoundPixel(m_view.PictureToPixelY(float(frame.Bottom)))};
    // A click without a frame leaves the tool armed.
    if (m_zoomRect.Right - m_zoomRect.Left == 0 || m_zoomRect.Bottom - m_zoomRect.Top == 0)
        return;
    m_view.ZoomToRect(m_zoomRect);
    ToolButton(QStringLiteral("zcadre"))->setChecked(false);
    setPictureMode(false);
    showView();
}

} // namespace images
