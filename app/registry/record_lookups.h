#pragma once

// One record of a module found by its identifier: what it holds, where it hangs, whether
// it is locked, and the opening of the record editor on it.
//
// A record key is the identifier in decimal, "-" and the module ("12-Individus"); a
// record of another module names its parent record's key in KeyParent, or hangs
// directly under its individual when that is empty. A record path joins the keys from
// the individual down with "\" ("12-Individus\5-Inventaires\33-Images").
//
// Every lookup moves the module's shared recordset (see registry_accessors.h); each
// procedure carries on past a failed step and answers the empty value of its result.

#include <QString>

namespace registry {
class Module;
}

// True when the record exists.
bool RecordHasValue(const QString& module, qint32 ID);
bool RecordHasValue(const registry::Module& module, qint32 ID);
// The record's time stamps as stored; empty when Null or not found.
QString RecordDateModify(const QString& module, qint32 ID);
QString RecordDateCreate(const QString& module, qint32 ID);

// The individual's link to one record of the module (its column "ID " + module); -1 when
// the individual, the column or the value is missing.
qint32 IndividuFieldValue(qint32 IDIndividu, const QString& module);
// Sets that link (Null for a value below 1) and saves the individual; nothing when the
// individual or the column is missing.
void IndividuFieldsList(qint32 IDIndividu, const QString& module, qint32 value);

// The key of the record's parent: its KeyParent, else its individual's key. Empty for
// individuals and for records not found.
QString ParentIndividu(const QString& module, qint32 ID);
// The record path from the individual down to the record; a record not found gives its
// own key. A KeyParent chain that comes back to a key already on the path ends there.
QString RecordPath(const QString& module, qint32 ID);
// The record's display label (the module's display expression), or "ID" + identifier
// when that gives nothing.
QString RecordLabel(const QString& module, qint32 ID);
// The block of column lines of a stored query: the value of the properties row before
// the separator U+2013 + CR LF; the whole value when it has none.
QString PropertiesText(qint32 IDProp);

// True for every record of a module whose plug-in object could not be made; else the
// record's Locked value (False for identifiers 0 and below and records not found). A
// handle answers the same through Module::recordLocked.
bool IsRecordLocked(const QString& module, qint32 ID);
void SetRecordLocked(const QString& module, qint32 ID, bool locked);
void SetRecordLocked(const registry::Module& module, qint32 ID, bool locked);

// Opens the record editor on the records IDs (identifiers joined by ",") of the module,
// or brings forward the open editor that already shows their individual. templateID,
// when not 0, names an entry template the editor turns into new records. False when no
// editor could show them (the user is told).
bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID);
