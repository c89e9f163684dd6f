#pragma once

// A per-user file association: a MIME type for the file extension and a desktop entry
// whose Exec line opens such a file in the program. Both live in the user's own data
// folder ("mime/packages" and "applications"); nothing is written system-wide.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/shell/shell_export.h"

namespace shell {

struct FileTypeAssociation {
    QString name;        // the file class; names the desktop entry and the MIME package
    QString description; // shown for files of the type
    QString extension;   // with its dot: ".obx"
    QString mimeType;    // "application/x-..."
    QStringList command; // the program and its arguments; "%f" stands for the file
};

// Where the two files of an association named `name` lie under `dataHome`.
OMBREL_SHELL_EXPORT QString desktopEntryPath(const QString& name, const QString& dataHome);
OMBREL_SHELL_EXPORT QString mimePackagePath(const QString& name, const QString& dataHome);

// Writes (or rewrites) both files. Returns false when one could not be written.
OMBREL_SHELL_EXPORT bool writeFileAssociation(const FileTypeAssociation& association, const QString& dataHome);

// Reads the association back; nothing unless both files stand and agree: the desktop
// entry runs a command and lists the MIME type, which the package globs by the extension.
OMBREL_SHELL_EXPORT std::optional<FileTypeAssociation> readFileAssociation(const QString& name,
                                                                           const QString& dataHome);

// Rebuilds the desktop's caches of MIME types and desktop entries under `dataHome`, with
// the freedesktop tools when they are installed; without them nothing happens.
OMBREL_SHELL_EXPORT void refreshAssociationCaches(const QString& dataHome);

} // namespace shell
