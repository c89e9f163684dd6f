// A plug-in built against another version of the contract.
#include <memory>

#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

class OtherPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base*) override { return nullptr; }
};

Plugin* create()
{
    return new OtherPlugin;
}

} // namespace

extern "C" Q_DECL_EXPORT const OmbrelPluginDescriptor* ombrel_plugin_descriptor()
{
    // The ABI version is one above the one this build declares, while the hash and the factory are
    // sound, so only the version sets this library apart.
    static const OmbrelPluginDescriptor descriptor{OMBREL_PLUGIN_ABI_VERSION + 1, OMBREL_PLUGIN_HEADERS_HASH, create};
    return &descriptor;
}
