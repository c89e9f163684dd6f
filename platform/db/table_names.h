#pragma once

// Table names that the engine and the layer keep for themselves.

#include <QString>

#include "platform/db/db_export.h"

namespace db {

// True for a name of the engine's or the layer's own tables (letter case ignored): no
// table of the program may take it, and the table lists never show it.
OMBRELDB_EXPORT bool IsInternalTableName(const QString& name);

} // namespace db
