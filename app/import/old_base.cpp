#include "import/old_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "common/file_dialog.h"
#include "import/import_log.h"
#include "registry/ini_file.h"

namespace {

constexpr int kOldBaseFiles = 11;
const QString kHelperName = QStringLiteral("ombrel-jetread");
const QString kStagingName = QStringLiteral("staging.obx");
const QString kAnswerName = QStringLiteral("answer.txt");
constexpr qint64 kAnswerLength = 1024;

// The helper's one-line answer: the last line it wrote, cut to a sensible length.
QString helperAnswer(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    if (file.size() > kAnswerLength)
        file.seek(file.size() - kAnswerLength);
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

// Runs the helper on the file; an empty text when the staging base was made, else why not.
QString runHelper(const QString& file, const QDir& folder, std::chrono::milliseconds timeLimit)
{
    const QString helper = QDir(QCoreApplication::applicationDirPath()).filePath(kHelperName);
    if (!QFileInfo(helper).isExecutable())
        return QStringLiteral("le lecteur des bases Jet (%1) est introuvable").arg(kHelperName);
    QProcess process;
    process.setStandardOutputFile(folder.filePath(kAnswerName));
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(helper, {file, folder.filePath(kStagingName)});
    if (!process.waitForStarted())
        return QStringLiteral("le lecteur des bases Jet ne démarre pas (%1)").arg(process.errorString());
    // The password goes on the helper's input, where no other user can read it.
    process.write(ReadSetting(QStringLiteral("Jet.MotDePasse")).toUtf8() + '\n');
    process.closeWriteChannel();
    if (!process.waitForFinished(int(timeLimit.count()))) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("la lecture n'a pas fini en %1 s").arg(timeLimit.count() / 1000.0);
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("le lecteur s'est arrêté sur ce fichier");
    const QString answer = helperAnswer(folder.filePath(kAnswerName));
    if (process.exitCode() != 0)
        return answer.isEmpty() ? QStringLiteral("le lecteur a échoué (%1)").arg(process.exitCode()) : answer;
    return QString();
}

// Why the staging base is not of the older layout; empty when it is.
QString layoutFault(const db::Database& base)
{
    for (const QString& table : {QStringLiteral("TypesMort"), QStringLiteral("TypesBiol")})
        if (!base.FindTableDef(table))
            return QStringLiteral("la base n'a pas la table %1").arg(table);
    return QString();
}

OldBaseOpening refusal(const QString& file, const QString& why)
{
    OldBaseOpening opening;
    opening.reason = QDir::toNativeSeparators(file) + QStringLiteral(" : ") + why;
    qCInfo(lcImport).noquote() << "older base refused:" << opening.reason;
    return opening;
}

} // namespace

OldBase::OldBase(std::unique_ptr<QTemporaryDir> folder, db::DatabasePtr base)
    : m_folder(std::move(folder)), m_base(std::move(base))
{
}

OldBase::~OldBase()
{
    try {
        m_base->Close();
    } catch (const db::Error& e) {
        qCWarning(lcImport) << "staging base close refused:" << e.number() << e.description();
    }
    m_base.reset();
}

QString GetOldBaseFileName(const QString& InitialName)
{
    return ShowFileDialog(false, kOldBaseFiles, InitialName);
}

std::chrono::milliseconds oldBaseTimeLimit(const QString& file)
{
    // A sound file reads at several megabytes a second; a hang is what the limit is for.
    const qint64 megabytes = QFileInfo(file).size() >> 20;
    return std::chrono::seconds(std::max<qint64>(30, 2 * megabytes));
}

OldBaseOpening OpenOldBase(const QString& file)
{
    return OpenOldBase(file, oldBaseTimeLimit(file));
}

OldBaseOpening OpenOldBase(const QString& file, std::chrono::milliseconds timeLimit)
{
    OldBaseOpening opening = OpenJetCopy(file, timeLimit);
    if (!opening.base)
        return opening;
    if (const QString why = layoutFault(opening.base->database()); !why.isEmpty())
        return refusal(file, why);
    return opening;
}

OldBaseOpening OpenJetCopy(const QString& file, std::chrono::milliseconds timeLimit)
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return refusal(file, QStringLiteral("pas de dossier temporaire (%1)").arg(folder->errorString()));
    const QDir dir(folder->path());
    if (const QString why = runHelper(file, dir, timeLimit); !why.isEmpty())
        return refusal(file, why);
    db::DatabasePtr base;
    try {
        base = db::OpenDatabase(dir.filePath(kStagingName));
    } catch (const db::Error& e) {
        return refusal(file, QStringLiteral("la base de transfert ne s'ouvre pas (%1)").arg(e.description()));
    }
    OldBaseOpening opening;
    opening.base = std::make_unique<OldBase>(std::move(folder), std::move(base));
    return opening;
}
