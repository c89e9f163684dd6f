/*
 * Tries a plug-in library in a separate helper process and remembers the files that passed, so
 * that a library that crashes or hangs stops the helper instead of this program. TryInHelper
 * starts the helper with the folder and file name and waits within the time limit. It then reads
 * the last answer line from the helper's standard output, which TrialAnswerLine writes and
 * ReadTrialAnswer parses, along with its last error line. Refusals are cached for the process,
 * keyed by name and file identity. LoadRecord keeps identity lines built from IdentityOf, either
 * in a record file rewritten whole or in memory under g_thisRunLock. PluginLoader::open calls
 * holds() first, runs a trial only on a miss, and calls add() once the library has loaded in this
 * process.
 */
#include "platform/plugins/trial_load.h"

#include <csignal>
#include <cstring>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>

namespace plugins::detail {

namespace {

Q_LOGGING_CATEGORY(lcPlugins, "ombrel.plugins")

const QString kHelperName = QStringLiteral("ombrel-trialload");
// ReadTrialAnswer ignores every line without this prefix, so anything else a library prints to
// standard output is not taken as an answer.
const QByteArray kAnswerStart = QByteArrayLiteral("ombrel-trialload ");
// Every heading line starts with '#', which readRecord skips, so each rewrite of the record keeps
// a single heading.
const QByteArray kRecordHeading = QByteArrayLiteral(
    "# Plug-in libraries that loaded well, each by its file's device, inode, size, times and path.\n"
    "# The program tries a library again in its helper when the file differs; removing a line,\n"
    "# or this file, makes it try them all.\n");
// A record larger than this is no record of ours: read as empty, it is rewritten.
constexpr qint64 kRecordLimit = 1 << 20;
// What is kept of the helper's messages for a refusal.
constexpr qsizetype kMessageLimit = 400;

// The record of this process, when no file keeps it, and the refusals the helper gave in
// this process, by the name asked for and the file's line.
QMutex g_thisRunLock;
// Holds identity lines in the same form as a record file's, and is used only when no record file
// is named.
QList<QByteArray> g_thisRun;
// Only refusals are stored here. A changed file, or the same file under another name, gets a new
// key and is tried again.
QHash<QByteArray, TrialAnswer> g_refusals;

qint64 nanoseconds(const timespec& time)
{
    // Puts seconds and nanoseconds into one count: 2 s and 5 ns give 2000000005.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

QByteArray encodedPath(const QString& path)
{
    // Percent-encoding every byte except unreserved characters and '/' keeps spaces and newlines
    // out of a path: "/a b.so" becomes "/a%20b.so". This keeps each record line to one line of
    // space-separated fields.
    return path.toUtf8().toPercentEncoding("/");
}

QByteArray lineOf(const QString& path, const FileIdentity& identity)
{
    // The path comes last so that linePathIs can match it as a suffix. A change to the device,
    // inode, size or either time produces a different line.
    return QByteArray::number(identity.device) + ' ' + QByteArray::number(identity.inode) + ' '
        + QByteArray::number(identity.size) + ' ' + QByteArray::number(identity.modified) + ' '
        + QByteArray::number(identity.changed) + ' ' + encodedPath(path);
}

bool linePathIs(const QByteArray& line, const QByteArray& encoded)
{
    // The leading space forces a match on the whole path: a line ending in "/y/x/lib.so" does not
    // match "/x/lib.so". An encoded path contains no raw space.
    return line.endsWith(' ' + encoded);
}

QList<QByteArray> readRecord(const QString& file)
{
    QFile input(file);
    // An unreadable file, or one larger than 1 MiB, reads as empty. Every library is then tried
    // again, and the next add() rewrites the file.
    if (!input.open(QIODevice::ReadOnly) || input.size() > kRecordLimit)
        return {};
    QList<QByteArray> lines;
    for (const QByteArray& line : input.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            lines.append(line);
    return lines;
}

void writeRecord(const QString& file, const QList<QByteArray>& lines)
{
    // QSaveFile writes a temporary file and replaces the record only on commit, so a reader sees
    // either the old content or the new content whole.
    QDir().mkpath(QFileInfo(file).path());
    QSaveFile output(file);
    if (output.open(QIODevice::WriteOnly)) {
        output.write(kRecordHeading);
        for (const QByteArray& line : lines)
            output.write(line + '\n');
        if (output.commit())
            return;
    }
    // A failed write is only logged. The load still succeeds, and since the line was not kept, the
    // library is tried again the next time a record is read.
    qCWarning(lcPlugins) << "record of the plug-ins that loaded well not written:" << file << output.errorString();
}

QString helperPath(const TrialLoad& trial)
{
    if (!trial.helper.isEmpty())
        return trial.helper;
    return QDir(QCoreApplication::applicationDirPath()).filePath(kHelperName);
}

// The last line the helper or the system's loader wrote on the error output, shortened.
QString lastMessage(const QByteArray& output)
{
    // Output that is empty or contains only blanks gives a single empty line, and so empty text.
    const QList<QByteArray> lines = output.trimmed().split('\n');
    QString line = QString::fromLocal8Bit(lines.last()).trimmed();
    if (line.size() > kMessageLimit)
        line = line.left(kMessageLimit) + QStringLiteral("…");
    return line;
}

// "11, SIGSEGV".
QString signalText(int number)
{
    // sigabbrev_np gives the name without "SIG", or null for a number it does not know; in that
    // case the number is shown alone.
    const char* abbreviation = sigabbrev_np(number);
    const QString name = abbreviation ? QStringLiteral(", SIG") + QLatin1String(abbreviation) : QString();
    return QString::number(number) + name;
}

LoadResult refuse(LoadError error, const QString& reason, const QString& filePath)
{
    LoadResult result;
    result.error = error;
    result.reason = reason;
    result.filePath = filePath;
    return result;
}

} // namespace

QByteArray TrialAnswerLine(LoadError error, const QString& reason)
{
    // Newlines become spaces so the reason fits on the single answer line: NoPlugin with reason
    // "x" gives "ombrel-trialload 8 x".
    QString oneLine = reason;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return kAnswerStart + QByteArray::number(int(error)) + ' ' + oneLine.toUtf8() + '\n';
}

TrialAnswer ReadTrialAnswer(const QByteArray& output)
{
    const QList<QByteArray> lines = output.split('\n');
    // Lines are scanned from the end, so the last line carrying the prefix decides, even when that
    // line is malformed.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->startsWith(kAnswerStart))
            continue;
        const QByteArray rest = line->mid(kAnswerStart.size());
        const qsizetype space = rest.indexOf(' ');
        bool number = false;
        // The number runs up to the first space. A non-number, or a value outside None to
        // NoPlugin, gives an empty answer, which TryInHelper turns into a failed trial.
        const int error = rest.left(space).toInt(&number);
        // Only what a load in the helper can answer: the helper itself tries nothing.
        if (!number || error < int(LoadError::None) || error > int(LoadError::NoPlugin))
            return {};
        return {LoadError(error), space < 0 ? QString() : QString::fromUtf8(rest.mid(space + 1))};
    }
    return {};
}

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat status;
    // stat follows links. A failed stat gives no identity, which PluginLoader::open treats as a
    // file that changed.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    // Both times are kept: the status-change time moves with any rewrite or permission change of
    // the inode, even when the modification time is set back.
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                        nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

LoadRecord::LoadRecord(const QString& file)
    : m_file(file)
{
}

bool LoadRecord::holds(const QString& path, const FileIdentity& identity) const
{
    // The exact line must be present, so the same path with any changed field is not held. The
    // record file is read again on every call.
    const QByteArray line = lineOf(path, identity);
    if (!m_file.isEmpty())
        return readRecord(m_file).contains(line);
    const QMutexLocker lock(&g_thisRunLock);
    return g_thisRun.contains(line);
}

void LoadRecord::add(const QString& path, const FileIdentity& identity) const
{
    const QByteArray encoded = encodedPath(path);
    const auto replace = [&](QList<QByteArray>& lines) {
        // Any earlier line for the same path is dropped first, so the record keeps one line per
        // path, holding its latest identity.
        lines.removeIf([&](const QByteArray& line) { return linePathIs(line, encoded); });
        lines.append(lineOf(path, identity));
    };
    if (m_file.isEmpty()) {
        const QMutexLocker lock(&g_thisRunLock);
        replace(g_thisRun);
        return;
    }
    QList<QByteArray> lines = readRecord(m_file);
    replace(lines);
    writeRecord(m_file, lines);
}

LoadResult TryInHelper(const TrialLoad& trial, const QString& folder, const QString& fileName, const QString& filePath,
                       const FileIdentity& identity)
{
    // The key joins the name asked for with the identity line, so a link name and the file it
    // leads to are cached separately.
    const QByteArray key = fileName.toUtf8() + '\n' + lineOf(filePath, identity);
    {
        const QMutexLocker lock(&g_thisRunLock);
        // A refusal already given in this process for the same key is returned without starting
        // the helper again.
        if (const auto earlier = g_refusals.constFind(key); earlier != g_refusals.cend())
            return refuse(*earlier->error, earlier->reason, filePath);
    }
    const QString helper = helperPath(trial);
    if (!QFileInfo(helper).isExecutable())
        return refuse(LoadError::NoTrial,
                      QStringLiteral("Le programme d'essai des compléments « %1 » est introuvable : la bibliothèque « %2 » "
                                     "n'est pas chargée sans essai.")
                          .arg(QDir::toNativeSeparators(helper), fileName),
                      filePath);
    QProcess process;
    // The helper ends with the program: killed, it would leave a library loading on nothing.
    const pid_t program = ::getpid();
    // Runs in the child before the helper starts: the kernel sends SIGKILL when the parent ends.
    // If this program had already ended before prctl took effect, the parent is by then another
    // process, so the child exits at once.
    process.setChildProcessModifier([program] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program)
            ::_exit(1);
    });
    process.start(helper, {folder, fileName});
    if (!process.waitForStarted())
        return refuse(LoadError::NoTrial,
                      QStringLiteral("Le programme d'essai des compléments ne démarre pas (%1) : la bibliothèque « %2 » "
                                     "n'est pas chargée sans essai.")
                          .arg(process.errorString(), fileName),
                      filePath);
    // A helper that does not finish in time is killed and reaped; the default limit of 15000 ms
    // shows as 15 s in the message.
    if (!process.waitForFinished(int(trial.timeLimit.count()))) {
        process.kill();
        process.waitForFinished();
        return refuse(LoadError::FailedTrial,
                      QStringLiteral("La bibliothèque « %1 » n'a pas fini de se charger en %2 s.")
                          .arg(fileName)
                          .arg(double(trial.timeLimit.count()) / 1000.0),
                      filePath);
    }
    const TrialAnswer answer = ReadTrialAnswer(process.readAllStandardOutput());
    const QString message = lastMessage(process.readAllStandardError());
    // The message is quoted as it stands, its own punctuation at its end.
    const QString said = message.isEmpty() ? QStringLiteral(".") : QStringLiteral(" : ") + message;
    if (process.exitStatus() == QProcess::CrashExit)
        return refuse(LoadError::FailedTrial,
                      QStringLiteral("La bibliothèque « %1 » arrête le programme qui la charge (signal %2)%3")
                          .arg(fileName, signalText(process.exitCode()), said),
                      filePath);
    // A refusal the helper gave is the one this process would give; anything else stopped it.
    const bool answered = answer.error && (process.exitCode() == 0) == (*answer.error == LoadError::None)
        && process.exitCode() <= 1;
    if (!answered)
        return refuse(LoadError::FailedTrial,
                      QStringLiteral("La bibliothèque « %1 » arrête le programme qui la charge (code de sortie %2)%3")
                          .arg(fileName)
                          .arg(process.exitCode())
                          .arg(said),
                      filePath);
    // An answer of None gives a result with no error and no Plugin. Only refusals are cached; a
    // success is recorded by the caller after its own load.
    LoadResult result = refuse(*answer.error, answer.reason, filePath);
    if (result.error != LoadError::None) {
        const QMutexLocker lock(&g_thisRunLock);
        g_refusals.insert(key, answer);
    }
    return result;
}

} // namespace plugins::detail
