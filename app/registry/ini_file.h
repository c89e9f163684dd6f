#pragma once

// The program's settings file "Ombrel.ini", in the user's configuration folder (the
// folder named by the environment variable OMBREL_CONFIG_DIR when it is set). A key is
// one text "Section.Entry": the part before the first point names the section, the part
// up to the next point the entry; the rest is ignored. Section and entry names are
// compared without regard to case. Values are stored and read back exactly as given.
// The file is read at every call and never held in memory. It is written in UTF-8; a line
// that is not valid UTF-8 is read as Windows-1252, as older installations wrote it.

#include <QString>

QString IniFilePath();

// The entry's value; empty when the key has no point, the entry is missing or the file
// cannot be read.
QString ReadINI(const QString& key);

// The defaults file "Ombrel.defaults.ini" shipped beside the program, in the same form.
QString DefaultsIniPath();

// The entry's value in the user's settings, or else in the defaults file; empty when
// neither holds one.
QString ReadSetting(const QString& key);

// Writes the entry, keeping the order and the other lines of the file byte for byte. A key
// without a point, a key or a value holding a line break (which one line cannot keep), an
// entry name holding "=" or starting with ";", "#" or "[" (which would not read back as
// that entry) write nothing, and neither does a file that is there but cannot be read.
void WriteINI(const QString& key, const QString& value);
