#pragma once

// The writing of a record tab into the database. SaveEdition sends the tabs of
// localities, botanists and taxa to their shared models and every other module's tab
// to SaveModuleRecord, the one writer of module records: it checks the fields and the
// locks, lets the module refuse or complete the write, writes the row and, on failure,
// leaves a failure record that the record editor reads right after the call.
// Also the fresh tabs of a module for the field editors, and the descriptor list of a
// column built from the values it holds.

#include <memory>

#include <QString>

class Cl_Editions;

// What the last failed SaveModuleRecord left: the number 34901, the position of the
// field at fault in the tab in decimal ("-1" when no single field is), and the text.
struct SaveFailure
{
    qint32 number = 0;
    QString source;
    QString description;
};
const SaveFailure& LastSaveFailure();

constexpr qint32 kSaveFailureNumber = 34901;

// Saves a tab of any module; on success every field of the tab is marked unchanged.
// False for a tab without module name.
bool SaveEdition(Cl_Editions& tab);
// Saves a tab of a module of the registry; the tab then holds the identifiers of the
// written row. False, with the failure record set, when nothing was written; no new row
// or edit is left pending on the module's shared recordset, and the tab keeps its
// identifiers.
bool SaveModuleRecord(Cl_Editions& tab);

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

// A new tab of the module's fields for an edit mode: mode 2 shares the registry's
// fields with their menus hidden, any other mode reads them afresh from the structure
// table (only those whose column exists); mode 1 blanks the values and drops the link
// fields, mode 4 keeps only the fields that can be replaced in bulk. Null for a module
// that the registry does not hold.
std::shared_ptr<Cl_Editions> RefreshTabEditions(const QString& module, qint16 mode);

// Stores the distinct ";"-separated values of a column of the module's table (first
// spelling met, letter case ignored) as the column's descriptor list; an empty result
// leaves the stored list as it is.
void ConvertDescripteurs(const QString& module, const QString& column);
