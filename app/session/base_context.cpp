#include "session/base_context.h"

#include <QDir>
#include <QFileInfo>

#include "common/pass_over.h"
#include "common/table_schema.h"
#include "session/shared_models.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/builtin_module_support.h"
#include "registry/host_services.h"
#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "registry/ini_file.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/properties.h"
#include "registry/record_services.h"
#include "registry/structure_table.h"
#include "session/properties_table.h"
#include "session/session_log.h"

namespace {

const QString kVersionProperty = QStringLiteral("OmbrelysVersion");

// The error of an opening after which the registry holds no module.
constexpr int kNoModuleError = 34000;

// The structure table: a file that holds it is a base of the program.
const QString kStructureTable = QStringLiteral("RVTableDefs");

QString probeRefusal(const db::FileProbe& probe)
{
    using Kind = db::FileProbe::Kind;
    switch (probe.kind) {
    case Kind::Missing:
        return QStringLiteral("Le fichier n'existe pas.");
    case Kind::NotAFile:
        return QStringLiteral("Ce chemin désigne un dossier, pas un fichier.");
    case Kind::Unreadable:
        return QStringLiteral("Le fichier ne peut pas être lu : l'accès en lecture est refusé.");
    case Kind::NotADatabase:
        return QStringLiteral("Ce fichier n'est pas une base de données.");
    case Kind::Damaged:
        return QStringLiteral("Le fichier est endommagé ou incomplet (tronqué).");
    case Kind::Locked:
        return QStringLiteral("Le fichier est verrouillé par un autre programme.");
    case Kind::Database:
        break;
    }
    if (!probe.tables.isEmpty() && !probe.tables.contains(kStructureTable, Qt::CaseInsensitive))
        return QStringLiteral("Ce fichier est une base de données d'un autre programme : "
                              "Ombrelys ne l'ouvre pas, pour ne rien y changer.");
    return QString();
}

} // namespace

QString BaseFileRefusal(const QString& path)
{
    const QString refusal = probeRefusal(db::ProbeDatabase(path));
    if (!refusal.isEmpty())
        return refusal;
    // A file it could only read would open and fail at every later write.
    const QFileInfo info(path);
    if (!info.isWritable())
        return QStringLiteral("Le fichier est protégé en écriture.");
    if (!QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("Le dossier du fichier est protégé en écriture : "
                              "la base ne peut pas y être modifiée.");
    return QString();
}

void ReportRefusedBase(const QString& path, const QString& refusal)
{
    const QString crlf = QStringLiteral("\r\n");
    desktop::MsgBox(QStringLiteral("Impossible d'ouvrir la base de données :") + crlf + QDir::toNativeSeparators(path)
                        + crlf + crlf + refusal,
                    desktop::vbOKOnly + desktop::vbCritical);
}

RegistrySteps DefaultRegistrySteps()
{
    RegistrySteps steps;
    steps.LoadAddinDefs = [] { LoadAddinDefs(); };
    steps.ConnectAddins = [] { ConnectAddins(); };
    steps.SyncAllModuleDefs = [] { SyncAllModuleDefs(); };
    steps.ValidateStructure = [](bool purge) { ValidateStructure(purge); };
    steps.LoadModules = [](bool createTables) { LoadModules(createTables); };
    return steps;
}

const BaseContext::OpeningStep BaseContext::kOpeningSteps[9] = {
    {0, "Ouverture de la base de donnée", nullptr},
    {5, "Initialisation des modules internes", &BaseContext::InitSharedObjects},
    {15, "Ouverture de la Structure", &BaseContext::OpenStructure},
    {20, "Ouverture des Propriétés", &BaseContext::OpenProprietesAndVersion},
    {30, "Chargement des variables", &BaseContext::StepLoadAddinDefs},
    {40, "Connexion aux addin", &BaseContext::StepConnectAddins},
    {50, "Vérification et synchronisation des mises à jour", &BaseContext::StepSyncAllModuleDefs},
    {60, "Validation de la Structure", &BaseContext::StepValidateStructure},
    {70, "Ouverture de la Structure", &BaseContext::StepLoadModules},
};

// Run only when the registry holds at least one module.
const BaseContext::OpeningStep BaseContext::kRegisteredSteps[1] = {
    {80, "Enregistrement des paramètres", &BaseContext::StepWriteINI},
};

BaseContext::BaseContext()
    : m_registrySteps(DefaultRegistrySteps()), m_recordServices(std::make_unique<registry::RegistryRecordServices>()),
      m_properties(std::make_unique<registry::BaseProperties>())
{
    services::install<editing::RecordServices>(m_recordServices.get());
    services::install<windows::RecordEditorOpener>(m_recordServices.get());
    services::install<registry::BaseProperties>(m_properties.get());
}

BaseContext::~BaseContext()
{
    close();
    services::uninstall<editing::RecordServices>(m_recordServices.get());
    services::uninstall<windows::RecordEditorOpener>(m_recordServices.get());
    services::uninstall<registry::BaseProperties>(m_properties.get());
}

BaseContext& BaseContext::current()
{
    static BaseContext context;
    return context;
}

bool BaseContext::open(const QString& path, Use use)
{
    m_refusal.clear();
    if (!path.isEmpty()) {
        // Checked before the open base closes: a refused file leaves it open.
        m_refusal = BaseFileRefusal(path);
        if (!m_refusal.isEmpty()) {
            qCInfo(lcSession).noquote() << "not opening" << path << "-" << m_refusal;
            return false;
        }
    }
    close();
    if (path.isEmpty())
        return false;
    try {
        m_database = db::OpenDatabase(path);
    } catch (const db::Error& e) {
        qCWarning(lcSession) << "opening" << path << "refused:" << e.number() << e.description();
        m_refusal = e.description();
        return false;
    }
    m_path = path;
    m_use = use;
    SetMainDB(m_database);
    BeginLayoutUpgrade();
    emit openingStarted();
    for (const OpeningStep& step : kOpeningSteps) {
        emit progress(step.percent, QString::fromUtf8(step.text));
        if (step.action)
            (this->*step.action)();
    }
    // The tables and their indexes are checked: the engine measures those never measured,
    // so that its plans for the browsers' joins rest on figures. A later program's base is
    // left as it is.
    if (!m_newerLayout)
        passOver(lcSession, "measuring the tables", [&] { m_database->UpdateStatistics(); });
    if (ColAddin.Count() < 1) {
        ReportNoModule();
        return false;
    }
    for (const OpeningStep& step : kRegisteredSteps) {
        emit progress(step.percent, QString::fromUtf8(step.text));
        (this->*step.action)();
    }
    return true;
}

void BaseContext::close()
{
    m_upgradingLayout = false; // closing undoes an upgrade left unfinished
    if (m_database)
        emit aboutToClose();
    ReleaseModuleRecordsets();
    if (services::isInstalled<registry::ThumbnailStore>())
        registry::thumbnailStore()->CloseThumbnailBase();
    // The base a test named without opening it closes too.
    if (const std::shared_ptr<db::Database> base = MainDB()) {
        passOver(lcSession, "closing the base", [&] { base->Close(); });
    }
    ReleaseSharedObjects();
    SetMainDB(nullptr);
    m_database.reset();
    m_path.clear();
}

void BaseContext::InitSharedObjects()
{
    ColAddin.Clear();
    m_shared = std::make_unique<SharedModels>(m_database);
    m_individu = std::make_shared<Cl_Individu>();
    m_identification = std::make_shared<CL_Identification>();
    SetBuiltinModules(m_individu, m_identification);
}

void BaseContext::ReleaseSharedObjects()
{
    SetBuiltinModules(nullptr, nullptr);
    m_shared.reset();
    m_individu.reset();
    m_identification.reset();
}

void BaseContext::OpenStructure()
{
    registry::OpenStructure(*m_database);
}

// The properties table (with the default online links when it is new), then the version
// of the program that opened the base last: a base that has none gets the default online
// links, then every base gets this program's version.
void BaseContext::OpenProprietesAndVersion()
{
    if (m_newerLayout)
        return; // a later program's base keeps the version and links it recorded
    if (session::EnsurePropertiesTable(*m_database))
        session::WriteDefaultOnlineLinks();
    passOver(lcSession, "recording the program's version", [&] {
        const std::optional<QString> stored = m_database->Properties(kVersionProperty);
        if (stored.value_or(QString()).isEmpty())
            session::WriteDefaultOnlineLinks();
        const QString version = ProgramVersionText();
        if (!stored)
            m_database->CreateProperty(kVersionProperty, version);
        else if (*stored != version)
            m_database->setProperty(kVersionProperty, version);
    });
    FinishLayoutUpgrade();
}

// A base of an older layout is brought up to this program's in one transaction, from the
// first table the opening makes to the recorded version: an opening that fails half-way
// leaves the base as it was. A base of a newer layout is left as it is.
void BaseContext::BeginLayoutUpgrade()
{
    const int stored = schema::StoredLayoutVersion(*m_database);
    m_newerLayout = stored > schema::kLayoutVersion;
    if (m_newerLayout) {
        qCInfo(lcSession).noquote() << "layout" << stored << "of" << m_path << "is newer than this program's"
                                    << schema::kLayoutVersion << "- its tables are left as they are";
        return;
    }
    if (stored < schema::kLayoutVersion)
        m_upgradingLayout = passOver(lcSession, "beginning the layout upgrade", [&] { m_database->BeginTrans(); });
}

void BaseContext::FinishLayoutUpgrade()
{
    if (!m_upgradingLayout)
        return;
    m_upgradingLayout = false;
    // Without its number the base keeps what was made, and the next opening, which finds
    // nothing left to make, records it.
    passOver(lcSession, "recording the layout version", [&] { schema::RecordLayoutVersion(*m_database); });
    passOver(lcSession, "committing the layout upgrade", [&] { m_database->CommitTrans(); });
}

void BaseContext::StepLoadAddinDefs()
{
    if (m_registrySteps.LoadAddinDefs)
        m_registrySteps.LoadAddinDefs();
}

void BaseContext::StepConnectAddins()
{
    if (m_registrySteps.ConnectAddins)
        m_registrySteps.ConnectAddins();
}

void BaseContext::StepSyncAllModuleDefs()
{
    // A later program's structure rows describe its modules: they are read, never rewritten.
    if (m_newerLayout)
        return;
    if (m_registrySteps.SyncAllModuleDefs)
        m_registrySteps.SyncAllModuleDefs();
}

void BaseContext::StepValidateStructure()
{
    // Rows are written; marked rows are purged only when the structure editor saves.
    if (m_newerLayout)
        return;
    if (m_registrySteps.ValidateStructure)
        m_registrySteps.ValidateStructure(false);
}

void BaseContext::StepLoadModules()
{
    if (m_registrySteps.LoadModules)
        m_registrySteps.LoadModules(!m_newerLayout);
}

void BaseContext::StepWriteINI()
{
    if (m_use == Use::User)
        WriteINI(QStringLiteral("Général.DefaultBase"), m_path);
}

void BaseContext::ReportNoModule()
{
    const QString source = QStringLiteral("LoadDataBase");
    const QString description = QStringLiteral("Aucun Module attaché à la collection ColAddin");
    desktop::MsgBox(QStringLiteral("Erreur dans le chargement du programme Ombrelys !le fichier est peut être corrompu")
                        + QLatin1Char('\r') + QStringLiteral("Notez le numéro et la description de l'erreur ci-dessous ")
                        + QLatin1Char('\r') + QStringLiteral("Error ") + QString::number(kNoModuleError)
                        + QStringLiteral(" in") + source + QStringLiteral(": ") + QStringLiteral("\r\n") + description,
                    desktop::vbCritical);
}

void CloseBase()
{
    BaseContext::current().close();
}
