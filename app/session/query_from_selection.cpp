/*
 * Builds a query over the individuals from the identifiers a browser has selected. The field's
 * type chooses the operator. The field path resolver supplies the candidate paths for a one-field
 * wizard page. The chosen path and each identifier are joined into tab-separated condition lines.
 * These lines become the WHERE text of a new query window, which is then put in run mode.
 */
#include "session/query_from_selection.h"

#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "editing/value_text.h"
#include "models/model_services.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/registry_accessors.h"
#include "registry/window_services.h"
#include "taxonomy/taxon_model.h"

namespace {

// The list offers the candidate paths; Null is refused and the field hides its list
// commands but selection (flags of the field "Champ").
constexpr qint32 kChampFlags = 0x8001C;

// The field paths of the tree for a field type, and for taxa those of the column of the
// first taxon's level too.
QString candidatePaths(Cl_Edition& field, const QString& IDs)
{
    // Without a resolver the candidates are empty, and the wizard's list has nothing to offer.
    registry::FieldPathResolver* tree = registry::fieldPathResolver();
    if (!tree)
        return QString();
    // Botanist and locality fields take every path of their own type.
    if (field.ctype() != ct_lstaxons)
        return tree->LsChampsType(field.ctype());
    QString paths = tree->LsChampsType(ct_lstaxons, QStringLiteral("ID Taxons"));
    editing::TaxonNames* taxa = editing::taxonNames();
    // The first identifier's taxon level decides which extra column applies; without the taxon
    // names service the level is 0 and nothing is added.
    const int level = taxa ? taxa->OrdreTaxon(LeadingID(IDs)) : 0;
    // Adds the paths of that level's column, its brackets stripped, separated from the others by
    // ";".
    if (level > 0)
        paths = ListAdd(paths, tree->LsChampsType(ct_lstaxons, StripBrackets(Cl_Taxon::champ(level))),
                        QStringLiteral(";"));
    return paths;
}

} // namespace

void QueryFromSelection(Cl_Edition& field, const QString& IDs)
{
    if (IDs.isEmpty())
        return;
    QString op;
    switch (field.ctype()) {
    case ct_lsbotanistes:
    case ct_lstaxons:
        op = QStringLiteral("=");
        break;
    case ct_lslocalites:
        op = QStringLiteral("<");
        break;
    default:
        // Any other field type opens no wizard and no window.
        return;
    }
    const QString candidates = candidatePaths(field, IDs);

    Cl_Editions page;
    page.Add(QStringLiteral("Champ"), ct_lsitems, Variant::missing(),
             QStringLiteral("Sélectionner le champ d'exécution de la requête pour les termes sélectionnés"), QString(),
             false);
    page.Caption = QStringLiteral("Requête sur");
    const Cl_Editions::Field champ = page.Item(0);
    champ->setMenuFlags(kChampFlags);
    champ->ChpEdition()->SQLlsItems = candidates;
    if (models::CreateWizard(page, 0, nullptr) != models::kWizardFinished)
        return;

    // The wizard's single field holds the path the user picked, read back as text.
    const QString path = editing::ValueText(champ->value());
    QString joining = QStringLiteral("ET");
    QString conditions;
    const QStringList items = IDs.split(QLatin1Char(','));
    // Each line holds joining word, path, operator and item, separated by tabs. For IDs
    // "12,15,20", path P and "=", the lines are "ET\tP\t=\t12", "\tOU\tP\t=\t15" and
    // "\t\tOU\tP\t=\t20". The leading tabs before "OU" grow by one per item.
    for (qsizetype k = 0; k < items.size(); ++k) {
        conditions += joining + QLatin1Char('\t') + path + QLatin1Char('\t') + op + QLatin1Char('\t') + items.at(k)
                      + QStringLiteral("\r\n");
        joining = QString(k + 1, QLatin1Char('\t')) + QStringLiteral("OU");
    }
    // This leaves the last condition without a trailing line break.
    conditions = TrimRightChar(conditions, QStringLiteral("\r\n"));

    windows::QueryWindow* query = windows::NewQueryWindow(nullptr);
    // If no window can be made, the query is dropped silently.
    if (!query)
        return;
    qint32 id = 0;
    QString module;
    query->LoadRequete(id, module);
    // The query selects from the individuals module whatever its display SQL selects.
    query->setTextSQLSelect(ModuleDisplaySQL(registry::kIndividus));
    query->setTextSQLWhere(conditions);
    query->setModeRun(true);
}
