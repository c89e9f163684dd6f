#pragma once

// The two helpers through which every value and name that comes from a user or a file enters a
// Jet SQL text, so that no such text can change what the statement does.

#include <QString>

#include "platform/db/db_export.h"

namespace db {

// A text value for the dialect: between double quotes, each inner double quote doubled
// (l'herbier "A" gives "l'herbier ""A"""). Any text is accepted; the translator reads it back as
// exactly that text.
OMBRELDB_EXPORT QString quoteJetText(const QString& value);

// A table, column or query name between brackets. Jet forbids "[" and "]" in names, and the
// brackets could not hold them, so such a name, or an empty one, is refused with db::Error 3125
// rather than quoted into something else.
OMBRELDB_EXPORT QString bracketJetName(const QString& name);

} // namespace db
