#pragma once

// The entry wizard as the shared models (taxa, localities, collectors) use it to let the
// user fill an editing tab. The field editing's wizard window installs itself through
// the service registry. Until one is installed an entry is never finished, so nothing is
// added or changed through it.

#include <functional>

#include "platform/services/service_registry.h"

class Cl_Editions;
class QWidget;

namespace models {

class EntryWizard
{
public:
    virtual ~EntryWizard();
    // Shows the tab's fields page by page from page `index`, modal over `parent` (or none),
    // and returns how the user left it: kWizardFinished when the entry was finished.
    virtual int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) = 0;
    // Closes the wizard shown last, which ends its run unfinished; nothing when none is
    // shown (and for a wizard that cannot be closed from outside).
    virtual void CloseWizard();
};

// The exit button of a wizard that the user finished.
inline constexpr int kWizardFinished = 2;

// Through the installed wizard; 0 (not finished) when there is none.
int CreateWizard(Cl_Editions& tab, int index, QWidget* parent);
void CloseWizard();

// The entry of a model's record: a tab of the edit mode for the record id, filled by fill,
// shown from its first page and, when the user finished it after changing some field,
// written by save. The tab's record after the write, 0 when nothing was written.
qint32 EnterRecord(qint32 id, int mode, const std::function<void(Cl_Editions&)>& fill,
                   const std::function<bool(Cl_Editions&)>& save);

} // namespace models

OMBREL_DECLARE_SERVICE(models::EntryWizard, )
