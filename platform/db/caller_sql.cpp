#include "platform/db/internal/caller_sql.h"

#include <sqlite3.h>

#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/jet_sql.h"

namespace db::detail {

namespace {

// An INSERT that names no columns gives every field in the table's order, as in Jet.
QString insertSql(Catalogue& catalogue, JetInsert insert, bool skipFailures)
{
    if (insert.columns.isEmpty()) {
        if (const TableDefPtr table = catalogue.findTable(insert.table)) {
            for (int i = 0; i < table->FieldCount(); ++i)
                insert.columns << table->Fields(i).Name();
        }
    }
    return jetInsertSql(insert, skipFailures);
}

// The triggers' skipping mode on the statement's table, for the length of the statement.
class SkippingFailures
{
public:
    SkippingFailures(Engine& engine, const QString& table) : m_engine(engine) { engine.setSkippingFailures(table); }
    ~SkippingFailures() { m_engine.setSkippingFailures(QString()); }
    SkippingFailures(const SkippingFailures&) = delete;
    SkippingFailures& operator=(const SkippingFailures&) = delete;

private:
    Engine& m_engine;
};

JetTranslation translate(Engine& engine, const QString& callerText)
{
    Catalogue& catalogue = engine.catalogue();
    catalogue.refreshIfChanged();
    return catalogue.translate(callerText);
}

} // namespace

QString selectForEngine(Engine& engine, const QString& callerText)
{
    const JetTranslation translation = translate(engine, callerText);
    if (translation.kind != JetStatementKind::Select)
        throw engineError(errInvalidOperation);
    return translation.sql;
}

int executeForEngine(Engine& engine, const QString& callerText, bool failOnError)
{
    // The transaction first: the catalogue is read again, when another program changed it, in
    // the same transaction as the write.
    Transaction transaction(engine);
    const JetTranslation translation = translate(engine, callerText);
    if (translation.kind == JetStatementKind::Select)
        throw engineError(errCannotExecuteSelect);
    const SkippingFailures skipping(engine, failOnError ? QString() : translation.targetTable);
    int written = 0;
    if (translation.plan) {
        written = runJetUpdatePlan(engine.handle(), *translation.plan, failOnError);
    } else {
        const QString sql = translation.kind == JetStatementKind::Insert
            ? insertSql(engine.catalogue(), translation.insert, !failOnError)
            : (failOnError ? translation.sql : translation.sqlSkippingFailures);
        Statement statement = engine.prepareUncached(sql);
        while (statement.step()) {
        }
        written = sqlite3_changes(engine.handle());
    }
    transaction.commit();
    return written;
}

} // namespace db::detail
