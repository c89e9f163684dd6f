#pragma once

// The copy of one older table into a table of the open base, and the remapping of its
// older keys to the new ones: every importer is this routine fed with its own tables,
// columns and statements.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

#include "platform/db/types.h"

class OldBase;

namespace db {
class Database;
}

namespace import {

// The value of a column of the older row being copied.
using OlderRow = std::function<QVariant(const QString& column)>;

// One column of the new row, taken from one column of the older row; `convert`, when
// given, turns the older value into the stored one. `fromRow`, when given, makes the value
// from several older columns instead, and `source` is not read.
struct ColumnCopy
{
    QString target;
    QString source;
    std::function<QVariant(const QVariant&)> convert = {};
    std::function<QVariant(const OlderRow&)> fromRow = {};
};

// A column the import appends to the target. Long columns are indexed for the joins of
// the remaps; temporary ones are removed at the end.
struct AddedColumn
{
    QString name;
    int type = db::dbLong;
    bool temporary = true;
};

// A step of an importer of its own, run on the open base inside the copy's transaction.
using CopyStep = std::function<void(db::Database& base, QStringList& report)>;

// A column of the target that holds the older key of a row of `table`. A reference to a
// table imported before is given that row's new key (`table`.[ID `table`] of the row whose
// IDKRX it holds) as each row is copied; a reference of a table to itself is turned into the
// new key by the importer's statements, once every row is in.
struct OlderReference
{
    QString column;
    QString table;
};

struct TableCopy
{
    QString table;            // the target table of the open base
    bool moduleTable = false; // linked to Individus on "ID Individus", relinked after the copy
    QStringList tempColumns;  // Long columns the statements join on, removed at the end
    QString oldRows;          // an older table, or a SELECT text on the older base
    QString oldKey;           // the older rows' key column
    std::vector<ColumnCopy> columns;
    QString importName;       // "Importation des données " + this
    QString transformName;    // "Transformation des données " + this; none when empty
    std::vector<OlderReference> references;
    QStringList remaps;       // the importer's statements once the rows are in, in order
    // Further columns, in the order they are appended; IDKRX comes first unless named here.
    std::vector<AddedColumn> addedColumns = {};
    CopyStep afterCopy = {};   // once the rows are copied, before the references are checked
    CopyStep afterRemaps = {}; // once the remapping statements have run
    QStringList oldTables = {}; // the older tables that a SELECT in oldRows reads
};

struct CopyCounts
{
    int read = 0;
    int added = 0;
    int refused = 0;  // rows the table refused at their save
    int removed = 0;  // rows removed: no individual, or a required reference without counterpart
    int nulled = 0;   // references without counterpart turned to Null
};

// Copies and remaps in one transaction on the open base (MainDB()). A module row takes its
// individual's new key as it is copied, and goes when its individual was not imported. The
// expected refusals
// pass over: a relation already gone, a column already there, a row the table refuses. Any
// other refused statement undoes the copy and goes on to the caller. Each refused row, each
// removed row and each reference without counterpart adds its line to the report.
CopyCounts CopyTable(const TableCopy& copy, OldBase& old, QStringList& report);

// The stored date "yyyy/mm/dd" of an older date value, its time of day dropped, read from
// the value itself and never from regional text; Null when the value names no day.
QVariant OlderDateText(const QVariant& older);

// The number an older value holds as text, read from its start as the older program read
// it; 0 for Null, the empty text or a text that begins with no number.
double OlderLeadingNumber(const QVariant& older);

// The statements that give each individual, in `column` of Individus, the record of the
// module `table` marked current by its Boolean work column Valid; of several, the one with
// the lowest new key. An individual without one is left empty. Valid carries no index: on so
// few distinct values the engine would read the table through it rather than by individual.
QStringList CurrentRecordStatements(const QString& table, const QString& column);

// Shows a step of the import in the main window's status label as it stands; nothing
// without a main window.
void ShowImportStatus(const QString& text);

// True when the open base holds the table: a statement that joins a table of a plug-in
// module runs only where that module made its table.
bool BaseHasTable(const QString& table);

// Removes the indexes the copies made on IDKRX, once every importer has run.
void DropImportIndexes();

} // namespace import
