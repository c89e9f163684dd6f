#include "platform/db/internal/catalogue.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/db/collation.h"
#include "platform/db/internal/catalogue_sql.h"
#include "platform/db/internal/engine.h"
#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/jet_rule.h"
#include "platform/db/internal/jet_sql.h"
#include "platform/db/internal/values.h"
#include "platform/db/jet_quote.h"

namespace db::detail {

namespace {

// Joins a relation's field names into one text column of its _ombrel_relations row. loadRelations
// reads them back with decodeNames.
const QChar kSeparator(0x1f);

// An exact match wins over a case-insensitive one, even when the latter comes first. With items
// "name" and "Name", a lookup of "Name" returns the second item, while "NAME" returns the first.
template<typename T>
std::shared_ptr<T> findNamed(const std::vector<std::shared_ptr<T>>& items, const QString& name)
{
    for (const auto& item : items)
        if (item->Name() == name)
            return item;
    for (const auto& item : items)
        if (sameText(item->Name(), name))
            return item;
    return nullptr;
}

// Raises 3317 when a stored value breaks the rule: the validation text as its description when
// there is one, else the engine's text naming the rule and the field.
void requireRule(const QString& fieldLabel, const QString& rule, const QVariant& value, const QString& validationText)
{
    // A value that passes the rule returns at once. Otherwise the error text depends on whether
    // the field has its own validation text.
    if (checkValidationRule(rule, value))
        return;
    if (!validationText.isEmpty())
        throw Error(errValidationRule, validationText, QStringLiteral("ombreldb"));
    throw engineError(errValidationRule, {rule, fieldLabel});
}

} // namespace

// The model is filled during construction, so a new Catalogue already reflects the database.
Catalogue::Catalogue(Engine& engine) : m_engine(engine)
{
    load();
}

// Only the counter field counts as the row key here. A plain INTEGER PRIMARY KEY without
// AUTOINCREMENT is only recorded in m_plainRowKeys and yields null, unless catalogue rows give it
// the counter attribute. appendTable allows at most one counter per table.
const Field* Catalogue::rowKeyField(const TableDef& table)
{
    for (const FieldPtr& f : table.m_fields)
        if (f->Attributes() & dbAutoIncrField)
            return f.get();
    return nullptr;
}

// ---- reading ----

void Catalogue::refreshIfChanged()
{
    // SQLite's schema_version changes with each schema change from any connection. A value
    // different from the one stored by load or finishChange means the model may be stale, so the
    // whole model is rebuilt.
    Statement s = m_engine.prepare(QStringLiteral("PRAGMA schema_version"));
    s.step();
    if (s.columnInt64(0) != m_schemaVersion)
        load();
}

bool Catalogue::hasCatalogue()
{
    // m_catalogueState is -1 for unknown, 0 for absent and 1 for present. The query runs only
    // while it is -1, that is after load resets it; ensureCatalogue sets it to 1 directly.
    if (m_catalogueState < 0) {
        Statement s = m_engine.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '_ombrel_fields'"));
        m_catalogueState = s.step() ? 1 : 0;
    }
    return m_catalogueState == 1;
}

void Catalogue::load()
{
    // Everything is rebuilt from scratch. Any TableDef, Field or Relation objects held elsewhere
    // keep their old state and are no longer in the model.
    m_plainRowKeys.clear();
    m_tables.clear();
    m_relations.clear();
    m_catalogueState = -1;
    {
        // The version is read before the schema, so refreshIfChanged compares against the state
        // this load actually read.
        Statement v = m_engine.prepare(QStringLiteral("PRAGMA schema_version"));
        v.step();
        m_schemaVersion = v.columnInt64(0);
    }
    std::vector<std::pair<QString, QString>> found;
    {
        Statement s = m_engine.prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        while (s.step())
            found.emplace_back(s.columnText(0), s.columnText(1));
    }
    m_hasQueries = false;
    // Internal tables never enter m_tables. The saved-queries table only sets m_hasQueries. Rowid
    // order keeps m_tables in the order the tables were created.
    for (const auto& [name, sql] : found) {
        if (!isInternalTable(name))
            loadTable(name, sql);
        else if (name == kQueriesTable)
            m_hasQueries = true;
    }
    // The catalogue rows are applied after every table is loaded, since they find their tables by
    // name. Relations are read only from the catalogue.
    if (hasCatalogue()) {
        loadCatalogueRows();
        loadRelations();
    }
    // Managed tables took their indexes from _ombrel_indexes. Only the others learn theirs from
    // SQLite.
    for (const TableDefPtr& table : m_tables)
        if (!table->m_managed)
            loadPlainIndexes(*table);
}

void Catalogue::loadTable(const QString& name, const QString& createSql)
{
    auto table = std::make_shared<TableDef>(name);
    table->m_stored = true;
    // The table keeps a weak reference to the engine, so it does not keep the engine alive.
    table->m_engine = m_engine.weak_from_this();
    Statement s = m_engine.prepareUncached(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(%1)")
                                               .arg(quoteText(name)));
    int primaryColumns = 0;
    QString keyType;
    FieldPtr keyField;
    while (s.step()) {
        if (s.columnInt64(5) != 0)
            continue; // a generated column
        int size = 0;
        // The declared SQL type gives both the field type and, through the pointer, its size.
        const int type = typeFromDeclared(s.columnText(1), &size);
        auto field = std::make_shared<Field>(s.columnText(0), type, size);
        field->m_required = s.columnInt64(2) != 0;
        field->m_defaultValue = s.columnIsNull(3) ? QString() : s.columnText(3);
        field->m_ordinalPosition = int(table->m_fields.size());
        field->m_table = table.get();
        // pk counts the columns of the primary key. With a two-column key keyType ends up as the
        // last column's type, but primaryColumns becomes 2 and no row key is recorded.
        if (s.columnInt64(4) > 0) {
            ++primaryColumns;
            keyType = s.columnText(1);
            keyField = field;
        }
        table->m_fields.push_back(field);
    }
    // An INTEGER PRIMARY KEY is the row key; declared AUTOINCREMENT it is a counter.
    if (primaryColumns == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
        // For example, "ID INTEGER PRIMARY KEY" is recorded as a plain row key. A TEXT key or a
        // composite key records nothing. AUTOINCREMENT is looked for anywhere in the table's
        // CREATE text, in any case.
        m_plainRowKeys.insert(table.get(), keyField->m_name);
        if (createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
            keyField->m_attributes |= dbAutoIncrField;
            keyField->m_type = dbLong;
        }
    }
    m_tables.push_back(table);
}

void Catalogue::loadCatalogueRows()
{
    {
        Statement s = m_engine.prepare(QStringLiteral("SELECT name, attributes FROM _ombrel_tables"));
        while (s.step()) {
            // Rows naming a table not in the model are ignored. Only tables named here become
            // managed.
            if (TableDefPtr table = findTable(s.columnText(0))) {
                table->m_managed = true;
                table->m_attributes = int(s.columnInt64(1));
            }
        }
    }
    {
        Statement s = m_engine.prepare(QStringLiteral(
            "SELECT tbl, name, ordinal, type, size, attributes, required, allow_zero_length, default_value, "
            "validation_rule, validation_text FROM _ombrel_fields"));
        while (s.step()) {
            TableDefPtr table = findTable(s.columnText(0));
            // Field rows apply only to managed tables and to columns SQLite still has. A row for a
            // missing column is skipped, so the column list always follows SQLite's.
            Field* field = table && table->m_managed ? table->FindField(s.columnText(1)) : nullptr;
            if (!field)
                continue;
            // The stored spelling of the name replaces the one read from SQLite.
            field->m_name = s.columnText(1);
            field->m_ordinalPosition = int(s.columnInt64(2));
            field->m_type = int(s.columnInt64(3));
            field->m_size = int(s.columnInt64(4));
            field->m_attributes = int(s.columnInt64(5));
            field->m_required = s.columnInt64(6) != 0;
            field->m_allowZeroLength = s.columnInt64(7) != 0;
            field->m_defaultValue = s.columnText(8);
            field->m_validationRule = s.columnText(9);
            field->m_validationText = s.columnText(10);
        }
    }
    // A stable sort keeps SQLite's column order among fields with equal ordinals.
    for (const TableDefPtr& table : m_tables) {
        if (table->m_managed)
            std::stable_sort(table->m_fields.begin(), table->m_fields.end(),
                             [](const FieldPtr& a, const FieldPtr& b) { return a->m_ordinalPosition < b->m_ordinalPosition; });
    }
    Statement s = m_engine.prepare(QStringLiteral(
        "SELECT tbl, name, sqlite_name, is_primary, is_unique, ignore_nulls, fields FROM _ombrel_indexes ORDER BY rowid"));
    while (s.step()) {
        TableDefPtr table = findTable(s.columnText(0));
        if (!table || !table->m_managed)
            continue;
        auto index = std::make_shared<Index>(s.columnText(1));
        index->m_sqliteName = s.columnText(2);
        index->m_primary = s.columnInt64(3) != 0;
        index->m_unique = s.columnInt64(4) != 0;
        index->m_ignoreNulls = s.columnInt64(5) != 0;
        index->m_stored = true;
        // Each entry's first character is a direction mark and the rest is the field name. "-Nom"
        // gives a descending field named Nom. When the table has the column, its type and exact
        // spelling are copied onto the index field.
        for (const QString& entry : decodeNames(s.columnText(6))) {
            auto field = std::make_shared<Field>(entry.mid(1));
            if (entry.startsWith(u'-'))
                field->m_attributes = dbDescending;
            if (const Field* column = table->FindField(field->m_name)) {
                field->m_type = column->m_type;
                field->m_name = column->m_name;
            }
            index->m_fields.push_back(field);
        }
        table->m_indexes.push_back(index);
    }
}

void Catalogue::loadPlainIndexes(TableDef& table)
{
    // The row key has no index of its own in SQLite: it shows as the primary key.
    if (const Field* key = table.FindField(m_plainRowKeys.value(&table))) {
        // The synthetic PrimaryKey index has no SQLite name, like the row-key index that
        // createSqliteIndex leaves unnamed.
        auto index = std::make_shared<Index>(QStringLiteral("PrimaryKey"));
        index->m_primary = true;
        index->m_unique = true;
        index->m_stored = true;
        index->m_fields.push_back(std::make_shared<Field>(key->Name(), key->Type()));
        table.m_indexes.push_back(index);
    }
    // SQLite's own index names are kept in m_sqliteName. An index whose origin is "pk" (one SQLite
    // made for a PRIMARY KEY that is not the row key) is shown as PrimaryKey. The list is gathered
    // first, so each index's column statement runs after the list statement finishes.
    std::vector<std::tuple<QString, bool, bool>> found;
    {
        Statement s = m_engine.prepareUncached(
            QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(%1) ORDER BY seq DESC").arg(quoteText(table.Name())));
        while (s.step())
            found.emplace_back(s.columnText(0), s.columnInt64(1) != 0, s.columnText(2) == QLatin1String("pk"));
    }
    for (const auto& [name, unique, primary] : found) {
        auto index = std::make_shared<Index>(primary ? QStringLiteral("PrimaryKey") : name);
        index->m_sqliteName = name;
        index->m_unique = unique;
        index->m_primary = primary;
        index->m_stored = true;
        // key = 1 keeps only the indexed columns. It leaves out the row reference that index_xinfo
        // also lists.
        Statement s = m_engine.prepareUncached(
            QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(%1) WHERE key = 1 ORDER BY seqno").arg(quoteText(name)));
        while (s.step()) {
            auto field = std::make_shared<Field>(s.columnText(0));
            if (s.columnInt64(1) != 0)
                field->m_attributes = dbDescending;
            index->m_fields.push_back(field);
        }
        table.m_indexes.push_back(index);
    }
}

void Catalogue::loadRelations()
{
    Statement s = m_engine.prepare(
        QStringLiteral("SELECT name, tbl, foreign_tbl, fields, foreign_fields, attributes FROM _ombrel_relations ORDER BY rowid"));
    while (s.step()) {
        auto relation = std::make_shared<Relation>(s.columnText(0), s.columnText(1), s.columnText(2), int(s.columnInt64(5)));
        const QStringList names = decodeNames(s.columnText(3));
        const QStringList foreign = decodeNames(s.columnText(4));
        // The field list drives the loop. A foreign list shorter than the field list gives empty
        // foreign names through value(i).
        for (int i = 0; i < names.size(); ++i) {
            auto field = std::make_shared<Field>(names.at(i));
            field->m_foreignName = foreign.value(i);
            relation->m_fields.push_back(field);
        }
        relation->m_stored = true;
        m_relations.push_back(relation);
    }
}

TableDefPtr Catalogue::findTable(const QString& name) const
{
    return findNamed(m_tables, name);
}

RelationPtr Catalogue::findRelation(const QString& name) const
{
    return findNamed(m_relations, name);
}

// ---- writing the catalogue ----

void Catalogue::initialise()
{
    // Creates the catalogue tables when they are absent and commits. finishChange then records the
    // new schema version as this connection's own.
    Transaction transaction(m_engine);
    ensureCatalogue();
    transaction.commit();
    finishChange();
}

void Catalogue::ensureCatalogue()
{
    // When the tables exist, nothing is written. After creating them, the state is set to present
    // without querying again.
    if (hasCatalogue())
        return;
    for (const QString& sql : catalogueTablesSql())
        m_engine.exec(sql);
    m_catalogueState = 1;
}

// A table becomes managed the first time a change touches it. Its current model, including indexes
// learned from SQLite, is written to the catalogue. Later calls only re-check the catalogue
// tables.
void Catalogue::adopt(TableDef& table)
{
    ensureCatalogue();
    if (table.m_managed)
        return;
    writeTableRow(table);
    for (const FieldPtr& field : table.m_fields)
        writeFieldRow(table, *field);
    for (const IndexPtr& index : table.m_indexes)
        writeIndexRow(table, *index);
    table.m_managed = true;
}

void Catalogue::writeTableRow(const TableDef& table)
{
    // INSERT OR REPLACE lets the same call both create the row and overwrite it after a change.
    Statement s = m_engine.prepare(QStringLiteral("INSERT OR REPLACE INTO _ombrel_tables (name, attributes) VALUES (?1, ?2)"));
    s.bind(1, table.Name());
    s.bind(2, table.Attributes());
    s.step();
}

void Catalogue::writeFieldRow(const TableDef& table, const Field& f)
{
    Statement s = m_engine.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO _ombrel_fields (tbl, name, ordinal, type, size, attributes, required, allow_zero_length, "
        "default_value, validation_rule, validation_text) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"));
    // The values are in placeholder order, ?1 to ?11. The two flags are stored as integers.
    const QVariantList values{table.Name(), f.m_name, f.m_ordinalPosition, f.m_type, f.m_size, f.m_attributes,
                              int(f.m_required), int(f.m_allowZeroLength), f.m_defaultValue, f.m_validationRule,
                              f.m_validationText};
    for (int i = 0; i < values.size(); ++i)
        s.bind(i + 1, values.at(i));
    s.step();
}

void Catalogue::writeIndexRow(const TableDef& table, const Index& index)
{
    Statement s = m_engine.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO _ombrel_indexes (tbl, name, sqlite_name, is_primary, is_unique, ignore_nulls, fields) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    const QVariantList values{table.Name(), index.m_name, index.m_sqliteName, int(index.m_primary), int(index.Unique()),
                              int(index.m_ignoreNulls), encodeIndexFields(index)};
    for (int i = 0; i < values.size(); ++i)
        s.bind(i + 1, values.at(i));
    s.step();
}

void Catalogue::writeRelationRow(const Relation& relation)
{
    QStringList names;
    QStringList foreign;
    // The field and foreign names stay in parallel order, so position i in one list pairs with
    // position i in the other when loadRelations reads them back.
    for (const FieldPtr& f : relation.m_fields) {
        names << f->Name();
        foreign << f->ForeignName();
    }
    Statement s = m_engine.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO _ombrel_relations (name, tbl, foreign_tbl, fields, foreign_fields, attributes) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    const QVariantList values{relation.Name(), relation.Table(), relation.ForeignTable(), names.join(kSeparator),
                              foreign.join(kSeparator), relation.Attributes()};
    for (int i = 0; i < values.size(); ++i)
        s.bind(i + 1, values.at(i));
    s.step();
}

void Catalogue::rebuildTriggers(const TableDef& table)
{
    // Triggers are always dropped first. An unmanaged table is therefore left with none, and a
    // managed one gets triggers made from the current model, its row key and every relation.
    // Callers must update the model before calling.
    for (const QString& sql : dropTriggersSql(table.Name()))
        m_engine.exec(sql);
    if (!table.m_managed)
        return;
    for (const QString& sql : createTriggersSql(table, rowKeyField(table), m_relations))
        m_engine.exec(sql);
}

// An invalid QVariant means the statement has no parameter to bind. The result tells only whether
// at least one row exists.
bool Catalogue::anyRow(const QString& sql, const QVariant& argument)
{
    Statement s = m_engine.prepareUncached(sql);
    if (argument.isValid())
        s.bind(1, argument);
    return s.step();
}

void Catalogue::finishChange()
{
    // A schema change invalidates prepared statements, so the cache is cleared before the version
    // is read. Storing the new version keeps refreshIfChanged from reloading after this
    // connection's own change.
    m_engine.clearStatementCache();
    Statement v = m_engine.prepare(QStringLiteral("PRAGMA schema_version"));
    v.step();
    m_schemaVersion = v.columnInt64(0);
}

// Names are compared case-insensitively against every object in sqlite_master. If "x" and "x_2"
// are taken, the loop tries "x_2" and then returns "x_3".
QString Catalogue::uniqueSqliteName(const QString& wanted)
{
    QString name = wanted;
    for (int n = 2;; ++n) {
        if (!anyRow(QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = lower(?1)"), name))
            return name;
        name = wanted + u'_' + QString::number(n);
    }
}

// ---- tables ----

void Catalogue::appendTable(const TableDefPtr& table)
{
    // Only a new table not yet stored may be appended.
    if (!table || table->m_stored)
        throw engineError(errInvalidOperation);
    // Tables and saved queries share one namespace.
    if (findTable(table->Name()) || findQuery(table->Name()))
        throw engineError(errTableExists, table->Name());
    if (table->m_fields.empty())
        throw engineError(errNoFields);
    // More than one counter field is refused, since a table has only one row key.
    int counters = 0;
    for (const FieldPtr& f : table->m_fields)
        counters += (f->Attributes() & dbAutoIncrField) ? 1 : 0;
    if (counters > 1)
        throw engineError(errInvalidOperation);
    Transaction transaction(m_engine);
    ensureCatalogue();
    // The counter is found before the table is created, so createTableSql can declare it as the
    // row key.
    const Field* key = rowKeyField(*table);
    m_engine.exec(createTableSql(*table, key));
    // Counter fields are forced to dbLong, and ordinals are renumbered 0 to n-1 in the current
    // field order.
    for (int i = 0; i < table->FieldCount(); ++i) {
        Field& f = *table->m_fields[size_t(i)];
        if (f.Attributes() & dbAutoIncrField)
            f.m_type = dbLong;
        f.m_ordinalPosition = i;
    }
    table->m_managed = true;
    writeTableRow(*table);
    for (const FieldPtr& f : table->m_fields)
        writeFieldRow(*table, *f);
    // The indexes are taken out so that appendIndex treats each one as new against an empty list.
    // The table is already managed, so appendIndex's adopt writes nothing again.
    std::vector<IndexPtr> pending;
    pending.swap(table->m_indexes);
    table->m_stored = true;
    table->m_engine = m_engine.weak_from_this();
    m_tables.push_back(table);
    try {
        for (const IndexPtr& index : pending)
            appendIndex(*table, index);
        rebuildTriggers(*table);
        transaction.commit();
    } catch (...) {
        // The model is put back as it was before the call: the table is removed from the list, its
        // pending indexes are restored unstored, and the same objects can be appended again.
        m_tables.pop_back();
        table->m_stored = false;
        table->m_managed = false;
        table->m_indexes = pending;
        for (const IndexPtr& index : pending)
            index->m_stored = false;
        throw;
    }
    finishChange();
}

void Catalogue::deleteTable(const QString& name)
{
    TableDefPtr table = findTable(name);
    if (!table)
        throw engineError(errItemNotFound);
    // A table named on either side of any relation cannot be dropped.
    for (const RelationPtr& r : m_relations)
        if (sameText(r->Table(), name) || sameText(r->ForeignTable(), name))
            throw engineError(errInRelationship);
    Transaction transaction(m_engine);
    // Cached statements may refer to the table, so the cache is cleared before the DROP.
    m_engine.clearStatementCache();
    m_engine.exec(QStringLiteral("DROP TABLE ") + quoteName(table->Name()));
    if (hasCatalogue()) {
        for (const char* sql : {"DELETE FROM _ombrel_tables WHERE name = ?1", "DELETE FROM _ombrel_fields WHERE tbl = ?1",
                                "DELETE FROM _ombrel_indexes WHERE tbl = ?1"}) {
            Statement s = m_engine.prepare(QString::fromLatin1(sql));
            s.bind(1, table->Name());
            s.step();
        }
    }
    transaction.commit();
    // The model changes only after the commit, so a failed DROP leaves the table listed.
    table->m_stored = false;
    table->m_engine.reset();
    m_tables.erase(std::find(m_tables.begin(), m_tables.end(), table));
    finishChange();
}

void Catalogue::setTableAttributes(TableDef& table, int attributes)
{
    // The early return needs the table to be managed already. Setting the same attributes on an
    // unmanaged table still adopts it.
    if (table.m_managed && table.m_attributes == attributes)
        return;
    Transaction transaction(m_engine);
    adopt(table);
    // previous is read after adopt, so a failure restores the value adopt has just stored.
    const int previous = table.m_attributes;
    table.m_attributes = attributes;
    try {
        writeTableRow(table);
        rebuildTriggers(table);
        transaction.commit();
    } catch (...) {
        table.m_attributes = previous;
        throw;
    }
    finishChange();
}

// ---- fields ----

void Catalogue::appendField(TableDef& table, const FieldPtr& field)
{
    if (table.FindField(field->Name()))
        throw engineError(errFieldExists, field->Name());
    // Counter fields, and fields that already belong to a table or recordset, are refused.
    if ((field->Attributes() & dbAutoIncrField) || field->m_table || field->m_recordset)
        throw engineError(errInvalidOperation);
    Transaction transaction(m_engine);
    adopt(table);
    // Triggers are dropped before the ALTER. rebuildTriggers recreates them once the field row is
    // written.
    for (const QString& sql : dropTriggersSql(table.Name()))
        m_engine.exec(sql);
    m_engine.exec(QStringLiteral("ALTER TABLE ") + quoteName(table.Name()) + QStringLiteral(" ADD COLUMN ")
                  + columnDefinition(*field, false));
    // Store the new column in every row, so that a later change of its default value never
    // shows in rows written before.
    m_engine.exec(QStringLiteral("UPDATE %1 SET %2 = %2").arg(quoteName(table.Name()), quoteName(field->Name())));
    // The new field takes an ordinal one past the highest in use. With ordinals 0, 1 and 4 it gets
    // 5, not the field count 3.
    int ordinal = 0;
    for (const FieldPtr& f : table.m_fields)
        ordinal = std::max(ordinal, f->m_ordinalPosition + 1);
    field->m_ordinalPosition = ordinal;
    field->m_table = &table;
    table.m_fields.push_back(field);
    try {
        writeFieldRow(table, *field);
        rebuildTriggers(table);
        transaction.commit();
    } catch (...) {
        table.m_fields.pop_back();
        field->m_table = nullptr;
        throw;
    }
    finishChange();
}

void Catalogue::deleteField(TableDef& table, const QString& name)
{
    Field* field = table.FindField(name);
    if (!field)
        throw engineError(errItemNotFound);
    // The row key, and any field used by an index or by either side of a relation, cannot be
    // dropped.
    if (field == rowKeyField(table))
        throw engineError(errIndexedField);
    for (const IndexPtr& index : table.m_indexes)
        for (const FieldPtr& f : index->m_fields)
            if (sameText(f->Name(), field->Name()))
                throw engineError(errIndexedField);
    for (const RelationPtr& r : m_relations) {
        for (const FieldPtr& f : r->m_fields) {
            if ((sameText(r->Table(), table.Name()) && sameText(f->Name(), field->Name()))
                || (sameText(r->ForeignTable(), table.Name()) && sameText(f->ForeignName(), field->Name())))
                throw engineError(errInRelationship);
        }
    }
    Transaction transaction(m_engine);
    adopt(table);
    // The cache is cleared before the column is dropped, because cached statements may name it.
    m_engine.clearStatementCache();
    for (const QString& sql : dropTriggersSql(table.Name()))
        m_engine.exec(sql);
    m_engine.exec(QStringLiteral("ALTER TABLE ") + quoteName(table.Name()) + QStringLiteral(" DROP COLUMN ") + quoteName(field->Name()));
    {
        Statement s = m_engine.prepare(QStringLiteral("DELETE FROM _ombrel_fields WHERE tbl = ?1 AND name = ?2"));
        s.bind(1, table.Name());
        s.bind(2, field->Name());
        s.step();
    }
    // The field came from FindField on this table, so find_if always finds it. Its position is
    // saved so a failed trigger rebuild can reinsert it where it was.
    auto at = std::find_if(table.m_fields.begin(), table.m_fields.end(), [field](const FieldPtr& f) { return f.get() == field; });
    FieldPtr removed = *at;
    const size_t position = size_t(at - table.m_fields.begin());
    table.m_fields.erase(at);
    try {
        rebuildTriggers(table);
        transaction.commit();
    } catch (...) {
        table.m_fields.insert(table.m_fields.begin() + std::ptrdiff_t(position), removed);
        throw;
    }
    // The field is detached from the table only after the commit succeeds.
    removed->m_table = nullptr;
    finishChange();
}

void Catalogue::changeField(TableDef& table, Field& field, const char* property, const QVariant& value)
{
    const QString name = QString::fromLatin1(property);
    const QString column = quoteName(field.Name());
    const QString from = QStringLiteral(" FROM ") + quoteName(table.Name()) + QStringLiteral(" WHERE ");
    // Properties fixed once the column exists may only be set again to the same value.
    if (name == QLatin1String("Type") || name == QLatin1String("Size") || name == QLatin1String("Attributes")) {
        const int current = name == QLatin1String("Type") ? field.m_type
            : name == QLatin1String("Size") ? field.Size() : field.m_attributes;
        const int wanted = value.toInt();
        const bool same = name == QLatin1String("Attributes")
            ? (current & dbAutoIncrField) == (wanted & dbAutoIncrField)
            : (current == wanted || (name == QLatin1String("Size") && field.m_type != dbText));
        if (!same)
            throw engineError(errInvalidOperation);
        if (name != QLatin1String("Attributes") || current == wanted)
            return;
    }
    // Setting a property to the value it has changes nothing (the opening sequence does it at
    // every opening).
    const QVariant current = name == QLatin1String("Attributes") ? QVariant(field.m_attributes)
        : name == QLatin1String("Required") ? QVariant(field.m_required)
        : name == QLatin1String("AllowZeroLength") ? QVariant(field.m_allowZeroLength)
        : name == QLatin1String("ValidationRule") ? QVariant(field.m_validationRule)
        : name == QLatin1String("ValidationText") ? QVariant(field.m_validationText)
        : name == QLatin1String("OrdinalPosition") ? QVariant(field.m_ordinalPosition)
        : QVariant(field.m_defaultValue);
    // A same-value set on an unmanaged table does not return here. It still adopts the table.
    if (current == value && table.m_managed)
        return;
    Transaction transaction(m_engine);
    adopt(table);
    // Existing data is checked before the change is accepted. Required fails when any row holds
    // NULL, and AllowZeroLength set to false fails when any row holds empty text.
    if (name == QLatin1String("Required") && value.toBool() && anyRow(QStringLiteral("SELECT 1") + from + column + QStringLiteral(" IS NULL LIMIT 1")))
        throw engineError(errRequired, field.Name());
    if (name == QLatin1String("AllowZeroLength") && !value.toBool()
        && anyRow(QStringLiteral("SELECT 1") + from + QStringLiteral("typeof(%1) = 'text' AND length(%1) = 0 LIMIT 1").arg(column)))
        throw engineError(errZeroLength, field.Name());
    // Every stored value must pass the new rule. Failures report the field's current validation
    // text.
    if (name == QLatin1String("ValidationRule")) {
        Statement s = m_engine.prepareUncached(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + quoteName(table.Name()));
        while (s.step())
            requireRule(table.Name() + u'.' + field.Name(), value.toString(), s.column(0, field.m_type), field.m_validationText);
    }
    // This snapshot lets restore undo the in-memory change when a write, the trigger rebuild or
    // the commit throws.
    Field before(field.m_name);
    before.m_attributes = field.m_attributes;
    before.m_required = field.m_required;
    before.m_allowZeroLength = field.m_allowZeroLength;
    before.m_defaultValue = field.m_defaultValue;
    before.m_validationRule = field.m_validationRule;
    before.m_validationText = field.m_validationText;
    before.m_ordinalPosition = field.m_ordinalPosition;
    auto restore = [&] {
        field.m_attributes = before.m_attributes;
        field.m_required = before.m_required;
        field.m_allowZeroLength = before.m_allowZeroLength;
        field.m_defaultValue = before.m_defaultValue;
        field.m_validationRule = before.m_validationRule;
        field.m_validationText = before.m_validationText;
        field.m_ordinalPosition = before.m_ordinalPosition;
    };
    try {
        if (name == QLatin1String("Attributes")) field.m_attributes = value.toInt();
        else if (name == QLatin1String("Required")) field.m_required = value.toBool();
        else if (name == QLatin1String("AllowZeroLength")) field.m_allowZeroLength = value.toBool();
        else if (name == QLatin1String("ValidationRule")) field.m_validationRule = value.toString();
        else if (name == QLatin1String("ValidationText")) field.m_validationText = value.toString();
        else if (name == QLatin1String("OrdinalPosition")) field.m_ordinalPosition = value.toInt();
        else if (name == QLatin1String("DefaultValue")) {
            // The CREATE text is rewritten only when the default really changes.
            if (value.toString() != field.m_defaultValue)
                rewriteTableSql(table, field, value.toString());
            field.m_defaultValue = value.toString();
        }
        writeFieldRow(table, field);
        rebuildTriggers(table);
        transaction.commit();
    } catch (...) {
        restore();
        throw;
    }
    finishChange();
}

// A new default value changes the column's definition: SQLite keeps it in the table's CREATE
// text, which is rewritten in place (a change SQLite allows for defaults, since no stored row
// depends on it: every row stores every column, see appendField).
void Catalogue::rewriteTableSql(const TableDef& table, const Field& changed, const QString& newDefault)
{
    QStringList columns;
    QStringList currentColumns;
    const Field* key = rowKeyField(table);
    {
        // Both the current and the new column definitions are built in SQLite's column order. A
        // column the model does not know stops the change.
        Statement s = m_engine.prepareUncached(QStringLiteral("SELECT name FROM pragma_table_info(%1) ORDER BY cid").arg(quoteText(table.Name())));
        while (s.step()) {
            const Field* f = table.FindField(s.columnText(0));
            if (!f)
                throw engineError(errInvalidOperation);
            currentColumns << columnDefinition(*f, f == key);
            if (f != &changed) {
                columns << currentColumns.back();
                continue;
            }
            Field copy(f->m_name, f->m_type, f->m_size);
            copy.m_defaultValue = newDefault;
            columns << columnDefinition(copy, f == key);
        }
    }
    auto tableSql = [&](const QStringList& list) {
        return QStringLiteral("CREATE TABLE ") + quoteName(table.Name()) + QStringLiteral(" (") + list.join(QStringLiteral(", ")) + u')';
    };
    QString stored;
    {
        Statement s = m_engine.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        s.bind(1, table.Name());
        if (s.step())
            stored = s.columnText(0);
    }
    // Only a definition that the layer wrote, column for column, is rewritten.
    if (stored != tableSql(currentColumns))
        throw engineError(errInvalidOperation);
    // The version is read and the statement reset before the direct sqlite_master edit. The
    // version is then raised by one, say from 41 to 42, so connections see a schema change and
    // parse the table again.
    Statement v = m_engine.prepareUncached(QStringLiteral("PRAGMA schema_version"));
    v.step();
    const qint64 version = v.columnInt64(0);
    v.reset();
    m_engine.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        Statement s = m_engine.prepareUncached(QStringLiteral("UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = ?2"));
        s.bind(1, tableSql(columns));
        s.bind(2, table.Name());
        s.step();
    } catch (...) {
        // writable_schema is switched off again on both the failure path and the success path.
        m_engine.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
        throw;
    }
    m_engine.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    m_engine.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
}

// ---- indexes ----

void Catalogue::createSqliteIndex(const TableDef& table, Index& index)
{
    const Field* key = rowKeyField(table);
    // A single ascending index on the row key gets no SQLite index. An empty m_sqliteName marks
    // this, and deleteIndex then skips the DROP.
    if (index.FieldCount() == 1 && key && sameText(index.Fields(0).Name(), key->Name())
        && !(index.Fields(0).Attributes() & dbDescending)) {
        index.m_sqliteName.clear(); // the row key is its own index
        return;
    }
    // For table T and index ByNom the name is kCataloguePrefix + "T_ByNom", with "_2", "_3" and so
    // on added when that name is taken.
    index.m_sqliteName = uniqueSqliteName(kCataloguePrefix + table.Name() + u'_' + index.Name());
    QStringList columns;
    for (const FieldPtr& f : index.m_fields)
        columns << quoteName(f->Name()) + ((f->Attributes() & dbDescending) ? QStringLiteral(" DESC") : QString());
    m_engine.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(index.Unique() ? QStringLiteral("UNIQUE ") : QString(), quoteName(index.m_sqliteName),
                           quoteName(table.Name()), columns.join(QStringLiteral(", "))));
}

void Catalogue::appendIndex(TableDef& table, const IndexPtr& index)
{
    if (!index || index->m_stored)
        throw engineError(errInvalidOperation);
    if (table.FindIndex(index->Name()))
        throw engineError(errIndexExists);
    if (index->m_fields.empty())
        throw engineError(errNoFields);
    // A table has at most one primary index.
    if (index->m_primary)
        for (const IndexPtr& other : table.m_indexes)
            if (other->m_primary)
                throw engineError(errPrimaryKeyExists);
    // Every index field must name an existing column. Its name and type are copied from the
    // column, so the index uses the column's exact spelling.
    for (const FieldPtr& f : index->m_fields) {
        const Field* column = table.FindField(f->Name());
        if (!column)
            throw engineError(errItemNotFound);
        f->m_name = column->Name();
        f->m_type = column->Type();
    }
    Transaction transaction(m_engine);
    adopt(table);
    // A primary index refuses any key column that holds NULL in an existing row.
    if (index->m_primary) {
        for (const FieldPtr& f : index->m_fields)
            if (anyRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(quoteName(table.Name()), quoteName(f->Name()))))
                throw engineError(errNullInIndex);
    }
    createSqliteIndex(table, *index);
    index->m_stored = true;
    table.m_indexes.push_back(index);
    try {
        writeIndexRow(table, *index);
        rebuildTriggers(table);
        transaction.commit();
    } catch (...) {
        table.m_indexes.pop_back();
        index->m_stored = false;
        throw;
    }
    finishChange();
}

void Catalogue::deleteIndex(TableDef& table, const QString& name)
{
    Index* found = table.FindIndex(name);
    if (!found)
        throw engineError(errItemNotFound);
    Transaction transaction(m_engine);
    adopt(table);
    // The cache is cleared before the DROP, because cached statements may use the index.
    m_engine.clearStatementCache();
    if (!found->m_sqliteName.isEmpty())
        m_engine.exec(QStringLiteral("DROP INDEX IF EXISTS ") + quoteName(found->m_sqliteName));
    {
        Statement s = m_engine.prepare(QStringLiteral("DELETE FROM _ombrel_indexes WHERE tbl = ?1 AND name = ?2"));
        s.bind(1, table.Name());
        s.bind(2, found->Name());
        s.step();
    }
    auto at = std::find_if(table.m_indexes.begin(), table.m_indexes.end(), [found](const IndexPtr& i) { return i.get() == found; });
    IndexPtr removed = *at;
    table.m_indexes.erase(at);
    try {
        rebuildTriggers(table);
        transaction.commit();
    } catch (...) {
        table.m_indexes.push_back(removed);
        throw;
    }
    removed->m_stored = false;
    finishChange();
}

// ---- relations ----

namespace {

QString relationIndexName(const Relation& relation)
{
    // The relation index name is kCataloguePrefix followed by "fk_" and the relation name.
    return kCataloguePrefix + QStringLiteral("fk_") + relation.Name();
}

} // namespace

// A foreign side that is its table's row key is its own index.
bool Catalogue::needsRelationIndex(const Relation& relation) const
{
    // When the foreign table is missing or the relation has no fields, no index is needed. A
    // single foreign field equal to that table's row key needs none either.
    const TableDefPtr foreign = findTable(relation.ForeignTable());
    if (!foreign || relation.m_fields.empty())
        return false;
    const Field* key = rowKeyField(*foreign);
    return !(relation.m_fields.size() == 1 && key && sameText(relation.m_fields.front()->ForeignName(), key->Name()));
}

void Catalogue::createRelationIndex(const Relation& relation)
{
    if (!needsRelationIndex(relation))
        return;
    QStringList columns;
    for (const FieldPtr& f : relation.m_fields)
        columns << quoteName(f->ForeignName());
    // IF NOT EXISTS makes a repeated call harmless, as when ensureRelationIndexes runs again.
    m_engine.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                      .arg(quoteName(relationIndexName(relation)), quoteName(relation.ForeignTable()), columns.join(QStringLiteral(", "))));
}

void Catalogue::ensureRelationIndexes()
{
    // Index names are compared case-insensitively. When nothing is missing, the method returns
    // without a transaction or a schema change.
    std::vector<RelationPtr> missing;
    for (const RelationPtr& relation : m_relations)
        if (needsRelationIndex(*relation)
            && !anyRow(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(?1)"),
                       relationIndexName(*relation)))
            missing.push_back(relation);
    if (missing.empty())
        return;
    Transaction transaction(m_engine);
    for (const RelationPtr& relation : missing)
        createRelationIndex(*relation);
    transaction.commit();
    finishChange();
}

// Table is the side holding the matched keys (p), and ForeignTable is the side whose rows must
// find a match (f).
void Catalogue::appendRelation(const RelationPtr& relation)
{
    if (!relation || relation->m_stored)
        throw engineError(errInvalidOperation);
    if (findRelation(relation->Name()))
        throw engineError(errObjectExists, relation->Name());
    TableDefPtr primary = findTable(relation->Table());
    TableDefPtr foreign = findTable(relation->ForeignTable());
    if (!primary || !foreign)
        throw engineError(errItemNotFound);
    if (relation->m_fields.empty())
        throw engineError(errNoFields);
    for (const FieldPtr& f : relation->m_fields) {
        const Field* p = primary->FindField(f->Name());
        // An empty foreign name defaults to the same field name. Both names are then respelled as
        // the columns are spelled.
        const Field* q = foreign->FindField(f->ForeignName().isEmpty() ? f->Name() : f->ForeignName());
        if (!p || !q)
            throw engineError(errItemNotFound);
        f->m_name = p->Name();
        f->m_foreignName = q->Name();
    }
    relation->m_table = primary->Name();
    relation->m_foreignTable = foreign->Name();
    Transaction transaction(m_engine);
    adopt(*primary);
    adopt(*foreign);
    // Under enforcement, the existing data must already comply. A foreign row whose key fields are
    // all non-null, say CustID = 7, with no primary row where CustID = 7, refuses the relation.
    // Rows with any NULL key field are not checked.
    if ((relation->Attributes() & dbRelationDontEnforce) == 0) {
        QStringList notNull;
        QStringList match;
        for (const FieldPtr& f : relation->m_fields) {
            notNull << QStringLiteral("f.%1 IS NOT NULL").arg(quoteName(f->ForeignName()));
            match << QStringLiteral("p.%1 = f.%2").arg(quoteName(f->Name()), quoteName(f->ForeignName()));
        }
        if (anyRow(QStringLiteral("SELECT 1 FROM %1 AS f WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4) LIMIT 1")
                       .arg(quoteName(foreign->Name()), notNull.join(QStringLiteral(" AND ")), quoteName(primary->Name()),
                            match.join(QStringLiteral(" AND ")))))
            throw engineError(errRelatedRecordRequired, primary->Name());
    }
    relation->m_stored = true;
    m_relations.push_back(relation);
    try {
        createRelationIndex(*relation);
        writeRelationRow(*relation);
        rebuildTriggers(*primary);
        // A relation from a table to itself rebuilds that table's triggers only once.
        if (foreign != primary)
            rebuildTriggers(*foreign);
        transaction.commit();
    } catch (...) {
        m_relations.pop_back();
        relation->m_stored = false;
        throw;
    }
    finishChange();
}

void Catalogue::deleteRelation(const QString& name)
{
    RelationPtr relation = findRelation(name);
    if (!relation)
        throw engineError(errItemNotFound);
    Transaction transaction(m_engine);
    m_engine.clearStatementCache();
    // IF EXISTS covers relations that needed no index of their own.
    m_engine.exec(QStringLiteral("DROP INDEX IF EXISTS ") + quoteName(relationIndexName(*relation)));
    {
        Statement s = m_engine.prepare(QStringLiteral("DELETE FROM _ombrel_relations WHERE name = ?1"));
        s.bind(1, relation->Name());
        s.step();
    }
    auto at = std::find(m_relations.begin(), m_relations.end(), relation);
    const size_t position = size_t(at - m_relations.begin());
    m_relations.erase(at);
    try {
        // Triggers are rebuilt on both tables after the relation is removed from the list. A table
        // no longer in the model is skipped.
        for (const QString& tableName : {relation->Table(), relation->ForeignTable()})
            if (TableDefPtr table = findTable(tableName))
                rebuildTriggers(*table);
        transaction.commit();
    } catch (...) {
        // On failure the relation goes back to its original position in the list.
        m_relations.insert(m_relations.begin() + std::ptrdiff_t(position), relation);
        throw;
    }
    relation->m_stored = false;
    finishChange();
}

// ---- saved queries ----

std::vector<QueryDef> Catalogue::queries()
{
    std::vector<QueryDef> found;
    // With no queries table there are no queries. Rowid order lists queries in the order they were
    // created.
    if (!m_hasQueries)
        return found;
    Statement s = m_engine.prepare(QStringLiteral("SELECT name, sql, created FROM %1 ORDER BY rowid").arg(kQueriesTable));
    while (s.step())
        found.emplace_back(s.columnText(0), s.columnText(1), storedMoment(s.columnText(2)));
    return found;
}

std::optional<QueryDef> Catalogue::findQuery(const QString& name)
{
    if (!m_hasQueries)
        return std::nullopt;
    Statement s = m_engine.prepare(QStringLiteral("SELECT name, sql, created FROM %1 WHERE name = ?1").arg(kQueriesTable));
    s.bind(1, name);
    if (!s.step())
        return std::nullopt;
    return QueryDef(s.columnText(0), s.columnText(1), storedMoment(s.columnText(2)));
}

// The text is checked by translating it (saved queries it names included); only a SELECT can
// stand as a table. The name is shared with the tables, as in Jet.
void Catalogue::createQuery(const QString& name, const QString& jetSql)
{
    bracketJetName(name); // 3125 for a name that statements could not name
    if (findTable(name) || findQuery(name))
        throw engineError(errObjectExists, name);
    if (translate(jetSql).kind != JetStatementKind::Select)
        throw engineError(errInvalidOperation);
    Transaction transaction(m_engine);
    // The queries table is created with the first query. Only that creation changes the schema, so
    // finishChange runs only then, and m_hasQueries is set only after the commit.
    const bool created = !m_hasQueries;
    if (created)
        m_engine.exec(queriesTableSql());
    {
        Statement s = m_engine.prepareUncached(
            QStringLiteral("INSERT INTO %1 (name, sql, created) VALUES (?1, ?2, ?3)").arg(kQueriesTable));
        s.bind(1, name);
        s.bind(2, jetSql);
        s.bind(3, QDateTime::currentDateTime().toString(QLatin1String(kDateFormat)));
        s.step();
    }
    transaction.commit();
    if (created) {
        m_hasQueries = true;
        finishChange();
    }
}

void Catalogue::deleteQuery(const QString& name)
{
    if (!findQuery(name))
        throw engineError(errItemNotFound);
    // Deleting changes no schema, so no finishChange follows. The queries table stays even when
    // empty.
    Transaction transaction(m_engine);
    {
        Statement s = m_engine.prepare(QStringLiteral("DELETE FROM %1 WHERE name = ?1").arg(kQueriesTable));
        s.bind(1, name);
        s.step();
    }
    transaction.commit();
}

JetTranslation Catalogue::translate(const QString& jetSql)
{
    const auto savedQueries = [this](const QString& name) -> std::optional<QString> {
        // A name that matches a table is never looked up as a query, so a table shadows a query of
        // the same name.
        const std::optional<QueryDef> query = findTable(name) ? std::nullopt : findQuery(name);
        return query ? std::optional<QString>(query->SQL()) : std::nullopt;
    };
    const auto tableColumns = [this](const QString& name) -> std::optional<std::vector<JetColumn>> {
        const TableDefPtr table = findTable(name);
        if (!table)
            return std::nullopt;
        std::vector<JetColumn> columns;
        // Columns are reported as name, type and size, in the model's field order.
        for (int i = 0; i < table->FieldCount(); ++i)
            columns.push_back({table->Fields(i).Name(), table->Fields(i).Type(), table->Fields(i).Size()});
        return columns;
    };
    return translateJetSql(jetSql, savedQueries, tableColumns);
}

// ---- database properties ----

std::optional<QString> Catalogue::property(const QString& name)
{
    // Without the catalogue tables, every property is absent.
    if (!hasCatalogue())
        return std::nullopt;
    Statement s = m_engine.prepare(QStringLiteral("SELECT value FROM _ombrel_properties WHERE name = ?1"));
    s.bind(1, name);
    if (!s.step())
        return std::nullopt;
    return s.columnText(0);
}

void Catalogue::createProperty(const QString& name, const QString& value)
{
    // An empty name or an existing property is refused. The catalogue tables are created when
    // missing, which is why finishChange follows.
    if (name.isEmpty())
        throw engineError(errInvalidArgument);
    if (property(name))
        throw engineError(errObjectExists, name);
    Transaction transaction(m_engine);
    ensureCatalogue();
    Statement s = m_engine.prepare(QStringLiteral("INSERT INTO _ombrel_properties (name, value) VALUES (?1, ?2)"));
    s.bind(1, name);
    s.bind(2, value);
    s.step();
    transaction.commit();
    finishChange();
}

void Catalogue::setProperty(const QString& name, const QString& value)
{
    // Only an existing property can be set. A missing one raises errPropertyNotFound rather than
    // being created.
    if (!property(name))
        throw engineError(errPropertyNotFound);
    Transaction transaction(m_engine);
    Statement s = m_engine.prepare(QStringLiteral("UPDATE _ombrel_properties SET value = ?2 WHERE name = ?1"));
    s.bind(1, name);
    s.bind(2, value);
    s.step();
    transaction.commit();
}

} // namespace db::detail
