#pragma once

// Records that depend on other records, and three trims of a module's field tab.
//
// A record of any module but "Individus" names its individual in "ID Individus"; a
// record placed under another one names that parent in KeyParent as a record key, the
// identifier, "-" and the module name ("12-Herbiers").
//
// Identifier lists are identifiers joined by "," ("4,9"); record-key lists are record
// keys joined by ",". An identifier list that is not made of whole numbers selects
// nothing: its text never reaches the SQL.

#include <optional>

#include <QString>
#include <QStringList>

class Cl_Editions;

// The identifiers of a list written back as whole numbers; nothing when an item is no
// whole number, so that no other text can reach an IN (...) list.
std::optional<QStringList> IdentifierNumbers(const QString& ids);

// The identifiers of the child module's records that depend on the parent module's
// records of the list:
//   parent and child other than "Individus": the child records whose KeyParent is the
//     key of one of the parent records;
//   child "Individus": the individuals owning the parent records, each once;
//   parent "Individus": the child records of those individuals, and with topLevelOnly
//     only those placed directly under the individual (KeyParent Null).
// An empty list selects every record. Brackets around the module names are dropped.
// The empty text when none depends, or when the query fails.
QString SQLChildIDs(const QString& parentModule, const QString& ids, const QString& childModule,
                    bool topLevelOnly);

// The record-key list of every record, in any module but "Individus", that depends on
// the module's records of the list, directly or through other dependent records: slot by
// slot, each module's keys followed by the keys found below them, so that a child comes
// before its grandchild. From "Individus" one pass over the modules finds every record
// of those individuals. A chain of KeyParent that loops back is followed once.
QString SQLRelatedIDs(const QString& module, const QString& ids);

// For a new record: link fields removed, every other value made Null.
void BlankFields(Cl_Editions* tab);
// Every field's menu commands hidden.
void HideFieldMenus(Cl_Editions* tab);
// For bulk replacement: every field's menu commands shown, unique fields and link
// fields removed.
void KeepReplaceableFields(Cl_Editions* tab);
