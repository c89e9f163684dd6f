/*
 * Defines the logging category lcTaxonomy, named "ombrel.taxonomy", which the taxonomy code passes
 * to passOver.
 */
#include "taxonomy/taxonomy_log.h"

Q_LOGGING_CATEGORY(lcTaxonomy, "ombrel.taxonomy")
