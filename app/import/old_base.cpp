#include "import/old_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

#include "common/file_dialog.h"
#include "import/import_log.h"
#include "platform/db/jet_quote.h"
#include "platform/db/page_cache.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "registry/ini_file.h"

namespace {

constexpr int kOldBaseFiles = 11;
const QString kHelperName = QStringLiteral("ombrel-jetread");
const QString kStagingName = QStringLiteral("staging.obx");
const QString kAnswerName = QStringLiteral("answer.txt");
constexpr qint64 kAnswerLength = 1024;
constexpr int kStagingCacheKiB = 2048;
// QTemporaryDir puts letters and digits in place of the template's six X.
const QString kStagingFolderTemplate = QStringLiteral("ombrelys-lecture-XXXXXX");
const QRegularExpression kStagingLock(QStringLiteral("^ombrelys-lecture-[0-9A-Za-z]{6}\\.lock$"));

// The keys the import links records by, table by table. The older program kept each unique
// by an index, which a damaged or hand-edited file may lack: a key held twice would copy
// the rows that join it twice, or link them to whichever copy came last.
const struct
{
    const char* table;
    const char* key;
} kOlderKeys[] = {
    {"Taxa", "ID Taxon"},         {"Botanistes", "ID Botaniste"}, {"Georef", "ID Georef"},
    {"TypesBiol", "ID TypBio"},   {"Individus", "ID Individu"},   {"Observations", "ID Observation"},
    {"Collections", "ID Collec"}, {"CauseMort", "ID Cause"},      {"TypesMort", "ID TypeMort"},
    {"Phénologies", "ID phénol"}, {"Milieux", "ID Milieu"},
};

void showStatus(const QString& text)
{
    if (registry::MainWindowHost* host = registry::mainWindowHost())
        host->ShowStatus(text);
}

// Waits for the helper's end, or the time limit, keeping the windows painted; the user's
// input waits until the copy ends. False at the time limit.
bool waitForHelper(QProcess& process, std::chrono::milliseconds timeLimit)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool finished = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeLimit);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished || process.state() == QProcess::NotRunning;
}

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
    // The helper ends with the program: killed, it would leave a copy running on nothing.
    const pid_t program = ::getpid();
    process.setChildProcessModifier([program] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program)
            ::_exit(1);
    });
    process.start(helper, {file, folder.filePath(kStagingName)});
    if (!process.waitForStarted())
        return QStringLiteral("le lecteur des bases Jet ne démarre pas (%1)").arg(process.errorString());
    // The password goes on the helper's input, where no other user can read it.
    process.write(ReadSetting(QStringLiteral("Jet.MotDePasse")).toUtf8() + '\n');
    process.closeWriteChannel();
    showStatus(QStringLiteral("Lecture de %1...").arg(QFileInfo(file).fileName()));
    if (!waitForHelper(process, timeLimit)) {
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

// Why the keys of the staging base cannot link its records: the first key held by two rows
// of its table; empty when every key is unique.
QString keyFault(db::Database& base)
{
    for (const auto& older : kOlderKeys) {
        const QString table = QString::fromUtf8(older.table);
        const QString key = QString::fromUtf8(older.key);
        const db::TableDefPtr def = base.FindTableDef(table);
        if (!def || !def->FindField(key))
            continue;
        const db::RecordsetPtr twice = base.OpenRecordset(QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 Is Not Null GROUP BY %1 "
                                                                         "HAVING COUNT(*) > 1 ORDER BY %1")
                                                              .arg(db::bracketJetName(key), db::bracketJetName(table)));
        const QString fault = twice->IsEOF() ? QString()
                                             : QStringLiteral("la clé %1 = %2 est portée par %3 lignes de la table %4 : "
                                                              "l'importation doublerait ou relierait mal leurs fiches")
                                                   .arg(key, twice->Fields(0).Value().toString(),
                                                        QString::number(twice->Fields(1).Value().toLongLong()), table);
        twice->Close();
        if (!fault.isEmpty())
            return fault;
    }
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

OldBase::OldBase(std::unique_ptr<QTemporaryDir> folder, db::DatabasePtr base, std::unique_ptr<import::WorkLock> lock)
    : m_lock(std::move(lock)), m_folder(std::move(folder)), m_base(std::move(base))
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
    try {
        if (const QString why = keyFault(opening.base->database()); !why.isEmpty())
            return refusal(file, why);
    } catch (const db::Error& e) {
        return refusal(file, QStringLiteral("la base de transfert ne se lit pas (%1)").arg(e.description()));
    }
    return opening;
}

OldBaseOpening OpenJetCopy(const QString& file, std::chrono::milliseconds timeLimit)
{
    RemoveLeftoverStagingFolders();
    // Declared first, so that it goes last: the folder goes before its lock.
    std::unique_ptr<import::WorkLock> lock;
    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(kStagingFolderTemplate));
    if (!folder->isValid())
        return refusal(file, QStringLiteral("pas de dossier temporaire (%1)").arg(folder->errorString()));
    lock = std::make_unique<import::WorkLock>(import::WorkLockFile(folder->path()));
    if (!lock->held())
        return refusal(file, QStringLiteral("le dossier temporaire est verrouillé (%1)").arg(folder->path()));
    const QDir dir(folder->path());
    if (const QString why = runHelper(file, dir, timeLimit); !why.isEmpty())
        return refusal(file, why);
    db::DatabasePtr base;
    try {
        base = db::OpenDatabase(dir.filePath(kStagingName));
        // The import reads the copy once through, table by table.
        db::SetPageCache(*base, kStagingCacheKiB);
    } catch (const db::Error& e) {
        return refusal(file, QStringLiteral("la base de transfert ne s'ouvre pas (%1)").arg(e.description()));
    }
    OldBaseOpening opening;
    opening.base = std::make_unique<OldBase>(std::move(folder), std::move(base), std::move(lock));
    return opening;
}

void RemoveLeftoverStagingFolders()
{
    const QDir temp = QDir::temp();
    const QStringList written = {kStagingName, kStagingName + QStringLiteral("-journal"), kStagingName + QStringLiteral("-wal"),
                                 kStagingName + QStringLiteral("-shm"), kAnswerName};
    for (const QString& name : temp.entryList({QStringLiteral("ombrelys-lecture-*.lock")}, QDir::Files | QDir::Hidden | QDir::System))
        if (kStagingLock.match(name).hasMatch())
            import::RemoveLeftover(temp.filePath(name).chopped(QStringLiteral(".lock").size()), written);
}
