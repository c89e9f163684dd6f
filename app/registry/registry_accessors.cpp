#include "registry/registry_accessors.h"

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_log.h"

namespace {

const QString kUserConnexion = QStringLiteral("User");

// The slot of a name, or null when the registry does not hold it.
AddinInfo* slotOf(const QString& module)
{
    const qint16 index = AddinIndex(module);
    if (index < 0 || std::size_t(index) >= TabAddins.size())
        return nullptr;
    return &TabAddins[std::size_t(index)];
}

// The shared models' tables stand in for registry slots under these names.
std::shared_ptr<db::Recordset> sharedTable(const QString& module, bool forCount)
{
    registry::SharedTables* tables = registry::sharedTables();
    if (!tables)
        return nullptr;
    if (module == QStringLiteral("Localités"))
        return tables->RefrsLocs();
    if (module == QStringLiteral("Collecteurs") || (forCount && module == QStringLiteral("Botanistes")))
        return tables->RefrsColl();
    if (module == QStringLiteral("Taxons"))
        return tables->RefrsTaxon();
    return nullptr;
}

bool isSharedTable(const QString& module, bool forCount)
{
    static const QStringList names = {QStringLiteral("Localités"), QStringLiteral("Collecteurs"),
                                      QStringLiteral("Taxons")};
    return names.contains(module) || (forCount && module == QStringLiteral("Botanistes"));
}

} // namespace

qint16 AddinIndex(const QString& module)
{
    if (module.contains(QLatin1Char('[')))
        qCWarning(lcRegistry) << "module name given with brackets:" << module;
    const QString name = StripBrackets(module);
    const qint16 index = ColAddin.Item(name);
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
    return slot && slot->NomModule == module;
}

bool IsIndividuUnique(const QString& module)
{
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
    const QString name = StripBrackets(module);
    if (name.isEmpty())
        return QString();
    return QStringLiteral("[ID ") + name + QLatin1Char(']');
}

bool IsChampLocked(const QString& /*fieldPath*/, qint32 /*id*/)
{
    return false;
}

std::shared_ptr<db::Recordset> ModuleRecordset(const QString& module)
{
    if (isSharedTable(module, false))
        return sharedTable(module, false);
    AddinInfo* slot = slotOf(module);
    // A name outside the registry gets no recordset: opening one at every call would
    // leave a stray recordset per lookup.
    if (!slot)
        return nullptr;
    if (slot->Recordset)
        return slot->Recordset;
    const auto database = MainDB();
    if (!database)
        return nullptr;
    const bool opened = passOver(lcRegistry, QStringLiteral("opening the table of module ") + slot->NomModule, [&] {
        slot->Recordset = database->OpenRecordset(slot->NomModule, db::dbOpenTable);
    });
    if (!opened)
        return nullptr;
    if (slot->Addin)
        slot->Addin->setRecordset(slot->Recordset);
    return slot->Recordset;
}

qint32 ModuleRecordCount(const QString& module)
{
    const auto recordset = isSharedTable(module, true) ? sharedTable(module, true) : ModuleRecordset(module);
    if (!recordset)
        return 0;
    return passOverValue(lcRegistry, QStringLiteral("counting the records of ") + module,
                         [&] { return recordset->RecordCount(); })
        .value_or(0);
}

bool SeekRecord(const QString& module, qint32 id)
{
    const auto recordset = ModuleRecordset(module);
    if (!recordset)
        return false;
    return passOverValue(lcRegistry, QStringLiteral("seeking a record of ") + module, [&] {
               recordset->setIndex(QStringLiteral("PrimaryKey"));
               recordset->Seek(QStringLiteral("="), {id});
               if (!recordset->NoMatch())
                   return true;
               // Stand after the last record, so that no row is current.
               if (!recordset->IsEOF()) {
                   recordset->MoveLast();
                   recordset->MoveNext();
               }
               return false;
           })
        .value_or(false);
}

Variant RecordFieldValue(const QString& module, const QString& field)
{
    QString column = field.isEmpty() ? module : field;
    if (column == module)
        column = IDFieldName(module);
    column = StripBrackets(column);
    const auto recordset = ModuleRecordset(module);
    if (!recordset)
        return Variant::null();
    return passOverValue(lcRegistry, QStringLiteral("reading ") + module + u'.' + column,
                         [&] { return Variant(recordset->Fields(column).Value()); })
        .value_or(Variant::null());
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
                   if (definition->Fields(i).Name().compare(column, Qt::CaseInsensitive) == 0)
                       return true;
               }
               return false;
           })
        .value_or(false);
}

bool IndividuIDField(const QString& module)
{
    const QString individus = QStringLiteral("Individus");
    if (module.compare(individus, Qt::CaseInsensitive) == 0)
        return false;
    return TableHasColumn(individus, QStringLiteral("ID ") + module);
}

qint32 RecordIndividu(const QString& module, qint32 ID)
{
    if (!SeekRecord(module, ID))
        return 0;
    if (module.compare(QStringLiteral("Individus"), Qt::CaseInsensitive) == 0)
        return ID;
    const Variant value = RecordFieldValue(module, QStringLiteral("ID Individus"));
    return value.hasValue() ? value.toLong() : 0;
}
