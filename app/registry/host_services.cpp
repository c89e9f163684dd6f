#include "registry/host_services.h"

#include "platform/db/database.h"

namespace registry {

MainTree::~MainTree() = default;
ModuleImages::~ModuleImages() = default;
FieldPathResolver::~FieldPathResolver() = default;
RecordEditorWindow::~RecordEditorWindow() = default;
MainWindowHost::~MainWindowHost() = default;
SharedTables::~SharedTables() = default;
ThumbnailStore::~ThumbnailStore() = default;

namespace {

MainTree* g_mainTree = nullptr;
ModuleImages* g_moduleImages = nullptr;
FieldPathResolver* g_fieldPathResolver = nullptr;
MainWindowHost* g_mainWindowHost = nullptr;
SharedTables* g_sharedTables = nullptr;
ThumbnailStore* g_thumbnailStore = nullptr;

template <typename T>
T* replace(T*& slot, T* service)
{
    T* previous = slot;
    slot = service;
    return previous;
}

} // namespace

MainTree* setMainTree(MainTree* service) { return replace(g_mainTree, service); }
ModuleImages* setModuleImages(ModuleImages* service) { return replace(g_moduleImages, service); }
FieldPathResolver* setFieldPathResolver(FieldPathResolver* service) { return replace(g_fieldPathResolver, service); }
MainWindowHost* setMainWindowHost(MainWindowHost* service) { return replace(g_mainWindowHost, service); }
SharedTables* setSharedTables(SharedTables* service) { return replace(g_sharedTables, service); }
ThumbnailStore* setThumbnailStore(ThumbnailStore* service) { return replace(g_thumbnailStore, service); }

MainTree* mainTree() { return g_mainTree; }
ModuleImages* moduleImages() { return g_moduleImages; }
FieldPathResolver* fieldPathResolver() { return g_fieldPathResolver; }
MainWindowHost* mainWindowHost() { return g_mainWindowHost; }
SharedTables* sharedTables() { return g_sharedTables; }
ThumbnailStore* thumbnailStore() { return g_thumbnailStore; }

} // namespace registry

namespace {
std::shared_ptr<db::Database> g_mainDB;
}

std::shared_ptr<db::Database> MainDB()
{
    return g_mainDB;
}

void SetMainDB(const std::shared_ptr<db::Database>& database)
{
    g_mainDB = database;
}
