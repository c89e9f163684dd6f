/*
 * Registers a file type for the user: a shared-mime-info package naming the MIME type and its
 * "*.ext" glob, plus a hidden desktop entry whose Exec and MimeType keys link the type to a
 * command, both under the data home and named after the lowercased association name.
 * readFileAssociation rebuilds the association from the two files, and refreshAssociationCaches
 * runs the desktop's cache tools on the two folders. The caches should be refreshed only after the
 * files are written.
 */
#include "platform/shell/file_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/shell/desktop_entry.h"

namespace shell {

namespace {

const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// Lowercasing makes names that differ only in case share the same two files.
QString fileStem(const QString& name)
{
    return name.toLower();
}

bool writeMimePackage(const FileTypeAssociation& association, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kMimeNamespace);
    xml.writeStartElement(kMimeNamespace, QStringLiteral("mime-info"));
    xml.writeStartElement(kMimeNamespace, QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), association.mimeType);
    xml.writeTextElement(kMimeNamespace, QStringLiteral("comment"), association.description);
    xml.writeEmptyElement(kMimeNamespace, QStringLiteral("glob"));
    // The extension is taken to carry its dot: ".omb" gives "*.omb", which readFileAssociation
    // turns back into ".omb" by dropping the star.
    xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*") + association.extension);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // On a writer error the file is not committed, so the uncommitted save file is dropped and the
    // old package stays.
    return !xml.hasError() && file.commit();
}

struct MimePackage {
    QString comment;
    QStringList globs;
};

// Returns nothing for a missing or malformed file, or when no mime-type element has the given
// type. Each element of that type adds its globs to one result, and the last comment without
// xml:lang wins, so translated comments are ignored.
std::optional<MimePackage> readMimePackage(const QString& path, const QString& mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    std::optional<MimePackage> found;
    bool inType = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("mime-type")) {
            // Being set at each mime-type start, this also keeps found non-empty whenever the
            // branches below dereference it.
            inType = xml.attributes().value(QLatin1String("type")) == mimeType;
            if (inType && !found)
                found = MimePackage{};
        } else if (xml.isEndElement() && xml.name() == QLatin1String("mime-type")) {
            inType = false;
        } else if (inType && xml.isStartElement() && xml.name() == QLatin1String("comment")
                   && xml.attributes().value(QLatin1String("xml:lang")).isEmpty()) {
            found->comment = xml.readElementText();
        } else if (inType && xml.isStartElement() && xml.name() == QLatin1String("glob")) {
            found->globs.append(xml.attributes().value(QLatin1String("pattern")).toString());
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return found;
}

void runTool(const QString& tool, const QStringList& arguments)
{
    // A tool not found on PATH is skipped without a word; its exit status and output are never
    // looked at.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits at most 30 seconds, then kills the tool so start-up cannot hang on it.
    if (process.waitForStarted() && !process.waitForFinished(30000))
        process.kill();
}

} // namespace

QString desktopEntryPath(const QString& name, const QString& dataHome)
{
    return dataHome + QStringLiteral("/applications/") + fileStem(name) + QStringLiteral(".desktop");
}

QString mimePackagePath(const QString& name, const QString& dataHome)
{
    return dataHome + QStringLiteral("/mime/packages/") + fileStem(name) + QStringLiteral(".xml");
}

bool writeFileAssociation(const FileTypeAssociation& association, const QString& dataHome)
{
    // Both files are written even when the first fails; the result is true only when both were
    // written.
    const bool mimeWritten = writeMimePackage(association, mimePackagePath(association.name, dataHome));

    QStringList quoted;
    for (const QString& argument : association.command) {
        // Field codes stay bare; everything else is quoted as needed.
        quoted.append(argument.size() == 2 && argument.startsWith(QLatin1Char('%')) ? argument
                                                                                    : quoteExecArgument(argument));
    }
    DesktopEntry entry;
    entry.set(QStringLiteral("Type"), QStringLiteral("Application"));
    entry.set(QStringLiteral("Name"), association.name);
    entry.set(QStringLiteral("Comment"), association.description);
    entry.set(QStringLiteral("Exec"), quoted.join(QLatin1Char(' ')));
    // The list form needs the closing ";", e.g. "application/x-omb;".
    entry.set(QStringLiteral("MimeType"), association.mimeType + QLatin1Char(';'));
    // The association only: the program gets no menu entry of its own.
    entry.set(QStringLiteral("NoDisplay"), QStringLiteral("true"));
    const bool entryWritten = writeDesktopEntry(desktopEntryPath(association.name, dataHome), entry);
    return mimeWritten && entryWritten;
}

// Needs an Application entry with a non-empty command; then tries each listed MIME type in turn
// and answers with the first whose package has a glob starting "*.". The name comes from the
// entry, the description from the package comment.
std::optional<FileTypeAssociation> readFileAssociation(const QString& name, const QString& dataHome)
{
    const auto entry = readDesktopEntry(desktopEntryPath(name, dataHome));
    if (!entry || entry->value(QStringLiteral("Type")) != QLatin1String("Application"))
        return std::nullopt;
    const auto command = splitExec(entry->value(QStringLiteral("Exec")));
    if (!command || command->isEmpty())
        return std::nullopt;
    const QStringList mimeTypes =
        entry->value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& mimeType : mimeTypes) {
        const auto package = readMimePackage(mimePackagePath(name, dataHome), mimeType);
        if (!package)
            continue;
        for (const QString& glob : package->globs) {
            if (glob.startsWith(QStringLiteral("*.")))
                return FileTypeAssociation{entry->value(QStringLiteral("Name")), package->comment, glob.mid(1),
                                           mimeType, *command};
        }
    }
    return std::nullopt;
}

void refreshAssociationCaches(const QString& dataHome)
{
    // The MIME database goes first, so the types named by the desktop entries are known when the
    // desktop database is rebuilt.
    runTool(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")});
    runTool(QStringLiteral("update-desktop-database"), {dataHome + QStringLiteral("/applications")});
}

} // namespace shell
