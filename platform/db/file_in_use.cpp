#include "platform/db/file_in_use.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <vector>

namespace db {

bool IsInUse(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    // Every open connection holds a shared lock on its file until it closes; the engine's
    // own file layer sees those of this program's connections as well as the others'. The
    // exclusive lock that the last connection takes to close is free only when none holds it.
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return true;
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const char* fileName = sqlite3_create_filename(name.constData(), "", "", 0, nullptr);
    std::vector<char> space(std::size_t(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(space.data());
    int opened = 0;
    bool inUse = true;
    if (vfs->xOpen(vfs, fileName, file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB, &opened) == SQLITE_OK) {
        inUse = file->pMethods->xLock(file, SQLITE_LOCK_SHARED) != SQLITE_OK
                || file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE) != SQLITE_OK;
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
    }
    if (file->pMethods)
        file->pMethods->xClose(file);
    sqlite3_free_filename(fileName);
    return inUse;
}

} // namespace db
