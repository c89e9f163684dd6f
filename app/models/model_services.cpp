/*
 * Forwards wizard calls to the EntryWizard found in the service registry, answering 0 or doing
 * nothing when none is registered. EnterRecord builds an editing tab, lets fill prepare it, runs
 * the wizard, and calls save only when the entry is finished with a change.
 */
#include "models/model_services.h"

#include "editing/fields.h"

OMBREL_DEFINE_SERVICE(models::EntryWizard, "models.EntryWizard")

namespace models {

EntryWizard::~EntryWizard() = default;

// The default does nothing. Overrides close their own window.
void EntryWizard::CloseWizard() {}

int CreateWizard(Cl_Editions& tab, int index, QWidget* parent)
{
    if (EntryWizard* wizard = services::get<EntryWizard>())
        return wizard->CreateWizard(tab, index, parent);
    return 0;
}

qint32 EnterRecord(qint32 id, int mode, const std::function<void(Cl_Editions&)>& fill,
                   const std::function<bool(Cl_Editions&)>& save)
{
    Cl_Editions tab;
    tab.ModeEdit = qint16(mode);
    tab.IDItem = id;
    fill(tab);
    // The conditions short-circuit, so save runs only for a finished, changed tab. A failing save
    // also answers 0.
    if (CreateWizard(tab, 0, nullptr) != kWizardFinished || !tab.Changed() || !save(tab))
        return 0;
    // Read after save, which may set the tab's record.
    return tab.IDItem;
}

void CloseWizard()
{
    if (EntryWizard* wizard = services::get<EntryWizard>())
        wizard->CloseWizard();
}

} // namespace models
