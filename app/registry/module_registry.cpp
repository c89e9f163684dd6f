/*
 * Holds the two registry globals and the name index. AddinCollection files each name under its
 * case-folded form, so "Taxons" and "TAXONS" share one slot. RebuildColAddin files the names again
 * from TabAddins.
 */
#include "registry/module_registry.h"

#include "contract/field_tab.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/recordset.h"

std::vector<AddinInfo> TabAddins;
AddinCollection ColAddin;

QString AddinCollection::keyOf(const QString& name)
{
    return name.toCaseFolded();
}

bool AddinCollection::Add(const QString& name, qint16 slot)
{
    const QString key = keyOf(name);
    if (m_slots.contains(key))
        return false;
    m_slots.insert(key, slot);
    return true;
}

qint16 AddinCollection::Item(const QString& name) const
{
    return m_slots.value(keyOf(name), qint16(-1));
}

bool AddinCollection::Contains(const QString& name) const
{
    return m_slots.contains(keyOf(name));
}

bool AddinCollection::Remove(const QString& name)
{
    return m_slots.remove(keyOf(name)) > 0;
}

void RebuildColAddin()
{
    AddinCollection rebuilt;
    for (std::size_t slot = 0; slot < TabAddins.size(); ++slot)
        rebuilt.Add(TabAddins[slot].NomModule, qint16(slot));
    // The collection is built aside and moved in, so ColAddin keeps no stale name.
    ColAddin = std::move(rebuilt);
}
