#pragma once

// The comparison of collation.h as SQLite uses it: the collation "JETTEXT" that every text
// column of the layer's tables carries, on UTF-8 bytes. Internal.

#include "platform/db/collation.h"

struct sqlite3;

namespace db::detail {

// The collation's name, as written in column definitions.
inline constexpr const char* kTextCollation = "JETTEXT";

// Registers "JETTEXT" on a connection; raises db::Error if SQLite refuses it.
void registerCollation(sqlite3* handle);

// compareText on UTF-8 bytes: negative, zero or positive.
int compareTextUtf8(const char* a, int aLength, const char* b, int bLength);
// The same order for two single characters (the [a-z] ranges of LIKE patterns).
int compareCharacters(char32_t a, char32_t b);

} // namespace db::detail
