#pragma once

// The table of every module in the open base, described here once:
//
//   name         the module's name, exactly as the registry holds it
//   key column   "ID " + module name, Long counter, the only field of "PrimaryKey"
//   field columns one per field of the module's structure rows (FieldColumn below)
//   reserved     "ID Individus" (Long, required) and KeyParent (Text 50), both absent
//                from "Individus"; DateCreate, DateModify (Text 30); Locked (Boolean,
//                default False)
//   relation     named after the module, from "Individus" on "ID Individus", deleting
//                the module's records with their individual (not for "Individus")
//   indexes      "PrimaryKey"; "MixUnique" on the combined unique columns; "IndividuUnique"
//                on "ID Individus" for a module of one record per individual; one unique
//                index per unique field, named after its column
//
// CreateModuleTable makes the table or brings an existing one up to the module's
// fields. It never retypes, resizes or removes a column: removing the columns of
// deleted fields is the purge's work.

#include <optional>

#include <QString>
#include <QStringList>

#include "contract/enumerations.h"

class ChampEdition;

namespace registry {

// How a Memo column treats the zero-length text; other columns keep the engine's default.
enum class ZeroLength { Default, Allowed, Refused };

struct ModuleColumn
{
    QString name;
    int type = 0;       // db::DataTypeEnum
    int size = 0;       // Text only; 0 takes the engine's default size
    ZeroLength zeroLength = ZeroLength::Default;
};

// The column a field gives by its type, or nothing for the types without a column
// (10, 16 and any unknown value). A link field's column is "ID " + the linked module.
std::optional<ModuleColumn> FieldColumn(const ChampEdition& field);

} // namespace registry

// Creates the table of the module in that slot, or completes an existing one: missing
// columns appended in the documented order, Required and validation rule and text set
// again on every field column where the engine accepts them, the relation made when the
// base has none of the module's name, and the indexes brought to the module's rules.
// An index that already stands as wanted is kept, so opening a large base rebuilds
// nothing; an index the data breaks stays absent and its message shows at every run
// (or it goes to the broken-rule sink, schema::SetBrokenRuleSink, with a required rule the
// rows refuse).
// A module without field rows gets no table. A missing key column, table or primary
// index shows a critical message and removes the module's name from ColAddin; the
// other indexes show a non-critical message when they cannot be built.
void CreateModuleTable(qint16 slot);
