/*
 * Answers the registry's per-module questions from the module's slot in TabAddins, found by name
 * through registry::Module. When the registry does not hold the name, each function answers the
 * empty value of its result. Beyond the slot fields, it checks columns in the main base's table
 * definitions, counts records through the module's recordset or the shared tables, and finds a
 * record's individual by seeking the record.
 */
#include "registry/registry_accessors.h"

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/module.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_log.h"

namespace {

const QString kUserConnexion = QStringLiteral("User");

// The slot of a name, or null when the registry does not hold it.
AddinInfo* slotOf(const QString& module)
{
    return registry::Module(module).slot();
}

} // namespace

qint16 AddinIndex(const QString& module)
{
    // A name in brackets is warned about and then stripped, so [Images] and Images find the same
    // slot.
    if (module.contains(QLatin1Char('[')))
        qCWarning(lcRegistry) << "module name given with brackets:" << module;
    const QString name = StripBrackets(module);
    const qint16 index = ColAddin.Item(name);
    // An index from ColAddin that falls outside TabAddins is treated like a missing name and gives
    // -1.
    if (index < 0 || std::size_t(index) >= TabAddins.size())
        return -1;
    return index;
}

QString ModuleObjectName(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot ? slot->NomObjet : QString();
}

QString ModuleDisplaySQL(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot ? slot->BaseSQL : QString();
}

QString ModuleChampsLabel(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    if (!slot)
        return QString();
    // A slot without a label expression falls back to the module name in brackets, for example
    // [Images].
    if (slot->ChampsLabel.isEmpty())
        return QLatin1Char('[') + module + QLatin1Char(']');
    return slot->ChampsLabel;
}

std::shared_ptr<Cl_Editions> ModuleTabEdition(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot ? slot->TabEdit : nullptr;
}

std::shared_ptr<Cl_Editions> ModuleTabEditionCopy(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot ? slot->TabEditCopy2 : nullptr;
}

db::Field* ModuleIDField(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot ? slot->IDFieldObject : nullptr;
}

std::shared_ptr<cxAddin> AddinObject(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot ? slot->Addin : nullptr;
}

bool IsAddinConnected(const QString& module)
{
    return AddinObject(module) != nullptr;
}

bool ModuleLockable(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot && slot->Lockable;
}

bool IsUserModule(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    return slot && slot->ModuleConnexion == kUserConnexion;
}

bool ModuleExists(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    // Besides having a slot, the module needs a slot whose NomModule equals the given name
    // exactly.
    return slot && slot->NomModule == module;
}

bool IsIndividuUnique(const QString& module)
{
    // The first slot's module is never individual-unique, whatever its flag says.
    if (!TabAddins.empty() && module == TabAddins[0].NomModule)
        return false;
    const AddinInfo* slot = slotOf(module);
    return slot && slot->IndividuUnique;
}

QString MixUniqueFields(const QString& module)
{
    const AddinInfo* slot = slotOf(module);
    if (!slot)
        return QString();
    // With IndividuMixteUnique set and tab fields A and B flagged, the list reads ID Individus;A;B
    // once the trailing ';' is trimmed.
    QString columns = slot->IndividuMixteUnique ? QStringLiteral("ID Individus;") : QString();
    if (slot->TabEdit) {
        for (const auto& field : slot->TabEdit->items()) {
            if (FlagSet(cf_ChampMixteUnique, field->MenuFlags()))
                columns += field->champ() + QLatin1Char(';');
        }
    }
    return TrimRightChar(columns, QStringLiteral(";"));
}

QString IDFieldName(const QString& module)
{
    const QString key = registry::KeyColumn(module);
    // A module without a key column gives empty text rather than "[]".
    return key.isEmpty() ? QString() : QLatin1Char('[') + key + QLatin1Char(']');
}

bool IsChampLocked(const QString& /*fieldPath*/, qint32 /*id*/)
{
    return false;
}

std::shared_ptr<db::Recordset> ModuleRecordset(const QString& module)
{
    return registry::Module(module).recordset();
}

qint32 ModuleRecordCount(const QString& module)
{
    const registry::Module handle(module);
    std::shared_ptr<db::Recordset> recordset;
    // A module on a shared slot counts the table returned by the SharedTables member that
    // countedTable names, not its own recordset.
    if (const registry::SharedSlot* shared = handle.shared()) {
        if (registry::SharedTables* tables = registry::sharedTables())
            recordset = (tables->*shared->countedTable)();
    } else {
        recordset = handle.recordset();
    }
    if (!recordset)
        return 0;
    // A missing recordset or a count that fails both read as 0.
    return passOverValue(lcRegistry, QStringLiteral("counting the records of ") + module,
                         [&] { return recordset->RecordCount(); })
        .value_or(0);
}

bool SeekRecord(const QString& module, qint32 id)
{
    return registry::Module(module).seek(id);
}

Variant RecordFieldValue(const QString& module, const QString& field)
{
    return registry::Module(module).value(field);
}

bool TableHasColumn(const QString& table, const QString& column)
{
    const auto database = MainDB();
    if (!database)
        return false;
    const auto definition = database->FindTableDef(table);
    if (!definition)
        return false;
    return passOverValue(lcRegistry, QStringLiteral("looking for column ") + table + u'.' + column, [&] {
               for (int i = 0; i < definition->FieldCount(); ++i) {
                   // Column names are compared without regard to letter case.
                   if (definition->Fields(i).Name().compare(column, Qt::CaseInsensitive) == 0)
                       return true;
               }
               return false;
           })
        .value_or(false);
}

bool IndividuIDField(const QString& module)
{
    // The individuals module, in any letter case, has no individual link of its own.
    if (module.compare(registry::kIndividus, Qt::CaseInsensitive) == 0)
        return false;
    // The link exists when the individuals table has a column "ID " followed by the module name.
    return TableHasColumn(registry::kIndividus, QStringLiteral("ID ") + module);
}

qint32 RecordIndividu(const QString& module, qint32 ID)
{
    return RecordIndividu(registry::Module(module), ID);
}

qint32 RecordIndividu(const registry::Module& module, qint32 ID)
{
    if (!module.seek(ID))
        return 0;
    // An individual's own identifier comes back unchanged. Other records read their individual key
    // column, which gives 0 when it is Null or missing.
    if (module.isIndividus())
        return ID;
    const Variant value = module.value(registry::KeyColumn(registry::kIndividus));
    return value.hasValue() ? value.toLong() : 0;
}
