#pragma once

// The work files and folders of imports and conversions, and what an interrupted one (a
// kill, a crash, a power cut) leaves behind. A run holds a lock file for each of its work
// files and folders while they exist; the lock names the program holding it, and the system
// releases it when that program ends. Whatever a run finds under a lock that no running
// program holds is an interrupted run's leftover, and only that is ever removed. The import's
// work file bears the base's own name and goes whenever no running program holds its lock; a
// conversion's temporary base or a staging folder without its lock, under another name, or
// with other contents than a run writes, is left as it is.

#include <QString>

#include <memory>

class QLockFile;

namespace import {

// A run's hold on a work file or folder, through the lock file at lockPath, for as long as
// it lives; the lock file goes with it.
class WorkLock
{
public:
    explicit WorkLock(const QString& lockPath);
    ~WorkLock();
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;

    // False when a running program holds the lock, or the lock file cannot be written.
    bool held() const;
    // True when a running program holds the lock.
    bool heldElsewhere() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The lock file of a work file: beside it, under its name and ".lock".
QString WorkLockFile(const QString& work);

// Removes the base file at path with the engine's files beside it (its log and its index); the
// caller holds its lock. False when one of them could not be removed.
bool RemoveBaseFiles(const QString& path);

// Removes the work file with the engine's files beside it unless a running program holds its
// lock. False when one does, or a file could not be removed.
bool RemoveWorkFile(const QString& work);

// The template of a conversion's temporary base in the folder of the new base.
QString ConversionFileTemplate(const QString& folder);

// Removes the conversions' temporary bases left in the folder, each with its lock.
void RemoveLeftoverConversions(const QString& folder);

// What an interrupted import or conversion left beside the base at basePath (its import work
// file, the conversions' temporary bases of its folder) and in the temporary folder (the Jet
// reader's staging folders): what a start clears before it opens the base. An empty path
// clears the temporary folder alone.
void RemoveLeftovers(const QString& basePath);

} // namespace import
