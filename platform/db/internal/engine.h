#pragma once

// The connection behind a Database: the SQLite handle, its statement cache, write
// transactions, and the translation of SQLite's failures into engine errors. Internal.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

class Catalogue;
class Engine;

// An open read that holds rows back (a dynaset not yet fully fetched). Before any write the
// engine asks it to fetch its remaining rows and let go of its statement, so that every write
// commits at once and no read keeps an old snapshot.
struct CacheEntry
{
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
    bool orphan = false;
    std::vector<QByteArray> bound; // see Statement::m_bound; kept for the next use
};

class Cursor
{
public:
    virtual ~Cursor() = default;
    // keepRows: fetch the remaining rows first (before a write); else just let go (at close).
    virtual void drain(bool keepRows) = 0;
};

// A prepared statement in use. A cached one is reset and unbound when this goes out of scope,
// an uncached one finalized.
struct CacheEntry;

class Statement
{
public:
    Statement(Engine* engine, sqlite3_stmt* statement, CacheEntry* cached);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    sqlite3_stmt* get() const { return m_statement; }
    void bind(int index, const QVariant& value); // index from 1
    // Steps once: true when a row is ready, false when done; raises the mapped error otherwise.
    bool step();
    void reset();
    int columnCount() const;
    qint64 columnInt64(int column) const;
    QString columnText(int column) const;
    bool columnIsNull(int column) const;
    // The value of a column as the field type reads (see Field::Value); 0 for the raw value.
    QVariant column(int column, int jetType = 0) const;

private:
    Engine* m_engine;
    sqlite3_stmt* m_statement;
    CacheEntry* m_cached; // null for an uncached statement
    // The texts and bytes bound, by index, held until the statement lets go of them: SQLite
    // reads them where they are instead of copying each. A cached statement keeps its list.
    std::vector<QByteArray> m_bound;
    std::vector<QByteArray>& bound() { return m_cached ? m_cached->bound : m_bound; }
};

// Whether writes to the file at path wait beside it, in its write-ahead log, for the last
// connection to close. Such a log left by a program that was killed waits for the next opening.
bool hasPendingWrites(const QString& path);

// SQLite's own check of the file named by its URI, on a read-only connection of its own:
// "ok" when sound, else one line per fault.
QString integrityCheck(const QByteArray& name);

// Builds the error for SQLite's result code on a connection: the layer's own rule messages,
// uniqueness, locks, missing objects.
Error sqliteError(sqlite3* handle, int resultCode, const QString& context = QString());

class Transaction;

class Engine : public std::enable_shared_from_this<Engine>
{
public:
    // Opens an existing file (create false) or makes a new one; raises the file errors.
    static std::shared_ptr<Engine> open(const QString& path, bool create);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    QString path() const { return m_path; }
    bool isOpen() const { return m_handle != nullptr; }
    void close();
    sqlite3* handle() const; // raises 3420 once closed
    // From any thread while the connection is open: stops the statement running on it.
    void interrupt() const;

    Statement prepare(const QString& sql); // kept in the cache
    // The same from the statement's UTF-8 text, for a statement run many times over.
    Statement prepare(const std::string& utf8);
    Statement prepareUncached(const QString& sql, const QString& context = QString());
    void exec(const QString& sql);
    [[noreturn]] void fail(int resultCode, const QString& context = QString()) const;
    void clearStatementCache();

    // Call before every write: lets go of reads that hold rows back.
    void beforeWrite();
    void addCursor(Cursor* cursor);
    void removeCursor(Cursor* cursor);
    // Counts the writes made through this connection, per table and for all tables at once,
    // so that table recordsets know when to read their row order again.
    quint64 generation(const QString& table) const;
    quint64 foldedGeneration(const QString& foldedTable) const { return m_allWrites + m_tableWrites.value(foldedTable); }
    void noteWrite(const QString& table);
    void noteFoldedWrite(const QString& foldedTable)
    {
        ++m_tableWrites[foldedTable];
        m_wrote = true;
    }
    void noteWriteAll()
    {
        ++m_allWrites;
        m_wrote = true;
    }

    // The planner's statistics: tables with indexes that were never measured are measured (on
    // a sample, so that a large table costs little), then SQLite's own optimisation runs. At
    // close it runs alone, and only after this connection wrote, so that a base only read is
    // left as it was.
    void updateStatistics();

    Catalogue& catalogue();

    // The caller's transactions (Database::BeginTrans), innermost last. Ending one that was
    // never begun raises 3034; a rollback makes the catalogue and the table recordsets read
    // the file again, since what they hold may have been undone.
    void beginCallerTransaction();
    void endCallerTransaction(bool commit);

    // While a table is named here, the triggers of that table pass over a row that breaks a
    // field rule or a relation, and the statement goes on with the next row (Execute without
    // dbFailOnError). Other tables' triggers, which a cascade fires, still fail the statement:
    // passing over a child row there would leave it without its deleted parent.
    bool skipsFailures(const QString& table) const;
    void setSkippingFailures(const QString& table) { m_skippingTable = table; }

private:
    friend class Statement;

    explicit Engine(const QString& path);
    void configure();
    void release(CacheEntry* entry); // a cached statement is free again

    QString m_path;
    sqlite3* m_handle = nullptr;
    std::unordered_map<std::string, std::unique_ptr<CacheEntry>> m_cache;
    std::vector<std::unique_ptr<CacheEntry>> m_orphans; // dropped from the cache while in use
    std::vector<Cursor*> m_cursors;
    quint64 m_allWrites = 0;
    bool m_wrote = false;
    QHash<QString, quint64> m_tableWrites;
    std::unique_ptr<Catalogue> m_catalogue;
    std::vector<std::unique_ptr<Transaction>> m_callerTransactions;
    QString m_skippingTable;
};

// A write transaction (a savepoint inside another one): rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(Engine& engine);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Engine& m_engine;
    bool m_nested = false;
    bool m_done = false;
};

// SQL text helpers for the layer's own statements.
// The text between two quotes, each inner quote doubled: how SQL and Jet SQL write a name or a
// text that no character of it can end.
QString quoteWith(const QString& text, QChar quote);
inline QString quoteName(const QString& name) { return quoteWith(name, u'"'); }
inline QString quoteText(const QString& text) { return quoteWith(text, u'\''); }

} // namespace db::detail
