/*
 * Small text, path and value helpers: path pieces, field-name cleaning, replacement of marked
 * spans, nesting counts, flag tests and an ordering of Variant values. The path helpers share
 * lastSeparator, so backslashes and slashes mix freely. VMax and VMin share compareValues, which
 * puts numbers before texts and gives no order with Null or Missing. When there is no order they
 * return a fixed argument.
 */
#include "common/text_helpers.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Gives -1 when the path has neither separator, so PathFileName then keeps the whole path.
qsizetype lastSeparator(const QString& path)
{
    return qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

int sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// -1, 0 or 1 as a is smaller, equal or greater; nothing when they do not compare.
// Empty reads as 0 beside a number and as "" beside a text; a number is smaller than a text.
std::optional<int> compareValues(const Variant& a, const Variant& b)
{
    if (a.isNull() || b.isNull() || a.isMissing() || b.isMissing())
        return std::nullopt;
    if (a.isEmpty() && b.isEmpty())
        return 0;
    // An Empty takes the other side's kind: beside a text it counts as text, beside anything else
    // as a number.
    const bool aNumber = a.isEmpty() ? !isText(b.value()) : IsNumberValue(a.value());
    const bool bNumber = b.isEmpty() ? !isText(a.value()) : IsNumberValue(b.value());
    const bool aText = a.isEmpty() ? !aNumber : isText(a.value());
    const bool bText = b.isEmpty() ? !bNumber : isText(b.value());
    if (aNumber && bNumber)
        return sign(a.toDouble() - b.toDouble());
    if (aText && bText) {
        const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (aNumber && bText)
        return -1;
    if (aText && bNumber)
        return 1;
    // Values that are neither numbers nor texts compare only when both have one type; an unordered
    // result falls through to nothing.
    if (a.hasValue() && b.hasValue() && a.value().typeId() == b.value().typeId()) {
        const auto order = QVariant::compare(a.value(), b.value());
        if (order == QPartialOrdering::Less)
            return -1;
        if (order == QPartialOrdering::Greater)
            return 1;
        if (order == QPartialOrdering::Equivalent)
            return 0;
    }
    return std::nullopt;
}

} // namespace

bool IsNumberValue(const QVariant& v)
{
    // Bool and Char count as numbers here, so true orders against 5 as a number.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}


QString PathFileName(const QString& path)
{
    // "C:\dir/a.txt" gives "a.txt"; a path ending in a separator gives an empty name.
    return path.mid(lastSeparator(path) + 1);
}

QString PathBaseName(const QString& path)
{
    // Only the file name's own dot counts: "C:\a.b\file" is "file".
    const QString name = PathFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString PathFolder(const QString& path)
{
    return PathBaseName(path);
}

QString PathExtension(const QString& path)
{
    const QString name = PathFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot gives empty, "a." gives empty, and ".cfg" gives "cfg".
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString LocalPath(const QString& path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString StripBrackets(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('['));
    out.remove(QLatin1Char(']'));
    return out;
}

void CleanFieldName(QString& name)
{
    QString out = name;
    // Blanks only at the ends, as the name is cut right after.
    qsizetype start = 0, end = out.size();
    while (start < end && out.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && out.at(end - 1) == QLatin1Char(' '))
        --end;
    out = out.mid(start, end - start).left(64);
    // The cut to 64 comes first; replacing keeps the length, and the removals below can only
    // shorten it further.
    for (QChar c : {QLatin1Char('.'), QLatin1Char('!'), QLatin1Char('['), QLatin1Char(']'), QLatin1Char(';')})
        out.replace(c, QLatin1Char('_'));
    out.remove(QLatin1Char('`'));
    out.remove(QLatin1Char('"'));
    QString kept;
    kept.reserve(out.size());
    for (QChar c : out) {
        if (c.unicode() > 31) // tabs, line breaks, backspaces and every other control character
            kept += c;
    }
    name = kept;
}

QString ReplaceBetween(const QString& text, const QString& start, const QString& end, const QString& replacement)
{
    QString out = text;
    if (start.isEmpty() || end.isEmpty())
        return out;
    // Each round removes at least one span; a replacement that brings a start marker
    // back could go on for ever, so the rounds are bounded by the text's length.
    for (qsizetype round = 0; round <= text.size(); ++round) {
        // Each round searches from the start again, so the first span is found anew after every
        // replacement.
        const qsizetype from = out.indexOf(start, 0, Qt::CaseInsensitive);
        if (from < 0)
            return out;
        const qsizetype to = out.indexOf(end, from + start.size(), Qt::CaseInsensitive);
        if (to < 0)
            return out; // an unclosed span stays
        const QString span = out.mid(from, to + end.size() - from);
        // replace acts on every copy of that exact span: "x[a]y[a]" with markers "[" and "]" loses
        // both "[a]" in one round.
        out.replace(span, replacement, Qt::CaseInsensitive);
    }
    return out;
}

int ConditionLineDepth(const QStringList& items, int previous)
{
    int depth = 0;
    // Four items or more give the surplus past four. Fewer give the count of leading empty items,
    // never counting the last. {"", "", "x"} gives 2, capped at previous + 1, so after depth 0 it
    // is 1.
    if (items.size() >= 4)
        depth = int(items.size()) - 4;
    else
        while (depth + 1 < items.size() && items[depth].isEmpty())
            ++depth;
    return std::min(depth, previous + 1);
}

int NestingLevel(const QString& text, int open, int close)
{
    // Counts opens minus closes over the whole text, so a close before its open can make the
    // result negative: "))" gives -2.
    int level = 0;
    for (QChar c : text) {
        if (c.unicode() == open)
            ++level;
        else if (c.unicode() == close)
            --level;
    }
    return level;
}

bool FlagSet(qint32 mask, qint32 flags)
{
    // True only when every bit of mask is in flags; a zero mask is always true.
    return (flags & mask) == mask;
}

Variant VMax(const Variant& a, const Variant& b)
{
    const auto c = compareValues(a, b);
    // On a tie or when the values do not compare, VMax gives b and VMin gives a.
    return c && *c > 0 ? a : b;
}

Variant VMin(const Variant& a, const Variant& b)
{
    const auto c = compareValues(a, b);
    return c && *c > 0 ? b : a;
}

qint32 LeadingID(const QString& text)
{
    // Only leading digits count: "42abc" gives 42, while an empty text or one starting with a
    // non-digit gives 0. A run above the largest 32-bit value gives 0, and the 64-bit sum lets
    // that test come before any overflow.
    qint64 number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        number = number * 10 + (c.unicode() - '0');
        if (number > std::numeric_limits<qint32>::max())
            return 0;
    }
    return qint32(number);
}
