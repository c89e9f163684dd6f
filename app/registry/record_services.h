#pragma once

// The registry's record services to the field model: the individual and label of a
// record, stored properties and item queries, answered from the open base; and the
// opening of the record editor for the windows. The base context installs them for the
// whole run.

#include "editing/field_services.h"
#include "registry/window_services.h"

namespace registry {

class RegistryRecordServices : public editing::RecordServices, public windows::RecordEditorOpener
{
public:
    qint32 RecordIndividu(const QString& module, qint32 id) override;
    QString RecordLabel(const QString& module, qint32 id) override;
    QString GetProperty(const QString& module, const QString& nom, const QString& objet) override;
    // The selection of the columns of the module's display expression and its key; empty
    // for a module that the registry does not hold.
    QString SQLModuleSelect(const QString& module) override;
    bool QueryItems(const QString& sql, int maxRows, editing::ItemRows& rows) override;
    qint64 ActiveWindowHandle() override;
    bool RaiseModuleEvent(const QString& module, const QString& event, Variant& arguments, bool& cancel) override;
    std::shared_ptr<Cl_Editions> RefreshTabEditions(const QString& module, qint16 mode) override;
    QString ModuleObjectName(const QString& module) override;
    bool SeekRecord(const QString& module, qint32 id) override;
    Variant RecordFieldValue(const QString& module, const QString& column) override;
    bool IsChampLocked(const QString& fieldPath, qint32 id) override;
    bool IsRecordLocked(const QString& module, qint32 id) override;

    bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID) override;
};

} // namespace registry
