#pragma once

// What the result grid reads out of the statement it shows, and how it writes values:
// the columns of the SELECT list with their captions, sort directions and display
// formats; the text of a cell under the regional settings; and the SQL form of a
// selected value for an IN list.
//
// The statements given to the grid have one shape: "SELECT DISTINCTROW ", the items
// separated by commas, each named with " AS [caption]"; item 0 is the individual's
// identifier (kept per row, not shown), item 1 the module record's identifier (the
// grid's fixed column); then " FROM " and the joins, and optionally "ORDER BY" and the
// sort expressions, each optionally followed by " DESC". Grid column c shows item c + 1.

#include <QLocale>
#include <QString>
#include <QVariant>

#include <vector>

namespace query {

struct ColumnDef
{
    QString HeaderCaption; // the alias without brackets; the expression when there is none
    QString Expression;    // the text before " AS ", brackets removed, not trimmed
    qint16 Sorted = 0;     // 0 not sorted, 1 ascending, 2 descending
    bool Merged = false;   // equal neighbouring cells are shown as one
    qint32 FormatKind = 0; // 1: cells go through FormatText
    QString FormatText;    // "True/False" for the items that test for Null
};

// Finds `find` in `text` from `start` (from 0) without regard to case and, when it is
// found past the first character, replaces that occurrence; else the text is unchanged.
QString ReplaceFrom(const QString& text, const QString& find, const QString& replacement, int start);

// The columns of the last parsed statement. A new statement whose SELECT part is the
// same as the previous one (letter case ignored) keeps the columns' merged flags; any
// other gets fresh columns.
class ResultHeader
{
public:
    // Parses the statement; true when its SELECT part differs from the previous one.
    bool parse(const QString& sql);

    std::vector<ColumnDef> Columns;
    QString PrevSelectPart;
};

// The text of a value as the grid shows it under the given settings: Null empty, whole
// numbers without grouping, other numbers with the regional decimal separator, Yes/No
// as the regional words ("Vrai" and "Faux" in French, else "True" and "False"), dates
// in the regional short form (with the time when there is one).
QString ResultCellText(const QVariant& value, const QLocale& settings);
// The named format "True/False": a text that reads as zero gives False, any other number
// True; a text that is no number stays as it is.
QString TrueFalseText(const QString& text);
// A number as SQL writes it: "." as decimal point, no grouping, the shortest exact form.
QString SqlNumberText(const QVariant& value);

} // namespace query
