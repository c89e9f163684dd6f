// The opening of a base: every step in its order, announced on the progress area.
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include "mainwindow/main_window.h"
#include "mainwindow/properties_table.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/builtin_module_support.h"
#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "registry/ini_file.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/structure_table.h"
#include "taxonomy/shared_models.h"

Q_LOGGING_CATEGORY(lcOpening, "ombrel.mainwindow.opening")

namespace {

const QString kVersionProperty = QStringLiteral("OmbrelysVersion");

// The error of an opening after which the registry holds no module.
constexpr int kNoModuleError = 34000;

// A file the program may open: one it can read and write. A file it could only read
// would open read-only and fail at every later write.
bool isOpenable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() && info.isWritable();
}

} // namespace

const std::array<MDIForm1::OpeningStep, 9> MDIForm1::kOpeningSteps = {{
    {0, "Ouverture de la base de donnée", nullptr},
    {5, "Initialisation des modules internes", &MDIForm1::InitSharedObjects},
    {15, "Ouverture de la Structure", &MDIForm1::OpenStructure},
    {20, "Ouverture des Propriétés", &MDIForm1::OpenProprietesAndVersion},
    {30, "Chargement des variables", &MDIForm1::StepLoadAddinDefs},
    {40, "Connexion aux addin", &MDIForm1::StepConnectAddins},
    {50, "Vérification et synchronisation des mises à jour", &MDIForm1::StepSyncAllModuleDefs},
    {60, "Validation de la Structure", &MDIForm1::StepValidateStructure},
    {70, "Ouverture de la Structure", &MDIForm1::StepLoadModules},
}};

// Run only when the registry holds at least one module.
const std::array<MDIForm1::OpeningStep, 3> MDIForm1::kRegisteredSteps = {{
    {80, "Enregistrement des paramètres", &MDIForm1::StepWriteINI},
    {90, "Chargement de l'interface graphique", &MDIForm1::StepLoadAddinGDI},
    {100, "Chargement et Validation OK de la base de donnée", &MDIForm1::StepOpeningDone},
}};

bool MDIForm1::LoadDataBase()
{
    // Editors of the base being closed would lose their changes: they are asked first,
    // as at the program's closing, and a cancel keeps that base open.
    if (!CloseEditors())
        return false;
    CloseBase();
    m_picture1->hide();
    QCoreApplication::processEvents();
    setWindowTitle(QStringLiteral("Ombrelys"));
    if (BaseFile.isEmpty() || !isOpenable(BaseFile))
        return false;
    try {
        SetMainDB(db::OpenDatabase(BaseFile));
    } catch (const db::Error& e) {
        qCInfo(lcOpening) << "not opened:" << BaseFile << e.description();
        return false;
    }
    ProgressBarInit(true);
    for (const OpeningStep& step : kOpeningSteps) {
        ProgressBar(step.percent, QString::fromUtf8(step.text));
        if (step.action)
            (this->*step.action)();
    }
    if (ColAddin.Count() < 1) {
        ReportNoModule();
        return false;
    }
    for (const OpeningStep& step : kRegisteredSteps) {
        ProgressBar(step.percent, QString::fromUtf8(step.text));
        (this->*step.action)();
    }
    return true;
}

void MDIForm1::InitSharedObjects()
{
    ColAddin.Clear();
    ColEditors.Clear();
    ColQueries.Clear();
    ColFileTypes.clear();
    m_shared = std::make_unique<SharedModels>(MainDB());
    m_individu = std::make_shared<Cl_Individu>();
    m_identification = std::make_shared<CL_Identification>();
    SetBuiltinModules(m_individu, m_identification);
}

void MDIForm1::OpenStructure()
{
    if (const auto base = MainDB())
        registry::OpenStructure(*base);
}

void MDIForm1::OpenProprietes()
{
    const auto base = MainDB();
    if (base && mainwindow::EnsurePropertiesTable(*base))
        InitLiensOnline();
}

void MDIForm1::InitLiensOnline()
{
    mainwindow::WriteDefaultOnlineLinks();
}

// The version of the program that opened the base last: a base that has none gets the
// default online links, then every base gets this program's version.
void MDIForm1::OpenProprietesAndVersion()
{
    OpenProprietes();
    const auto base = MainDB();
    if (!base)
        return;
    try {
        const std::optional<QString> stored = base->Properties(kVersionProperty);
        if (stored.value_or(QString()).isEmpty())
            InitLiensOnline();
        const QString version = ProgramVersionText();
        if (!stored)
            base->CreateProperty(kVersionProperty, version);
        else if (*stored != version)
            base->setProperty(kVersionProperty, version);
    } catch (const db::Error& e) {
        qCWarning(lcOpening) << "version not recorded:" << e.description();
    }
}

void MDIForm1::StepLoadAddinDefs()
{
    if (m_registrySteps.LoadAddinDefs)
        m_registrySteps.LoadAddinDefs();
}

void MDIForm1::StepConnectAddins()
{
    if (m_registrySteps.ConnectAddins)
        m_registrySteps.ConnectAddins();
}

void MDIForm1::StepSyncAllModuleDefs()
{
    if (m_registrySteps.SyncAllModuleDefs)
        m_registrySteps.SyncAllModuleDefs();
}

void MDIForm1::StepValidateStructure()
{
    // Rows are written; marked rows are purged only when the structure editor saves.
    if (m_registrySteps.ValidateStructure)
        m_registrySteps.ValidateStructure(false);
}

void MDIForm1::StepLoadModules()
{
    if (m_registrySteps.LoadModules)
        m_registrySteps.LoadModules(true);
}

void MDIForm1::StepWriteINI()
{
    WriteINI(QStringLiteral("Général.DefaultBase"), BaseFile);
}

void MDIForm1::StepLoadAddinGDI()
{
    LoadAddinGDI();
}

void MDIForm1::StepOpeningDone()
{
    if (QAction* modif = tbform1Button(QStringLiteral("modif")))
        modif->setVisible(true);
    ProgressBarInit(false);
}

void MDIForm1::ReportNoModule()
{
    const QString source = QStringLiteral("LoadDataBase");
    const QString description = QStringLiteral("Aucun Module attaché à la collection ColAddin");
    desktop::MsgBox(QStringLiteral("Erreur dans le chargement du programme Ombrelys !le fichier est peut être corrompu")
                        + QLatin1Char('\r') + QStringLiteral("Notez le numéro et la description de l'erreur ci-dessous ")
                        + QLatin1Char('\r') + QStringLiteral("Error ") + QString::number(kNoModuleError)
                        + QStringLiteral(" in") + source + QStringLiteral(": ") + QStringLiteral("\r\n") + description,
                    desktop::vbCritical);
}
