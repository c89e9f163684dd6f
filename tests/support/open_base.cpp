/*
 * Opens the fixture's newly created base through a main window's real loading, keeping that window
 * and whether loading succeeded.
 */
#include "support/open_base.h"

#include "mainwindow/main_window.h"

namespace support {

OpenBase::OpenBase(const QString& fileName, Plugins plugins) : NewBaseFile(fileName, plugins)
{
    m_window = std::make_unique<MDIForm1>();
    m_window->BaseFile = path();
    m_opened = m_window->LoadDataBase();
}

OpenBase::~OpenBase()
{
    m_window.reset();
}

} // namespace support
