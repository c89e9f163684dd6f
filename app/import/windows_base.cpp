#include "import/windows_base.h"

#include <algorithm>
#include <array>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "common/file_dialog.h"
#include "common/pass_over.h"
#include "common/table_schema.h"
#include "contract/field.h"
#include "contract/field_tab.h"
#include "images/thumbnail_store.h"
#include "import/import_log.h"
#include "import/leftovers.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/desktop/message_service.h"
#include "registry/field_definitions.h"
#include "registry/module_registry.h"
#include "registry/module_tables.h"
#include "session/base_context.h"

namespace {

constexpr int kBaseFiles = 8;
const QString kStructureTable = QStringLiteral("RVTableDefs");
const QString kThumbnailTable = QStringLiteral("RVThumbnails");
const QString kKeptRow = QStringLiteral("gardée, d'autres lignes en dépendent, la règle reste inactive");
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

qint64 rowCount(db::Database& base, const QString& table)
{
    const db::RecordsetPtr count = base.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + db::bracketJetName(table));
    const qint64 rows = count->Fields(0).Value().toLongLong();
    count->Close();
    return rows;
}

// One line per table: its name and the rows it holds.
QString rowCounts(db::Database& base)
{
    QStringList lines;
    for (const db::TableDefPtr& table : base.TableDefs()) {
        const QString name = table->Name();
        if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        lines << QStringLiteral("%1 : %2 lignes").arg(name).arg(rowCount(base, name));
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
    QStringList lines;
    try {
        const db::DatabasePtr base = db::OpenDatabase(basePath);
        images::EnsureThumbnailTable(*base);
        // All of them or none: a failure half-way leaves the table as it was.
        base->BeginTrans();
        try {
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
                    lines << QStringLiteral("%1 : ligne « %2 » refusée : %3")
                                 .arg(kThumbnailTable, rows->Fields(QStringLiteral("Fichier")).Value().toString(),
                                      e.description());
                }
            }
            rows->Close();
            table->Close();
            base->CommitTrans();
            lines << QStringLiteral("%1 : %2 lignes").arg(kThumbnailTable).arg(copied);
        } catch (const db::Error&) {
            base->Rollback();
            throw;
        }
        base->Close();
    } catch (const db::Error& e) {
        return e.description();
    }
    report << lines;
    return QString();
}

// The report's line for thumbnails left out: the side file, why, and that they come back.
QString thumbnailsLeftOut(const QString& sideFile, const QString& why)
{
    return QStringLiteral("%1 : miniatures non reprises (%2 : %3) ; elles seront refaites à partir des images")
        .arg(kThumbnailTable, QDir::toNativeSeparators(sideFile), why);
}

// The keys of the rows that break the rule: a Null in the required column, the zero-length
// text in the text column, or the values of a row of a smaller key again under the unique
// index.
QVariantList breakingRows(db::Database& base, const schema::BrokenRule& rule)
{
    if (rule.columns.isEmpty())
        return {};
    const QString table = db::bracketJetName(rule.table);
    const QString key = db::bracketJetName(rule.keyColumn);
    QString sql;
    if (rule.kind == schema::BrokenRule::Kind::Required) {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NULL ORDER BY %1")
                  .arg(key, table, db::bracketJetName(rule.columns.front()));
    } else if (rule.kind == schema::BrokenRule::Kind::ZeroLength) {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '' ORDER BY %1")
                  .arg(key, table, db::bracketJetName(rule.columns.front()));
    } else {
        QStringList same;
        for (const QString& column : rule.columns)
            same << QStringLiteral("a.%1 = b.%1").arg(db::bracketJetName(column));
        sql = QStringLiteral("SELECT DISTINCT a.%1 FROM %2 AS a, %2 AS b WHERE %3 AND b.%1 < a.%1 ORDER BY a.%1")
                  .arg(key, table, same.join(QStringLiteral(" AND ")));
    }
    QVariantList keys;
    const db::RecordsetPtr rows = base.OpenRecordset(sql);
    for (; !rows->IsEOF(); rows->MoveNext())
        keys << rows->Fields(0).Value();
    rows->Close();
    return keys;
}

// The rows of every table together.
qint64 rowTotal(db::Database& base)
{
    qint64 total = 0;
    for (const db::TableDefPtr& table : base.TableDefs())
        total += rowCount(base, table->Name());
    return total;
}

// A column that holds keys of a table's rows.
struct Link
{
    QString table;
    QString column;
};

// The shared tables that the fields of a kind point at.
struct SharedTableLink
{
    TypeChamp type;
    const char* table; // UTF-8
};
constexpr std::array<SharedTableLink, 3> kSharedTableLinks = {{
    {ct_lsbotanistes, "Collecteurs"},
    {ct_lstaxons, "Taxons"},
    {ct_lslocalites, "Localités"},
}};
// A taxon points at its ranks and at its valid name.
constexpr std::array<const char*, 5> kTaxonLinks = {"ID Famille", "ID Genre", "ID Espèce", "ID Infra", "ID Valid"};

// The columns that point at rows of the shared table: the fields of that kind of every
// module, and the taxa's own links. None for another table.
std::vector<Link> linksTo(const QString& table)
{
    std::vector<Link> links;
    const auto shared = std::find_if(kSharedTableLinks.begin(), kSharedTableLinks.end(),
                                     [&](const SharedTableLink& link) { return table == QString::fromUtf8(link.table); });
    if (shared == kSharedTableLinks.end())
        return links;
    for (const AddinInfo& module : TabAddins) {
        const std::shared_ptr<Tabedition> fields = LoadTabEdition(module.NomModule, true);
        if (!fields)
            continue;
        for (const Tabedition::Field& field : fields->NewEnum())
            if (field && field->ctype == shared->type)
                if (const std::optional<registry::ModuleColumn> column = registry::FieldColumn(*field))
                    links.push_back({module.NomModule, column->name});
    }
    if (table == QLatin1String("Taxons"))
        for (const char* column : kTaxonLinks)
            links.push_back({table, QString::fromUtf8(column)});
    return links;
}

// Whether another row points at the row of that key; a link that cannot be read counts as
// one, so that nothing is left out on a doubt.
bool pointedAt(db::Database& base, const schema::BrokenRule& rule, const std::vector<Link>& links, qint64 key)
{
    for (const Link& link : links) {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                          .arg(db::bracketJetName(link.table), db::bracketJetName(link.column))
                          .arg(key);
        if (link.table == rule.table)
            sql += QStringLiteral(" AND %1 <> %2").arg(db::bracketJetName(rule.keyColumn)).arg(key);
        const std::optional<bool> used = passOverValue(lcImport, "looking for links", [&] {
            const db::RecordsetPtr count = base.OpenRecordset(sql);
            const bool found = count->Fields(0).Value().toLongLong() > 0;
            count->Close();
            return found;
        });
        if (used.value_or(true))
            return true;
    }
    return false;
}

// What the rows break, for the report.
QString brokenRuleText(const schema::BrokenRule& rule)
{
    switch (rule.kind) {
    case schema::BrokenRule::Kind::Required:
        return QStringLiteral("le champ requis « %1 » est vide").arg(rule.columns.value(0));
    case schema::BrokenRule::Kind::ZeroLength:
        return QStringLiteral("le champ « %1 » ne peut pas être une chaîne de longueur nulle").arg(rule.columns.value(0));
    case schema::BrokenRule::Kind::Unique:
        break;
    }
    return QStringLiteral("même valeur qu'une autre ligne sous l'index unique « %1 »").arg(rule.columns.join(QStringLiteral(", ")));
}

// Leaves out of the base the rows that break the rules, each named in the report with its
// table, its key and the rule. A row whose deletion would take other rows with it (the
// records of an individual), or that other rows point at (a collector, a taxon or a
// locality that records name), is kept, and the rule stays off until the row is mended.
void leaveOutBrokenRows(db::Database& base, const std::vector<schema::BrokenRule>& broken, QStringList& report)
{
    for (const schema::BrokenRule& rule : broken) {
        const QString why = brokenRuleText(rule);
        const std::vector<Link> links = linksTo(rule.table);
        for (const QVariant& key : breakingRows(base, rule)) {
            if (pointedAt(base, rule, links, key.toLongLong())) {
                report << QStringLiteral("%1 : ligne %2 = %3 %4 : %5")
                              .arg(rule.table, rule.keyColumn, key.toString(), kKeptRow, why);
                continue;
            }
            const qint64 before = rowTotal(base);
            base.BeginTrans();
            bool alone = false;
            try {
                base.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                                 .arg(db::bracketJetName(rule.table), db::bracketJetName(rule.keyColumn))
                                 .arg(key.toLongLong()));
                alone = rowTotal(base) == before - 1;
            } catch (const db::Error&) {
                base.Rollback();
                throw;
            }
            if (alone)
                base.CommitTrans();
            else
                base.Rollback();
            report << QStringLiteral("%1 : ligne %2 = %3 %4 : %5")
                          .arg(rule.table, rule.keyColumn, key.toString(), alone ? QStringLiteral("refusée") : kKeptRow,
                               why);
        }
    }
}

// The files the engine keeps beside a base while it is open.
void removeSideFiles(const QString& path)
{
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

// Opens the base at path as the user's base opens, so that the opening's upgrade completes
// it; the rows its rules refuse are left out, each named in the report, and the base is
// opened once more to build those rules. The open base closes first; the temporary base is
// never the settings' default base. Why not, or an empty text.
QString completeByOpening(const QString& path, QStringList& report)
{
    std::vector<schema::BrokenRule> broken;
    schema::SetBrokenRuleSink([&](const schema::BrokenRule& rule) { broken.push_back(rule); });
    BaseContext& context = BaseContext::current();
    context.close();
    QString why;
    try {
        for (bool mended = false;; mended = true) {
            broken.clear();
            context.open(path, BaseContext::Use::Work);
            if (!context.isOpen()) {
                why = context.refusal();
                break;
            }
            if (mended || broken.empty())
                break;
            leaveOutBrokenRows(*context.database(), broken, report);
            context.close();
        }
    } catch (const db::Error& e) {
        why = e.description();
    }
    context.close();
    schema::SetBrokenRuleSink(nullptr);
    return why;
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

namespace {

WindowsBaseConversion convert(const QString& source, const QString& target)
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
    const QString stagingPath = copy.base->database().Name();
    import::RememberConversionFolder(targetInfo.absolutePath());
    // Declared first, so that it goes last: the temporary file goes before its lock.
    std::unique_ptr<import::WorkLock> lock;
    QTemporaryFile written(import::ConversionFileTemplate(targetInfo.absolutePath()));
    if (!written.open())
        return failure(target, QStringLiteral("écriture"), written.errorString());
    lock = std::make_unique<import::WorkLock>(import::WorkLockFile(written.fileName()));
    if (!lock->held())
        return failure(target, QStringLiteral("écriture"), QStringLiteral("le fichier temporaire ne peut être verrouillé"));
    if (const QString why = copyInto(stagingPath, written); !why.isEmpty())
        return failure(target, QStringLiteral("écriture"), why);
    written.close();
    copy.base.reset(); // the staging folder goes
    // The side file's thumbnails join the new base, which uses no side file. A side file
    // that cannot be read costs only them: they are made again from the pictures.
    if (const QString side = images::ThumbnailSideFile(source); !side.isEmpty() && QFileInfo::exists(side)) {
        QStringList lines;
        if (const QString why = addThumbnails(side, written.fileName(), lines); !why.isEmpty()) {
            qCInfo(lcImport).noquote() << "thumbnails left out:" << side << ":" << why;
            lines = QStringList{thumbnailsLeftOut(side, why)};
        }
        lines.prepend(conversion.report);
        conversion.report = lines.join(QLatin1Char('\n'));
    }
    QStringList refused;
    const QString why = completeByOpening(written.fileName(), refused);
    const QString check = why.isEmpty() ? db::CheckIntegrity(written.fileName()) : QString();
    removeSideFiles(written.fileName());
    if (!why.isEmpty())
        return failure(target, QStringLiteral("ouverture"), why);
    if (check != QLatin1String("ok"))
        return failure(target, QStringLiteral("vérification"), check);
    if (!refused.isEmpty())
        conversion.report += QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
    // Renaming never replaces a file; the temporary file is then no longer removed.
    if (!written.rename(target))
        return failure(target, QStringLiteral("mise en place"), written.errorString());
    written.setAutoRemove(false);
    conversion.done = true;
    qCInfo(lcImport).noquote() << "converted" << source << "into" << target;
    return conversion;
}

} // namespace

WindowsBaseConversion ConvertWindowsBase(const QString& source, const QString& target)
{
    // What an interrupted conversion left in the folder goes first; the folder is kept in
    // mind while this one writes there, and forgotten once nothing of a conversion is left.
    const QString folder = QFileInfo(target).absolutePath();
    import::RemoveLeftoverConversions(folder);
    WindowsBaseConversion conversion = convert(source, target);
    import::RemoveLeftoverConversions(folder);
    return conversion;
}

QString ChooseConvertedBase(const QString& source)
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
    return target;
}

bool ConvertAndReport(const QString& source, const QString& target)
{
    const QString crlf = QStringLiteral("\r\n");
    const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
    if (!conversion.done) {
        desktop::MsgBox(QStringLiteral("La conversion a échoué :") + crlf + conversion.reason,
                        desktop::vbOKOnly + desktop::vbCritical);
        return false;
    }
    desktop::MsgBox(QStringLiteral("La base est convertie :") + crlf + QDir::toNativeSeparators(target) + crlf + crlf
                        + QString(conversion.report).replace(QLatin1Char('\n'), crlf),
                    desktop::vbOKOnly + desktop::vbInformation);
    return true;
}
