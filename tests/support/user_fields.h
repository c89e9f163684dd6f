#pragma once

// Fields of the user's added to a module through its structure rows: the module loading
// of the next opening makes their columns.

#include <utility>
#include <vector>

#include <QString>

#include "contract/enumerations.h"
#include "platform/db/recordset.h"

namespace support {

// One TabEdit row per field, its column and caption the name given, from index on.
inline void addUserFields(db::Recordset& structure, const QString& module,
                          const std::vector<std::pair<const char*, TypeChamp>>& fields, int index)
{
    for (const auto& [column, type] : fields) {
        structure.AddNew();
        structure.Fields(QStringLiteral("Type")).setValue(QStringLiteral("TabEdit"));
        structure.Fields(QStringLiteral("Index")).setValue(index++);
        structure.Fields(QStringLiteral("Table")).setValue(QString::fromUtf8(column));
        structure.Fields(QStringLiteral("NomModule")).setValue(module);
        structure.Fields(QStringLiteral("NomObjet")).setValue(QString::fromUtf8(column));
        structure.Fields(QStringLiteral("Version")).setValue(QString::number(type));
        structure.Fields(QStringLiteral("Flags")).setValue(0);
        structure.Fields(QStringLiteral("ModuleConnexion")).setValue(QStringLiteral("User"));
        structure.Update();
    }
}

} // namespace support
