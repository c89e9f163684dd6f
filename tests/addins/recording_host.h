#pragma once

// What the plug-in modules are tested with: a host that records every call a module
// makes, answers the botanists' names and the wizard, and gives as its database the one
// it is handed (or fails to give it); and the real libraries of the build's add-ins
// folder, loaded and connected through the program's loader.

#include <memory>
#include <stdexcept>

#include <QStringList>

#include <gtest/gtest.h>

#include "contract/field_tab.h"
#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "platform/plugins/plugin_loader.h"

namespace addinstest {

class RecordingHost : public Base
{
public:
    std::shared_ptr<db::Database> database;
    bool databaseFails = false;
    bool wizardAnswer = true;
    QStringList calls;
    // The tabs the wizard ran on, in order.
    QList<std::shared_ptr<Tabedition>> wizardTabs;

    std::shared_ptr<db::Database> mdbase() override
    {
        calls << QStringLiteral("mdbase");
        if (databaseFails)
            throw std::runtime_error("la base ne répond pas");
        return database;
    }
    QString OLEFiletype(const QString& ModuleChamp, const QString& sFileType) override
    {
        calls << QStringLiteral("OLEFiletype %1 %2").arg(ModuleChamp, sFileType);
        return QString();
    }
    bool Wizard(const std::shared_ptr<Tabedition>& TabEdition) override
    {
        calls << QStringLiteral("Wizard");
        wizardTabs << TabEdition;
        return wizardAnswer;
    }
    QString Botaniste(qint32 IDBotaniste, fbotaniste formatb) override
    {
        calls << QStringLiteral("Botaniste %1 %2").arg(IDBotaniste).arg(formatb);
        return QStringLiteral("Botaniste %1").arg(IDBotaniste);
    }
    qint32 EditItem(const QString& module, qint32 IDItem) override
    {
        calls << QStringLiteral("EditItem %1 %2").arg(module).arg(IDItem);
        return 0;
    }
};

// One of the build's plug-in libraries, loaded and connected with a host.
struct ConnectedLibrary
{
    std::unique_ptr<Plugin> plugin;
    std::shared_ptr<cxAddin> module;
    QString reason; // why the loader refused it, or empty
};

inline plugins::PluginLoader buildLoader()
{
    return plugins::PluginLoader(QStringLiteral(OMBREL_ADDINS_DIR));
}

inline ConnectedLibrary connectLibrary(const QString& name, Base* host)
{
    ConnectedLibrary connected;
    plugins::LoadResult loaded = buildLoader().loadClass(name + QStringLiteral(".Plugin"));
    if (!loaded) {
        connected.reason = loaded.reason;
        return connected;
    }
    connected.plugin = std::move(loaded.plugin);
    const plugins::ConnectResult result = plugins::PluginLoader::connect(*connected.plugin, host);
    connected.module = result.module;
    connected.reason = result.reason;
    return connected;
}

// The module a library answers, seen through its own header: the library built it, so
// the cast is sound; its own members are virtual and reached across the boundary.
template <typename Module>
Module& moduleOf(const ConnectedLibrary& library)
{
    return static_cast<Module&>(*library.module);
}

} // namespace addinstest
