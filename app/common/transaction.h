#pragma once

// Writes of several statements that must reach the base together or not at all, so
// that neither a refusal half way nor a crash leaves them half done.

#include "common/pass_over.h"
#include "platform/db/database.h"

// Runs the step between BeginTrans and CommitTrans. When the engine refuses the
// beginning, a statement of the step or the commit (db::Error), what the step wrote is
// undone and the error goes on to the caller.
template <typename Step>
void inTransaction(LogCategory category, db::Database& base, Step&& step)
{
    base.BeginTrans();
    try {
        std::forward<Step>(step)();
        base.CommitTrans();
    } catch (const db::Error&) {
        passOver(category, "undoing a refused transaction", [&] { base.Rollback(); });
        throw;
    }
}
