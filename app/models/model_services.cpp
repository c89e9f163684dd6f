#include "models/model_services.h"

#include "editing/fields.h"

OMBREL_DEFINE_SERVICE(models::EntryWizard, "models.EntryWizard")

namespace models {

EntryWizard::~EntryWizard() = default;

int CreateWizard(Cl_Editions& tab, int index, QWidget* parent)
{
    if (EntryWizard* wizard = services::get<EntryWizard>())
        return wizard->CreateWizard(tab, index, parent);
    return 0;
}

bool EnterTab(Cl_Editions& tab, const std::function<bool(Cl_Editions&)>& save)
{
    return CreateWizard(tab, 0, nullptr) == kWizardFinished && tab.Changed() && save(tab);
}

} // namespace models
