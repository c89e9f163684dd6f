#pragma once

// The properties table "Propriétés" of every base, described once as data: its seven
// columns and its two indexes. The opening of a base creates it, or completes an older
// one, and writes the default online links. No widget here: the table and the links
// are tested on a base alone.

#include <span>

#include <QString>

namespace db {
class Database;
}

namespace session {

struct PropertiesColumn
{
    const char* name;        // UTF-8
    int type;                // db::DataTypeEnum
    int size = 0;            // characters of a text column
    bool counter = false;    // numbered by the engine
    bool zeroLength = false; // the zero-length text accepted
};

struct PropertiesIndex
{
    const char* name;
    const char* columns; // joined by ";", in key order
    bool primary = false;
    bool unique = false;
};

// One default online link: kind "Liens", the module whose records it serves, its name
// and the address template with its "@...@" placeholders.
struct OnlineLink
{
    const char* module;
    const char* nom;
    const char* address;
};

extern const QString kPropertiesTable; // "Propriétés"

std::span<const PropertiesColumn> PropertiesColumns();
std::span<const PropertiesIndex> PropertiesIndexes();
// The five links written to a new base, in the order they are written.
std::span<const OnlineLink> DefaultOnlineLinks();

// Creates the table with its columns and indexes when the base lacks it. On an older
// table: adds each missing column, lets a stored column of the listed type take its
// zero-length setting again, and adds each missing index (refused while rows repeat a
// key). Reads and writes no row; removes, retypes and resizes nothing; raises nothing.
// True when this call created the table.
bool EnsurePropertiesTable(db::Database& base);

// Writes each default link through SetProperty into the open base's properties: a
// missing row is added, a row that holds another address gets the default again, a
// row that already holds it is left untouched. Links of other names stay.
void WriteDefaultOnlineLinks();

} // namespace session
