#pragma once

// What the shared models (taxa, localities, collectors) need of the program around them:
// the record services that complete a row and keep the main tree's counts, and the entry
// wizard that shows an editing tab. Their owners install them when a base opens, as the
// field model's providers are installed (editing/field_services.h); the caller keeps
// ownership and each setter returns the one it replaces.
//
// Until a record writer is installed, rows are completed quietly: stamped, written, and
// on failure given up without a word. Until a wizard is installed, an entry is never
// finished, so nothing is added or changed through it.

#include <QString>

class Cl_Editions;
class QWidget;

namespace db {
class Recordset;
}

namespace models {

class RecordWriter
{
public:
    virtual ~RecordWriter();
    // Completes the pending new or edited row of the recordset: stamps, update, the row
    // made current. True when the row was written; on false no change is left pending.
    virtual bool SaveRecord(db::Recordset& recordset, bool quiet) = 0;
    // The table's record count changed: the main tree shows it again.
    virtual void RefreshModuleCounts(const QString& name) = 0;
};

class EntryWizard
{
public:
    virtual ~EntryWizard();
    // Shows the tab's fields page by page from page `index`, modal over `parent` (or none),
    // and returns how the user left it: 2 when the entry was finished.
    virtual int CreateWizard(Cl_Editions& tab, int index, QWidget* parent) = 0;
};

// The exit button of a wizard that the user finished.
inline constexpr int kWizardFinished = 2;

RecordWriter* setRecordWriter(RecordWriter* writer);
EntryWizard* setEntryWizard(EntryWizard* wizard);

// The calls the models make: through the installed service, or the quiet fallback.
bool SaveRecord(db::Recordset& recordset, bool quiet);
void RefreshModuleCounts(const QString& name);
int CreateWizard(Cl_Editions& tab, int index, QWidget* parent);

} // namespace models
