#pragma once

// Every SQL text that a caller hands to the layer (a dynaset's source, an Execute) passes
// through sqlForEngine before SQLite prepares it; the layer's own statements do not. This is
// where the Jet dialect is turned into SQLite's.

#include <QString>

namespace db::detail {

QString sqlForEngine(const QString& callerText);

} // namespace db::detail
