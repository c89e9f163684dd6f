#pragma once

// Fields of the program's CSV texts, in files and on the clipboard: ";" between fields,
// CR LF at the end of every line, and RFC 4180 quoting, so that a field holding ";", a
// double quote or a line break reads back unchanged in any CSV reader told of the ";".
// A quoted field stands between double quotes, its inner double quotes doubled; a line
// break inside it stays there.

#include <QString>

inline constexpr QChar kCsvSeparator = u';';
inline QString CsvLineEnd() { return QStringLiteral("\r\n"); }

enum class CsvQuoting {
    Always,     // every field between double quotes
    WhenNeeded, // only a field holding ";", a double quote, CR or LF
};

// Whether the text must be quoted to stay one field.
bool CsvNeedsQuotes(const QString& text);
// The text as one field of a line.
QString CsvField(const QString& text, CsvQuoting quoting);
