#include "query/window/core/query_statistics.h"

#include <QSet>

#include "editing/value_text.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

namespace query {

namespace {

constexpr int kNameWidth = 50;
const QString kLineEnd = QStringLiteral("\r\n");

QString reportLine(const QString& name, qint32 count)
{
    return name.leftJustified(kNameWidth, QLatin1Char(' ')) + QStringLiteral("\t\t") + QString::number(count)
           + kLineEnd;
}

} // namespace

QueryStatistics CountDistinctValues(db::Recordset* rows, qint32 rowCount,
                                    const std::function<void(int percent)>& progress)
{
    QueryStatistics statistics;
    statistics.rows = rowCount;
    if (!rows)
        return statistics;
    const int fields = rows->FieldCount();
    std::vector<QSet<QString>> seen(static_cast<std::size_t>(fields));
    for (int i = 0; i < fields; ++i)
        statistics.columns.push_back({rows->Fields(i).Name(), 0});
    try {
        if (rowCount > 0)
            rows->MoveFirst();
        int shown = -1;
        for (qint32 r = 1; r <= rowCount && !rows->IsEOF(); ++r) {
            for (int i = 0; i < fields; ++i)
                seen[std::size_t(i)].insert(editing::ValueText(rows->Fields(i).Value()).toCaseFolded());
            rows->MoveNext();
            const int percent = int(qint64(r) * 100 / rowCount);
            if (percent != shown && progress) {
                shown = percent;
                progress(percent);
            }
        }
    } catch (const db::Error&) {
        // What was read so far is counted.
    }
    for (int i = 0; i < fields; ++i)
        statistics.columns[std::size_t(i)].distinct = qint32(seen[std::size_t(i)].size());
    return statistics;
}

QString StatisticsReport(const QueryStatistics& statistics)
{
    QString report = QStringLiteral("Nombre de valeurs uniques pour chaque champ") + kLineEnd + kLineEnd;
    report += reportLine(QStringLiteral("Nombre de lignes"), statistics.rows);
    for (const ColumnStatistics& column : statistics.columns)
        report += reportLine(column.name, column.distinct);
    return report;
}

} // namespace query
