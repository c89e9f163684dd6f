/*
 * Opens, creates, compacts, checks and probes database files, and gives a Database object over a
 * shared engine that holds the open file. Nearly every member goes through engine(), which raises
 * once the engine is missing or closed. Members that read tables, relations or queries first ask
 * the catalogue to refresh itself if it changed. ProbeDatabase reads files straight through
 * SQLite's C API, by a URI name that probeName chooses, so that a closed base kept with a
 * write-ahead log gets no log or index made beside it.
 */
#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

#include <sqlite3.h>

#include "platform/db/internal/caller_sql.h"
#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/recordset_core.h"

namespace db {

using detail::engineError;

namespace {

Q_LOGGING_CATEGORY(lcDbOpen, "ombrel.db")

} // namespace

Database::Database(std::shared_ptr<detail::Engine> engine) : m_engine(std::move(engine)) {}

Database::~Database() = default;

// The check every member but Name and Interrupt passes through: a Database that was never given an
// engine, or whose engine was closed, raises errObjectNotSet here before any work is done.
detail::Engine& Database::engine() const
{
    if (!m_engine || !m_engine->isOpen())
        throw engineError(errObjectNotSet);
    return *m_engine;
}

QString Database::Name() const
{
    // Not through engine(), so this raises nothing after Close.
    return m_engine ? m_engine->path() : QString();
}

void Database::Close()
{
    engine().close();
}

void Database::BeginTrans()
{
    engine().beginCallerTransaction();
}

void Database::CommitTrans()
{
    engine().endCallerTransaction(true);
}

void Database::Rollback()
{
    engine().endCallerTransaction(false);
}

void Database::UpdateStatistics()
{
    engine().updateStatistics();
}

void Database::Interrupt()
{
    // Goes to the engine directly, with no open check, so that another thread may call it while a
    // statement runs.
    m_engine->interrupt();
}

std::vector<TableDefPtr> Database::TableDefs() const
{
    detail::Catalogue& catalogue = engine().catalogue();
    // Refreshed before reading, so the list reflects the catalogue's current state.
    catalogue.refreshIfChanged();
    return catalogue.tables();
}

TableDef& Database::TableDefs(const QString& name) const
{
    // The reference points into a definition that the catalogue shares out: the local pointer goes
    // at return, so the reference stays good only while the catalogue still holds that definition.
    if (TableDefPtr table = FindTableDef(name))
        return *table;
    throw engineError(errItemNotFound);
}

TableDefPtr Database::FindTableDef(const QString& name) const
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    return catalogue.findTable(name);
}

TableDefPtr Database::CreateTableDef(const QString& name) const
{
    // Called only for its check: making a definition on a closed database raises, though nothing
    // is read from the file.
    engine();
    return std::make_shared<TableDef>(name);
}

void Database::AppendTableDef(const TableDefPtr& table)
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    catalogue.appendTable(table);
}

void Database::DeleteTableDef(const QString& name)
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    catalogue.deleteTable(name);
}

std::vector<RelationPtr> Database::Relations() const
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    return catalogue.relations();
}

Relation& Database::Relations(const QString& name) const
{
    if (RelationPtr relation = FindRelation(name))
        return *relation;
    throw engineError(errItemNotFound);
}

RelationPtr Database::FindRelation(const QString& name) const
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    return catalogue.findRelation(name);
}

RelationPtr Database::CreateRelation(const QString& name, const QString& table, const QString& foreignTable, int attributes) const
{
    engine();
    return std::make_shared<Relation>(name, table, foreignTable, attributes);
}

void Database::AppendRelation(const RelationPtr& relation)
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    catalogue.appendRelation(relation);
}

void Database::DeleteRelation(const QString& name)
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    catalogue.deleteRelation(name);
}

std::optional<QString> Database::Properties(const QString& name) const
{
    return engine().catalogue().property(name);
}

void Database::CreateProperty(const QString& name, const QString& value)
{
    engine().catalogue().createProperty(name, value);
}

void Database::setProperty(const QString& name, const QString& value)
{
    engine().catalogue().setProperty(name, value);
}

std::vector<QueryDef> Database::QueryDefs() const
{
    return engine().catalogue().queries();
}

QueryDef Database::QueryDefs(const QString& name) const
{
    if (std::optional<QueryDef> query = FindQueryDef(name))
        return *query;
    throw engineError(errItemNotFound);
}

std::optional<QueryDef> Database::FindQueryDef(const QString& name) const
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    return catalogue.findQuery(name);
}

QueryDef Database::CreateQueryDef(const QString& name, const QString& sql)
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    catalogue.createQuery(name, sql);
    // Read back by name, which refreshes the catalogue again and raises errItemNotFound if the
    // stored query cannot be found.
    return QueryDefs(name);
}

void Database::DeleteQueryDef(const QString& name)
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    catalogue.deleteQuery(name);
}

RecordsetPtr Database::OpenRecordset(const QString& source, int type)
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    // Lookups use the trimmed text, so " Clients " finds table Clients; the untrimmed source is
    // kept for the error and for the SQL fallback.
    const QString name = source.trimmed();
    const TableDefPtr table = catalogue.findTable(name);
    // dbOpenDefault picks by what the name is: a table gives a table-type recordset, anything else
    // a dynaset.
    if (type == dbOpenDefault)
        type = table ? dbOpenTable : dbOpenDynaset;
    if (type == dbOpenTable) {
        if (!table)
            throw engineError(errSourceNotFound, source);
        return std::make_shared<Recordset>(detail::openTableRecordset(m_engine, table));
    }
    if (type != dbOpenDynaset && type != dbOpenForwardOnly)
        throw engineError(errInvalidArgument);
    // A table opened as a dynaset is read by a SELECT the layer writes itself, so it is passed as
    // engine SQL (false) and not translated.
    if (table)
        return std::make_shared<Recordset>(detail::openDynaset(
            m_engine, QStringLiteral("SELECT * FROM ") + detail::quoteName(table->Name()), false, type));
    // A saved query's text is Jet SQL, like a caller's statement, so it goes through translation
    // (true).
    if (const std::optional<QueryDef> query = catalogue.findQuery(name))
        return std::make_shared<Recordset>(detail::openDynaset(m_engine, query->SQL(), true, type));
    return std::make_shared<Recordset>(detail::openDynaset(m_engine, source, true, type));
}

int Database::Execute(const QString& sql, int options)
{
    // Zeroed first, so that RecordsAffected reads 0 when executeForEngine raises.
    m_recordsAffected = 0;
    m_recordsAffected = detail::executeForEngine(engine(), sql, (options & dbFailOnError) != 0);
    return m_recordsAffected;
}

DatabasePtr OpenDatabase(const QString& path, const QString& password)
{
    Q_UNUSED(password);
    std::shared_ptr<detail::Engine> engine = detail::Engine::open(path, false);
    // A base that another program is writing to opens all the same; the next opening makes them.
    try {
        engine->catalogue().ensureRelationIndexes();
    } catch (const Error& e) {
        // A failure here is only logged: the open still succeeds.
        qCWarning(lcDbOpen).noquote() << "relation indexes not made:" << e.description();
    }
    return std::make_shared<Database>(engine);
}

DatabasePtr CreateDatabase(const QString& path, const QString& locale)
{
    Q_UNUSED(locale);
    std::shared_ptr<detail::Engine> engine = detail::Engine::open(path, true);
    // A new file gets the layer's catalogue before any Database is handed out.
    engine->catalogue().initialise();
    return std::make_shared<Database>(engine);
}

void CompactDatabase(const QString& source, const QString& destination, const QString& locale)
{
    Q_UNUSED(locale);
    // Checked before anything is opened, so an existing destination is never written.
    if (QFileInfo::exists(destination))
        throw engineError(errDatabaseExists);
    {
        // In its own scope, so the source engine is gone before the copy is opened and checked.
        std::shared_ptr<detail::Engine> engine = detail::Engine::open(source, false);
        // VACUUM INTO writes a compacted copy to the bound path, leaving the source as it is.
        detail::Statement vacuum = engine->prepareUncached(QStringLiteral("VACUUM INTO ?1"));
        vacuum.bind(1, destination);
        vacuum.step();
    }
    try {
        std::shared_ptr<detail::Engine> copy = detail::Engine::open(destination, false);
        detail::Statement check = copy->prepareUncached(QStringLiteral("PRAGMA quick_check"));
        // quick_check answers a single row "ok" when the copy is sound; no row or any other text
        // counts as not a database.
        if (!check.step() || check.columnText(0) != QLatin1String("ok"))
            throw engineError(errNotADatabase, destination);
    } catch (...) {
        // Any failure from opening or checking the copy removes it, so that no half-made
        // destination stays behind, then passes the error on.
        QFile::remove(destination);
        throw;
    }
}

bool IsClosedCleanly(const QString& path)
{
    return !detail::hasPendingWrites(path);
}

namespace {

// How long the probe waits for another connection's write to end before it calls the
// file locked.
constexpr int kProbeBusyTimeoutMs = 1000;

FileProbe::Kind kindOfFailure(int resultCode)
{
    // Extended result codes are masked to their primary code: SQLITE_BUSY_SNAPSHOT (517) & 0xff is
    // 5, SQLITE_BUSY, and gives Locked. Every code not listed, SQLITE_NOTADB among them, gives
    // NotADatabase.
    switch (resultCode & 0xff) {
    case SQLITE_CORRUPT:
        return FileProbe::Kind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileProbe::Kind::Locked;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return FileProbe::Kind::Unreadable;
    default:
        return FileProbe::Kind::NotADatabase;
    }
}

// The name the probe opens the file by. A reader of a file kept with a write-ahead log
// makes the log and its index beside the file, and leaves them there: such a file that
// no connection holds (it has no log) is read as a file that cannot change, with no lock
// and nothing made beside it. Any other file is read with the engine's locks, so that a
// writer that holds it is seen.
QByteArray probeName(const QString& path)
{
    QFile file(path);
    QByteArray header;
    // When the file cannot be read, the header stays empty, withLog is false, and the plain name
    // is used.
    if (file.open(QIODevice::ReadOnly))
        header = file.read(100);
    // The file format's own marks: its first 16 bytes, and 2 at offset 18 for the log.
    const bool withLog = header.size() == 100 && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
                         && header.at(18) == 2;
    if (!withLog || QFileInfo::exists(path + QStringLiteral("-wal")))
        return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    // immutable=1 tells SQLite the file cannot change, so it takes no lock and makes no log beside
    // it.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
}

} // namespace

QString CheckIntegrity(const QString& path)
{
    // Read by the probe's name: a closed base gets no log beside it from the check.
    return detail::integrityCheck(probeName(path));
}

FileProbe ProbeDatabase(const QString& path)
{
    // Starts as Kind::Missing, which is what a missing path returns.
    FileProbe probe;
    const QFileInfo info(path);
    if (!info.exists())
        return probe;
    if (!info.isFile()) {
        probe.kind = FileProbe::Kind::NotAFile;
        return probe;
    }
    if (!info.isReadable()) {
        probe.kind = FileProbe::Kind::Unreadable;
        return probe;
    }
    sqlite3* handle = nullptr;
    // Opened read-only, whatever the file holds, so that the probe writes nothing into it.
    int rc = sqlite3_open_v2(probeName(path).constData(), &handle,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        // Extended codes are asked for so that every failure carries one; kindOfFailure masks them
        // back to their primary code.
        sqlite3_extended_result_codes(handle, 1);
        sqlite3_busy_timeout(handle, kProbeBusyTimeoutMs);
        sqlite3_stmt* statement = nullptr;
        // The engine's check of the header comes with the first read: a file shorter than
        // its header says is damaged.
        rc = sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", -1,
                                &statement, nullptr);
        // Entered with SQLITE_OK from prepare and continued on each SQLITE_ROW. It ends on
        // SQLITE_DONE after the last row, or on any error, and that code is the one judged below.
        // When prepare fails, rc is already the error and the loop is skipped.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(statement);
            if (rc != SQLITE_ROW)
                break;
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            // Names starting "sqlite_" (the engine's) or "_ombrel_" (the layer's), in any letter
            // case, are left out.
            if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
                && !name.startsWith(QLatin1String("_ombrel_"), Qt::CaseInsensitive))
                probe.tables << name;
        }
        // The statement is finalised whether or not prepare gave one.
        sqlite3_finalize(statement);
    }
    // Closed even when the open failed, since sqlite3_open_v2 may still hand back a handle; a null
    // handle closes as a no-op.
    sqlite3_close_v2(handle);
    // Only a full read that ended with SQLITE_DONE counts as a database. An open that succeeds but
    // whose first read fails with SQLITE_CORRUPT gives Damaged.
    probe.kind = rc == SQLITE_DONE ? FileProbe::Kind::Database : kindOfFailure(rc);
    if (probe.kind != FileProbe::Kind::Database)
        probe.tables.clear();
    return probe;
}

} // namespace db
