#pragma once

// The properties table "Propriétés" of every base, described once as data: its seven
// columns and its two indexes. The opening of a base creates it, or completes an older
// one, and writes the default online links. No widget here: the table and the links
// are tested on a base alone.

#include <span>

#include <QString>

#include "common/table_schema.h"

namespace db {
class Database;
}

namespace session {

// One default online link: kind "Liens", the module whose records it serves, its name
// and the address template with its "@...@" placeholders.
struct OnlineLink
{
    const char* module;
    const char* nom;
    const char* address;
};

extern const QString kPropertiesTable; // "Propriétés"

// Its columns and indexes, created and upgraded by schema::EnsureTable.
const schema::Table& PropertiesTable();
// The five links written to a new base, in the order they are written.
std::span<const OnlineLink> DefaultOnlineLinks();

// Creates the table when the base lacks it, or brings an older one up to date
// (schema::EnsureTable). Raises nothing. True when this call created the table.
bool EnsurePropertiesTable(db::Database& base);

// Writes each default link through SetProperty into the open base's properties: a
// missing row is added, a row that holds another address gets the default again, a
// row that already holds it is left untouched. Links of other names stay.
void WriteDefaultOnlineLinks();

} // namespace session
