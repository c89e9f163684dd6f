#pragma once

// Loading plug-in libraries from the program's add-ins folder.
//
// Only a file that lies in the add-ins folder itself is loaded (paths resolved, links
// followed, nothing outside or below it), and only when it exports the entry point of
// the contract with this program's ABI version and headers hash. Every refusal comes
// with a reason that the caller can show; nothing is registered system-wide and no
// process is started.
// Loaded libraries are never unloaded: their objects may live anywhere in the program.

#include <memory>

#include <QString>
#include <QStringList>

#include "contract/plugin.h"

#if defined(OMBREL_PLUGINS_LIBRARY)
#define OMBREL_PLUGINS_EXPORT Q_DECL_EXPORT
#else
#define OMBREL_PLUGINS_EXPORT Q_DECL_IMPORT
#endif

namespace plugins {

enum class LoadError {
    None,
    BadClassId,       // not "<library name>.Plugin"
    OutsideFolder,    // the path leaves the add-ins folder
    MissingFile,      // no such file (or the add-ins folder itself is missing)
    NotALibrary,      // the file does not load as a shared library
    NoEntryPoint,     // the library exports no entry point
    NoDescriptor,     // the entry point answered nothing
    WrongAbiVersion,  // built against another version of the contract or of its database classes
    NoPlugin,         // the library failed to create its Plugin
    NoTrial,          // the helper that tries a library first is missing or does not start
    FailedTrial,      // the library killed or stopped the helper that tried it
};

struct OMBREL_PLUGINS_EXPORT LoadResult
{
    std::unique_ptr<Plugin> plugin; // set when loaded
    LoadError error = LoadError::None;
    QString reason;      // why it was refused, for the user; empty when loaded
    QString libraryName; // the file name without folder and extension: the module's connection
    QString filePath;    // the resolved path of the library

    explicit operator bool() const { return plugin != nullptr; }
};

struct OMBREL_PLUGINS_EXPORT ConnectResult
{
    std::shared_ptr<cxAddin> module; // set when connected
    QString reason;                  // why not, for the user

    explicit operator bool() const { return module != nullptr; }
};

// How a library is tried in a helper process before this process loads it.
struct OMBREL_PLUGINS_EXPORT TrialLoad
{
    // The helper program; empty: "ombrel-trialload" beside the program.
    QString helper;
    // Where the libraries that loaded well are remembered from run to run; empty: they
    // are remembered for this process only.
    QString recordFile;
    // A trial that takes longer is stopped, and the library refused as hanging.
    std::chrono::milliseconds timeLimit{15000};
};

class OMBREL_PLUGINS_EXPORT PluginLoader
{
public:
    explicit PluginLoader(const QString& addinsFolder, TrialLoad trial = {});

    QString addinsFolder() const { return m_folder; }

    // File names of the plug-in libraries ("*.so") that lie in the folder, sorted.
    QStringList libraries() const;
    // The library name of a class identifier "<library name>.Plugin", or empty text.
    static QString libraryOfClass(const QString& classId);

    // Loads "<add-ins folder>/<fileName>" and creates its Plugin, once it did so in the
    // helper process (or did at an earlier load of the same file).
    LoadResult load(const QString& fileName) const;
    // The same in this process alone: for the helper program, which is the trial.
    LoadResult loadWithoutTrial(const QString& fileName) const;
    // Loads the library that a class identifier "<library name>.Plugin" names.
    LoadResult loadClass(const QString& classId) const;

    // Calls Plugin::Connexion; a module that throws or answers nothing is refused.
    static ConnectResult connect(Plugin& plugin, Base* host);

private:
    // Where the file lies, or why it may not be loaded.
    LoadResult check(const QString& fileName) const;
    LoadResult load(const QString& fileName, bool trial) const;
    LoadResult open(const QString& fileName, const QString& canonical, bool trial) const;

    QString m_folder;
    TrialLoad m_trial;
};

} // namespace plugins
