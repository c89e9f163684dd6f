#pragma once

// The values of one column of an SQL text's rows as a separated list, as the query window
// turns a query's result into a list of identifiers. The caller names the database, the
// open base being MainDB() (registry/host_services.h).

#include <QString>

namespace db {
class Database;
}

// Runs the SELECT (Jet dialect) on the database and joins the values of the column at
// `column` (from 0) with `sep`, under the hourglass. A Null value leaves an empty item;
// separators and blanks at both ends are removed (TrimChar), so a Null in the first or
// last row leaves no item at that end. Gives the empty text when there is no database,
// when the text does not open (the refusal is logged), when it selects no row and when
// it has no column at that position.
QString JoinColumnValues(db::Database* database, const QString& sql, int column, const QString& sep);
