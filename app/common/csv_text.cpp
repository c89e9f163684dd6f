/*
 * Decides whether a CSV field needs quotes and builds the quoted form.
 */
#include "common/csv_text.h"

bool CsvNeedsQuotes(const QString& text)
{
    for (const QChar c : text) {
        if (c == kCsvSeparator || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

QString CsvField(const QString& text, CsvQuoting quoting)
{
    if (quoting == CsvQuoting::WhenNeeded && !CsvNeedsQuotes(text))
        return text;
    QString field;
    field.reserve(text.size() + 2);
    field += u'"';
    for (const QChar c : text) {
        // Each double quote is doubled, so that a"b becomes "a""b".
        if (c == u'"')
            field += u'"';
        field += c;
    }
    field += u'"';
    return field;
}
