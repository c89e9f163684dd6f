// The statement translator on any text: it translates or raises db::Error, and what it
// translates SQLite reads or refuses with an error, never more. Saved queries "Q1" and "Q2"
// name each other and the table, so that expansions are reached too.

#include <sqlite3.h>

#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/db/error.h"
#include "platform/db/internal/jet_functions.h"
#include "platform/db/internal/jet_sql.h"
#include "platform/db/internal/sql_collation.h"
#include "platform/db/types.h"

namespace {

// The connection is built once, on the first call, by a function-local static initializer. Every
// input therefore reuses one in-memory database with the collation, the Jet functions and table T.
// A failure while building it stops the run through FUZZ_CHECK.
sqlite3* connection()
{
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        FUZZ_CHECK(sqlite3_open(":memory:", &h) == SQLITE_OK);
        db::detail::registerCollation(h);
        db::detail::registerJetFunctions(h);
        // T's columns match the ones tableColumns reports below, so translated statements that
        // name T or its fields can actually be prepared against this connection.
        FUZZ_CHECK(sqlite3_exec(h, "CREATE TABLE T (ID INTEGER PRIMARY KEY, Nom TEXT, N INTEGER, X DOUBLE, B BOOLEAN)",
                                nullptr, nullptr, nullptr) == SQLITE_OK);
        return h;
    }();
    return handle;
}

// Names match case-insensitively, so "q1" finds Q1. Any other name returns std::nullopt.
std::optional<QString> savedQuery(const QString& name)
{
    if (name.compare(QLatin1String("Q1"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT * FROM T, Q2 AS a, Q2 AS b");
    if (name.compare(QLatin1String("Q2"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT Nom FROM T WHERE N > 1");
    return std::nullopt;
}

// Only T, in any case, has columns here. The size 10 on Nom is the only nonzero size, which gives
// the translator one sized text field to work with.
std::optional<std::vector<db::detail::JetColumn>> tableColumns(const QString& name)
{
    if (name.compare(QLatin1String("T"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return std::vector<db::detail::JetColumn>{{QStringLiteral("ID"), db::dbLong, 0}, {QStringLiteral("Nom"), db::dbText, 10},
                                              {QStringLiteral("N"), db::dbInteger, 0}, {QStringLiteral("X"), db::dbDouble, 0},
                                              {QStringLiteral("B"), db::dbBoolean, 0}};
}

// Only preparation is exercised. The result code is ignored because SQLite refusing a statement
// with an error is an accepted outcome. sqlite3_finalize releases whatever was made and accepts
// the null statement left by a failed prepare. Empty text is skipped, since there is nothing to
// prepare.
void prepare(const QString& sql)
{
    if (sql.isEmpty())
        return;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection(), text.constData(), int(text.size()), &statement, nullptr);
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Invalid UTF-8 in the input becomes replacement characters, so every byte sequence yields
    // some QString to translate.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const db::detail::JetTranslation translation = db::detail::translateJetSql(text, savedQuery, tableColumns);
        prepare(translation.sql);
        prepare(translation.sqlSkippingFailures);
        // The insert text is produced with the boolean both false and true, so both forms that
        // jetInsertSql can build are prepared.
        if (translation.kind == db::detail::JetStatementKind::Insert) {
            prepare(db::detail::jetInsertSql(translation.insert, false));
            prepare(db::detail::jetInsertSql(translation.insert, true));
        }
        if (translation.plan) {
            prepare(translation.plan->selectSql);
            prepare(translation.plan->updateSql);
        }
    } catch (const db::Error& error) {
        // A db::Error must carry a nonzero number and a non-empty description. Any other exception
        // escapes the handler and is reported by the fuzzer.
        FUZZ_CHECK(error.number() != 0 && !error.description().isEmpty());
    }
    return 0;
}
