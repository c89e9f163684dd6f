/*
 * Reads a grid statement's SELECT list and ORDER BY part into ResultHeader's column definitions,
 * and turns values into cell text or SQL text. parse stores the SELECT part in PrevSelectPart for
 * the next call. When that part is unchanged and the item count matches, parse reuses the existing
 * ColumnDef entries, with their merged and format settings; otherwise it rebuilds them.
 * ResultCellText, TrueFalseText and SqlNumberText are free functions and work independently of the
 * parser.
 */
#include "query/components/core/result_header.h"

#include <QDateTime>
#include <QStringList>

#include "common/text_helpers.h"

namespace query {

namespace {

const QLatin1String kAs(" AS ");

// Splits at every occurrence of the separator, without regard to case.
QStringList splitNoCase(const QString& text, const QString& separator)
{
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

} // namespace

QString ReplaceFrom(const QString& text, const QString& find, const QString& replacement, int start)
{
    const int found = int(text.indexOf(find, std::max(start, 0), Qt::CaseInsensitive));
    // A match at position 0 is treated like no match, so the text comes back unchanged in both
    // cases.
    if (found <= 0)
        return text;
    return text.left(found) + replacement + text.mid(found + find.size());
}

bool ResultHeader::parse(const QString& sql)
{
    QString flat = sql;
    // Joins CRLF lines into one, so the " FROM ", " AS " and "ORDER BY" searches below work on a
    // single string.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));

    QString select = flat.split(QLatin1String(" FROM ")).first();
    // The comparison runs before the SELECT prefixes are removed, and the stored text keeps them,
    // so the next call compares texts of the same form.
    const bool changed = select.compare(PrevSelectPart, Qt::CaseInsensitive) != 0;
    PrevSelectPart = select;
    select.remove(QLatin1String("SELECT DISTINCTROW"));
    select.remove(QLatin1String("SELECT "));

    // A comma that follows an " AS " ends an item; commas inside an expression stand
    // before its " AS " and stay.
    int at = int(select.indexOf(kAs, 0, Qt::CaseInsensitive));
    while (at >= 0) {
        // Example: in "A AS [a], B(x, y) AS [b]", the first comma after the first " AS " is the
        // one after [a], and it becomes ';'. The comma inside B(x, y) stands before the second "
        // AS ", so it is never reached.
        select = ReplaceFrom(select, QStringLiteral(","), QStringLiteral(";"), at);
        at = int(select.indexOf(kAs, at + 1, Qt::CaseInsensitive));
    }

    const QStringList items = select.trimmed().split(QLatin1Char(';'));
    // With the same SELECT part and the same item count, each ColumnDef is kept, so Merged and any
    // FormatKind set earlier survive; the loop below rewrites the other fields either way.
    if (changed || Columns.size() != std::size_t(items.size()))
        Columns.assign(std::size_t(items.size()), ColumnDef());

    for (int i = 0; i < items.size(); ++i) {
        ColumnDef& column = Columns[std::size_t(i)];
        const QStringList pieces = splitNoCase(items.at(i), kAs);
        column.Expression = StripBrackets(pieces.first());
        // When an item has no " AS ", its caption is the expression itself.
        column.HeaderCaption = pieces.size() > 1 ? StripBrackets(pieces.at(1)) : column.Expression;
        // Every parse clears the sort flag; the ORDER BY pass below sets it again.
        column.Sorted = 0;
        // An item that tests for Null gets the "True/False" format, which TrueFalseText applies to
        // its cells.
        if (column.Expression.startsWith(QLatin1String("ISNULL("))) {
            column.FormatKind = 1;
            column.FormatText = QStringLiteral("True/False");
        }
    }

    // The split is case-sensitive; a statement without ORDER BY leaves every Sorted at 0.
    const QStringList orderParts = flat.split(QLatin1String("ORDER BY"));
    if (orderParts.size() < 2)
        return changed;
    const QStringList entries = StripBrackets(orderParts.at(1)).trimmed().split(QLatin1Char(','));
    for (ColumnDef& column : Columns) {
        for (QString entry : entries) {
            // Every entry is checked against every column, so with "ORDER BY x, y DESC" column x
            // gets 1 and column y gets 2; when two entries name the same expression, the later one
            // wins.
            const qint16 direction = entry.toUpper().endsWith(QLatin1String(" DESC")) ? 2 : 1;
            entry.remove(QLatin1String(" DESC"));
            if (entry.trimmed().compare(column.Expression, Qt::CaseInsensitive) == 0)
                column.Sorted = direction;
        }
    }
    return changed;
}

QString ResultCellText(const QVariant& value, const QLocale& settings)
{
    // An invalid QVariant and a typed Null both give empty text.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool: {
        // Only French changes the words; every other language gives True and False.
        const bool french = settings.language() == QLocale::French;
        if (value.toBool())
            return french ? QStringLiteral("Vrai") : QStringLiteral("True");
        return french ? QStringLiteral("Faux") : QStringLiteral("False");
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale plain = settings;
        // Keeps the regional decimal separator but drops grouping: 1234.5 under French settings
        // gives "1234,5".
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        const QString day = settings.toString(when.date(), QLocale::ShortFormat);
        // A time of exactly midnight is treated as no time, so only the date is shown.
        if (when.time() == QTime(0, 0))
            return day;
        return day + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDate:
        return settings.toString(value.toDate(), QLocale::ShortFormat);
    default:
        // Whole numbers are written without grouping, whatever the settings.
        return IsNumberValue(value) ? QString::number(value.toLongLong()) : value.toString();
    }
}

QString TrueFalseText(const QString& text)
{
    bool ok = false;
    double number = text.trimmed().toDouble(&ok);
    if (!ok)
        number = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) {
        if (text.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("True");
        if (text.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("False");
        return text;
    }
    // Any number that parses and is not zero gives True, negatives included; "0.0" gives False.
    return number == 0.0 ? QStringLiteral("False") : QStringLiteral("True");
}

QString SqlNumberText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True is written as -1 and False as 0.
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // QString::number ignores the locale, so the decimal point is always "." and no grouping
        // appears.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        // All other types, text included, go through toLongLong; text that is not a number gives
        // "0".
        return QString::number(value.toLongLong());
    }
}

} // namespace query
