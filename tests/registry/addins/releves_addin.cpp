// A second plug-in module for the opening tests, whose name no structure row holds
// beforehand: it must land in a new slot of its own.

#include <memory>

#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

class RelevesModule : public cxAddin
{
public:
    QString Version() override { return QStringLiteral("1.2"); }
    QString NomModule() override { return QStringLiteral("Relevés"); }
    QString NomObjet() override { return QStringLiteral("Relevé"); }
    bool IndividuMixteUnique() override { return true; }

    std::shared_ptr<Tabedition> GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&) override
    {
        auto tab = std::make_shared<Tabedition>();
        tab->Add(QStringLiteral("Date du relevé"), ct_date, Variant::missing(), QString(), QStringLiteral("Date relevé"));
        tab->Add(QStringLiteral("Surface"), ct_double);
        // The date belongs to the combined key with the individual.
        tab->Item(Variant(0))->Flags |= cf_ChampMixteUnique;
        return tab;
    }
};

class RelevesPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base* host) override
    {
        return host ? std::make_shared<RelevesModule>() : nullptr;
    }
};

} // namespace

OMBREL_DECLARE_PLUGIN(RelevesPlugin)
