/*
 * Defines the logging category for field-path translation that the header declares.
 */
#include "query/components/core/field_paths_log.h"

Q_LOGGING_CATEGORY(lcFieldPaths, "ombrel.query.fieldpaths")
