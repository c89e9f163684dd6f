/*
 * Writes and deletes rows on a recordset with the user in the loop. SaveRecord stamps the pending
 * row and retries Update while AskRetryWrite says so; DeleteRecord retries Delete on lock
 * refusals; both refresh the table's count after a success. refusalText builds the message, and
 * for a duplicate value it lists the module's uniqueness rules from UniqueRulesText.
 * cancelPending, called by SaveRecord on a give-up and by PendingRowGuard's destructor, drops any
 * pending row.
 */
#include "registry/record_save.h"

#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/module_counts.h"
#include "registry/module.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void stamp(db::Recordset& recordset)
{
    // A table without the stamp columns (the structure table) is saved unstamped.
    bool stamped = false;
    // The scan stops at the first column named DateModify, in any letter case.
    for (int i = 0; i < recordset.FieldCount() && !stamped; ++i)
        stamped = recordset.Fields(i).Name().compare(QStringLiteral("DateModify"), Qt::CaseInsensitive) == 0;
    if (!stamped)
        return;
    passOver(lcRegistry, "stamping the modification date",
             [&] { recordset.Fields(QStringLiteral("DateModify")).setValue(NowStamp()); });
    // DateCreate copies the DateModify just written, so a new row gets equal stamps; an edited row
    // keeps its creation date unless it was Null.
    passOver(lcRegistry, "stamping the creation date", [&] {
        const QVariant modified = recordset.Fields(QStringLiteral("DateModify")).Value();
        db::Field& created = recordset.Fields(QStringLiteral("DateCreate"));
        if (recordset.EditMode() == db::dbEditAdd || created.Value().isNull())
            created.setValue(modified);
    });
}

void cancelPending(db::Recordset& recordset)
{
    passOver(lcRegistry, "cancelling a refused write", [&] {
        // Cancelling only when something is pending lets this run after a successful save, where
        // it does nothing.
        if (recordset.EditMode() != db::dbEditNone)
            recordset.CancelUpdate();
    });
}

// What the user reads when a write is refused.
QString refusalText(const db::Error& error, const QString& table)
{
    // Every refusal other than a duplicate value shows the database's own description.
    if (error.number() != db::errDuplicateValue)
        return error.description();
    QString text = QStringLiteral("Modifications non autorisées par le serveur. Les règles d'unicité ne sont pas respectées")
                   + kCrLf
                   + QStringLiteral("Vérifier les valeurs, il y a un risque de doublons dans la combinaison des champs")
                   + kCrLf;
    const QString rules = UniqueRulesText(table);
    if (!rules.isEmpty())
        text += kCrLf + QStringLiteral("Les règles suivantes ne sont pas respectées :") + kCrLf + rules + kCrLf;
    if (IsIndividuUnique(table))
        text += QStringLiteral("- L'individu doit être Unique");
    return text;
}

// Another user holds the base: the one refusal that waiting can mend.
bool isLockRefusal(const db::Error& error)
{
    // Either of these two numbers counts as a lock; every other number is treated as a rule
    // refusal.
    return error.number() == db::errLocked || error.number() == db::errFileInUse;
}

void refreshCount(const QString& table)
{
    passOver(lcRegistry, QStringLiteral("counting the records of ") + table, [&] { RefreshModuleCounts(table); });
}

} // namespace

bool SaveRecord(db::Recordset& recordset, bool quiet)
{
    try {
        // A recordset with nothing pending counts as saved. If reading its mode throws, the answer
        // is false and nothing is stamped.
        if (recordset.EditMode() == db::dbEditNone)
            return true;
    } catch (const db::Error&) {
        return false;
    }
    // Stamps are set once, before the loop, so a retried Update writes the same dates.
    stamp(recordset);
    for (;;) {
        try {
            recordset.Update();
        } catch (const db::Error& error) {
            // A quiet save never asks: its first refusal cancels the row and answers false.
            if (!quiet && AskRetryWrite(error, recordset.Name()))
                continue;
            cancelPending(recordset);
            return false;
        }
        // Bookmarking LastModified leaves the recordset on the row just written, whether new or
        // edited, for the caller to read.
        passOver(lcRegistry, "moving to the saved record", [&] { recordset.setBookmark(recordset.LastModified()); });
        refreshCount(recordset.Name());
        return true;
    }
}

bool AskRetryWrite(const db::Error& error, const QString& table)
{
    // Only a lock goes away by waiting: a rule refuses the same row again, so its reason is
    // said once and the write given up.
    if (!isLockRefusal(error)) {
        desktop::MsgBox(refusalText(error, table), desktop::vbOKOnly + desktop::vbExclamation,
                        QStringLiteral("Mise à jour"));
        return false;
    }
    return desktop::MsgBox(refusalText(error, table) + QStringLiteral("\r\r")
                               + QStringLiteral("Accès au serveur verrouillé. Souhaitez-vous essayer de nouveau ?"),
                           desktop::vbRetryCancel + desktop::vbExclamation, QStringLiteral("Mise à jour"))
        == desktop::vbRetry;
}

bool DeleteRecord(db::Recordset& recordset)
{
    try {
        // NoMatch reports the outcome of the last seek or find, so a row that was not found is
        // never deleted.
        if (recordset.NoMatch())
            return false;
    } catch (const db::Error&) {
        return false;
    }
    for (;;) {
        try {
            recordset.Delete();
        } catch (const db::Error& error) {
            // Unlike SaveRecord, a delete has no quiet mode, and its message puts the error number
            // before the description.
            const QString reason =
                QStringLiteral("Erreur ") + QString::number(error.number()) + QStringLiteral(" : ") + error.description();
            // As for a save, only a lock is offered to wait for.
            if (!isLockRefusal(error)) {
                desktop::MsgBox(reason, desktop::vbOKOnly + desktop::vbExclamation);
                return false;
            }
            const int answer = desktop::MsgBox(
                reason + QStringLiteral("\r\r")
                    + QStringLiteral("Accès temporairement verrouillé. Souhaitez-vous essayer de nouveau ?"),
                desktop::vbRetryCancel + desktop::vbExclamation);
            if (answer == desktop::vbRetry)
                continue;
            return false;
        }
        // The count is refreshed only after the row is gone; every give-up returns before this
        // line.
        refreshCount(recordset.Name());
        return true;
    }
}

QString UniqueRulesText(const QString& module)
{
    const registry::Module handle(module);
    if (!handle.exists())
        return QString();
    QString uniques;
    QString combined;
    // Tab fields flagged unique go one per line; fields flagged for the combined rule are joined
    // with "; ".
    if (const auto tab = handle.tabs()) {
        for (const auto& field : tab->items()) {
            if (FlagSet(cf_ChampUnique, field->MenuFlags()))
                uniques += field->Caption() + kCrLf;
            if (FlagSet(cf_ChampMixteUnique, field->MenuFlags()))
                combined += field->Caption() + QStringLiteral("; ");
        }
    }
    uniques = TrimRightChar(uniques, kCrLf);
    combined = TrimRightChar(combined, QStringLiteral(";"));

    // The slot is dereferenced only after exists() passed above.
    const AddinInfo& slot = *handle.slot();
    struct Rule {
        bool applies;
        QString text;
    };
    const Rule rules[] = {
        {slot.IndividuUnique, QStringLiteral(") Un enregistrement par Individu") + kCrLf},
        {slot.IndividuMixteUnique, QStringLiteral(") Une Combinaison par Module") + kCrLf},
        {!combined.isEmpty(), QStringLiteral(") Combinaison unique des champs: ") + combined + kCrLf},
        {!uniques.isEmpty(), QStringLiteral(") Les champs suivants doivent être unique: ") + kCrLf + uniques + kCrLf},
    };
    QString text;
    int number = 0;
    // Numbers count only the rules that apply. With no individual rule, a combined field set and
    // unique fields, the text starts 1) Combinaison unique... then 2) Les champs suivants....
    for (const Rule& rule : rules) {
        if (rule.applies)
            text += QString::number(++number) + rule.text;
    }
    return text;
}

PendingRowGuard::~PendingRowGuard()
{
    // A released guard leaves the row to the caller. Otherwise any pending row is cancelled, and
    // nothing happens when none is pending.
    if (!m_released)
        cancelPending(m_recordset);
}
