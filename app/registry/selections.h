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
