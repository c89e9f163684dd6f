#pragma once

// The structure table "RVTableDefs" of every base: one row of Type "Addin" per module
// and one row of Type "TabEdit" per field (see structure_rows.h for what each row
// holds). Its columns and its one index are described once, as data (see
// common/table_schema.h); the opening of a base calls OpenStructure to create the table
// or bring an older one up to date.

#include <QString>

namespace db {
class Database;
}

namespace registry {

extern const QString kStructureTable;   // "RVTableDefs"
extern const QString kStructureIndex;   // "Unique": Type, NomModule, Table

// Creates the hidden table with its columns and the index "Unique" when the base lacks
// it. On an older table: adds each missing column (the stored rows hold Null in it) with
// its settings, gives the columns of the right type and size their settings again (an
// engine refusal, for rows that break a rule, keeps the old setting), adds the index
// when missing (refused while rows repeat a key) and hides the table. Reads and writes
// no row; removes, retypes and resizes nothing; raises nothing.
void OpenStructure(db::Database& base);

} // namespace registry
