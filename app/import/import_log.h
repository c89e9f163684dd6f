#pragma once

// Log lines of the import of older bases.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcImport)
