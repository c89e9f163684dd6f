#pragma once

// Removing what the structure editor deleted: the modules and fields whose structure rows
// stay behind when the registry no longer holds them, with their tables, columns,
// properties, mentions in stored queries and entry templates, and parent keys.
//
// What goes is named, never inferred from a mark: a deleted module is a user Addin row
// (flag 2) whose module is no registry slot in any letter case; a deleted field is a user
// TabEdit row of a module whose slot holds no field of that column (or of a deleted
// module). Rows of a module whose library is missing (Lockable) and rows without the user
// flag never go. Every procedure here raises db::Error on the first step that the engine
// refuses, so that the caller's transaction undoes the whole purge; an object already
// gone (relation, column, table) counts as removed.

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace registry {

// A structure row found for the purge: its identifier, module, column ("" on an Addin
// row) and caption (NomObjet).
struct PurgedRow
{
    qint32 id = 0;
    QString module;
    QString column;
    QString caption;
};

// The deleted modules' Addin rows and the deleted fields' TabEdit rows of the base,
// against the registry as it stands.
QList<PurgedRow> DeletedModuleRows(db::Database& base);
QList<PurgedRow> DeletedFieldRows(db::Database& base);

// What the question of a deletion counted, so that the save counts again before it
// removes anything: the records of a deleted module (empty column) or the values of a
// deleted field's column. The structure editor notes it when the user confirms; a
// deletion never noted counted nothing. Forgotten when the registry reads the structure
// again and when a save went through.
void NoteDeletionCount(const QString& module, const QString& column, qint64 count);
void ForgetDeletionCounts();

// A deleted module (empty column) or field whose table or column now holds more data
// than its question counted: another program wrote there since.
struct UncountedData
{
    QString module;
    QString column;
    QString caption;
    qint64 counted = 0;
    qint64 now = 0;
};
// Counts again the records and values that the purge would remove, against the registry
// as it stands. Raises db::Error when a count cannot be read.
QList<UncountedData> UncountedDeletions(db::Database& base);

// The values that a column of a table holds (a Null counts none); 0 when the table or
// the column is missing. Raises db::Error when the count cannot be read.
qint64 ColumnValueCount(db::Database& base, const QString& table, const QString& column);

// Whether a table of that name may be dropped with its module: no registry slot, shared
// table or system table bears the name in any letter case.
bool TableMayBeDropped(const QString& name);

// Drops a column with the indexes that use it first; "MixUnique" is built again on its
// other columns. Nothing when the table or the column is gone.
void DropColumn(db::Database& base, const QString& table, const QString& column);

// The new texts of a stored query and of an entry template once the module M, or its
// field F when F is given, is removed from them; the text itself when nothing of M or F
// is in it. A path belongs to M (or M.F) when it equals it or goes on with a ".".
QString QueryTextWithout(const QString& text, const QString& module, const QString& field);
QString TemplateTextWithout(const QString& text, const QString& module, const QString& field);

} // namespace registry

// Removes each deleted module: the individuals' link to it, parent keys naming its
// records, its base selection and descriptor lists, its mentions in queries and
// templates, its relation and table, and its Addin row.
void PurgeDeletedModules();
// Removes each deleted field: its descriptor list, its mentions in queries and templates,
// its column, and its TabEdit row.
void PurgeDeletedFields();
// With a field, its descriptor list; without, the module's base selection and
// descriptor lists.
void DeleteModuleProperties(const QString& module, const QString& field);
// Rewrites every stored query without the columns and conditions on the module, or on
// its field when one is given. A query that would be left empty keeps its text.
void PurgeRequeteFields(const QString& module, const QString& field);
// Rewrites every entry template without the keys and lines of the module's records, or
// only without the lines of its field when one is given.
void PurgeModeleFields(const QString& module, const QString& field);
// Removes the individuals' link field to the module: its TabEdit rows and, when such a
// row links to the module, the column "ID " + module of "Individus".
void DeleteModuleRows(const QString& module);
// Sets KeyParent to Null in every module table wherever it names a record of the module.
void ClearKeyParent(const QString& module);
