#pragma once

#include <QtGlobal>

#if defined(OMBREL_IMAGING_LIBRARY)
#define OMBREL_IMAGING_EXPORT Q_DECL_EXPORT
#else
#define OMBREL_IMAGING_EXPORT Q_DECL_IMPORT
#endif
