#pragma once

// Functions of the Jet dialect that SQLite lacks or gives another meaning, registered on a
// connection so that translated statements (see jet_sql.h) can call them.

struct sqlite3;

namespace db::detail {

// Registers every Jet function on the connection. Call it once per connection, right after
// opening it; it raises db::Error if SQLite refuses a registration. The translator (jet_sql.h)
// emits these names; their own prefix keeps SQLite's built-in functions untouched:
//   jet_concat(a, b, ...)  the "&" operator: Null counts as "", Null only when all are Null,
//                          numbers printed as Jet prints them (12, not 12.0)
//   jet_like(value, pattern)  1 or 0 (Null when either is Null): Jet wildcards, case-insensitive
//   jet_val(x)             the leading number of a text (Val)
//   jet_lcase(x), jet_ucase(x), jet_strconv(x, mode)   Unicode case mapping (LCase, UCase, StrConv)
//   jet_first(x)           aggregate: the value of the group's first row (First)
//   jet_store(x, type, size)  x as a column of that field type (and text size) keeps it,
//                          converted as Jet converts; the statement fails with 3464 (or 3163,
//                          3349) when it does not convert or fit
//   jet_fits(x, type, size)   1 when jet_store keeps x, 0 when it refuses it
void registerJetFunctions(sqlite3* handle);

} // namespace db::detail
