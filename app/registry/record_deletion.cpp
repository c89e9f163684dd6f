/*
 * Deletes a module's records by identifier, through Jet SQL statements run on the main base.
 * DeleteRecords checks and normalises the identifier list and asks for confirmation. In one
 * transaction it then deletes the unlocked records, calls DeleteOrphanChildren for the records
 * left under them, and calls ClearLostIndividuLinks for the individuals' links that now point
 * nowhere. DeleteOrphanChildren works through TabAddins depth first. For each module it marks the
 * rows whose KeyParent names a missing parent with "DELETED", then deletes the marked rows. Each
 * statement runs inside passOver, and the report built along the way is shown at the end.
 */
#include "registry/record_deletion.h"

#include <QCoreApplication>
#include <QStringList>

#include <vector>

#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/like_literal.h"
#include "common/pass_over.h"
#include "common/transaction.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "registry/module_counts.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"
#include "registry/related_records.h"

namespace {

using registry::kIndividus;
const QString kComma = QStringLiteral(",");
const QString kCrLf = QStringLiteral("\r\n");
const QString kDeleted = QStringLiteral("DELETED");

QString name(const QString& table)
{
    return db::bracketJetName(table);
}

// For example, module "Herb" gives the key column [ID Herb].
QString keyColumn(const QString& module)
{
    return db::bracketJetName(QStringLiteral("ID ") + module);
}


// Lets the windows repaint during a long deletion; the user's input waits.
void repaint()
{
    // Input events are excluded, so the user cannot act on the base halfway through.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Marks and deletes the orphans of `parent` in `child`, together or not at all; the
// number deleted, 0 when the child has none or a statement fails.
qint32 deleteOrphansIn(db::Database& base, const QString& parent, const QString& child)
{
    const QString table = name(child);
    // val() reads the leading number of KeyParent, so "12-Herb" joins on Herb's record 12. When
    // that record is missing the joined key is Null, and the row's KeyParent becomes "DELETED".
    const QString mark = QStringLiteral("UPDATE ") + table + QStringLiteral(" LEFT JOIN ") + name(parent)
                         + QStringLiteral(" AS OMBREL ON val(") + table + QStringLiteral(".[KeyParent]) = [OMBREL].")
                         + keyColumn(parent) + QStringLiteral(" SET ") + table + QStringLiteral(".[KeyParent]=")
                         + db::quoteJetText(kDeleted) + QStringLiteral(" WHERE ")
                         + registry::KeyParentNamesModule(child, parent) + QStringLiteral(" AND [OMBREL].")
                         + keyColumn(parent) + QStringLiteral(" IS NULL");
    // This deletes every row of the child that carries the mark, which the first statement has
    // just set.
    const QString remove = QStringLiteral("DELETE * FROM ") + table + QStringLiteral(" WHERE ") + table
                           + QStringLiteral(".[KeyParent]=") + db::quoteJetText(kDeleted);
    qint32 deleted = 0;
    passOver(lcRegistry, QStringLiteral("deleting the orphans of ") + parent + QStringLiteral(" in ") + child, [&] {
        inTransaction(lcRegistry, base, [&] {
            // Execute answers the number of rows affected. The delete runs only when some row was
            // marked, and otherwise deleted stays 0.
            if (base.Execute(mark, db::dbFailOnError) > 0)
                deleted = base.Execute(remove, db::dbFailOnError);
        });
    });
    return deleted;
}

} // namespace

namespace registry {

QString KeyParentNamesModule(const QString& table, const QString& module)
{
    // Ends with "-" and the name, and no "-" stands before that one: a name that itself
    // holds "-" still matches, a key of "Foo-Herb" does not match "Herb".
    const QString column = name(table) + QStringLiteral(".[KeyParent]");
    // The module's name goes into the Like pattern as a literal.
    const QString suffix = LikeLiteral(module);
    return QStringLiteral("(") + column + QStringLiteral(" Like ") + db::quoteJetText(QStringLiteral("*-") + suffix)
           + QStringLiteral(" AND NOT ") + column + QStringLiteral(" Like ")
           + db::quoteJetText(QStringLiteral("*-*-") + suffix) + QStringLiteral(")");
}

QString LostIndividuLinkStatement(const QString& module, const QString& stamp)
{
    const QString link = QStringLiteral("[Individus].") + keyColumn(module);
    const QString target = name(module) + QLatin1Char('.') + keyColumn(module);
    // The LEFT JOIN leaves the target Null where the linked record is missing. "Is Not Null" keeps
    // links that are already empty from being stamped again.
    return QStringLiteral("UPDATE [Individus] LEFT JOIN ") + name(module) + QStringLiteral(" ON ") + link
           + QStringLiteral(" = ") + target + QStringLiteral(" SET ") + link + QStringLiteral(" = Null,")
           + QStringLiteral(" [Individus].[DateModify]=") + db::quoteJetText(stamp) + QStringLiteral(" WHERE ")
           + target + QStringLiteral(" Is Null AND ") + link + QStringLiteral(" Is Not Null");
}

} // namespace registry

void ClearLostIndividuLinks()
{
    const auto base = MainDB();
    if (!base)
        return;
    const QString stamp = NowStamp();
    // Slot 0 of TabAddins is never visited.
    for (std::size_t slot = 1; slot < TabAddins.size(); ++slot) {
        const QString module = TabAddins[slot].NomModule;
        if (!IndividuIDField(module))
            continue;
        // Each module runs in its own passOver, so a failing statement does not stop the modules
        // after it.
        passOver(lcRegistry, QStringLiteral("clearing the lost links to ") + module,
                 [&] { base->Execute(registry::LostIndividuLinkStatement(module, stamp)); });
    }
}

qint32 DeleteOrphanChildren(const QString& parentModule, QString& report)
{
    const auto base = MainDB();
    if (!base)
        return 0;
    // Depth first, as each module's orphans are found: a frame is a parent module and the
    // next slot to look at. Every frame past the first follows a deletion, so the walk ends
    // even where parent keys loop back.
    struct Frame
    {
        QString parent;
        std::size_t slot;
    };
    std::vector<Frame> frames{{parentModule, 1}};
    qint32 total = 0;
    while (!frames.empty()) {
        // frame is a reference into the vector. The parent is copied and the slot advanced before
        // push_back, which may reallocate and leave it dangling.
        Frame& frame = frames.back();
        if (frame.slot >= TabAddins.size()) {
            frames.pop_back();
            continue;
        }
        const QString parent = frame.parent;
        const QString child = TabAddins[frame.slot++].NomModule;
        if (child.isEmpty())
            continue;
        const qint32 count = deleteOrphansIn(*base, parent, child);
        repaint();
        if (count <= 0)
            continue;
        total += count;
        report += kCrLf + QStringLiteral("--> ") + QString::number(count) + QStringLiteral(" enregistrement(s) du module < ")
                  + child + QStringLiteral(" >");
        // Rows deleted in this child may have rows of their own under them. For example, 3 rows
        // gone from B add "--> 3 enregistrement(s) du module < B >", then a frame {B, 1} searches
        // every module for rows whose parent was in B.
        frames.push_back({child, 1});
    }
    return total;
}

bool DeleteRecords(const QString& module, const QString& IDs, bool ask)
{
    QString ids = IDs;
    // "3;5,8" becomes "3,5,8", which counts 3 entries.
    ids.replace(QLatin1Char(';'), QLatin1Char(','));
    const int expected = ListCount(ids, kComma);
    // An empty list returns without a question or a report.
    if (expected == 0)
        return false;
    // Only whole numbers reach the statement; any other list deletes nothing.
    const std::optional<QStringList> numbers = IdentifierNumbers(ids);
    if (!numbers) {
        qCInfo(lcRegistry) << "no record deleted: the list" << IDs << "is not made of identifiers";
        return false;
    }
    ids = numbers->join(kComma);
    const auto base = MainDB();
    if (!base)
        return false;

    // The records under the chosen ones are counted before anything is deleted, for the question
    // and the report.
    qint32 children = ListCount(SQLRelatedIDs(module, ids), kComma);
    if (ask) {
        QString question = numbers->size() == 1
            ? QStringLiteral("Voulez-vous supprimer définitivement l'enregistrement < ") + ModuleObjectName(module)
                  + QStringLiteral(" - ID") + numbers->first() + QStringLiteral(" > ?")
            : QStringLiteral("Voulez-vous supprimer définitivement les ") + QString::number(expected)
                  + QStringLiteral(" enregistrement(s) du module < ") + module + QStringLiteral(" > ?");
        if (children > 0)
            question += kCrLf + QStringLiteral("Ainsi que les ") + QString::number(children)
                        + QStringLiteral(" enregistrement(s) fils");
        // Any answer but Yes returns false, and no report is shown.
        if (desktop::MsgBox(question, desktop::vbYesNo + desktop::vbCritical) != desktop::vbYes)
            return false;
    }

    QString report = QStringLiteral("Suppression attendue : ") + kCrLf + QString::number(expected)
                     + QStringLiteral(" enregistrement(s) du Module < ") + module + QStringLiteral(" >");
    // The records, the records under them and the individuals' links to them go in one
    // transaction: a crash or a refusal on the way leaves the base as it was, never
    // children whose parent is gone.
    qint32 deleted = 0;
    QString done;
    const bool ran = passOver(lcRegistry, QStringLiteral("deleting records of ") + module, [&] {
        inTransaction(lcRegistry, *base, [&] {
            // Locked records are left out, so deleted can be lower than expected.
            deleted = base->Execute(QStringLiteral("DELETE * FROM ") + name(module) + QStringLiteral(" WHERE ")
                                        + keyColumn(module) + QStringLiteral(" IN (") + ids + QStringLiteral(")")
                                        + QStringLiteral(" AND [Locked]=False"),
                                    db::dbFailOnError);
            done = kCrLf + QStringLiteral("--> ") + QString::number(deleted) + QStringLiteral(" enregistrement(s) supprimé(s) ");
            // When no record went, no child or link work is done, but the report is still shown.
            if (deleted <= 0)
                return;
            if (children > 0) {
                done += kCrLf + QStringLiteral("Suppression attendue:") + kCrLf + QString::number(children)
                        + QStringLiteral(" enregistrement(s) fils");
                if (module != kIndividus)
                    children = DeleteOrphanChildren(module, done);
                else // the relation deleted the individuals' records with them
                    children -= ListCount(SQLRelatedIDs(module, ids), kComma);
                deleted += children;
                done += kCrLf + QString::number(children) + QStringLiteral(" enregistrement(s) fils supprimés") + kCrLf
                        + kCrLf + QString::number(deleted) + QStringLiteral(" enregistrement(s) supprimés au Total");
            }
            // For individuals the links sit in their own table, so there is nothing to clear.
            if (module != kIndividus)
                ClearLostIndividuLinks();
        });
    });
    // When the work did not complete, the report keeps only what was expected, and nothing counts
    // as deleted.
    if (ran)
        report += done;
    else
        deleted = 0;
    if (deleted > 0)
        RefreshModuleCounts(QString());
    // The report is shown after every deletion that got past the question, whether anything was
    // deleted or not.
    desktop::MsgBox(report, desktop::vbOKOnly + desktop::vbExclamation,
                    desktop::defaultTitle() + QStringLiteral(": Rapport de Suppression"));
    if (deleted <= 0)
        return false;
    RefreshModuleCounts(module);
    return true;
}
