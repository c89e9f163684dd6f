#pragma once

// Functions of the Jet dialect that SQLite lacks or gives another meaning, registered on a
// connection so that translated statements (see jet_sql.h) can call them.

#include "platform/db/db_export.h"

struct sqlite3;

namespace db {

// Registers every Jet function on the connection. Call it once per connection, right after
// opening it; it raises db::Error if SQLite refuses a registration.
OMBRELDB_EXPORT void registerJetFunctions(sqlite3* handle);

} // namespace db
