#pragma once

// Every SQL text that a caller hands to the layer (a dynaset's source, an Execute) is in the Jet
// dialect: it is translated here (jet_sql.h), saved queries included, before SQLite sees it. The
// layer's own statements are SQLite's and do not come here. Internal.

#include <QString>

namespace db::detail {

class Engine;

// The SQLite text of a dynaset's source; 3219 when the text is not a SELECT.
QString selectForEngine(Engine& engine, const QString& callerText);

// Runs a caller's INSERT, UPDATE or DELETE inside one transaction and returns the number of rows
// it wrote (3065 for a SELECT). With failOnError, a row that cannot be written undoes the whole
// statement and raises its error; without it, the rows that break a unique index, a field rule
// or a relation are passed over and the others written. Texts that cannot be read or run (an
// unknown table or column, a lock) raise in both cases.
int executeForEngine(Engine& engine, const QString& callerText, bool failOnError);

} // namespace db::detail
