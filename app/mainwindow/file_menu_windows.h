#pragma once

// What the file menu opens of the parts of the program that come later: the structure
// editor and the import of a database of the older layout. Until those parts exist the
// entries show nothing.

#include <QString>

class QWidget;

// Shows the structure editor without waiting, owned by `owner`.
void ShowStructureEditor(QWidget* owner);

// Imports a database of the older layout, which it asks for, into the open base; the
// open base's path when the import went through, an empty text otherwise.
QString ImportOldBase();
