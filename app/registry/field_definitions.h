#pragma once

// A module's fields read back from its "TabEdit" rows of the structure table (the row
// format is told in structure_rows.h).

#include <memory>

#include <QString>

class Tabedition;

// A new tab with one field per TabEdit row of the module, in the order of Index and
// then of caption; null when the module has no row or no row was taken. Each field gets:
//   caption, help text and column from NomObjet, TextHelp and Table (Null reads as "");
//   the type from the number that begins Version ("" gives a label);
//   NomModule from the row, for a link field the linked module from ModuleConnexion
//   (or from Table when the row names the owning module), with the column
//   "ID " + linked module; a link of a module to itself becomes a label;
//   the row's Flags, AllowNull False when they hold cf_NotNull, cf_User added for a row
//   whose ModuleConnexion is "User";
//   the validation rule and message from Validation split at "|";
//   the list items from the module's "Descripteur" property of the column.
// With checkColumns, a row is taken only when the module's table has a column of
// exactly that name (letter case included). Reads only; raises nothing.
std::shared_ptr<Tabedition> LoadTabEdition(const QString& module, bool checkColumns);
