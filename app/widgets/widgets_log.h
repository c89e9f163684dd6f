#pragma once

// Log lines of the shared controls: steps passed over that a user need not be asked about.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
