/*
 * Wraps one SQLite connection for the database layer: it opens and configures the file, prepares
 * statements through a cache keyed by their SQL text, turns SQLite result codes and the layer's
 * own trigger messages into the layer's Error numbers, and runs transactions and savepoints.
 * Engine owns the handle, the statement cache, the orphaned entries, the registered cursors and
 * the stack of caller transactions. A Statement either borrows a cached sqlite3_stmt, which goes
 * back through release when it is destroyed, or holds a private one that it finalizes. Before each
 * write, beforeWrite drains the open cursors. close drains the cursors, rolls back caller
 * transactions and empties the cache before the handle is closed.
 */
#include "platform/db/internal/engine.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>

#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/jet_functions.h"
#include "platform/db/internal/jet_rule.h"
#include "platform/db/internal/sql_collation.h"
#include "platform/db/internal/values.h"

namespace db::detail {

namespace {

Q_LOGGING_CATEGORY(lcDb, "ombrel.db")

// How long a writer waits for another program's lock before the lock error.
constexpr int kBusyTimeoutMs = 2000;
// Marks a message raised by the layer's triggers; layerError looks for it anywhere in SQLite's
// message, not only at its start.
constexpr char kRuleMessagePrefix[] = "ombrel\x1f";

// _ombrel_rule(rule, value): the tables' triggers check a field's validation rule through it. A
// stored rule that cannot be read lets values pass: rules are refused when they are set, so
// such a rule comes from a file written by other means.
void ruleFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // A NULL rule argument gives a null pointer, which becomes an empty rule string below.
    const auto* rule = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    QVariant value;
    // Maps the SQLite storage class to a QVariant; a NULL value falls to default and reaches the
    // rule check as an invalid QVariant.
    switch (sqlite3_value_type(args[1])) {
    case SQLITE_INTEGER: value = QVariant(qlonglong(sqlite3_value_int64(args[1]))); break;
    case SQLITE_FLOAT: value = QVariant(sqlite3_value_double(args[1])); break;
    case SQLITE_TEXT:
        // The length comes from sqlite3_value_bytes, which is called after sqlite3_value_text so
        // it measures the UTF-8 form.
        value = QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(args[1])),
                                           sqlite3_value_bytes(args[1])));
        break;
    case SQLITE_BLOB:
        value = QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(args[1])), sqlite3_value_bytes(args[1])));
        break;
    default: break;
    }
    // Only an Error from the rule check is caught; in that case the result stays true.
    bool allowed = true;
    try {
        allowed = checkValidationRule(QString::fromUtf8(rule ? rule : ""), value);
    } catch (const Error& e) {
        qCDebug(lcDb).noquote() << "validation rule not read:" << e.description();
    }
    // The triggers receive 1 for an allowed value and 0 for a refused one.
    sqlite3_result_int(context, allowed ? 1 : 0);
}

// _ombrel_skipping(table): whether the triggers of that table pass over a row that breaks a rule
// (Execute without dbFailOnError) instead of failing the statement.
void skippingFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // The user data is the Engine registered as this in configure.
    const auto* engine = static_cast<const Engine*>(sqlite3_user_data(context));
    const auto* table = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    // A NULL table name becomes an empty string.
    sqlite3_result_int(context, engine->skipsFailures(QString::fromUtf8(table ? table : "")) ? 1 : 0);
}

// The layer's triggers raise "ombrel<US>number<US>argument..."; this reads them back.
bool layerError(const QString& message, Error* out)
{
    const QString prefix = QString::fromLatin1(kRuleMessagePrefix);
    const int at = message.indexOf(prefix);
    if (at < 0)
        return false;
    // The text after the prefix is split on the same separator; for "...ombrel<US>42<US>x<US>y"
    // the number is 42 and the arguments are {x, y}.
    QStringList parts = message.mid(at + prefix.size()).split(QChar(0x1f));
    bool ok = false;
    const int number = parts.takeFirst().toInt(&ok);
    // A number that does not parse leaves the message to sqliteError's result-code mapping.
    if (!ok)
        return false;
    // A validation text, when present, is used verbatim as the description; otherwise the standard
    // message is built from the rule and the label, in that order. With fewer than three parts the
    // generic branch below is taken.
    if (number == errValidationRule && parts.size() >= 3) {
        // label, rule, validation text
        *out = parts.at(2).isEmpty() ? engineError(number, {parts.at(1), parts.at(0)})
                                     : Error(number, parts.at(2), QStringLiteral("ombreldb"));
        return true;
    }
    *out = engineError(number, parts);
    return true;
}

// Returns the trimmed text after the first colon, or the whole message if it has none; "no such
// table: Orders" gives "Orders".
QString afterColon(const QString& message)
{
    const int at = message.indexOf(u':');
    return at < 0 ? message : message.mid(at + 1).trimmed();
}

} // namespace

// True only when the "-wal" file beside path exists and is not empty.
bool hasPendingWrites(const QString& path)
{
    // The last connection to close moves the log's writes into the file and removes it; an
    // empty log belongs to connections that have not written.
    const QFileInfo log(path + QStringLiteral("-wal"));
    return log.exists() && log.size() > 0;
}

QString integrityCheck(const QByteArray& name)
{
    sqlite3* handle = nullptr;
    QStringList answers;
    if (sqlite3_open_v2(name.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        // The indexes are ordered by the layer's collation: the check needs it to read them.
        registerCollation(handle);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                answers << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        } else {
            answers << QString::fromUtf8(sqlite3_errmsg(handle));
        }
        // Finalizing a null statement is a no-op, so this also runs after a failed prepare.
        sqlite3_finalize(statement);
    } else {
        answers << QStringLiteral("cannot open");
    }
    // Runs on the failure path too, because sqlite3_open_v2 can return a handle even when the open
    // fails; closing a null handle does nothing.
    sqlite3_close(handle);
    return answers.join(QLatin1Char('\n'));
}

// The order matters: layer trigger messages first, then extended constraint codes, then the
// primary code. SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19 (SQLITE_CONSTRAINT), so
// without the first switch a duplicate would be reported as a validation failure.
Error sqliteError(sqlite3* handle, int resultCode, const QString& context)
{
    const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
    // Placeholder; it is overwritten only when layerError recognizes the message.
    Error layer(0, QString());
    if (layerError(message, &layer))
        return layer;
    switch (resultCode) {
    case SQLITE_CONSTRAINT_UNIQUE: case SQLITE_CONSTRAINT_PRIMARYKEY:
        return engineError(errDuplicateValue);
    case SQLITE_CONSTRAINT_NOTNULL:
        return engineError(errRequired, afterColon(message));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return engineError(errRelatedRecordRequired, QString());
    default: break;
    }
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT (517) & 0xff is 5, SQLITE_BUSY, so it
    // is reported as locked.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY: case SQLITE_LOCKED:
        return engineError(errLocked);
    case SQLITE_NOTADB: case SQLITE_CORRUPT:
        return engineError(errNotADatabase, context);
    case SQLITE_READONLY:
        return engineError(errReadOnly);
    case SQLITE_FULL:
        return engineError(errDiskFull);
    case SQLITE_CANTOPEN:
        return engineError(errFileNotFound, context);
    case SQLITE_CONSTRAINT:
        // Any other constraint, such as a CHECK, is reported as a validation failure carrying
        // SQLite's message and the context.
        return engineError(errValidationRule, {message, context});
    case SQLITE_ERROR:
        // Plain SQLITE_ERROR cases are told apart only by the start of the message text.
        if (message.startsWith(QLatin1String("no such table")))
            return engineError(errSourceNotFound, afterColon(message));
        if (message.startsWith(QLatin1String("no such column")))
            return engineError(errTooFewParameters, message);
        return engineError(errSyntax, message);
    default:
        // Unmapped codes are offset from errEngineFailure; SQLITE_IOERR (10) gives
        // errEngineFailure + 10.
        return Error(errEngineFailure + (resultCode & 0xff), message, QStringLiteral("ombreldb"));
    }
}

// ---- Statement ----

Statement::Statement(Engine* engine, sqlite3_stmt* statement, CacheEntry* cached)
    : m_engine(engine), m_statement(statement), m_cached(cached)
{
}

// The source loses its statement and cache entry, so its destructor does nothing.
Statement::Statement(Statement&& other) noexcept
    : m_engine(other.m_engine), m_statement(other.m_statement), m_cached(other.m_cached), m_bound(std::move(other.m_bound))
{
    other.m_statement = nullptr;
    other.m_cached = nullptr;
}

// A cached statement is reset and its bindings cleared, so the next user of the same text starts
// clean; a private one is finalized.
Statement::~Statement()
{
    if (!m_statement)
        return;
    if (m_cached) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        // The kept byte arrays for bound values are emptied only after sqlite3_clear_bindings has
        // dropped SQLite's use of them.
        for (QByteArray& bytes : m_cached->bound)
            bytes.clear();
        m_engine->release(m_cached);
    } else {
        sqlite3_finalize(m_statement);
    }
}

// Indexes are 1-based, as in SQLite; bind(3, v) on an empty buffer list grows it to three and
// keeps v's bytes in slot 2.
void Statement::bind(int index, const QVariant& value)
{
    std::vector<QByteArray>& kept = bound();
    if (kept.size() < size_t(index))
        kept.resize(size_t(index));
    bindValue(m_statement, index, value, kept[size_t(index) - 1]);
}

// Returns true for a row and false when done; any other code is thrown as an Error.
bool Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is read before the reset, so it describes this step's failure.
    const Error error = sqliteError(sqlite3_db_handle(m_statement), sqlite3_extended_errcode(sqlite3_db_handle(m_statement)));
    // The reset lets the statement run again after the throw.
    sqlite3_reset(m_statement);
    throw error;
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

qint64 Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

// The length comes from sqlite3_column_bytes, called after sqlite3_column_text; a NULL column
// yields an empty string.
QString Statement::columnText(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_statement, column));
}

bool Statement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QVariant Statement::column(int column, int jetType) const
{
    return readValue(m_statement, column, jetType);
}

// ---- Engine ----

Engine::Engine(const QString& path) : m_path(path) {}

Engine::~Engine()
{
    close();
}

// With create, an existing file is refused; without it, the path must be an existing file that is
// not a directory.
std::shared_ptr<Engine> Engine::open(const QString& path, bool create)
{
    const QFileInfo info(path);
    if (create && info.exists())
        throw engineError(errDatabaseExists);
    if (!create && (!info.exists() || info.isDir()))
        throw engineError(errFileNotFound, path);
    std::shared_ptr<Engine> engine(new Engine(path));
    const QByteArray name = path.toUtf8();
    // NOMUTEX leaves the connection unserialized, so it must not be used by two threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(name.constData(), &engine->m_handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The error is built while the handle still exists, because its message is read from the
        // handle.
        const Error error = sqliteError(engine->m_handle, rc, path);
        sqlite3_close_v2(engine->m_handle);
        engine->m_handle = nullptr;
        throw error;
    }
    try {
        engine->configure();
    } catch (const Error& error) {
        engine->close();
        // A lock met during configure's first read is reported as the file being in use, naming
        // the path.
        if (error.number() == errLocked)
            throw engineError(errFileInUse, path);
        throw;
    }
    return engine;
}

// Makes a running statement on this connection stop with an interrupt error.
void Engine::interrupt() const
{
    if (m_handle)
        sqlite3_interrupt(m_handle);
}

void Engine::configure()
{
    // Extended codes let sqliteError tell unique, not-null and foreign-key failures apart.
    sqlite3_extended_result_codes(m_handle, 1);
    sqlite3_busy_timeout(m_handle, kBusyTimeoutMs);
    registerCollation(m_handle);
    sqlite3_create_function_v2(m_handle, "_ombrel_rule", 2, SQLITE_UTF8, nullptr, ruleFunction, nullptr, nullptr, nullptr);
    // this is passed as user data, so skippingFunction can ask the engine which table skips
    // failures.
    sqlite3_create_function_v2(m_handle, "_ombrel_skipping", 1, SQLITE_UTF8, this, skippingFunction, nullptr, nullptr, nullptr);
    // Every caller text reaches SQLite through the Jet translator, which writes names in
    // backquotes and texts in single quotes; the layer quotes its own names. A double-quoted
    // word is then always a name, and a misspelt one an error rather than a text.
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerJetFunctions(m_handle);
    // Read before anything is written, so that a file that is not a database stays untouched.
    {
        // m_path is the context, so a file that is not a database is reported with its path.
        Statement check = prepareUncached(QStringLiteral("SELECT count(*) FROM sqlite_master"), m_path);
        check.step();
    }
    // Write-ahead log with normal syncing: a committed write survives the program being killed;
    // the journal is never switched off.
    sqlite3_exec(m_handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // A negative size is in KiB: about 32000 KiB of page cache.
    sqlite3_exec(m_handle, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);
    // Fewer, larger checkpoints: each one syncs the file.
    sqlite3_exec(m_handle, "PRAGMA wal_autocheckpoint=4000", nullptr, nullptr, nullptr);
    // Sorts, temporary tables and the journal that undoes one statement go to a temporary
    // file past the page cache, so that a statement over a whole large table does not hold a
    // copy of it in memory.
    sqlite3_exec(m_handle, "PRAGMA temp_store=FILE", nullptr, nullptr, nullptr);
}

void Engine::close()
{
    if (!m_handle)
        return;
    // A copy is walked, so changes to m_cursors during drain do not disturb the loop.
    for (Cursor* cursor : std::vector<Cursor*>(m_cursors))
        cursor->drain(false);
    m_cursors.clear();
    // What the caller began and did not commit is undone, innermost first.
    while (!m_callerTransactions.empty())
        m_callerTransactions.pop_back();
    clearStatementCache();
    // The statistics follow the writes; a failure here (a lock held by another program) leaves
    // the file as it was and is no reason to keep it open.
    if (m_wrote && sqlite3_exec(m_handle, "PRAGMA analysis_limit=1000; PRAGMA optimize", nullptr, nullptr, nullptr) != SQLITE_OK)
        qCDebug(lcDb).noquote() << "statistics not updated at close:" << sqlite3_errmsg(m_handle);
    // sqlite3_close_v2 defers the close while any statement is still unfinalized, such as an
    // orphan still held by a Statement.
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
    m_catalogue.reset();
}

// Once the engine is closed this throws errObjectNotSet; other methods call it only as a guard.
sqlite3* Engine::handle() const
{
    if (!m_handle)
        throw engineError(errObjectNotSet);
    return m_handle;
}

Statement Engine::prepare(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    return prepare(std::string(text.constData(), size_t(text.size())));
}

// An entry already in use is not shared: the caller gets a private statement, which its Statement
// finalizes.
Statement Engine::prepare(const std::string& key)
{
    auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        if (found->second->inUse) // the same text is already running: use a private copy
            return prepareUncached(QString::fromStdString(key));
        found->second->inUse = true;
        return Statement(this, found->second->statement, found->second.get());
    }
    // At 256 entries the whole cache is flushed; entries in use become orphans instead of being
    // finalized.
    if (m_cache.size() >= 256)
        clearStatementCache();
    sqlite3_stmt* statement = nullptr;
    // handle() throws if the engine is closed; PERSISTENT marks the statement as long-lived for
    // SQLite's memory allocation.
    const int rc = sqlite3_prepare_v3(handle(), key.data(), int(key.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(rc);
    }
    auto entry = std::make_unique<CacheEntry>();
    entry->statement = statement;
    entry->inUse = true;
    CacheEntry* raw = entry.get();
    m_cache.emplace(key, std::move(entry));
    return Statement(this, statement, raw);
}

// A cached entry just becomes free again. An orphan is finalized and erased, which deletes the
// entry, so the pointer must not be used afterwards.
void Engine::release(CacheEntry* entry)
{
    if (!entry->orphan) {
        entry->inUse = false;
        return;
    }
    sqlite3_finalize(entry->statement);
    m_orphans.erase(std::remove_if(m_orphans.begin(), m_orphans.end(),
                                   [entry](const std::unique_ptr<CacheEntry>& e) { return e.get() == entry; }),
                    m_orphans.end());
}

Statement Engine::prepareUncached(const QString& sql, const QString& context)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in sql is prepared, because the tail pointer is discarded.
    const int rc = sqlite3_prepare_v2(handle(), text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(rc, context);
    }
    if (!statement) // only blanks or a comment
        throw engineError(errSyntax, sql);
    return Statement(this, statement, nullptr);
}

void Engine::exec(const QString& sql)
{
    // Rows are stepped through and discarded; any failure is thrown by step.
    Statement statement = prepareUncached(sql);
    while (statement.step()) {
    }
}

void Engine::fail(int resultCode, const QString& context) const
{
    // The connection's extended code takes precedence; the passed code is used only when there is
    // no handle. This always throws.
    throw sqliteError(m_handle, m_handle ? sqlite3_extended_errcode(m_handle) : resultCode, context);
}

void Engine::clearStatementCache()
{
    for (auto& [key, entry] : m_cache) {
        if (entry->inUse) {
            // Finalized by its user when released.
            entry->orphan = true;
            // The Statement still holds a raw pointer to this entry, so it is kept alive and
            // release finalizes it later.
            m_orphans.push_back(std::move(entry));
        } else {
            sqlite3_finalize(entry->statement);
        }
    }
    m_cache.clear();
}

void Engine::beforeWrite()
{
    // A copy is walked, as in close; drain(true) lets each cursor settle before a write begins.
    for (Cursor* cursor : std::vector<Cursor*>(m_cursors))
        cursor->drain(true);
}

quint64 Engine::generation(const QString& table) const
{
    // Case folding makes "Orders" and "ORDERS" share one counter.
    return foldedGeneration(table.toCaseFolded());
}

void Engine::noteWrite(const QString& table)
{
    noteFoldedWrite(table.toCaseFolded());
}

void Engine::updateStatistics()
{
    beforeWrite();
    exec(QStringLiteral("PRAGMA analysis_limit=1000"));
    QStringList unmeasured;
    {
        // sqlite_stat1 is checked for first, because selecting from it before any ANALYZE would
        // fail on a missing table.
        Statement stat = prepareUncached(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'"));
        const bool measured = stat.step();
        Statement s = prepareUncached(measured
            ? QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index' "
                             "AND tbl_name NOT IN (SELECT tbl FROM sqlite_stat1)")
            : QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index'"));
        while (s.step())
            unmeasured << s.columnText(0);
    }
    for (const QString& table : unmeasured)
        exec(QStringLiteral("ANALYZE ") + quoteName(table));
    exec(QStringLiteral("PRAGMA optimize"));
}

void Engine::addCursor(Cursor* cursor)
{
    m_cursors.push_back(cursor);
}

void Engine::removeCursor(Cursor* cursor)
{
    m_cursors.erase(std::remove(m_cursors.begin(), m_cursors.end(), cursor), m_cursors.end());
}

bool Engine::skipsFailures(const QString& table) const
{
    // With no skipping table set, no table matches.
    return !m_skippingTable.isEmpty() && sameText(m_skippingTable, table);
}

Catalogue& Engine::catalogue()
{
    // Throws when the engine is closed. The catalogue is created lazily and dropped on close and
    // on rollback.
    handle();
    if (!m_catalogue)
        m_catalogue = std::make_unique<Catalogue>(*this);
    return *m_catalogue;
}

void Engine::beginCallerTransaction()
{
    // The first caller transaction begins with BEGIN IMMEDIATE; the ones inside it become
    // savepoints.
    m_callerTransactions.push_back(std::make_unique<Transaction>(*this));
}

void Engine::endCallerTransaction(bool commit)
{
    handle();
    if (m_callerTransactions.empty())
        throw engineError(errNoTransaction);
    // Only the innermost transaction is ended.
    std::unique_ptr<Transaction> transaction = std::move(m_callerTransactions.back());
    m_callerTransactions.pop_back();
    if (commit) {
        transaction->commit();
        return;
    }
    // After a rollback, statements and the catalogue built during the transaction may describe
    // schema that no longer exists, so both are dropped and every table's generation is bumped.
    beforeWrite();
    transaction.reset();
    clearStatementCache();
    m_catalogue.reset();
    noteWriteAll();
}

// ---- Transaction ----

Transaction::Transaction(Engine& engine) : m_engine(engine)
{
    engine.beforeWrite();
    // The transaction is nested when a transaction is already open on the connection. Every level
    // uses the same savepoint name, and SQLite acts on the most recent savepoint with that name.
    m_nested = sqlite3_get_autocommit(engine.handle()) == 0;
    // BEGIN IMMEDIATE takes the write lock at once, so any wait for another program's lock happens
    // here rather than at the first write.
    engine.exec(m_nested ? QStringLiteral("SAVEPOINT ombrel_nested") : QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    // Does nothing once committed or once the engine is closed. Rollback failures are not
    // reported.
    if (m_done || !m_engine.isOpen())
        return;
    sqlite3* h = m_engine.handle();
    if (m_nested)
        sqlite3_exec(h, "ROLLBACK TO ombrel_nested; RELEASE ombrel_nested", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    // If the commit throws, m_done stays false and the destructor rolls back.
    m_engine.exec(m_nested ? QStringLiteral("RELEASE ombrel_nested") : QStringLiteral("COMMIT"));
    m_done = true;
    m_engine.noteWriteAll();
}

// Doubles each quote character inside text: quoteWith("a`b", '`') gives "`a``b`".
QString quoteWith(const QString& text, QChar quote)
{
    QString inner = text;
    inner.replace(quote, QString(2, quote));
    return quote + inner + quote;
}

} // namespace db::detail
