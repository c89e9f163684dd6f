#pragma once

// How a plug-in library hands its module to the program.
//
// A plug-in is a shared library in the program's addins/ folder. It exports one C
// function, ombrel_plugin_descriptor, answering a static descriptor: the ABI version the
// library was built against, the hash of the headers it was built against and a factory
// for its Plugin. The program refuses a library whose version or hash differs from its
// own, since then the classes it hands to plug-ins may not match: those of this contract
// and the database classes it names. A plug-in declares all of it in one line:
//
//     OMBREL_DECLARE_PLUGIN(MyPlugin)   // MyPlugin derives from Plugin
//
// and is built with ombrel_add_plugin(), which gives it OMBREL_PLUGIN_HEADERS_HASH.
//
// The library stays loaded for the rest of the process: the objects it creates (the
// Plugin, the module, its tabs and fields) may be held anywhere in the program.

#include <memory>

#include <QtGlobal>

#include "contract/conduvex_export.h"

class Base;
class cxAddin;

// Raise it whenever the descriptor changes, or a class handed to plug-ins changes what
// it means without a change to its header. A change to a header alone changes
// OMBREL_PLUGIN_HEADERS_HASH, which the build computes.
#define OMBREL_PLUGIN_ABI_VERSION 2u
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
// before it trusts the rest. The headers hash is a member of its own rather than folded
// into a wider version: abiVersion keeps its 32 bits and its meaning for every loader,
// the hash is read only once the version says where it lies, and a refusal can show both.
struct OmbrelPluginDescriptor
{
    quint32 abiVersion;
    quint64 headersHash;       // OMBREL_PLUGIN_HEADERS_HASH of the plug-in's build
    Plugin* (*createPlugin)(); // a new Plugin, owned by the caller
};

using OmbrelPluginEntryPoint = const OmbrelPluginDescriptor* (*)();

#if defined(OMBREL_PLUGIN_HEADERS_HASH)
#define OMBREL_DECLARE_PLUGIN(PluginClass)                                                       \
    extern "C" Q_DECL_EXPORT const OmbrelPluginDescriptor* ombrel_plugin_descriptor()           \
    {                                                                                            \
        static const OmbrelPluginDescriptor descriptor{                                          \
            OMBREL_PLUGIN_ABI_VERSION, OMBREL_PLUGIN_HEADERS_HASH,                               \
            []() -> Plugin* { return new PluginClass; }};                                        \
        return &descriptor;                                                                      \
    }
#else
// Without the hash the loader would refuse the library: say so when it is built.
#define OMBREL_DECLARE_PLUGIN(PluginClass)                                                       \
    static_assert(false, "build plug-ins with ombrel_add_plugin(), which sets OMBREL_PLUGIN_HEADERS_HASH");
#endif
