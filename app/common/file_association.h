#pragma once

// The association of the program's database files (".obx") with the program, so that
// they open in it from the file manager. It is a per-user freedesktop association: a
// MIME type for "*.obx" and a desktop entry that runs the program with the file, both
// in the user's own data folder ($XDG_DATA_HOME), never system-wide.
//
// GetRegString answers the few registry values that the association stands for, read
// from those files, so that the start-up check reads the command as it always did.

#include <QString>

// The roots of the values that GetRegString knows.
constexpr qint32 HKEY_CLASSES_ROOT = qint32(0x80000000u);
constexpr qint32 HKEY_LOCAL_MACHINE = qint32(0x80000002u);

// The MIME type given to database files.
QString BaseFileMimeType();

// Writes (again) the association of ".obx" with the running program. Reports nothing:
// an association that cannot be written is found wrong again at the next start.
void RegisterBaseFileType();

// One value of the association, empty whenever it is not there:
//   HKEY_CLASSES_ROOT, title + "\shell\open\command": the command, "\"program\" \"%1\""
//   HKEY_CLASSES_ROOT, title: "Base " + title
//   HKEY_CLASSES_ROOT, ".obx": the title
//   HKEY_LOCAL_MACHINE, "Software\" + title: the program's path
// An empty value name names the key's default value, the only one there is.
QString GetRegString(qint32 root, const QString& subKey, const QString& valueName);

// The start-up check: when the association does not run this program, asks whether to
// mend it and, on Yes, writes it. Returns true when it was written.
bool VerifyBaseFileType();
