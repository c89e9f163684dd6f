#pragma once

// Log lines of the structure editor: what a developer wants to know and a user need not
// be asked about.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStructure)
