// The library's Plugin: each connection keeps the host and its database for the whole
// library, answers a new photographs module and tells the host which image files
// belong to the module's file field. No failure of the host stops the connection.

#include <memory>

#include "common/module_support.h"
#include "contract/host_interface.h"
#include "contract/plugin.h"
#include "vistrel_module.h"

namespace {

class VistrelPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base* host) override
    {
        addins::passOver("connecting", [&] { addins::TakeHost(host); });
        auto module = std::make_shared<vistrel::Vistrel>();
        if (host) {
            for (const char* type : {"jpg", "jpeg", "jif"}) {
                addins::passOver("OLEFiletype", [&] {
                    host->OLEFiletype(QStringLiteral("Images.Nom de Fichier"), QString::fromLatin1(type));
                });
            }
        }
        return module;
    }
};

} // namespace

OMBREL_DECLARE_PLUGIN(VistrelPlugin)
