// A sound plug-in, built against database classes that changed since the program was
// built: the build puts a copy of the changed header before the real one and gives the
// library the hash of what it was built against.
#include <memory>

#include "contract/module_interface.h"
#include "contract/plugin.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"

// The change is really there, or this library would prove nothing.
static_assert(sizeof(&OMBREL_CHANGED_CLASS::addedLater) > 0);

namespace {

class LaterModule : public cxAddin
{
public:
    QString NomModule() override { return QStringLiteral("Plus tard"); }
};

class LaterPlugin : public Plugin
{
public:
    std::shared_ptr<cxAddin> Connexion(Base*) override { return std::make_shared<LaterModule>(); }
};

} // namespace

OMBREL_DECLARE_PLUGIN(LaterPlugin)
