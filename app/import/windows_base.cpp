#include "import/windows_base.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "common/file_dialog.h"
#include "images/thumbnail_store.h"
#include "import/import_log.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/desktop/message_service.h"

namespace {

constexpr int kBaseFiles = 8;
const QString kStructureTable = QStringLiteral("RVTableDefs");
const QString kThumbnailTable = QStringLiteral("RVThumbnails");
// Buffer of the copy into the new base's temporary file.
constexpr qint64 kCopyChunk = 1 << 20;

WindowsBaseConversion failure(const QString& file, const QString& step, const QString& why)
{
    WindowsBaseConversion conversion;
    conversion.reason = QDir::toNativeSeparators(file) + QStringLiteral(" : ") + step + QStringLiteral(" : ") + why;
    qCInfo(lcImport).noquote() << "conversion refused:" << conversion.reason;
    return conversion;
}

// The reader's reason without the file it names first, for a failure that names it.
QString readerReason(const QString& reason, const QString& file)
{
    const QString named = QDir::toNativeSeparators(file) + QStringLiteral(" : ");
    return reason.startsWith(named) ? reason.mid(named.size()) : reason;
}

// Why the copied base is not one of the current layout; empty when it is.
QString layoutFault(const db::Database& base)
{
    if (base.FindTableDef(QStringLiteral("TypesMort")) && base.FindTableDef(QStringLiteral("TypesBiol")))
        return QStringLiteral("c'est une base de l'ancienne présentation : "
                              "ouvrez-la par la commande « Importer une base KRX »");
    if (!base.FindTableDef(kStructureTable))
        return QStringLiteral("c'est une base de données d'un autre programme");
    return QString();
}

// One line per table: its name and the rows it holds.
QString rowCounts(db::Database& base)
{
    QStringList lines;
    for (const db::TableDefPtr& table : base.TableDefs()) {
        const QString name = table->Name();
        if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        const db::RecordsetPtr count =
            base.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + db::bracketJetName(name));
        lines << QStringLiteral("%1 : %2 lignes").arg(name).arg(count->Fields(0).Value().toLongLong());
        count->Close();
    }
    lines.sort(Qt::CaseInsensitive);
    return lines.join(QLatin1Char('\n'));
}

// Copies the file into the open temporary file; why not, or an empty text.
QString copyInto(const QString& path, QTemporaryFile& copy)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kCopyChunk);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return source.errorString();
        if (copy.write(chunk) != chunk.size())
            return copy.errorString();
    }
    if (!copy.flush())
        return copy.errorString();
    return QString();
}

// Adds the thumbnails of the side file to the base at basePath, in its own table, with a line
// of the report for their count and one for each row the table refuses. Why not, or an empty
// text; a side file without the table adds nothing.
QString addThumbnails(const QString& sideFile, const QString& basePath, QStringList& report)
{
    OldBaseOpening side = OpenJetCopy(sideFile, oldBaseTimeLimit(sideFile));
    if (!side.base)
        return readerReason(side.reason, sideFile);
    db::Database& from = side.base->database();
    if (!from.FindTableDef(kThumbnailTable))
        return QString();
    try {
        const db::DatabasePtr base = db::OpenDatabase(basePath);
        images::EnsureThumbnailTable(*base);
        const db::RecordsetPtr rows = from.OpenRecordset(QStringLiteral("SELECT * FROM ") + kThumbnailTable);
        const db::RecordsetPtr table = base->OpenRecordset(kThumbnailTable, db::dbOpenTable);
        QStringList columns;
        for (int i = 0; i < table->FieldCount(); ++i)
            columns << table->Fields(i).Name();
        qint64 copied = 0;
        for (; !rows->IsEOF(); rows->MoveNext()) {
            table->AddNew();
            for (int i = 0; i < rows->FieldCount(); ++i)
                if (const QString name = rows->Fields(i).Name(); columns.contains(name, Qt::CaseInsensitive))
                    table->Fields(name).setValue(rows->Fields(i).Value());
            try {
                table->Update();
                ++copied;
            } catch (const db::Error& e) {
                table->CancelUpdate();
                report << QStringLiteral("%1 : ligne « %2 » refusée : %3")
                              .arg(kThumbnailTable, rows->Fields(QStringLiteral("Fichier")).Value().toString(), e.description());
            }
        }
        rows->Close();
        table->Close();
        base->Close();
        report << QStringLiteral("%1 : %2 lignes").arg(kThumbnailTable).arg(copied);
    } catch (const db::Error& e) {
        return e.description();
    }
    return QString();
}

} // namespace

bool IsJetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(19);
    // A version number, then the engine's name.
    return start.size() == 19 && start.startsWith(QByteArray("\x00\x01\x00\x00", 4))
           && (start.mid(4) == "Standard Jet DB" || start.mid(4) == "Standard ACE DB");
}

QString ConvertedBaseName(const QString& path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(" (converti).obx"));
}

WindowsBaseConversion ConvertWindowsBase(const QString& source, const QString& target)
{
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || QFileInfo(source).absoluteFilePath() == targetInfo.absoluteFilePath())
        return failure(target, QStringLiteral("nouvelle base"), QStringLiteral("le fichier existe déjà"));
    OldBaseOpening copy = OpenJetCopy(source, oldBaseTimeLimit(source));
    if (!copy.base)
        return failure(source, QStringLiteral("lecture"), readerReason(copy.reason, source));
    if (const QString why = layoutFault(copy.base->database()); !why.isEmpty())
        return failure(source, QStringLiteral("lecture"), why);
    WindowsBaseConversion conversion;
    try {
        conversion.report = rowCounts(copy.base->database());
    } catch (const db::Error& e) {
        return failure(source, QStringLiteral("lecture"), e.description());
    }
    // Checked where it lies: the check's own files go with the staging folder.
    const QString stagingPath = copy.base->database().Name();
    if (const QString check = db::CheckIntegrity(stagingPath); check != QLatin1String("ok"))
        return failure(source, QStringLiteral("vérification"), check);
    QTemporaryFile written(targetInfo.absoluteDir().filePath(QStringLiteral("ombrelys-conversion-XXXXXX.tmp")));
    if (!written.open())
        return failure(target, QStringLiteral("écriture"), written.errorString());
    if (const QString why = copyInto(stagingPath, written); !why.isEmpty())
        return failure(target, QStringLiteral("écriture"), why);
    written.close();
    copy.base.reset(); // the staging folder goes
    // The side file's thumbnails join the new base, which uses no side file.
    if (const QString side = images::ThumbnailSideFile(source); !side.isEmpty() && QFileInfo::exists(side)) {
        QStringList lines;
        if (const QString why = addThumbnails(side, written.fileName(), lines); !why.isEmpty())
            return failure(side, QStringLiteral("miniatures"), why);
        lines.prepend(conversion.report);
        conversion.report = lines.join(QLatin1Char('\n'));
    }
    // Renaming never replaces a file; the temporary file is then no longer removed.
    if (!written.rename(target))
        return failure(target, QStringLiteral("mise en place"), written.errorString());
    written.setAutoRemove(false);
    conversion.done = true;
    qCInfo(lcImport).noquote() << "converted" << source << "into" << target;
    return conversion;
}

QString OfferWindowsBaseConversion(const QString& source)
{
    const QString question = QStringLiteral("Cette base a été créée par la version Windows du programme. "
                                            "La convertir en une nouvelle base ?\r\n"
                                            "Le fichier d'origine ne sera pas modifié.");
    if (desktop::MsgBox(question, desktop::vbYesNo + desktop::vbQuestion) != desktop::vbYes)
        return QString();
    const QString target = ShowNewFileDialog(kBaseFiles, ConvertedBaseName(source));
    if (target.isEmpty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    if (QFileInfo::exists(target)) {
        desktop::MsgBox(QStringLiteral("Le fichier existe déjà :") + crlf + QDir::toNativeSeparators(target) + crlf
                            + crlf + QStringLiteral("Choisissez un autre nom pour la nouvelle base de données."),
                        desktop::vbOKOnly + desktop::vbCritical);
        return QString();
    }
    const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
    if (!conversion.done) {
        desktop::MsgBox(QStringLiteral("La conversion a échoué :") + crlf + conversion.reason,
                        desktop::vbOKOnly + desktop::vbCritical);
        return QString();
    }
    desktop::MsgBox(QStringLiteral("La base est convertie :") + crlf + QDir::toNativeSeparators(target) + crlf + crlf
                        + QString(conversion.report).replace(QLatin1Char('\n'), crlf),
                    desktop::vbOKOnly + desktop::vbInformation);
    return target;
}
