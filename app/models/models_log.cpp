/*
 * Defines the lcModels logging category, named "ombrel.models", for the model helpers.
 */
#include "models/models_log.h"

Q_LOGGING_CATEGORY(lcModels, "ombrel.models")
