#include "platform/db/internal/values.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "platform/db/collation.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/types.h"

namespace db::detail {

namespace {

bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    return isIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

QString dateText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QLatin1String(kDateFormat));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    return v.toString();
}

QVariant integerVariant(qint64 n)
{
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        return QVariant(int(n));
    return QVariant(qlonglong(n));
}

QString unquote(const QString& text)
{
    if (text.size() >= 2) {
        const QChar q = text.front();
        if ((q == u'"' || q == u'\'') && text.back() == q)
            return text.mid(1, text.size() - 2).replace(QString(2, q), QString(q));
    }
    return text;
}

} // namespace

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value, QByteArray& kept)
{
    if (!value.isValid()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int64(statement, index, value.toBool() ? -1 : 0);
        return;
    case QMetaType::Double: case QMetaType::Float:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    case QMetaType::QByteArray:
        kept = value.toByteArray();
        if (kept.isEmpty())
            sqlite3_bind_zeroblob(statement, index, 0);
        else
            sqlite3_bind_blob64(statement, index, kept.constData(), sqlite3_uint64(kept.size()), SQLITE_STATIC);
        return;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        kept = dateText(value).toUtf8();
        sqlite3_bind_text(statement, index, kept.constData(), int(kept.size()), SQLITE_STATIC);
        return;
    default:
        break;
    }
    if (isIntegral(value)) {
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    }
    // A text of length 0 is a value, never Null: bind a real empty text.
    kept = value.toString().toUtf8();
    sqlite3_bind_text(statement, index, kept.isNull() ? "" : kept.constData(), int(kept.size()), SQLITE_STATIC);
}

namespace {

// The number written by `count` ASCII digits from `from`; -1 when one is no digit.
int digits(QStringView text, qsizetype from, int count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The day of the stored form "yyyy/MM/dd" at the start of the text; invalid when it is not.
QDate storedDay(QStringView text)
{
    if (text.size() < 10 || text[4] != u'/' || text[7] != u'/')
        return {};
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

// A local moment as Qt makes it, each different moment made once. Making a local-time
// QDateTime asks the C library for the zone's offset, and glibc looks at the time-zone file
// again at each such call; a column holds the same moments over and over (a day, a stamp
// shared by every row an import wrote), and a copy costs nothing. Forgotten when TZ changes.
class LocalMoments
{
public:
    QDateTime at(QDate day, QTime time)
    {
        const char* zone = std::getenv("TZ");
        if (zone ? m_zone != zone : !m_zone.isNull()) {
            m_slots.fill(Slot{});
            m_zone = zone ? QByteArray(zone) : QByteArray();
        }
        const qint64 key = day.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
        Slot& slot = m_slots[size_t(quint64(key) * 0x9E3779B97F4A7C15ull >> 56) % m_slots.size()];
        if (!slot.filled || slot.key != key) {
            slot.value = make(day, time);
            slot.key = key;
            slot.filled = true;
        }
        return slot.value;
    }
    virtual ~LocalMoments() = default;

protected:
    virtual QDateTime make(QDate day, QTime time) { return QDateTime(day, time); }

private:
    struct Slot
    {
        qint64 key = 0;
        bool filled = false;
        QDateTime value;
    };
    std::array<Slot, 256> m_slots{};
    QByteArray m_zone;
};

// The zone's offset at that moment; nullopt when the C library cannot tell.
std::optional<long> offsetAt(std::time_t at, std::tm* local = nullptr)
{
    std::tm broken{};
    if (!localtime_r(&at, &broken))
        return std::nullopt;
    if (local)
        *local = broken;
    return broken.tm_gmtoff;
}

// Whether the offset at that moment is the one at two days before and two days after it.
bool sameOffsetAround(std::time_t at, long offset)
{
    return offsetAt(at - 2 * 86400) == offset && offsetAt(at + 2 * 86400) == offset;
}

// Whether the zone's clock changes within two days of that local time (or the C library
// cannot tell): near a change, a time may be skipped or come twice, and Qt's parser then
// picks the offset in its own way. Away from one, the time has one offset whoever asks.
bool nearClockChange(QDate day, QTime time)
{
    std::tm local{};
    local.tm_year = day.year() - 1900;
    local.tm_mon = day.month() - 1;
    local.tm_mday = day.day();
    local.tm_hour = time.hour();
    local.tm_min = time.minute();
    local.tm_sec = time.second();
    local.tm_isdst = -1;
    const std::time_t at = std::mktime(&local);
    if (at == std::time_t(-1))
        return true;
    return !sameOffsetAround(at, local.tm_gmtoff);
}

// The same answer found without mktime, which glibc makes look at the time-zone file again
// at each call: the moment is guessed from the last offset found, and taken when the zone
// shows exactly that local time there. Such a moment is the one mktime finds, unless the time
// comes twice, and then the clock changes between the two, within two days of either: near
// a change either way. A guess that misses (a change, a skipped time) asks mktime.
class ClockChanges
{
public:
    bool near(QDate day, QTime time)
    {
        const qint64 local = (day.toJulianDay() - kEpochDay) * 86400 + time.msecsSinceStartOfDay() / 1000;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const qint64 guess = local - m_offset;
            const auto at = std::time_t(guess);
            std::tm shown{};
            const std::optional<long> offset = qint64(at) == guess ? offsetAt(at, &shown) : std::nullopt;
            if (!offset)
                break;
            if (shown.tm_year == day.year() - 1900 && shown.tm_mon == day.month() - 1 && shown.tm_mday == day.day()
                && shown.tm_hour == time.hour() && shown.tm_min == time.minute() && shown.tm_sec == time.second())
                return !sameOffsetAround(at, *offset);
            if (*offset == m_offset)
                break;
            m_offset = *offset;
        }
        return nearClockChange(day, time);
    }

private:
    static constexpr qint64 kEpochDay = 2440588; // 1970/01/01
    long m_offset = 0;
};

// A moment of the stored form as Qt's parser reads it: made directly away from a change of
// the clock, by the parser itself near one.
class ParsedMoments final : public LocalMoments
{
protected:
    QDateTime make(QDate day, QTime time) override
    {
        // Made first: its mktime has the C library read the zone again, so that the look
        // for a change near it, which does not, sees the zone as it now is.
        QDateTime direct(day, time);
        if (!m_changes.near(day, time))
            return direct;
        return QDateTime::fromString(QStringLiteral("%1 %2").arg(day.toString(QStringLiteral("yyyy/MM/dd")),
                                                                time.toString(QStringLiteral("hh:mm:ss"))),
                                     QLatin1String(kDateFormat));
    }

private:
    ClockChanges m_changes;
};

// A day alone at its midnight, as QDateTime(day, midnight) makes it.
QDateTime localMidnight(QDate day)
{
    thread_local LocalMoments moments;
    return moments.at(day, QTime(0, 0));
}

QDateTime parsedMoment(QDate day, QTime time)
{
    thread_local ParsedMoments moments;
    return moments.at(day, time);
}

enum PackedTag : char { packedNull, packedInteger, packedReal, packedText, packedBytes };

// Seven bits a byte, the high bit set on all but the last: small numbers and lengths take one.
void appendVarint(std::string& out, quint64 n)
{
    while (n >= 0x80) {
        out.push_back(char(n | 0x80));
        n >>= 7;
    }
    out.push_back(char(n));
}

quint64 takeVarint(const char*& p)
{
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*p++);
        n |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return n;
    }
}

} // namespace

QDateTime storedMoment(const QString& text)
{
    // Qt's parser makes several local times for each text it reads; the stored form is
    // read here, and anything else, or a moment the zone skips, is left to Qt.
    if (text.size() == 19 && text[10] == u' ' && text[13] == u':' && text[16] == u':') {
        const QDate day = storedDay(text);
        const int hour = digits(text, 11, 2);
        const int minute = digits(text, 14, 2);
        const int second = digits(text, 17, 2);
        if (day.isValid() && hour >= 0 && minute >= 0 && second >= 0 && QTime::isValid(hour, minute, second)) {
            const QDateTime when = parsedMoment(day, QTime(hour, minute, second));
            if (when.isValid())
                return when;
        }
    }
    return QDateTime::fromString(text, QLatin1String(kDateFormat));
}

QVariant dateOfText(const QString& text)
{
    if (text.size() == 10) {
        // A day alone never reads as a moment: its midnight, as made by QDate's own reading.
        const QDate day = storedDay(text);
        if (day.isValid())
            return QVariant(localMidnight(day));
    }
    const QDateTime when = storedMoment(text);
    if (when.isValid())
        return QVariant(when);
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant(text);
}

QVariant readValue(sqlite3_stmt* statement, int column, int jetType)
{
    const int storage = sqlite3_column_type(statement, column);
    if (storage == SQLITE_NULL)
        return QVariant();
    auto text = [&] {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(statement, column));
    };
    switch (jetType) {
    case dbBoolean:
        return QVariant(sqlite3_column_int64(statement, column) != 0);
    case dbByte: case dbInteger: case dbLong:
        return integerVariant(sqlite3_column_int64(statement, column));
    case dbCurrency: case dbSingle: case dbDouble:
        return QVariant(sqlite3_column_double(statement, column));
    case dbText: case dbMemo:
        return QVariant(text());
    case dbDate:
        return dateOfText(text());
    case dbLongBinary: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(p ? p : "", sqlite3_column_bytes(statement, column)));
    }
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return integerVariant(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(p ? p : "", sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant(text());
    }
}

// Reads the column as readValue does: the same storage asked of SQLite for each field type.
void packValue(std::string& out, sqlite3_stmt* statement, int column, int jetType)
{
    const int storage = sqlite3_column_type(statement, column);
    PackedTag tag = packedText;
    if (storage == SQLITE_NULL) {
        out.push_back(char(packedNull));
        return;
    }
    switch (jetType) {
    case dbBoolean: case dbByte: case dbInteger: case dbLong: tag = packedInteger; break;
    case dbCurrency: case dbSingle: case dbDouble: tag = packedReal; break;
    case dbText: case dbMemo: case dbDate: tag = packedText; break;
    case dbLongBinary: tag = packedBytes; break;
    default:
        tag = storage == SQLITE_INTEGER ? packedInteger
            : storage == SQLITE_FLOAT   ? packedReal
            : storage == SQLITE_BLOB    ? packedBytes
                                        : packedText;
        break;
    }
    out.push_back(char(tag));
    if (tag == packedInteger) {
        const qint64 n = sqlite3_column_int64(statement, column);
        appendVarint(out, (quint64(n) << 1) ^ quint64(n >> 63)); // small negatives stay small
    } else if (tag == packedReal) {
        const double d = sqlite3_column_double(statement, column);
        out.append(reinterpret_cast<const char*>(&d), sizeof d);
    } else {
        const char* p = tag == packedText ? reinterpret_cast<const char*>(sqlite3_column_text(statement, column))
                                          : static_cast<const char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        appendVarint(out, quint64(size));
        out.append(p ? p : "", size_t(size));
    }
}

QVariant unpackValue(const char*& p, int jetType)
{
    const char tag = *p++;
    switch (tag) {
    case packedInteger: {
        const quint64 z = takeVarint(p);
        const auto n = qint64((z >> 1) ^ (~(z & 1) + 1));
        return jetType == dbBoolean ? QVariant(n != 0) : integerVariant(n);
    }
    case packedReal: {
        double d = 0;
        std::memcpy(&d, p, sizeof d);
        p += sizeof d;
        return QVariant(d);
    }
    case packedText: case packedBytes: {
        const auto size = int(takeVarint(p));
        const char* bytes = p;
        p += size;
        if (tag == packedBytes)
            return QVariant(QByteArray(bytes, size));
        const QString text = QString::fromUtf8(bytes, size);
        return jetType == dbDate ? dateOfText(text) : QVariant(text);
    }
    default:
        return QVariant();
    }
}

QVariant coerceToField(const QVariant& value, int jetType)
{
    if (!value.isValid())
        return QVariant();
    bool ok = true;
    switch (jetType) {
    case dbBoolean: {
        if (value.typeId() == QMetaType::Bool)
            return value;
        if (isNumber(value))
            return QVariant(value.toDouble() != 0);
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("vrai"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("faux"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        const double n = t.toDouble(&ok);
        if (!ok)
            throw engineError(errTypeConversion);
        return QVariant(n != 0);
    }
    case dbByte: case dbInteger: case dbLong: {
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? -1 : 0);
        double n = 0;
        if (isIntegral(value))
            return integerVariant(value.toLongLong());
        n = isNumber(value) ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
        if (!ok || std::isnan(n)) // "nan" reads as a number but is none
            throw engineError(errTypeConversion);
        const double rounded = std::nearbyint(n);
        if (rounded < double(std::numeric_limits<qint64>::min()) || rounded > double(std::numeric_limits<qint64>::max()))
            throw engineError(errNumericOverflow);
        return integerVariant(qint64(rounded));
    }
    case dbCurrency: case dbSingle: case dbDouble: {
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? -1.0 : 0.0);
        const double n = isNumber(value) ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
        if (!ok || std::isnan(n))
            throw engineError(errTypeConversion);
        return QVariant(n);
    }
    case dbDate:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        if (value.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        return QVariant(value.toString());
    case dbLongBinary:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return QVariant(value.toString().toUtf8());
    default:
        if (value.typeId() == QMetaType::QString)
            return value;
        if (value.typeId() == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"));
        return QVariant(value.toString());
    }
}

QVariant defaultFromText(const QString& text, int jetType)
{
    QString t = text.trimmed();
    if (t.startsWith(u'='))
        t = t.mid(1).trimmed();
    if (t.isEmpty())
        return jetType == dbBoolean ? QVariant(false) : QVariant();
    bool ok = false;
    switch (jetType) {
    case dbBoolean: {
        const QString u = unquote(t);
        if (u.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || u.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
            || u.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        const double n = u.toDouble(&ok);
        return QVariant(ok && n != 0);
    }
    case dbByte: case dbInteger: case dbLong: case dbCurrency: case dbSingle: case dbDouble: {
        const bool real = jetType == dbCurrency || jetType == dbSingle || jetType == dbDouble;
        const QString u = unquote(t);
        if (u.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return real ? QVariant(-1.0) : QVariant(-1);
        if (u.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return real ? QVariant(0.0) : QVariant(0);
        const double n = u.toDouble(&ok);
        if (!ok)
            return QVariant();
        return real ? QVariant(n) : integerVariant(qint64(std::nearbyint(n)));
    }
    case dbText: case dbMemo: case dbDate:
        return QVariant(unquote(t));
    default:
        return QVariant();
    }
}

QString sqlLiteral(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (isIntegral(value))
        return QString::number(value.toLongLong());
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    QString text = value.typeId() == QMetaType::QDateTime ? dateText(value) : value.toString();
    return u'\'' + text.replace(u'\'', QLatin1String("''")) + u'\'';
}

bool valuesEqual(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText && bText)
        return sameText(a.toString(), b.toString());
    const bool aNum = isNumber(a) || a.typeId() == QMetaType::Bool;
    const bool bNum = isNumber(b) || b.typeId() == QMetaType::Bool;
    auto number = [](const QVariant& v, bool* ok) {
        if (v.typeId() == QMetaType::Bool) {
            *ok = true;
            return v.toBool() ? -1.0 : 0.0;
        }
        if (isNumber(v)) {
            *ok = true;
            return v.toDouble();
        }
        return v.toString().trimmed().toDouble(ok);
    };
    if (aNum || bNum) {
        bool okA = false;
        bool okB = false;
        const double x = number(a, &okA);
        const double y = number(b, &okB);
        return okA && okB && x == y;
    }
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return sameText(a.toString(), b.toString());
}

} // namespace db::detail
