#pragma once

// Deleting records of a module together with the records that hang under them, and
// clearing the links that a deletion leaves pointing nowhere.

#include <QString>

// Deletes the records IDs (identifiers separated by "," or ";") of the module that are
// not locked, then every record placed under them (KeyParent), locked or not, and the
// individuals' links to records that are gone. With ask, asks first (Yes/No, critical);
// a list that is not made of whole numbers deletes nothing. The deletion is one
// transaction: a refusal on the way, or a crash, deletes nothing at all. The report of
// what was expected and what was deleted is shown at the end of every deletion. True
// when at least one record of the module was deleted.
bool DeleteRecords(const QString& module, const QString& IDs, bool ask);

// Deletes, in every module but "Individus", the records whose KeyParent names a record
// of the parent module that no longer exists, then their own orphans, and so on; adds a
// line per module touched to report. A module's orphans are marked and deleted in one
// transaction, so that no row is ever left marked. Answers the number of records deleted.
qint32 DeleteOrphanChildren(const QString& parentModule, QString& report);

// In the table of individuals, sets every link column of a module to Null where the
// linked record no longer exists, and stamps DateModify; a module without such a column
// is passed over, as is a statement that fails.
void ClearLostIndividuLinks();

namespace registry {

// The statement of ClearLostIndividuLinks for one module, stamping with `stamp`.
QString LostIndividuLinkStatement(const QString& module, const QString& stamp);

// A Jet condition: the KeyParent of the table names a record of the module, that is the
// text after its first "-" is the module's name (a module named by a prefix or suffix of
// another never matches).
QString KeyParentNamesModule(const QString& table, const QString& module);

} // namespace registry
