#pragma once

// The open base of the run, without any window: the opening of a base file with every
// step of its sequence (the shared models, the structure and properties tables, the
// registry's steps, the settings key), and its closing. The main window shows the
// progress it reports; the sample maker, the benchmarks and the tests open bases through
// it alone.
//
// Ownership runs one way: the context owns the database, the shared models and the
// built-in modules, and fills and releases the registry's slots. Windows hold references
// and are told before a close (aboutToClose), so that they let go of them.

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

class CL_Identification;
class Cl_Individu;
class SharedModels;

namespace registry {
class BaseProperties;
class RegistryRecordServices;
}

namespace db {
class Database;
}

// The steps of the opening that the module registry performs, in their order. The
// opening calls them through this set, so that a test may run the sequence with other
// steps (an empty registry, for one).
struct RegistrySteps
{
    std::function<void()> LoadAddinDefs;
    std::function<void()> ConnectAddins;
    std::function<void()> SyncAllModuleDefs;
    std::function<void(bool purge)> ValidateStructure;
    std::function<void(bool createTables)> LoadModules;
};

// The registry's own steps.
RegistrySteps DefaultRegistrySteps();

class BaseContext : public QObject
{
    Q_OBJECT

public:
    // Installs the registry's record services and the open base's properties recordset
    // for as long as it lives.
    BaseContext();
    ~BaseContext() override;

    // The context of the run, made on first use; the thin functions (MainDB, CloseBase)
    // and the main window reach the open base through it.
    static BaseContext& current();

    // Whose base an opening opens: the user's, or a work copy, staging or temporary base of an
    // import or a conversion, which must never become the base the next start opens.
    enum class Use { User, Work };

    // Opens the file and runs the opening sequence, reporting each step through progress
    // before it runs: 0 to 70, then, when the registry holds a module, 80 (the user's base
    // becomes the settings' default base). True when the file opened and the registry holds at
    // least one module; with none, the critical message 34000 is shown and the base stays
    // open as it is. An empty path closes the open base and opens nothing. A file that
    // BaseFileRefusal refuses is left as it is, the open base stays open, and refusal()
    // says why; so does a file the engine then fails to open, after the open base closed.
    bool open(const QString& path, Use use = Use::User);
    // Why the last call of open refused its file, for the user; empty after any other end.
    QString refusal() const { return m_refusal; }
    // Tells the windows (aboutToClose), then releases the registry's recordsets, the
    // thumbnail store, the shared objects and the database. Nothing when none is open.
    void close();

    bool isOpen() const { return m_database != nullptr; }
    // The path of the open base; empty when none is.
    QString path() const { return m_path; }
    std::shared_ptr<db::Database> database() const { return m_database; }
    // The shared objects of the open base; null while none is open.
    SharedModels* sharedModels() const { return m_shared.get(); }
    std::shared_ptr<Cl_Individu> individu() const { return m_individu; }
    std::shared_ptr<CL_Identification> identification() const { return m_identification; }

    // The registry's steps of the opening; DefaultRegistrySteps() until replaced.
    void setRegistrySteps(const RegistrySteps& steps) { m_registrySteps = steps; }

signals:
    // The file opened; the steps follow.
    void openingStarted();
    // A step of the opening is about to run: its percentage and its text.
    void progress(int percent, const QString& text);
    // The base is about to close: let go of its records and tables.
    void aboutToClose();

private:
    struct OpeningStep
    {
        int percent;
        const char* text; // UTF-8
        void (BaseContext::*action)();
    };
    static const OpeningStep kOpeningSteps[9];
    static const OpeningStep kRegisteredSteps[1];

    void InitSharedObjects();
    void OpenStructure();
    void OpenProprietesAndVersion();
    void BeginLayoutUpgrade();
    void FinishLayoutUpgrade();
    void StepLoadAddinDefs();
    void StepConnectAddins();
    void StepSyncAllModuleDefs();
    void StepValidateStructure();
    void StepLoadModules();
    void StepWriteINI();
    void ReportNoModule();
    void ReleaseSharedObjects();

    QString m_path;
    Use m_use = Use::User;
    QString m_refusal;
    std::shared_ptr<db::Database> m_database;
    bool m_upgradingLayout = false; // a transaction is open for the layout upgrade
    bool m_newerLayout = false;     // a later program laid the base out
    std::unique_ptr<SharedModels> m_shared;
    std::shared_ptr<Cl_Individu> m_individu;
    std::shared_ptr<CL_Identification> m_identification;
    RegistrySteps m_registrySteps;
    std::unique_ptr<registry::RegistryRecordServices> m_recordServices;
    std::unique_ptr<registry::BaseProperties> m_properties;
};

// Why the file at path cannot be opened as a base, in French, for the user; empty when it
// can. A base is a file the program may read and write, in a folder it may write to (the
// engine keeps its journal beside the file), that holds the structure table or no table
// at all (a new, empty base): the file of another program is never opened, so never
// changed. Reads the file without writing to it.
QString BaseFileRefusal(const QString& path);

// The message that names a file that could not be opened and why: critical, under the
// program's title.
void ReportRefusedBase(const QString& path, const QString& refusal);

// Closes the open base of the run (BaseContext::current().close()).
void CloseBase();
