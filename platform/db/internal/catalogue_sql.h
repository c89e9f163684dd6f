#pragma once

// The SQL text of the layer's own schema objects: column definitions, the tables of the
// catalogue, and the triggers that enforce field rules and relations. Internal.

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/db/schema.h"

namespace db::detail {

inline const QString kCataloguePrefix = QStringLiteral("_ombrel_");

// True for tables the program never sees (SQLite's own and the catalogue's).
bool isInternalTable(const QString& name);

QStringList catalogueTablesSql();
// The table of saved queries, made with the catalogue or when the first query is saved.
QString queriesTableSql();
inline const QString kQueriesTable = QStringLiteral("_ombrel_queries");

// The SQLite declared type for a field, and the field type read back from a declared type.
QString declaredType(const Field& field);
int typeFromDeclared(const QString& declared, int* size);
bool isTextType(int type);

QString columnDefinition(const Field& field, bool rowKey);
QString createTableSql(const TableDef& table, const Field* rowKey);

// Statements that drop and recreate the triggers of a table.
QStringList dropTriggersSql(const QString& table);
QStringList createTriggersSql(const TableDef& table, const Field* rowKey, const std::vector<RelationPtr>& relations);

// "+name" or "-name" per index field, joined, and back.
QString encodeIndexFields(const Index& index);
QStringList decodeNames(const QString& text);

} // namespace db::detail
