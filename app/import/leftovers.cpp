#include "import/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>

#include "import/import_driver.h"
#include "import/import_log.h"
#include "import/old_base.h"

namespace import {

namespace {

const QString kLockSuffix = QStringLiteral(".lock");
// QTemporaryFile puts letters and digits in place of the template's six X.
const QRegularExpression kConversionLock(QStringLiteral("^ombrelys-conversion-[0-9A-Za-z]{6}\\.tmp\\.lock$"));

// The base file with the engine's files beside it, the base last.
QStringList baseFiles(const QString& path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal"), path};
}

} // namespace

WorkLock::WorkLock(const QString& lockPath) : m_lock(std::make_unique<QLockFile>(lockPath))
{
    // A run lasts as long as it must: only the end of its program frees its lock.
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
}

WorkLock::~WorkLock() = default;

bool WorkLock::held() const
{
    return m_lock->isLocked();
}

bool WorkLock::heldElsewhere() const
{
    return m_lock->error() == QLockFile::LockFailedError;
}

QString WorkLockFile(const QString& work)
{
    return work + kLockSuffix;
}

bool RemoveBaseFiles(const QString& path)
{
    bool removed = true;
    for (const QString& file : baseFiles(path))
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = false;
    return removed;
}

bool RemoveWorkFile(const QString& work)
{
    const QStringList files = baseFiles(work) << WorkLockFile(work);
    if (std::none_of(files.begin(), files.end(), [](const QString& file) { return QFileInfo::exists(file); }))
        return true;
    const WorkLock lock(WorkLockFile(work));
    if (!lock.held())
        return false;
    if (QFileInfo::exists(work))
        qCInfo(lcImport).noquote() << "removing the leftover" << work;
    return RemoveBaseFiles(work);
}

QString ConversionFileTemplate(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("ombrelys-conversion-XXXXXX.tmp"));
}

void RemoveLeftoverConversions(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("ombrelys-conversion-*.tmp.lock")}, QDir::Files | QDir::Hidden)) {
        if (!kConversionLock.match(name).hasMatch())
            continue;
        const QString lockPath = dir.filePath(name);
        const WorkLock lock(lockPath);
        if (!lock.held())
            continue;
        const QString base = lockPath.chopped(kLockSuffix.size());
        qCInfo(lcImport).noquote() << "removing the leftover" << base;
        RemoveBaseFiles(base);
    }
}

void RemoveLeftovers(const QString& basePath)
{
    if (!basePath.isEmpty()) {
        RemoveWorkFile(ImportWorkFile(basePath));
        RemoveLeftoverConversions(QFileInfo(basePath).absolutePath());
    }
    RemoveLeftoverStagingFolders();
}

} // namespace import
