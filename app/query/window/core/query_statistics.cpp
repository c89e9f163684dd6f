#include "query/window/core/query_statistics.h"

#include <algorithm>

#include <QSet>

#include "editing/value_text.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"

namespace query {

namespace {

constexpr int kNameWidth = 50;
constexpr qint32 kBlockRows = 1000;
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
        qint32 r = 0;
        // Read in blocks: a row at a time costs the recordset a fetch per field.
        while (r < rowCount && !rows->IsEOF()) {
            const QList<QVariantList> block = rows->GetRows(int(std::min<qint32>(kBlockRows, rowCount - r)));
            if (block.isEmpty())
                break;
            for (const QVariantList& values : block) {
                ++r;
                for (int i = 0; i < fields && i < values.size(); ++i)
                    seen[std::size_t(i)].insert(editing::ValueText(values[i]).toCaseFolded());
                const int percent = int(qint64(r) * 100 / rowCount);
                if (percent != shown && progress) {
                    shown = percent;
                    progress(percent);
                }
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
