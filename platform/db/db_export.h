#pragma once

// The library hides its names by default: OMBRELDB_EXPORT marks what the program may reach.

#include <QtGlobal>

#if defined(OMBRELDB_LIBRARY)
#define OMBRELDB_EXPORT Q_DECL_EXPORT
#else
#define OMBRELDB_EXPORT Q_DECL_IMPORT
#endif

// A member of an exported class that only the layer itself calls: kept out of the library's
// exports like everything else that is not marked above.
#define OMBRELDB_INTERNAL Q_DECL_HIDDEN
