/*
 * Defines the registry's service slots, gives each host service interface its out-of-line
 * destructor, and keeps the open database as a weak reference. SetMainDB names the database,
 * MainDB locks it afresh on each call, and FillFromRecordset runs its SQL on whatever MainDB
 * yields at that moment.
 */
#include "registry/host_services.h"

#include "common/column_values.h"
#include "platform/db/database.h"

OMBREL_DEFINE_SERVICE(registry::MainTree, "registry.MainTree")
OMBREL_DEFINE_SERVICE(registry::ModuleImages, "registry.ModuleImages")
OMBREL_DEFINE_SERVICE(registry::FieldPathResolver, "registry.FieldPathResolver")
OMBREL_DEFINE_SERVICE(registry::RecordEditorFactory, "registry.RecordEditorFactory")
OMBREL_DEFINE_SERVICE(registry::MainWindowHost, "registry.MainWindowHost")
OMBREL_DEFINE_SERVICE(registry::SharedTables, "registry.SharedTables")
OMBREL_DEFINE_SERVICE(registry::ThumbnailStore, "registry.ThumbnailStore")

namespace registry {

MainTree::~MainTree() = default;
ModuleImages::~ModuleImages() = default;
FieldPathResolver::~FieldPathResolver() = default;
RecordEditorWindow::~RecordEditorWindow() = default;
RecordEditorFactory::~RecordEditorFactory() = default;
MainWindowHost::~MainWindowHost() = default;

SharedTables::~SharedTables() = default;
ThumbnailStore::~ThumbnailStore() = default;

} // namespace registry

namespace {
// Weak, so the base context alone keeps the database alive; once its owner lets it go, lock()
// yields null.
std::weak_ptr<db::Database> g_mainDB;
}

std::shared_ptr<db::Database> MainDB()
{
    return g_mainDB.lock();
}

void SetMainDB(const std::shared_ptr<db::Database>& database)
{
    g_mainDB = database;
}

QString FillFromRecordset(const QString& sql, int column, const QString& sep)
{
    // MainDB().get() is null while no base is open, and the temporary shared_ptr keeps the
    // database alive until JoinColumnValues returns.
    return JoinColumnValues(MainDB().get(), sql, column, sep);
}
