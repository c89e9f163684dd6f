#include "platform/plugins/plugin_loader.h"

#include <exception>
#include <optional>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "contract/module_interface.h"
#include "platform/plugins/elf_image.h"
#include "platform/plugins/trial_load.h"

#if !defined(OMBREL_PLUGIN_HEADERS_HASH)
#error "OMBREL_PLUGIN_HEADERS_HASH comes from the build: ombrel_plugin_abi(ombrelplugins)"
#endif

namespace plugins {

namespace {

const QString pluginSuffix = QStringLiteral(".Plugin");
const QString librarySuffix = QStringLiteral(".so");

LoadResult refuse(LoadError error, const QString& reason, const QString& filePath = QString())
{
    LoadResult result;
    result.error = error;
    result.reason = reason;
    result.filePath = filePath;
    return result;
}

QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("exception inconnue");
    }
}

// Both the folder as given and as resolved: a path written through a link to the folder
// still names a file of the folder.
struct Folder
{
    QString absolute;
    QString canonical;

    bool holds(const QString& filePath) const
    {
        const QString parent = QFileInfo(filePath).path();
        return parent == absolute || parent == canonical;
    }
};

Folder resolveFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return {QDir::cleanPath(info.absoluteFilePath()), info.isDir() ? info.canonicalFilePath() : QString()};
}

// A version as a refusal shows it: the number, then the hash of the headers.
QString versionText(quint32 abiVersion, quint64 headersHash)
{
    return QStringLiteral("%1-%2").arg(abiVersion).arg(headersHash, 16, 16, QLatin1Char('0'));
}

LoadResult notALibrary(const QString& fileName, const QString& reason, const QString& filePath)
{
    return refuse(LoadError::NotALibrary,
                  QStringLiteral("Le fichier « %1 » n'est pas une bibliothèque chargeable : %2").arg(fileName, reason),
                  filePath);
}

// Calls the library's entry point and creates its Plugin, refusing what does not answer.
LoadResult createFromLibrary(QLibrary& library, const QString& name, const QString& filePath)
{
    const QFunctionPointer symbol = library.resolve(OMBREL_PLUGIN_ENTRY_POINT);
    // Data exported under the entry point's name would be run as code.
    if (symbol && !IsFunctionSymbol(reinterpret_cast<const void*>(symbol)))
        return refuse(LoadError::NoEntryPoint,
                      QStringLiteral("La bibliothèque « %1 » exporte « %2 », mais pas comme une fonction : "
                                     "ce n'est pas un complément.")
                          .arg(name, QLatin1String(OMBREL_PLUGIN_ENTRY_POINT)),
                      filePath);
    const auto entry = reinterpret_cast<OmbrelPluginEntryPoint>(symbol);
    if (!entry)
        return refuse(LoadError::NoEntryPoint,
                      QStringLiteral("La bibliothèque « %1 » n'exporte pas le point d'entrée « %2 » : "
                                     "ce n'est pas un complément.")
                          .arg(name, QLatin1String(OMBREL_PLUGIN_ENTRY_POINT)),
                      filePath);
    const OmbrelPluginDescriptor* descriptor = nullptr;
    try {
        descriptor = entry();
    } catch (...) {
        descriptor = nullptr;
    }
    if (!descriptor)
        return refuse(LoadError::NoDescriptor,
                      QStringLiteral("La bibliothèque « %1 » ne décrit pas son complément.").arg(name), filePath);
    // The hash is read only when the version matches: a descriptor of another version
    // may not have it where this one does.
    if (descriptor->abiVersion != OMBREL_PLUGIN_ABI_VERSION || descriptor->headersHash != OMBREL_PLUGIN_HEADERS_HASH) {
        const QString built = descriptor->abiVersion == OMBREL_PLUGIN_ABI_VERSION
                                  ? versionText(descriptor->abiVersion, descriptor->headersHash)
                                  : QString::number(descriptor->abiVersion);
        return refuse(LoadError::WrongAbiVersion,
                      QStringLiteral("La bibliothèque « %1 » a été construite pour la version %2 du contrat des "
                                     "compléments ; ce programme attend la version %3.")
                          .arg(name, built, versionText(OMBREL_PLUGIN_ABI_VERSION, OMBREL_PLUGIN_HEADERS_HASH)),
                      filePath);
    }
    QString failure;
    Plugin* plugin = nullptr;
    if (descriptor->createPlugin) {
        try {
            plugin = descriptor->createPlugin();
        } catch (...) {
            failure = QStringLiteral(" : ") + currentExceptionText();
        }
    }
    if (!plugin)
        return refuse(LoadError::NoPlugin,
                      QStringLiteral("La bibliothèque « %1 » n'a pas pu créer son complément%2.").arg(name, failure),
                      filePath);
    LoadResult result;
    result.plugin.reset(plugin);
    result.filePath = filePath;
    return result;
}

} // namespace

PluginLoader::PluginLoader(const QString& addinsFolder, TrialLoad trial)
    : m_folder(addinsFolder), m_trial(std::move(trial))
{
}

QStringList PluginLoader::libraries() const
{
    const Folder folder = resolveFolder(m_folder);
    QStringList names;
    if (folder.canonical.isEmpty())
        return names;
    const QFileInfoList files = QDir(folder.canonical)
                                    .entryInfoList({QLatin1Char('*') + librarySuffix}, QDir::Files,
                                                   QDir::Name);
    for (const QFileInfo& file : files) {
        // A link that leads out of the folder would be refused on loading: leave it out.
        if (QFileInfo(file.canonicalFilePath()).path() == folder.canonical)
            names.append(file.fileName());
    }
    return names;
}

QString PluginLoader::libraryOfClass(const QString& classId)
{
    if (!classId.endsWith(pluginSuffix) || classId.size() == pluginSuffix.size())
        return QString();
    return classId.left(classId.size() - pluginSuffix.size());
}

LoadResult PluginLoader::load(const QString& fileName) const
{
    return load(fileName, true);
}

LoadResult PluginLoader::loadWithoutTrial(const QString& fileName) const
{
    return load(fileName, false);
}

LoadResult PluginLoader::load(const QString& fileName, bool trial) const
{
    LoadResult result = check(fileName);
    if (result.error == LoadError::None) {
        const QString libraryName = result.libraryName;
        result = open(fileName, result.filePath, trial);
        result.libraryName = libraryName;
    }
    return result;
}

LoadResult PluginLoader::check(const QString& fileName) const
{
    const Folder folder = resolveFolder(m_folder);
    if (folder.canonical.isEmpty())
        return refuse(LoadError::MissingFile,
                      QStringLiteral("Le dossier des compléments « %1 » est introuvable.").arg(m_folder));
    if (fileName.isEmpty())
        return refuse(LoadError::MissingFile, QStringLiteral("Aucun fichier de complément n'est nommé."));

    const QString path = QDir::cleanPath(QDir(folder.absolute).absoluteFilePath(fileName));
    const auto outside = [&](const QString& filePath) {
        return refuse(LoadError::OutsideFolder,
                      QStringLiteral("Le fichier « %1 » n'est pas dans le dossier des compléments « %2 ».")
                          .arg(fileName, m_folder),
                      filePath);
    };
    if (!folder.holds(path))
        return outside(path);
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(LoadError::MissingFile,
                      QStringLiteral("Le fichier « %1 » est introuvable dans le dossier des compléments « %2 ».")
                          .arg(fileName, m_folder),
                      path);
    const QString canonical = info.canonicalFilePath();
    if (QFileInfo(canonical).path() != folder.canonical)
        return outside(canonical);
    if (!QFileInfo(canonical).isFile())
        return refuse(LoadError::NotALibrary, QStringLiteral("« %1 » n'est pas un fichier.").arg(fileName), canonical);

    LoadResult result;
    result.filePath = canonical;
    // The name under which the file lies in the folder, even when it links to another.
    result.libraryName = info.completeBaseName();
    return result;
}

LoadResult PluginLoader::open(const QString& fileName, const QString& canonical, bool trial) const
{
    // The system's loader maps what the headers say without checking them against the
    // file: a cut or damaged library would kill the program there. These checks give the
    // clearer reasons; the trial catches what they cannot follow.
    if (const QString defect = ElfDefect(canonical); !defect.isEmpty())
        return notALibrary(fileName, defect, canonical);
    // The file as it was tried; nothing when it was not tried now.
    std::optional<detail::FileIdentity> tried;
    const detail::LoadRecord record(m_trial.recordFile);
    if (trial) {
        const std::optional<detail::FileIdentity> identity = detail::IdentityOf(canonical);
        const QString changed = QStringLiteral("le fichier a changé pendant son essai");
        if (!identity)
            return notALibrary(fileName, changed, canonical);
        if (!record.holds(canonical, *identity)) {
            LoadResult answer = detail::TryInHelper(m_trial, m_folder, fileName, canonical, *identity);
            if (answer.error != LoadError::None)
                return answer;
            // What is loaded here must be the file that was tried.
            if (detail::IdentityOf(canonical) != identity)
                return notALibrary(fileName, changed, canonical);
            tried = identity;
        }
    }
    // Resolving every symbol now makes a library with missing symbols fail here, not
    // later in the middle of a call.
    QLibrary library(canonical);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return notALibrary(fileName, library.errorString(), canonical);
    // The loader tries other names only when the file vanished meanwhile: accept nothing
    // but the file that was checked.
    if (QFileInfo(library.fileName()).canonicalFilePath() != canonical)
        return refuse(LoadError::OutsideFolder,
                      QStringLiteral("Le fichier « %1 » n'est pas dans le dossier des compléments « %2 ».")
                          .arg(fileName, m_folder),
                      library.fileName());
    LoadResult result = createFromLibrary(library, fileName, canonical);
    if (result && tried)
        record.add(canonical, *tried);
    return result;
}

LoadResult PluginLoader::loadClass(const QString& classId) const
{
    const QString library = libraryOfClass(classId);
    if (library.isEmpty())
        return refuse(LoadError::BadClassId,
                      QStringLiteral("« %1 » n'est pas un identifiant de complément "
                                     "(attendu : « <bibliothèque>.Plugin »).")
                          .arg(classId));
    return load(library + librarySuffix);
}

ConnectResult PluginLoader::connect(Plugin& plugin, Base* host)
{
    ConnectResult result;
    try {
        result.module = plugin.Connexion(host);
    } catch (...) {
        result.reason = QStringLiteral("La connexion du complément a échoué : %1").arg(currentExceptionText());
        return result;
    }
    if (!result.module)
        result.reason = QStringLiteral("Le complément n'a rendu aucun module.");
    return result;
}

} // namespace plugins
