/*
 * Keeps one process-wide EntryWizard pointer that setEntryWizard replaces and entryWizard reads,
 * and CreateWizard forwards to it, returning 0 while none is installed.
 */
#include "taxonomy/model_services.h"

#include <utility>

namespace models {

EntryWizard::~EntryWizard() = default;

namespace {

EntryWizard*& installed()
{
    static EntryWizard* wizard = nullptr;
    return wizard;
}

} // namespace

EntryWizard* setEntryWizard(EntryWizard* wizard)
{
    // Hands back the wizard it replaces, so a caller can put it back later; the pointer is not
    // deleted here.
    return std::exchange(installed(), wizard);
}

EntryWizard* entryWizard()
{
    return installed();
}

int CreateWizard(Cl_Editions& tab, int index, QWidget* parent)
{
    if (EntryWizard* wizard = installed())
        return wizard->CreateWizard(tab, index, parent);
    return 0;
}

} // namespace models
