#include "mainwindow/base_compaction.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include "mainwindow/mainwindow_log.h"
#include "platform/db/database.h"

namespace mainwindow {
namespace {

// The files the optimisation writes beside the base before they take their place.
const QString kPartSuffix = QStringLiteral(".part");
const QString kCompactSuffix = QStringLiteral(".compact");

// A name beside `path` that no file has yet.
QString freshNameBeside(const QString& path, const QString& suffix)
{
    for (int n = 0;; ++n) {
        const QString candidate = path + suffix + (n ? QString::number(n) : QString());
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Removes what an earlier optimisation of the base left beside it when it was stopped:
// its files named `path` + `suffix`, with or without a number, and their journals.
void removeLeftovers(const QString& path, const QString& suffix)
{
    const QFileInfo base(path);
    const QRegularExpression leftover(QStringLiteral("^") + QRegularExpression::escape(base.fileName() + suffix)
                                      + QStringLiteral("\\d*(-journal|-wal|-shm)?$"));
    QDir folder = base.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (leftover.match(name).hasMatch() && !folder.remove(name))
            qCWarning(lcMainWindow) << "could not remove the leftover" << folder.filePath(name);
    }
}

// Puts `from` in the place of `to` in one step: `to`, when it exists, is replaced whole
// or not at all.
bool replaceFile(const QString& from, const QString& to, QString& error)
{
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code)
        error = QStringLiteral("%1 n'a pas pu prendre la place de %2 : %3")
                    .arg(from, to, QString::fromLocal8Bit(code.message().c_str()));
    return !code;
}

// The tables of a base with their row counts.
QMap<QString, qint64> tableCounts(const QString& path)
{
    const db::DatabasePtr base = db::OpenDatabase(path);
    QMap<QString, qint64> counts;
    for (const db::TableDefPtr& table : base->TableDefs())
        counts.insert(table->Name(), table->RecordCount());
    base->Close();
    return counts;
}

// The compacted copy holds what the base holds: the same tables, as many rows in each.
bool sameContent(const QString& base, const QString& copy, QString& error)
{
    const QMap<QString, qint64> expected = tableCounts(base);
    const QMap<QString, qint64> found = tableCounts(copy);
    if (expected == found)
        return true;
    error = QStringLiteral("la copie compactée ne contient pas les mêmes tables ou enregistrements que la base");
    return false;
}

// A base still held open, or left open by a program that ended, may keep writes outside its
// file: a copy of the file alone would miss them.
bool isClosed(const QString& path, QString& error)
{
    if (db::IsClosedCleanly(path))
        return true;
    error = QStringLiteral("la base %1 est encore ouverte").arg(path);
    return false;
}

} // namespace

QString BackupFileName(const QString& path)
{
    return path + QStringLiteral(".bak");
}

bool KeepBackup(const QString& path, QString& error)
{
    if (!isClosed(path, error))
        return false;
    const QString backup = BackupFileName(path);
    removeLeftovers(backup, kPartSuffix);
    const QString partial = freshNameBeside(backup, kPartSuffix);
    if (!QFile::copy(path, partial)) {
        error = QStringLiteral("la copie de sauvegarde %1 n'a pas pu être écrite").arg(backup);
        QFile::remove(partial);
        return false;
    }
    if (!replaceFile(partial, backup, error)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool CompactInPlace(const QString& path, QString& error, const CompactFunction& compact)
{
    if (!isClosed(path, error))
        return false;
    removeLeftovers(path, kCompactSuffix);
    const QString compacted = freshNameBeside(path, kCompactSuffix);
    bool done = false;
    try {
        if (compact)
            compact(path, compacted);
        else
            db::CompactDatabase(path, compacted);
        done = QFileInfo(compacted).isFile() && sameContent(path, compacted, error);
        if (!done && error.isEmpty())
            error = QStringLiteral("la copie compactée %1 n'a pas été écrite").arg(compacted);
    } catch (const db::Error& e) {
        error = e.description();
    }
    if (done) {
        QFile::setPermissions(compacted, QFile::permissions(path));
        done = replaceFile(compacted, path, error);
    }
    if (!done)
        QFile::remove(compacted);
    return done;
}

} // namespace mainwindow
