#pragma once

// The two ends of every row written through a recordset: SaveRecord completes a pending
// new or changed row with its stamps and writes it, DeleteRecord deletes the row a seek
// found. Both offer to retry when another user's lock refuses the write (a rule's refusal is
// said with its reason, without a retry) and refresh the table's count on the main tree after
// a success.

#include <QString>

namespace db {
class Error;
class Recordset;
}

// Stamps DateModify (and DateCreate on a new row or where it is Null) and writes the
// pending row. True when written, or when nothing was pending; the recordset then
// stands on the written row. On a refusal, unless quiet, asks "Mise à jour" whether to
// retry a lock, or says why a rule refused the row; a give-up cancels the pending row and
// answers False.
bool SaveRecord(db::Recordset& recordset, bool quiet = false);

// Asks the user, in the box "Mise à jour", whether to try again a write of the table that
// another user's lock refused: true for Retry. A refusal by a rule (a Null where none is
// allowed, a uniqueness rule) is said with its reason, without a retry, and answers false.
bool AskRetryWrite(const db::Error& error, const QString& table);

// Deletes the current row; False when the last seek or find found nothing, or when the
// user gives up after a refusal.
bool DeleteRecord(db::Recordset& recordset);

// The numbered uniqueness rules of a module, one per line; empty for a module that the
// registry does not hold or that has no rule.
QString UniqueRulesText(const QString& module);

// Cancels the recordset's pending new row or edit when it leaves scope still pending,
// so that a failed step between AddNew/Edit and SaveRecord never leaves one behind on a
// shared recordset.
class PendingRowGuard
{
public:
    explicit PendingRowGuard(db::Recordset& recordset) : m_recordset(recordset) {}
    ~PendingRowGuard();
    PendingRowGuard(const PendingRowGuard&) = delete;
    PendingRowGuard& operator=(const PendingRowGuard&) = delete;
    // Leaves the pending row to the caller, who completes it.
    void release() { m_released = true; }

private:
    db::Recordset& m_recordset;
    bool m_released = false;
};
