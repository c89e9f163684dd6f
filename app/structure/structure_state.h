#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace structure {

// What the structure editor's parts share while the editor is open: the window, the
// property setter and the commands all read and write this one state.
struct EditorState {
  QString CurrentModule;  // module selected in the tree or the module list
  int CurrentRow = 0;     // list-grid row chosen by the last node selection
  bool ModuleInactive = false;  // the selected plug-in module has no library connected
  bool StructureSaved = false;  // set by a save, read and cleared on closing
  QStringList TypeNames;        // the field-type table, built at opening
  QList<int> TypeCodes;
  QString CurrentField;  // column name of the field being edited
  // Modules changed since the last save, each once; none while nothing is recorded.
  std::optional<QStringList> ChangedModules;
};

}  // namespace structure
