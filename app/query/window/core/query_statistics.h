#pragma once

// The statistics of a query's result: the number of rows and, for every column, how many
// different values it holds. Values are told apart as the user reads them: letter case
// ignored, Null and the empty text one value, numbers by their text in the regional
// settings (so 2,50 and 2,5 are one value).

#include <functional>
#include <string>
#include <vector>

#include <QString>
#include <QStringView>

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

// The different texts of one column, each kept once in one buffer and found again by its
// hash: about 30 bytes a text of ten letters, where a set of strings takes four times as
// much (a hundred MB for a column of a million different values).
class DistinctTexts
{
public:
    // Adds the text; false when it was there already.
    bool insert(QStringView text);
    qint32 size() const { return m_size; }

private:
    // A text as kept: its length and width (in 7-bit groups), then its letters in one byte
    // each when they all fit in one, else in two.
    void encode(QStringView text);
    static std::size_t entrySize(const char* entry);
    void grow();

    std::string m_entry;          // the text being added, as kept
    std::vector<char> m_bytes;    // the texts kept, one after the other
    std::vector<quint64> m_slots; // 0 when free, else the hash's top bits and offset + 1
    qint32 m_size = 0;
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
