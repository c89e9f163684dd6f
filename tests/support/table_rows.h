#pragma once

// Every row of a table, each as its values joined by "|" (Null as "<null>"), read by SQL.

#include <QStringList>
#include <QVariant>

#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace support {

inline QStringList tableRows(db::Database& base, const QString& table)
{
    QStringList rows;
    auto rs = base.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(table));
    while (!rs->IsEOF()) {
        QStringList values;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant value = rs->Fields(i).Value();
            values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        }
        rows << values.join(QLatin1Char('|'));
        rs->MoveNext();
    }
    return rows;
}

} // namespace support
