/*
 * Defines the module interface's default bodies, each doing nothing and answering an empty value.
 * The pure virtual destructor needs this body because the destructor of every derived module calls
 * it.
 */
#include "contract/module_interface.h"

#include "contract/field_tab.h"

cxAddin::~cxAddin() = default;

QString cxAddin::Version() { return {}; }
QString cxAddin::NomModule() { return {}; }
bool cxAddin::IndividuUnique() { return false; }
bool cxAddin::IndividuMixteUnique() { return false; }
bool cxAddin::DynamicEdit() { return false; }
QString cxAddin::NomObjet() { return {}; }
void cxAddin::setRecordset(const std::shared_ptr<db::Recordset>&) {}
QIcon cxAddin::Icone() { return {}; }
QString cxAddin::MenuString(TypeMenu) { return {}; }

// No tab: callers get a null pointer from a module that lists no fields.
std::shared_ptr<Tabedition> cxAddin::GetTabEditions(qint16, const std::shared_ptr<ChampEdition>&)
{
    return nullptr;
}

// The default never refuses a step and leaves Index as it came.
bool cxAddin::CancelEdition(const std::shared_ptr<Tabedition>&, qint16&, qint16) { return false; }
bool cxAddin::RaiseEvents(const QString&, Variant&) { return false; }
