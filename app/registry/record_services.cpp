/*
 * Implements the field model's record services and the windows' editor opener. Each call is
 * forwarded to the registry's free function of the same name, with only the checks the interfaces
 * need added. SQLModuleSelect refuses modules the registry does not hold. QueryItems reads a query
 * from the main base into a header row and value rows. ActiveWindowHandle reaches the host window
 * through the main window host, and RaiseModuleEvent hands an event to the module's plug-in
 * object.
 */
#include "registry/record_services.h"

#include "common/pass_over.h"
#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "platform/db/database.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module_record_save.h"
#include "registry/properties.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"

namespace registry {

qint32 RegistryRecordServices::RecordIndividu(const QString& module, qint32 id)
{
    // The leading :: picks the global function; the unqualified name would find this member again.
    return ::RecordIndividu(module, id);
}

QString RegistryRecordServices::RecordLabel(const QString& module, qint32 id)
{
    return ::RecordLabel(module, id);
}

QString RegistryRecordServices::GetProperty(const QString& module, const QString& nom, const QString& objet)
{
    return ::GetProperty(module, nom, objet);
}

QString RegistryRecordServices::SQLModuleSelect(const QString& module)
{
    if (!ModuleExists(module))
        return QString();
    return ::SQLModuleSelect(module);
}

bool RegistryRecordServices::QueryItems(const QString& sql, int maxRows, editing::ItemRows& rows)
{
    // rows is emptied first, so a missing base or a failed read answers false with no rows.
    rows.clear();
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return false;
    const bool read = passOver(lcRegistry, QStringLiteral("item query ") + sql, [&] {
        db::RecordsetPtr records = base->OpenRecordset(sql, db::dbOpenDynaset);
        QVariantList names;
        for (int i = 0; i < records->FieldCount(); ++i)
            names.append(records->Fields(i).Name());
        // The first row holds the column names, so the result has at most maxRows + 1 rows; a
        // maxRows of 0 gives only the header.
        rows.append(names);
        for (int n = 0; n < maxRows && !records->IsEOF(); ++n, records->MoveNext()) {
            QVariantList values;
            for (int i = 0; i < records->FieldCount(); ++i)
                values.append(records->Fields(i).Value());
            rows.append(values);
        }
    });
    // A read that fails part way through has already appended rows, so they are cleared again.
    if (!read)
        rows.clear();
    return read;
}

qint64 RegistryRecordServices::ActiveWindowHandle()
{
    MainWindowHost* window = mainWindowHost();
    Base* host = window ? window->HostBase() : nullptr;
    // 0 stands for no handle when there is no main window host or no host base.
    return host ? qint64(host->Hwnd()) : 0;
}

bool RegistryRecordServices::RaiseModuleEvent(const QString& module, const QString& event, Variant& arguments,
                                              bool& cancel)
{
    const std::shared_ptr<cxAddin> object = AddinObject(module);
    if (!object)
        return false;
    // cancel takes the plug-in object's answer. The return value only says whether a plug-in
    // object was there to ask.
    cancel = object->RaiseEvents(event, arguments);
    return true;
}

std::shared_ptr<Cl_Editions> RegistryRecordServices::RefreshTabEditions(const QString& module, qint16 mode)
{
    return ::RefreshTabEditions(module, mode);
}

QString RegistryRecordServices::ModuleObjectName(const QString& module)
{
    return ::ModuleObjectName(module);
}

bool RegistryRecordServices::SeekRecord(const QString& module, qint32 id)
{
    return ::SeekRecord(module, id);
}

Variant RegistryRecordServices::RecordFieldValue(const QString& module, const QString& column)
{
    return ::RecordFieldValue(module, column);
}

bool RegistryRecordServices::IsChampLocked(const QString& fieldPath, qint32 id)
{
    return ::IsChampLocked(fieldPath, id);
}

bool RegistryRecordServices::IsRecordLocked(const QString& module, qint32 id)
{
    return ::IsRecordLocked(module, id);
}

bool RegistryRecordServices::ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID)
{
    return ::ShowObjectProperties(module, IDs, templateID);
}

} // namespace registry
