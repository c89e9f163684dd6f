/*
 * Builds the SQL that creates the catalogue tables, maps field types to declared column types and
 * back, and turns each table's field rules and enforced relations into triggers. createTableSql
 * asks columnDefinition for each column. createTriggersSql gathers checks from fieldChecks and
 * from every relation that names the table on either side, and caseStatement folds each list into
 * one SELECT CASE body. Failures leave the triggers as RAISE messages from raiseMessage.
 * dropTriggersSql names the same four trigger kinds that createTriggersSql may create, so dropping
 * first clears each one before triggers are recreated.
 */
#include "platform/db/internal/catalogue_sql.h"

#include <QRegularExpression>

#include "platform/db/internal/engine.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/sql_collation.h"
#include "platform/db/internal/values.h"

namespace db::detail {

namespace {

// Joins the parts of raise messages and of encoded index field lists; decodeNames splits on the
// same character.
const QChar kSeparator(0x1f);

// A message that the engine reads back as an error (see sqliteError).
QString raiseMessage(int number, const QStringList& arguments)
{
    // Arguments {"a", "b"} give the marker, separator, number, separator, "a", separator, "b", all
    // quoted as one SQL literal so it can stand as RAISE's message.
    QString text = QStringLiteral("ombrel") + kSeparator + QString::number(number);
    for (const QString& argument : arguments)
        text += kSeparator + argument;
    return quoteText(text);
}

// Pairs an SQL condition over NEW or OLD, true when the row fails, with the quoted message to
// raise.
struct Check
{
    QString condition;
    QString message;
};

// The first check that a row fails stops the statement with its message; while the engine skips
// failures on this table (Execute without dbFailOnError), it passes over that row alone and the
// statement goes on with the next.
QString caseStatement(const QString& table, const std::vector<Check>& checks)
{
    // An empty list would give "SELECT CASE END;", so createTriggersSql calls this only for
    // non-empty lists.
    QString sql = QStringLiteral("SELECT CASE");
    for (const Check& check : checks)
        sql += QStringLiteral(" WHEN %1 THEN (CASE WHEN _ombrel_skipping(%2) THEN RAISE(IGNORE) ELSE RAISE(ABORT, %3) END)")
                   .arg(check.condition, quoteText(table), check.message);
    return sql + QStringLiteral(" END;");
}

// Names match through sameText; a field found in any primary index counts.
bool inPrimaryIndex(const TableDef& table, const Field& field)
{
    for (int i = 0; i < table.IndexCount(); ++i) {
        const Index& index = table.Indexes(i);
        if (!index.Primary())
            continue;
        for (int k = 0; k < index.FieldCount(); ++k)
            if (sameText(index.Fields(k).Name(), field.Name()))
                return true;
    }
    return false;
}

// Gathers per-column checks in field order, so for one field an empty text is reported before a
// too-long one.
std::vector<Check> fieldChecks(const TableDef& table, const Field* rowKey)
{
    std::vector<Check> checks;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const Field& f = table.Fields(i);
        // Compared by address, so rowKey must point into this table's own fields; the row key
        // column is left to SQLite's INTEGER PRIMARY KEY.
        if (&f == rowKey)
            continue;
        const QString col = QStringLiteral("NEW.") + quoteName(f.Name());
        const QString label = f.Name();
        // The else-if chain adds at most one null check per field; a Boolean field takes
        // errNullNotAllowed even when it is also required or indexed.
        if (f.Type() == dbBoolean)
            checks.push_back({col + QStringLiteral(" IS NULL"), raiseMessage(errNullNotAllowed, {label})});
        else if (f.Required())
            checks.push_back({col + QStringLiteral(" IS NULL"), raiseMessage(errRequired, {label})});
        else if (inPrimaryIndex(table, f))
            checks.push_back({col + QStringLiteral(" IS NULL"), raiseMessage(errNullInIndex, {label})});
        // The typeof guard keeps NULLs, numbers and blobs out of the zero-length test; dbMemo and
        // dbDate columns are checked as well as dbText.
        if (isTextType(f.Type()) && !f.AllowZeroLength())
            checks.push_back({QStringLiteral("typeof(%1) = 'text' AND length(%1) = 0").arg(col),
                              raiseMessage(errZeroLength, {label})});
        // A size of zero or less means no length limit; memo columns never get this check.
        if (f.Type() == dbText && f.Size() > 0)
            checks.push_back({QStringLiteral("length(%1) > %2").arg(col).arg(f.Size()), raiseMessage(errFieldTooSmall, {label})});
        if (f.Type() == dbByte || f.Type() == dbInteger || f.Type() == dbLong) {
            // A dbByte value of 300 makes "300 NOT BETWEEN 0 AND 255" true and raises
            // errNumericOverflow; NULL and text values skip the range test through typeof.
            const QString bounds = f.Type() == dbByte      ? QStringLiteral("0 AND 255")
                                 : f.Type() == dbInteger ? QStringLiteral("-32768 AND 32767")
                                                         : QStringLiteral("-2147483648 AND 2147483647");
            checks.push_back({QStringLiteral("typeof(%1) IN ('integer', 'real') AND %1 NOT BETWEEN %2").arg(col, bounds),
                              raiseMessage(errNumericOverflow, {label})});
        }
        // A rule that is blank after trimming adds no check; otherwise the SQL function
        // _ombrel_rule gets the rule text and the value, and the message carries "Table.Field",
        // the rule and its text.
        if (!f.ValidationRule().trimmed().isEmpty())
            checks.push_back({QStringLiteral("NOT _ombrel_rule(%1, %2)").arg(quoteText(f.ValidationRule()), col),
                              raiseMessage(errValidationRule, {table.Name() + u'.' + label, f.ValidationRule(), f.ValidationText()})});
    }
    return checks;
}

// "P"."a" = X."fa" AND ... for a relation, X being NEW or OLD or a table.
QString joinCondition(const Relation& r, const QString& primary, const QString& foreign)
{
    // For fields a→fa with primary "P" and foreign NEW this gives "P"."a" = NEW."fa"; primary and
    // foreign are inserted as given, so callers pass them already quoted.
    QStringList parts;
    for (int i = 0; i < r.FieldCount(); ++i)
        parts << primary + u'.' + quoteName(r.Fields(i).Name()) + QStringLiteral(" = ") + foreign + u'.'
                + quoteName(r.Fields(i).ForeignName());
    return parts.join(QStringLiteral(" AND "));
}

bool enforced(const Relation& r)
{
    // Relations carrying dbRelationDontEnforce produce no checks and no cascades.
    return (r.Attributes() & dbRelationDontEnforce) == 0;
}

} // namespace

bool isInternalTable(const QString& name)
{
    // Case-insensitive, so both catalogue tables and SQLite's own tables count as internal.
    return name.startsWith(kCataloguePrefix, Qt::CaseInsensitive) || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

QStringList catalogueTablesSql()
{
    // IF NOT EXISTS lets the whole list run again on a database that already holds the catalogue.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS _ombrel_tables (name TEXT PRIMARY KEY, attributes INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS _ombrel_fields (tbl TEXT NOT NULL, name TEXT NOT NULL, ordinal INTEGER, "
                       "type INTEGER, size INTEGER, attributes INTEGER, required INTEGER, allow_zero_length INTEGER, "
                       "default_value TEXT, validation_rule TEXT, validation_text TEXT, PRIMARY KEY (tbl, name))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS _ombrel_indexes (tbl TEXT NOT NULL, name TEXT NOT NULL, sqlite_name TEXT, "
                       "is_primary INTEGER, is_unique INTEGER, ignore_nulls INTEGER, fields TEXT, PRIMARY KEY (tbl, name))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS _ombrel_relations (name TEXT PRIMARY KEY, tbl TEXT, foreign_tbl TEXT, "
                       "fields TEXT, foreign_fields TEXT, attributes INTEGER)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS _ombrel_properties (name TEXT PRIMARY KEY, value TEXT)"),
        queriesTableSql(),
    };
}

QString queriesTableSql()
{
    // Query names use the text collation, so looking one up compares the way text columns do.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY COLLATE %2, sql TEXT NOT NULL, "
                          "created TEXT NOT NULL)")
        .arg(kQueriesTable, QLatin1String(kTextCollation));
}

bool isTextType(int type)
{
    return type == dbText || type == dbMemo || type == dbDate;
}

QString declaredType(const Field& field)
{
    // Reading back through typeFromDeclared, TINYINT becomes dbLong, and CURRENCY and REAL become
    // dbDouble; the other types return as themselves.
    switch (field.Type()) {
    case dbBoolean: return QStringLiteral("BOOLEAN");
    case dbByte: return QStringLiteral("TINYINT");
    case dbInteger: return QStringLiteral("SMALLINT");
    case dbLong: return QStringLiteral("INTEGER");
    case dbCurrency: return QStringLiteral("CURRENCY");
    case dbSingle: return QStringLiteral("REAL");
    case dbDouble: return QStringLiteral("DOUBLE");
    case dbDate: return QStringLiteral("DATETEXT");
    // Size 50 gives VARCHAR(50); a size of zero or less gives VARCHAR(255).
    case dbText: return QStringLiteral("VARCHAR(%1)").arg(field.Size() > 0 ? field.Size() : 255);
    case dbMemo: return QStringLiteral("TEXT");
    default: return QStringLiteral("BLOB");
    }
}

int typeFromDeclared(const QString& declared, int* size)
{
    // Test order matters: SMALLINT before INT, and DATE before TEXT, so "DATETEXT" reads as
    // dbDate.
    const QString d = declared.toUpper();
    *size = 0;
    if (d.startsWith(QLatin1String("BOOL")) || d == QLatin1String("BIT"))
        return dbBoolean;
    if (d.contains(QLatin1String("SMALLINT")))
        return dbInteger;
    if (d.contains(QLatin1String("INT")))
        return dbLong;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return dbDate;
    if (d.contains(QLatin1String("CHAR"))) {
        static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
        const auto match = length.match(d);
        *size = match.hasMatch() ? qBound(1, match.captured(1).toInt(), 255) : 255;
        return match.hasMatch() && match.captured(1).toInt() <= 255 ? dbText : dbMemo;
    }
    if (d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT")))
        return dbMemo;
    // An empty declaration reads as dbLongBinary, and any unmatched one, such as NUMERIC, reads as
    // dbDouble.
    if (d.isEmpty() || d.contains(QLatin1String("BLOB")))
        return dbLongBinary;
    return dbDouble;
}

QString columnDefinition(const Field& field, bool rowKey)
{
    // The row key ignores its declared type, collation and default.
    if (rowKey)
        return quoteName(field.Name()) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString sql = quoteName(field.Name()) + u' ' + declaredType(field);
    if (isTextType(field.Type()))
        sql += QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);
    // An empty literal from sqlLiteral means no DEFAULT clause is written.
    const QString literal = sqlLiteral(defaultFromText(field.DefaultValue(), field.Type()));
    if (!literal.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + literal;
    return sql;
}

QString createTableSql(const TableDef& table, const Field* rowKey)
{
    QStringList columns;
    for (int i = 0; i < table.FieldCount(); ++i)
        columns << columnDefinition(table.Fields(i), &table.Fields(i) == rowKey);
    return QStringLiteral("CREATE TABLE ") + quoteName(table.Name()) + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
}

QStringList dropTriggersSql(const QString& table)
{
    QStringList sql;
    // For table T these are the catalogue prefix plus "ins_T", "upd_T", "del_T" and "delc_T", the
    // names createTriggersSql builds.
    for (const char* kind : {"ins", "upd", "del", "delc"})
        sql << QStringLiteral("DROP TRIGGER IF EXISTS ") + quoteName(kCataloguePrefix + QLatin1String(kind) + u'_' + table);
    return sql;
}

QStringList createTriggersSql(const TableDef& table, const Field* rowKey, const std::vector<RelationPtr>& relations)
{
    std::vector<Check> insertChecks = fieldChecks(table, rowKey);
    // Updates start with the same field checks as inserts; relation checks are then added to both
    // lists.
    std::vector<Check> updateChecks = insertChecks;
    std::vector<Check> deleteChecks;
    QStringList cascades;
    const QString self = quoteName(table.Name());
    for (const RelationPtr& r : relations) {
        if (!enforced(*r) || r->FieldCount() == 0)
            continue;
        // Child side: a new or changed row whose foreign fields are all non-null needs a matching
        // parent row, while a row with any null foreign field passes.
        if (sameText(r->ForeignTable(), table.Name())) {
            QStringList notNull;
            for (int i = 0; i < r->FieldCount(); ++i)
                notNull << QStringLiteral("NEW.") + quoteName(r->Fields(i).ForeignName()) + QStringLiteral(" IS NOT NULL");
            const QString primary = quoteName(r->Table());
            const Check check{notNull.join(QStringLiteral(" AND ")) + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + primary
                                  + QStringLiteral(" WHERE ") + joinCondition(*r, primary, QStringLiteral("NEW")) + u')',
                              raiseMessage(errRelatedRecordRequired, {r->Table()})};
            insertChecks.push_back(check);
            updateChecks.push_back(check);
        }
        // Parent side: a relation from a table to itself takes both branches.
        if (sameText(r->Table(), table.Name())) {
            const QString foreign = quoteName(r->ForeignTable());
            const QString children = QStringLiteral("EXISTS (SELECT 1 FROM ") + foreign + QStringLiteral(" WHERE ")
                + joinCondition(*r, QStringLiteral("OLD"), foreign) + u')';
            QStringList changed;
            for (int i = 0; i < r->FieldCount(); ++i)
                changed << QStringLiteral("NEW.%1 IS NOT OLD.%1").arg(quoteName(r->Fields(i).Name()));
            updateChecks.push_back({u'(' + changed.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ") + children,
                                    raiseMessage(errRelatedRecordsExist, {r->ForeignTable()})});
            // With cascade the children are deleted after the parent; without it a delete is
            // refused while children exist.
            if (r->Attributes() & dbRelationDeleteCascade)
                cascades << QStringLiteral("DELETE FROM ") + foreign + QStringLiteral(" WHERE ")
                        + joinCondition(*r, QStringLiteral("OLD"), foreign) + u';';
            else
                deleteChecks.push_back({children, raiseMessage(errRelatedRecordsExist, {r->ForeignTable()})});
        }
    }
    QStringList sql;
    // Triggers are made only for non-empty lists, so a table gets between zero and four of them.
    auto trigger = [&](const char* kind, const QString& when, const QString& body) {
        sql << QStringLiteral("CREATE TRIGGER ") + quoteName(kCataloguePrefix + QLatin1String(kind) + u'_' + table.Name()) + u' '
                + when + QStringLiteral(" ON ") + self + QStringLiteral(" FOR EACH ROW BEGIN ") + body + QStringLiteral(" END");
    };
    if (!insertChecks.empty())
        trigger("ins", QStringLiteral("BEFORE INSERT"), caseStatement(table.Name(), insertChecks));
    if (!updateChecks.empty())
        trigger("upd", QStringLiteral("BEFORE UPDATE"), caseStatement(table.Name(), updateChecks));
    if (!deleteChecks.empty())
        trigger("del", QStringLiteral("BEFORE DELETE"), caseStatement(table.Name(), deleteChecks));
    if (!cascades.empty())
        trigger("delc", QStringLiteral("AFTER DELETE"), cascades.join(u' '));
    return sql;
}

QString encodeIndexFields(const Index& index)
{
    QStringList parts;
    for (int i = 0; i < index.FieldCount(); ++i)
        parts << ((index.Fields(i).Attributes() & dbDescending) ? u'-' : u'+') + index.Fields(i).Name();
    return parts.join(kSeparator);
}

QStringList decodeNames(const QString& text)
{
    // Empty text gives no names rather than one empty name.
    return text.isEmpty() ? QStringList() : text.split(kSeparator);
}

} // namespace db::detail
