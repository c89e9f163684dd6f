// A plug-in whose factory fails.
#include <stdexcept>

#include "contract/plugin.h"

namespace {

// Throws instead of returning a Plugin, while the descriptor below carries the current ABI version
// and headers hash.
Plugin* create()
{
    throw std::runtime_error("pas de module ici");
}

} // namespace

extern "C" Q_DECL_EXPORT const OmbrelPluginDescriptor* ombrel_plugin_descriptor()
{
    static const OmbrelPluginDescriptor descriptor{OMBREL_PLUGIN_ABI_VERSION, OMBREL_PLUGIN_HEADERS_HASH, create};
    return &descriptor;
}
