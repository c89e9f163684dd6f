#include "registry/selections.h"

#include "common/list_helpers.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"

QString ModuleSelection(const QString& module)
{
    const qint16 slot = AddinIndex(module);
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return QString();
    return TabAddins[std::size_t(slot)].Selection;
}

void LoadSelections(const QString& module, const QString& IDs)
{
    const qint16 slot = AddinIndex(module);
    if (slot >= 0 && std::size_t(slot) < TabAddins.size())
        TabAddins[std::size_t(slot)].Selection = IDs;
    registry::MainTree* tree = registry::mainTree();
    if (!tree)
        return;
    const int count = ListCount(IDs, QStringLiteral(","));
    const QString key = module + QStringLiteral("-self");
    tree->SetNodeText(key, module + QStringLiteral(" < ") + QString::number(count) + QStringLiteral(" >"));
    tree->SetNodeBold(key, count > 0);
    tree->SetNodeExpanded(QStringLiteral("Sélections"), true);
}
