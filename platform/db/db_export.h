#pragma once

#include <QtGlobal>

#if defined(OMBRELDB_LIBRARY)
#define OMBRELDB_EXPORT Q_DECL_EXPORT
#else
#define OMBRELDB_EXPORT Q_DECL_IMPORT
#endif
