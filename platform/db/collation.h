#pragma once

// Text comparison as the program expects of its database: letter case is ignored for all of
// Unicode, accents count for equality, and an accented letter sorts beside its base letter
// ("Eglise" < "Église" == "ÉGLISE" < "Eglises"). Digits and punctuation keep their code order.
// The layer's text columns compare, sort and index their values the same way.

#include <QByteArray>
#include <QString>

#include "platform/db/db_export.h"

namespace db {

// Negative, zero or positive.
OMBRELDB_EXPORT int compareText(const QString& a, const QString& b);
inline bool sameText(const QString& a, const QString& b) { return compareText(a, b) == 0; }
// A key whose bytes, compared as unsigned bytes, order texts as compareText does: for
// sorting many texts, each measured once.
OMBRELDB_EXPORT QByteArray textSortKey(const QString& text);

} // namespace db
