// A table-type recordset: the rows of one table in the order of its current index. The order
// is a list of row ids read only when a position is needed, and read again after writes to
// the table; the current row is fetched by its id. Seeks go straight to the index.

#include <sqlite3.h>

#include <unordered_map>

#include "platform/db/collation.h"
#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/recordset_core.h"

namespace db::detail {

namespace {

// Joins the core's position-based navigation to a rowid list that is read only on demand. The
// order, the cached row and the known last row each carry the engine's write generation at the
// time they were taken, and each is thrown away once the generation moves on.
class TableRecordset final : public RecordsetCore
{
public:
    TableRecordset(const std::shared_ptr<Engine>& engine, const TableDefPtr& table);

    QString name() const override { return m_table->Name(); }
    int recordCount() override;
    void requery() override;
    QString index() const override { return m_index ? m_index->Name() : QString(); }
    void setIndex(const QString& name) override;
    void seek(const QString& comparison, const QVariantList& keys) override;

protected:
    bool reach(int position) override;
    int fullSize() override;
    qint64 keyAt(int position) override { return m_order[size_t(position)]; }
    int positionOfKey(qint64 key) override;
    std::optional<int> locateKey(qint64 key) override;
    const QVariantList& rowValues(qint64 key) override;
    void syncPosition() override;
    bool standOnLast() override;
    bool onKnownLast() override;
    std::optional<qint64> findKey(int column, const QVariant& value) override;
    qint64 baseRowid(qint64 key) override { return key; }
    void inserted(qint64 rowid, const QVariantList& written) override;
    void updated(qint64 key, qint64 rowid, const std::vector<bool>& changed, const QVariantList& written) override;
    void deleted(qint64 key) override;

private:
    // The engine's count of writes to this table, keyed by the folded name; every cache here is
    // compared against it.
    quint64 generation() const { return m_engine->foldedGeneration(m_tableKey); }
    bool orderStale() const { return m_orderGeneration != generation(); }
    void ensureOrder();
    void standOnFirst();
    QString selectRowid(const QString& where, bool reversed = false) const;

    TableDefPtr m_table;
    QString m_tableKey; // the name case-folded, as the engine counts writes
    std::shared_ptr<Index> m_index;
    bool m_indexIsRowKey = false;
    std::string m_rowSql; // in UTF-8: each row read prepares it by its bytes
    std::vector<qint64> m_order;
    bool m_orderValid = false;
    // Starting from all bits set makes a fresh recordset find its order stale until one has been
    // read.
    quint64 m_orderGeneration = ~quint64(0);
    // Row id to position; built only when positionOfKey asks for it, and dropped whenever the
    // order is read again or a row is erased from it.
    std::unordered_map<qint64, int> m_positions;
    bool m_positionsValid = false;
    QVariantList m_row;
    qint64 m_rowKey = 0;
    quint64 m_rowGeneration = ~quint64(0);
    std::optional<qint64> m_lastKey; // the last row, found without reading the order
    quint64 m_lastGeneration = ~quint64(0);
    // Entry n serves a seek with n keys; entry 0 stays empty.
    std::vector<std::string> m_seekSql; // per number of keys, in UTF-8: a seek prepares it by its bytes
};

// Fields are added in the table's column order, so column i of m_rowSql fills m_fields[i]; the
// recordset then starts on the first row.
TableRecordset::TableRecordset(const std::shared_ptr<Engine>& engine, const TableDefPtr& table)
    : RecordsetCore(engine, dbOpenTable), m_table(table), m_tableKey(table->Name().toCaseFolded())
{
    QStringList columns;
    for (int i = 0; i < table->FieldCount(); ++i) {
        const Field& source = table->Fields(i);
        addField(source.Name(), source.Type(), &source, table->Name(), sharedField(*table, &source));
        columns << quoteName(source.Name());
    }
    m_rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columns.join(QStringLiteral(", ")), quoteName(table->Name())).toStdString();
    setupBase(table);
    standOnFirst();
}

QString TableRecordset::selectRowid(const QString& where, bool reversed) const
{
    // LIMIT 1 steps only the first row of the ordering; reversed, that first row is the last one
    // in the current order.
    return QStringLiteral("SELECT rowid FROM ") + quoteName(m_table->Name()) + where + orderClause(m_index.get(), reversed)
        + QStringLiteral(" LIMIT 1");
}

// Stands on the first row in the current order without reading the whole order.
void TableRecordset::standOnFirst()
{
    Statement s = m_engine->prepare(selectRowid(QString()));
    // The order is left unread yet stamped as current, so a write made later still shows up as
    // stale; the position is only worked out when it is needed.
    m_orderValid = false;
    m_orderGeneration = generation();
    // A last row found under an older index or generation no longer applies.
    m_lastKey.reset();
    if (s.step())
        standOnKey(s.columnInt64(0), 0);
    else
        m_at = At::Eof;
}

// The last row, as the first: one step of the index read backwards. Its position is worked
// out only when asked for; moving on from it needs none.
bool TableRecordset::standOnLast()
{
    // With a current order in hand, the core finds the last row by position.
    if (m_orderValid && !orderStale())
        return RecordsetCore::standOnLast();
    Statement s = m_engine->prepare(selectRowid(QString(), true));
    // An empty table returns false and leaves the state unchanged.
    if (!s.step())
        return false;
    m_orderValid = false;
    m_orderGeneration = generation();
    m_lastKey = s.columnInt64(0);
    m_lastGeneration = generation();
    standOnKey(*m_lastKey);
    return true;
}

bool TableRecordset::onKnownLast()
{
    // Holds only while no write has come since the last row was found; an insert could put a row
    // after it.
    return m_lastKey && m_key == *m_lastKey && m_lastGeneration == generation();
}

void TableRecordset::ensureOrder()
{
    if (orderStale()) {
        m_orderValid = false;
        // The current row's place is no longer known, so -1 makes the core look it up again.
        if (m_at == At::Row)
            m_position = -1;
    }
    if (m_orderValid)
        return;
    m_order.clear();
    m_positionsValid = false;
    {
        // Reads every rowid in index order; the inner block ends the statement before the flags
        // are set.
        Statement s = m_engine->prepare(QStringLiteral("SELECT rowid FROM ") + quoteName(m_table->Name()) + orderClause(m_index.get()));
        while (s.step())
            m_order.push_back(s.columnInt64(0));
    }
    m_orderValid = true;
    m_orderGeneration = generation();
}

void TableRecordset::syncPosition()
{
    // The order is read when a write made it stale, or when it was never read and the current
    // position is unknown.
    if (orderStale() || (!m_orderValid && m_position < 0))
        ensureOrder();
}

bool TableRecordset::reach(int position)
{
    ensureOrder();
    // With 3 rows, positions 0 to 2 can be reached; -1 and 3 cannot.
    return position >= 0 && position < int(m_order.size());
}

int TableRecordset::fullSize()
{
    ensureOrder();
    return int(m_order.size());
}

int TableRecordset::positionOfKey(qint64 key)
{
    ensureOrder();
    // Built once per order read; -1 comes back for a row not in the order, such as one deleted
    // since.
    if (!m_positionsValid) {
        m_positions.clear();
        m_positions.reserve(m_order.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_positions.emplace(m_order[i], int(i));
        m_positionsValid = true;
    }
    const auto found = m_positions.find(key);
    return found == m_positions.end() ? -1 : found->second;
}

// A table holds every row of its table: after a write, standing on a row (the saved one)
// asks only whether it exists, not where it falls in the order of 100,000 others.
std::optional<int> TableRecordset::locateKey(qint64 key)
{
    if (m_orderValid && !orderStale())
        return RecordsetCore::locateKey(key);
    Statement s = m_engine->prepare(QStringLiteral("SELECT 1 FROM ") + quoteName(m_table->Name()) + QStringLiteral(" WHERE rowid = ?1"));
    s.bind(1, key);
    if (!s.step())
        return std::nullopt;
    // -1 means the row exists but its position is not worked out; nullopt means the row is gone.
    return -1;
}

const QVariantList& TableRecordset::rowValues(qint64 key)
{
    const quint64 now = generation();
    // The cache is used only for the same row with no write since; an empty m_row means nothing is
    // cached, which requery forces.
    if (key == m_rowKey && now == m_rowGeneration && !m_row.isEmpty())
        return m_row;
    Statement s = m_engine->prepare(m_rowSql);
    s.bind(1, key);
    // The row vanished after the recordset stood on it.
    if (!s.step())
        throw engineError(errRecordDeleted);
    QVariantList values;
    values.reserve(qsizetype(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i)
        values.append(s.column(int(i), m_fields[i]->Type()));
    m_row = std::move(values);
    m_rowKey = key;
    m_rowGeneration = now;
    return m_row;
}

int TableRecordset::recordCount()
{
    // Without a current order, count(*) answers without reading every rowid.
    if (m_orderValid && !orderStale())
        return int(m_order.size());
    Statement s = m_engine->prepare(QStringLiteral("SELECT count(*) FROM ") + quoteName(m_table->Name()));
    s.step();
    return int(s.columnInt64(0));
}

void TableRecordset::requery()
{
    leaveEdit();
    m_orderValid = false;
    // Clearing the row makes the next read go to the table even when no write has come.
    m_row.clear();
    standOnFirst();
}

void TableRecordset::setIndex(const QString& name)
{
    leaveEdit();
    std::shared_ptr<Index> index;
    if (!name.isEmpty()) {
        const Index* found = m_table->FindIndex(name);
        // An unknown name raises errItemNotFound; an empty name drops the index.
        if (!found)
            throw engineError(errItemNotFound);
        // A copy, so that the recordset keeps its order if the definition changes.
        index = std::make_shared<Index>(found->Name());
        for (int i = 0; i < found->FieldCount(); ++i)
            index->AppendField(index->CreateField(found->Fields(i).Name(), found->Fields(i).Attributes()));
    }
    m_index = index;
    const Field* key = Catalogue::rowKeyField(*m_table);
    // When the index is the row-key field alone, its seek matches the rowid directly.
    m_indexIsRowKey = m_index && m_index->FieldCount() == 1 && key && sameText(m_index->Fields(0).Name(), key->Name());
    m_seekSql.clear();
    if (m_index) {
        QStringList conditions;
        // A placeholder, so that entry n holds the statement for n keys.
        m_seekSql.push_back(std::string());
        // The row comes with its key, so that a seek is one step of one statement.
        QStringList columns{QStringLiteral("rowid")};
        for (const FieldPtr& f : m_fields)
            columns << quoteName(f->Name());
        const QString select = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
            + quoteName(m_table->Name());
        for (int i = 0; i < m_index->FieldCount(); ++i) {
            // The conditions pile up: for an index on (Nom, Date), entry 1 compares "Nom" = ?1 and
            // entry 2 compares "Nom" = ?1 AND "Date" = ?2.
            conditions << quoteName(m_index->Fields(i).Name()) + QStringLiteral(" = ?") + QString::number(i + 1);
            m_seekSql.push_back((m_indexIsRowKey ? select + QStringLiteral(" WHERE rowid = ?1")
                                                 : select + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "))
                                                       + orderClause(m_index.get()) + QStringLiteral(" LIMIT 1"))
                                    .toStdString());
        }
    }
    // A new index means a new order, so the recordset goes back to its first row.
    standOnFirst();
}

void TableRecordset::seek(const QString& comparison, const QVariantList& keys)
{
    leaveEdit();
    if (!m_index)
        throw engineError(errNoCurrentIndex);
    // Only equality is supported; the text is trimmed, so " = " is accepted as well.
    if (comparison.trimmed() != QLatin1String("="))
        throw engineError(errNotSupported);
    // Zero keys, or more keys than the index has fields, are refused; this also keeps the lookup
    // in m_seekSql within range.
    if (keys.isEmpty() || keys.size() > m_index->FieldCount())
        throw engineError(errInvalidArgument);
    Statement s = m_engine->prepare(m_seekSql[size_t(keys.size())]);
    for (int i = 0; i < keys.size(); ++i)
        s.bind(i + 1, keys.at(i));
    // No match leaves the recordset at Eof with NoMatch set.
    m_noMatch = !s.step();
    if (m_noMatch) {
        m_at = At::Eof;
        return;
    }
    const qint64 key = s.columnInt64(0);
    QVariantList values;
    values.reserve(qsizetype(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i)
        values.append(s.column(int(i) + 1, m_fields[i]->Type()));
    m_row = std::move(values);
    m_rowKey = key;
    // The row is cached from the seek itself, so the next read of its values needs no further
    // statement.
    m_rowGeneration = generation();
    standOnKey(key);
}

std::optional<qint64> TableRecordset::findKey(int column, const QVariant& value)
{
    // Gives the first row, in the current order, whose column equals the value.
    Statement s = m_engine->prepare(selectRowid(QStringLiteral(" WHERE ") + quoteName(m_fields[size_t(column)]->Name()) + QStringLiteral(" = ?1")));
    s.bind(1, value);
    if (!s.step())
        return std::nullopt;
    return s.columnInt64(0);
}

void TableRecordset::inserted(qint64 rowid, const QVariantList&)
{
    // The order is not touched here; the write's new generation makes it stale the next time it is
    // used.
    m_lastModified = rowid;
}

void TableRecordset::updated(qint64 key, qint64, const std::vector<bool>& changed, const QVariantList&)
{
    m_lastModified = key;
    // An edit that leaves the order's columns alone keeps the order read before it.
    bool orderTouched = false;
    if (m_index)
        for (int i = 0; i < m_index->FieldCount(); ++i)
            for (size_t c = 0; c < changed.size(); ++c)
                if (changed[c] && sameText(m_fields[c]->Name(), m_index->Fields(i).Name()))
                    orderTouched = true;
    // The order survives only when this update is the single write since it was read and changed
    // no index column. For example, an order read at generation 7 with this update making it 8 is
    // kept; at 9 it is not.
    if (m_orderValid && !orderTouched && m_orderGeneration + 1 == generation())
        m_orderGeneration = generation();
}

void TableRecordset::deleted(qint64 key)
{
    // A delete of the current row, when it is the only write since the order was read, removes the
    // row in place rather than making the whole order be read again.
    if (m_orderValid && m_orderGeneration + 1 == generation() && m_position >= 0 && m_position < int(m_order.size())
        && m_order[size_t(m_position)] == key) {
        m_order.erase(m_order.begin() + m_position);
        m_positionsValid = false;
        m_orderGeneration = generation();
    }
}

} // namespace

std::unique_ptr<RecordsetCore> openTableRecordset(const std::shared_ptr<Engine>& engine, const TableDefPtr& table)
{
    // Factory for the table recordset, which is hidden inside this unit.
    return std::make_unique<TableRecordset>(engine, table);
}

} // namespace db::detail
