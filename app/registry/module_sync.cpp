#include "registry/module_sync.h"

#include <utility>

#include <QStringList>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/record_save.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"
#include "registry/structure_purge.h"
#include "registry/structure_rows.h"
#include "registry/structure_table.h"

Tabedition::Field fieldNamed(const Tabedition& tab, const QString& name)
{
    for (const Tabedition::Field& field : tab.NewEnum()) {
        if (field && (field->Champ() == name || field->caption == name))
            return field;
    }
    return nullptr;
}

namespace {

const QString kDescripteur = QStringLiteral("Descripteur");
const QString kLinkPrefix = QStringLiteral("ID ");
const QString kLineBreak = QStringLiteral("\r\n");
const QString kChangedElsewhere =
    QStringLiteral("Un autre programme a modifié la structure de cette base depuis qu'elle a été lue ici. Fermez "
                   "l'éditeur sans enregistrer, puis rouvrez-le pour travailler sur la structure actuelle.");

// A module object that fails to answer leaves what the step would have changed.
template <typename Step>
void guarded(const char* what, Step&& step)
{
    passOverAny(lcRegistry, QStringLiteral("module object on ") + QLatin1String(what), std::forward<Step>(step));
}

AddinInfo* slotAt(qint16 slot)
{
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return nullptr;
    return &TabAddins[std::size_t(slot)];
}

void readModuleFacts(AddinInfo& slot, cxAddin& addin)
{
    guarded("Version", [&] { slot.Version = addin.Version(); });
    guarded("DynamicEdit", [&] { slot.DynamicEdit = addin.DynamicEdit(); });
    guarded("NomModule", [&] { slot.NomModule = addin.NomModule(); });
    if (slot.NomObjet.isEmpty())
        guarded("NomObjet", [&] { slot.NomObjet = addin.NomObjet(); });
    if (slot.Icon.isNull())
        guarded("Icone", [&] { slot.Icon = addin.Icone(); });
    guarded("IndividuMixteUnique", [&] { slot.IndividuMixteUnique = addin.IndividuMixteUnique(); });
    guarded("IndividuUnique", [&] { slot.IndividuUnique = addin.IndividuUnique(); });
}

// Fields the module offers and the structure tab lacks go at the end of the tab.
void appendNewFields(AddinInfo& slot)
{
    const std::shared_ptr<Tabedition> tab = slot.TabEdit->Tabedition();
    if (!tab)
        return;
    bool appended = false;
    for (const Tabedition::Field& offered : slot.AddinTabEdit->NewEnum()) {
        if (!offered)
            continue;
        const Tabedition::Field stored = fieldNamed(*tab, offered->Champ());
        if (!stored || stored->Champ().isEmpty()) {
            tab->AppendItem(offered);
            appended = true;
        }
    }
    if (appended)
        slot.TabEdit->setTabedition(tab);
}

// A stored field takes from the module what the module may change: more flags (never
// the interface link of a field already stored), its rule, its type, and its items
// unless the base keeps a descriptor list of its own.
void mergeStoredFields(AddinInfo& slot)
{
    const std::shared_ptr<Tabedition> tab = slot.TabEdit->Tabedition();
    if (!tab)
        return;
    for (const Tabedition::Field& stored : tab->NewEnum()) {
        if (!stored)
            continue;
        const Tabedition::Field offered = fieldNamed(*slot.AddinTabEdit, stored->Champ());
        if (!offered || offered == stored)
            continue;
        stored->Flags |= offered->Flags & ~qint32(cf_Interface);
        if (!offered->ValidationRule.isEmpty())
            stored->ValidationRule = offered->ValidationRule;
        stored->ctype = offered->ctype;
        if (GetProperty(slot.NomModule, stored->Champ(), kDescripteur).isEmpty())
            stored->SQLlsItems = offered->SQLlsItems;
    }
}

QString displayLines(const Cl_Editions& tab, const QString& module, QStringList& path);

// The lines of a linked module, their paths running through the link column.
QString linkedLines(const QString& linked, const QString& module, QStringList& path)
{
    if (linked == module || path.contains(linked, Qt::CaseInsensitive))
        return QString();
    const std::shared_ptr<Cl_Editions> linkedTab = ModuleTabEdition(linked);
    if (!linkedTab)
        return QString();
    return displayLines(*linkedTab, linked, path).replace(linked + QLatin1Char('.'),
                                                          module + QLatin1Char('.') + kLinkPrefix + linked
                                                              + QLatin1Char('.'));
}

QString displayLines(const Cl_Editions& tab, const QString& module, QStringList& path)
{
    path.append(module);
    QStringList lines;
    for (const Cl_Editions::Field& field : tab.items()) {
        QString line;
        if (field->ctype() == ct_lsliens)
            line = linkedLines(field->NomModule(), module, path);
        else if (field->ctype() != ct_textRTF)
            line = field->Caption() + QStringLiteral("\t\t") + module + QLatin1Char('.') + field->champ()
                   + SharedNameColumn(field->ctype());
        if (!line.isEmpty())
            lines.append(line);
    }
    path.removeLast();
    return TrimChar(lines.join(kLineBreak), kLineBreak);
}

// Asks the user again about each deletion whose module or column another program wrote
// into since the question: true when every one is confirmed with the new count, which
// the next attempt compares with. The save holds no lock while the user answers.
bool confirmAgain(const QList<registry::UncountedData>& uncounted)
{
    for (const registry::UncountedData& data : uncounted) {
        const bool module = data.column.isEmpty();
        const QString prompt = module
            ? QStringLiteral("Vous allez supprimer le module < %1 >").arg(data.module) + kLineBreak + kLineBreak
                  + QStringLiteral("Un autre programme y a écrit depuis votre confirmation : ce module contient "
                                   "maintenant %1 enregistrement(s), %2 lors de la confirmation...")
                        .arg(data.now)
                        .arg(data.counted)
                  + kLineBreak
                  + QStringLiteral("La suppression de ce module entraînera la perte irrémédiable des données et "
                                   "des liens associés")
                  + kLineBreak + kLineBreak + QStringLiteral("Etes-vous certain de vouloir supprimer ce module ?")
            : QStringLiteral("Vous allez supprimer le champ < %1.%2 >").arg(data.module, data.caption) + kLineBreak
                  + kLineBreak
                  + QStringLiteral("Un autre programme y a écrit depuis votre confirmation : ce champ contient "
                                   "maintenant %1 valeur(s), %2 lors de la confirmation...")
                        .arg(data.now)
                        .arg(data.counted)
                  + kLineBreak
                  + QStringLiteral("La suppression de ce champ entraînera la perte irrémédiable des données associées")
                  + kLineBreak + kLineBreak + QStringLiteral("Supprimer définitivement ce champ ?");
        const QString title = desktop::defaultTitle()
            + (module ? QStringLiteral(": Suppression d'un module") : QStringLiteral(": Suppression d'un champ"));
        if (desktop::MsgBox(prompt, desktop::vbYesNo + desktop::vbCritical + desktop::vbDefaultButton2, title)
            != desktop::vbYes)
            return false;
    }
    for (const registry::UncountedData& data : uncounted)
        registry::NoteDeletionCount(data.module, data.column, data.now);
    return true;
}

// Why a save whose deletion was not confirmed again wrote nothing.
QString unconfirmedCause(const registry::UncountedData& data)
{
    if (data.column.isEmpty())
        return QStringLiteral("Le module « %1 » contient maintenant %2 enregistrement(s) écrits par un autre "
                              "programme depuis la confirmation de sa suppression.")
            .arg(data.module, QString::number(data.now));
    return QStringLiteral("Le champ « %1.%2 » contient maintenant %3 valeur(s) écrites par un autre programme "
                          "depuis la confirmation de sa suppression.")
        .arg(data.module, data.caption, QString::number(data.now));
}

// Begins the save's transaction. Another user's write may hold the base for a while: the
// user chooses to wait and try again, or to give up with nothing written.
bool beginSave(db::Database& base, QString& cause)
{
    for (;;) {
        try {
            base.BeginTrans();
            return true;
        } catch (const db::Error& e) {
            qCInfo(lcRegistry) << "the structure's save could not begin:" << e.number() << e.description();
            if (!AskRetryWrite(e, registry::kStructureTable)) {
                cause = QStringLiteral("Un autre programme écrit dans la base : %1.").arg(e.description());
                return false;
            }
        }
    }
}

// The writing and purge of a save in one transaction; false with the cause when any step
// was refused, the base then as it was.
bool saveStructure(qint16 last, QString& cause)
{
    const auto base = MainDB();
    if (!base) {
        cause = QStringLiteral("Aucune base n'est ouverte.");
        return false;
    }
    for (;;) {
        if (!beginSave(*base, cause))
            return false;
        bool saved = false;
        QByteArray written;
        QList<registry::UncountedData> uncounted;
        try {
            // The purge takes every row this registry lacks for a deletion: rows that another
            // program wrote since this one read them would go with their tables and records.
            // Records and values are counted again under the save's lock: the questions
            // counted them before another program could write more.
            if (registry::StructureChangedSinceRead(*base)) {
                cause = kChangedElsewhere;
            } else if (uncounted = registry::UncountedDeletions(*base); uncounted.isEmpty()) {
                // A row left unwritten after a refusal would read as deleted: nothing is purged then.
                saved = true;
                for (qint16 slot = 0; slot <= last && saved; ++slot)
                    saved = UpgradeModuleDef(slot, &cause);
                if (saved) {
                    PurgeDeletedModules();
                    PurgeDeletedFields();
                    written = registry::StructureDigest(*base);
                    base->CommitTrans();
                }
            }
        } catch (const db::Error& e) {
            qCWarning(lcRegistry) << "the structure's save was refused:" << e.number() << e.description();
            cause = QStringLiteral("La base a refusé l'écriture : %1.").arg(e.description());
            saved = false;
            uncounted.clear();
        }
        if (saved) {
            // Read under the save's own lock: a second save of this editor compares with it.
            registry::RememberStructure(*base, written);
            registry::ForgetDeletionCounts();
            return true;
        }
        qCWarning(lcRegistry) << "the structure was not saved; the base is left as it was";
        passOver(lcRegistry, "undoing the structure's save", [&] { base->Rollback(); });
        if (uncounted.isEmpty())
            return false;
        if (!confirmAgain(uncounted)) {
            cause = unconfirmedCause(uncounted.first());
            return false;
        }
    }
}

// An opening's writing: only rows that are missing or outdated, and only while the rows
// are still those the registry read. Another program may save its structure between the
// reading and this writing: rows written from the older reading would put its change
// back, so they are left as that program saved them, and the registry reads them next.
bool upgradeStructure(qint16 last)
{
    bool current = true;
    for (qint16 slot = 0; slot <= last && current; ++slot)
        current = ModuleDefCurrent(slot);
    if (current)
        return true;
    const auto base = MainDB();
    if (!base)
        return false;
    if (!passOver(lcRegistry, "beginning the structure's upgrade", [&] { base->BeginTrans(); }))
        return false;
    try {
        if (!registry::StructureChangedSinceRead(*base)) {
            bool all = true;
            for (qint16 slot = 0; slot <= last; ++slot)
                all = UpgradeModuleDef(slot, nullptr, RowWriting::Outdated) && all;
            // What was written stands; a slot refused is tried again at the next opening.
            base->CommitTrans();
            return all;
        }
        qCInfo(lcRegistry) << "another program saved the structure since it was read: its rows are kept";
    } catch (const db::Error& e) {
        qCWarning(lcRegistry) << "the structure's upgrade was refused:" << e.number() << e.description();
    }
    passOver(lcRegistry, "undoing the structure's upgrade", [&] { base->Rollback(); });
    return false;
}

} // namespace

bool ValidateStructure(bool purge, QString* cause)
{
    const qint16 last = qint16(TabAddins.size()) - 1;
    RebuildColAddin();
    if (!purge)
        return upgradeStructure(last);
    QString why;
    const bool saved = saveStructure(last, why);
    if (!saved && cause)
        *cause = why;
    RebuildColAddin();
    return saved;
}

void SyncAllModuleDefs()
{
    for (std::size_t slot = 0; slot < TabAddins.size(); ++slot)
        SyncModuleDef(qint16(slot));
}

void SyncModuleDef(qint16 number)
{
    AddinInfo* slot = slotAt(number);
    if (!slot || !slot->Addin)
        return;
    const std::shared_ptr<cxAddin> addin = slot->Addin;
    slot->Index = number;
    readModuleFacts(*slot, *addin);
    slot->AddinTabEdit = GetAddinTabEdition(number);
    if (!slot->AddinTabEdit)
        return;
    if (!slot->TabEdit || slot->TabEdit->Count() == 0) {
        slot->TabEdit = CloneTabEdition(slot->AddinTabEdit);
        slot->TabEdit->NomModule = slot->NomModule;
    }
    appendNewFields(*slot);
    mergeStoredFields(*slot);
}

std::shared_ptr<Tabedition> GetAddinTabEdition(qint16 number)
{
    const AddinInfo* slot = slotAt(number);
    if (!slot || !slot->Addin)
        return nullptr;
    std::shared_ptr<Tabedition> tab;
    guarded("GetTabEditions", [&] { tab = slot->Addin->GetTabEditions(0, nullptr); });
    if (!tab)
        return nullptr;
    for (const Tabedition::Field& field : tab->NewEnum()) {
        if (!field)
            continue;
        field->NomModule = slot->NomModule;
        if (field->ctype == ct_lsliens) {
            field->NomModule = field->Champ().remove(kLinkPrefix);
            field->setChamp(kLinkPrefix + field->NomModule);
        }
    }
    return tab;
}

QString SQLDisplayNames(const Cl_Editions& tab)
{
    QStringList path;
    return displayLines(tab, tab.NomModule, path);
}
