#pragma once

// The Windows-1252 code page, one byte a character: what settings files of older
// installations hold, and what the GPS TrackMaker and AutoCAD script files expect.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Every byte read as its character. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) keep their own code, so that nothing is lost.
QString FromWindows1252(QByteArrayView bytes);

// One byte per character: ASCII, U+00A0 to U+00FF and the 27 characters that the code
// page places from 0x80 to 0x9F give their byte; any other character, a pair of
// surrogates counting as one, gives "?".
QByteArray ToWindows1252(const QString& text);
