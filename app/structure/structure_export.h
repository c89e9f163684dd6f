#pragma once

// The structure export: a new base of our layer holding one table, a copy of the open
// base's structure table with its fields, its indexes and every stored row (module and
// field rows, rows marked -1 for the purge, the icons' bytes). What the editor holds and
// has not saved is not in it. The target is never the open base itself, and a failed
// export leaves whatever file was at the target as it was.

#include <QString>

namespace db {
class Database;
}

namespace structure {

// The path with ".obx" added when its file name has no extension.
QString WithBaseExtension(const QString& path);

// True when the target names a file of the open base at basePath: the base itself,
// named directly, through a symbolic link or as a hard link (the same device and
// inode), or one of the journal files the layer keeps beside it.
bool IsOpenBaseFile(const QString& basePath, const QString& target);

// Writes the export of base's structure table to target. The new base is written under
// a temporary name in the target's folder and takes the target's name only once it is
// complete. Returns the reason of a failure (the layer's own, or the refusal of the open
// base as target), nothing being left at the target then; empty on success.
QString ExportStructure(db::Database& base, const QString& target);

} // namespace structure
