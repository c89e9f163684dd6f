#include "import/import_driver.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "import/copy_remap.h"
#include "import/import_definitions.h"
#include "import/import_log.h"
#include "import/leftovers.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/page_cache.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "session/base_context.h"

namespace import {

QString ImportWorkFile(const QString& basePath)
{
    return basePath + QStringLiteral(".import");
}

namespace {

// The work copy's page cache while the importers run: the tables are written once through,
// and the engine sorts each index it builds in as much memory as the cache may hold.
constexpr int kWorkCacheKiB = 16384;

// Opens the work file as the run's base, never as the user's; raises with the context's
// reason when it does not.
void openWork(BaseContext& context, const QString& work)
{
    if (!context.open(work, BaseContext::Use::Work)) {
        const QString reason = context.refusal();
        context.close();
        throw db::Error(db::errObjectNotSet, reason.isEmpty() ? QStringLiteral("La copie de travail ne s'ouvre pas.") : reason);
    }
}

} // namespace

ImportOutcome ImportIntoCopy(const QString& basePath, OldBase& old, const std::vector<Importer>& importers)
{
    ImportOutcome outcome;
    const QString work = ImportWorkFile(basePath);
    // The leftover of an interrupted import goes; a file of that name that is not one (a
    // user's, or a base another program has open) stays, and the import does not run.
    const bool workFree = RemoveWorkFile(work);
    // Held until the copy has replaced the base or gone: another program's import of the base
    // is not disturbed, and what an interrupted one left is known for a leftover.
    const WorkLock lock(WorkLockFile(work));
    if (!lock.held()) {
        outcome.reason = lock.heldElsewhere() ? QStringLiteral("Une autre importation dans la base %1 est en cours.").arg(basePath)
                                              : QStringLiteral("Le fichier de travail %1 ne peut être écrit.").arg(work);
        return outcome;
    }
    if (!workFree) {
        outcome.reason = QStringLiteral("Le fichier de travail %1 ne peut être supprimé.").arg(work);
        return outcome;
    }
    QFile source(basePath);
    if (!source.copy(work)) {
        RemoveBaseFiles(work);
        outcome.reason = QStringLiteral("Le fichier de travail %1 ne peut être écrit : %2").arg(work, source.errorString());
        return outcome;
    }
    ShowImportStatus(QStringLiteral("Initialisation..."));
    BaseContext& context = BaseContext::current();
    try {
        openWork(context, work);
        ImportModuleIndex = static_cast<qint16>(TabAddins.size() - 1);
        CreateModuleCollections();
        CreateModuleObservations();
        LoadModules(true);
        CreateExampleQueries();
        context.close();
        openWork(context, work);
        db::SetPageCache(*MainDB(), kWorkCacheKiB);
        ShowImportStatus(QStringLiteral("Début de l'importation..."));
        for (const Importer& importer : importers)
            importer(old, outcome.report);
        DropImportIndexes();
        RebuildTabEditDescriptors();
        // The module tables get their relations back here, within the smaller cache, rather
        // than at the reopening, which checks that the copy opens as a base.
        CreateModuleTables();
        context.close();
        openWork(context, work);
        context.close();
        const QString integrity = db::CheckIntegrity(work);
        if (integrity != QStringLiteral("ok"))
            throw db::Error(db::errObjectNotSet, QStringLiteral("La copie importée est endommagée : ") + integrity);
    } catch (const db::Error& error) {
        context.close();
        RemoveBaseFiles(work);
        outcome.reason = error.description();
        qCWarning(lcImport) << "import refused:" << outcome.reason;
        return outcome;
    }
    // rename() replaces the base file at once: it is either the old one or the whole copy.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(basePath).constData()) != 0) {
        RemoveBaseFiles(work);
        outcome.reason = QStringLiteral("La base %1 ne peut être remplacée.").arg(basePath);
        return outcome;
    }
    outcome.replaced = true;
    return outcome;
}

} // namespace import
