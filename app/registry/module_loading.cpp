/*
 * Builds the module registry (TabAddins with its name index ColAddin) and connects each module, in
 * an order the callers must keep. LoadAddinDefs empties the registry and fills it from the
 * structure table's module rows. CreateModuleTables optionally makes each table and drops the
 * slots that failed. ConnectAddins attaches the built-in module objects and the plug-ins.
 * ConnectModules gives each slot its picture, field tabs, open table and base selection, then
 * locks plug-in modules that have no object. Every engine or module call goes through guarded, so
 * a failing step is logged and the rest carries on.
 */
#include "registry/module_loading.h"

#include <exception>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "common/messages.h"
#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "platform/desktop/message_service.h"
#include "platform/plugins/plugin_loader.h"
#include "registry/empty_host.h"
#include "registry/field_definitions.h"
#include "registry/host_services.h"
#include "registry/ini_file.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/module_tables.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"
#include "registry/related_records.h"
#include "registry/structure_rows.h"
#include "registry/structure_purge.h"
#include "registry/structure_table.h"

namespace {

using registry::kIndividus;
using registry::kDeterminations;
const QString kUser = QStringLiteral("User");

QString g_addinsFolder;
std::weak_ptr<cxAddin> g_individus;
std::weak_ptr<cxAddin> g_identifications;

// A module object or the engine that fails leaves what the step would have changed.
void guarded(const char* what, const std::function<void()>& step)
{
    try {
        step();
    } catch (const db::Error& e) {
        qCWarning(lcRegistry) << what << "failed:" << e.number() << e.description();
    } catch (const std::exception& e) {
        qCWarning(lcRegistry) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcRegistry) << what << "failed";
    }
}

// Closes the slots' recordsets and takes them back from the module objects.
void releaseRecordsets()
{
    // The slot's module object is given a null recordset after the close so that it keeps no
    // recordset. The key field pointer is cleared because it pointed into the closed recordset.
    for (AddinInfo& slot : TabAddins) {
        if (slot.Recordset)
            guarded("closing a module recordset", [&] { slot.Recordset->Close(); });
        if (slot.Addin)
            guarded("Recordset", [&] { slot.Addin->setRecordset(nullptr); });
        slot.Recordset.reset();
        slot.IDFieldObject = nullptr;
    }
}

QString textOf(const db::Recordset& rows, const QString& column)
{
    const QVariant value = rows.Fields(column).Value();
    // A null column reads as an empty string, so a row with no ModuleConnexion is not taken for a
    // user module.
    return value.isNull() ? QString() : value.toString();
}

// The slot of a module row: the built-in modules have theirs, every other module the
// one after the previous row's.
int slotOfRow(const QString& name, int previous)
{
    // Rows ordered Individus, Déterminations, A, B land in slots 0, 1, 2, 3. Because the caller
    // stores each result as previous, the row after a built-in module goes in the slot right after
    // it.
    if (name == kIndividus)
        return 0;
    if (name == kDeterminations)
        return 1;
    return previous + 1;
}

void readModuleRow(AddinInfo& slot, const db::Recordset& row, int number, const QString& name)
{
    // The slot is reset first, so nothing from the module that held this slot before survives.
    slot = AddinInfo();
    slot.Index = qint16(number);
    slot.NomModule = name;
    slot.ModuleConnexion = textOf(row, QStringLiteral("ModuleConnexion"));
    slot.NomObjet = textOf(row, QStringLiteral("NomObjet"));
    slot.Version = textOf(row, QStringLiteral("Version"));
    slot.ChampsLabel = textOf(row, QStringLiteral("TextHelp"));
    const qint32 flags = row.Fields(QStringLiteral("Flags")).Value().toInt();
    // User modules never get DynamicEdit, and Individus never gets IndividuUnique from its flags;
    // both keep their reset value.
    if (slot.ModuleConnexion != kUser)
        slot.DynamicEdit = (flags & mf_DynamicEdit) != 0;
    slot.IndividuMixteUnique = (flags & mf_IndividuMixteUnique) != 0;
    if (name != kIndividus)
        slot.IndividuUnique = (flags & mf_IndividuUnique) != 0;
    slot.Icon = LoadIconBlob(row.Fields(QStringLiteral("Icon")));
    // connectModule later replaces this tab with storedFieldTab's, which passes true instead of
    // false.
    slot.TabEdit = CloneTabEdition(LoadTabEdition(name, false));
}

db::RecordsetPtr openModuleRows()
{
    const auto base = MainDB();
    if (!base)
        return nullptr;
    const QString table = db::bracketJetName(registry::kStructureTable);
    // For example: SELECT [T].* FROM [T] WHERE [T].[Type] = 'Addin' ORDER BY [T].[Index],
    // [T].[NomObjet], where T is the structure table. This order decides the slots.
    const QString sql = QStringLiteral("SELECT %1.* FROM %1 WHERE %1.[Type] = ").arg(table) + db::quoteJetText(QStringLiteral("Addin"))
                        + QStringLiteral(" ORDER BY %1.[Index], %1.[NomObjet]").arg(table);
    db::RecordsetPtr rows;
    guarded("reading the module rows", [&] { rows = base->OpenRecordset(sql, db::dbOpenDynaset); });
    // Null when there is no database or the query fails; LoadAddinDefs then leaves the registry
    // empty.
    return rows;
}

// The host that plug-ins receive: the main window, or the empty host in a program
// without one; never nothing.
Base* pluginHost()
{
    registry::MainWindowHost* window = registry::mainWindowHost();
    Base* host = window ? window->HostBase() : nullptr;
    return host ? host : registry::emptyHost();
}

// Files one connected module: in the slot of its name, or in a new slot at the end.
void fileModule(const std::shared_ptr<cxAddin>& module, const QString& library)
{
    QString name;
    guarded("NomModule", [&] { name = module->NomModule(); });
    // A blank name could not be found again through ColAddin, so the module is not filed.
    if (name.trimmed().isEmpty()) {
        qCWarning(lcRegistry) << "plug-in" << library << "gives no module name: passed over";
        return;
    }
    qint16 slot = -1;
    // ColAddin must be current here: ConnectAddins rebuilds it before connecting plug-ins.
    if (ModuleExists(name)) {
        slot = ColAddin.Item(name);
    } else {
        // A new name gets its slot appended and indexed at once, so a later lookup of that name
        // finds it.
        TabAddins.emplace_back();
        slot = qint16(TabAddins.size() - 1);
        ColAddin.Add(name, slot);
    }
    AddinInfo& info = TabAddins[std::size_t(slot)];
    info.Addin = module;
    info.ModuleConnexion = library;
    info.NomModule = name;
}

// The plug-ins that loaded well are remembered beside the settings, so that a start-up
// tries again in the helper only a library that changed.
plugins::TrialLoad trialLoad()
{
    plugins::TrialLoad trial;
    trial.recordFile = QFileInfo(IniFilePath()).dir().filePath(QStringLiteral("Ombrel.addins"));
    return trial;
}

void connectPlugins()
{
    const plugins::PluginLoader loader(AddinsFolder(), trialLoad());
    Base* host = pluginHost();
    for (const QString& file : loader.libraries()) {
        plugins::LoadResult loaded = loader.load(file);
        // A refused or unconnectable library is only logged at info level. If the structure table
        // names its module, that slot keeps no module object, and lockMissingPlugins locks it
        // later.
        if (!loaded) {
            qCInfo(lcRegistry) << "library" << file << "is no plug-in:" << loaded.reason;
            continue;
        }
        const plugins::ConnectResult connected = plugins::PluginLoader::connect(*loaded.plugin, host);
        if (!connected) {
            qCInfo(lcRegistry) << "plug-in" << file << "not connected:" << connected.reason;
            continue;
        }
        fileModule(connected.module, loaded.libraryName);
    }
}

// The picture of the module in the program's image list: its own, else the generic one.
void fileModuleImage(AddinInfo& slot)
{
    registry::ModuleImages* images = registry::moduleImages();
    if (!images)
        return;
    const QString& name = slot.NomModule;
    // An earlier image under this name is renamed with a sequence number, so the module's own icon
    // can take the name.
    if (images->HasImage(name))
        images->RenameImage(name, name + QString::number(NextSequence()));
    if (!slot.Icon.isNull())
        images->AddImage(name, slot.Icon);
    // When the module has no usable icon, it gets the generic "module" picture, stored in the slot
    // as well.
    if (!images->HasImage(name) || images->Image(name).isNull()) {
        slot.Icon = images->Image(QStringLiteral("module"));
        images->AddImage(name, slot.Icon);
    }
}

// A field tab of the module's field rows whose column exists in its table.
std::shared_ptr<Cl_Editions> storedFieldTab(const QString& name)
{
    std::shared_ptr<Cl_Editions> tab = CloneTabEdition(LoadTabEdition(name, true));
    tab->NomModule = name;
    return tab;
}

void openModuleTable(AddinInfo& slot)
{
    const auto base = MainDB();
    const QString& name = slot.NomModule;
    if (base)
        guarded("opening a module table", [&] { slot.Recordset = base->OpenRecordset(name, db::dbOpenTable); });
    // The module object is handed the slot's recordset even when the open failed, in which case
    // that recordset is null.
    if (slot.Addin)
        guarded("Recordset", [&] { slot.Addin->setRecordset(slot.Recordset); });
    slot.IDField = IDFieldName(name);
    slot.IDFieldObject = nullptr;
    if (!slot.Recordset)
        return;
    // The key field pointer is valid only while this recordset stays open; releaseRecordsets
    // clears it.
    guarded("key column", [&] { slot.IDFieldObject = &slot.Recordset->Fields(QStringLiteral("ID ") + name); });
    guarded("last record", [&] {
        if (!slot.Recordset->IsEOF())
            slot.Recordset->MoveLast();
    });
}

void connectModule(qint16 number)
{
    AddinInfo& slot = TabAddins[std::size_t(number)];
    const QString name = slot.NomModule;
    fileModuleImage(slot);
    // The order matters: openModuleTable runs last, after the tabs, and hands the opened table to
    // the module object.
    slot.AddinTabEdit = GetAddinTabEdition(number);
    slot.TabEdit = storedFieldTab(name);
    slot.TabEditCopy1 = storedFieldTab(name);
    slot.TabEditCopy2 = storedFieldTab(name);
    // Only the third tab is stripped, leaving TabEdit and TabEditCopy1 with every stored field.
    KeepReplaceableFields(slot.TabEditCopy2.get());
    openModuleTable(slot);
}

void fillBaseSelections()
{
    for (AddinInfo& slot : TabAddins) {
        slot.BaseSQL = GetProperty(slot.NomModule, slot.NomModule, QStringLiteral("Base"));
        // This needs TabEdit, so it runs only after every module has been connected.
        if (slot.BaseSQL.isEmpty() && slot.TabEdit)
            slot.BaseSQL = SQLDisplayNames(*slot.TabEdit);
    }
}

// Plug-in modules without module object: locked, and the user told which library is missing.
void lockMissingPlugins()
{
    // Slots 0 and 1 hold the built-in modules and are never locked here. Lockable is recomputed
    // for every plug-in slot, so a module whose object has been found again is unlocked.
    for (std::size_t number = 2; number < TabAddins.size(); ++number) {
        AddinInfo& slot = TabAddins[number];
        if (slot.ModuleConnexion == kUser)
            continue;
        slot.Lockable = slot.Addin == nullptr;
        if (slot.Lockable)
            desktop::MsgBox(QStringLiteral("La DLL ") + slot.ModuleConnexion + QStringLiteral(" est introuvable dans le répertoire ")
                                + AddinsFolder() + QStringLiteral("\r\n"),
                            desktop::vbOKOnly + desktop::vbCritical);
    }
}

} // namespace

QString AddinsFolder()
{
    // With no folder set, a program in /opt/app looks in /opt/app/addins.
    if (g_addinsFolder.isEmpty())
        return QCoreApplication::applicationDirPath() + QStringLiteral("/addins");
    return g_addinsFolder;
}

void SetAddinsFolder(const QString& folder)
{
    g_addinsFolder = folder;
}

void SetBuiltinModules(const std::shared_ptr<cxAddin>& individus, const std::shared_ptr<cxAddin>& identifications)
{
    // Only weak references are kept, so the registry does not keep the objects alive after the
    // base that owns them closes.
    g_individus = individus;
    g_identifications = identifications;
}

void LoadModules(bool createTables)
{
    LoadAddinDefs();
    if (createTables)
        CreateModuleTables();
    ConnectAddins();
    ConnectModules();
}

void LoadAddinDefs()
{
    releaseRecordsets();
    TabAddins.clear();
    ColAddin.Clear();
    // The deletions whose counts a save would compare are those of the registry read here.
    registry::ForgetDeletionCounts();
    // Taken before the rows are read: whatever changes them after this counts as
    // another program's change when this one saves its structure.
    if (const auto base = MainDB()) {
        // An empty digest is recorded first, so a failing digest read leaves no digest from the
        // previous base.
        registry::RememberStructure(*base, QByteArray());
        guarded("reading the structure's digest", [&] { registry::RememberStructure(*base); });
    }
    const db::RecordsetPtr rows = openModuleRows();
    if (!rows)
        return;
    int previous = 0;
    // The outer guard stops the loop when moving through the rows fails. The inner guard lets one
    // bad row be passed over while the loop goes on.
    guarded("reading the module rows", [&] {
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QString name = textOf(*rows, QStringLiteral("NomModule"));
            const int number = slotOfRow(name, previous);
            previous = number;
            // Slots skipped by the numbering are filled with default entries. For example, a third
            // row numbered 2 grows a two-slot registry to three.
            if (std::size_t(number) >= TabAddins.size())
                TabAddins.resize(std::size_t(number) + 1);
            guarded("reading a module row", [&] { readModuleRow(TabAddins[std::size_t(number)], *rows, number, name); });
        }
    });
    guarded("closing the module rows", [&] { rows->Close(); });
    RebuildColAddin();
}

void ConnectAddins()
{
    // Slots 0 and 1 must exist even when no module row was read, since the built-in objects go
    // there.
    if (TabAddins.size() < 2)
        TabAddins.assign(2, AddinInfo());
    // A built-in object that its owner has already released locks to null.
    TabAddins[0].Addin = g_individus.lock();
    TabAddins[1].Addin = g_identifications.lock();
    SyncModuleDef(0);
    SyncModuleDef(1);
    // Rebuilt before the plug-ins are filed, since fileModule takes a known module's slot from
    // ColAddin.
    RebuildColAddin();
    connectPlugins();
    RebuildColAddin();
}

void CreateModuleTables()
{
    if (TabAddins.size() < 2)
        return;
    for (std::size_t number = 0; number < TabAddins.size(); ++number)
        guarded("module table", [&] { CreateModuleTable(qint16(number)); });
    // When ColAddin still indexes as many names as there are slots, no slot is dropped.
    if (std::size_t(ColAddin.Count()) == TabAddins.size()) {
        RebuildColAddin();
        return;
    }
    // Keep, in order, the slots that ColAddin still gives by their name.
    std::vector<AddinInfo> kept;
    // A slot is kept only when its name still maps to its own number. For example, if slot 3's
    // name was removed, slots 0, 1, 2 and 4 are kept, and the old slot 4 becomes slot 3 after the
    // rebuild.
    for (std::size_t number = 0; number < TabAddins.size(); ++number) {
        if (ColAddin.Item(TabAddins[number].NomModule) == qint16(number))
            kept.push_back(std::move(TabAddins[number]));
    }
    TabAddins = std::move(kept);
    RebuildColAddin();
}

void ConnectModules()
{
    if (TabAddins.size() < 2)
        return;
    // Each slot is guarded on its own, so one module that fails to connect does not stop the
    // others.
    for (std::size_t number = 0; number < TabAddins.size(); ++number)
        guarded("connecting a module", [&] { connectModule(qint16(number)); });
    // The main window's tree, over every module of the registry.
    if (registry::FieldPathResolver* resolver = registry::fieldPathResolver())
        guarded("module-and-field tree", [&] { resolver->LoadStructure(kIndividus, true); });
    guarded("base selections", fillBaseSelections);
    lockMissingPlugins();
}
