#include "registry/structure_table.h"

#include <array>

#include "common/table_schema.h"
#include "platform/db/types.h"

namespace registry {

namespace {

using schema::Counter;
using schema::Required;
using schema::ZeroLengthAllowed;
using schema::ZeroLengthRefused;

constexpr const char* kTableName = "RVTableDefs";
constexpr const char* kIndexName = "Unique";

constexpr std::array<schema::Column, 12> kColumns = {{
    {"ID Def", db::dbLong, 0, Counter},
    {"Type", db::dbText, 50, Required | ZeroLengthRefused, "\"TabEdit\""},
    {"Index", db::dbInteger, 0, Required, "0"},
    {"Table", db::dbText, 50, Required | ZeroLengthRefused},
    {"Validation", db::dbText, 255, ZeroLengthAllowed},
    {"NomModule", db::dbText, 50, Required | ZeroLengthRefused, "\"Individus\""},
    {"NomObjet", db::dbText, 50, ZeroLengthRefused},
    {"Version", db::dbText, 50, ZeroLengthAllowed},
    {"Icon", db::dbLongBinary},
    {"Flags", db::dbLong, 0, 0, "0"},
    {"TextHelp", db::dbText, 255, ZeroLengthAllowed},
    {"ModuleConnexion", db::dbText, 50, ZeroLengthAllowed},
}};

// Rows are keyed by kind, module and column, in this order.
constexpr std::array<schema::Index, 1> kIndexes = {{
    {kIndexName, "Type;NomModule;Table", false, true, true},
}};

// Rows stored before a column was added hold Null in it, whatever its default.
constexpr schema::Table kTable = {.name = kTableName, .columns = kColumns, .indexes = kIndexes, .hidden = true};

} // namespace

const QString kStructureTable = QString::fromUtf8(kTableName);
const QString kStructureIndex = QString::fromUtf8(kIndexName);

void OpenStructure(db::Database& base)
{
    schema::EnsureTable(base, kTable);
}

} // namespace registry
