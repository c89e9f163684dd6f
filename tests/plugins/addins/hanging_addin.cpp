// A plug-in whose Plugin takes a minute to be created.
#include <chrono>
#include <memory>
#include <thread>

#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

class HangingPlugin : public Plugin
{
public:
    HangingPlugin() { std::this_thread::sleep_for(std::chrono::minutes(1)); }
    std::shared_ptr<cxAddin> Connexion(Base*) override { return nullptr; }
};

} // namespace

OMBREL_DECLARE_PLUGIN(HangingPlugin)
