/*
 * Declares the logging category under which locality failures are reported.
 */
#include "localities/localities_log.h"

Q_LOGGING_CATEGORY(lcLocalities, "ombrel.localities")
