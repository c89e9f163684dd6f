/*
 * Implements the built-in Individus module with constant answers, and its edit tab is always the
 * six fields of kFields, whatever mode or source field is given. Its two link fields name in their
 * column the module they point to: the current locality in Inventaires and the current
 * identification in Déterminations. Its icon comes from the shared image list under ImageKey, and
 * it is null while no list is installed or the key is missing.
 */
#include "registry/individuals_module.h"

#include <array>

#include "contract/field_tab.h"
#include "registry/builtin_module_support.h"
#include "registry/host_services.h"
#include "registry/module_names.h"

namespace {

// Links name the linked module in their column; an empty column is the caption.
constexpr std::array<BuiltinField, 6> kFields = {{
    {"Localité courante", ct_lsliens, "Inventaires", "Localisation courante de l'individu", true},
    {"Taxon courant", ct_lsliens, "Déterminations", "Identification valide de l'individu", true},
    {"Type Biologique", ct_lsitems, "", "Type biologique de l'individu observé", false},
    {"Dominance", ct_lsitems, "", "Représentativité de cet Individu-Taxon dans le milieu", false},
    {"Relief", ct_lsitems, "", "Relief sur lequel se situe l'individu", true},
    {"Commentaire", ct_textRTF, "", "Commentaires portant sur l'individu", true},
}};

} // namespace

Cl_Individu::Cl_Individu() = default;
Cl_Individu::~Cl_Individu() = default;

QString Cl_Individu::ImageKey()
{
    return QStringLiteral("Individuss");
}

QIcon Cl_Individu::DefaultImage()
{
    return DrawModuleIcon(QColor(0x3a, 0x8a, 0x3a), QLatin1Char('I'));
}

QString Cl_Individu::Version()
{
    return ProgramVersionText();
}

QString Cl_Individu::NomModule()
{
    return registry::kIndividus;
}

bool Cl_Individu::IndividuUnique()
{
    return false;
}

bool Cl_Individu::IndividuMixteUnique()
{
    return false;
}

bool Cl_Individu::DynamicEdit()
{
    return false;
}

QString Cl_Individu::NomObjet()
{
    return QStringLiteral("Individu");
}

void Cl_Individu::setRecordset(const std::shared_ptr<db::Recordset>& value)
{
    m_recordset = value;
}

QIcon Cl_Individu::Icone()
{
    registry::ModuleImages* images = registry::moduleImages();
    return images ? images->Image(ImageKey()) : QIcon();
}

QString Cl_Individu::MenuString(TypeMenu)
{
    return QString();
}

// Each call builds a new tab, so two editors never share one set of fields.
std::shared_ptr<Tabedition> Cl_Individu::GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&)
{
    auto tab = std::make_shared<Tabedition>();
    AddBuiltinFields(*tab, kFields);
    return tab;
}

bool Cl_Individu::CancelEdition(const std::shared_ptr<Tabedition>&, qint16&, qint16)
{
    return false;
}

bool Cl_Individu::RaiseEvents(const QString&, Variant&)
{
    return false;
}
