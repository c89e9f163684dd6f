#include "import/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "import/import_driver.h"
#include "import/import_log.h"
#include "import/old_base.h"
#include "platform/db/file_in_use.h"
#include "registry/ini_file.h"

namespace import {

namespace {

const QString kLockSuffix = QStringLiteral(".lock");
// QTemporaryFile puts letters and digits in place of the template's six X.
const QRegularExpression kConversionLock(QStringLiteral("^ombrelys-conversion-[0-9A-Za-z]{6}\\.tmp\\.lock$"));
const QString kConversionLocks = QStringLiteral("ombrelys-conversion-*.tmp.lock");
// The folders where a conversion started and left, or may have left, its temporary base;
// each percent-encoded, so that ";" parts them.
const QString kConversionFolders = QStringLiteral("Conversion.Dossiers");

// The base file with the engine's files beside it, the base last.
QStringList baseFiles(const QString& path)
{
    return {path + QStringLiteral("-wal"), path + QStringLiteral("-shm"), path + QStringLiteral("-journal"), path};
}

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// What a leftover at work would be made of: the files of a work file, or those a work
// folder holds; nothing when it holds a link or anything that a run does not write.
std::optional<QStringList> leftoverFiles(const QString& work, const QStringList& written)
{
    if (written.isEmpty()) {
        QStringList files;
        for (const QString& file : baseFiles(work))
            if (QFileInfo(file).exists() || isLink(file))
                files << file;
        return files;
    }
    const QDir folder(work);
    QStringList files;
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!written.contains(entry))
            return std::nullopt;
        files << folder.filePath(entry);
    }
    return files;
}

QString normalFolder(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QStringList conversionFolders()
{
    QStringList folders;
    for (const QString& item : ReadINI(kConversionFolders).split(u';', Qt::SkipEmptyParts))
        folders << QString::fromUtf8(QByteArray::fromPercentEncoding(item.toLatin1()));
    return folders;
}

void setConversionFolders(const QStringList& folders)
{
    QStringList items;
    for (const QString& folder : folders)
        items << QString::fromLatin1(folder.toUtf8().toPercentEncoding("/"));
    WriteINI(kConversionFolders, items.join(u';'));
}

// Whether a conversion's temporary base, its lock or a link of that name is in the folder.
bool holdsConversions(const QDir& folder)
{
    const QStringList locks = folder.entryList({kConversionLocks}, QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(locks.begin(), locks.end(), [](const QString& name) { return kConversionLock.match(name).hasMatch(); });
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

bool RemoveLeftover(const QString& work, const QStringList& written)
{
    // Without the run's own lock file beside it, the file is not a run's: a user's file of
    // that name, or a run's that has ended as it should.
    const QString lockPath = WorkLockFile(work);
    if (isLink(lockPath) || !QFileInfo(lockPath).isFile())
        return false;
    // A run writes no link; one is never followed, so that nothing it points at is touched.
    const bool folder = !written.isEmpty();
    if (isLink(work) || (folder && QFileInfo::exists(work) && !QFileInfo(work).isDir()))
        return false;
    const std::optional<QStringList> files = leftoverFiles(work, written);
    if (!files || std::any_of(files->begin(), files->end(), isLink))
        return false;
    const WorkLock lock(lockPath);
    if (!lock.held())
        return false;
    // A base among them that a program opened (a user's base of that name) is its own.
    if (std::any_of(files->begin(), files->end(), [](const QString& file) { return db::IsInUse(file); }))
        return false;
    qCInfo(lcImport).noquote() << "removing the leftover" << work;
    bool removed = true;
    for (const QString& file : *files)
        if (!QFile::remove(file))
            removed = false;
    if (folder && QFileInfo::exists(work) && !QDir().rmdir(work))
        removed = false;
    return removed;
}

bool RemoveWorkFile(const QString& work)
{
    const QStringList files = baseFiles(work) << WorkLockFile(work);
    if (std::none_of(files.begin(), files.end(), [](const QString& file) { return QFileInfo::exists(file) || isLink(file); }))
        return true;
    return RemoveLeftover(work);
}

QString ConversionFileTemplate(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("ombrelys-conversion-XXXXXX.tmp"));
}

void RememberConversionFolder(const QString& folder)
{
    QStringList folders = conversionFolders();
    if (folders.contains(normalFolder(folder)))
        return;
    folders << normalFolder(folder);
    setConversionFolders(folders);
}

void RemoveLeftoverConversions(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList({kConversionLocks}, QDir::Files | QDir::Hidden | QDir::System))
        if (kConversionLock.match(name).hasMatch())
            RemoveLeftover(dir.filePath(name).chopped(kLockSuffix.size()));
    // A conversion running elsewhere, or a leftover that could not go, keeps the folder in mind.
    QStringList folders = conversionFolders();
    if (!holdsConversions(dir) && folders.removeAll(normalFolder(folder)) > 0)
        setConversionFolders(folders);
}

void RemoveLeftovers(const QString& basePath)
{
    QStringList folders = conversionFolders();
    if (!basePath.isEmpty()) {
        RemoveWorkFile(ImportWorkFile(basePath));
        if (const QString folder = normalFolder(QFileInfo(basePath).absolutePath()); !folders.contains(folder))
            folders << folder;
    }
    for (const QString& folder : folders)
        RemoveLeftoverConversions(folder);
    RemoveLeftoverStagingFolders();
}

} // namespace import
