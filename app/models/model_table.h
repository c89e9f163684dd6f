#pragma once

// The tables of the shared models (taxa, localities, collectors), each described once as
// data (common/table_schema.h) and created or completed by EnsureTable; the models keep
// one table-type recordset open on it, positioned by identifier.
//
// None of these functions raises: a step that the engine refuses is passed over, as the
// models pass over every failure and answer their neutral values.

#include <QString>
#include <QVariant>

#include <QList>

#include <functional>
#include <optional>

#include "common/table_schema.h"
#include "platform/db/database.h"

class QAbstractItemModel;

namespace models {

// Creates a model's table or completes an older one. The models describe theirs with
// fillAddedColumns: older rows take the default of a column added later, so that a
// required column with a default can take its rule over them.
using schema::EnsureTable;

// Opens a table-type recordset on the table and stands on its last row; null when the
// table cannot be opened.
db::RecordsetPtr OpenModelTable(db::Database& base, const QString& table);

// Positions a model table on the row whose primary key equals id (index "PrimaryKey",
// equality). True when found; otherwise no row is current.
bool SeekID(db::Recordset* table, qint32 id);

// A column of the current row; an invalid QVariant (Null) when there is no current row
// or the column cannot be read.
QVariant CurrentValue(db::Recordset* table, const QString& column);

// The identifier in a column of the current row; 0 when there is none or it is Null.
qint32 CurrentID(db::Recordset* table, const QString& column);

// One row of a search: the identifier and the text shown for it.
struct ListItem
{
    qint32 id = 0;
    QString text;
};

// The rows of a SELECT whose first column is an identifier and whose second is a text
// (Null reads as an empty text); nullopt when the engine refuses the statement.
std::optional<QList<ListItem>> ReadListItems(db::Database& base, const QString& sql);

// A search as the drop-down lists make it: the statement for the typed pattern, then,
// when it finds nothing and the pattern is not empty and holds no "*", the statement for
// the pattern followed by "*" (a prefix search). Empty when both are refused.
QList<ListItem> SearchListItems(db::Database& base, const QString& pattern,
                                const std::function<QString(const QString& pattern)>& statement);

// Replaces the rows of a drop-down list's item model (a combo box's model) by the items:
// the text as its display text, the identifier as its data under Qt::UserRole, as
// QComboBox::addItem files them. Nothing is selected.
void FillList(QAbstractItemModel& list, const QList<ListItem>& items);

} // namespace models
