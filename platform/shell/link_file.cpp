/*
 * Turns a LinkFile into a freedesktop desktop entry of type Link and writes it. The file name is
 * normalised first, so the file written ends in ".desktop" in some letter case. A local target
 * becomes a percent-encoded file URL, while a target with a scheme of two or more letters is
 * written as given.
 */
#include "platform/shell/link_file.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/shell/desktop_entry.h"

namespace shell {

QString linkFilePath(const QString& path)
{
    const QString desktop = QStringLiteral(".desktop");
    // Example: "Notes.LNK" becomes "Notes.desktop"; chopped(4) drops the four characters of
    // ".lnk".
    if (path.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive))
        return path.chopped(4) + desktop;
    if (path.endsWith(desktop, Qt::CaseInsensitive))
        return path;
    return path + desktop;
}

QString writeLinkFile(const QString& path, const LinkFile& link)
{
    if (path.isEmpty() || link.target.isEmpty())
        return QString();
    const QString file = linkFilePath(path);
    const QUrl asUrl(link.target);
    const bool hasScheme = asUrl.isValid() && asUrl.scheme().size() > 1; // "C:" is no scheme
    const QString url = hasScheme ? link.target : QUrl::fromLocalFile(QDir::cleanPath(link.target)).toString(QUrl::FullyEncoded);

    DesktopEntry entry;
    entry.set(QStringLiteral("Type"), QStringLiteral("Link"));
    // Without a name, the shown name is the written file's base name: "Notes.desktop" shows
    // "Notes".
    entry.set(QStringLiteral("Name"), link.name.isEmpty() ? QFileInfo(file).completeBaseName() : link.name);
    if (!link.comment.isEmpty())
        entry.set(QStringLiteral("Comment"), link.comment);
    if (!link.icon.isEmpty())
        entry.set(QStringLiteral("Icon"), link.icon);
    entry.set(QStringLiteral("URL"), url);
    return writeDesktopEntry(file, entry) ? file : QString();
}

} // namespace shell
