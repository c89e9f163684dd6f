#include "import/import_log.h"

// Defines lcImport, the category named "ombrel.import".
Q_LOGGING_CATEGORY(lcImport, "ombrel.import")
