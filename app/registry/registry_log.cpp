/*
 * Declares the logging category lcRegistry, under which the registry code logs.
 */
#include "registry/registry_log.h"

Q_LOGGING_CATEGORY(lcRegistry, "ombrel.registry")
