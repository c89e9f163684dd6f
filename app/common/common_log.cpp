/*
 * Defines the logging category lcCommon for the shared helpers.
 */
#include "common/common_log.h"

Q_LOGGING_CATEGORY(lcCommon, "ombrel.common")
