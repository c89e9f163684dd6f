// A plug-in module whose own definition imposes rules the structure editor must keep:
// one record per individual, and a number that is unique, never empty and checked by a
// validation rule. Its date belongs to the combined key; its remark is left free.

#include <memory>

#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

class RecoltesModule : public cxAddin
{
public:
    QString Version() override { return QStringLiteral("1.0"); }
    QString NomModule() override { return QStringLiteral("Récoltes"); }
    QString NomObjet() override { return QStringLiteral("Récolte"); }
    bool IndividuUnique() override { return true; }
    bool IndividuMixteUnique() override { return false; }

    std::shared_ptr<Tabedition> GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&) override
    {
        auto tab = std::make_shared<Tabedition>();
        tab->Add(QStringLiteral("Numéro"), ct_texte, Variant::missing(), QStringLiteral("Numéro de la part"),
                 QStringLiteral("Numéro"), false);
        tab->Add(QStringLiteral("Date de récolte"), ct_date, Variant::missing(), QString(), QStringLiteral("Date récolte"));
        tab->Add(QStringLiteral("Remarque"), ct_texte);
        const Tabedition::Field numero = tab->Item(Variant(0));
        numero->Flags |= cf_ChampUnique;
        numero->ValidationRule = QStringLiteral("Like \"R*\"");
        numero->ValidationTexte = QStringLiteral("Un numéro commence par R");
        tab->Item(Variant(1))->Flags |= cf_ChampMixteUnique;
        return tab;
    }
};

class RecoltesPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base*) override { return std::make_shared<RecoltesModule>(); }
};

} // namespace

OMBREL_DECLARE_PLUGIN(RecoltesPlugin)
