#pragma once

// The program's start-up wiring: what the libraries under the main window implement and
// the program installs for the whole run (the Qt message and file dialogs, the base
// context with its record services). The main window installs its own services as it is
// made. main() and the wiring test both start the program through it.

#include <memory>

class QtFileDialogPresenter;
class QWidget;

namespace desktop {
class DialogPresenter;
}

class ProgramWiring
{
public:
    ProgramWiring();
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    // The window that owns file dialogs that name no owner.
    void setDialogOwner(QWidget* owner);

private:
    std::unique_ptr<desktop::DialogPresenter> m_messages;
    std::unique_ptr<QtFileDialogPresenter> m_files;
};
