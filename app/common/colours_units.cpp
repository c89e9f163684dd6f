/*
 * Splits colours into web-safe components and builds the hexadecimal colour text. Converts between
 * twips and pixels using the primary screen's logical dots per inch, read again on every call,
 * with 15 twips per pixel when no screen or no valid resolution is found. Also writes link files
 * from shortcut arguments.
 */
#include "common/colours_units.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "common/text_helpers.h"
#include "platform/shell/link_file.h"

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultTwipsPerPixel = 15.0; // 96 dots per inch

qint32 webComponent(qint64 value)
{
    const qint64 clamped = std::clamp<qint64>(value, 0, 255);
    // Rounds to the nearest multiple of 51. For example, 130 / 51 is about 2.55, which rounds to 3
    // and gives 153.
    return qint32(std::lround(double(clamped) / 51.0) * 51);
}

QString hexByte(qint32 value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

double twipsPerPixel(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kDefaultTwipsPerPixel;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // A resolution of zero or less would make the division meaningless, so the default ratio is
    // used instead.
    return dpi > 0 ? kTwipsPerInch / dpi : kDefaultTwipsPerPixel;
}

QString textOf(const Variant& value)
{
    return value.hasValue() ? value.toString() : QString();
}

} // namespace

void SplitWebColor(qint32 colour, qint32& red, qint32& green, qint32& blue)
{
    const qint64 c = colour;
    // For example, with colour 3368601 the red part is 153. The green part is (3368601 - 153) /
    // 256 = 13158, and 13158 % 256 = 102. The blue part is floor(3368448 / 65536) = 51. ColorToHex
    // then gives "FF336699".
    const qint64 r = c % 256; // keeps the colour's sign
    const qint64 g = qint64(std::llround(double(c - r) / 256.0)) % 256;
    // A blue part above 255, coming from a fourth byte, is clamped to 255 by webComponent.
    const qint64 b = qint64(std::floor(double(c - r) / 65536.0)); // no modulo: a fourth byte shows here
    red = webComponent(r);
    green = webComponent(g);
    blue = webComponent(b);
}

QString ColorToHex(qint32 colour)
{
    qint32 red = 0, green = 0, blue = 0;
    SplitWebColor(colour, red, green, blue);
    return QStringLiteral("FF") + hexByte(blue) + hexByte(green) + hexByte(red);
}

double TwipsPerPixelX()
{
    return twipsPerPixel(true);
}

double TwipsPerPixelY()
{
    return twipsPerPixel(false);
}

qint32 PixelsToTwips(qint32 pixels, double twipsPerPixel)
{
    return qint32(std::nearbyint(double(pixels) * twipsPerPixel));
}

qint32 PixelsToTwipsX(qint32 pixels)
{
    return PixelsToTwips(pixels, TwipsPerPixelX());
}

qint32 PixelsToTwipsY(qint32 pixels)
{
    return PixelsToTwips(pixels, TwipsPerPixelY());
}

qint32 TwipsToPixels(qint32 twips, double twipsPerPixel)
{
    // A ratio of zero or less returns the measure unconverted rather than dividing by it.
    return twipsPerPixel > 0 ? qint32(std::nearbyint(double(twips) / twipsPerPixel)) : twips;
}

qint32 TwipsToPixelsX(qint32 twips)
{
    return TwipsToPixels(twips, TwipsPerPixelX());
}

qint32 TwipsToPixelsY(qint32 twips)
{
    return TwipsToPixels(twips, TwipsPerPixelY());
}

void CreateShortcut(const Variant& path, const Variant& /*arguments*/, const Variant& description,
                    const Variant& /*hotKey*/, const Variant& iconLocation, const Variant& targetPath,
                    const Variant& /*windowStyle*/, const Variant& /*workingDirectory*/)
{
    const QString file = LocalPath(textOf(path));
    const QString target = LocalPath(textOf(targetPath));
    // An icon location names a file and the icon's index in it ("file,0"); a link
    // file takes the file alone.
    QString icon = LocalPath(textOf(iconLocation));
    const qsizetype comma = icon.lastIndexOf(QLatin1Char(','));
    bool isIndex = false;
    // Requiring comma > 0 keeps a leading comma from counting as a separator. Only a numeric tail
    // is stripped: "a.ico,0" becomes "a.ico", while "a,b.ico" stays whole.
    if (comma > 0)
        icon.mid(comma + 1).trimmed().toInt(&isIndex);
    if (isIndex)
        icon = icon.left(comma);
    shell::writeLinkFile(file, {target, QString(), textOf(description), icon});
}
