#pragma once

// What every module offers the program: its name, version and rules, its fields, and
// its answers while one of its records is edited. Built-in modules and each plug-in's
// module implement it; a member a module does not override does nothing and answers
// the empty value (empty text, False, 0, no object).
// Modules are shared between the registry and whoever works with them, so they travel
// as std::shared_ptr<cxAddin>.

#include <memory>

#include <QIcon>
#include <QString>

#include "contract/conduvex_export.h"
#include "contract/enumerations.h"
#include "contract/variant.h"

namespace db {
class Recordset;
}

class ChampEdition;
class Tabedition;

class CONDUVEX_EXPORT cxAddin
{
public:
    // Abstract: only modules that derive from it exist.
    virtual ~cxAddin() = 0;

    virtual QString Version();
    // The module's name: also its table's name and its key in the registry.
    virtual QString NomModule();
    // One individual owns at most one record of the module.
    virtual bool IndividuUnique();
    // The link to the individual belongs to the module's combined unique key.
    virtual bool IndividuMixteUnique();
    virtual bool DynamicEdit();
    // The name of one record of the module, for messages and labels.
    virtual QString NomObjet();
    // The open recordset of the module's table, handed over once the tables stand.
    virtual void setRecordset(const std::shared_ptr<db::Recordset>& value);
    virtual QIcon Icone();
    // The caption of the entry the module adds to a host menu; empty for none.
    virtual QString MenuString(TypeMenu MenuType);
    // A new tab listing the module's fields.
    virtual std::shared_ptr<Tabedition> GetTabEditions(qint16 ModeEdit,
                                                       const std::shared_ptr<ChampEdition>& FromChamp = nullptr);
    // Asked while a record is entered or saved: Index is the 0-based field concerned or
    // -1 for the whole record, state the host's step. True refuses the step; the module
    // may change fields of the tab, and point Index at the field it refuses.
    virtual bool CancelEdition(const std::shared_ptr<Tabedition>& Tabedit, qint16& Index, qint16 state = 0);
    // A named notification; the module may replace the arguments with its answer.
    virtual bool RaiseEvents(const QString& sEvent, Variant& sArguments);
};
