#pragma once

// The entry wizard as the shared models (taxa, localities, collectors) use it to let the
// user fill an editing tab. The field editing's wizard window installs itself through
// the service registry. Until one is installed an entry is never finished, so nothing is
// added or changed through it.

#include "editing/fields.h"
#include "platform/services/service_registry.h"

class QWidget;

namespace models {

class EntryWizard
{
public:
    virtual ~EntryWizard();
    // Shows the tab's fields page by page from page `index`, modal over `parent` (or none),
    // and returns how the user left it: kWizardFinished when the entry was finished.
    virtual int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) = 0;
};

// The exit button of a wizard that the user finished.
inline constexpr int kWizardFinished = 2;

// Through the installed wizard; 0 (not finished) when there is none.
int CreateWizard(Cl_Editions& tab, int index, QWidget* parent);

// The entry of one record of a shared model (collectors, localities, taxa): its tab
// filled for id (mode 1: a new record, id naming what it is made under; mode 0: the
// record id), shown in the wizard from its first page without an owner, and saved when
// the user finished it with a change. The saved record's identifier, else 0.
template <typename Model>
qint32 EnterTab(Model& model, qint32 id, int mode)
{
    Cl_Editions tab;
    tab.ModeEdit = qint16(mode);
    tab.IDItem = id;
    model.FillTabEdit(tab);
    if (CreateWizard(tab, 0, nullptr) != kWizardFinished)
        return 0;
    if (!tab.Changed() || !model.Save(tab, false))
        return 0;
    return tab.IDItem;
}

} // namespace models

OMBREL_DECLARE_SERVICE(models::EntryWizard, )
