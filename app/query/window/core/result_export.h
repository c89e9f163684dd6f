#pragma once

// The CSV file of a query's result, as the query window exports its data view: ";"
// between values, CR LF after every line, UTF-8 without byte-order mark.
// - Header: the name of field 0, then the names of fields k to n - 1 (k is 2 on the
//   module "Individus", whose identifier heads the statement twice, else 1).
// - One line per record of the whole result, from the first: the value of field 0, then
//   every field k to n - 1 between double quotes.
// Lines are trimmed of blanks and of the last ";", and an empty one is not written.
// Values are written as the result grid shows them under the given settings; Null is
// empty. A value holding ";", a double quote or a line break stays one value: quotes
// inside are doubled, and field 0 and the header names are quoted when they need it.
//
// The file is written under a temporary name and takes the target's place only once it
// is complete, so a failed export leaves whatever file was there before.

#include <QLocale>
#include <QString>

namespace db {
class Recordset;
}

namespace query {

// The first field written after field 0.
int FirstExportedField(const QString& module);

// Writes the result to fileName; false with the system's reason when the file cannot be
// written.
bool ExportResultCSV(db::Recordset& rows, const QString& module, const QString& fileName, const QLocale& settings,
                     QString* reason);

} // namespace query
