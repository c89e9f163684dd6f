#pragma once

// Log lines of the main window (file menu, repairs, start-up, services to modules): what
// a developer wants to know and a user need not be asked about.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)
