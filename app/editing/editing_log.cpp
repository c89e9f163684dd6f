/*
 * Defines the logging category that the editing code writes its messages under.
 */
#include "editing/editing_log.h"

Q_LOGGING_CATEGORY(lcEditing, "ombrel.editing")
