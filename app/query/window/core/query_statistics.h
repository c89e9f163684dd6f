#pragma once

// The statistics of a query's result: the number of rows and, for every column, how many
// different values it holds. Values are told apart as the user reads them: letter case
// ignored, Null and the empty text one value, numbers by their text in the regional
// settings (so 2,50 and 2,5 are one value).

#include <functional>
#include <vector>

#include <QString>

namespace db {
class Recordset;
}

namespace query {

struct ColumnStatistics
{
    QString name;
    qint32 distinct = 0;
};

struct QueryStatistics
{
    qint32 rows = 0;
    std::vector<ColumnStatistics> columns;
};

// Reads rowCount rows from the first one (fewer when the recordset ends first) and counts
// the distinct values of each field. progress receives the whole percentage read, only
// when it changes. A null recordset gives the row count and no column.
QueryStatistics CountDistinctValues(db::Recordset* rows, qint32 rowCount,
                                    const std::function<void(int percent)>& progress = {});

// The report: a title, an empty line, then "Nombre de lignes" and each column's name
// padded with blanks to 50 characters (a longer name is shown whole), two Tabs and the
// count; every line ends with CR LF.
QString StatisticsReport(const QueryStatistics& statistics);

} // namespace query
