#include "platform/jetfile/jet_reader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <mdbtools.h>

#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/jetfile/jet_dates.h"
#include "platform/jetfile/jet_header.h"

namespace jetfile {

namespace {

// A reason to refuse the file; the copy stops at the first.
struct Refusal
{
    QString reason;
};

[[noreturn]] void refuse(const QString& reason)
{
    throw Refusal{reason};
}

[[noreturn]] void damaged(const QString& table)
{
    refuse(QStringLiteral("fichier endommagé (table %1)").arg(table));
}

struct HandleCloser
{
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer
{
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

std::optional<int> layerType(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return db::dbBoolean;
    case MDB_BYTE: return db::dbByte;
    case MDB_INT: return db::dbInteger;
    case MDB_LONGINT: return db::dbLong;
    case MDB_MONEY: return db::dbCurrency;
    case MDB_FLOAT: return db::dbSingle;
    case MDB_DOUBLE: return db::dbDouble;
    case MDB_DATETIME: return db::dbDate;
    case MDB_TEXT: return db::dbText;
    case MDB_OLE: return db::dbLongBinary;
    case MDB_MEMO: return db::dbMemo;
    case MDB_REPID: return db::dbText; // a replication identifier, as the text of its GUID
    default: return std::nullopt;
    }
}

// The stored size of each fixed type, which a row must give whole.
int fixedSize(int mdbType)
{
    switch (mdbType) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT: case MDB_FLOAT: return 4;
    case MDB_MONEY: case MDB_DOUBLE: case MDB_DATETIME: return 8;
    case MDB_REPID: return 16;
    default: return 0;
    }
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", the first three parts stored little-endian.
QString guidText(const unsigned char* p)
{
    auto hex = [p](int at, int count, bool reversed) {
        QString part;
        for (int i = 0; i < count; ++i)
            part += QStringLiteral("%1").arg(p[reversed ? at + count - 1 - i : at + i], 2, 16, QLatin1Char('0'));
        return part.toUpper();
    };
    return u'{' + hex(0, 4, true) + u'-' + hex(4, 2, true) + u'-' + hex(6, 2, true) + u'-' + hex(8, 2, false) + u'-'
        + hex(10, 6, false) + u'}';
}

struct Column
{
    MdbColumn* source = nullptr;
    int type = db::dbText;
    bool emptyText = false; // a row holds the zero-length text
};

struct RawValue
{
    bool null = true;
    QByteArray bytes;
};

class TableCopy
{
public:
    TableCopy(MdbHandle* mdb, MdbTableDef* table, qint64 pageCount)
        : m_mdb(mdb), m_table(table), m_pageCount(pageCount), m_name(QString::fromUtf8(table->name))
    {
    }

    void define(db::Database& staging);
    qint64 copyRows(db::Database& staging);
    void keepZeroLength(db::Database& staging);
    void makeCounter(db::Database& staging);

private:
    void copyRow(db::Recordset& target, int start, int length);
    QVariant value(const Column& column, const RawValue& raw);
    QByteArray longValue(const QByteArray& header);
    QString text(const char* bytes, qsizetype size);
    bool findPageRow(quint32 pageRow, const unsigned char** bytes, int* length);

    MdbHandle* m_mdb;
    MdbTableDef* m_table;
    qint64 m_pageCount;
    QString m_name;
    QString m_stagedName; // the table the rows go to first
    int m_counter = -1; // the column numbered by Jet, if any
    std::vector<Column> m_columns;
    // A row's cracked fields and copied values, kept from row to row: most rows are short,
    // and libmdb's buffer is sized for the most columns a table can have.
    std::vector<MdbField> m_fields = std::vector<MdbField>(MDB_MAX_COLS);
    std::vector<RawValue> m_raw;
};

void TableCopy::define(db::Database& staging)
{
    mdb_read_columns(m_table);
    if (!m_table->columns || m_table->columns->len != m_table->num_cols || m_table->num_cols == 0
        || m_table->num_cols > MDB_MAX_COLS)
        damaged(m_name);
    // A table has one counter at most.
    for (unsigned i = 0; i < m_table->num_cols && m_counter < 0; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, i));
        if (col->is_long_auto && col->col_type == MDB_LONGINT)
            m_counter = int(i);
    }
    // A counter takes no value from a row: its rows are staged in a table of plain numbers
    // first, which makeCounter turns into the table itself.
    m_stagedName = m_counter < 0 ? m_name : u'~' + m_name;
    db::TableDefPtr def = staging.CreateTableDef(m_stagedName);
    for (unsigned i = 0; i < m_table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, i));
        const QString name = QString::fromUtf8(col->name);
        const std::optional<int> type = layerType(col->col_type);
        if (!type)
            refuse(QStringLiteral("la colonne %1 de la table %2 est d'un type inconnu (%3)").arg(name, m_name).arg(col->col_type));
        int size = 0;
        if (col->col_type == MDB_REPID) {
            size = 38;
        } else if (*type == db::dbText) {
            const bool jet3 = m_mdb->f->jet_version == MDB_VER_JET3;
            size = qBound(1, jet3 ? col->col_size : col->col_size / 2, 255);
        }
        db::FieldPtr field = def->CreateField(name, *type, size);
        if (*type == db::dbText || *type == db::dbMemo)
            field->setAllowZeroLength(true); // until the rows are copied: see keepZeroLength
        def->AppendField(field);
        m_columns.push_back({col, *type});
    }
    staging.AppendTableDef(def);
}

bool TableCopy::findPageRow(quint32 pageRow, const unsigned char** bytes, int* length)
{
    if (qint64(pageRow >> 8) < 1 || qint64(pageRow >> 8) >= m_pageCount)
        return false;
    void* buffer = nullptr;
    int offset = 0;
    size_t size = 0;
    if (mdb_find_pg_row(m_mdb, int(pageRow), &buffer, &offset, &size) != 0 || !buffer || offset < 0
        || size_t(offset) + size > size_t(m_mdb->fmt->pg_size))
        return false;
    *bytes = static_cast<const unsigned char*>(buffer) + offset;
    *length = int(size);
    return true;
}

// A Memo or OLE value: a 12-byte header holding its length and where it lies (in the row
// itself, on one long-value page, or on a chain of them).
QByteArray TableCopy::longValue(const QByteArray& header)
{
    if (header.size() < 12)
        damaged(m_name);
    const auto* p = reinterpret_cast<const unsigned char*>(header.constData());
    const quint32 word = quint32(mdb_get_int32(const_cast<unsigned char*>(p), 0));
    const qint64 length = word & 0x3fffffff;
    if (length > m_pageCount * m_mdb->fmt->pg_size)
        damaged(m_name);
    if (word & 0x80000000u) {
        if (12 + length > header.size())
            damaged(m_name);
        return header.mid(12, length);
    }
    quint32 pageRow = quint32(mdb_get_int32(const_cast<unsigned char*>(p), 4));
    const unsigned char* bytes = nullptr;
    int size = 0;
    if (word & 0x40000000u) {
        if (!findPageRow(pageRow, &bytes, &size) || size < length)
            damaged(m_name);
        return QByteArray(reinterpret_cast<const char*>(bytes), length);
    }
    QByteArray value;
    for (qint64 pages = 0; value.size() < length; ++pages) {
        if (pages > m_pageCount || !findPageRow(pageRow, &bytes, &size) || size < 4)
            damaged(m_name);
        pageRow = quint32(mdb_get_int32(const_cast<unsigned char*>(bytes), 0));
        value.append(reinterpret_cast<const char*>(bytes) + 4, size - 4);
        if (pageRow == 0 && value.size() < length)
            damaged(m_name);
    }
    value.truncate(length);
    return value;
}

QString TableCopy::text(const char* bytes, qsizetype size)
{
    if (size == 0)
        return QStringLiteral("");
    QByteArray out(size * 4 + 16, Qt::Uninitialized);
    const int written = mdb_unicode2ascii(m_mdb, bytes, size_t(size), out.data(), size_t(out.size()));
    return QString::fromUtf8(out.constData(), qBound(0, written, int(out.size())));
}

QVariant TableCopy::value(const Column& column, const RawValue& raw)
{
    const int mdbType = column.source->col_type;
    if (mdbType == MDB_BOOL) // kept in the row's null mask: set is True
        return QVariant(!raw.null);
    if (raw.null)
        return QVariant();
    const int size = fixedSize(mdbType);
    if (size && raw.bytes.size() != size)
        damaged(m_name);
    auto* p = reinterpret_cast<unsigned char*>(const_cast<char*>(raw.bytes.constData()));
    switch (mdbType) {
    case MDB_BYTE: return QVariant(int(p[0]));
    case MDB_INT: return QVariant(int(qint16(mdb_get_int16(p, 0))));
    case MDB_LONGINT: return QVariant(int(qint32(mdb_get_int32(p, 0))));
    case MDB_FLOAT: return QVariant(double(mdb_get_single(p, 0)));
    case MDB_DOUBLE: return QVariant(mdb_get_double(p, 0));
    case MDB_MONEY: {
        qint64 units = 0;
        std::memcpy(&units, p, sizeof units);
        return QVariant(double(qFromLittleEndian(units)) / 10000.0);
    }
    case MDB_DATETIME: {
        const QString date = jetDateText(mdb_get_double(p, 0));
        return date.isEmpty() ? QVariant() : QVariant(date);
    }
    case MDB_REPID: return QVariant(guidText(p));
    case MDB_TEXT: return QVariant(text(raw.bytes.constData(), raw.bytes.size()));
    case MDB_MEMO: {
        const QByteArray bytes = longValue(raw.bytes);
        return QVariant(text(bytes.constData(), bytes.size()));
    }
    case MDB_OLE: return QVariant(longValue(raw.bytes));
    default: damaged(m_name);
    }
}

void TableCopy::copyRow(db::Recordset& target, int start, int length)
{
    if (start < 0 || length <= 0 || start + length > m_mdb->fmt->pg_size)
        damaged(m_name);
    std::fill_n(m_fields.begin(), m_table->num_cols, MdbField{});
    const int count = mdb_crack_row(m_table, start, size_t(length), m_fields.data());
    if (count != int(m_table->num_cols))
        damaged(m_name);
    // The values are copied out first: reading a long value reuses libmdb's page buffers.
    std::vector<RawValue>& raw = m_raw;
    raw.assign(m_columns.size(), RawValue{});
    for (int i = 0; i < count; ++i) {
        const MdbField& f = m_fields[size_t(i)];
        if (f.colnum < 0 || f.colnum >= int(raw.size()) || f.siz < 0
            || (f.siz > 0 && (f.start < 0 || f.start + f.siz > m_mdb->fmt->pg_size)))
            damaged(m_name);
        RawValue& value = raw[size_t(f.colnum)];
        value.null = f.is_null;
        if (!f.is_null && f.siz > 0)
            value.bytes = QByteArray(reinterpret_cast<const char*>(m_mdb->pg_buf) + f.start, f.siz);
    }
    target.AddNew();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const QVariant v = value(m_columns[i], raw[i]);
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            m_columns[i].emptyText = true;
        if (v.isValid())
            target.Fields(int(i)).setValue(v);
    }
    target.Update();
}

qint64 TableCopy::copyRows(db::Database& staging)
{
    const int pageSize = int(m_mdb->fmt->pg_size);
    const int countOffset = m_mdb->fmt->row_count_offset;
    // libmdb walks the usage map to find the table's pages without checking it is there.
    if (!m_table->usage_map || m_table->map_sz == 0)
        damaged(m_name);
    db::RecordsetPtr target = staging.OpenRecordset(m_stagedName, db::dbOpenTable);
    QByteArray page(pageSize, Qt::Uninitialized);
    qint64 rows = 0;
    qint64 pages = 0;
    mdb_rewind_table(m_table);
    while (mdb_read_next_dpg(m_table)) {
        if (++pages > m_pageCount)
            damaged(m_name);
        std::memcpy(page.data(), m_mdb->pg_buf, size_t(pageSize));
        const int count = mdb_get_int16(m_mdb->pg_buf, countOffset);
        if (count < 0 || countOffset + 2 + 2 * count > pageSize)
            damaged(m_name);
        for (int r = 0; r < count; ++r) {
            std::memcpy(m_mdb->pg_buf, page.constData(), size_t(pageSize));
            const int entry = mdb_get_int16(m_mdb->pg_buf, countOffset + 2 + 2 * r) & 0xffff;
            if (entry & 0x8000) // deleted
                continue;
            if (entry & 0x4000) { // moved: the row holds where it went
                const int at = entry & 0x1fff;
                if (at + 4 > pageSize)
                    damaged(m_name);
                const unsigned char* bytes = nullptr;
                int length = 0;
                if (!findPageRow(quint32(mdb_get_int32(m_mdb->pg_buf, at)), &bytes, &length))
                    damaged(m_name);
                // The row is cracked from the current page: the page it moved to becomes it.
                const unsigned char* moved = bytes >= m_mdb->alt_pg_buf && bytes < m_mdb->alt_pg_buf + pageSize
                    ? m_mdb->alt_pg_buf
                    : bytes >= m_mdb->pg_buf && bytes < m_mdb->pg_buf + pageSize ? m_mdb->pg_buf : nullptr;
                if (!moved)
                    damaged(m_name);
                const int start = int(bytes - moved);
                if (moved != m_mdb->pg_buf)
                    std::memcpy(m_mdb->pg_buf, moved, size_t(pageSize));
                copyRow(*target, start, length);
            } else {
                int start = 0;
                size_t length = 0;
                if (mdb_find_row(m_mdb, r, &start, &length) != 0)
                    damaged(m_name);
                copyRow(*target, start, int(length));
            }
            ++rows;
        }
        std::memcpy(m_mdb->pg_buf, page.constData(), size_t(pageSize));
    }
    target->Close();
    return rows;
}

// Only the text columns whose rows hold the zero-length text keep accepting it; the others
// refuse it, as the layer's columns do unless told otherwise.
void TableCopy::keepZeroLength(db::Database& staging)
{
    const db::TableDef& staged = staging.TableDefs(m_stagedName);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if ((m_columns[i].type == db::dbText || m_columns[i].type == db::dbMemo) && !m_columns[i].emptyText)
            staged.Fields(int(i)).setAllowZeroLength(false);
}

// The table under its own name, its counter numbering new rows after the largest it holds
// (a statement that names the counter keeps the values it gives). Two rows with one number
// refuse the file.
void TableCopy::makeCounter(db::Database& staging)
{
    if (m_counter < 0)
        return;
    const db::TableDef& staged = staging.TableDefs(m_stagedName);
    db::TableDefPtr def = staging.CreateTableDef(m_name);
    for (int i = 0; i < staged.FieldCount(); ++i) {
        const db::Field& from = staged.Fields(i);
        db::FieldPtr field = def->CreateField(from.Name(), from.Type(), from.Type() == db::dbText ? from.Size() : 0);
        field->setAllowZeroLength(from.AllowZeroLength());
        if (i == m_counter)
            field->setAttributes(db::dbAutoIncrField);
        def->AppendField(field);
    }
    staging.AppendTableDef(def);
    try {
        staging.Execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(db::bracketJetName(m_name), db::bracketJetName(m_stagedName)), db::dbFailOnError);
    } catch (const db::Error&) {
        refuse(QStringLiteral("deux lignes de la table %1 portent le même numéro de compteur").arg(m_name));
    }
    staging.DeleteTableDef(m_stagedName);
}

std::optional<JetHeader> headerOf(const QString& path, qint64* fileSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("fichier illisible (%1)").arg(file.errorString()));
    *fileSize = file.size();
    return readJetHeader(file.read(4096));
}

void copyTables(MdbHandle* mdb, db::Database& staging, qint64 pageCount, CopyResult& result)
{
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog)
        refuse(QStringLiteral("fichier endommagé (catalogue)"));
    for (unsigned i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (!mdb_is_user_table(entry))
            continue;
        if (qint64(entry->table_pg) < 1 || qint64(entry->table_pg) >= pageCount)
            damaged(QString::fromUtf8(entry->object_name));
        std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
        if (!table)
            damaged(QString::fromUtf8(entry->object_name));
        TableCopy copy(mdb, table.get(), pageCount);
        copy.define(staging);
        staging.BeginTrans();
        result.rows += copy.copyRows(staging);
        copy.keepZeroLength(staging);
        copy.makeCounter(staging);
        staging.CommitTrans();
    }
}

} // namespace

CopyResult copyJetFile(const QString& jetPath, const QString& stagingPath, const QString& password)
{
    CopyResult result;
    if (QFileInfo::exists(stagingPath)) {
        result.reason = QStringLiteral("la base de transfert existe déjà");
        return result;
    }
    bool made = false;
    try {
        qint64 fileSize = 0;
        const std::optional<JetHeader> header = headerOf(jetPath, &fileSize);
        if (!header)
            refuse(QStringLiteral("ce n'est pas une base Jet"));
        if (fileSize % header->pageSize != 0 || fileSize < 3 * header->pageSize)
            refuse(QStringLiteral("fichier tronqué"));
        if (!header->password.isEmpty() && header->password != password)
            refuse(QStringLiteral("mot de passe refusé"));
        // libmdb decodes texts through iconv: Jet 3 files in the code page of French Windows.
        qputenv("MDB_JET3_CHARSET", "CP1252");
        qputenv("MDBICONV", "UTF-8");
        std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(QFile::encodeName(jetPath).constData(), MDB_NOFLAGS));
        if (!mdb)
            refuse(QStringLiteral("ce n'est pas une base Jet lisible"));
        db::DatabasePtr staging = db::CreateDatabase(stagingPath);
        made = true;
        copyTables(mdb.get(), *staging, fileSize / header->pageSize, result);
        staging->Close();
        result.copied = true;
        return result;
    } catch (const Refusal& refusal) {
        result.reason = refusal.reason;
    } catch (const db::Error& e) {
        result.reason = QStringLiteral("la base de transfert refuse la copie (%1 : %2)").arg(e.number()).arg(e.description());
    }
    result.rows = 0;
    if (made)
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(stagingPath + QLatin1String(suffix));
    return result;
}

} // namespace jetfile
