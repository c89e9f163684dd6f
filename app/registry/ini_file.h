#pragma once

// The program's settings file "Ombrel.ini", in the user's configuration folder (the
// folder named by the environment variable OMBREL_CONFIG_DIR when it is set). A key is
// one text "Section.Entry": the part before the first point names the section, the part
// up to the next point the entry; the rest is ignored. Section and entry names are
// compared without regard to case. Values are stored and read back exactly as given.
// The file is read at every call and never held in memory.

#include <QString>

QString IniFilePath();

// The entry's value; empty when the key has no point, the entry is missing or the file
// cannot be read.
QString ReadINI(const QString& key);

// Writes the entry, keeping the order and the other lines of the file. A key without a
// point, or a value holding a line break (which one line cannot keep), writes nothing.
void WriteINI(const QString& key, const QString& value);
