#pragma once

// How a plug-in library hands its module to the program.
//
// A plug-in is a shared library in the program's addins/ folder. It exports one C
// function, ombrel_plugin_descriptor, answering a static descriptor: the ABI version the
// library was built against and a factory for its Plugin. The program refuses a library
// whose version differs from its own, since then the classes of this contract may not
// match. A plug-in declares all of it in one line:
//
//     OMBREL_DECLARE_PLUGIN(MyPlugin)   // MyPlugin derives from Plugin
//
// The library stays loaded for the rest of the process: the objects it creates (the
// Plugin, the module, its tabs and fields) may be held anywhere in the program.

#include <memory>

#include <QtGlobal>

#include "contract/conduvex_export.h"

class Base;
class cxAddin;

// Raise it whenever a class of this contract changes its layout or its virtual members.
#define OMBREL_PLUGIN_ABI_VERSION 1u
#define OMBREL_PLUGIN_ENTRY_POINT "ombrel_plugin_descriptor"

class CONDUVEX_EXPORT Plugin
{
public:
    virtual ~Plugin();

    // Connects the module to the host, which lives longer than the module and may be
    // kept. Answers the module, or nothing when it cannot serve.
    virtual std::shared_ptr<cxAddin> Connexion(Base* host) = 0;
};

// The abiVersion stays the first member in every version, so that any loader can read it
// before it trusts the rest.
struct OmbrelPluginDescriptor
{
    quint32 abiVersion;
    Plugin* (*createPlugin)(); // a new Plugin, owned by the caller
};

using OmbrelPluginEntryPoint = const OmbrelPluginDescriptor* (*)();

#define OMBREL_DECLARE_PLUGIN(PluginClass)                                                       \
    extern "C" Q_DECL_EXPORT const OmbrelPluginDescriptor* ombrel_plugin_descriptor()           \
    {                                                                                            \
        static const OmbrelPluginDescriptor descriptor{                                          \
            OMBREL_PLUGIN_ABI_VERSION, []() -> Plugin* { return new PluginClass; }};             \
        return &descriptor;                                                                      \
    }
