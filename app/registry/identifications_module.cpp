/*
 * Implements the built-in Déterminations module, which gives constant answers except for its edit
 * tab. GetTabEditions takes the individual from the field it is opened from, and takes the record
 * number from that field's text. It adds the four fields of kFields, then marks the fields found
 * under the keys of kInterfaceFields with cf_Interface. Its icon is looked up in the shared image
 * list under ImageKey, so it is null until DefaultImage has been filed there.
 */
#include "registry/identifications_module.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "contract/field_tab.h"
#include "editing/value_text.h"
#include "registry/builtin_module_support.h"
#include "registry/host_services.h"
#include "registry/module_names.h"

namespace {

constexpr std::array<BuiltinField, 4> kFields = {{
    {"Taxon", ct_lstaxons, "ID Taxons", "Sélectionnez le nom du Taxon", false},
    {"Date Détermination", ct_date, "", "Indiquez la date de Détermination", false},
    {"Déterminateur", ct_lsbotanistes, "ID Déterminateur", "Sélectionnez le nom du Déterminateur", false},
    {"Notes", ct_texte, "", "Notes pour la détermination", true},
}};

// The whole number a text begins with, rounded; 0 when it begins with none.
qint32 leadingWholeNumber(const QString& text)
{
    const double number = editing::RoundHalfEven(editing::LeadingNumber(text), 0);
    // Infinite or NaN results return 0 here, because the cast below is only defined for finite
    // values.
    if (!std::isfinite(number))
        return 0;
    // The clamp keeps the cast defined for numbers beyond qint32: 3e10 becomes 2147483647.
    return qint32(std::clamp(number, double(INT32_MIN), double(INT32_MAX)));
}

// In the entry wizard these follow the field before them on its page.
const std::array<const char*, 2> kInterfaceFields = {"ID Déterminateur", "Notes"};

} // namespace

CL_Identification::CL_Identification() = default;
CL_Identification::~CL_Identification() = default;

QString CL_Identification::ImageKey()
{
    return QStringLiteral("Déterminationss");
}

QIcon CL_Identification::DefaultImage()
{
    return DrawModuleIcon(QColor(0x2f, 0x5f, 0xa8), QLatin1Char('D'));
}

QString CL_Identification::Version()
{
    return ProgramVersionText();
}

QString CL_Identification::NomModule()
{
    return registry::kDeterminations;
}

bool CL_Identification::IndividuUnique()
{
    return false;
}

bool CL_Identification::IndividuMixteUnique()
{
    return false;
}

bool CL_Identification::DynamicEdit()
{
    return false;
}

QString CL_Identification::NomObjet()
{
    return QStringLiteral("Détermination");
}

void CL_Identification::setRecordset(const std::shared_ptr<db::Recordset>& value)
{
    m_recordset = value;
}

QIcon CL_Identification::Icone()
{
    registry::ModuleImages* images = registry::moduleImages();
    // A null icon while no image list is installed.
    return images ? images->Image(ImageKey()) : QIcon();
}

QString CL_Identification::MenuString(TypeMenu)
{
    return QString();
}

std::shared_ptr<Tabedition> CL_Identification::GetTabEditions(qint16, const std::shared_ptr<ChampEdition>& FromChamp)
{
    auto tab = std::make_shared<Tabedition>();
    if (FromChamp) {
        tab->IDIndividu = FromChamp->IDIndividu;
        // The record is the number the source value begins with, so a value "42" gives IDItem 42.
        tab->IDItem = leadingWholeNumber(FromChamp->value().toString());
    }
    AddBuiltinFields(*tab, kFields);
    // Runs after AddBuiltinFields so that the fields can be found; a key with no field is passed
    // over.
    for (const char* column : kInterfaceFields) {
        if (const Tabedition::Field field = tab->Item(Variant(QString::fromUtf8(column))))
            field->Flags |= cf_Interface;
    }
    return tab;
}

bool CL_Identification::CancelEdition(const std::shared_ptr<Tabedition>&, qint16&, qint16)
{
    // Never cancels an edit, and RaiseEvents handles no event: both answer false.
    return false;
}

bool CL_Identification::RaiseEvents(const QString&, Variant&)
{
    return false;
}
