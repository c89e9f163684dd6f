/*
 * Exposes the catalogue's internal-name test outside the layer's detail namespace.
 */
#include "platform/db/table_names.h"

#include "platform/db/internal/catalogue_sql.h"

namespace db {

bool IsInternalTableName(const QString& name)
{
    return detail::isInternalTable(name);
}

} // namespace db
