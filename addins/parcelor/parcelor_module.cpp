/*
 * Describes the plot-inventories module through fixed tables and builds its tab from them, linking
 * the plot field back to this module; the key members delegate to the shared recordset helpers.
 */
#include "parcelor_module.h"

#include "common/module_support.h"
#include "contract/field_tab.h"

namespace parcelor {

namespace {

// The menu caption is null, so MenuString answers an empty text for every menu type.
const addins::ModuleFacts kFacts{"2.0.12", "Inventaires", "Référence", ":/parcelor/inventaires.xpm", true, tp_fichier,
                                 nullptr};

const addins::FieldFacts kFields[] = {
    {"Localité", ct_lslocalites, "ID Parcelle", false, "Indiquez le nom de la Localité"},
    {"X", ct_double, "X", true, "Coordonnée en X sur la parcelle"},
    {"Y", ct_double, "Y", true, "Coordonnée en Y sur la parcelle"},
    {"Z", ct_double, "Z", true, "Coordonnée en Z sur la parcelle"},
    {"Identifiant", ct_texte, "Identifiant", true, "Nom unique dans la parcelle"},
    {"Observateur", ct_lsbotanistes, "ID Observateur", false, "Nom du botaniste qui a crée la référence"},
    {"Date Inventaire", ct_date, "Date Inventaire", false, "Indiquez la date de l'inventaire"},
};

// The position shares the plot's page in the wizard, the observer and the date the
// identifier's.
const addins::FlagFacts kFlags[] = {{"X", cf_Interface}, {"Y", cf_Interface}, {"Z", cf_Interface},
                                    {"ID Observateur", cf_Interface}, {"Date Inventaire", cf_Interface}};

} // namespace

Parcelor::Parcelor() : PluginModule(kFacts)
{
}

std::shared_ptr<Tabedition> Parcelor::GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&)
{
    // A new tab is built on each call, so the plot's link below is set afresh every time.
    const auto tab = addins::NewTab(kFields, kFlags);
    if (const auto plot = tab->Item(QStringLiteral("ID Parcelle")))
        addins::passOver("the plot's module", [&] { plot->Connexion = shared_from_this(); });
    return tab;
}

qint32 Parcelor::IDcurrent() const
{
    // keyColumn() gives "ID Inventaires", so a table without that column reads as 0.
    return addins::CurrentKey(m_recordset, keyColumn());
}

void Parcelor::setIDcurrent(qint32 N)
{
    addins::MoveToKey(m_recordset, keyColumn(), N);
}

Variant Parcelor::iedit(qint32& IDitem)
{
    return addins::EditThroughHost(NomModule(), IDitem);
}

} // namespace parcelor
