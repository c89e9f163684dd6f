/*
 * Defines the logging category lcCollectors, under which the collectors code logs.
 */
#include "collectors/collectors_log.h"

// Defines the logging category lcCollectors, under which the collectors code logs.
Q_LOGGING_CATEGORY(lcCollectors, "ombrel.collectors")
