#pragma once

// Freedesktop desktop entry files ("[Desktop Entry]" key files): what the program needs
// to write a file association and link files, and to read them back.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/shell/shell_export.h"

namespace shell {

// The user's own data folder: $XDG_DATA_HOME when it names an absolute folder,
// otherwise ~/.local/share. The program writes its desktop files nowhere else.
OMBREL_SHELL_EXPORT QString userDataHome();

// The keys of the "[Desktop Entry]" group, in file order, values unescaped.
class OMBREL_SHELL_EXPORT DesktopEntry
{
public:
    void set(const QString& key, const QString& value);
    QString value(const QString& key) const; // empty when absent
    bool contains(const QString& key) const;
    const QList<QPair<QString, QString>>& keys() const { return m_keys; }

private:
    QList<QPair<QString, QString>> m_keys;
};

// Escapes of string values: "\s", "\n", "\t", "\r" and "\\".
OMBREL_SHELL_EXPORT QString escapeValue(const QString& value);
OMBREL_SHELL_EXPORT QString unescapeValue(const QString& value);

// One argument of an Exec line, quoted when it holds a reserved character, so that a
// path cannot change what the line runs. A literal "%" is doubled.
OMBREL_SHELL_EXPORT QString quoteExecArgument(const QString& argument);
// Splits an Exec line (already unescaped) into its arguments; field codes such as
// "%f" come back as they are, "%%" as "%". Unbalanced quotes give nothing.
OMBREL_SHELL_EXPORT std::optional<QStringList> splitExec(const QString& exec);

// Writes the entry as a UTF-8 file, creating its folder; replaces the file whole or
// leaves the old one. Returns false when the file could not be written.
OMBREL_SHELL_EXPORT bool writeDesktopEntry(const QString& path, const DesktopEntry& entry);
// Reads the "[Desktop Entry]" group; nothing when the file is missing or has no such group.
OMBREL_SHELL_EXPORT std::optional<DesktopEntry> readDesktopEntry(const QString& path);

} // namespace shell
