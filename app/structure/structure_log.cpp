/*
 * Defines the structure editor's logging category, named "ombrel.structure".
 */
#include "structure/structure_log.h"

Q_LOGGING_CATEGORY(lcStructure, "ombrel.structure")
