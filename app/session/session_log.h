#pragma once

// Log lines of the opening and closing of a base: what a developer wants to know and a
// user need not be asked about.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSession)
