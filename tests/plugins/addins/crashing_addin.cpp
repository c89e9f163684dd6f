// A plug-in whose Plugin kills the process that creates it: the library itself loads.
#include <csignal>
#include <memory>

#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

class CrashingPlugin : public Plugin
{
public:
    CrashingPlugin() { std::raise(SIGSEGV); }
    std::shared_ptr<cxAddin> Connexion(Base*) override { return nullptr; }
};

} // namespace

OMBREL_DECLARE_PLUGIN(CrashingPlugin)
