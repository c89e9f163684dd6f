#pragma once

// Whether a base file is held open, for a caller that would remove or replace it.

#include <QString>

#include "platform/db/db_export.h"

namespace db {

// Whether a connection holds the base file open, of this program or of another running one:
// such a file is in use, even while no statement runs. A file that cannot be opened for
// reading and writing counts as one in use; a missing file does not.
OMBRELDB_EXPORT bool IsInUse(const QString& path);

} // namespace db
