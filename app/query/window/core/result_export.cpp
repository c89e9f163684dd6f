/*
 * Writes a recordset to a CSV file through QSaveFile, so the target file is replaced only when
 * every write and the final commit succeed. ExportResultCSV builds a header from the field names
 * and one line per row, trims each with trimLine, and put collects the UTF-8 lines into a block
 * that is written once it reaches 1 MB. Field 0 is always written, and the rest start at
 * FirstExportedField's index, which skips field 1 for the "Individus" module. Any failure cancels
 * the file and reports why.
 */
#include "query/window/core/result_export.h"

#include <QSaveFile>

#include "common/csv_text.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "query/components/core/result_header.h"

namespace query {

namespace {

// Written out in blocks of this size rather than value by value.
constexpr qsizetype kBlockBytes = 1 << 20;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The line without blanks at either end, without the separators at its end, and, when
// asked, without those at its start.
QString trimLine(const QString& line, bool leadingSeparators)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && (isBlank(line[first]) || (leadingSeparators && line[first] == kCsvSeparator)))
        ++first;
    while (last > first && (isBlank(line[last - 1]) || line[last - 1] == kCsvSeparator))
        --last;
    return line.mid(first, last - first);
}

} // namespace

int FirstExportedField(const QString& module)
{
    return module == QLatin1String("Individus") ? 2 : 1;
}

bool ExportResultCSV(db::Recordset& rows, const QString& module, const QString& fileName, const QLocale& settings,
                     QString* reason)
{
    QSaveFile file(fileName);
    // cancelWriting discards the temporary file, so a failed export leaves any earlier file as it
    // was.
    auto fail = [&](const QString& why) {
        file.cancelWriting();
        if (reason)
            *reason = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    try {
        const int n = rows.FieldCount();
        const int k = FirstExportedField(module);
        QByteArray block;
        auto put = [&](const QString& line) {
            // A line that is empty after trimming writes nothing.
            if (line.isEmpty())
                return true;
            block += (line + CsvLineEnd()).toUtf8();
            if (block.size() < kBlockBytes)
                return true;
            // A short write counts as a failure, and the block is cleared either way.
            const bool written = file.write(block) == block.size();
            block.clear();
            return written;
        };

        QString header;
        if (n > 0)
            header = CsvField(rows.Fields(0).Name(), CsvQuoting::WhenNeeded) + kCsvSeparator;
        for (int i = k; i < n; ++i)
            header += CsvField(rows.Fields(i).Name(), CsvQuoting::WhenNeeded) + kCsvSeparator;
        if (!put(trimLine(header, true)))
            return fail(file.errorString());

        // Rows are read only when there are fields and the recordset is not empty, since MoveFirst
        // needs a row.
        if (n > 0 && !(rows.IsBOF() && rows.IsEOF())) {
            rows.MoveFirst();
            QString line;
            while (!rows.IsEOF()) {
                // Field 0 is quoted only when needed, and every other field is always quoted.
                line = CsvField(ResultCellText(rows.Fields(0).Value(), settings), CsvQuoting::WhenNeeded)
                    + kCsvSeparator;
                for (int i = k; i < n; ++i)
                    line += CsvField(ResultCellText(rows.Fields(i).Value(), settings), CsvQuoting::Always)
                        + kCsvSeparator;
                if (!put(trimLine(line, false)))
                    return fail(file.errorString());
                rows.MoveNext();
            }
        }
        // Writes the last partial block before the commit.
        if (!block.isEmpty() && file.write(block) != block.size())
            return fail(file.errorString());
    } catch (const db::Error& error) {
        return fail(error.description());
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace query
