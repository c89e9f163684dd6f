#pragma once

// The floating selections of the modules: identifiers that the user set aside, one list
// per registry slot, shown on the main tree under "Sélections".

#include <QString>

// The identifiers of the module's floating selection, joined by ","; empty for a module
// that the registry does not hold.
QString ModuleSelection(const QString& module);
// Makes IDs the module's floating selection and shows it on the main tree: the node
// module + "-self" reads the module, " < ", the number of identifiers and " >", in bold
// when it holds any; the node "Sélections" is expanded.
void LoadSelections(const QString& module, const QString& IDs);

// Changes `list`, identifiers joined by ",", with the identifiers of IDs by mode:
// 0 replace, 1 add, 2 remove, 3 keep those both hold (in the order of IDs), 4 add
// without repeating one. An empty list becomes IDs (nothing in mode 2). Items are
// compared whole, so removing 3 takes every 3 and leaves 13 and 33. Blanks and commas
// are trimmed at both ends; a list whose first item is no number above 0 becomes empty.
void SelectionListEdit(const QString& IDs, QString& list, qint16 mode);
