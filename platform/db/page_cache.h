#pragma once

// The memory a base's page cache may hold. Each opening keeps a cache of tens of megabytes,
// which pays for a base that is read again and again; a base read once through, in order,
// gains nothing from it.

#include "platform/db/db_export.h"

namespace db {

class Database;

// Bounds the page cache of that opening to about `kibibytes` KiB; raises db::Error when the
// base is closed.
OMBRELDB_EXPORT void SetPageCache(Database& base, int kibibytes);

} // namespace db
