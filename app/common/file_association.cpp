/*
 * Writes and reads a per-user association of ".obx" files with the running program through the
 * shell helpers, and answers a few registry-style lookups from the association it reads back.
 * RegisterBaseFileType builds the association from the title, the extension, the MIME type and the
 * command "program %f". GetRegString reads that association again and maps each known key to one
 * of its fields. VerifyBaseFileType reads the command through GetRegString, compares it with the
 * program's own path and rewrites the association only when the user answers Yes.
 */
#include "common/file_association.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/desktop/message_service.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/file_association.h"

namespace {

const QString kExtension = QStringLiteral(".obx");

QString title()
{
    return desktop::defaultTitle();
}

QString programPath()
{
    return QCoreApplication::applicationFilePath();
}

// Each of the desktop field codes, for one or many files or URLs, stands for the opened file.
bool isFieldCode(const QString& argument)
{
    static const QStringList codes = {QStringLiteral("%f"), QStringLiteral("%F"), QStringLiteral("%u"),
                                      QStringLiteral("%U")};
    return codes.contains(argument);
}

// The command as the association runs it, each argument in double quotes and the file as "%1".
QString commandText(const QStringList& command)
{
    QStringList quoted;
    for (const QString& argument : command)
        quoted.append(QLatin1Char('"') + (isFieldCode(argument) ? QStringLiteral("%1") : argument) + QLatin1Char('"'));
    return quoted.join(QLatin1Char(' '));
}

// Both "/" and "\" are accepted as separators in a subkey, since the known keys are compared in
// their "\" form.
QString keyOf(const QString& subKey)
{
    QString key = subKey;
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return key;
}

} // namespace

QString BaseFileMimeType()
{
    return QStringLiteral("application/x-ombrelys");
}

void RegisterBaseFileType()
{
    const QString dataHome = shell::userDataHome();
    const shell::FileTypeAssociation association{title(), QStringLiteral("Base ") + title(), kExtension,
                                                 BaseFileMimeType(), {programPath(), QStringLiteral("%f")}};
    // The caches are refreshed only after the association was written.
    if (shell::writeFileAssociation(association, dataHome))
        shell::refreshAssociationCaches(dataHome);
}

QString GetRegString(qint32 root, const QString& subKey, const QString& valueName)
{
    // Only the default value of a key exists, so any named value is empty.
    if (!valueName.isEmpty())
        return QString();
    const auto association = shell::readFileAssociation(title(), shell::userDataHome());
    // An association for another extension counts as absent.
    if (!association || association->extension.compare(kExtension, Qt::CaseInsensitive) != 0)
        return QString();
    const QString key = keyOf(subKey);
    const auto is = [&key](const QString& name) { return key.compare(name, Qt::CaseInsensitive) == 0; };
    if (root == HKEY_CLASSES_ROOT) {
        if (is(title() + QStringLiteral("\\shell\\open\\command")))
            return commandText(association->command);
        if (is(title()))
            return association->description;
        if (is(kExtension))
            return association->name;
    } else if (root == HKEY_LOCAL_MACHINE && is(QStringLiteral("Software\\") + title())) {
        // The program's path as the command holds it, its first argument.
        return association->command.first();
    }
    return QString();
}

bool VerifyBaseFileType()
{
    QString command = GetRegString(HKEY_CLASSES_ROOT, title() + QStringLiteral("\\shell\\open\\command"), QString());
    // Stripping the quotes and the file field turns "\"/opt/app/bin/app\" \"%1\"" into
    // "/opt/app/bin/app"; false then means the association already runs this program.
    command.remove(QLatin1Char('"'));
    command.remove(QStringLiteral("%1"));
    command = command.trimmed();
    // Paths of this system tell letter case apart: another case is another program.
    if (command == QDir::cleanPath(programPath()))
        return false;
    const int answer = desktop::MsgBox(QStringLiteral("Les fichiers OBX ne sont pas correctement associés à Ombrelys\r\n"
                                                      "Souhaitez-vous corriger l'association dans les types de fichiers du bureau ?"),
                                       desktop::vbYesNo + desktop::vbExclamation,
                                       title() + QStringLiteral(": Registration"));
    if (answer != desktop::vbYes)
        return false;
    RegisterBaseFileType();
    return true;
}
