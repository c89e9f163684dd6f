/*
 * Joins one column of a query's rows into a separated text. valueText formats each value, and
 * passOver runs the read under a log label that names the column and the SQL.
 */
#include "common/column_values.h"

#include <QLocale>
#include <QVariant>

#include "common/busy_cursor.h"
#include "common/common_log.h"
#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "platform/db/database.h"

namespace {

// A value as the program writes it in a text: numbers with the regional decimal
// separator and no grouping, Null as nothing.
QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        // The 'g' format with 15 significant digits under the regional settings gives "0,1" for
        // 0.1 under French settings.
        QLocale locale = RegionalSettings();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
}

} // namespace

QString JoinColumnValues(db::Database* database, const QString& sql, int column, const QString& sep)
{
    // Declared first so that the hourglass also covers the early return.
    const BusyCursor busy;
    if (!database) {
        qCInfo(lcCommon) << "column values asked while no base is open";
        return QString();
    }
    QString joined;
    passOver(lcCommon, QStringLiteral("values of column %1 of").arg(column) + u' ' + sql, [&] {
        const db::RecordsetPtr rows = database->OpenRecordset(sql);
        // This check guards Fields(column) against a position outside the row's columns.
        if (rows->IsEOF() || column < 0 || column >= rows->FieldCount())
            return;
        // RecordCount is read after moving to the last row, then the cursor returns to the first
        // row for the loop.
        rows->MoveLast();
        const int count = rows->RecordCount();
        rows->MoveFirst();
        // The loop stops at the count or at the end, whichever comes first. Every value, the last
        // included, is followed by sep.
        for (int i = 0; i < count && !rows->IsEOF(); ++i) {
            joined += valueText(rows->Fields(column).Value());
            joined += sep;
            rows->MoveNext();
        }
    });
    // Trimming removes the trailing separator that the loop leaves.
    return TrimChar(joined, sep);
}
