/*
 * Shared helpers for the plug-in modules: reading and seeking a recordset's key column under
 * passOver, so engine failures stay inside the library, and two tolerant readers of user text.
 * LeadingNumber strips every blank, then scans a sign, digits, a fraction and an exponent by
 * index; ReadDate tries a year-first pattern, then a day-first one, and checks the parts against
 * the calendar.
 */
#include "module_support.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include "platform/db/recordset.h"

namespace addins {

Q_LOGGING_CATEGORY(lcAddins, "ombrel.addins")

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isDigit(const QString& text, qsizetype at)
{
    return at < text.size() && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
}

qsizetype skipDigits(const QString& text, qsizetype at)
{
    while (isDigit(text, at))
        ++at;
    return at;
}

} // namespace

qint32 CurrentKey(const std::shared_ptr<db::Recordset>& records, const QString& keyColumn)
{
    qint32 key = 0;
    if (!records)
        return key;
    // Fields or Value may raise, for instance on a missing column; the key then stays 0.
    passOver("reading the current key", [&] {
        if (records->IsEOF() || records->IsBOF())
            return;
        const QVariant value = records->Fields(keyColumn).Value();
        bool ok = false;
        const qint32 read = value.toInt(&ok);
        if (ok)
            key = read;
    });
    return key;
}

void MoveToKey(const std::shared_ptr<db::Recordset>& records, const QString& keyColumn, qint32 id)
{
    if (!records)
        return;
    passOver("positioning on a key", [&] {
        // Reading the column first makes a foreign table raise before its index or position
        // changes.
        records->Fields(keyColumn); // raises for a table without the module's key
        if (records->Index() != kPrimaryKey)
            records->setIndex(kPrimaryKey);
        records->Seek(QStringLiteral("="), {id});
    });
}

double LeadingNumber(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!isBlank(c))
            compact.append(c);
    }
    // Worked trace: " -1 2.5d3x" compacts to "-12.5d3x"; the sign, "12", ".5" and "d3" are taken,
    // end stops before "x", and "-12.5e3" reads as -12500.
    qsizetype end = 0;
    if (end < compact.size() && (compact.at(end) == QLatin1Char('+') || compact.at(end) == QLatin1Char('-')))
        ++end;
    const qsizetype digitsStart = end;
    end = skipDigits(compact, end);
    bool digits = end > digitsStart;
    if (end < compact.size() && compact.at(end) == QLatin1Char('.')) {
        const qsizetype fraction = skipDigits(compact, end + 1);
        // Digits on either side of the point count, so ".5" and "5." are numbers, but a lone "."
        // or sign gives 0.
        digits = digits || fraction > end + 1;
        end = fraction;
    }
    if (!digits)
        return 0;
    if (end < compact.size() && QStringLiteral("eEdD").contains(compact.at(end))) {
        qsizetype exponent = end + 1;
        if (exponent < compact.size() && (compact.at(exponent) == QLatin1Char('+') || compact.at(exponent) == QLatin1Char('-')))
            ++exponent;
        // An exponent mark with no digit after it is left out, so "5e+" reads as 5.
        if (isDigit(compact, exponent))
            end = skipDigits(compact, exponent);
    }
    QString number = compact.left(end);
    // An exponent written with "d" reads as one written with "e".
    for (qsizetype i = 0; i < number.size(); ++i) {
        if (number.at(i) == QLatin1Char('d') || number.at(i) == QLatin1Char('D'))
            number[i] = QLatin1Char('e');
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

bool ReadsAsDate(const QString& text)
{
    return ReadDate(text).has_value();
}

std::optional<QDate> ReadDate(const QString& text)
{
    // A date, then perhaps a time: the groups give year, month and day in either order.
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^(\d{4})([/-])(\d{1,2})\2(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QString trimmed = text.trimmed();
    int year = 0;
    int month = 0;
    int day = 0;
    // Year-first is tried first; the \2 back-reference makes both separators the same, so mixed
    // forms such as "2/3-...." match neither pattern.
    QRegularExpressionMatch match = yearFirst.match(trimmed);
    if (match.hasMatch()) {
        year = match.captured(1).toInt();
        month = match.captured(3).toInt();
        day = match.captured(4).toInt();
    } else {
        match = dayFirst.match(trimmed);
        if (!match.hasMatch())
            return std::nullopt;
        day = match.captured(1).toInt();
        month = match.captured(3).toInt();
        year = match.captured(4).toInt();
    }
    // The patterns only bound digit counts, so an impossible day, such as 31 in a 30-day month, is
    // refused here.
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    // A time that is present must be a real one (hour 25 or minute 60 fails), though it is not
    // returned; missing seconds read as 0.
    if (!match.captured(5).isEmpty()
        && !QTime::isValid(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(7).toInt()))
        return std::nullopt;
    return QDate(year, month, day);
}

} // namespace addins
