// A dynaset: the rows of a SELECT, read from SQLite as far as they are reached. When all its
// columns come from one table and include the table's counter or primary key, its rows can be
// edited: each row is found again in the table by that key.
//
// When every column comes from that table and the counter is among them, only the rows' ids
// are kept (eight bytes a row), and the values are read again by id, a page of rows at a time,
// a few recent pages being kept. Such a dynaset holds no read open across a write: it lets its
// statement go and, when more rows are wanted, runs it again from after the last row it had.
// Its rows are those of the table when it was opened (counters only grow: later ids are passed
// over), and rows added through it show at its end. Other dynasets keep the values of the rows
// they reached, packed a row to a few bytes in chunks that go to a temporary file once filled
// (a row costs sixteen bytes of memory), and read all their rows before a write.
//
// A forward-only dynaset is one of the others that is never written through: the rows behind
// the current one are dropped as it reads on, so that one pass over a large result keeps a
// row or two; before a write it keeps the rows ahead, as the others keep all of theirs. The
// row the statement stands on is read from it, and packed only when the statement moves on
// while the row is still kept.

#include <sqlite3.h>

#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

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

constexpr int kPageRows = 256;
// The place of a row whose values are those of the row the statement stands on.
constexpr quint64 kInStatement = ~quint64(0);
constexpr size_t kPagesKept = 8;

class Dynaset final : public RecordsetCore
{
public:
    Dynaset(const std::shared_ptr<Engine>& engine, const QString& sql, const QString& engineSql, int type);
    ~Dynaset() override;

    QString name() const override { return m_sql; }
    int recordCount() override { return m_keyed ? int(m_ids.size() + m_added.size()) : reachedRows(); }
    void requery() override;
    void drain(bool keepRows) override;

protected:
    bool reach(int position) override;
    void passing(int position) override;
    int fullSize() override;
    qint64 keyAt(int position) override;
    int positionOfKey(qint64 key) override;
    const QVariantList& rowValues(qint64 key) override;
    QVariant rowValue(qint64 key, int column) override;
    std::optional<qint64> findKey(int column, const QVariant& value) override;
    qint64 baseRowid(qint64 key) override;
    void inserted(qint64 rowid, const QVariantList& written) override;
    void updated(qint64 key, qint64 rowid, const std::vector<bool>& changed, const QVariantList& written) override;
    QVariantList readBack(qint64 rowid, const QVariantList& written);
    void deleted(qint64 key) override;

private:
    // A row of the others: its values packed in m_packed, or, once written through this
    // dynaset, kept whole in m_written.
    struct Row
    {
        qint64 serial;
        quint64 packed; // chunk << 32 | offset in it
    };

    // The packed values of the rows, in chunks: each chunk once filled goes to a temporary
    // file, and is read back from it when its rows are read again, the last two read being
    // kept. A place is the chunk's number << 32 | the offset in it.
    class PackedRows
    {
    public:
        quint64 add(const std::string& bytes);
        // Drops every row but the last one added, at `place`; its new place.
        quint64 keepLast(quint64 place);
        // The row's bytes, good until the next call.
        const char* at(quint64 place);
        void clear();

    private:
        struct Written
        {
            qint64 offset;
            size_t size;
        };
        struct Loaded
        {
            size_t chunk = SIZE_MAX;
            std::vector<char> bytes;
        };
        void writeFilling();
        const char* loaded(size_t chunk);

        std::vector<Written> m_written; // the chunks in the file, by number
        std::unique_ptr<char[]> m_filling; // the chunk being filled, numbered after them
        size_t m_capacity = 0;
        size_t m_used = 0;
        std::unique_ptr<QTemporaryFile> m_file;
        qint64 m_fileSize = 0;
        std::array<Loaded, 2> m_loaded;
        size_t m_nextLoaded = 0;
    };

    // Rows read by id from `first` on; a row missing from the table has no values.
    struct Page
    {
        int first = 0;
        quint64 generation = 0;
        qint64 otherWrites = 0; // SQLite's count of other connections' writes when read
        std::vector<qint64> ids;
        std::vector<std::optional<QVariantList>> values;
    };

    void start();
    void watch();
    void unwatchWhenIdle();
    void describeColumns();
    bool fetchOne();
    bool fetchId();
    void readAhead(size_t wanted);
    void forgetAhead();
    void resume();
    void stop();
    void readIdLimit();

    const QVariantList& valuesOf(const Row& row);
    // The values of a row of the others up to a column (included), unpacked once.
    const QVariantList& valuesUpTo(const Row& row, int column);
    const Row* keptRow(qint64 key) const;
    int reachedRows() const { return m_passed + int(m_rows.size()); }
    // The row at a position of the others; a forward-only dynaset no longer has those behind.
    const Row& rowAt(int position) const { return m_rows[size_t(position - m_passed)]; }
    void dropPassedRows();
    void packPending();
    void learnTypes(sqlite3_stmt* statement);
    int reachedIds() const { return int(m_ids.size() + (m_done ? m_added.size() : 0)); }
    const QVariantList& valuesAt(int position, qint64 id);
    void keepPagesOfThisWrite();

    QString m_sql;
    QString m_engineSql;
    std::optional<Statement> m_statement;
    std::vector<int> m_columnTypes; // per column: the field type read, or 0 for the value as stored
    std::vector<bool> m_typeKnown;
    std::vector<int> m_keyColumns; // columns holding the base table's primary key
    std::vector<Row> m_rows; // from position m_passed on
    PackedRows m_packed;
    bool m_forwardOnly = false;
    int m_firstKept = 0; // a forward-only dynaset's rows before this one are gone
    int m_passed = 0; // the position of m_rows' first element
    std::string m_packing; // the row being packed
    std::unordered_map<qint64, QVariantList> m_written; // by serial
    qint64 m_unpackedSerial = 0; // the row held unpacked in m_unpacked, its first columns
    QVariantList m_unpacked;
    size_t m_unpackedBytes = 0; // the bytes of the row those columns were read from
    qint64 m_nextSerial = 1;

    // Rows kept by id (see above).
    bool m_keyed = false;
    std::vector<qint64> m_ids; // read from the statement, in its order
    // Ids read from the statement past the last row reached, so that a page read in order holds
    // its whole page; with each, the statement's place before it, for forgetting them.
    struct Ahead
    {
        qint64 id;
        qint64 stepped;
        qint64 lastStepped;
    };
    std::deque<Ahead> m_ahead;
    bool m_ended = false; // the statement gave its last row (some may wait in m_ahead)
    std::vector<qint64> m_added; // added through this dynaset, shown after all the others
    bool m_done = false; // the statement gave its last row
    qint64 m_idLimit = 0; // the highest id when opened
    qint64 m_stepped = 0; // rows the statement gave in its current run
    qint64 m_lastStepped = 0; // the id of the last of them
    qint64 m_deletedRead = 0; // rows read and then deleted through this dynaset
    std::vector<Page> m_pages; // the most recent last
    int m_lastRead = -2; // the position of the last row whose values were asked for
    QString m_baseKey; // the base table's name case-folded, as the engine counts writes
    qint64 m_otherWrites = 0; // SQLite's count of other connections' writes, as last looked at
    bool m_watched = false; // known to the engine as a cursor
};

Dynaset::Dynaset(const std::shared_ptr<Engine>& engine, const QString& sql, const QString& engineSql, int type)
    : RecordsetCore(engine, type), m_sql(sql), m_engineSql(engineSql), m_forwardOnly(type == dbOpenForwardOnly)
{
    start();
    describeColumns();
    if (m_keyed)
        readIdLimit();
    goTo(0);
    watch();
}

void Dynaset::readIdLimit()
{
    Statement s = m_engine->prepare(QStringLiteral(
        "SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
        "coalesce((SELECT max(rowid) FROM %1), 0))").arg(quoteName(m_baseTable->Name())));
    s.bind(1, m_baseTable->Name());
    s.step();
    m_idLimit = s.columnInt64(0);
}

Dynaset::~Dynaset()
{
    m_ahead.clear();
    stop();
}

void Dynaset::start()
{
    Statement statement = m_engine->prepareUncached(m_engineSql);
    if (!sqlite3_stmt_readonly(statement.get()) || statement.columnCount() == 0)
        throw engineError(errInvalidOperation);
    m_statement.emplace(std::move(statement));
}

// The engine reaches the cursor before every write, while it holds a statement or ids read
// ahead: only once its columns and first row are read, so that a SELECT that fails on the
// way leaves nothing behind it.
void Dynaset::watch()
{
    if (!m_watched && (m_statement || !m_ahead.empty())) {
        m_engine->addCursor(this);
        m_watched = true;
    }
}

void Dynaset::unwatchWhenIdle()
{
    if (m_watched && !m_statement && m_ahead.empty()) {
        m_engine->removeCursor(this);
        m_watched = false;
    }
}

void Dynaset::stop()
{
    m_statement.reset();
    unwatchWhenIdle();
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
    if (!single || !base || m_forwardOnly)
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
    m_baseKey = base->Name().toCaseFolded();
    m_keyed = m_counterColumn >= 0 && std::find(origins.begin(), origins.end(), nullptr) == origins.end();
}

quint64 Dynaset::PackedRows::add(const std::string& bytes)
{
    constexpr size_t kChunkBytes = size_t(1) << 20;
    const size_t size = size_t(bytes.size());
    if (m_used > 0 && m_used + size > m_capacity)
        writeFilling();
    if (size > m_capacity || (m_used == 0 && m_capacity > kChunkBytes)) {
        m_capacity = std::max(size, kChunkBytes);
        m_filling = std::make_unique_for_overwrite<char[]>(m_capacity);
    }
    const quint64 place = (quint64(m_written.size()) << 32) | quint64(m_used);
    std::memcpy(m_filling.get() + m_used, bytes.data(), size);
    m_used += size;
    return place;
}

quint64 Dynaset::PackedRows::keepLast(quint64 place)
{
    const size_t chunk = size_t(place >> 32);
    const size_t offset = size_t(place & 0xffffffffu);
    if (chunk != m_written.size())
        return place;
    std::memmove(m_filling.get(), m_filling.get() + offset, m_used - offset);
    m_used -= offset;
    m_written.clear();
    m_file.reset();
    m_fileSize = 0;
    for (Loaded& kept : m_loaded)
        kept = Loaded();
    return 0;
}

void Dynaset::PackedRows::writeFilling()
{
    if (!m_file) {
        auto file = std::make_unique<QTemporaryFile>();
        if (!file->open())
            throw engineError(errDiskFull);
        m_file = std::move(file);
    }
    if (!m_file->seek(m_fileSize) || m_file->write(m_filling.get(), qint64(m_used)) != qint64(m_used))
        throw engineError(errDiskFull);
    m_written.push_back(Written{m_fileSize, m_used});
    m_fileSize += qint64(m_used);
    m_used = 0;
}

const char* Dynaset::PackedRows::at(quint64 place)
{
    const size_t chunk = size_t(place >> 32);
    const size_t offset = size_t(place & 0xffffffffu);
    return (chunk == m_written.size() ? m_filling.get() : loaded(chunk)) + offset;
}

const char* Dynaset::PackedRows::loaded(size_t chunk)
{
    for (const Loaded& kept : m_loaded)
        if (kept.chunk == chunk)
            return kept.bytes.data();
    Loaded& slot = m_loaded[m_nextLoaded];
    m_nextLoaded = (m_nextLoaded + 1) % m_loaded.size();
    const Written& written = m_written[chunk];
    slot.chunk = SIZE_MAX;
    slot.bytes.resize(written.size);
    if (!m_file->seek(written.offset) || m_file->read(slot.bytes.data(), qint64(written.size)) != qint64(written.size))
        throw engineError(errEngineFailure);
    slot.chunk = chunk;
    return slot.bytes.data();
}

void Dynaset::PackedRows::clear()
{
    m_written.clear();
    m_used = 0;
    m_file.reset();
    m_fileSize = 0;
    for (Loaded& kept : m_loaded)
        kept = Loaded();
}

bool Dynaset::fetchOne()
{
    if (m_keyed)
        return fetchId();
    if (!m_statement)
        return false;
    packPending();
    if (!m_statement->step()) {
        stop();
        return false;
    }
    sqlite3_stmt* statement = m_statement->get();
    learnTypes(statement);
    if (m_forwardOnly) {
        m_rows.push_back(Row{m_nextSerial++, kInStatement});
        return true;
    }
    const int count = int(m_columnTypes.size());
    m_packing.clear();
    for (int i = 0; i < count; ++i)
        packValue(m_packing, statement, i, m_columnTypes[size_t(i)]);
    m_rows.push_back(Row{m_nextSerial++, m_packed.add(m_packing)});
    return true;
}

// The type of a column that comes from no table: that of its first value.
void Dynaset::learnTypes(sqlite3_stmt* statement)
{
    for (size_t i = 0; i < m_typeKnown.size(); ++i) {
        if (!m_typeKnown[i] && sqlite3_column_type(statement, int(i)) != SQLITE_NULL) {
            setFieldType(*m_fields[i], typeOfStorage(sqlite3_column_type(statement, int(i))));
            m_typeKnown[i] = true;
        }
    }
}

// Before the statement moves on: the row it stands on is packed while it is kept, and
// goes when it was passed.
void Dynaset::packPending()
{
    if (m_rows.empty() || m_rows.back().packed != kInStatement)
        return;
    Row& row = m_rows.back();
    if (m_unpackedSerial == row.serial)
        m_unpackedSerial = 0; // its columns are read from its bytes from now on
    if (reachedRows() - 1 < m_firstKept) {
        const int reached = reachedRows();
        m_rows.clear();
        m_passed = reached;
        return;
    }
    sqlite3_stmt* statement = m_statement->get();
    m_packing.clear();
    for (size_t i = 0; i < m_columnTypes.size(); ++i)
        packValue(m_packing, statement, int(i), m_columnTypes[i]);
    row.packed = m_packed.add(m_packing);
}

// Forward-only: the rows before the current one go, from the list once they are half of it
// (rows kept ahead by a write are passed one by one); once the current row is the only one
// left, the last read, the packed rows start again from it.
void Dynaset::dropPassedRows()
{
    if (!m_forwardOnly || m_at != At::Row)
        return;
    m_firstKept = std::max(m_firstKept, std::min(m_position, reachedRows()));
    const size_t passed = size_t(m_firstKept - m_passed);
    if (passed == 0 || passed < m_rows.size() - passed)
        return;
    m_rows.erase(m_rows.begin(), m_rows.begin() + std::ptrdiff_t(passed));
    m_passed = m_firstKept;
    if (m_rows.size() == 1 && m_rows.front().packed != kInStatement)
        m_rows.front().packed = m_packed.keepLast(m_rows.front().packed);
}

// The values of a row of the others: unpacked once while it is the one read.
const QVariantList& Dynaset::valuesOf(const Row& row)
{
    if (const auto written = m_written.find(row.serial); written != m_written.end())
        return written->second;
    return valuesUpTo(row, int(m_columnTypes.size()) - 1);
}

// A reader that asks for the first columns of each row (a key, say) unpacks no more of it.
const QVariantList& Dynaset::valuesUpTo(const Row& row, int column)
{
    if (m_unpackedSerial != row.serial) {
        m_unpacked.clear();
        m_unpacked.reserve(qsizetype(m_columnTypes.size()));
        m_unpackedBytes = 0;
        m_unpackedSerial = row.serial;
    }
    if (column < m_unpacked.size())
        return m_unpacked;
    if (row.packed == kInStatement) {
        sqlite3_stmt* statement = m_statement->get();
        while (m_unpacked.size() <= column)
            m_unpacked.append(readValue(statement, int(m_unpacked.size()), m_columnTypes[size_t(m_unpacked.size())]));
        return m_unpacked;
    }
    const char* start = m_packed.at(row.packed);
    const char* p = start + m_unpackedBytes;
    while (m_unpacked.size() <= column)
        m_unpacked.append(unpackValue(p, m_columnTypes[size_t(m_unpacked.size())]));
    m_unpackedBytes = size_t(p - start);
    return m_unpacked;
}

// The next member row's id.
bool Dynaset::fetchId()
{
    if (m_done)
        return false;
    readAhead(1);
    if (m_ahead.empty()) {
        m_done = true;
        return false;
    }
    m_ids.push_back(m_ahead.front().id);
    m_ahead.pop_front();
    unwatchWhenIdle();
    return true;
}

// Member ids from the statement, run again after a write let it go, until `wanted` wait
// past the rows reached or the statement ends.
void Dynaset::readAhead(size_t wanted)
{
    const int keyColumn = m_counterColumn;
    while (m_ahead.size() < wanted && !m_ended) {
        if (!m_statement) {
            resume();
            watch();
        }
        const qint64 stepped = m_stepped;
        const qint64 lastStepped = m_lastStepped;
        if (!m_statement || !m_statement->step()) {
            stop();
            m_ended = true;
            break;
        }
        const qint64 id = m_statement->columnInt64(keyColumn);
        ++m_stepped;
        m_lastStepped = id;
        if (id > m_idLimit)
            continue; // written since the dynaset was opened
        m_ahead.push_back(Ahead{id, stepped, lastStepped});
    }
}

// Before a write: the ids read ahead are read again after it, from the statement as it then
// stands, so that a row the write removes is not among them.
void Dynaset::forgetAhead()
{
    if (m_ahead.empty())
        return;
    m_stepped = m_ahead.front().stepped;
    m_lastStepped = m_ahead.front().lastStepped;
    m_ahead.clear();
    m_ended = false;
    stop();
}

// Runs the statement again and passes over the rows already read: up to the last one it gave,
// or, when that one is gone or moved, as many rows as it gave less those deleted through here.
void Dynaset::resume()
{
    const qint64 stepped = m_stepped;
    const qint64 last = m_lastStepped;
    start();
    m_stepped = 0;
    if (stepped == 0)
        return;
    while (m_statement->step()) {
        ++m_stepped;
        if (m_statement->columnInt64(m_counterColumn) == last) {
            m_lastStepped = last;
            m_deletedRead = 0;
            return;
        }
    }
    stop();
    start();
    m_stepped = 0;
    const qint64 skip = stepped - m_deletedRead;
    while (m_stepped < skip && m_statement->step()) {
        ++m_stepped;
        m_lastStepped = m_statement->columnInt64(m_counterColumn);
    }
    m_deletedRead = 0;
}

void Dynaset::drain(bool keepRows)
{
    packPending();
    if (keepRows && !m_keyed)
        while (fetchOne()) {
        }
    forgetAhead();
    stop();
}

// Forward-only: the current row is passed as soon as the move to the next one begins.
void Dynaset::passing(int position)
{
    if (m_forwardOnly)
        m_firstKept = std::max(m_firstKept, position);
}

bool Dynaset::reach(int position)
{
    if (position < 0)
        return false;
    if (m_keyed) {
        while (reachedIds() <= position)
            if (!fetchId())
                return position < reachedIds();
        return true;
    }
    dropPassedRows();
    if (position < m_firstKept)
        throw engineError(errInvalidOperation);
    while (reachedRows() <= position)
        if (!fetchOne())
            return false;
    return true;
}

int Dynaset::fullSize()
{
    while (fetchOne()) {
    }
    return m_keyed ? reachedIds() : reachedRows();
}

qint64 Dynaset::keyAt(int position)
{
    if (!m_keyed)
        return rowAt(position).serial;
    const size_t at = size_t(position);
    return at < m_ids.size() ? m_ids[at] : m_added[at - m_ids.size()];
}

int Dynaset::positionOfKey(qint64 key)
{
    if (m_keyed) {
        if (m_position >= 0 && m_position < reachedIds() && keyAt(m_position) == key)
            return m_position;
        const auto added = std::find(m_added.begin(), m_added.end(), key);
        if (added != m_added.end()) {
            fullSize(); // added rows come after all the others
            return int(m_ids.size() + size_t(added - m_added.begin()));
        }
        const auto found = std::find(m_ids.begin(), m_ids.end(), key);
        return found == m_ids.end() ? -1 : int(found - m_ids.begin());
    }
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), key, [](const Row& row, qint64 k) { return row.serial < k; });
    if (at == m_rows.end() || at->serial != key)
        return -1;
    return m_passed + int(at - m_rows.begin());
}

// The values of the row at a position, from its page; the page is read again when the table
// was written since, or when its rows moved (a deletion).
const QVariantList& Dynaset::valuesAt(int position, qint64 id)
{
    const quint64 now = m_engine->foldedGeneration(m_baseKey);
    // Other programs' writes are looked for at each row reached other than by reading on or
    // staying on it (the look costs a read of the file's header), and at each page read.
    auto lookForOtherWrites = [this] {
        Statement s = m_engine->prepare(QStringLiteral("PRAGMA data_version"));
        s.step();
        m_otherWrites = s.columnInt64(0);
    };
    const bool looked = position != m_lastRead + 1 && position != m_lastRead;
    if (looked)
        lookForOtherWrites();
    m_lastRead = position;
    const qint64 otherWrites = m_otherWrites;
    const int first = position - position % kPageRows;
    for (auto page = m_pages.begin(); page != m_pages.end(); ++page) {
        const size_t at = size_t(position - page->first);
        if (page->first != first || page->generation != now || page->otherWrites != otherWrites || at >= page->ids.size()
            || page->ids[at] != id)
            continue;
        if (!page->values[at])
            throw engineError(errRecordDeleted);
        return *page->values[at];
    }
    for (auto page = m_pages.begin(); page != m_pages.end();)
        page = page->first == first ? m_pages.erase(page) : page + 1;
    if (m_pages.size() >= kPagesKept)
        m_pages.erase(m_pages.begin());
    if (!looked)
        lookForOtherWrites();
    Page page;
    page.first = first;
    page.generation = now;
    page.otherWrites = m_otherWrites;
    // The page holds the rows of its whole span, those not reached yet from the ids read ahead:
    // reading on reads each page once.
    if (!m_done && first + kPageRows > int(m_ids.size()))
        readAhead(size_t(first + kPageRows) - m_ids.size());
    const int end = std::min(first + kPageRows, reachedIds());
    for (int p = first; p < end; ++p)
        page.ids.push_back(keyAt(p));
    for (size_t i = 0; i < m_ahead.size() && page.ids.size() < size_t(kPageRows); ++i)
        page.ids.push_back(m_ahead[i].id);
    page.values.resize(page.ids.size()); // a row left without values was deleted by another program
    const auto [low, high] = std::minmax_element(page.ids.begin(), page.ids.end());
    if (low != page.ids.end() && *high - *low < qint64(4 * page.ids.size())) {
        // Ids close together, as in most orders: one range read.
        std::unordered_map<qint64, size_t> places;
        for (size_t i = 0; i < page.ids.size(); ++i)
            places.emplace(page.ids[i], i);
        Statement s = m_engine->prepare(baseSelect() + QStringLiteral(" WHERE rowid BETWEEN ?1 AND ?2"));
        s.bind(1, *low);
        s.bind(2, *high);
        while (s.step())
            if (const auto slot = places.find(s.columnInt64(0)); slot != places.end())
                page.values[slot->second] = baseValues(s);
    } else {
        Statement s = m_engine->prepare(baseSelect() + QStringLiteral(" WHERE rowid = ?1"));
        for (size_t i = 0; i < page.ids.size(); ++i) {
            s.bind(1, page.ids[i]);
            if (s.step())
                page.values[i] = baseValues(s);
            s.reset();
        }
    }
    m_pages.push_back(std::move(page));
    const Page& read = m_pages.back();
    const std::optional<QVariantList>& values = read.values[size_t(position - first)];
    if (!values)
        throw engineError(errRecordDeleted);
    return *values;
}

// After a write of this dynaset, the pages it left as they were stay good.
void Dynaset::keepPagesOfThisWrite()
{
    const quint64 now = m_engine->foldedGeneration(m_baseKey);
    for (Page& page : m_pages)
        if (page.generation + 1 == now)
            page.generation = now;
}

std::optional<qint64> Dynaset::findKey(int column, const QVariant& value)
{
    if (!m_keyed)
        return RecordsetCore::findKey(column, value);
    for (int position = 0; reach(position); ++position) {
        const qint64 id = keyAt(position);
        try {
            if (valuesEqual(valuesAt(position, id).at(column), value))
                return id;
        } catch (const Error& e) {
            if (e.number() != errRecordDeleted)
                throw;
        }
    }
    return std::nullopt;
}

const QVariantList& Dynaset::rowValues(qint64 key)
{
    if (m_keyed) {
        const int position = positionOfKey(key);
        if (position < 0)
            throw engineError(errRecordDeleted);
        return valuesAt(position, key);
    }
    const Row* row = keptRow(key);
    if (!row)
        throw engineError(errRecordDeleted);
    return valuesOf(*row);
}

QVariant Dynaset::rowValue(qint64 key, int column)
{
    if (m_keyed || m_written.count(key))
        return rowValues(key).at(column);
    const Row* row = keptRow(key);
    if (!row)
        throw engineError(errRecordDeleted);
    return valuesUpTo(*row, column).at(column);
}

// A row of the others by its key; null when it is gone.
const Dynaset::Row* Dynaset::keptRow(qint64 key) const
{
    if (m_at == At::Row && m_position >= m_passed && m_position < reachedRows() && rowAt(m_position).serial == key)
        return &rowAt(m_position);
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), key, [](const Row& row, qint64 k) { return row.serial < k; });
    return at == m_rows.end() || at->serial != key ? nullptr : &*at;
}

void Dynaset::requery()
{
    leaveEdit();
    m_ahead.clear();
    stop();
    m_rows.clear();
    m_firstKept = 0;
    m_passed = 0;
    m_packed.clear();
    m_written.clear();
    m_unpackedSerial = 0;
    m_ids.clear();
    m_added.clear();
    m_pages.clear();
    m_ended = false;
    m_done = false;
    m_stepped = 0;
    m_deletedRead = 0;
    try {
        start();
        if (m_keyed)
            readIdLimit();
        goTo(0);
    } catch (...) {
        // The statement that failed is not kept: later writes would step it again.
        stop();
        throw;
    }
    watch();
}

qint64 Dynaset::baseRowid(qint64 key)
{
    if (m_keyed)
        return key;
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
    if (m_keyed) {
        m_added.push_back(rowid);
        m_lastModified = rowid;
        keepPagesOfThisWrite();
        return;
    }
    // A row added through the dynaset shows at its end.
    fullSize();
    const qint64 serial = m_nextSerial++;
    m_written[serial] = readBack(rowid, written);
    m_rows.push_back(Row{serial, 0});
    m_lastModified = serial;
}

void Dynaset::updated(qint64 key, qint64 rowid, const std::vector<bool>&, const QVariantList& written)
{
    if (m_keyed) {
        keepPagesOfThisWrite();
        for (Page& page : m_pages)
            for (size_t i = 0; i < page.ids.size(); ++i)
                if (page.ids[i] == key)
                    page.values[i] = readBack(rowid, written);
        m_lastModified = key;
        return;
    }
    const int position = positionOfKey(key);
    const QVariantList fresh = readBack(rowid, written);
    QVariantList values = valuesOf(rowAt(position));
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_baseFields[i])
            values[qsizetype(i)] = fresh.at(qsizetype(i));
    m_written[key] = std::move(values);
    m_lastModified = key;
}

void Dynaset::deleted(qint64 key)
{
    if (m_keyed) {
        m_pages.clear(); // the rows after it move up
        if (const auto added = std::find(m_added.begin(), m_added.end(), key); added != m_added.end()) {
            m_added.erase(added);
        } else if (const auto found = std::find(m_ids.begin(), m_ids.end(), key); found != m_ids.end()) {
            m_ids.erase(found);
            ++m_deletedRead;
        }
        return;
    }
    const int position = positionOfKey(key);
    if (position >= 0) {
        m_rows.erase(m_rows.begin() + (position - m_passed));
        m_written.erase(key);
    }
}

} // namespace

std::unique_ptr<RecordsetCore> openDynaset(const std::shared_ptr<Engine>& engine, const QString& sql, bool callerSql,
                                           int type)
{
    return std::make_unique<Dynaset>(engine, sql, callerSql ? selectForEngine(*engine, sql) : sql, type);
}

} // namespace db::detail
