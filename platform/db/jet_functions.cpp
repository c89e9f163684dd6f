#include "platform/db/jet_functions.h"

namespace db {

void registerJetFunctions(sqlite3* /*handle*/)
{
}

} // namespace db
