#pragma once

// The rows of the structure table "RVTableDefs", written from the module registry.
//
// Addin row, one per module:
//   Type "Addin", Table = NomModule = the module name, Index its slot, NomObjet the name
//   of one record, Validation "", Version the module's version, Icon the bytes of a
//   picture file, Flags the ModuleFlags below, TextHelp the record label expression,
//   ModuleConnexion "User", a plug-in library's base name, or empty (built-in modules).
// TabEdit row, one per field:
//   Type "TabEdit", Table the column name ("ID " + linked module for a link field),
//   NomModule the owning module, Index the field's position, NomObjet its caption,
//   Validation the rule, or the rule + "|" + message, or Null without a rule, Version
//   the field type as decimal text, Flags the field's flags (ChampFlags, with cf_NotNull
//   when Null is refused and without cf_Marked), TextHelp the help text,
//   ModuleConnexion the field's module (for a link field the linked module).
// Index -1 marks a row for the purge. The index "Unique" (Type, NomModule, Table) holds
// one row per module and one per module and column. List items live in the properties
// table as the "Descripteur" row of the module and column, not here.

#include <QIcon>
#include <QString>

#include "contract/variant.h"

namespace db {
class Field;
}

// Bits of Flags on an Addin row.
enum ModuleFlags : qint32 {
    mf_User = 0x2,
    mf_IndividuMixteUnique = 0x4000,
    mf_IndividuUnique = 0x8000,     // never stored for "Individus"
    mf_DynamicEdit = 0x20000,
};

// The Validation column of a field row: Null without a rule, the rule alone without a
// message, else the rule, "|" and the message.
Variant ValidationColumn(const QString& rule, const QString& message);

// Which rows UpgradeModuleDef writes: every row of the slot, icon included (the
// structure editor's save, which keeps a new icon), or only the rows that are missing or
// hold other values than the slot gives them (an opening, which leaves current rows, and
// a stored icon, as they are; a missing icon makes a row outdated).
enum class RowWriting { All, Outdated };

// Writes the module row and the field rows of the slot, adding the rows that are
// missing and updating the others in place; afterwards every row written carries its
// current Index. Stops at an empty name, at a slot whose library is missing (Lockable:
// its rows stay as they are) and when the module row cannot be saved. A link field's
// column becomes "ID " + linked module in the slot's field list too, and a link of a
// module to itself becomes a label there. A list field's items become the module's
// descriptor list when it has none yet. A failed row update asks the user whether to
// try again. True when every row of the slot was written (or the slot has none to
// write); false when one was not, and then `cause` (when given) names the first row
// refused and why, in the user's words: a text longer than its column holds is such a
// refusal, never dropped from a row that is saved.
bool UpgradeModuleDef(qint16 slot, QString* cause = nullptr, RowWriting writing = RowWriting::All);

// Whether UpgradeModuleDef with RowWriting::Outdated would find nothing to write for the
// slot: every row present with the slot's values, no icon and no default list of items
// missing. Reads only; false when the table cannot be read.
bool ModuleDefCurrent(qint16 slot);

// Replaces the content of a long-binary column of a row in edit mode with the picture's
// image file bytes (PNG); nothing for a null icon.
void SaveIconBlob(db::Field& field, const QIcon& picture);
// The picture stored in a long-binary column; a null icon when its bytes are no image.
QIcon LoadIconBlob(const db::Field& field);
