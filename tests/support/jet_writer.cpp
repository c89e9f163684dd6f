/*
 * Builds a Jet 4 file in memory as a vector of 4096-byte pages and joins them at the end. jet4File
 * reserves pages 0 to 3 first (header, usage maps, catalogue definition, catalogue data). It then
 * gives each table a definition page and data pages, while FileBuilder places long values on
 * long-value pages as rows are encoded. The catalogue rows name each table's definition page. The
 * usage page comes last, once the page count is known, and maps each table's data pages.
 * jetTablesOf turns an open base into the same JetTable form, and withJetPassword rewrites only
 * the header of existing bytes.
 */
#include "support/jet_writer.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

#include "platform/db/database.h"
#include "platform/jetfile/jet_header.h"

namespace support {

namespace {

// Every page, the header included, has this size, so page n starts at byte n * 4096.
constexpr int kPageSize = 4096;
constexpr int kDataHeader = 14; // type, 1, free space, owner page, 4 unknown bytes, row count
// These page numbers hold because jet4File reserves pages 0 to 3 before anything else.
constexpr int kUsagePage = 1;
constexpr int kCatalogDefinition = 2;
constexpr int kCatalogData = 3;
constexpr double kCreationDate = 45123.625; // masks a Jet 4 password

// Column type codes of the format.
enum : int {
    kBoolean = 1,
    kByte = 2,
    kInteger = 3,
    kLong = 4,
    kCurrency = 5,
    kSingle = 6,
    kDouble = 7,
    kDate = 8,
    kText = 10,
    kLongBinary = 11,
    kMemo = 12,
};
// Column flags: fixed size, may be Null, a counter.
constexpr char kFixedFlag = 0x01;
constexpr char kNullableFlag = 0x02;
constexpr char kCounterFlag = 0x04;

// The writer's own view of a column: the format's type code, plus the flag that sets the counter
// bit on its definition entry.
struct Column
{
    QString name;
    int type = kText;
    bool counter = false;
    int size = 255; // characters of a Text
};

// These writes go into bytes that must already exist; they never grow the array.
void put16(QByteArray& b, int at, int v)
{
    qToLittleEndian(quint16(v), b.data() + at);
}
void put32(QByteArray& b, int at, qint64 v)
{
    qToLittleEndian(quint32(v), b.data() + at);
}
QByteArray le16(int v)
{
    QByteArray b(2, 0);
    put16(b, 0, v);
    return b;
}
QByteArray le32(qint64 v)
{
    QByteArray b(4, 0);
    put32(b, 0, v);
    return b;
}
// Two little-endian bytes per UTF-16 unit, with no terminator: "Id" gives 49 00 64 00.
QByteArray ucs2(const QString& text)
{
    QByteArray b;
    for (const QChar c : text)
        b += le16(c.unicode());
    return b;
}

// Text, Long Binary and Memo go in the row's variable part; every other type has a fixed slot.
bool isFixed(int type)
{
    return type != kText && type != kLongBinary && type != kMemo;
}
// A Boolean is kept in the row's null mask alone.
int fixedSize(int type)
{
    // Currency, Double and Date fall to the default of 8 bytes.
    switch (type) {
    case kBoolean: return 0;
    case kByte: return 1;
    case kInteger: return 2;
    case kLong: case kSingle: return 4;
    default: return 8;
    }
}

void putFixed(QByteArray& row, int at, int type, const QVariant& v)
{
    switch (type) {
    case kBoolean: break;
    case kByte: row[at] = char(v.toInt()); break;
    case kInteger: put16(row, at, v.toInt()); break;
    case kLong: put32(row, at, v.toLongLong()); break;
    case kSingle: qToLittleEndian(v.toFloat(), row.data() + at); break;
    // A 64-bit count of ten-thousandths: 12.34 becomes 123400.
    case kCurrency: qToLittleEndian(qint64(qRound64(v.toDouble() * 10000.0)), row.data() + at); break;
    // Double and Date; a Date arrives already as its day count.
    default: qToLittleEndian(v.toDouble(), row.data() + at); break;
    }
}

// A page of rows, filled from its end.
class DataPage
{
public:
    // Long-value pages carry the tag LVAL where other data pages name their definition page.
    DataPage(qint64 owner, bool longValues) : m_bytes(kPageSize, 0)
    {
        m_bytes[0] = 0x01;
        m_bytes[1] = 0x01;
        if (longValues)
            std::memcpy(m_bytes.data() + 4, "LVAL", 4);
        else
            put32(m_bytes, 4, owner);
        update();
    }
    // A row is named by its page and a number of one byte.
    bool fits(int size) const { return m_rows < 255 && m_end - (kDataHeader + 2 * (m_rows + 1)) >= size; }
    // flags: 0x4000 for the place of a moved row.
    int add(const QByteArray& row, int flags = 0)
    {
        // A row needs its own bytes plus two for its slot in the offset table after the header.
        if (!fits(int(row.size())))
            throw std::logic_error("row larger than a page");
        // Rows grow down from the page end while the offset table grows up from byte 14: a first
        // 10-byte row lands at 4086, and its offset is stored at byte 14.
        m_end -= int(row.size());
        std::memcpy(m_bytes.data() + m_end, row.constData(), size_t(row.size()));
        // The flag is ORed above the offset; offsets stay below 4096, so the two never overlap.
        put16(m_bytes, kDataHeader + 2 * m_rows, m_end | flags);
        ++m_rows;
        update();
        return m_rows - 1;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    void update()
    {
        // Byte 12 holds the row count, and byte 2 the free space between the offset table and the
        // lowest row.
        put16(m_bytes, 12, m_rows);
        put16(m_bytes, 2, m_end - (kDataHeader + 2 * m_rows));
    }
    QByteArray m_bytes;
    int m_rows = 0;
    int m_end = kPageSize;
};

class FileBuilder
{
public:
    // The new page is zeros and its number is its index, so the order of reserve calls sets the
    // file's layout.
    int reserve()
    {
        m_pages.push_back(QByteArray(kPageSize, 0));
        return int(m_pages.size()) - 1;
    }
    void set(int page, const QByteArray& bytes) { m_pages[size_t(page)] = bytes; }
    int count() const { return int(m_pages.size()); }
    QByteArray bytes() const
    {
        QByteArray all;
        for (const QByteArray& page : m_pages)
            all += page;
        return all;
    }

    // Long Binary values, each a row of a long-value page, or, when longer than a page, a
    // chain of rows on pages of their own, each holding where the next one lies; the value's
    // 12-byte reference.
    QByteArray longValue(const QByteArray& value)
    {
        // Longer values are cut into 4000-byte chunks, written from the last back so that each
        // chunk can store the pointer to the one after it (0 for the last); a 9000-byte value
        // gives chunks starting at 8000, 4000 and 0, and the one at 0 is the head.
        constexpr qsizetype kChunk = 4000;
        if (value.size() > kChunk) {
            qint64 next = 0;
            for (qsizetype from = (value.size() - 1) / kChunk * kChunk; from >= 0; from -= kChunk) {
                const int page = reserve();
                DataPage chunk(0, true);
                const int row = chunk.add(le32(next) + value.mid(from, kChunk));
                set(page, chunk.bytes());
                // A row pointer is the page number shifted left by 8 with the row in the low byte:
                // row 0 of page 12 is 0xC00.
                next = qint64(page) << 8 | row;
            }
            // The 12-byte reference: the length, the pointer to the first chunk, and four zero
            // bytes.
            return le32(value.size()) + le32(next) + le32(0);
        }
        // Short values share one long-value page until it fills; the full page is then stored and
        // a new one reserved.
        if (m_longPage < 0 || !m_long->fits(int(value.size()))) {
            flushLongValues();
            m_longPage = reserve();
            m_long = std::make_unique<DataPage>(0, true);
        }
        const int row = m_long->add(value);
        // Here the length carries bit 0x40000000; the chained form above has no bit on it.
        QByteArray reference = le32(qint64(value.size()) | 0x40000000) + le32(qint64(m_longPage) << 8 | row) + le32(0);
        return reference;
    }
    void flushLongValues()
    {
        // Until it is flushed, the current long-value page lives only in m_long, and its reserved
        // page stays zeros.
        if (m_long)
            set(m_longPage, m_long->bytes());
        m_long.reset();
        m_longPage = -1;
    }

private:
    std::vector<QByteArray> m_pages;
    std::unique_ptr<DataPage> m_long;
    int m_longPage = -1;
};

// Row layout: the column count, the fixed slots in column order, the variable values, then the
// data end and the variable offsets last to first, the variable count, and the null mask. A Long,
// a Text "ab" and a Null Text give offsets 6 and 10, the table 10, 10, 6 and the count 2.
QByteArray rowOf(const std::vector<Column>& columns, const std::vector<QVariant>& values, FileBuilder& file)
{
    const int count = int(columns.size());
    int fixedLength = 0;
    for (const Column& c : columns)
        fixedLength += isFixed(c.type) ? fixedSize(c.type) : 0;
    QByteArray row = le16(count) + QByteArray(fixedLength, 0);
    // One bit per column, set when the value is present; a Boolean's bit is its value, so a Null
    // Boolean reads as False.
    QByteArray nullMask((count + 7) / 8, 0);
    std::vector<int> varOffsets;
    int fixedAt = 2;
    for (int i = 0; i < count; ++i) {
        const Column& c = columns[size_t(i)];
        // Values missing from the end of a short row are Null.
        const QVariant& v = size_t(i) < values.size() ? values[size_t(i)] : QVariant();
        if (c.type == kBoolean ? v.toBool() : v.isValid())
            nullMask[i / 8] = char(nullMask.at(i / 8) | (1 << (i % 8)));
        if (isFixed(c.type)) {
            if (v.isValid())
                putFixed(row, fixedAt, c.type, v);
            // The slot stays zeroed for a Null, so later columns keep their offsets.
            fixedAt += fixedSize(c.type);
            continue;
        }
        // Every variable column gets an offset even when Null; a Null one shares the next one's
        // offset and so has length zero.
        varOffsets.push_back(int(row.size()));
        // Memo text is encoded as UTF-16 and Long Binary bytes are passed as they are; both go
        // through longValue, so the row holds only the 12-byte reference.
        if (v.isValid())
            row += c.type == kText ? ucs2(v.toString())
                : file.longValue(c.type == kMemo ? ucs2(v.toString()) : v.toByteArray());
    }
    if (!varOffsets.empty()) {
        QByteArray table = le16(int(row.size())); // end of the variable data
        for (auto it = varOffsets.rbegin(); it != varOffsets.rend(); ++it)
            table += le16(*it);
        row += table + le16(int(varOffsets.size()));
    }
    return row + nullMask;
}

// The table's definition page: counts, the usage map's row, then columns and their names.
QByteArray definitionOf(const std::vector<Column>& columns, qint64 rows, bool system, int usageRow)
{
    // The 63 bytes before the column entries hold the counts and pointers set below; the page
    // grows as entries are added and is padded to a full page at the end.
    QByteArray page(63, 0);
    page[0] = 0x02;
    page[1] = 0x01;
    put32(page, 16, rows);
    page[40] = char(system ? 0x53 : 0x4e);
    int varCount = 0;
    for (const Column& c : columns)
        varCount += isFixed(c.type) ? 0 : 1;
    put16(page, 41, int(columns.size()));
    put16(page, 43, varCount);
    put16(page, 45, int(columns.size()));
    // Both pointers name the table's own row on the usage page: row t + 1 for table t and row 0
    // for the catalogue, the order in which jet4File adds the maps.
    put32(page, 55, qint64(kUsagePage) << 8 | usageRow);
    put32(page, 59, qint64(kUsagePage) << 8 | usageRow);
    int fixedAt = 0;
    int varIndex = 0;
    for (int i = 0; i < int(columns.size()); ++i) {
        const Column& c = columns[size_t(i)];
        // Each 25-byte entry has the type at 0, the column number at 5 and 9, the variable index
        // at 7, the flags at 15, the fixed offset at 21 and the size at 23.
        QByteArray entry(25, 0);
        entry[0] = char(c.type);
        put16(entry, 5, i);
        put16(entry, 9, i);
        if (c.type == kText || c.type == kMemo)
            put16(entry, 11, 0x409);
        if (isFixed(c.type)) {
            entry[15] = char(kFixedFlag | kNullableFlag | (c.counter ? kCounterFlag : 0));
            // Fixed offsets here start at 0, while rowOf writes the same slots from byte 2, after
            // the row's column count.
            put16(entry, 21, fixedAt);
            put16(entry, 23, fixedSize(c.type));
            fixedAt += fixedSize(c.type);
        } else {
            entry[15] = kNullableFlag;
            put16(entry, 7, varIndex++);
            // A Text's size is twice its characters, since each is stored in two bytes; Memo and
            // Long Binary get 0.
            put16(entry, 23, c.type == kText ? 2 * c.size : 0);
        }
        page += entry;
    }
    for (const Column& c : columns)
        page += le16(int(2 * c.name.size())) + ucs2(c.name);
    page += le16(0xffff);
    // Byte 8 holds the definition's length after its first 8 bytes, and byte 2 the page's unused
    // space less 8.
    put32(page, 8, page.size() - 8);
    const qsizetype used = page.size();
    page.resize(kPageSize);
    // The bytes that resize adds are not initialised, so they are zeroed here.
    std::memset(page.data() + used, 0, size_t(kPageSize - used));
    put16(page, 2, int(kPageSize - used - 8));
    return page;
}

// Only the plain fields are set here; the finished page then goes through jetfile::hideJetHeader
// with the password, and its result is the header.
QByteArray headerPage(const QString& password)
{
    QByteArray page(kPageSize, 0);
    page[1] = 0x01;
    std::memcpy(page.data() + 4, "Standard Jet DB", 16);
    page[0x14] = 0x01; // Jet 4
    put16(page, 0x3c, 1252);
    put16(page, 0x6e, 0x409);
    qToLittleEndian(kCreationDate, page.data() + 0x72);
    return jetfile::hideJetHeader(page, password);
}

// A counter shares Long's code; Column::counter sets its counter flag instead.
int columnType(JetColumn::Kind kind)
{
    using Kind = JetColumn::Kind;
    switch (kind) {
    case Kind::Long: case Kind::Counter: return kLong;
    case Kind::Date: return kDate;
    case Kind::LongBinary: return kLongBinary;
    case Kind::Boolean: return kBoolean;
    case Kind::Byte: return kByte;
    case Kind::Integer: return kInteger;
    case Kind::Single: return kSingle;
    case Kind::Double: return kDouble;
    case Kind::Currency: return kCurrency;
    case Kind::Memo: return kMemo;
    case Kind::Text: break;
    }
    return kText;
}

} // namespace

QByteArray jet4File(const std::vector<JetTable>& tables, const QString& password)
{
    FileBuilder file;
    // Pages 0 to 3 are reserved before anything else so the fixed page numbers hold; their
    // contents are set later.
    for (int page = 0; page <= kCatalogData; ++page)
        file.reserve();
    file.set(0, headerPage(password));

    // Index 0 lists the catalogue's data pages and index t + 1 those of table t, matching the rows
    // of the usage page.
    std::vector<std::vector<int>> dataPages(tables.size() + 1);
    std::vector<int> definitions;
    for (size_t t = 0; t < tables.size(); ++t) {
        const JetTable& table = tables[t];
        std::vector<Column> columns;
        for (const JetColumn& c : table.columns)
            columns.push_back({c.name, columnType(c.kind), c.kind == JetColumn::Kind::Counter, c.size});
        const int definition = file.reserve();
        definitions.push_back(definition);
        // The row count comes straight from the input, so the definition can be written before any
        // row.
        file.set(definition, definitionOf(columns, qint64(table.rows.size()), false, int(t) + 1));
        std::unique_ptr<DataPage> page;
        int pageNumber = -1;
        for (size_t r = 0; r < table.rows.size(); ++r) {
            QByteArray row = rowOf(columns, table.rows[r], file);
            int flags = 0;
            // With movedRows only rows 1, 3, 5 and so on are moved; the others stay in place.
            if (table.movedRows && r % 2 == 1) {
                // A page outside the table's map, reached only through the row's place.
                const int moved = file.reserve();
                DataPage away(definition, false);
                const int at = away.add(row);
                file.set(moved, away.bytes());
                // The data page keeps only the moved row's 4-byte pointer, flagged 0x4000.
                row = le32(qint64(moved) << 8 | at);
                flags = 0x4000;
            }
            // When the row does not fit, the full page is stored and a new one reserved and added
            // to the table's map.
            if (!page || !page->fits(int(row.size()))) {
                if (page)
                    file.set(pageNumber, page->bytes());
                pageNumber = file.reserve();
                page = std::make_unique<DataPage>(definition, false);
                dataPages[t + 1].push_back(pageNumber);
            }
            page->add(row, flags);
        }
        // The last, partly filled page is stored only here.
        if (page)
            file.set(pageNumber, page->bytes());
        // Flushing stores this table's last long-value page, and the next table starts a
        // long-value page of its own.
        file.flushLongValues();
    }

    // The catalogue: itself, then one row for each table.
    const std::vector<Column> catalog = {
        {QStringLiteral("Id"), kLong},   {QStringLiteral("ParentId"), kLong}, {QStringLiteral("Name"), kText},
        {QStringLiteral("Type"), kInteger}, {QStringLiteral("Flags"), kLong}, {QStringLiteral("LvProp"), kLongBinary},
    };
    DataPage catalogPage(kCatalogDefinition, false);
    // The catalogue's own row names page 2 as its definition page.
    catalogPage.add(rowOf(catalog, {kCatalogDefinition, 0x0F000000, QStringLiteral("MSysObjects"), 1, qint64(0x80000002), QVariant()}, file));
    for (size_t t = 0; t < tables.size(); ++t)
        catalogPage.add(rowOf(catalog, {definitions[t], 0x0F000001, tables[t].name, 1, 0, QVariant()}, file));
    file.set(kCatalogData, catalogPage.bytes());
    dataPages[0].push_back(kCatalogData);
    // Written last, once the catalogue's row count (the tables plus one) is known; the system flag
    // sets byte 40 differently from user tables.
    file.set(kCatalogDefinition, definitionOf(catalog, qint64(tables.size()) + 1, true, 0));

    // The usage maps, one row for each table: a bitmap of its data pages from page 0, in the
    // row itself while the rows of every table fit on the page; else the row names the pages
    // that hold the bitmap, each mapping the next (page size - 4) * 8 pages.
    const int pageCount = file.count();
    // An inline map is 5 bytes, then one bit per page of the whole file: with 40 pages it takes 5
    // + 5 = 10 bytes.
    const qsizetype inlineMap = 5 + (pageCount + 7) / 8;
    // All map rows, each with its 2-byte offset, must fit on the one usage page together;
    // otherwise every table switches to map pages.
    const bool inlineMaps = qsizetype(dataPages.size()) * (inlineMap + 2) <= kPageSize - kDataHeader;
    constexpr int kBitsPerMapPage = (kPageSize - 4) * 8;
    DataPage usage(kUsagePage, false);
    for (const std::vector<int>& pages : dataPages) {
        if (inlineMaps) {
            QByteArray map(inlineMap, 0);
            for (const int page : pages)
                map[5 + page / 8] = char(map.at(5 + page / 8) | (1 << (page % 8)));
            usage.add(map);
            continue;
        }
        // The first byte is 1 here, where inline maps have 0, followed by the numbers of the
        // bitmap pages.
        QByteArray map(1, 0x01);
        // Each bitmap page covers (4096 - 4) * 8 = 32736 pages, so a small file needs only one.
        for (int first = 0; first < pageCount; first += kBitsPerMapPage) {
            QByteArray bitmap(kPageSize, 0);
            bitmap[0] = 0x05;
            bitmap[1] = 0x01;
            for (const int page : pages)
                if (page >= first && page < first + kBitsPerMapPage)
                    bitmap[4 + (page - first) / 8] = char(bitmap.at(4 + (page - first) / 8) | (1 << ((page - first) % 8)));
            // Map pages are reserved after pageCount was read, so they lie beyond every map.
            const int mapPage = file.reserve();
            file.set(mapPage, bitmap);
            map += le32(mapPage);
        }
        usage.add(map);
    }
    // The usage page is the last page set; file.bytes() then joins all pages in number order.
    file.set(kUsagePage, usage.bytes());
    return file.bytes();
}

bool writeJet4File(const QString& path, const std::vector<JetTable>& tables, const QString& password)
{
    QFile file(path);
    // False when the file cannot be opened for writing or write returns -1.
    return file.open(QIODevice::WriteOnly) && file.write(jet4File(tables, password)) >= 0;
}

std::vector<JetTable> jetTablesOf(db::Database& base)
{
    using Kind = JetColumn::Kind;
    // Days from 30 December 1899 and the part of the day, whatever the time zone.
    const auto stored = [](const QDateTime& at) {
        // 30 December 1899 gives 0, and 31 December 1899 at 18:00 gives 1.75; the wall-clock time
        // is used with no time-zone conversion.
        return double(QDate(1899, 12, 30).daysTo(at.date())) + at.time().msecsSinceStartOfDay() / 86400000.0;
    };
    std::vector<JetTable> tables;
    for (const db::TableDefPtr& def : base.TableDefs()) {
        JetTable table{def->Name(), {}, {}};
        std::vector<bool> dates;
        for (int i = 0; i < def->FieldCount(); ++i) {
            const db::Field& f = def->Fields(i);
            Kind kind = Kind::Text;
            switch (f.Type()) {
            case db::dbBoolean: kind = Kind::Boolean; break;
            case db::dbByte: kind = Kind::Byte; break;
            case db::dbInteger: kind = Kind::Integer; break;
            // A Long with the auto-increment attribute becomes a counter.
            case db::dbLong: kind = (f.Attributes() & db::dbAutoIncrField) ? Kind::Counter : Kind::Long; break;
            case db::dbCurrency: kind = Kind::Currency; break;
            case db::dbSingle: kind = Kind::Single; break;
            case db::dbDouble: kind = Kind::Double; break;
            case db::dbDate: kind = Kind::Date; break;
            case db::dbLongBinary: kind = Kind::LongBinary; break;
            case db::dbMemo: kind = Kind::Memo; break;
            case db::dbText: break;
            // Any other field type stops the copy with an exception.
            default: throw std::logic_error("a column the writer cannot keep");
            }
            // Only Text keeps its size; the other kinds get the default 255.
            table.columns.push_back({f.Name(), kind, f.Type() == db::dbText ? f.Size() : 255});
            dates.push_back(kind == Kind::Date);
        }
        const db::RecordsetPtr rows = base.OpenRecordset(table.name, db::dbOpenTable);
        // Fields are matched with `dates` by position, so the recordset's field order must be the
        // definition's.
        for (; !rows->IsEOF(); rows->MoveNext()) {
            std::vector<QVariant> row;
            for (int i = 0; i < rows->FieldCount(); ++i) {
                const QVariant v = rows->Fields(i).Value();
                // Only Date values that are not Null become day counts; all other values pass
                // through as read.
                row.push_back(dates[size_t(i)] && v.isValid() ? QVariant(stored(v.toDateTime())) : v);
            }
            table.rows.push_back(std::move(row));
        }
        rows->Close();
        tables.push_back(std::move(table));
    }
    return tables;
}

QByteArray withJetPassword(const QByteArray& file, const QString& password)
{
    // The first page is read back through showJetHeader, then hidden again with the new password.
    const QByteArray header = jetfile::hideJetHeader(jetfile::showJetHeader(file.left(kPageSize)), password);
    // When byte 0x14 is 0, only the first 2048 bytes come from the rewritten header, otherwise
    // 4096; the rest of the file is kept as given.
    const qsizetype size = file.at(0x14) == 0 ? 2048 : kPageSize;
    return header.left(size) + file.mid(size);
}

} // namespace support
