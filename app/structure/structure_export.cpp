/*
 * Exports the open base's structure table into a new base file. A target that is the open base,
 * under any name, or one of its journals is refused before anything is written. The copy goes to a
 * hidden ".part" file beside the target: first the table definition, then the rows inside one
 * transaction. Only a complete file is renamed onto the target. A db::Error removes the part file
 * and its journals, and its message is returned with the temporary name replaced by the target's.
 */
#include "structure/structure_export.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "structure/structure_log.h"

namespace structure {
namespace {

// The structure table as the program names it; the base may store it in another case.
const QString kStructureTableName = QStringLiteral("RVTabledefs");
// The counter is marked auto-increment in the new table and skipped when rows are copied, so the
// new base numbers them itself.
const QString kCounterField = QStringLiteral("ID Def");
// The files the layer keeps beside a base while it is open.
const QStringList kJournalSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// Both paths name one file on one device, whatever links lead to it.
bool sameInode(const QString& a, const QString& b)
{
    // If either stat fails, for example because the target does not exist yet, the files are not
    // the same.
    struct stat first{};
    struct stat second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool sameFile(const QString& a, const QString& b)
{
    // A plain comparison of cleaned absolute paths comes first. Canonical paths then resolve
    // symbolic links; they are empty for a missing file, hence the check.
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath()))
        return true;
    const QString canonical = QFileInfo(b).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(a).canonicalFilePath())
        return true;
    return sameInode(a, b);
}

// A name in the target's folder that no file has yet.
QString temporaryBeside(const QString& target)
{
    const QFileInfo file(target);
    for (;;) {
        // For "/d/s.obx" a candidate looks like "/d/.s.obx.<8 uuid characters>.part". The symlink
        // test also catches a dangling link, which exists() reports as absent.
        const QString candidate = file.absoluteDir().filePath(
            QStringLiteral(".%1.%2.part").arg(file.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

void removeWithJournals(const QString& path)
{
    // Failures to remove are ignored, so missing journal files are fine.
    QFile::remove(path);
    for (const QString& suffix : kJournalSuffixes)
        QFile::remove(path + suffix);
}

// The new table: the source's fields in order with their type, size, default, required
// and zero-length settings, the counter, then the source's indexes by name.
db::TableDefPtr copyDefinition(const db::Database& target, const db::TableDef& source)
{
    db::TableDefPtr table = target.CreateTableDef(source.Name());
    // Fields are created in source order, so field positions match the source; copyRows relies on
    // this.
    for (int i = 0; i < source.FieldCount(); ++i) {
        const db::Field& from = source.Fields(i);
        db::FieldPtr field = table->CreateField(from.Name(), from.Type(), from.Size());
        table->AppendField(field);
        field->setDefaultValue(from.DefaultValue());
        field->setRequired(from.Required());
        field->setAllowZeroLength(from.AllowZeroLength());
    }
    if (db::Field* counter = table->FindField(kCounterField))
        counter->setAttributes(db::dbAutoIncrField);
    for (int i = 0; i < source.IndexCount(); ++i) {
        const db::Index& from = source.Indexes(i);
        db::IndexPtr index = table->CreateIndex(from.Name());
        index->setPrimary(from.Primary());
        index->setUnique(from.Unique());
        // Index fields are matched by name against the fields just created.
        for (int f = 0; f < from.FieldCount(); ++f)
            index->AppendField(index->CreateField(from.Fields(f).Name()));
        table->AppendIndex(index);
    }
    return table;
}

// Every stored row by position, the counter left to the new table.
void copyRows(db::Database& base, const QString& sourceName, db::Database& target, const QString& targetName)
{
    db::RecordsetPtr from = base.OpenRecordset(sourceName, db::dbOpenTable);
    db::RecordsetPtr to = target.OpenRecordset(targetName, db::dbOpenTable);
    QList<int> copied;
    // Positions found in the source are used on the target too, which holds because copyDefinition
    // kept the order.
    for (int j = 0; j < from->FieldCount(); ++j) {
        if (from->Fields(j).Name() != kCounterField)
            copied << j;
    }
    // All rows are added in one transaction; any exception rolls it back and propagates, so no
    // rows are committed from a partial copy.
    target.BeginTrans();
    try {
        while (!from->IsEOF()) {
            to->AddNew();
            for (int j : copied)
                to->Fields(j).setValue(from->Fields(j).Value());
            to->Update();
            from->MoveNext();
        }
        target.CommitTrans();
    } catch (...) {
        target.Rollback();
        throw;
    }
    from->Close();
    to->Close();
}

// Writes the whole new base at path; raises the layer's error.
void writeExport(db::Database& base, const QString& path)
{
    const db::TableDefPtr source = base.FindTableDef(kStructureTableName);
    if (!source)
        throw db::Error(db::errItemNotFound,
                        QStringLiteral("La table de structure est introuvable dans la base ouverte."));
    const db::DatabasePtr target = db::CreateDatabase(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
    // On failure the new base is closed before rethrowing, so the caller can remove its file.
    try {
        target->AppendTableDef(copyDefinition(*target, *source));
        copyRows(base, source->Name(), *target, source->Name());
    } catch (...) {
        target->Close();
        throw;
    }
    target->Close();
}

bool replaceFile(const QString& from, const QString& to, QString& error)
{
    std::error_code code;
    // std::filesystem::rename replaces an existing file at the target; on failure the system's
    // message becomes the error text.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code)
        error = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}

} // namespace

QString WithBaseExtension(const QString& path)
{
    // "notes" becomes "notes.obx"; "notes.txt" and an empty path are returned unchanged.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QStringLiteral(".obx");
}

bool IsOpenBaseFile(const QString& basePath, const QString& target)
{
    if (sameFile(basePath, target))
        return true;
    // For base "b.obx" this also refuses "b.obx-wal", "b.obx-shm" and "b.obx-journal".
    for (const QString& suffix : kJournalSuffixes) {
        if (sameFile(basePath + suffix, target))
            return true;
    }
    return false;
}

QString ExportStructure(db::Database& base, const QString& target)
{
    if (IsOpenBaseFile(base.Name(), target))
        return QStringLiteral("Le fichier choisi est celui de la base ouverte : la structure ne peut pas y être exportée.");
    // Once this name is taken, every failure below removes it and its journals.
    const QString partial = temporaryBeside(target);
    try {
        writeExport(base, partial);
    } catch (const db::Error& error) {
        qCWarning(lcStructure) << "structure export to" << target << "failed:" << error.description();
        removeWithJournals(partial);
        // The user knows the file by the name chosen, not by the temporary one.
        QString reason = error.description();
        return reason.replace(partial, target);
    }
    QString reason;
    if (!replaceFile(partial, target, reason)) {
        qCWarning(lcStructure) << "structure export could not take the name" << target << ":" << reason;
        removeWithJournals(partial);
        return reason;
    }
    // An empty string means the target now holds the complete export.
    return QString();
}

} // namespace structure
