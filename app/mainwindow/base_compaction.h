#pragma once

// The file work of the optimisation, on a base that is closed: a copy kept beside it,
// then the base replaced by a compacted copy of itself. Neither step ever deletes, moves
// or overwrites the base before a complete, checked file stands ready to take its place,
// and each leaves the base exactly as it was when it fails.

#include <functional>

#include <QString>

namespace mainwindow {

// The backup of a base: its path followed by ".bak" ("base.obx.bak", "BASE.OBX.bak"), a
// file beside it whatever the base's extension or letter case.
QString BackupFileName(const QString& path);

// Copies the base into its backup file, after removing a partial copy that an earlier,
// interrupted one left. The copy is written apart first and takes the
// place of an older backup only once complete. False, with the reason, when it fails.
bool KeepBackup(const QString& path, QString& error);

// The compaction itself: a new file at destination compacted from source, raising
// db::Error when it fails. An empty function stands for db::CompactDatabase.
using CompactFunction = std::function<void(const QString& source, const QString& destination)>;

// Removes the files an earlier, interrupted compaction left beside the base, then
// compacts the base into a new file beside it, checks that the new file opens and holds
// the same tables with as many rows each, then puts it in the base's place in one step.
// False, with the reason, when any of it fails; the base is then untouched and the new
// file removed.
bool CompactInPlace(const QString& path, QString& error, const CompactFunction& compact = {});

} // namespace mainwindow
