#pragma once

// A library is loaded first in a short-lived helper process, "ombrel-trialload": the checks
// of elf_image.h read the file, but not everything the system's loader reads (symbol,
// version and relocation tables, initialisation functions), and a library damaged there
// kills the process that loads it. The program loads only a library whose trial ended well,
// and remembers each such library by its file's identity, so that an unchanged library is
// not tried again at the next start-up.

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/plugins/plugin_loader.h"

namespace plugins::detail {

// What tells one state of a file from another: a copy, a rewrite in place or a change of
// its attributes changes at least one of these.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds: the status change, which no user can set back

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at the path; nothing when it cannot be read.
OMBREL_PLUGINS_EXPORT std::optional<FileIdentity> IdentityOf(const QString& path);

// The libraries that loaded well, each by its path and identity: in a file kept from run to
// run, or, without a file, for this process only. A record that cannot be read holds
// nothing; one that cannot be written is only logged.
class OMBREL_PLUGINS_EXPORT LoadRecord
{
public:
    explicit LoadRecord(const QString& file);

    bool holds(const QString& path, const FileIdentity& identity) const;
    // Replaces what the record held for the path.
    void add(const QString& path, const FileIdentity& identity) const;

private:
    QString m_file;
};

// The helper's answer: one line on its standard output, "ombrel-trialload N REASON", N the
// number of the LoadError (0 when the library loaded and created its Plugin). The line is
// found by its start among whatever the library itself may print.
OMBREL_PLUGINS_EXPORT QByteArray TrialAnswerLine(LoadError error, const QString& reason);

struct TrialAnswer
{
    std::optional<LoadError> error; // nothing when no well-formed line was found
    QString reason;
};

// The last answer line of the output.
OMBREL_PLUGINS_EXPORT TrialAnswer ReadTrialAnswer(const QByteArray& output);

// Loads the library "<folder>/<fileName>" in the helper program and creates its Plugin
// there. Answers LoadError::None when that went well; otherwise the refusal that the helper
// gave, or why the helper could not give one (missing, killed by a signal, stopped by the
// system's loader, out of time). A refusal the helper gave is given again, without a trial,
// for the same name and the file in the same state for the rest of the process.
LoadResult TryInHelper(const TrialLoad& trial, const QString& folder, const QString& fileName, const QString& filePath,
                       const FileIdentity& identity);

} // namespace plugins::detail
