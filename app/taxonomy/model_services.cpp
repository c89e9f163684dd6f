#include "taxonomy/model_services.h"

#include <utility>

#include "common/dates.h"
#include "platform/db/recordset.h"

namespace models {

RecordWriter::~RecordWriter() = default;
EntryWizard::~EntryWizard() = default;

namespace {

struct Services
{
    RecordWriter* writer = nullptr;
    EntryWizard* wizard = nullptr;
};

Services& services()
{
    static Services s;
    return s;
}

void stampRow(db::Recordset& recordset)
{
    // A table without stamps is still written.
    try {
        db::Field& modified = recordset.Fields(QStringLiteral("DateModify"));
        modified.setValue(NowStamp());
        db::Field& created = recordset.Fields(QStringLiteral("DateCreate"));
        if (recordset.EditMode() == db::dbEditAdd || !created.Value().isValid())
            created.setValue(modified.Value());
    } catch (const db::Error&) {
    }
}

// The quiet completion used until the record services are installed.
bool quietSave(db::Recordset& recordset)
{
    try {
        if (recordset.EditMode() == db::dbEditNone)
            return true;
        stampRow(recordset);
        recordset.Update();
        recordset.setBookmark(recordset.LastModified());
        return true;
    } catch (const db::Error&) {
        try {
            if (recordset.EditMode() != db::dbEditNone)
                recordset.CancelUpdate();
        } catch (const db::Error&) {
        }
        return false;
    }
}

} // namespace

RecordWriter* setRecordWriter(RecordWriter* writer)
{
    return std::exchange(services().writer, writer);
}

EntryWizard* setEntryWizard(EntryWizard* wizard)
{
    return std::exchange(services().wizard, wizard);
}

bool SaveRecord(db::Recordset& recordset, bool quiet)
{
    if (RecordWriter* writer = services().writer)
        return writer->SaveRecord(recordset, quiet);
    return quietSave(recordset);
}

void RefreshModuleCounts(const QString& name)
{
    if (RecordWriter* writer = services().writer)
        writer->RefreshModuleCounts(name);
}

int CreateWizard(Cl_Editions& tab, int index, QWidget* parent)
{
    if (EntryWizard* wizard = services().wizard)
        return wizard->CreateWizard(tab, index, parent);
    return 0;
}

} // namespace models
