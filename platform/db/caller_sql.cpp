#include "platform/db/caller_sql.h"

namespace db::detail {

QString sqlForEngine(const QString& callerText)
{
    // Plain SQLite text for now: the dialect's translator takes its place here. Until then the
    // callers' "double-quoted" texts reach SQLite, which reads a double-quoted word that names
    // no column as a text; once every caller text is translated, that leniency can be switched
    // off on the connection (SQLITE_DBCONFIG_DQS_DML) so that a misspelt name is an error.
    return callerText;
}

} // namespace db::detail
