#pragma once

// The writes of an import that come before the copied rows, on the open base (MainDB()):
// the two user modules' structure rows, the example queries and display expressions, and
// at the end the descriptor lists of every list field. A statement the layer refuses
// raises its db::Error, except the drop of a module table that a relation still holds,
// which leaves the table to the next loading of the modules.

#include <QString>

#include "import/example_queries.h"

namespace import {

// The registry slot the next imported module takes minus one: the driver sets it to the
// registry's upper bound, each module definition increments it and writes it as Index.
extern qint16 ImportModuleIndex;

// Replaces the structure rows of the module by its Addin row and its field rows.
void CreateModuleDefinition(const ImportedModule& module);
void CreateModuleCollections();
void CreateModuleObservations();

// Stores label, rewritten to the permanent form of its field paths, as the display
// expression of the module's Addin row; the values enter the statement quoted.
void UpdateAddinTextHelp(const QString& module, const QString& label);

// Empties Propriétés, then adds the example queries and sets the display expressions.
void CreateExampleQueries();

// Rebuilds the descriptor list of every list field (types 11 and 12) of every module.
void RebuildTabEditDescriptors();

} // namespace import
