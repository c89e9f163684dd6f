#pragma once

// The structure table "RVTableDefs" of every base: one row of Type "Addin" per module
// and one row of Type "TabEdit" per field (see structure_rows.h for what each row
// holds). Its columns and its one index are described here once, as data; the opening
// of a base calls OpenStructure to create the table or bring an older one up to date.

#include <span>

#include <QString>

namespace db {
class Database;
}

namespace registry {

// Settings of a column besides its type and size.
enum StructureColumnFlag : unsigned {
    scCounter = 1,        // numbered by the engine
    scRequired = 2,       // Null refused
    scZeroLength = 4,     // the zero-length text accepted
};

struct StructureColumn
{
    const char* name;                   // UTF-8
    int type;                           // db::DataTypeEnum
    int size = 0;                       // characters of a text column
    unsigned flags = 0;                 // StructureColumnFlag bits
    const char* defaultValue = nullptr; // as the engine reads it
};

extern const QString kStructureTable;   // "RVTableDefs"
extern const QString kStructureIndex;   // "Unique": Type, NomModule, Table

// The twelve columns in the order the table is made.
std::span<const StructureColumn> StructureColumns();

// Creates the hidden table with its columns and the index "Unique" when the base lacks
// it. On an older table: adds each missing column with its settings, gives the columns
// of the right type and size their settings again (an engine refusal, for rows that
// break a rule, keeps the old setting), adds the index when missing (refused while rows
// repeat a key) and hides the table. Reads and writes no row; removes, retypes and
// resizes nothing; raises nothing.
void OpenStructure(db::Database& base);

} // namespace registry
