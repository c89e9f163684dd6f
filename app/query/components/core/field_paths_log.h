#pragma once

// Log lines of the module-and-field tree's path translation: steps the engine refused
// and that the tree passed over.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFieldPaths)
