#pragma once

// Individuals added to the open base, as the query tests need them.

#include <QVariantMap>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "session/base_context.h"

namespace querytest {

// Adds an individual to the open base with the values given (column → value); answers its key.
inline qint32 addIndividual(const QVariantMap& values = {})
{
    db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    rows->AddNew();
    rows->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
    rows->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("1"));
    for (auto it = values.begin(); it != values.end(); ++it)
        rows->Fields(it.key()).setValue(it.value());
    const qint32 id = rows->Fields(QStringLiteral("ID Individus")).Value().toInt();
    rows->Update();
    return id;
}

} // namespace querytest
