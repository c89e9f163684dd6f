#include "common/dates.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/list_helpers.h"

namespace {

DateClock g_clock;
std::optional<QLocale> g_settings;

QDateTime currentMoment()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

const QString kSlash = QStringLiteral("/");

// The number at the start of a text, "." as decimal point; 0 when there is none.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

QString digits(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The whole number nearest to a date part's leading number, when a date can hold it (a
// year is an int); none for anything larger, which must not be converted.
std::optional<int> partNumber(const QString& part)
{
    const double value = std::round(leadingNumber(part));
    if (!(std::fabs(value) <= double(std::numeric_limits<int>::max())))
        return std::nullopt;
    return int(value);
}

// A date part on `width` digits; one that no date can hold is shown as it is stored.
QString shownDigits(const QString& part, int width)
{
    const std::optional<int> n = partNumber(part);
    return n ? digits(*n, width) : part;
}

// Digits, then "." and digits: the stored form of seconds, whatever the regional settings.
bool isStoredNumber(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QStringView whole = QStringView(text).left(point < 0 ? text.size() : point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(text).mid(point + 1);
    const auto allDigits = [](QStringView s) {
        return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    return allDigits(whole) && (point < 0 || allDigits(fraction));
}

// Separators: every way of writing a date and a time comes down to parts between "/".
QString unifySeparators(const QString& text)
{
    QString s = text.toLower();
    s.replace(QLatin1Char(':'), kSlash);
    s.replace(QLatin1Char('\\'), kSlash);
    s.replace(QStringLiteral(" h "), kSlash);
    s.replace(QStringLiteral(" m "), kSlash);
    s.replace(QLatin1Char('-'), kSlash);
    s = CollapseRepeats(s, QStringLiteral(" "));
    s.replace(QLatin1Char(' '), kSlash);
    s = CollapseRepeats(s, kSlash);
    s.replace(QStringLiteral("/h/"), kSlash);
    s.replace(QStringLiteral("/m/"), kSlash);
    // A seconds unit standing alone goes; a word that merely starts with "s" (a month
    // name such as "septembre") stays whole.
    for (qsizetype at = s.indexOf(QStringLiteral("/s")); at >= 0; at = s.indexOf(QStringLiteral("/s"), at)) {
        if (at + 2 == s.size() || s.at(at + 2) == QLatin1Char('/'))
            s.remove(at, 2);
        else
            at += 2;
    }
    return s;
}

// Hours, minutes and seconds typed as one word ("12h30m15s") become parts of their own.
QStringList splitParts(const QString& unified)
{
    QStringList parts = unified.split(kSlash);
    if (parts.size() > 3) {
        parts[3].replace(QLatin1Char('h'), kSlash).replace(QLatin1Char('m'), kSlash).remove(QLatin1Char('s'));
    }
    if (parts.size() > 4)
        parts[4].replace(QLatin1Char('m'), kSlash).remove(QLatin1Char('s'));
    if (parts.size() > 5)
        parts[5].remove(QLatin1Char('s'));
    return CollapseRepeats(parts.join(kSlash), kSlash).split(kSlash);
}

// Seconds in the regional settings (a French fraction is typed "30,25"). Seconds in the
// stored form ("30.25") are read as such first, so that stored values come back unchanged
// under settings where "." groups thousands (German "30.225" would be 30225).
QString secondsText(const QString& part)
{
    bool ok = false;
    double value = 0;
    if (isStoredNumber(part))
        value = QLocale::c().toDouble(part, &ok);
    if (!ok)
        value = RegionalSettings().toDouble(part, &ok);
    if (!ok || !(value >= 0 && value < 60))
        return QString();
    double whole = std::floor(value);
    QString fraction = QString::number(value - whole, 'f', 10);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.startsWith(QStringLiteral("1"))) { // the fraction rounded up to a whole second
        // A minute has no second 60: just below it stays just below it.
        if (whole < 59) {
            whole += 1;
            fraction.clear();
        } else {
            fraction = QStringLiteral("0.") + QString(10, QLatin1Char('9'));
        }
    }
    fraction = fraction.mid(2); // after "0."
    return digits(qint64(whole), 2) + (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
}

// Day, month and year (or year first), then hour, minute, second, each checked.
QString takeParts(const QStringList& parts, int* accepted)
{
    QString out;
    int count = 0;
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        ++count;
        if (count <= 2) {
            out += part + kSlash;
        } else if (count == 3) {
            out += part + QLatin1Char(' ');
        } else if (count == 4 || count == 5) {
            const double value = leadingNumber(part);
            if (value < 0 || value > (count == 4 ? 24 : 59)) {
                --count;
                break;
            }
            out += digits(qRound64(value), 2) + kSlash; // in range, checked above
        } else {
            const double value = leadingNumber(part);
            if (value >= 0 && value < 60)
                out += secondsText(part);
            break;
        }
    }
    *accepted = count;
    return out;
}

enum class Field { Day, Month, Year };

// The order of day, month and year in the settings' short date format.
QList<Field> regionalOrder()
{
    const QString format = RegionalSettings().dateFormat(QLocale::ShortFormat);
    QList<std::pair<qsizetype, Field>> found = {{format.indexOf(QLatin1Char('d')), Field::Day},
                                                {format.indexOf(QLatin1Char('M')), Field::Month},
                                                {format.indexOf(QLatin1Char('y')), Field::Year}};
    for (const auto& f : found) {
        if (f.first < 0)
            return {Field::Day, Field::Month, Field::Year};
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return {found[0].second, found[1].second, found[2].second};
}

bool isYearText(const QString& text)
{
    if (text.size() < 3)
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

std::optional<int> numberOf(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> monthOf(const QString& text)
{
    if (const auto n = numberOf(text))
        return n;
    QString name = text;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    const QLocale settings = RegionalSettings();
    for (int m = 1; m <= 12; ++m) {
        for (auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
            QString candidate = settings.monthName(m, format);
            if (candidate.endsWith(QLatin1Char('.')))
                candidate.chop(1);
            if (!candidate.isEmpty() && candidate.compare(name, Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return std::nullopt;
}

std::optional<int> yearOf(const QString& text)
{
    const auto n = numberOf(text);
    if (!n || *n < 0)
        return std::nullopt;
    if (text.size() <= 2) // two-digit years fall between 1930 and 2029
        return *n < 30 ? 2000 + *n : 1900 + *n;
    return n;
}

QString dateText(int year, int month, int day)
{
    return digits(year, 4) + kSlash + digits(month, 2) + kSlash + digits(day, 2);
}

std::optional<QString> readFields(const QStringList& fields, const QList<Field>& order)
{
    std::optional<int> day, month, year;
    for (qsizetype i = 0; i < fields.size() && i < order.size(); ++i) {
        switch (order[i]) {
        case Field::Day: day = numberOf(fields[i]); break;
        case Field::Month: month = monthOf(fields[i]); break;
        case Field::Year: year = yearOf(fields[i]); break;
        }
    }
    // The current year stands in for one not typed, never for one that cannot be read.
    if (!year && !order.contains(Field::Year))
        year = currentMoment().date().year();
    if (!year || !day || !month || !QDate(*year, *month, *day).isValid())
        return std::nullopt;
    return dateText(*year, *month, *day);
}

// Two numbers: day and month of the current year, or a year and a month.
std::optional<QString> readPair(const QStringList& fields)
{
    for (int y = 0; y < 2; ++y) {
        if (isYearText(fields[y])) {
            const auto year = numberOf(fields[y]);
            const auto month = monthOf(fields[1 - y]);
            if (year && month && *month >= 1 && *month <= 12)
                return digits(*year, 4) + kSlash + digits(*month, 2);
            return std::nullopt;
        }
    }
    QList<Field> order = regionalOrder();
    order.removeAll(Field::Year);
    if (const auto date = readFields(fields, order))
        return date;
    std::swap(order[0], order[1]);
    return readFields(fields, order);
}

// The date part as the platform's date conversion reads it: the settings' order, or year
// first when the first number is a year; failing that with the second and third numbers
// exchanged, and last with day and month exchanged.
std::optional<QString> readDate(const QString& datePart)
{
    const QStringList fields = datePart.split(kSlash);
    if (fields.size() == 2)
        return readPair(fields);
    if (fields.size() != 3)
        return std::nullopt;
    const QList<Field> order = isYearText(fields[0]) ? QList<Field>{Field::Year, Field::Month, Field::Day}
                                                      : regionalOrder();
    if (const auto date = readFields(fields, order))
        return date;
    if (const auto date = readFields({fields[0], fields[2], fields[1]}, order))
        return date;
    QList<Field> exchanged = order;
    const qsizetype d = exchanged.indexOf(Field::Day), m = exchanged.indexOf(Field::Month);
    std::swap(exchanged[d], exchanged[m]);
    return readFields(fields, exchanged);
}

// Of the "/", the first two stay, the third becomes a blank and the rest ":".
QString finalSeparators(const QString& text)
{
    QString out = text;
    int seen = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) != QLatin1Char('/'))
            continue;
        ++seen;
        if (seen == 3)
            out[i] = QLatin1Char(' ');
        else if (seen > 3)
            out[i] = QLatin1Char(':');
    }
    return out;
}

QStringList storedParts(const QString& text)
{
    QString parsed = ParseDateTime(text);
    parsed.replace(QLatin1Char(':'), kSlash).replace(QLatin1Char(' '), kSlash);
    return parsed.split(kSlash);
}

QString monthName(const QString& part)
{
    const double month = leadingNumber(part);
    if (!(month >= 1 && month < 13))
        return part;
    return RegionalSettings().monthName(int(month), QLocale::LongFormat);
}

QString capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

QString datePartText(const QStringList& p, int format, const QString& y)
{
    switch (format) {
    case 1: return shownDigits(p[2], 2) + kSlash + shownDigits(p[1], 2) + kSlash + y;
    case 2: return capitalised(monthName(p[1])) + QLatin1Char(' ') + y;
    case 3: return shownDigits(p[1], 2) + kSlash + y;
    case 4: return y;
    case 5: return shownDigits(p[1], 2) + kSlash + shownDigits(p[2], 2) + kSlash + y;
    default: return p[2] + QLatin1Char(' ') + monthName(p[1]) + QLatin1Char(' ') + y;
    }
}

} // namespace

DateClock SetDateClock(DateClock clock)
{
    DateClock previous = std::move(g_clock);
    g_clock = std::move(clock);
    return previous;
}

QLocale SetRegionalSettings(const QLocale& settings)
{
    const QLocale previous = RegionalSettings();
    g_settings = settings;
    return previous;
}

QLocale RegionalSettings()
{
    return g_settings ? *g_settings : QLocale();
}

QLocale ProgramLocale(const QLocale& system)
{
    if (system.language() == QLocale::C)
        return ProgramLanguage();
    return system;
}

QLocale ProgramLanguage()
{
    return QLocale(QLocale::French, QLocale::France);
}

QString NowStamp()
{
    // One reading of the clock: date and time of the same moment, even at midnight.
    return currentMoment().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString CollapseRepeats(const QString& text, const QString& c)
{
    if (c.isEmpty())
        return text;
    const QString single = c.left(1);
    const QString pair = single + single;
    QString out = text;
    qsizetype before;
    do {
        before = out.size();
        out.replace(pair, single, Qt::CaseInsensitive);
    } while (out.size() != before);
    return out;
}

QString ParseDateTime(const QString& text)
{
    int accepted = 0;
    QString out = TrimChar(takeParts(splitParts(unifySeparators(text)), &accepted), kSlash);
    if (accepted >= 2) {
        const qsizetype blank = out.indexOf(QLatin1Char(' '));
        const QString datePart = blank < 0 ? out : out.left(blank);
        const QString timePart = blank < 0 ? QString() : out.mid(blank + 1);
        const QString date = readDate(datePart).value_or(datePart);
        out = timePart.isEmpty() ? date : date + kSlash + timePart;
    }
    return finalSeparators(out);
}

bool IsCalendarDate(const QString& stored)
{
    const QStringList parts = stored.section(QLatin1Char(' '), 0, 0).split(kSlash);
    if (parts.size() > 3)
        return false;
    int numbers[3] = {0, 1, 1};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part.size() > 9
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return false;
        numbers[i] = part.toInt();
    }
    return QDate(numbers[0], numbers[1], numbers[2]).isValid();
}

QString FormatDateTimeParts(const QString& text, int format)
{
    if (text.isEmpty())
        return QString();
    QStringList p = storedParts(text);
    const qsizetype count = p.size();
    while (p.size() < 6)
        p.append(QString());
    const QString y = shownDigits(p[0], 4);
    if (format == 6)
        return count >= 6 ? p[3] + QLatin1Char(':') + p[4] + QLatin1Char(':') + p[5] : QString();
    if (format == 7 && count >= 3) {
        const auto year = partNumber(p[0]), month = partNumber(p[1]), day = partNumber(p[2]);
        const QDate date = year && month && day ? QDate(*year, *month, *day) : QDate();
        return date.isValid() ? RegionalSettings().toString(date, QLocale::ShortFormat) : datePartText(p, 1, y);
    }
    const QString d = datePartText(p, format == 7 ? 1 : format, y);
    const QString dash = QStringLiteral(" - ");
    const QChar colon = QLatin1Char(':');
    switch (count) {
    case 1: return y;
    case 2: return capitalised(monthName(p[1])) + QLatin1Char(' ') + y;
    case 3: return d;
    case 4: return d + dash + p[3] + colon;
    case 5: return d + dash + p[3] + colon + p[4] + colon;
    default: return d + dash + p[3] + colon + p[4] + colon + p[5];
    }
}

QString NormaliseDate(const QString& text, bool isStart)
{
    QStringList p = storedParts(text);
    p.resize(6);
    static const char* const startFill[] = {"", "01", "01", "00", "00", "00.0000009"};
    static const char* const endFill[] = {"", "12", "31", "24", "59", "59.9999991"};
    for (int i = 1; i < 6; ++i) {
        if (p[i].isEmpty())
            p[i] = QString::fromLatin1(isStart ? startFill[i] : endFill[i]);
    }
    return p[0] + kSlash + p[1] + kSlash + p[2] + QLatin1Char(' ') + p[3] + QLatin1Char(':') + p[4]
           + QLatin1Char(':') + p[5];
}
