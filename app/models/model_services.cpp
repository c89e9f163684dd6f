#include "models/model_services.h"

OMBREL_DEFINE_SERVICE(models::EntryWizard, "models.EntryWizard")

namespace models {

EntryWizard::~EntryWizard() = default;

void EntryWizard::CloseWizard() {}

int CreateWizard(Cl_Editions& tab, int index, QWidget* parent)
{
    if (EntryWizard* wizard = services::get<EntryWizard>())
        return wizard->CreateWizard(tab, index, parent);
    return 0;
}

void CloseWizard()
{
    if (EntryWizard* wizard = services::get<EntryWizard>())
        wizard->CloseWizard();
}

} // namespace models
