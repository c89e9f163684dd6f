#pragma once

// Values between QVariant and SQLite, by field type. Internal.

#include <QDateTime>
#include <QVariant>

#include <string>

struct sqlite3_stmt;

namespace db::detail {

// The text form in which dates are stored.
inline constexpr const char* kDateFormat = "yyyy/MM/dd hh:mm:ss";

// What QDateTime::fromString(text, kDateFormat) gives, read without Qt's general parser.
QDateTime storedMoment(const QString& text);
// A date column's stored text as the value read: its moment, the day alone at midnight, or
// the text as it is when it names neither.
QVariant dateOfText(const QString& text);

// Binds the value without SQLite copying it: a text or bytes are held in `kept`, which must
// outlive the binding (until the statement is cleared, finalized or bound again there).
void bindValue(sqlite3_stmt* statement, int index, const QVariant& value, QByteArray& kept);
QVariant readValue(sqlite3_stmt* statement, int column, int jetType);
// A column's value packed in a few bytes (a tag, then the number or the UTF-8 text), for
// keeping many rows: unpackValue gives back what readValue gives, and moves `p` past it.
void packValue(std::string& out, sqlite3_stmt* statement, int column, int jetType);
QVariant unpackValue(const char*& p, int jetType);
// The value as a field of that type keeps it; raises 3421 when it cannot be converted.
QVariant coerceToField(const QVariant& value, int jetType);
// A field's DefaultValue text as a value of the field's type; invalid when there is none.
QVariant defaultFromText(const QString& text, int jetType);
// The same value as an SQL literal for a column definition; empty when there is none.
QString sqlLiteral(const QVariant& value);
// Equality as the engine compares: texts by the collation, numbers by value, Null equals nothing.
bool valuesEqual(const QVariant& a, const QVariant& b);

} // namespace db::detail
