#include "support/open_base.h"

#include "mainwindow/main_window.h"
#include "platform/db/database.h"

namespace support {

OpenBase::OpenBase(const QString& fileName)
    : m_config("OMBREL_CONFIG_DIR", m_folder.path()), m_path(m_folder.file(fileName))
{
    db::CreateDatabase(m_path)->Close();
    m_window = std::make_unique<MDIForm1>();
    m_window->BaseFile = m_path;
    m_opened = m_window->LoadDataBase();
}

OpenBase::~OpenBase()
{
    m_window.reset();
}

} // namespace support
