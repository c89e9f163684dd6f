#pragma once

// The registry's record services to the field model: the individual of a record, stored
// properties and item queries, answered from the open base. The base context installs
// them for the whole run.

#include "editing/field_services.h"

namespace registry {

class RegistryRecordServices : public editing::RecordServices
{
public:
    qint32 RecordIndividu(const QString& module, qint32 id) override;
    // Record labels wait for the registry's display expressions: an empty text until then.
    QString RecordLabel(const QString& module, qint32 id) override;
    QString GetProperty(const QString& module, const QString& nom, const QString& objet) override;
    // The module's records as a plain selection of its table; empty for a module that the
    // registry does not hold.
    QString SQLModuleSelect(const QString& module) override;
    bool QueryItems(const QString& sql, int maxRows, editing::ItemRows& rows) override;
};

} // namespace registry
