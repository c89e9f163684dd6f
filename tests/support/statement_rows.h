#pragma once

// The rows of a statement run through the data-access layer on the open base, each as its
// values in order, for tests that check what a statement reads. Raises db::Error when the
// layer refuses the statement.

#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"

namespace support {

inline QList<QVariantList> StatementRows(const QString& sql)
{
    QList<QVariantList> rows;
    const db::RecordsetPtr rs = MainDB()->OpenRecordset(sql, db::dbOpenDynaset);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row.append(rs->Fields(i).Value());
        rows.append(row);
    }
    return rows;
}

} // namespace support
