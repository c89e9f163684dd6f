#include "mainwindow/program_wiring.h"

#include "platform/desktop/message_dialogs.h"
#include "session/base_context.h"
#include "widgets/file_dialogs.h"

ProgramWiring::ProgramWiring()
    : m_messages(std::make_unique<desktop::DialogPresenter>()), m_files(std::make_unique<QtFileDialogPresenter>())
{
    services::install<desktop::MessagePresenter>(m_messages.get());
    services::install<FileDialogPresenter>(m_files.get());
    BaseContext::current();
}

ProgramWiring::~ProgramWiring()
{
    services::uninstall<FileDialogPresenter>(m_files.get());
    services::uninstall<desktop::MessagePresenter>(m_messages.get());
}

void ProgramWiring::setDialogOwner(QWidget* owner)
{
    auto files = std::make_unique<QtFileDialogPresenter>(owner);
    services::install<FileDialogPresenter>(files.get());
    m_files = std::move(files);
}
