#pragma once

// The older base that an import reads: a Jet file of the earlier program, copied by the
// helper program ombrel-jetread into a staging base of our layer in a temporary folder. The
// program never opens the Jet file itself: a damaged file ends the helper, never the program.

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include "import/leftovers.h"
#include "platform/db/database.h"

// The staging base, read-only by agreement: the importers read it through recordsets.
// Closing it (its destruction) removes its folder, and then the lock that marks the folder
// as the run's own.
class OldBase
{
public:
    OldBase(std::unique_ptr<QTemporaryDir> folder, db::DatabasePtr base, std::unique_ptr<import::WorkLock> lock = nullptr);
    ~OldBase();
    OldBase(const OldBase&) = delete;
    OldBase& operator=(const OldBase&) = delete;

    db::Database& database() const { return *m_base; }
    QString folder() const { return m_folder->path(); }

private:
    std::unique_ptr<import::WorkLock> m_lock;
    std::unique_ptr<QTemporaryDir> m_folder;
    db::DatabasePtr m_base;
};

struct OldBaseOpening
{
    std::unique_ptr<OldBase> base; // null when refused
    QString reason;                // when refused: the file and why, on one line
};

// Asks for the older base to import ("Fichiers KRXBase (*.mdb)|*.mdb|"), offering
// InitialName first; an empty text when the user cancels.
QString GetOldBaseFileName(const QString& InitialName);

// The time a file of this size is given to be copied: longer than a sound file needs.
std::chrono::milliseconds oldBaseTimeLimit(const QString& file);

// Copies the file into a staging base and checks that it is of the older layout (it holds
// the tables TypesMort and TypesBiol) and that the keys the import links records by are
// unique. Refused, with the reason: a file that is no Jet file, that is damaged or
// truncated, whose password is neither empty nor the setting "Jet.MotDePasse", a copy that
// ends in a crash or outlasts the time limit, a base of another layout, and a key held by
// two rows of its table (named with its table). A refusal leaves no staging folder behind.
// While the reader copies, the window is repainted (the user's input waits) and the main
// window's status names the file.
OldBaseOpening OpenOldBase(const QString& file, std::chrono::milliseconds timeLimit);
OldBaseOpening OpenOldBase(const QString& file);

// The same copy, whatever the layout of the file; the caller checks the tables it needs.
OldBaseOpening OpenJetCopy(const QString& file, std::chrono::milliseconds timeLimit);

// Removes the staging folders that an interrupted copy left in the temporary folder: those
// whose lock no running program holds, and which hold nothing but what a copy writes.
void RemoveLeftoverStagingFolders();
