#include "localities/coordinates.h"

#include <QtGlobal>

#include <cmath>

namespace {

// Angles are worked in whole units of 1e-8 second of arc, the finest step the canonical text
// shows, so that carries, folding and rounding are exact integer arithmetic.
constexpr int kDecimals = 8;
constexpr qint64 kUnitsPerSecond = 100'000'000;
constexpr qint64 kUnitsPerMinute = 60 * kUnitsPerSecond;
constexpr qint64 kUnitsPerDegree = 60 * kUnitsPerMinute;
constexpr qint64 kTurn = 360 * kUnitsPerDegree;
constexpr qint64 kHalfTurn = 180 * kUnitsPerDegree;
constexpr qint64 kQuarterTurn = 90 * kUnitsPerDegree;

// A degree run longer than this (leading zeros aside) is not a coordinate.
constexpr int kMaxDegreeDigits = 9;

constexpr QChar kDegreeSign(0x00B0);

struct Angle {
    bool negative = false; // west or south
    qint64 units = 0;      // size of the angle, never negative
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Brings an angle back onto the globe. Longitudes go on round the antimeridian into the other
// hemisphere; latitudes come back over the pole. Values already in range are left alone,
// the bounds themselves included (E180, N90).
Angle fold(Angle a, bool isLongitude)
{
    qint64 t = a.units % kTurn;
    if (isLongitude) {
        if (t > kHalfTurn) {
            t = kTurn - t;
            a.negative = !a.negative;
        }
    } else if (t > 3 * kQuarterTurn) {
        t = kTurn - t;
        a.negative = !a.negative;
    } else if (t > kQuarterTurn) {
        t = kHalfTurn - t;
        if (t < 0) {
            t = -t;
            a.negative = !a.negative;
        }
    }
    a.units = t;
    return a;
}

QString padded(qint64 number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

QString format(const Angle& a, bool isLongitude, const QLocale& locale)
{
    const QChar letter = isLongitude ? (a.negative ? u'W' : u'E') : (a.negative ? u'S' : u'N');
    const qint64 degrees = a.units / kUnitsPerDegree;
    const qint64 minutes = a.units % kUnitsPerDegree / kUnitsPerMinute;
    const qint64 seconds = a.units % kUnitsPerMinute / kUnitsPerSecond;
    QString decimals = padded(a.units % kUnitsPerSecond, kDecimals);
    int keep = kDecimals;
    while (keep > 2 && decimals.at(keep - 1) == u'0')
        --keep;
    decimals.truncate(keep);
    return letter + padded(degrees, isLongitude ? 3 : 2) + kDegreeSign + padded(minutes, 2)
        + QLatin1Char('\'') + padded(seconds, 2) + locale.decimalPoint() + decimals;
}

// The hemisphere mark of a text: the first character before the first digit or, when nothing
// but blanks precedes it, a lone letter after the last digit ("12°30'W").
QChar hemisphereMark(const QStringList& runs)
{
    const QString lead = runs.first().trimmed().toUpper();
    if (!lead.isEmpty())
        return lead.at(0);
    if (runs.size() % 2 == 0)
        return QChar(); // the text ends on a digit
    QString letters;
    for (QChar c : runs.last())
        if (c.isLetter())
            letters += c.toUpper();
    return letters.size() == 1 ? letters.at(0) : QChar();
}

// The decimals of the seconds in units, rounded at the eighth digit.
qint64 decimalUnits(const QString& run)
{
    qint64 units = run.left(kDecimals).leftJustified(kDecimals, u'0').toLongLong();
    if (run.size() > kDecimals && run.at(kDecimals) >= u'5')
        ++units;
    return units;
}

// A typed coordinate as it was typed: its side, its whole degrees and the units below them
// (minutes and seconds of 60 or more included).
struct TypedAngle {
    bool negative = false;
    qint64 degrees = 0;
    qint64 rest = 0;
};

// Reads a typed coordinate; std::nullopt when it is none.
std::optional<TypedAngle> readTyped(const QString& text, bool isLongitude)
{
    const QStringList runs = SplitDigitRuns(text, false);
    // Alternate runs from a non-digit one: digit runs have odd indexes, four at most.
    if (runs.size() < 2 || runs.size() > 9)
        return std::nullopt;
    const auto slot = [&runs](int i) { return i < runs.size() ? runs.at(i) : QString(); };

    QString degreeRun = slot(1);
    while (degreeRun.size() > 1 && degreeRun.startsWith(u'0'))
        degreeRun.remove(0, 1);
    if (degreeRun.size() > kMaxDegreeDigits)
        return std::nullopt;

    QString minuteRun = slot(3);
    QString secondRun = slot(5);
    if (secondRun.isEmpty()) { // minutes and seconds typed in one run: 3015
        secondRun = minuteRun.mid(2);
        minuteRun.truncate(2);
    }
    if (minuteRun.size() > 2 || secondRun.size() > 2)
        return std::nullopt; // digits that could only be dropped

    const QChar mark = hemisphereMark(runs);
    // A hemisphere of the other axis is a slip (a latitude typed in the longitude), not a side.
    if (mark == (isLongitude ? u'N' : u'E') || mark == (isLongitude ? u'S' : u'W'))
        return std::nullopt;
    TypedAngle t;
    t.negative = mark == u'-' || mark == (isLongitude ? u'W' : u'S');
    t.degrees = degreeRun.toLongLong();
    t.rest = minuteRun.toLongLong() * kUnitsPerMinute + secondRun.toLongLong() * kUnitsPerSecond
        + decimalUnits(slot(7));
    return t;
}

// Reads a typed coordinate onto the globe; std::nullopt when it is none.
std::optional<Angle> readAngle(const QString& text, bool isLongitude)
{
    const std::optional<TypedAngle> t = readTyped(text, isLongitude);
    if (!t)
        return std::nullopt;
    Angle a;
    a.negative = t->negative;
    a.units = t->degrees % 360 * kUnitsPerDegree + t->rest;
    return fold(a, isLongitude);
}

std::optional<Angle> angleOfDegrees(double value, bool isLongitude)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double reduced = std::fmod(value, 360.0); // exact
    Angle a;
    a.negative = isLongitude ? reduced < 0 : !(reduced > 0);
    const double size = std::fabs(reduced);
    const double whole = std::floor(size);
    // Seconds to 6 decimals, halves to even; the fraction of a degree is exact in binary.
    const qint64 micro = qint64(std::nearbyint((size - whole) * 3'600'000'000.0));
    a.units = (qint64(whole) * 3'600'000'000 + micro) * 100;
    return fold(a, isLongitude);
}

QString degreesToText(double value, bool isLongitude, const QLocale& locale)
{
    const std::optional<Angle> a = angleOfDegrees(value, isLongitude);
    return a ? format(*a, isLongitude, locale) : QString();
}

std::optional<double> textToDegrees(const QString& text, bool isLongitude)
{
    const QString canonical = NormCoordinate(text, isLongitude, QLocale::c());
    if (canonical.isEmpty())
        return std::nullopt;
    const std::optional<double> size = DMSToDD(canonical.mid(1), isLongitude ? 180 : 90);
    if (!size)
        return std::nullopt;
    const bool negative = canonical.at(0) == (isLongitude ? u'W' : u'S');
    return negative ? -*size : *size;
}

// The decimal number at the start of text, "." as its point; std::nullopt when the text does
// not start with a digit.
std::optional<double> leadingNumber(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && isDigit(text.at(end)))
        ++end;
    if (end == 0)
        return std::nullopt;
    if (end + 1 < text.size() && text.at(end) == u'.' && isDigit(text.at(end + 1))) {
        end += 2;
        while (end < text.size() && isDigit(text.at(end)))
            ++end;
    }
    return text.left(end).toDouble();
}

// The number after the first occurrence of mark; 0 when the mark or the number is missing.
double numberAfter(QStringView text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return 0;
    return leadingNumber(text.mid(at + 1)).value_or(0);
}

} // namespace

QStringList SplitDigitRuns(const QString& text, bool firstIsDigit)
{
    QStringList runs;
    bool digits = firstIsDigit;
    qsizetype p = 0;
    while (p < text.size()) {
        const qsizetype start = p;
        while (p < text.size() && isDigit(text.at(p)) == digits)
            ++p;
        runs.append(text.mid(start, p - start));
        digits = !digits;
    }
    return runs;
}

QString NormCoordinate(const QString& text, bool isLongitude, const QLocale& locale)
{
    const std::optional<Angle> a = readAngle(text, isLongitude);
    return a ? format(*a, isLongitude, locale) : QString();
}

bool IsWithinAxis(const QString& text, bool isLongitude)
{
    const std::optional<TypedAngle> t = readTyped(text, isLongitude);
    const qint64 bound = isLongitude ? 180 : 90;
    return t && t->degrees <= bound && t->degrees * kUnitsPerDegree + t->rest <= bound * kUnitsPerDegree;
}

QString NormLongitude(const QString& text, const QLocale& locale)
{
    return NormCoordinate(text, true, locale);
}

QString NormLatitude(const QString& text, const QLocale& locale)
{
    return NormCoordinate(text, false, locale);
}

QString LongDDToDMS(double value, const QLocale& locale)
{
    return degreesToText(value, true, locale);
}

QString LatDDToDMS(double value, const QLocale& locale)
{
    return degreesToText(value, false, locale);
}

std::optional<double> LongDMSToDD(const QString& text)
{
    return textToDegrees(text, true);
}

std::optional<double> LatDMSToDD(const QString& text)
{
    return textToDegrees(text, false);
}

double FoldDegrees(double value, bool isLongitude)
{
    const std::optional<Angle> a = angleOfDegrees(value, isLongitude);
    if (!a)
        return value;
    if (a->units == 0)
        return 0.0;
    const double size = double(a->units) / double(kUnitsPerDegree);
    return a->negative ? -size : size;
}

std::optional<double> DMSToDD(const QString& text, int bound)
{
    QString plain = text;
    plain.replace(u',', u'.');
    const std::optional<double> degrees = leadingNumber(plain);
    if (!degrees)
        return std::nullopt;
    const double minutes = numberAfter(plain, kDegreeSign);
    const double seconds = numberAfter(plain, u'\'');
    const double value = *degrees + (minutes + seconds / 60) / 60;
    if (value > bound)
        return std::nullopt;
    return value;
}
