#pragma once

// The writing of a record tab into the database. SaveEdition hands a tab to its module's
// saver: the shared models save the tabs of localities, botanists and taxa, and
// SaveModuleRecord, the one writer of module records, every other module's tab: it checks
// the fields and the locks, lets the module refuse or complete the write, writes the row
// and, on failure, answers the failure that the record editor shows.
// Also the fresh tabs of a module for the field editors, and the descriptor list of a
// column built from the values it holds.

#include <memory>

#include <QString>

#include "registry/module.h"

class Cl_Editions;

constexpr qint32 kSaveFailureNumber = 34901;

// Saves a tab of any module with its module's saver (see registry::Module::save); on
// success every field of the tab is marked unchanged. Not saved, without a failure, for
// a tab without module name.
registry::SaveResult SaveEdition(Cl_Editions& tab);
// Saves a tab of a module of the registry; the tab then holds the identifiers of the
// written row. Not saved, with the failure, when nothing was written; no new row or
// edit is left pending on the module's shared recordset, and the tab keeps its
// identifiers.
registry::SaveResult SaveModuleRecord(Cl_Editions& tab);
registry::SaveResult SaveModuleRecord(const registry::Module& module, Cl_Editions& tab);

// The outcome of writing a tab into its module's row: written, or the position of the
// field at which it stopped (-1 when no single field is at fault).
struct TabWrite
{
    bool written = false;
    qint16 position = -1;
};
// Begins the module's new row (or the edit of the stored record, a new row when it no
// longer exists), writes every field value and the individual into it and gives the tab
// the row's identifiers. The row is left pending for SaveRecord; on failure none is.
// A module that refuses the write (at its step 3) writes nothing.
TabWrite WriteTabToRecord(Cl_Editions& tab);
TabWrite WriteTabToRecord(const registry::Module& module, Cl_Editions& tab);

// A new tab of the module's fields for an edit mode: mode 2 shares the registry's
// fields with their menus hidden, any other mode reads them afresh from the structure
// table (only those whose column exists); mode 1 blanks the values and drops the link
// fields, then gives the fields the defaults that the module object offers (a Yes/No field
// without one starts at No), mode 4 keeps only the fields that can be replaced in bulk. Null for a module
// that the registry does not hold.
std::shared_ptr<Cl_Editions> RefreshTabEditions(const QString& module, qint16 mode);

// Stores the distinct ";"-separated values of a column of the module's table (first
// spelling met, letter case ignored) as the column's descriptor list; an empty result
// leaves the stored list as it is.
void ConvertDescripteurs(const QString& module, const QString& column);
// The lists ConvertDescripteurs stores, for several columns of one module's table read
// in one pass, in the order of `columns` (an empty text where it would store nothing).
QStringList DescriptorLists(const QString& module, const QStringList& columns);
