// The result grid's reading of its statement, and the texts of its cells.
#include <QDateTime>
#include <gtest/gtest.h>

#include "query/components/core/result_header.h"

namespace {

using query::ColumnDef;
using query::ResultHeader;

// The statement used by two tests below. It has a DISTINCTROW select part, four entries, one of
// which holds commas inside IIf, and an ORDER BY that names the Taxon entry's expression with
// DESC.
const QString kWorked = QStringLiteral(
    "SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] AS [ID Individus],"
    "IIf([Individus].[Relief],1,0) AS [Rel],[Taxons].[Nom Complet] AS [Taxon] FROM [Individus] "
    "ORDER BY [Taxons].[Nom Complet] DESC");

// Gathers each column's HeaderCaption in column order, so a whole header is compared in one
// expectation.
QStringList captions(const ResultHeader& header)
{
    QStringList list;
    for (const ColumnDef& column : header.Columns)
        list << column.HeaderCaption;
    return list;
}

// Gathers each column's Sorted value in column order. The cases below read 0 as unsorted, 1 as
// ascending and 2 as descending.
QList<int> sorts(const ResultHeader& header)
{
    QList<int> list;
    for (const ColumnDef& column : header.Columns)
        list << column.Sorted;
    return list;
}

TEST(ResultHeader, TheWorkedStatementGivesThreeColumnsAndTheDownArrowOnTheTaxon)
{
    ResultHeader header;
    EXPECT_TRUE(header.parse(kWorked));
    // The captions come from the bracketed names after each " AS ", with the brackets taken off.
    EXPECT_EQ(captions(header), (QStringList{QStringLiteral("Individu"), QStringLiteral("ID Individus"),
                                             QStringLiteral("Rel"), QStringLiteral("Taxon")}));
    // The commas inside the IIf stand before its " AS " and stay.
    EXPECT_EQ(header.Columns[2].Expression, QStringLiteral("IIf(Individus.Relief,1,0)"));
    // The expression stored for column 2 has its square brackets removed. Only the fourth column
    // is sorted: the ORDER BY names its expression, "[Taxons].[Nom Complet]", and DESC makes its
    // direction 2.
    EXPECT_EQ(sorts(header), (QList<int>{0, 0, 0, 2}));
    // PrevSelectPart keeps the statement's opening words. Only its first 18 characters are
    // checked.
    EXPECT_EQ(header.PrevSelectPart.left(18), QStringLiteral("SELECT DISTINCTROW"));
}

// One ORDER BY case. The name becomes the test's suffix, the order text is appended after "FROM
// [T]", and sorted lists the Sorted value expected for each of the four columns.
struct OrderCase
{
    const char* name;
    const char* order;
    QList<int> sorted;
};

class ResultHeaderOrder : public ::testing::TestWithParam<OrderCase>
{
};

// Every case parses the same four columns. The fourth column's expression holds a comma inside a
// quoted format, which the comma_in_expression case relies on.
TEST_P(ResultHeaderOrder, SortDirectionsComeFromTheOrderByList)
{
    ResultHeader header;
    header.parse(QStringLiteral("SELECT DISTINCTROW [T].[ID Individus] AS [Individu],[T].[ID T] AS [ID T],"
                                "[T].[A] AS [A],Format([T].[B],\"0,0\") AS [B] FROM [T]")
                 + QString::fromUtf8(GetParam().order));
    EXPECT_EQ(sorts(header), GetParam().sorted);
}

// The last argument names each instance after its case's name field. In two_entries the entries
// are split at ", " and each keeps its own direction. In later_entry_wins both entries concern
// column A and the final value is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultHeaderOrder,
    ::testing::Values(OrderCase{"none", "", {0, 0, 0, 0}}, OrderCase{"ascending", " ORDER BY [T].[A]", {0, 0, 1, 0}},
                      OrderCase{"descending", " ORDER BY [T].[A] DESC", {0, 0, 2, 0}},
                      // " desc" gives direction 2 but stays in the entry, so nothing matches.
                      OrderCase{"lower_case_desc", " ORDER BY [T].[A] desc", {0, 0, 0, 0}},
                      // An expression holding a comma is cut there and matches no column.
                      OrderCase{"comma_in_expression", " ORDER BY Format([T].[B],\"0,0\")", {0, 0, 0, 0}},
                      OrderCase{"two_entries", " ORDER BY [T].[ID T] DESC, [T].[A]", {0, 2, 1, 0}},
                      OrderCase{"later_entry_wins", " ORDER BY [t].[a], [T].[A] DESC", {0, 0, 2, 0}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Upper-case ISNULL gets FormatKind 1 and the text "True/False". The mixed-case IsNull of the
// fourth column stays at kind 0.
TEST(ResultHeader, OnlyUpperCaseIsNullIsShownAsTrueFalse)
{
    ResultHeader header;
    header.parse(QStringLiteral("SELECT DISTINCTROW [T].[ID Individus] AS [Individu],[T].[ID T] AS [ID T],"
                                "ISNULL([T].[A]) AS [Vide],IsNull([T].[B]) AS [Autre] FROM [T]"));
    EXPECT_EQ(header.Columns[2].FormatKind, 1);
    EXPECT_EQ(header.Columns[2].FormatText, QStringLiteral("True/False"));
    EXPECT_EQ(header.Columns[3].FormatKind, 0);
}

TEST(ResultHeader, TheSameSelectPartKeepsMergedColumnsAnotherClearsThem)
{
    ResultHeader header;
    header.parse(kWorked);
    header.Columns[3].Merged = true;
    QString other = kWorked;
    // Removing " DESC" and appending a blank leaves the select part as it was, so parse returns
    // false. The Merged flag set just before survives. The ORDER BY is still read again, and the
    // Taxon column goes from 2 to 1.
    EXPECT_FALSE(header.parse(other.replace(QStringLiteral(" DESC"), QString()).append(QStringLiteral(" "))));
    EXPECT_TRUE(header.Columns[3].Merged);
    EXPECT_EQ(header.Columns[3].Sorted, 1);
    // Letter case alone is no change.
    EXPECT_FALSE(header.parse(kWorked.toLower().replace(QStringLiteral(" from "), QStringLiteral(" FROM "))));
    // The statement was lowered except for FROM, which was put back in upper case. Parse reports
    // no change, so Merged stays set.
    EXPECT_TRUE(header.Columns[3].Merged);
    EXPECT_TRUE(header.parse(QStringLiteral("SELECT DISTINCTROW [T].[ID Individus] AS [Individu],[T].[ID T] AS [ID T],"
                                            "[T].[A] AS [A],[T].[B] AS [B] FROM [T]")));
    // A different select part makes parse return true and drops the Merged flag the column
    // carried.
    EXPECT_FALSE(header.Columns[3].Merged);
}

TEST(ResultHeader, AStatementWithoutFromIsAllSelectPart)
{
    ResultHeader header;
    header.parse(QStringLiteral("SELECT 1 AS [Un],2 AS [Deux]\r\nWHERE 1=1"));
    ASSERT_EQ(header.Columns.size(), 2u);
    // Without FROM the whole text is read as the select part. The CRLF turns into a blank, and
    // "WHERE 1=1" joins the last caption.
    EXPECT_EQ(header.Columns[1].HeaderCaption, QStringLiteral("Deux WHERE 1=1"));
}

TEST(ResultHeader, ReplaceFromReplacesTheFirstOccurrenceFromThePositionButNotAtTheStart)
{
    // Searching "a,b,c" from position 2 finds the comma at index 3, so only that one is replaced.
    // The comma at index 1 lies before the start.
    EXPECT_EQ(query::ReplaceFrom(QStringLiteral("a,b,c"), QStringLiteral(","), QStringLiteral(";"), 2),
              QStringLiteral("a,b;c"));
    // A match at index 0 is left alone even when the search starts at 0.
    EXPECT_EQ(query::ReplaceFrom(QStringLiteral(",b"), QStringLiteral(","), QStringLiteral(";"), 0), QStringLiteral(",b"));
    // " as " finds " AS ", so the search ignores letter case.
    EXPECT_EQ(query::ReplaceFrom(QStringLiteral("x AS y"), QStringLiteral(" as "), QStringLiteral("|"), 0),
              QStringLiteral("x|y"));
}

// A null variant gives an empty text. Doubles use the locale's decimal sign with no digit
// grouping, as in "1234567,25". Booleans use the locale's words. A date-time at midnight shows
// only its date; any other time adds hours, minutes and seconds.
TEST(ResultCellText, ValuesReadAsTheRegionalSettingsWriteThem)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(query::ResultCellText(QVariant(), french), QString());
    EXPECT_EQ(query::ResultCellText(QVariant(12.5), french), QStringLiteral("12,5"));
    EXPECT_EQ(query::ResultCellText(QVariant(1234567.25), french), QStringLiteral("1234567,25"));
    EXPECT_EQ(query::ResultCellText(QVariant(12.5), english), QStringLiteral("12.5"));
    EXPECT_EQ(query::ResultCellText(QVariant(123456), french), QStringLiteral("123456"));
    EXPECT_EQ(query::ResultCellText(QVariant(true), french), QStringLiteral("Vrai"));
    EXPECT_EQ(query::ResultCellText(QVariant(false), french), QStringLiteral("Faux"));
    EXPECT_EQ(query::ResultCellText(QVariant(true), english), QStringLiteral("True"));
    EXPECT_EQ(query::ResultCellText(QVariant(QDateTime(QDate(2024, 5, 17), QTime(0, 0))), french),
              QStringLiteral("17/05/2024"));
    EXPECT_EQ(query::ResultCellText(QVariant(QDateTime(QDate(2024, 5, 17), QTime(10, 31, 7))), french),
              QStringLiteral("17/05/2024 10:31:07"));
}

TEST(ResultCellText, TrueFalseReadsZeroAsFalse)
{
    // Both the numeric and the French word forms are mapped. Anything else, such as "abc", comes
    // back unchanged.
    EXPECT_EQ(query::TrueFalseText(QStringLiteral("0")), QStringLiteral("False"));
    EXPECT_EQ(query::TrueFalseText(QStringLiteral("-1")), QStringLiteral("True"));
    EXPECT_EQ(query::TrueFalseText(QStringLiteral("Faux")), QStringLiteral("False"));
    EXPECT_EQ(query::TrueFalseText(QStringLiteral("Vrai")), QStringLiteral("True"));
    EXPECT_EQ(query::TrueFalseText(QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(ResultCellText, SqlNumbersUseThePointAndNoGrouping)
{
    // Whatever the locale, numbers get a point and no grouping. A boolean is written as -1 for
    // true and 0 for false.
    EXPECT_EQ(query::SqlNumberText(QVariant(12.5)), QStringLiteral("12.5"));
    EXPECT_EQ(query::SqlNumberText(QVariant(1234567.25)), QStringLiteral("1234567.25"));
    EXPECT_EQ(query::SqlNumberText(QVariant(42)), QStringLiteral("42"));
    EXPECT_EQ(query::SqlNumberText(QVariant(true)), QStringLiteral("-1"));
    EXPECT_EQ(query::SqlNumberText(QVariant(false)), QStringLiteral("0"));
}

} // namespace
