/*
 * Resolves a module name once to its registry slot in TabAddins and, for four fixed names, to a
 * shared model's table, then answers every query from those two pointers. The slot's recordset is
 * opened on the first recordset() call and cached in the slot, so seek, standsOn, value and
 * recordLocked all share one recordset and its current row: a seek moves the row that value then
 * reads. Engine calls run under passOver or passOverValue, and a failure yields the empty answer
 * of the call's type.
 */
#include "registry/module.h"

#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"

namespace registry {
namespace {

// Botanistes has no lookup table, so recordset() falls through to its registry slot, yet its count
// reads the collectors' table and it saves with the collectors' saver; Collecteurs has no save, so
// the module record writer serves it.
const SharedSlot kSharedSlots[] = {
    {kLocalites, &SharedTables::RefrsLocs, &SharedTables::RefrsLocs, &SharedTables::SaveLocalite},
    {kCollecteurs, &SharedTables::RefrsColl, &SharedTables::RefrsColl, nullptr},
    {kTaxons, &SharedTables::RefrsTaxon, &SharedTables::RefrsTaxon, &SharedTables::SaveTaxon},
    {kBotanistes, nullptr, &SharedTables::RefrsColl, &SharedTables::SaveCollecteur},
};

const SharedSlot* sharedSlotOf(const QString& name)
{
    // Names are compared exactly, letter case counting, and the first matching entry wins.
    for (const SharedSlot& shared : kSharedSlots) {
        if (shared.name == name)
            return &shared;
    }
    return nullptr;
}

} // namespace

QString KeyColumn(const QString& module)
{
    const QString name = StripBrackets(module);
    // For example "[Taxons]" gives "ID Taxons".
    return name.isEmpty() ? QString() : QStringLiteral("ID ") + name;
}

Module::Module(const QString& name) : m_name(name), m_shared(sharedSlotOf(name))
{
    // A negative index means the name is not in the registry, and m_slot stays null. The pointer
    // refers to an element of TabAddins, which every loading of the registry clears and refills,
    // so it is stale after that.
    const qint16 index = AddinIndex(name);
    if (index >= 0)
        m_slot = &TabAddins[std::size_t(index)];
}

bool Module::exists() const
{
    // The slot lookup ignores letter case, so a handle made from "taxons" finds the slot "Taxons"
    // but still fails here.
    return m_slot && m_slot->NomModule == m_name;
}

bool Module::isIndividus() const
{
    return m_name.compare(kIndividus, Qt::CaseInsensitive) == 0;
}

std::shared_ptr<db::Recordset> Module::recordset() const
{
    // A shared table takes precedence over a slot of the same name; a shared entry without a
    // lookup table falls through to the slot.
    if (m_shared && m_shared->table) {
        SharedTables* tables = sharedTables();
        return tables ? (tables->*m_shared->table)() : nullptr;
    }
    // A name outside the registry gets no recordset: opening one at every call would
    // leave a stray recordset per lookup.
    if (!m_slot)
        return nullptr;
    // Reused from the slot, so every handle on this module shares one recordset and its current
    // row.
    if (m_slot->Recordset)
        return m_slot->Recordset;
    const auto database = MainDB();
    if (!database)
        return nullptr;
    const bool opened = passOver(lcRegistry, QStringLiteral("opening the table of module ") + m_slot->NomModule,
                                 [&] { m_slot->Recordset = database->OpenRecordset(m_slot->NomModule, db::dbOpenTable); });
    // A failed open leaves the slot without a recordset, so the next call tries again.
    if (!opened)
        return nullptr;
    if (m_slot->Addin)
        m_slot->Addin->setRecordset(m_slot->Recordset);
    return m_slot->Recordset;
}

db::Field* Module::keyField() const
{
    return m_slot ? m_slot->IDFieldObject : nullptr;
}

std::shared_ptr<Cl_Editions> Module::tabs() const
{
    return m_slot ? m_slot->TabEdit : nullptr;
}

std::shared_ptr<cxAddin> Module::addin() const
{
    return m_slot ? m_slot->Addin : nullptr;
}

bool Module::lockable() const
{
    return m_slot && m_slot->Lockable;
}

bool Module::seek(qint32 id) const
{
    const auto rows = recordset();
    if (!rows)
        return false;
    return passOverValue(lcRegistry, QStringLiteral("seeking a record of ") + m_name, [&] {
               rows->setIndex(QStringLiteral("PrimaryKey"));
               rows->Seek(QStringLiteral("="), {id});
               if (!rows->NoMatch())
                   return true;
               // Stand after the last record, so that no row is current.
               if (!rows->IsEOF()) {
                   rows->MoveLast();
                   rows->MoveNext();
               }
               return false;
           })
        .value_or(false);
}

bool Module::standsOn(qint32 id) const
{
    const auto rows = recordset();
    if (!rows || id <= 0)
        return false;
    return passOverValue(lcRegistry, QStringLiteral("reading the current key of ") + m_name, [&] {
               // A row being edited or added counts as standing on no key, and so does a position
               // before the first or after the last row.
               if (rows->IsEOF() || rows->IsBOF() || rows->EditMode() != db::dbEditNone)
                   return false;
               const QVariant key = rows->Fields(keyColumn()).Value();
               return !key.isNull() && key.toInt() == id;
           })
        .value_or(false);
}

Variant Module::value(const QString& column) const
{
    QString name = column.isEmpty() ? m_name : column;
    // For module "Taxons", both "" and "Taxons" read "ID Taxons", while "[Nom]" reads "Nom".
    name = name == m_name ? keyColumn() : StripBrackets(name);
    const auto rows = recordset();
    if (!rows)
        return Variant::null();
    return passOverValue(lcRegistry, QStringLiteral("reading ") + m_name + u'.' + name,
                         [&] { return Variant(rows->Fields(name).Value()); })
        .value_or(Variant::null());
}

bool Module::recordLocked(qint32 id) const
{
    // A locked module answers true for any id, including 0 and missing records, without touching
    // the recordset.
    if (lockable())
        return true;
    // The seek moves the shared current row to this record, or past the last one when it is not
    // found.
    if (id <= 0 || !seek(id))
        return false;
    const Variant locked = value(QStringLiteral("Locked"));
    return locked.hasValue() && locked.toBool();
}

} // namespace registry
