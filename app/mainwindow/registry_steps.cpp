// The module registry's part of the opening, in one place.
#include "mainwindow/main_window.h"
#include "registry/module_loading.h"
#include "registry/module_sync.h"

RegistrySteps DefaultRegistrySteps()
{
    RegistrySteps steps;
    steps.LoadAddinDefs = [] { LoadAddinDefs(); };
    steps.ConnectAddins = [] { ConnectAddins(); };
    steps.SyncAllModuleDefs = [] { SyncAllModuleDefs(); };
    steps.ValidateStructure = [](bool purge) { ValidateStructure(purge); };
    steps.LoadModules = [](bool createTables) { LoadModules(createTables); };
    return steps;
}
