#pragma once

// Turning the module rows of the structure table into the registry and connecting every
// module: the built-in modules in slots 0 and 1, the plug-in libraries of the add-ins
// folder, the user modules (which have no module object). The opening of a base runs
// LoadAddinDefs, ConnectAddins, SyncAllModuleDefs, ValidateStructure(false) and then
// LoadModules(true); the structure editor runs LoadModules when it closes.
//
// A plug-in is loaded only through the plug-in loader, from the add-ins folder itself:
// nothing is registered with the system and no process is started. A library the loader
// refuses (no entry point, another ABI version, a failing Connexion) is passed over like
// a file that is no plug-in; when the structure table names its module, that module is
// reported and locked exactly as one whose library is missing.
//
// None of these raises; each passes over a step that fails and carries on.

#include <memory>

#include <QString>

class cxAddin;

// The folder of the plug-in libraries: the program's folder followed by "/addins" until
// the main window (or a test) sets another one.
QString AddinsFolder();
void SetAddinsFolder(const QString& folder);

// The module objects of slots 0 and 1, which the opening of a base creates and owns
// until the base closes; the registry holds them only while it connects.
void SetBuiltinModules(const std::shared_ptr<cxAddin>& individus, const std::shared_ptr<cxAddin>& identifications);

// LoadAddinDefs; CreateModuleTables when createTables; ConnectAddins; ConnectModules.
void LoadModules(bool createTables);

// Rebuilds the registry from the module rows of the structure table, in the order of
// their Index and then of their record name: "Individus" in slot 0, "Déterminations" in
// slot 1, every other module in the slot after the previous row's. The registry is
// emptied first, whatever the table holds: the modules of the base opened before never
// remain. Each slot gets its facts from its row and its fields from its field rows; the
// recordsets of the slots it replaces are closed and taken back from their modules.
void LoadAddinDefs();

// Gives slots 0 and 1 the built-in module objects and synchronises them, then connects
// every plug-in library of the add-ins folder, in file name order: a module whose name
// the registry holds (letter case counting) takes that slot, any other a new slot at the
// end. The slot keeps the library's name as its connection. Plug-ins receive the main
// window's host, or, when no main window is installed, one that answers empty values.
void ConnectAddins();

// Creates or completes every module's table (CreateModuleTable) and takes out of the
// registry the modules whose table could not be made; the others keep their order.
void CreateModuleTables();

// Gives every module its picture in the program's image list (the generic "module" one
// when it has none), the module object's fields, three field tabs from its field rows
// whose column exists (the third without unique and link fields), its table opened
// table-type and left on its last record and handed to its module object, its key
// column and its base selection; reloads the module-and-field tree. A plug-in module
// without module object is locked and reported, one message per module:
// "La DLL <library> est introuvable dans le répertoire <add-ins folder>".
void ConnectModules();
