#pragma once

// Colours of export files, twip and pixel conversions, shortcut (link) files.
// Windows lay themselves out in logical pixels; twips (1/1440 inch) remain the unit of
// sizes that the program stores or computes in its own reckoning.

#include <QString>

#include "contract/variant.h"

// A colour value holds red in its low byte, green in the second, blue in the third.
// The components, clamped to 0..255 and rounded to the nearest multiple of 51.
void SplitWebColor(qint32 colour, qint32& red, qint32& green, qint32& blue);
// "FF" then blue, green and red on two upper-case hexadecimal digits each (alpha, blue,
// green, red as map files expect): one of the 216 web colours, fully opaque.
QString ColorToHex(qint32 colour);

// Twips per logical pixel of the primary screen (15 at 96 dots per inch).
double TwipsPerPixelX();
double TwipsPerPixelY();
// A pixel count in twips, rounded to the nearest whole twip (halves to the even one).
qint32 PixelsToTwips(qint32 pixels, double twipsPerPixel);
qint32 PixelsToTwipsX(qint32 pixels);
qint32 PixelsToTwipsY(qint32 pixels);
// And back: a twip measure in whole logical pixels.
qint32 TwipsToPixels(qint32 twips, double twipsPerPixel);
qint32 TwipsToPixelsX(qint32 twips);
qint32 TwipsToPixelsY(qint32 twips);

// Writes a link file pointing at `targetPath`, named as `path` with ".desktop" in place
// of ".lnk" (a "\" in either path is read as "/"). The description becomes its comment
// and the icon location its icon; arguments, hot key, window style and working folder
// have no place in a link file. Nothing is reported: a link that cannot be written is
// not written.
void CreateShortcut(const Variant& path, const Variant& arguments = Variant::missing(),
                    const Variant& description = Variant::missing(), const Variant& hotKey = Variant::missing(),
                    const Variant& iconLocation = Variant::missing(), const Variant& targetPath = Variant::missing(),
                    const Variant& windowStyle = Variant::missing(),
                    const Variant& workingDirectory = Variant::missing());
