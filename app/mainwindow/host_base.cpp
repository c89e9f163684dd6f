// The main window as the host of the modules: what a plug-in or a built-in module asks
// through Base. Members that read the open base answer for the base open at the time of
// the call; none shows a message of its own, except UpdateBase through the save layer.
#include "registry/window_services.h"

#include <type_traits>

#include <QApplication>
#include <QLocale>

#include "collectors/collector_model.h"
#include "common/file_dialog.h"
#include "common/pass_over.h"
#include "registry/record_save.h"
#include "editing/fields.h"
#include "localities/locality_model.h"
#include "mainwindow/main_window.h"
#include "mainwindow/mainwindow_log.h"
#include "platform/db/database.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "models/model_services.h"
#include "session/shared_models.h"
#include "taxonomy/taxon_model.h"


namespace {

// The file dialog's kind for images.
constexpr int kImageFiles = 2;

// Runs a member's work, giving its empty value when the work fails: a module asking the
// host gets an answer, and the failure is logged under the member's name.
template <typename Work, typename Result = std::invoke_result_t<Work>>
Result guarded(const char* member, Work work, Result empty = Result())
{
    return passOverAnyValue(lcMainWindow, member, work).value_or(empty);
}

// Each number in the user's regional number format (without group separators, as a
// plain number reads), joined by ",".
QString coordinatesText(const Cl_Localite::Coordinates& numbers)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QStringList texts;
    for (double number : numbers)
        texts << locale.toString(number, 'g', QLocale::FloatingPointShortest);
    return texts.join(QLatin1Char(','));
}

} // namespace

QString MDIForm1::PropertyGet(const QString& module, const QString& nom, const QString& objet)
{
    return guarded("PropertyGet", [&] { return GetProperty(module, nom, objet); });
}

bool MDIForm1::PropertyLet(const QString& module, const QString& nom, const QString& objet, const QString& value)
{
    return guarded("PropertyLet", [&] { return SetProperty(module, nom, objet, value); });
}

qint32 MDIForm1::EditItem(const QString&, qint32)
{
    return 0;
}

// The first module to declare a file type keeps it until the next opening; types are
// told apart without regard to letter case, as file names' extensions are.
QString MDIForm1::OLEFiletype(const QString& ModuleChamp, const QString& sFileType)
{
    for (auto it = ColFileTypes.cbegin(); it != ColFileTypes.cend(); ++it) {
        if (it.key().compare(sFileType, Qt::CaseInsensitive) == 0)
            return QString();
    }
    ColFileTypes.insert(sFileType, ModuleChamp);
    return QString();
}

QString MDIForm1::FileTypeField(const QString& fileType)
{
    for (auto it = ColFileTypes.cbegin(); it != ColFileTypes.cend(); ++it) {
        if (it.key().compare(fileType, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QString();
}

QObject* MDIForm1::GetEditObject(const QString& module, const QString& IDItems)
{
    passOverAny(lcMainWindow, "GetEditObject", [&] { windows::ShowObjectProperties(module, IDItems, 0); });
    return nullptr;
}

std::shared_ptr<db::Database> MDIForm1::mdbase()
{
    return MainDB();
}

bool MDIForm1::Wizard(const std::shared_ptr<Tabedition>& TabEdition)
{
    return guarded("Wizard", [&] {
        Cl_Editions tab;
        tab.setTabedition(TabEdition);
        return models::CreateWizard(tab, 0, this) == models::kWizardFinished;
    });
}

Variant MDIForm1::Valeur(qint32, const QString&)
{
    return Variant();
}

QString MDIForm1::Botaniste(qint32 IDBotaniste, fbotaniste formatb)
{
    SharedModels* models = SharedObjects();
    if (!models)
        return QString();
    return guarded("Botaniste", [&] {
        return models->SharedCollecteur().NomBotaniste(IDBotaniste, formatb == fbInitiales ? 1 : 0);
    });
}

QString MDIForm1::Taxon(qint32 IDTaxon, ftaxon formatt)
{
    SharedModels* models = SharedObjects();
    if (!models)
        return QString();
    Cl_Taxon& taxa = models->SharedTaxon();
    return guarded("Taxon", [&] {
        switch (formatt) {
        case ftauteurs:
            return taxa.Auteurs(IDTaxon);
        case ftnomEtauteurs:
            return taxa.NomTaxon(IDTaxon, 2);
        case ftfamille:
            return taxa.NomTaxon(taxa.IDRangTaxon(IDTaxon, 1), 0);
        case ftordre:
            return taxa.Ordre(taxa.OrdreTaxon(IDTaxon));
        default:
            return taxa.NomTaxon(IDTaxon, 0);
        }
    });
}

QString MDIForm1::Determination(qint32, fdetermination)
{
    return QString();
}

QString MDIForm1::Localite(qint32 IDLocalite, flocalite formatl)
{
    SharedModels* models = SharedObjects();
    if (!models)
        return QString();
    Cl_Localite& places = models->SharedLocalite();
    return guarded("Localite", [&] {
        switch (formatl) {
        case fltypelocalite:
            return places.TypeLocalite(IDLocalite);
        case flcoordonnees: {
            const auto numbers = places.Coordonnees(IDLocalite);
            return numbers ? coordinatesText(*numbers) : QString();
        }
        default:
            return places.NomLocalite(IDLocalite, 0);
        }
    });
}

QString MDIForm1::Individu(qint32, findividu)
{
    return QString();
}

QString MDIForm1::GetFileName(const QString& FicName, const QString& FicType)
{
    if (FicType != QLatin1String("Images"))
        return QString();
    return ShowFileDialog(false, kImageFiles, FicName);
}

bool MDIForm1::UpdateBase(const QString& nmodule)
{
    return guarded("UpdateBase", [&] {
        const auto recordset = ModuleRecordset(nmodule);
        return recordset && SaveRecord(*recordset, false);
    });
}

QString MDIForm1::CurrentSQL()
{
    return QString();
}

QString MDIForm1::SelectedIDItems()
{
    auto* query = dynamic_cast<QueryWindowSelection*>(ActiveForm1.data());
    return query ? guarded("SelectedIDItems", [&] { return query->SelectedItems(); }) : QString();
}

QString MDIForm1::AllIDItems()
{
    return QString();
}

QString MDIForm1::SelectedIDIndividu()
{
    auto* query = dynamic_cast<QueryWindowSelection*>(ActiveForm1.data());
    return query ? guarded("SelectedIDIndividu", [&] { return query->SelectedIndividus(); }) : QString();
}

QString MDIForm1::ActiveModule()
{
    return QString();
}

qint32 MDIForm1::CountSel()
{
    auto* query = dynamic_cast<QueryWindowSelection*>(ActiveForm1.data());
    return query ? guarded("CountSel", [&] { return query->CountSel(); }) : 0;
}

bool MDIForm1::ModeRun()
{
    return false;
}

// The window a module should own its dialogs by: the window active on the screen (a
// dialog, another top-level window, or the main window itself, whose child windows have
// no window handle of their own); 0 when no window of the program is active.
WId MDIForm1::Hwnd()
{
    QWidget* active = QApplication::activeWindow();
    return active ? active->winId() : 0;
}
