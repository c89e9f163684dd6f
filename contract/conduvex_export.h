/*
 * Exports the marked symbols when building the library and imports them otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(CONDUVEX_LIBRARY)
#define CONDUVEX_EXPORT Q_DECL_EXPORT
#else
#define CONDUVEX_EXPORT Q_DECL_IMPORT
#endif
