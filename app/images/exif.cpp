/*
 * Reads and writes the EXIF items of one opened image, kept in an `Open` state that holds the file
 * path or in-memory bytes, the picture size and an `imaging::ExifBlock`. `OpenFile` fills that
 * state and `CloseFile` drops it. `GetExifData` turns an item's raw bytes into a `Variant` by its
 * EXIF type, through `converted` and the number and text helpers. `SetExifData` changes items only
 * in the block, and `SaveFile` re-encodes the decoded picture as a JPEG that carries the block.
 */
#include "images/exif.h"

#include <QDateTime>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVariantList>
#include <QtEndian>

#include "common/dates.h"
#include "common/windows1252.h"
#include "images/images_log.h"
#include "platform/imaging/exif_block.h"
#include "platform/imaging/image_reader.h"

namespace images {

namespace {

// The EXIF field type codes as they appear in `item.type`; `converted` switches on them.
enum ExifType : quint16 {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kSByte = 6,
    kUndefined = 7,
    kSShort = 8,
    kSLong = 9,
    kSRational = 10,
    kFloat = 11,
    kDouble = 12,
};

constexpr int kThumbnailQuality = 50;

// Tries strict UTF-8 first; a stateless decoder makes `hasError` reflect only these bytes. On any
// invalid sequence the whole array is read as Windows-1252 instead.
QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromWindows1252(bytes);
}

// The text of an ASCII item: its bytes up to the first NUL.
QString asciiText(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return decodeText(nul < 0 ? bytes : bytes.left(nul));
}

// "yyyy:mm:dd hh:mm:ss" by the positions of its parts; Null when one is not a number or
// out of range.
Variant exifDateTime(const QString& text)
{
    // Reads a fixed-width digit field; once `ok` is false it stays false. The separators at
    // positions 4, 7, 10, 13 and 16 are never checked. Example: "2021:05" fails at the day, whose
    // `mid` is empty.
    const auto part = [&](int from, int length, bool& ok) {
        const QString digits = text.mid(from, length);
        ok = ok && digits.size() == length;
        for (const QChar c : digits)
            ok = ok && c.isDigit();
        return ok ? digits.toInt() : 0;
    };
    bool ok = true;
    const int year = part(0, 4, ok);
    const int month = part(5, 2, ok);
    const int day = part(8, 2, ok);
    const int hour = part(11, 2, ok);
    const int minute = part(14, 2, ok);
    const int second = part(17, 2, ok);
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // `QDate` and `QTime` reject values such as month 13 or 25 hours, and year 0 is refused
    // explicitly.
    if (!ok || year < 1 || !date.isValid() || !time.isValid())
        return Variant::null();
    return Variant(QVariant(QDateTime(date, time)));
}

// Builds the eight-character binary text, most significant bit first, by subtracting powers of
// two. Example: 25 is 16+8+1, giving "00011001".
QString flashBits(qint64 v)
{
    QString bits;
    for (int i = 7; i >= 0; --i) {
        const qint64 power = qint64(1) << i;
        if (v >= power) {
            bits += QLatin1Char('1');
            v -= power;
        } else {
            bits += QLatin1Char('0');
        }
    }
    return bits;
}

// Reads as many whole little-endian values of `T` as the bytes hold and drops a partial tail.
// Example: 5 bytes read as `quint16` give 2 values.
template <typename T>
QVariantList numbers(const QByteArray& bytes)
{
    QVariantList out;
    const qsizetype count = bytes.size() / qsizetype(sizeof(T));
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out << QVariant::fromValue(qFromLittleEndian<T>(bytes.constData() + i * qsizetype(sizeof(T))));
    return out;
}

// Unsigned SHORT values widen to 32 bits and unsigned LONG ones to 64, so that no value
// turns negative.
QVariantList widened(const QVariantList& values, bool toLong)
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant& v : values)
        out << (toLong ? QVariant(qint64(v.toULongLong())) : QVariant(qint32(v.toUInt())));
    return out;
}

// No values give the empty `Variant`, one value gives a scalar, and several give a list.
Variant oneOrList(const QVariantList& values)
{
    if (values.isEmpty())
        return Variant();
    if (values.size() == 1)
        return Variant(values.first());
    return Variant(QVariant(values));
}

Variant converted(const imaging::ExifItem& item)
{
    const QByteArray& bytes = item.bytes;
    switch (item.type) {
    case kAscii:
        if (item.tag == kDateTimeOriginal || item.tag == kDateTimeDigitized)
            return exifDateTime(asciiText(bytes));
        return Variant(asciiText(bytes));
    case kShort:
    case kSShort: {
        const QVariantList values = item.type == kShort ? widened(numbers<quint16>(bytes), false) : numbers<qint16>(bytes);
        if (item.tag == kFlash)
            return values.isEmpty() ? Variant() : Variant(flashBits(values.first().toLongLong()));
        return oneOrList(values);
    }
    case kLong:
        return oneOrList(widened(numbers<quint32>(bytes), true));
    case kSLong:
    case kFloat:
        return oneOrList(numbers<qint32>(bytes));
    case kRational: {
        // The bytes are cut to a multiple of 8 so each rational keeps both its numerator and
        // denominator, giving a flat list num, den, num, den. Even one rational comes as a
        // two-element list.
        const QVariantList parts = widened(numbers<quint32>(bytes.left(bytes.size() / 8 * 8)), true);
        return parts.isEmpty() ? Variant() : Variant(QVariant(parts));
    }
    case kSRational:
    case kDouble: {
        const QVariantList parts = numbers<qint32>(bytes.left(bytes.size() / 8 * 8));
        return parts.isEmpty() ? Variant() : Variant(QVariant(parts));
    }
    case kByte:
    case kSByte:
    case kUndefined:
        if (item.tag == kMakerNote || item.tag == kExifVersion || item.tag == kFlashpixVersion)
            return Variant(decodeText(bytes));
        return oneOrList(item.type == kSByte ? numbers<qint8>(bytes) : numbers<quint8>(bytes));
    default:
        return Variant();
    }
}

// A date-time as its EXIF text: from a date, a date-time, or a text that reads as one.
QString exifDateText(const Variant& value)
{
    // Accepts a `QDateTime`, a `QDate` taken at midnight, or any other value read as text.
    QDateTime moment;
    if (value.hasValue() && value.value().typeId() == QMetaType::QDateTime)
        moment = value.value().toDateTime();
    else if (value.hasValue() && value.value().typeId() == QMetaType::QDate)
        moment = QDateTime(value.value().toDate(), QTime(0, 0));
    else if (value.hasValue()) {
        // The output of `ParseDateTime` is tried first as "yyyy/MM/dd HH:mm:ss", then as a bare
        // date at midnight.
        const QString stored = ParseDateTime(value.toString().trimmed());
        moment = QDateTime::fromString(stored, QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime(QDate::fromString(stored, QStringLiteral("yyyy/MM/dd")), QTime(0, 0));
    }
    // An unreadable value or a year outside 0 to 9999 gives empty text, which makes `SetExifData`
    // refuse.
    if (!moment.isValid() || moment.date().year() < 0 || moment.date().year() > 9999)
        return QString();
    return moment.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

} // namespace

struct Cl_Exif::Open
{
    QString path;     // the file, or empty for a picture held in memory
    QByteArray bytes; // the picture held in memory (an embedded thumbnail)
    QSize size;
    imaging::ExifBlock exif;
};

Cl_Exif::Cl_Exif() = default;

Cl_Exif::~Cl_Exif()
{
    CloseFile();
}

bool Cl_Exif::OpenFile(const QString& pFile)
{
    CloseFile();
    // `CloseFile` has already run, so every false return leaves nothing open.
    if (pFile.isEmpty())
        return false;
    const QSize size = imaging::ImageSize(pFile);
    if (!size.isValid())
        return false;
    auto open = std::make_unique<Open>();
    open->path = pFile;
    open->size = size;
    // The file counts as open once its size is known; the answer does not depend on this read.
    open->exif.read(pFile);
    m_open = std::move(open);
    return true;
}

void Cl_Exif::CloseFile()
{
    m_open.reset();
}

Variant Cl_Exif::GetExifData(qint32 pTag, const QString& sFicThumbnail)
{
    // Starts as Null, and the width and length fallback below applies only while it is still Null.
    Variant result = Variant::null();
    if (m_open && m_open->exif.count() > 0) {
        if (pTag == kThumbnailData) {
            const QByteArray thumbnail = m_open->exif.thumbnail();
            if (!thumbnail.isEmpty()) {
                // Once a thumbnail exists the result becomes Empty, so a missing file name or an
                // undecodable thumbnail gives Empty rather than Null.
                result = Variant();
                const QSize size = imaging::ImageSize(thumbnail);
                if (size.isValid() && !sFicThumbnail.isEmpty()) {
                    // The thumbnail replaces the open image, so `SaveFile` reads the picture from
                    // bytes; the previous open state is released here.
                    auto held = std::make_unique<Open>();
                    held->bytes = thumbnail;
                    held->size = size;
                    m_open = std::move(held);
                    result = Variant(SaveFile(sFicThumbnail, kThumbnailQuality));
                    m_open.reset();
                }
            }
        } else if (const std::optional<imaging::ExifItem> item = m_open->exif.item(quint32(pTag))) {
            // An item present but without bytes reads as Empty.
            result = item->bytes.isEmpty() ? Variant() : converted(*item);
        }
    }
    if (result.isNull() && (pTag == kImageWidth || pTag == kImageLength)) {
        const QSize size = m_open ? m_open->size : QSize(0, 0);
        result = Variant(qint32(pTag == kImageWidth ? size.width() : size.height()));
    }
    return result;
}

bool Cl_Exif::ExtractThumbnail(const QString& sFicThumb)
{
    const Variant saved = GetExifData(kThumbnailData, sFicThumb);
    // Only a boolean `true` from `SaveFile` counts; Null or Empty give false.
    return saved.hasValue() && saved.value().typeId() == QMetaType::Bool && saved.value().toBool();
}

bool Cl_Exif::SetExifData(qint32 pTag, const Variant& pValue)
{
    if (!m_open)
        return false;
    imaging::ExifItem item;
    item.tag = quint32(pTag);
    // Every written item is ASCII, and a trailing NUL is appended below.
    item.type = kAscii;
    if (pTag == kImageDescription || pTag == kArtist) {
        // Stored as UTF-8, which `decodeText` reads back.
        item.bytes = pValue.toString().toUtf8();
    } else if (pTag == kDateTimeOriginal) {
        const QString text = exifDateText(pValue);
        if (text.isEmpty())
            return false;
        // The date text holds only digits, colons and a space, so Latin-1 encodes it exactly.
        item.bytes = text.toLatin1();
    } else {
        return false;
    }
    item.bytes.append('\0');
    // The change stays in the block until `SaveFile` writes it out.
    return m_open->exif.setItem(item);
}

bool Cl_Exif::SaveFile(const QString& pFile, qint16 pQuality)
{
    if (!m_open || pFile.isEmpty())
        return false;
    // An empty path means the open image is a thumbnail held in memory.
    const QImage picture = m_open->path.isEmpty() ? imaging::ReadImage(m_open->bytes) : imaging::ReadImage(m_open->path);
    if (picture.isNull()) {
        qCDebug(lcImages) << "no picture to save from" << m_open->path;
        return false;
    }
    const QByteArray jpeg = m_open->exif.jpeg(picture, pQuality);
    if (jpeg.isEmpty())
        return false;
    // `QSaveFile` writes to a temporary file and replaces the target only on `commit`, so a failed
    // write leaves any existing file unchanged.
    QSaveFile out(pFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size())
        return false;
    return out.commit();
}

QString Cl_Exif::ItemText(qint32 pTag) const
{
    if (!m_open)
        return QString();
    const std::optional<imaging::ExifItem> item = m_open->exif.item(quint32(pTag));
    // Items of other types give empty text here, whereas `GetExifData` converts them.
    if (!item || item->type != kAscii)
        return QString();
    return asciiText(item->bytes);
}

} // namespace images
