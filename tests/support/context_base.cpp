/*
 * Creates an empty base file in a temporary folder, with the settings directory variable pointed
 * at that folder; ContextBase then opens the file with the program's opening sequence and closes
 * it when destroyed.
 */
#include "support/context_base.h"

#include "platform/db/database.h"
#include "session/base_context.h"

namespace support {

NewBaseFile::NewBaseFile(const QString& fileName, Plugins plugins)
    : m_config("OMBREL_CONFIG_DIR", m_folder.path()), m_path(m_folder.file(fileName))
{
    if (plugins == Plugins::None)
        m_noPlugins.emplace();
    db::CreateDatabase(m_path)->Close();
}

ContextBase::ContextBase(const QString& fileName, Plugins plugins) : NewBaseFile(fileName, plugins)
{
    m_opened = BaseContext::current().open(path());
}

ContextBase::~ContextBase()
{
    BaseContext::current().close();
}

} // namespace support
