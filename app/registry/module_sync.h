#pragma once

// A module's definition lives in its module object (cxAddin), in its registry slot and
// in its structure rows. These procedures carry the module object's definition into
// the slot, write every slot back to the structure table, and build a module's default
// column list. The opening of a base runs SyncAllModuleDefs, then ValidateStructure
// with false. None of them raises; a step that fails leaves what it would have changed.

#include <memory>

#include <QString>

class ChampEdition;
class Cl_Editions;
class Tabedition;

// Writes every slot's rows (UpgradeModuleDef), which gives each row that still belongs
// to the registry its current Index. Without purge (an opening), rows of modules and
// fields the registry no longer holds stay, rows already current are left untouched, and
// the rows missing or outdated are written in one transaction only while the structure
// table is still as the registry read it: another program's save in between keeps its
// rows, and the answer is false. With purge, the row writes and the removal of deleted
// user modules and fields (structure_purge.h) run in one transaction: any step refused
// undoes them all, and the answer is false, the base as it was. ColAddin is rebuilt
// before and, with purge, after. When another user's write holds the base, the user is
// asked whether to try again ("Mise à jour"); Cancel answers false, the base as it was.
// With purge, nothing is written either when the structure table changed since the
// registry read it (another program saved its structure meanwhile): the purge would
// take that program's new modules and fields for deletions. Under the save's lock the
// records of each deleted module and the values of each deleted field are counted again:
// when there are more than its question counted (structure_purge.h), nothing is written,
// the user is asked again with the new count, and the save starts over when every such
// deletion is confirmed; No answers false. True when everything was
// written; false otherwise, and then `cause` (when given) receives the reason in the
// user's words.
bool ValidateStructure(bool purge, QString* cause = nullptr);

// SyncModuleDef for every slot from 0 upward.
void SyncAllModuleDefs();

// Takes the module object's definition into the slot: version, dynamic-edit flag, name,
// record name (only while the slot has none), icon (only while it has none) and the two
// unique flags; then merges its fields into the slot's structure tab: fields the tab
// lacks are appended, and a field both hold gains the module's flags (never the
// interface-link bit), its rule when it gives one, its type, and its list items unless
// the base keeps a descriptor list for it. Fields the module does not offer stay as they
// are. A slot without module object is left alone. Writes nothing to the base.
void SyncModuleDef(qint16 slot);

// The module object's own fields, each given the slot's module name; a link field's
// module is its column without "ID ", and its column "ID " + that module. Null for a
// slot without module object or a module that gives no tab.
std::shared_ptr<Tabedition> GetAddinTabEdition(qint16 slot);

// The field of a contract tab whose column name or caption equals the name, letter case
// counting; null when none. A name that reads as a number is a name here too: a column
// called "2010" is no position.
std::shared_ptr<ChampEdition> fieldNamed(const Tabedition& tab, const QString& name);

// The column lines of a module's base selection, joined by CR LF: per field, its
// caption, two tabs and its path from the tab's module (collectors, localities and taxa
// through their name column). A link to another module gives that module's lines with
// their paths running through the link column; a module already on the path of links
// is not entered again. Rich texts and links of a module to itself give no line.
QString SQLDisplayNames(const Cl_Editions& tab);
