#include "registry/module_sync.h"

#include <utility>

#include <QStringList>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/database.h"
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

// The writing and purge of a save in one transaction; false with the cause when any step
// was refused, the base then as it was.
bool saveStructure(qint16 last, QString& cause)
{
    const auto base = MainDB();
    if (!base) {
        cause = QStringLiteral("Aucune base n'est ouverte.");
        return false;
    }
    // Another user's write may hold the base for a while: the user chooses to wait and try
    // again, or to give up with nothing written.
    for (;;) {
        try {
            base->BeginTrans();
            break;
        } catch (const db::Error& e) {
            qCInfo(lcRegistry) << "the structure's save could not begin:" << e.number() << e.description();
            if (!AskRetryWrite(e, registry::kStructureTable)) {
                cause = QStringLiteral("Un autre programme écrit dans la base : %1.").arg(e.description());
                return false;
            }
        }
    }
    bool saved = false;
    QByteArray written;
    try {
        // The purge takes every row this registry lacks for a deletion: rows that another
        // program wrote since this one read them would go with their tables and records.
        if (registry::StructureChangedSinceRead(*base)) {
            cause = kChangedElsewhere;
        } else {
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
    }
    if (!saved) {
        qCWarning(lcRegistry) << "the structure was not saved; the base is left as it was";
        passOver(lcRegistry, "undoing the structure's save", [&] { base->Rollback(); });
        return false;
    }
    // Read under the save's own lock: a second save of this editor compares with it.
    registry::RememberStructure(*base, written);
    return true;
}

} // namespace

bool ValidateStructure(bool purge, QString* cause)
{
    const qint16 last = qint16(TabAddins.size()) - 1;
    RebuildColAddin();
    if (!purge) {
        bool all = true;
        for (qint16 slot = 0; slot <= last; ++slot)
            all = UpgradeModuleDef(slot) && all;
        return all;
    }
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
