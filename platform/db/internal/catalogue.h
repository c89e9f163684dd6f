#pragma once

// The layer's description of the file: tables with their fields and indexes, relations and
// database properties. What SQLite keeps (columns, indexes) is read from SQLite; what it lacks
// (Jet types, sizes, rules, index options, relations, saved queries) lives in hidden tables "_ombrel_*" made
// when first needed. Every schema change goes through here, in one transaction, and rebuilds
// the triggers that enforce the rules on every write. Internal.

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

#include "platform/db/internal/jet_sql.h"
#include "platform/db/schema.h"

namespace db::detail {

class Engine;

class Catalogue
{
public:
    explicit Catalogue(Engine& engine);

    // Makes the catalogue's tables in a new database.
    void initialise();
    // Reads the description again when another connection changed the schema.
    void refreshIfChanged();

    const std::vector<TableDefPtr>& tables() const { return m_tables; }
    TableDefPtr findTable(const QString& name) const;
    const std::vector<RelationPtr>& relations() const { return m_relations; }
    RelationPtr findRelation(const QString& name) const;
    // The field that is the table's row key (a counter), or null.
    static const Field* rowKeyField(const TableDef& table);

    void appendTable(const TableDefPtr& table);
    void deleteTable(const QString& name);
    void setTableAttributes(TableDef& table, int attributes);
    void appendField(TableDef& table, const FieldPtr& field);
    void deleteField(TableDef& table, const QString& name);
    void changeField(TableDef& table, Field& field, const char* property, const QVariant& value);
    void appendIndex(TableDef& table, const IndexPtr& index);
    void deleteIndex(TableDef& table, const QString& name);
    void appendRelation(const RelationPtr& relation);
    void deleteRelation(const QString& name);
    // Every relation keeps an index on its foreign fields, hidden from the table's indexes, so
    // that checking and cascading to the related rows is a search, not a scan. Makes those
    // missing from a base written before they were kept (one transaction; nothing when none is
    // missing).
    void ensureRelationIndexes();

    // Saved queries, read from the file at each call (another program may add one).
    std::vector<QueryDef> queries();
    std::optional<QueryDef> findQuery(const QString& name);
    void createQuery(const QString& name, const QString& jetSql);
    void deleteQuery(const QString& name);
    // A caller's Jet text in SQLite's terms, the saved queries it names included.
    JetTranslation translate(const QString& jetSql);

    std::optional<QString> property(const QString& name);
    void createProperty(const QString& name, const QString& value);
    void setProperty(const QString& name, const QString& value);

private:
    void load();
    void loadTable(const QString& name, const QString& createSql);
    void loadCatalogueRows();
    void loadPlainIndexes(TableDef& table);
    void loadRelations();
    bool hasCatalogue();
    void ensureCatalogue();
    void adopt(TableDef& table);
    void writeTableRow(const TableDef& table);
    void writeFieldRow(const TableDef& table, const Field& field);
    void writeIndexRow(const TableDef& table, const Index& index);
    void writeRelationRow(const Relation& relation);
    void rebuildTriggers(const TableDef& table);
    void rewriteTableSql(const TableDef& table, const Field& changed, const QString& newDefault);
    void createSqliteIndex(const TableDef& table, Index& index);
    bool needsRelationIndex(const Relation& relation) const;
    void createRelationIndex(const Relation& relation);
    QString uniqueSqliteName(const QString& wanted);
    bool anyRow(const QString& sql, const QVariant& argument = QVariant());
    void finishChange();

    Engine& m_engine;
    std::vector<TableDefPtr> m_tables;
    std::vector<RelationPtr> m_relations;
    QHash<const TableDef*, QString> m_plainRowKeys; // while loading: INTEGER PRIMARY KEY columns
    qint64 m_schemaVersion = -1;
    int m_catalogueState = -1; // -1 unknown, 0 absent, 1 present
    bool m_hasQueries = false; // the table of saved queries exists
};

// The column definition that the layer writes for a field.
QString columnDefinition(const Field& field, bool rowKey);

} // namespace db::detail
