#pragma once

// The structure table "RVTableDefs" of every base: one row of Type "Addin" per module
// and one row of Type "TabEdit" per field (see structure_rows.h for what each row
// holds). Its columns and its one index are described once, as data (see
// common/table_schema.h); the opening of a base calls OpenStructure to create the table
// or bring an older one up to date.

#include <QByteArray>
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

// The characters that a text column of the structure table holds ("NomObjet": 50); 0 for
// a column that is no text column of the table. The editor's name boxes take their
// limits from here, so that no name is refused only when it is saved.
int StructureTextSize(const QString& column);

// A digest of every structure row but its icon (which each program encodes on its own):
// two readings of a base give the same digest exactly when no row was added, removed or
// changed in between. Raises db::Error when the table cannot be read.
QByteArray StructureDigest(db::Database& base);

// What the registry last read of a base's structure, so that a save does not take the
// rows another program wrote since then for rows this program deleted. Remembered per
// base file; StructureChangedSinceRead is false for a base whose structure was never
// remembered, and raises db::Error when the table cannot be read.
void RememberStructure(db::Database& base);
void RememberStructure(db::Database& base, const QByteArray& digest);
bool StructureChangedSinceRead(db::Database& base);

} // namespace registry
