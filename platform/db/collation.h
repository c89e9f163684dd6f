#pragma once

// Text comparison as the program expects of its database: letter case is ignored for all of
// Unicode, accents count for equality, and an accented letter sorts beside its base letter
// ("Eglise" < "Église" == "ÉGLISE" < "Eglises"). Digits and punctuation keep their code order.
// Every text column of the layer's tables carries the collation "JETTEXT" that does this.

#include <QString>

#include "platform/db/db_export.h"

struct sqlite3;

namespace db {

// The collation's name, as written in column definitions.
inline constexpr const char* kTextCollation = "JETTEXT";

// Registers "JETTEXT" on a connection; raises db::Error if SQLite refuses it.
OMBRELDB_EXPORT void registerCollation(sqlite3* handle);

// The same comparison on UTF-8 bytes and on QStrings: negative, zero or positive.
OMBRELDB_EXPORT int compareTextUtf8(const char* a, int aLength, const char* b, int bLength);
OMBRELDB_EXPORT int compareText(const QString& a, const QString& b);
inline bool sameText(const QString& a, const QString& b) { return compareText(a, b) == 0; }
// The same order for two single characters (the [a-z] ranges of LIKE patterns).
OMBRELDB_EXPORT int compareCharacters(char32_t a, char32_t b);

} // namespace db
