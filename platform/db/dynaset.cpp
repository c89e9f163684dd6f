// A dynaset: the rows of a SELECT, read from SQLite as far as they are reached and kept in
// memory, so that positions, bookmarks and pages are direct. When all its columns come from
// one table and include the table's counter or primary key, its rows can be edited: each row
// is found again in the table by that key.

#include <sqlite3.h>

#include <algorithm>

#include "platform/db/collation.h"
#include "platform/db/internal/caller_sql.h"
#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/recordset_core.h"
#include "platform/db/internal/values.h"

namespace db::detail {

namespace {

int typeOfStorage(int storage)
{
    switch (storage) {
    case SQLITE_INTEGER: return dbLong;
    case SQLITE_FLOAT: return dbDouble;
    case SQLITE_BLOB: return dbLongBinary;
    default: return dbText;
    }
}

class Dynaset final : public RecordsetCore
{
public:
    Dynaset(const std::shared_ptr<Engine>& engine, const QString& sql, const QString& engineSql);
    ~Dynaset() override;

    QString name() const override { return m_sql; }
    int recordCount() override { return int(m_rows.size()); }
    void requery() override;
    void drain(bool keepRows) override;

protected:
    bool reach(int position) override;
    int fullSize() override;
    qint64 keyAt(int position) override { return m_rows[size_t(position)].serial; }
    int positionOfKey(qint64 key) override;
    const QVariantList& rowValues(qint64 key) override;
    qint64 baseRowid(qint64 key) override;
    void inserted(qint64 rowid, const QVariantList& written) override;
    void updated(qint64 key, qint64 rowid, const std::vector<bool>& changed, const QVariantList& written) override;
    QVariantList readBack(qint64 rowid, const QVariantList& written);
    void deleted(qint64 key) override;

private:
    struct Row
    {
        qint64 serial;
        QVariantList values;
    };

    void start();
    void watch();
    void describeColumns();
    bool fetchOne();
    void stop();

    QString m_sql;
    QString m_engineSql;
    std::optional<Statement> m_statement;
    std::vector<int> m_columnTypes; // per column: the field type read, or 0 for the value as stored
    std::vector<bool> m_typeKnown;
    std::vector<int> m_keyColumns; // columns holding the base table's primary key
    std::vector<Row> m_rows;
    qint64 m_nextSerial = 1;
};

Dynaset::Dynaset(const std::shared_ptr<Engine>& engine, const QString& sql, const QString& engineSql)
    : RecordsetCore(engine, dbOpenDynaset), m_sql(sql), m_engineSql(engineSql)
{
    start();
    describeColumns();
    goTo(0);
    watch();
}

Dynaset::~Dynaset()
{
    stop();
}

void Dynaset::start()
{
    Statement statement = m_engine->prepareUncached(m_engineSql);
    if (!sqlite3_stmt_readonly(statement.get()) || statement.columnCount() == 0)
        throw engineError(errInvalidOperation);
    m_statement.emplace(std::move(statement));
}

// The engine reaches the cursor before every write: only once its columns and first row are
// read, so that a SELECT that fails on the way leaves nothing behind it.
void Dynaset::watch()
{
    if (m_statement)
        m_engine->addCursor(this);
}

void Dynaset::stop()
{
    if (!m_statement)
        return;
    m_statement.reset();
    m_engine->removeCursor(this);
}

// Fields from the statement's columns; the base table when every column that comes from a
// table comes from the same one.
void Dynaset::describeColumns()
{
    Catalogue& catalogue = m_engine->catalogue();
    catalogue.refreshIfChanged();
    sqlite3_stmt* statement = m_statement->get();
    const int count = sqlite3_column_count(statement);
    TableDefPtr base;
    bool single = true;
    std::vector<FieldPtr> origins;
    for (int i = 0; i < count; ++i) {
        const char* table = sqlite3_column_table_name(statement, i);
        const char* column = sqlite3_column_origin_name(statement, i);
        FieldPtr origin;
        TableDefPtr owner;
        if (table && column) {
            owner = catalogue.findTable(QString::fromUtf8(table));
            origin = owner ? sharedField(*owner, owner->FindField(QString::fromUtf8(column))) : nullptr;
            if (!owner || (base && base != owner))
                single = false;
            if (owner)
                base = owner;
        }
        origins.push_back(origin);
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
        addField(name, origin ? origin->Type() : dbText, origin.get(), owner ? owner->Name() : QString(), nullptr);
        m_columnTypes.push_back(origin ? origin->Type() : 0);
        m_typeKnown.push_back(origin != nullptr);
    }
    if (!single || !base)
        return;
    // Editable when the rows can be found again: by the counter, or by the primary key.
    const Field* counter = Catalogue::rowKeyField(*base);
    auto columnOf = [&](const QString& fieldName) {
        for (int i = 0; i < count; ++i)
            if (origins[size_t(i)] && sameText(origins[size_t(i)]->Name(), fieldName))
                return i;
        return -1;
    };
    std::vector<int> keys;
    if (counter && columnOf(counter->Name()) >= 0) {
        keys.push_back(columnOf(counter->Name()));
    } else {
        for (int i = 0; i < base->IndexCount(); ++i) {
            const Index& index = base->Indexes(i);
            if (!index.Primary())
                continue;
            for (int k = 0; k < index.FieldCount(); ++k)
                keys.push_back(columnOf(index.Fields(k).Name()));
        }
        if (keys.empty() || std::find(keys.begin(), keys.end(), -1) != keys.end())
            return;
    }
    m_keyColumns = keys;
    for (int i = 0; i < count; ++i)
        m_baseFields[size_t(i)] = origins[size_t(i)];
    setupBase(base);
}

bool Dynaset::fetchOne()
{
    if (!m_statement)
        return false;
    if (!m_statement->step()) {
        stop();
        return false;
    }
    QVariantList values;
    const int count = int(m_columnTypes.size());
    values.reserve(count);
    sqlite3_stmt* statement = m_statement->get();
    for (int i = 0; i < count; ++i) {
        values.append(readValue(statement, i, m_columnTypes[size_t(i)]));
        if (!m_typeKnown[size_t(i)] && sqlite3_column_type(statement, i) != SQLITE_NULL) {
            setFieldType(*m_fields[size_t(i)], typeOfStorage(sqlite3_column_type(statement, i)));
            m_typeKnown[size_t(i)] = true;
        }
    }
    m_rows.push_back(Row{m_nextSerial++, std::move(values)});
    return true;
}

void Dynaset::drain(bool keepRows)
{
    if (keepRows)
        while (fetchOne()) {
        }
    stop();
}

bool Dynaset::reach(int position)
{
    if (position < 0)
        return false;
    while (int(m_rows.size()) <= position)
        if (!fetchOne())
            return false;
    return true;
}

int Dynaset::fullSize()
{
    while (fetchOne()) {
    }
    return int(m_rows.size());
}

int Dynaset::positionOfKey(qint64 key)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), key, [](const Row& row, qint64 k) { return row.serial < k; });
    if (at == m_rows.end() || at->serial != key)
        return -1;
    return int(at - m_rows.begin());
}

const QVariantList& Dynaset::rowValues(qint64 key)
{
    if (m_at == At::Row && m_position >= 0 && m_position < int(m_rows.size()) && m_rows[size_t(m_position)].serial == key)
        return m_rows[size_t(m_position)].values;
    const int position = positionOfKey(key);
    if (position < 0)
        throw engineError(errRecordDeleted);
    return m_rows[size_t(position)].values;
}

void Dynaset::requery()
{
    leaveEdit();
    stop();
    m_rows.clear();
    try {
        start();
        goTo(0);
    } catch (...) {
        // The statement that failed is not kept: later writes would step it again.
        m_statement.reset();
        throw;
    }
    watch();
}

qint64 Dynaset::baseRowid(qint64 key)
{
    const QVariantList& values = rowValues(key);
    if (m_counterColumn >= 0)
        return values.at(m_counterColumn).toLongLong();
    QStringList conditions;
    for (size_t k = 0; k < m_keyColumns.size(); ++k)
        conditions << quoteName(m_baseFields[size_t(m_keyColumns[k])]->Name()) + QStringLiteral(" = ?") + QString::number(k + 1);
    Statement s = m_engine->prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2")
                                        .arg(quoteName(m_baseTable->Name()), conditions.join(QStringLiteral(" AND "))));
    for (size_t k = 0; k < m_keyColumns.size(); ++k)
        s.bind(int(k) + 1, values.at(m_keyColumns[k]));
    if (!s.step())
        throw engineError(errRecordDeleted);
    return s.columnInt64(0);
}

// The row as stored (defaults and counter filled in); the values as written when it cannot be
// read back, since the write itself is done.
QVariantList Dynaset::readBack(qint64 rowid, const QVariantList& written)
{
    try {
        return readBaseRow(rowid);
    } catch (const Error&) {
        return written;
    }
}

void Dynaset::inserted(qint64 rowid, const QVariantList& written)
{
    // A row added through the dynaset shows at its end.
    fullSize();
    m_rows.push_back(Row{m_nextSerial++, readBack(rowid, written)});
    m_lastModified = m_rows.back().serial;
}

void Dynaset::updated(qint64 key, qint64 rowid, const std::vector<bool>&, const QVariantList& written)
{
    const int position = positionOfKey(key);
    const QVariantList fresh = readBack(rowid, written);
    QVariantList& values = m_rows[size_t(position)].values;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_baseFields[i])
            values[qsizetype(i)] = fresh.at(qsizetype(i));
    m_lastModified = key;
}

void Dynaset::deleted(qint64 key)
{
    const int position = positionOfKey(key);
    if (position >= 0)
        m_rows.erase(m_rows.begin() + position);
}

} // namespace

std::unique_ptr<RecordsetCore> openDynaset(const std::shared_ptr<Engine>& engine, const QString& sql, bool callerSql)
{
    return std::make_unique<Dynaset>(engine, sql, callerSql ? selectForEngine(*engine, sql) : sql);
}

} // namespace db::detail
