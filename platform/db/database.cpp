#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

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

detail::Engine& Database::engine() const
{
    if (!m_engine || !m_engine->isOpen())
        throw engineError(errObjectNotSet);
    return *m_engine;
}

QString Database::Name() const
{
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

std::vector<TableDefPtr> Database::TableDefs() const
{
    detail::Catalogue& catalogue = engine().catalogue();
    catalogue.refreshIfChanged();
    return catalogue.tables();
}

TableDef& Database::TableDefs(const QString& name) const
{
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
    const QString name = source.trimmed();
    const TableDefPtr table = catalogue.findTable(name);
    if (type == dbOpenDefault)
        type = table ? dbOpenTable : dbOpenDynaset;
    if (type == dbOpenTable) {
        if (!table)
            throw engineError(errSourceNotFound, source);
        return std::make_shared<Recordset>(detail::openTableRecordset(m_engine, table));
    }
    if (type != dbOpenDynaset)
        throw engineError(errInvalidArgument);
    if (table)
        return std::make_shared<Recordset>(
            detail::openDynaset(m_engine, QStringLiteral("SELECT * FROM ") + detail::quoteName(table->Name()), false));
    if (const std::optional<QueryDef> query = catalogue.findQuery(name))
        return std::make_shared<Recordset>(detail::openDynaset(m_engine, query->SQL(), true));
    return std::make_shared<Recordset>(detail::openDynaset(m_engine, source, true));
}

int Database::Execute(const QString& sql, int options)
{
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
        qCWarning(lcDbOpen).noquote() << "relation indexes not made:" << e.description();
    }
    return std::make_shared<Database>(engine);
}

DatabasePtr CreateDatabase(const QString& path, const QString& locale)
{
    Q_UNUSED(locale);
    std::shared_ptr<detail::Engine> engine = detail::Engine::open(path, true);
    engine->catalogue().initialise();
    return std::make_shared<Database>(engine);
}

void CompactDatabase(const QString& source, const QString& destination, const QString& locale)
{
    Q_UNUSED(locale);
    if (QFileInfo::exists(destination))
        throw engineError(errDatabaseExists);
    {
        std::shared_ptr<detail::Engine> engine = detail::Engine::open(source, false);
        detail::Statement vacuum = engine->prepareUncached(QStringLiteral("VACUUM INTO ?1"));
        vacuum.bind(1, destination);
        vacuum.step();
    }
    try {
        std::shared_ptr<detail::Engine> copy = detail::Engine::open(destination, false);
        detail::Statement check = copy->prepareUncached(QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.columnText(0) != QLatin1String("ok"))
            throw engineError(errNotADatabase, destination);
    } catch (...) {
        QFile::remove(destination);
        throw;
    }
}

bool IsClosedCleanly(const QString& path)
{
    return !detail::hasPendingWrites(path);
}

QString CheckIntegrity(const QString& path)
{
    return detail::integrityCheck(path);
}

} // namespace db
