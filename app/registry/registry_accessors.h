#pragma once

// A module's slot and the facts kept there, found by the module's name (a call chain that
// works on one module resolves a registry::Module once instead, see module.h). Each accessor
// answers the empty value of its type (empty text, null, false, 0) for a name that the
// registry does not hold, without a message. "Localités", "Collecteurs" ("Botanistes"
// for counts) and "Taxons" are the shared models' tables, not registry slots.
//
// The module recordsets are shared by every window: SeekRecord moves the module's
// recordset, so a caller reads the row right after the seek.

#include <memory>

#include <QString>

#include "contract/variant.h"

class Cl_Editions;
class cxAddin;

namespace registry {
class Module;
}

namespace db {
class Field;
class Recordset;
}

// The slot of a module (brackets around or in the name are dropped), found without
// regard to case; -1 when the registry holds no such name.
qint16 AddinIndex(const QString& module);

QString ModuleObjectName(const QString& module);
QString ModuleDisplaySQL(const QString& module);
// The display expression of the module's records; "[" + module + "]" when it has none.
QString ModuleChampsLabel(const QString& module);
std::shared_ptr<Cl_Editions> ModuleTabEdition(const QString& module);
// The copy without unique and link fields, for bulk replacement.
std::shared_ptr<Cl_Editions> ModuleTabEditionCopy(const QString& module);
// The key column of the module's open recordset; its value is the current record's key.
db::Field* ModuleIDField(const QString& module);
std::shared_ptr<cxAddin> AddinObject(const QString& module);
bool IsAddinConnected(const QString& module);
bool ModuleLockable(const QString& module);
bool IsUserModule(const QString& module);
// True when the slot's name equals the given one exactly (letter case counts).
bool ModuleExists(const QString& module);
// One record per individual; never for the individuals' own module.
bool IsIndividuUnique(const QString& module);
// The columns of the module's combined unique key, joined by ";" ("ID Individus;Date;Lieu").
QString MixUniqueFields(const QString& module);
// "[ID " + name + "]" for the name without brackets; empty for an empty name.
QString IDFieldName(const QString& module);
bool IsChampLocked(const QString& fieldPath, qint32 id);

// The open recordset of the module's table. A slot without one gets a table-type
// recordset on its table (the only kind SeekRecord can seek on), kept in the slot and
// handed to the module object. Null for a name that is
// neither a slot nor a shared table, and when the table cannot be opened.
std::shared_ptr<db::Recordset> ModuleRecordset(const QString& module);
qint32 ModuleRecordCount(const QString& module);
// Positions the module's recordset on the record whose key is id; false (and no
// current row) when there is none or the recordset cannot seek.
bool SeekRecord(const QString& module, qint32 id);
// A column of the current row of the module's recordset, without any seek. An empty
// name means the module's name, and the module's name means its key column; brackets
// around the name only delimit it. Null when the column or the row cannot be read.
Variant RecordFieldValue(const QString& module, const QString& field = QString());
// True when the table of the open base has the column, its name compared without regard
// to letter case.
bool TableHasColumn(const QString& table, const QString& column);
// True when the table of individuals has the link column "ID " + module.
bool IndividuIDField(const QString& module);
// The individual that owns a record (the record itself for "Individus"); 0 when the
// record is not found or names none.
qint32 RecordIndividu(const QString& module, qint32 ID);
qint32 RecordIndividu(const registry::Module& module, qint32 ID);
