#pragma once

// Coordinate texts and decimal degrees.
//
// Coordinates are stored as decimal degrees, west and south negative. Users type them in
// almost any degrees-minutes-seconds form ("W12 30 15", "-12°30'15.5", "s45.30",
// "12°30'15\"W"); these functions bring such a text to one canonical form and convert
// between that form and decimal degrees.
//
// Canonical text: hemisphere letter (E/W, N/S), degrees on 3 digits for a longitude and 2
// for a latitude, "°", minutes on 2 digits, "'", seconds on 2 digits, the decimal separator
// of the given locale, then 2 to 8 decimals (those beyond the second only when not zero):
// W012°30'15.50, N45°07'03.25, S08°00'59.123457. The readers accept "." and "," alike.
//
// Whether a typed text is a plain decimal number is for the caller to decide: these readers
// always take their text as degrees, minutes and seconds, so "12.5" is 12°05', not 12.5°.
//
// Failure: a text that is not a coordinate (no digit at all, more than four groups of
// digits, digits that would have to be dropped, such as seconds typed on three digits, or
// the hemisphere of the other axis) gives an empty text from the normalisation and
// std::nullopt from the conversions to decimal degrees, so that the caller can refuse the
// entry instead of storing 0° or another place.
// A non-finite number gives an empty text.
//
// Out of range values are folded back onto the globe, the same way in both directions: a
// longitude beyond 180 goes on round the antimeridian into the other hemisphere (E190 is
// W170), a latitude beyond 90 comes back over the pole (N95 is N85).

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Cuts a text into alternate runs of non-digits and of digits (0-9), starting with the kind
// firstIsDigit names; the first run is empty when the text starts with the other kind, so
// with firstIsDigit false element 1 is always the first digit run. An empty text gives an
// empty list.
QStringList SplitDigitRuns(const QString& text, bool firstIsDigit);

// The canonical text of a typed coordinate, isLongitude choosing the axis; empty when the
// text is not a coordinate. The hemisphere is the first character of what precedes the
// first digit ("-", "W" or "S" for the negative side) or, when nothing precedes it, a lone
// hemisphere letter after the last digit (12W); a letter of the other axis (N or S in a
// longitude, E or W in a latitude) makes the text no coordinate, any other mark counts as
// east or north. Digit groups are degrees, minutes, whole
// seconds and decimals of the seconds; minutes typed on four digits with no seconds group
// hold the seconds (12 3015). Seconds and minutes of 60 or more carry over.
QString NormCoordinate(const QString& text, bool isLongitude, const QLocale& locale = QLocale());
// True when a typed coordinate lies on its axis as typed, before any folding: at most 180°
// east or west, 90° north or south (the bounds themselves included). False for a text that
// is no coordinate.
bool IsWithinAxis(const QString& text, bool isLongitude);
QString NormLongitude(const QString& text, const QLocale& locale = QLocale());
QString NormLatitude(const QString& text, const QLocale& locale = QLocale());

// The canonical text of decimal degrees, seconds rounded to 6 decimals (halves to even);
// empty for NaN or infinity. Longitude letter "E" from 0 up, latitude letter "N" above 0
// and "S" otherwise (the equator shows as S00°00'00.00 and reads back as 0).
QString LongDDToDMS(double value, const QLocale& locale = QLocale());
QString LatDDToDMS(double value, const QLocale& locale = QLocale());

// Decimal degrees of a coordinate text in any accepted form, west and south negative;
// std::nullopt when the text is not a coordinate.
std::optional<double> LongDMSToDD(const QString& text);
std::optional<double> LatDMSToDD(const QString& text);

// Decimal degrees, without sign, of a canonical text without its hemisphere letter
// ("012°30'15.50"): the leading number, the number after "°" as minutes and the number after
// "'" as seconds (a missing mark reads 0). std::nullopt when the text does not start with a
// digit or its value exceeds bound (180 or 90): such a text was not normalised.
std::optional<double> DMSToDD(const QString& text, int bound);

// Decimal degrees brought back onto the globe as the readers fold them (seconds rounded to
// 6 decimals); a value already on its axis stays, a non-finite one is returned as it is.
double FoldDegrees(double value, bool isLongitude);
