/*
 * Builds the photographs module "Images": its entry form of six fields and their flags, the list
 * of plant parts, a folder dialog and its answers to host events. GetTabEditions makes a new form
 * on each call, refills the plant parts and adjusts two fields by edit mode. RaiseEvents sends the
 * file menu to the folder dialog, blanks the file column's header in summaries and swaps a list of
 * keys for photograph cards. The current photograph is read and moved through the module recordset
 * and its key column.
 */
#include "vistrel_module.h"

#include <QTemporaryDir>

#include "common/module_support.h"
#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "photograph_cards.h"

namespace vistrel {

namespace {

const addins::ModuleFacts kFacts{"2.0.9", "Images", "Image", ":/vistrel/images.xpm", false, tp_selection,
                                 "Recharger la diapositive"};

// Copied in this order into m_lsOrganes, so entry 0 is "Organes" and the plant parts follow as
// entries 1 to 23.
const char* const kOrganes[] = {"Organes", "Feuilles", "Rameaux", "Ecorce", "Fleurs", "Fruits",
                                "Graines", "Bourgeons", "Epines", "Glandes", "Pubescence", "Lenticelles",
                                "Latex", "Racines", "Drageons", "Stolons", "Pollen", "Port",
                                "Architecture", "Reproduction", "X végétative", "Anatomie", "Milieu", "Anomalies"};

// The order here is the order of the tab: GetTabEditions reaches the file field as item 0 and the
// date as item 1.
const addins::FieldFacts kFields[] = {
    {"Nom de Fichier", ct_image, "Nom de Fichier", false, "Nom du ou des fichier(s) image(s)"},
    {"Date Photo", ct_date, "Date Photo", false, "Date à laquelle la photo a été prise sur le terrain"},
    {"Photographe", ct_lsbotanistes, "ID Photographe", false, "Nom du Photographe"},
    {"Qualité", ct_lsitems, "Qualité", true, "Qualité photographique du cliché"},
    {"Contenu", ct_lscheck, "Contenu", true, "Parties visibles de la plante sur la photo"},
    {"Commentaire", ct_textRTF, "Commentaire", true, "Annotation spécifique à l'image"},
};

// File names are unique in the module; the date and the photographer share the page of
// the field before them in the wizard.
const addins::FlagFacts kFlags[] = {
    {"Nom de Fichier", cf_ChampUnique}, {"Date Photo", cf_Interface}, {"Photographe", cf_Interface}};

// The event names are compared letter case included.
bool isSummary(const QString& name)
{
    return name.startsWith(QLatin1String("SYNTHESE"));
}

bool asksForCards(const QString& name)
{
    // Only summary events ending in "_0" ask for cards, e.g. "SYNTHESE_0"; a plain "SYNTHESE" is
    // caught earlier in RaiseEvents.
    return isSummary(name) && name.endsWith(QLatin1String("_0"));
}

// A summary's header row names its file column "Nom de Fichier": it is shown blank.
void blankFileHeader(Variant& arguments)
{
    // Any other shape of argument, missing or not a list of rows, is left as it was.
    if (!arguments.hasValue() || arguments.value().typeId() != QMetaType::QVariantList)
        return;
    QVariantList columns = arguments.value().toList();
    if (columns.isEmpty() || columns.first().typeId() != QMetaType::QVariantList)
        return;
    QVariantList first = columns.first().toList();
    if (first.isEmpty() || first.first().typeId() != QMetaType::QString
        || first.first().toString() != QLatin1String("Nom de Fichier"))
        return;
    first[0] = QString();
    // toList gives back copies, so the changed row goes back into the columns and the whole list
    // back into the arguments.
    columns[0] = first;
    arguments = Variant(QVariant(columns));
}

} // namespace

Vistrel::Vistrel() : PluginModule(kFacts)
{
}

Vistrel::~Vistrel() = default;

std::shared_ptr<Tabedition> Vistrel::GetTabEditions(qint16 ModeEdit, const std::shared_ptr<ChampEdition>&)
{
    const auto tab = addins::NewTab(kFields, kFlags);
    // Cleared first, so repeated calls keep 24 entries instead of a growing list.
    m_lsOrganes.clear();
    for (const char* organe : kOrganes)
        m_lsOrganes << QString::fromUtf8(organe);
    const auto file = tab->Item(0);
    const auto date = tab->Item(1);
    // In edit mode 2 the file field gets -1 as its value; in modes 2 and 3 the date is shown as
    // plain text.
    if (ModeEdit == 2 && file)
        file->setValue(-1);
    if ((ModeEdit == 2 || ModeEdit == 3) && date)
        date->ctype = ct_texte;
    return tab;
}

qint32 Vistrel::IDimage() const
{
    return addins::CurrentKey(rsImages, keyColumn());
}

void Vistrel::MoveToImage(qint32 ID)
{
    // Returning here leaves the recordset where it stands when it is already on that photograph.
    if (IDimage() == ID)
        return;
    addins::MoveToKey(rsImages, keyColumn(), ID);
}

bool Vistrel::RaiseEvents(const QString& sEvent, Variant& sArguments)
{
    addins::passOver("RaiseEvents", [&] {
        // Plain "SYNTHESE" is tested before asksForCards and isSummary, which would also take it
        // by its prefix; unmatched events are ignored, and the answer is false in every case.
        if (sEvent == QLatin1String("MenuFichier")) {
            // The argument is read as a number from the start of its text; Null reads as none.
            if (!sArguments.isNull() && !sArguments.isMissing()
                && addins::LeadingNumber(sArguments.toString()) == 1)
                ChooseImageFolders();
        } else if (sEvent == QLatin1String("SYNTHESE")) {
            blankFileHeader(sArguments);
        } else if (asksForCards(sEvent)) {
            // A list that is empty or only spaces gives nullopt and leaves the argument unchanged.
            if (const std::optional<QString> cards = PhotographCards(sArguments.toString()))
                sArguments = Variant(*cards);
        } else if (isSummary(sEvent)) {
            blankFileHeader(sArguments);
        }
    });
    return false;
}

void Vistrel::ChooseImageFolders()
{
    Base* host = addins::gBase;
    auto tab = std::make_shared<Tabedition>();
    tab->Add(QStringLiteral("Sélection"), ct_lscheck, Variant::missing(),
             QStringLiteral("Sélectionnez et ordonnez les chemins où rechercher les images"), QStringLiteral("Path"), true);
    const auto field = tab->Item(0);
    if (!field)
        return;
    // SplitListString also rewrites m_cPathImages in place while it builds the offered folders.
    field->setValue(m_cPathSelection);
    field->LsArray = SplitListString(m_cPathImages);
    field->Flags = cf_Ordered;
    tab->caption = QStringLiteral("Répertoires Images");
    // shared_from_this needs the module to be owned by a shared_ptr, as the plugin's make_shared
    // provides.
    addins::passOver("the list's module", [&] { field->Connexion = shared_from_this(); });
    // Without a host the form is built but never shown.
    if (host)
        addins::passOver("Wizard", [&] { host->Wizard(tab); });
}

Variant SplitListString(QString& Text)
{
    // Example: "a;;b;" becomes "a;b;", then "a;b", giving rows "", "a", "b"; ";;;" becomes ";;" in
    // the one pass, then empty, so Empty is returned.
    Text.replace(QStringLiteral(";;"), QStringLiteral(";"));
    if (Text.endsWith(QLatin1Char(';'))) {
        while (Text.endsWith(QLatin1Char(';')))
            Text.chop(1);
        if (Text.isEmpty())
            return Variant();
    }
    // Row 0 is always the empty text; an empty input gives that row alone.
    QVariantList rows{QString()};
    if (!Text.isEmpty()) {
        for (const QString& part : Text.split(QLatin1Char(';')))
            rows << part;
    }
    return Variant(QVariant(QVariantList{QVariant(rows)}));
}

} // namespace vistrel
