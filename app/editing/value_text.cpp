/*
 * Reads field values as text and as numbers in the regional settings, and holds small rounding and
 * letter-case helpers that the field formats use.
 */
#include "editing/value_text.h"

#include <cmath>

#include <QRegularExpression>

#include "common/dates.h"

namespace editing {

namespace {

// Bool is left out here: IsNumericValue accepts it separately, and ValueText gives it "True" or
// "False".
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Regional settings without group separators, so 1234.5 reads "1234,5" in French settings, with no
// thousands separator.
QLocale numberLocale()
{
    QLocale locale = RegionalSettings();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString ValueText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: case QMetaType::Float:
        // Up to 15 significant digits: 0.1 gives "0,1" in French settings. Other types, integers
        // included, use QVariant's own text.
        return numberLocale().toString(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString ValueText(const Variant& value)
{
    return value.hasValue() ? ValueText(value.value()) : QString();
}

bool ReadNumber(const QString& text, double* number)
{
    bool ok = false;
    // The text is trimmed first. Infinity and NaN are refused even when the settings read them.
    // *number is left untouched on failure, and number may be null.
    const double d = RegionalSettings().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return false;
    if (number)
        *number = d;
    return true;
}

bool IsNumericValue(const Variant& value, double* number)
{
    if (!value.hasValue())
        return false;
    const QVariant& v = value.value();
    // Numbers and bools count without any reading, a text must be read whole by ReadNumber, and
    // dates or any other type are no numbers.
    if (isNumberType(v) || v.typeId() == QMetaType::Bool) {
        if (number)
            *number = value.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString)
        return ReadNumber(v.toString(), number);
    return false;
}

double LeadingNumber(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]"));
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    // All blanks are removed before matching, so "1 234abc" gives 1234. ".5" gives 0.5 and "5."
    // gives 5. An exponent that overflows, as in "1e999", gives 0.
    QString t = text;
    t.remove(blanks);
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch())
        return 0.0;
    QString found = m.captured(0);
    found.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double d = found.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

double RoundHalfEven(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // nearbyint in the default rounding mode rounds halves to even on the scaled number. A decimal
    // fraction that binary cannot hold exactly may round either way.
    return std::nearbyint(x * scale) / scale;
}

QString ProperCase(const QString& text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& c : result) {
        const ushort u = c.unicode();
        // Only NUL, tab to carriage return, and space separate words, so "jean-paul" becomes
        // "Jean-paul".
        const bool separator = u == 0 || (u >= 9 && u <= 13) || u == 32;
        if (!separator && wordStart)
            c = c.toUpper();
        wordStart = separator;
    }
    return result;
}

} // namespace editing
