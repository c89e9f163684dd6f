/*
 * Marks shell symbols exported while building the library and imported everywhere else.
 */
#pragma once

#include <QtGlobal>

#if defined(OMBREL_SHELL_LIBRARY)
#define OMBREL_SHELL_EXPORT Q_DECL_EXPORT
#else
#define OMBREL_SHELL_EXPORT Q_DECL_IMPORT
#endif
