#include "platform/db/page_cache.h"

#include "platform/db/database.h"
#include "platform/db/internal/engine.h"

namespace db {

void SetPageCache(Database& base, int kibibytes)
{
    // A negative size counts KiB rather than pages.
    base.engine().exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kibibytes));
}

} // namespace db
