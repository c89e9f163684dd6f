#pragma once

// Link files: freedesktop desktop entries of type Link, which file managers open as the
// file or address they point to. They stand for the shortcut files of other desktops.

#include <QString>

#include "platform/shell/shell_export.h"

namespace shell {

struct LinkFile {
    QString target;  // a local path or an address with its scheme
    QString name;    // the name shown; the file's base name when empty
    QString comment; // optional
    QString icon;    // optional: an icon name or an icon file
};

// The file name a link is written under: ".lnk" at the end of the given name becomes
// ".desktop", and a name without ".desktop" gets it.
OMBREL_SHELL_EXPORT QString linkFilePath(const QString& path);

// Writes the link file; returns the path written, or an empty text when it failed.
OMBREL_SHELL_EXPORT QString writeLinkFile(const QString& path, const LinkFile& link);

} // namespace shell
