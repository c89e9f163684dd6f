#pragma once

// Log lines of the helpers the shared models read their tables with: what a developer
// wants to know and a user need not be asked about.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcModels)
