// A plug-in that loads but fails to connect.
#include <memory>
#include <stdexcept>

#include "contract/module_interface.h"
#include "contract/plugin.h"

namespace {

class FailingPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base*) override { throw std::runtime_error("base refusée"); }
};

} // namespace

OMBREL_DECLARE_PLUGIN(FailingPlugin)
