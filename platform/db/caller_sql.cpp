#include "platform/db/caller_sql.h"

namespace db::detail {

QString sqlForEngine(const QString& callerText)
{
    // Plain SQLite text for now: the dialect's translator takes its place here.
    return callerText;
}

} // namespace db::detail
