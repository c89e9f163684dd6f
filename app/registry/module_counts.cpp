/*
 * Writes record counts into the main tree's module nodes, for one name or for every slot from 1
 * up. Without a main tree, nothing changes.
 */
#include "registry/module_counts.h"

#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"

namespace {

void writeCount(registry::MainTree& tree, const QString& name)
{
    if (!tree.HasNode(name))
        return;
    // A module "Taxons" holding 12 records reads "Taxons < 12 >".
    tree.SetNodeText(name, name + QStringLiteral(" < ") + QString::number(ModuleRecordCount(name)) + QStringLiteral(" >"));
}

} // namespace

void RefreshModuleCounts(const QString& name)
{
    registry::MainTree* tree = registry::mainTree();
    if (!tree)
        return;
    if (!name.isEmpty()) {
        writeCount(*tree, name);
        return;
    }
    for (std::size_t slot = 1; slot < TabAddins.size(); ++slot)
        writeCount(*tree, TabAddins[slot].NomModule);
}
