/*
 * Reads localities and writes them out as CSV, KML, GPS TrackMaker (GTM) and AutoCAD script files.
 * Each point exporter takes a PointSource that feeds ExportLocality values one at a time, either
 * from a list or straight from Cl_Localite through ForEachExportLocality. The KML, GTM and script
 * writers stream through StreamedFile, which flushes every 64 KiB and commits only at the end. A
 * source that yields no point, or any write error, leaves no new file and any earlier file
 * untouched. Points with non-finite or unwritable coordinates are skipped, but they still count as
 * listed.
 */
#include "mapview/map_exports.h"

#include <QBuffer>
#include <QDate>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/colours_units.h"
#include "common/csv_text.h"
#include "common/dates.h"
#include "common/windows1252.h"
#include "localities/locality_model.h"
#include "models/model_table.h"
#include "platform/desktop/message_service.h"

namespace mapview {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Writes the whole file or nothing; the reason of a failure in `reason`.
bool saveWhole(const QString& file, const QByteArray& bytes, QString* reason = nullptr)
{
    QSaveFile out(file);
    // A short write counts as a failure, the same as an open error. Either one cancels the file so
    // the old one stays as it was.
    bool written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    if (written)
        written = out.commit();
    else
        out.cancelWriting();
    // The reason is taken before returning, while out still holds its error string.
    if (!written && reason)
        *reason = out.errorString();
    return written;
}

// A file written as its bytes come, through a buffer of a fixed size, and kept only when
// committed whole: memory stays flat however many points go in.
class StreamedFile
{
public:
    explicit StreamedFile(const QString& file) : m_out(file)
    {
        m_ok = m_out.open(QIODevice::WriteOnly);
        // The extra 4096 bytes leave room for the piece that crosses the 64 KiB mark, because
        // spill only flushes after a piece is appended.
        m_buffer.reserve(kChunk + 4096);
    }

    // Where the next bytes go; spill() after each piece.
    QByteArray& bytes() { return m_buffer; }
    void spill()
    {
        if (m_buffer.size() >= kChunk)
            flush();
    }
    // Writes over bytes already written at `offset`, then goes on at the end.
    void overwrite(qint64 offset, const QByteArray& bytes)
    {
        flush();
        const qint64 end = m_out.pos();
        // Once any write or seek fails, m_ok stays false, and commit will cancel instead of
        // saving.
        m_ok = m_ok && m_out.seek(offset) && m_out.write(bytes) == bytes.size() && m_out.seek(end);
    }
    bool commit()
    {
        flush();
        // A failed write earlier means the partial file is discarded rather than committed.
        if (m_ok)
            return m_out.commit();
        m_out.cancelWriting();
        return false;
    }
    // Leaves no file, and any earlier one as it was.
    void cancel() { m_out.cancelWriting(); }

private:
    static constexpr qsizetype kChunk = 1 << 16;

    void flush()
    {
        if (m_ok && !m_buffer.isEmpty())
            m_ok = m_out.write(m_buffer) == m_buffer.size();
        // The buffer is emptied even after a failed write. Its reserved capacity is kept for the
        // next pieces.
        m_buffer.resize(0);
    }

    QSaveFile m_out;
    QByteArray m_buffer;
    bool m_ok = false;
};

PointSource listSource(const QList<ExportLocality>& points)
{
    // Holds a reference to the list, so the source must be called while the list is still alive.
    // The overloads below call it at once.
    return [&points](const PointVisitor& visit) {
        for (const ExportLocality& point : points)
            visit(point);
    };
}

bool finite(const ExportLocality& point)
{
    return std::isfinite(point.longitude) && std::isfinite(point.latitude) && std::isfinite(point.altitude);
}

// ---- KML

// The text without the characters that XML 1.0 cannot hold: controls other than tab, line
// feed and carriage return, lone surrogates, U+FFFE and U+FFFF.
QString xmlChars(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A high surrogate is kept only together with the low one that follows it. A high
        // surrogate with nothing valid after it is dropped.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                kept += text.at(i);
                kept += text.at(++i);
            }
            continue;
        }
        if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            continue;
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        kept += QChar(c);
    }
    return kept;
}

// The text as character data, its "]]>" split across two sections.
QString cdata(const QString& text)
{
    QString inner = xmlChars(text);
    // For example, "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>": the first section ends after
    // "]]" and the second begins with ">".
    inner.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + inner + QStringLiteral("]]>");
}

// A placemark's description: its GPS reference when it has one, then its date, as HTML.
QString description(const ExportLocality& point)
{
    QString html;
    const QString ref = point.gpsRef.trimmed();
    // A reference that is only blanks adds no line. Both the reference and the date are
    // HTML-escaped because the text ends up inside CDATA as HTML.
    if (!ref.isEmpty())
        html = QStringLiteral("<i>Ref. GPS: ") + ref.toHtmlEscaped() + QStringLiteral("</i><br>");
    return html + QStringLiteral("<font color=\"red\">Date: ") + point.dateModify.toHtmlEscaped()
        + QStringLiteral("</font>");
}

// ---- GPS TrackMaker

// Little-endian fields of a GTM file.
class GtmBytes
{
public:
    explicit GtmBytes(QByteArray& out) : m_out(out) {}

    void byte(quint8 value) { m_out += char(value); }
    void zeros(int count) { m_out.append(count, '\0'); }
    void int16(qint16 value) { put(qToLittleEndian(value)); }
    void int32(qint32 value) { put(qToLittleEndian(value)); }
    void float32(float value)
    {
        quint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void float64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        put(qToLittleEndian(bits));
    }
    // A text of exactly `size` bytes, cut or filled with blanks.
    void text(const QByteArray& bytes, int size)
    {
        m_out += bytes.left(size);
        // For example, "ab" with size 5 is written as "ab" plus three blanks. A text longer than
        // size is cut to its first size bytes.
        m_out.append(size - std::min<qsizetype>(size, bytes.size()), ' ');
    }
    // A counted text: its length on 16 bits, then its bytes (cut to what 16 bits count).
    void string(const QByteArray& bytes)
    {
        // Cut to 32767 bytes, so the 16-bit length is never negative.
        const QByteArray kept = bytes.left(std::numeric_limits<qint16>::max());
        int16(qint16(kept.size()));
        m_out += kept;
    }
    void string(const char* latin) { string(QByteArray(latin)); }

private:
    template <typename T>
    void put(T value)
    {
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    QByteArray& m_out;
};

constexpr int kStyles = 4;
// Where the header holds the number of waypoint records.
constexpr qint64 kGtmWaypointCount = 35;

void gtmHeader(GtmBytes& out, qint32 waypoints)
{
    out.int16(211);
    out.text("TrackMaker", 10);
    out.zeros(7);
    out.int32(0);
    out.int32(0xFFFFFF);
    out.int32(kStyles);
    out.int32(0);
    // WritePointsGTM passes 0 here and later overwrites it at kGtmWaypointCount with the real
    // count.
    out.int32(waypoints);
    out.int32(0);
    out.int32(0);
    out.zeros(16);
    out.int32(1); // one image record
    out.int32(0);
    out.int32(0);
    out.zeros(4);
    out.int16(0);
    out.int16(-1);
    out.zeros(4);
    out.zeros(8);
    out.int16(-1); // the file holds an image
    out.int16(0);
    for (int i = 0; i < 4; ++i)
        out.string("");
}

void gtmImage(GtmBytes& out, const ExportMap& map, qint32 bitmapSize)
{
    out.string("GTMImage1.bmp");
    out.string("Example of Map Image calibrated in GTM");
    out.float32(float(map.west));
    out.float32(float(map.north));
    // Width and height are the distances between the edges, without sign, in single precision.
    out.float32(float(std::abs(map.east - float(map.west))));
    out.float32(float(std::abs(map.south - float(map.north))));
    out.int32(bitmapSize);
    out.int32(0);
    out.int32(0);
    out.byte(0);
    out.byte(1);
}

void gtmWaypoint(GtmBytes& out, const ExportLocality& point)
{
    const QString ref = point.gpsRef.trimmed();
    out.float64(point.latitude);
    out.float64(point.longitude);
    // The 10-byte short name is the GPS reference, or the name when the point has no reference.
    // The full name follows as a counted text.
    out.text(ToWindows1252(ref.isEmpty() ? point.name : ref), 10);
    out.string(ToWindows1252(point.name));
    out.int16(48);
    out.byte(3);
    // A date that cannot be read is written as 0.
    out.int32(GtmSeconds(point.dateModify));
    out.int16(0);
    out.float32(float(point.altitude));
    out.int16(0);
}

void gtmStyle(GtmBytes& out, int number)
{
    out.int32(-11);
    out.string("Times New Roman");
    out.byte(quint8(number - 1));
    out.int32(0);
    out.int32(400);
    out.int32(0);
    out.byte(139);
    // Only the last of the kStyles records sets this field to -1.
    out.int16(number == kStyles ? -1 : 0);
    out.int32(0xFFFF);
    out.byte(0);
    out.byte(0);
    out.byte(0);
    out.byte(1);
}

// The picture as the bytes of a Windows bitmap file; empty when there is none.
QByteArray bitmapBytes(const QImage& picture)
{
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    // A failed save gives empty bytes as well. The image record then states size 0 and no bitmap
    // is appended.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        bytes.clear();
    return bytes;
}

// ---- AutoCAD script

// A number as the script holds it in single precision.
QString single(double value)
{
    return PlainDecimal(double(float(value)), 7);
}

bool fitsSingle(double value)
{
    // True only when the value stays finite as a float. For example, 1e39 becomes infinity and its
    // point is left out of the script.
    return std::isfinite(float(value));
}

// A path the script reader takes as one quoted argument: no double quote ends it early and
// no line break or other control character ends the command.
bool scriptArgument(const QString& path)
{
    return std::none_of(path.cbegin(), path.cend(), [](QChar c) {
        // Also rejects C1 controls, DEL, and the Unicode line and paragraph separators.
        return c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

QList<qint32> PointListIDs(const QString& sIDItems)
{
    QList<qint32> IDs;
    // Items that are not integers are skipped, while order and duplicates are kept. For example,
    // "3, 7,x,,9" gives {3, 7, 9}.
    for (const QString& item : sIDItems.split(u',')) {
        bool ok = false;
        const qint32 id = item.trimmed().toInt(&ok, 10);
        if (ok)
            IDs << id;
    }
    return IDs;
}

void ForEachExportLocality(Cl_Localite& localities, const QList<qint32>& IDs, const PointVisitor& visit)
{
    // One object is reused for every ID, so a visitor that keeps the point must copy it, as
    // ReadExportLocalities does.
    ExportLocality point;
    for (const qint32 id : IDs) {
        const Cl_Localite::CurrentLocality read = localities.ReadLocality(id);
        point.id = id;
        point.name = read.name;
        point.gpsRef = read.gpsRef.trimmed();
        // A locality with no coordinates gives the value-initialised set, and its point still goes
        // to the visitor.
        const Cl_Localite::Coordinates set = read.coordinates.value_or(Cl_Localite::Coordinates{});
        point.longitude = set[0];
        point.latitude = set[1];
        point.altitude = set[4];
        point.dateModify = read.dateModify;
        visit(point);
    }
}

QList<ExportLocality> ReadExportLocalities(Cl_Localite& localities, const QList<qint32>& IDs)
{
    QList<ExportLocality> points;
    points.reserve(IDs.size());
    ForEachExportLocality(localities, IDs, [&points](const ExportLocality& point) { points << point; });
    return points;
}

QString PlainDecimal(double value, int digits)
{
    // Infinity and NaN give an empty text. The exporters treat that as a number they cannot write.
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    // d.ddddde±x, rounded to the digits asked, then the point moved by the exponent.
    char buffer[64];
    // Scientific notation with digits significant digits. For example, 0.000123456 with 3 digits
    // gives "1.23e-04".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                                      std::max(digits, 1) - 1);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string mantissa;
    for (const char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            mantissa += c;
    // Rounding can carry the number past the largest double: no reader takes that back.
    double readBack = 0;
    // For example, a value near the largest double, rounded to 2 digits, reads as "1.8e+308". That
    // is out of range, so an empty text is returned.
    if (std::from_chars(text.data(), text.data() + text.size(), readBack).ec != std::errc() || !std::isfinite(readBack))
        return QString();
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // At least one digit is always kept. For example, 12.5 with 15 digits trims "125000000000000"
    // to "125", which gives "12.5".
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    // The first digit stands at 10^exponent.
    std::string plain;
    const int digitsBefore = exponent + 1;
    if (digitsBefore <= 0) {
        // For example, mantissa "123" with exponent -4 gives digitsBefore -3 and so "0.000123".
        plain = "0." + std::string(size_t(-digitsBefore), '0') + mantissa;
    } else if (size_t(digitsBefore) >= mantissa.size()) {
        // For example, 1234.5 with 3 digits gives mantissa "123" and exponent 3. The four places
        // before the point give "1230".
        plain = mantissa + std::string(size_t(digitsBefore) - mantissa.size(), '0');
    } else {
        plain = mantissa.substr(0, size_t(digitsBefore)) + '.' + mantissa.substr(size_t(digitsBefore));
    }
    return QString::fromLatin1((negative ? "-" : "") + plain);
}

qint32 GtmSeconds(const QString& dateModify)
{
    // Read as calendar day and time of day apart: no time zone, no change of clocks comes in.
    const QString text = dateModify.trimmed();
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy/MM/dd"));
    // A text of exactly 10 characters is taken as midnight. Otherwise the rest must be one blank
    // followed by HH:mm:ss, or the result is 0.
    const QTime time = text.size() == 10 ? QTime(0, 0) : QTime::fromString(text.mid(10), QStringLiteral(" HH:mm:ss"));
    if (!day.isValid() || !time.isValid())
        return 0;
    const qint64 seconds = std::abs(QDate(1989, 12, 31).daysTo(day) * 86400 + time.msecsSinceStartOfDay() / 1000);
    // A count of seconds that does not fit in 32 bits gives 0 instead of wrapping.
    return seconds > std::numeric_limits<qint32>::max() ? 0 : qint32(seconds);
}

bool WritePointsCSV(const QString& file, const QList<PointGridRow>& rows)
{
    QString text;
    auto line = [&text](const QString& name, const QString& longitude, const QString& latitude,
                        const QString& count) {
        // Every field is quoted, the header included. Names and numbers are written as the rows
        // hold them.
        text += CsvField(name, CsvQuoting::Always) + kCsvSeparator + CsvField(longitude, CsvQuoting::Always)
            + kCsvSeparator + CsvField(latitude, CsvQuoting::Always) + kCsvSeparator
            + CsvField(count, CsvQuoting::Always) + CsvLineEnd();
    };
    line(QStringLiteral("Nom"), QStringLiteral("Longitude"), QStringLiteral("Latitude"), QStringLiteral("N"));
    for (const PointGridRow& row : rows)
        line(row.name, row.longitude, row.latitude, row.count);

    QString reason;
    if (saveWhole(file, text.toUtf8(), &reason))
        return true;
    // The user is told of the failure here, so callers only get false.
    desktop::MsgBox(QStringLiteral("Impossible d'accéder au fichier. Vérifiez qu'il est bien présent et qu'il n'est "
                                   "ouvert par aucune autre applications :\r")
                        + reason,
                    desktop::vbCritical, QStringLiteral("Exportation CSV"));
    return false;
}

bool WritePointsKML(const QString& file, const PointSource& points, const KmlSettings& settings)
{
    StreamedFile out(file);
    QByteArray& kml = out.bytes();
    auto line = [&kml](int tabs, const QString& text) {
        kml.append(tabs, '\t');
        kml += text.toUtf8();
        kml += "\r\n";
    };
    line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    line(0, QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"));
    line(0, QStringLiteral("<Document>"));
    // The title is stamped with the current time. It is cleaned of XML-forbidden characters and
    // then escaped, since it is not put in CDATA.
    line(0, QStringLiteral("<name>") + xmlChars(settings.title + QStringLiteral(" (") + NowStamp() + u')').toHtmlEscaped()
                + QStringLiteral("</name>"));
    line(0, QStringLiteral("<open>1</open>"));
    line(0, QStringLiteral("<description>") + cdata(settings.basePath) + QStringLiteral("</description>"));
    line(0, QStringLiteral("<Style id=\"PointIcon\">"));
    line(1, QStringLiteral("<IconStyle>"));
    line(1, QStringLiteral("<color>") + ColorToHex(settings.colour) + QStringLiteral("</color>"));
    line(1, QStringLiteral("<scale>1.0</scale>"));
    line(1, QStringLiteral("</IconStyle>"));
    line(0, QStringLiteral("</Style>"));
    line(0, QStringLiteral("<Folder>"));
    line(0, QStringLiteral("<name>") + cdata(settings.folderName) + QStringLiteral("</name>"));
    line(0, QStringLiteral("<open>1</open>"));
    qint64 listed = 0;
    // Every point given counts as listed, including the ones skipped below. A file whose points
    // are all skipped is still written, with an empty folder.
    points([&](const ExportLocality& point) {
        ++listed;
        if (!finite(point))
            return;
        const QString coordinates[] = {PlainDecimal(point.longitude, 15), PlainDecimal(point.latitude, 15),
                                       PlainDecimal(point.altitude, 15)};
        if (std::any_of(std::begin(coordinates), std::end(coordinates), [](const QString& n) { return n.isEmpty(); }))
            return;
        line(0, QStringLiteral("<Placemark>"));
        line(1, QStringLiteral("<name>") + cdata(point.name) + QStringLiteral("</name>"));
        line(1, QStringLiteral("<description>") + cdata(description(point)) + QStringLiteral("</description>"));
        line(1, QStringLiteral("<styleUrl>#PointIcon</styleUrl>"));
        line(1, QStringLiteral("<Point>"));
        line(2, QStringLiteral("<coordinates>") + coordinates[0] + u',' + coordinates[1] + u',' + coordinates[2]
                    + QStringLiteral("</coordinates>"));
        line(1, QStringLiteral("</Point>"));
        line(0, QStringLiteral("</Placemark>"));
        // Called after each whole placemark, so a flush never splits a placemark between pieces.
        out.spill();
    });
    // No closing tags have been written yet, and cancel leaves no file.
    if (listed == 0) {
        out.cancel();
        return false;
    }
    line(0, QStringLiteral("</Folder>"));
    line(0, QStringLiteral("</Document>"));
    line(0, QStringLiteral("</kml>"));
    kml += "\r\n";
    return out.commit();
}

bool WritePointsKML(const QString& file, const QList<ExportLocality>& points, const KmlSettings& settings)
{
    return WritePointsKML(file, listSource(points), settings);
}

bool WritePointsGTM(const QString& file, const PointSource& points, const ExportMap& map)
{
    const QByteArray bitmap = bitmapBytes(map.picture);
    StreamedFile out(file);
    GtmBytes bytes(out.bytes());
    // The count of waypoints is known once they are written: it goes in afterwards.
    gtmHeader(bytes, 0);
    // The 58 zero bytes sit between the header and the image record, and their length is fixed.
    bytes.zeros(58);
    // Only the bitmap's size goes in the image record. The bitmap bytes themselves come after the
    // styles.
    gtmImage(bytes, map, qint32(bitmap.size()));
    qint64 listed = 0;
    qint32 written = 0;
    points([&](const ExportLocality& point) {
        ++listed;
        if (!finite(point))
            return;
        gtmWaypoint(bytes, point);
        ++written;
        out.spill();
    });
    if (listed == 0) {
        out.cancel();
        return false;
    }
    for (int style = 1; style <= kStyles; ++style)
        gtmStyle(bytes, style);
    out.bytes() += bitmap;
    QByteArray count;
    // written counts only the finite points, so it can be smaller than listed.
    GtmBytes(count).int32(written);
    // The seek goes back into the header bytes that were already flushed, then writing returns to
    // the end before commit.
    out.overwrite(kGtmWaypointCount, count);
    return out.commit();
}

bool WritePointsGTM(const QString& file, const QList<ExportLocality>& points, const ExportMap& map)
{
    return WritePointsGTM(file, listSource(points), map);
}

bool WritePointsAcadScr(const QString& file, const PointSource& points, const ExportMap& map, qint64 totalCount)
{
    // Returns before any file is opened, so a zero total touches nothing on disk.
    if (totalCount == 0)
        return false;
    const QString west = PlainDecimal(map.west, 15);
    const QString south = PlainDecimal(map.south, 15);
    const float width = float(std::abs(map.east - map.west));
    // The same path test as AcadScrImageRefusal. A map edge that cannot be written as a number
    // also refuses the script before any file is opened.
    if (!scriptArgument(map.imagePath) || west.isEmpty() || south.isEmpty() || !std::isfinite(width))
        return false;
    StreamedFile out(file);
    QByteArray& script = out.bytes();
    script += "PDMODE 34 PDSIZE -5\r\n";
    // The quoted image path is followed by the west and south edges as one point, then the width
    // in single precision, then 0. The line is encoded in Windows-1252 because the path may hold
    // accented letters.
    script += ToWindows1252(QStringLiteral("_image _attach \"") + map.imagePath + QStringLiteral("\" ") + west + u','
                            + south + u' ' + single(width) + QStringLiteral(" 0") + kLineEnd);
    qint64 listed = 0;
    points([&](const ExportLocality& point) {
        ++listed;
        // Points whose coordinates overflow a float are dropped, while non-finite ones already
        // fail this test.
        if (!fitsSingle(point.longitude) || !fitsSingle(point.latitude) || !fitsSingle(point.altitude))
            return;
        // Numbers alone: plain ASCII.
        script += "_.point ";
        script += single(point.longitude).toLatin1();
        script += ',';
        script += single(point.latitude).toLatin1();
        script += ',';
        script += single(point.altitude).toLatin1();
        script += "\r\n";
        out.spill();
    });
    if (listed == 0) {
        out.cancel();
        return false;
    }
    script += "\r\n";
    return out.commit();
}

bool WritePointsAcadScr(const QString& file, const QList<ExportLocality>& points, const ExportMap& map,
                        qint64 totalCount)
{
    return WritePointsAcadScr(file, listSource(points), map, totalCount);
}

QString AcadScrImageRefusal(const ExportMap& map)
{
    // An empty text means the script can be written. Otherwise the message ends with the path that
    // was refused.
    if (scriptArgument(map.imagePath))
        return QString();
    return QStringLiteral("Le script AutoCad n'a pas été écrit : le nom de l'image de la carte contient un guillemet "
                          "ou un caractère de contrôle, que le script ne peut pas transmettre.\r\n")
           + map.imagePath;
}

} // namespace mapview
