/*
 * Describes the herbarium-specimens module through fixed tables of fields, flags and list items,
 * builds its tab from them, and applies entry rules as fields change. CancelEdition looks at the
 * changed field's column: one change copies a date into a collection date that cannot be read,
 * another fills a collector that reads as no number, and the parts count is cut to a non-negative
 * whole number. Each rule that needs another field finds it by name and ends quietly when that
 * field is missing.
 */
#include "sorbanel_module.h"

#include <cmath>
#include <stdexcept>

#include "common/module_support.h"
#include "contract/field_tab.h"

namespace sorbanel {

namespace {

const addins::ModuleFacts kFacts{"2.0.8", "Herbiers", "Herbier", ":/sorbanel/herbiers.xpm", false, tp_print,
                                 "Selon Le nombre de parts"};

const addins::FieldFacts kFields[] = {
    {"Récolteur", ct_lsbotanistes, "ID Récolteur", false, "Nom du récolteur de l'échantillon"},
    {"Référence", ct_long, "Référence", false, "Numéro UNIQUE de l'échantillon pour le récolteur"},
    {"Qualificateur", ct_texte, "Qualif", true, "Indiquez le qualificateur"},
    {"Date Récolte", ct_date, "Date Récolte", false, "Date de récolte de l'échantillon"},
    {"Nombre Parts", ct_long, "NbParts", false, "Nombre de part pour cet échantillon", Variant(1)},
    {"Etat", ct_lsitems, "Etat", false, "Etat de conservation de l'échantillon", Variant("Bon")},
    {"Notes Ecologie", ct_texte, "Notes Ecologie", true, "Quelques notes sur l'écologie de la plante"},
    {"Notes diverses", ct_texte, "Notes diverses", true, "Notes diverses sur l'échantillon"},
    {"Etiquette", ct_boolean, "Etiquette", true, "L'étiquette a-t-elle été imprimée ?"},
    {"Duplicatas", ct_lscheck, "Duplicatas", false,
     "Sélectionner les 'Herbarium' possédant au moins une part de l'échantillon"},
    {"Contenu", ct_lscheck, "Contenu", true, "Les différentes parties de l'échantillon"},
    {"Commentaire", ct_textRTF, "Commentaire", true, "Descriptif de l'échantillon"},
};

// Collector, number and qualifier make the combined unique key; the fields from the
// number on, but the state, share the page of the field before them in the wizard.
const addins::FlagFacts kFlags[] = {
    {"ID Récolteur", cf_ChampMixteUnique},
    {"Référence", cf_ChampMixteUnique | cf_Interface},
    {"Qualif", cf_ChampMixteUnique | cf_Interface},
    {"Date Récolte", cf_Interface},
    {"NbParts", cf_Interface},
    {"Notes Ecologie", cf_Interface},
    {"Notes diverses", cf_Interface},
    {"Etiquette", cf_Interface},
    {"Date Récolte", cf_Interface},
};

// Semicolon-separated choices, given to the list fields after the tab is built.
const struct
{
    const char* column;
    const char* items;
} kItems[] = {
    {"Contenu", "Feuilles;Rameaux;Ecorce;Fleurs;Fruits;Graines;Racines;Pollen;Plante entière"},
    {"Etat", "Mauvais;Moyen;Bon;Excellent;Perdu;Détruit"},
};

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// A value joined to the empty text: Null and Empty read as "".
QString asText(const std::shared_ptr<ChampEdition>& field)
{
    return field->value().toString();
}

// Another field of the tab, by column name and then caption; throws when it is missing,
// which ends the rule that needs it.
std::shared_ptr<ChampEdition> fieldOf(const Tabedition& tab, const char* name)
{
    auto field = tab.Item(utf8(name));
    if (!field)
        throw std::out_of_range(name);
    return field;
}

// The whole part of the absolute value; a value that is no number stays as it is.
void keepWholeParts(ChampEdition& parts)
{
    const Variant value = parts.value();
    if (!value.hasValue() || !value.isNumeric())
        return;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number))
        parts.setValue(std::floor(std::fabs(number)));
}

} // namespace

Sorbanel::Sorbanel() : PluginModule(kFacts)
{
}

std::shared_ptr<Tabedition> Sorbanel::GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&)
{
    const auto tab = addins::NewTab(kFields, kFlags);
    // Applied after NewTab, so a column that the field table lacks just gets no items.
    for (const auto& list : kItems) {
        if (const auto field = tab->Item(utf8(list.column)))
            field->SQLlsItems = utf8(list.items);
    }
    return tab;
}

bool Sorbanel::CancelEdition(const std::shared_ptr<Tabedition>& Tabedit, qint16& Index, qint16)
{
    if (!Tabedit)
        return false;
    // Index names the changed field; an index without a field applies no rule.
    const auto changed = Tabedit->Item(Index);
    if (!changed)
        return false;
    const QString column = changed->Champ();
    if (column == QLatin1String("Altitude")) {
        // passOver ends this rule quietly when fieldOf raises for a field that the tab lacks.
        addins::passOver("dating the specimen", [&] {
            const auto collected = fieldOf(*Tabedit, "Date Récolte");
            // Only a collection date that reads as no date is replaced; a valid one is kept.
            if (!addins::ReadsAsDate(asText(collected)))
                collected->setValue(fieldOf(*Tabedit, "Date Détermination")->value());
        });
    } else if (column == QStringLiteral("ID Déterminateur")) {
        addins::passOver("naming the collector", [&] {
            const auto collector = fieldOf(*Tabedit, "ID Récolteur");
            // A collector whose text gives no leading number (empty, Null, plain words or "0")
            // takes the changed field's value; "12" or "3 x" keeps its own.
            if (addins::LeadingNumber(asText(collector)) == 0)
                collector->setValue(changed->value());
        });
    } else if (column == QLatin1String("NbParts")) {
        keepWholeParts(*changed);
    }
    // False in every case: no rule refuses the change.
    return false;
}

Variant Sorbanel::iedit(qint32& IDitem)
{
    return addins::EditThroughHost(NomModule(), IDitem);
}

} // namespace sorbanel
