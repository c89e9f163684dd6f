#pragma once

// The work files and folders of imports and conversions, and what an interrupted one (a
// kill, a crash, a power cut) leaves behind. A run holds a lock file for each of its work
// files and folders while they exist; the lock names the program holding it, and the system
// releases it when that program ends. One rule tells a leftover: the run's lock file is
// beside it and no running program holds that lock, it is no link, it holds only what a run
// writes, and no program has a base among it open. Only that is ever removed; a file of the
// same name without its lock, a link, or a base that another program opened stays as it is.

#include <QString>
#include <QStringList>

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

// Removes the work file at work (with the engine's files beside it), or the work folder at
// work when `written` names the files a run writes in it, when the rule above tells it for an
// interrupted run's leftover. False when it is not one, or a file could not be removed.
bool RemoveLeftover(const QString& work, const QStringList& written = {});

// Removes the work file when it is a leftover. True when nothing of it is left.
bool RemoveWorkFile(const QString& work);

// The template of a conversion's temporary base in the folder of the new base.
QString ConversionFileTemplate(const QString& folder);

// Records in the settings the folder where a conversion writes its temporary base, so that
// the next start clears it when the conversion is interrupted, wherever the folder is.
void RememberConversionFolder(const QString& folder);

// Removes the conversions' temporary bases left in the folder, each with its lock; the
// settings forget the folder once no conversion's base is left in it.
void RemoveLeftoverConversions(const QString& folder);

// What an interrupted import or conversion left beside the base at basePath (its import work
// file, the conversions' temporary bases of its folder), in the folders where a conversion
// started, and in the temporary folder (the Jet reader's staging folders): what a start
// clears before it opens the base. An empty path leaves the base's folder out.
void RemoveLeftovers(const QString& basePath);

} // namespace import
