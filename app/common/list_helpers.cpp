/*
 * Works on lists kept as one text, with items separated by a separator text, or by a comma when
 * the given one is empty. Items are split with empty ones kept, and the separator is found
 * regardless of letter case. Several edits rebuild the list with a separator after each item, then
 * strip the ends with TrimChar. That also removes blanks, and any empty items left at either end.
 */
#include "common/list_helpers.h"

#include <QSet>
#include <QStringList>

#include "common/like_pattern.h"

namespace {

QString separatorOr(const QString& sep)
{
    return sep.isEmpty() ? QStringLiteral(",") : sep;
}

QStringList split(const QString& list, const QString& sep)
{
    return list.split(separatorOr(sep), Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

// Blanks only: tabs and line breaks belong to the text.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool ListLike(const QString& list, const QString& item, const QString& sep)
{
    // Wrapping both sides in separators makes the item match only whole items: ",a,b,c," matches
    // "*,b,*".
    const QString s = separatorOr(sep);
    // The item is part of the pattern: its wildcards keep their meaning.
    return Like(s + list + s, QStringLiteral("*") + s + item + s + QStringLiteral("*"));
}

int ListCount(const QString& list, const QString& sep)
{
    // An empty list has no items, but "a,,b" counts three because empty items are kept.
    return list.isEmpty() ? 0 : int(split(list, sep).size());
}

QString ListItem(const QString& list, int position, const QString& sep)
{
    if (position <= 0 || list.isEmpty())
        return QString();
    const QStringList parts = split(list, sep);
    // A position past the end gives the last item: "a,b,c" at 5 gives "c".
    return parts.at(qMin<qsizetype>(position - 1, parts.size() - 1));
}

QString ListSetItem(const QString& list, const QString& newItem, int position, const QString& sep)
{
    const QStringList parts = list.isEmpty() ? QStringList() : split(list, sep);
    // A position outside 1 to the item count leaves the list unchanged.
    if (position <= 0 || position > parts.size())
        return list;
    const QString s = separatorOr(sep);
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i)
        out += (i == position - 1 ? newItem : parts.at(i)) + s;
    return TrimChar(out, s);
}

QString ListAdd(const QString& first, const QString& second, const QString& sep)
{
    // When either side is blank, the other one is returned without a separator.
    const QString a = trimBlanks(first);
    const QString b = trimBlanks(second);
    if (a.isEmpty() || b.isEmpty())
        return a + b;
    return a + separatorOr(sep) + b;
}

QString ListRemove(const QString& list, const QString& item, const QString& sep)
{
    const QString s = separatorOr(sep);
    QString out;
    for (const QString& part : split(list, sep)) {
        // Every item equal to the given one, ignoring case, is dropped; items are compared without
        // trimming.
        if (part.compare(item, Qt::CaseInsensitive) != 0)
            out += part + s;
    }
    return TrimChar(out, s);
}

QString ListClean(const QString& list, const QString& sep)
{
    const QString s = separatorOr(sep);
    QString out;
    for (const QString& part : split(list, sep)) {
        const QString trimmed = trimBlanks(part);
        if (!trimmed.isEmpty())
            out += trimmed + s;
    }
    return TrimChar(out, s);
}

QString ListDistinct(const QString& list, const QString& sep)
{
    if (list.isEmpty())
        return QString();
    QStringList kept;
    QSet<QString> seen;
    for (const QString& part : split(list, sep)) {
        const QString trimmed = trimBlanks(part);
        // Case-folded keys keep the first spelling seen, so "a, A ,b" gives "a,b".
        const QString key = trimmed.toCaseFolded();
        if (!seen.contains(key)) {
            seen.insert(key);
            kept.append(trimmed);
        }
    }
    return kept.join(separatorOr(sep));
}

QString ListInsert(const QString& list, const QString& newItem, int position, const QString& sep)
{
    // Gives the same result as ListSetItem, replacing the item at the position.
    return ListSetItem(list, newItem, position, sep);
}

QString ListToCollection(const QString& list, const QString& sep)
{
    return ListDistinct(list, sep);
}

QString TrimLeftChar(const QString& text, const QString& c)
{
    // Blanks are trimmed before the runs of the separator are removed, not after.
    QString out = trimBlanks(text);
    if (c.isEmpty())
        return out;
    while (!out.isEmpty() && out.startsWith(c, Qt::CaseInsensitive))
        out.remove(0, c.size());
    return out;
}

QString TrimRightChar(const QString& text, const QString& c)
{
    QString out = trimBlanks(text);
    if (c.isEmpty())
        return out;
    while (!out.isEmpty() && out.endsWith(c, Qt::CaseInsensitive))
        out.chop(c.size());
    return out;
}

QString TrimChar(const QString& text, const QString& c)
{
    return TrimRightChar(TrimLeftChar(text, c), c);
}
