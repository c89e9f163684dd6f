// The statistics of a query's result, counted over a recordset of a base of the test's own.

#include <gtest/gtest.h>

#include <QLocale>

#include <set>

#include "common/dates.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "query/window/core/query_statistics.h"
#include "support/temp_folder.h"

namespace {

const QString kTitle = QStringLiteral("Nombre de valeurs uniques pour chaque champ\r\n\r\n");

QString line(const QString& paddedName, int count)
{
    return paddedName + QStringLiteral("\t\t") + QString::number(count) + QStringLiteral("\r\n");
}

class QueryStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
        base = db::CreateDatabase(folder.file(QStringLiteral("stats.obx")));
        db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Relevés"));
        for (const auto& [name, type] : {std::pair{"Nom", db::dbText}, std::pair{"Code", db::dbText},
                                         std::pair{"Hauteur", db::dbDouble}, std::pair{"Nombre", db::dbLong},
                                         std::pair{"Remarque", db::dbText}}) {
            db::FieldPtr field = table->CreateField(QString::fromUtf8(name), type);
            table->AppendField(field);
            // The empty text and Null are both stored, to be counted as one value.
            field->setAllowZeroLength(type == db::dbText);
        }
        base->AppendTableDef(table);
    }

    void TearDown() override
    {
        base->Close();
        SetRegionalSettings(previous);
    }

    void addRow(const QVariantList& values)
    {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Relevés"), db::dbOpenTable);
        rows->AddNew();
        for (int i = 0; i < values.size(); ++i)
            rows->Fields(i).setValue(values[i]);
        rows->Update();
    }

    db::RecordsetPtr result(const QString& select = QStringLiteral("*"))
    {
        return base->OpenRecordset(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM [Relevés]"),
                                   db::dbOpenDynaset);
    }

    static std::vector<qint32> counts(const query::QueryStatistics& statistics)
    {
        std::vector<qint32> found;
        for (const query::ColumnStatistics& column : statistics.columns)
            found.push_back(column.distinct);
        return found;
    }

    support::TempFolder folder;
    QLocale previous;
    db::DatabasePtr base;
};

TEST_F(QueryStatisticsTest, AnEmptyResultCountsNothingInEveryColumn)
{
    db::RecordsetPtr rows = result();
    const query::QueryStatistics statistics = query::CountDistinctValues(rows.get(), 0);
    EXPECT_EQ(statistics.rows, 0);
    EXPECT_EQ(counts(statistics), (std::vector<qint32>{0, 0, 0, 0, 0}));
    const QString report = query::StatisticsReport(statistics);
    EXPECT_TRUE(report.startsWith(kTitle + line(QStringLiteral("Nombre de lignes").leftJustified(50), 0)));

    // Without a recordset: the title and the row count alone.
    EXPECT_EQ(query::StatisticsReport(query::CountDistinctValues(nullptr, 7)),
              kTitle + line(QStringLiteral("Nombre de lignes").leftJustified(50), 7));
}

// Letter case ignored, Null and the empty text one value, numbers as the settings show them.
TEST_F(QueryStatisticsTest, ValuesAreToldApartAsTheUserReadsThem)
{
    addRow({QStringLiteral("abc"), QStringLiteral("x"), 2.5, 1, QVariant()});
    addRow({QStringLiteral("ABC"), QStringLiteral(""), 2.50, 1, QVariant()});
    addRow({QVariant(), QVariant(), 1.0 / 3, 2, QVariant()});
    addRow({QStringLiteral("Abc"), QStringLiteral("X"), 0.333333333333333, 2, QStringLiteral("")});
    db::RecordsetPtr rows = result();
    const query::QueryStatistics statistics = query::CountDistinctValues(rows.get(), 4);
    EXPECT_EQ(statistics.rows, 4);
    // Nom: abc and Null; Code: x and empty; Hauteur: 2,5 and 0,333333333333333 (fifteen
    // digits, as the settings write it); Nombre: 1 and 2; Remarque: Null and empty are one.
    EXPECT_EQ(counts(statistics), (std::vector<qint32>{2, 2, 2, 2, 1}));
}

TEST_F(QueryStatisticsTest, TheReportHasOneLinePerColumnWithPaddedNames)
{
    addRow({QStringLiteral("a"), QStringLiteral("b"), 1.5, 3, QStringLiteral("c")});
    addRow({QStringLiteral("b"), QStringLiteral("b"), 1.5, 4, QStringLiteral("c")});
    const QString longName = QStringLiteral("Un alias de colonne bien plus long que cinquante lettres");
    ASSERT_GT(longName.size(), 50);
    db::RecordsetPtr rows =
        result(QStringLiteral("[Nom],[Code],[Hauteur],[Nombre],[Remarque] AS [") + longName + QStringLiteral("]"));
    const QString report = query::StatisticsReport(query::CountDistinctValues(rows.get(), 2));
    const QString pad = QString(50, QLatin1Char(' '));
    EXPECT_EQ(report, kTitle + line(QStringLiteral("Nombre de lignes") + pad.left(50 - 16), 2)
                          + line(QStringLiteral("Nom") + pad.left(47), 2) + line(QStringLiteral("Code") + pad.left(46), 1)
                          + line(QStringLiteral("Hauteur") + pad.left(43), 1)
                          + line(QStringLiteral("Nombre") + pad.left(44), 2) + line(longName, 1));
    // The title, the empty line, the row count and exactly five column lines.
    EXPECT_EQ(report.count(QStringLiteral("\r\n")), 2 + 1 + 5);
}

// The progress goes up by whole percentages, each told once; a recordset shorter than the
// count given ends the reading.
TEST_F(QueryStatisticsTest, ProgressIsToldOncePerWholePercentage)
{
    base->BeginTrans();
    for (int i = 0; i < 250; ++i)
        addRow({QStringLiteral("n%1").arg(i % 7), QString(), double(i), i, QString()});
    base->CommitTrans();
    db::RecordsetPtr rows = result();
    std::vector<int> told;
    const query::QueryStatistics statistics =
        query::CountDistinctValues(rows.get(), 250, [&told](int percent) { told.push_back(percent); });
    EXPECT_EQ(counts(statistics), (std::vector<qint32>{7, 1, 250, 250, 1}));
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(std::adjacent_find(told.begin(), told.end()), told.end());
    EXPECT_EQ(told.back(), 100);
    EXPECT_LE(told.size(), 101u);

    rows = result();
    const query::QueryStatistics over = query::CountDistinctValues(rows.get(), 400);
    EXPECT_EQ(over.rows, 400);
    EXPECT_EQ(counts(over), (std::vector<qint32>{7, 1, 250, 250, 1}));
}

// The column's set of texts: each counted once through its growth, texts that begin
// alike, the empty text, letters beyond one byte, and texts longer than 65,535 letters
// told apart by their end.
TEST(DistinctTextsTest, EachTextCountsOnce)
{
    std::vector<QString> texts{QString(), QStringLiteral("a"), QStringLiteral("aa"), QStringLiteral("aaa"),
                               QStringLiteral("é"), QStringLiteral("Œ"), QStringLiteral("e\u0301"),
                               QString(QChar(0x00E9)) + QChar(0x0152), QString(QChar(0x0152)) + QChar(0x00E9),
                               QString(70000, QLatin1Char('x')),
                               QString(70000, QLatin1Char('x')) + QChar(0x0152),
                               QString(70000, QLatin1Char('x')) + QLatin1Char('y'),
                               QString(70000, QLatin1Char('x')).replace(69999, 1, QLatin1Char('z'))};
    for (int i = 0; i < 30000; ++i)
        texts.push_back(QStringLiteral("IND-%1").arg(i, 7, 10, QLatin1Char('0')));
    query::DistinctTexts distinct;
    std::set<QString> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& text : texts)
            EXPECT_EQ(distinct.insert(text), expected.insert(text).second) << pass << " " << text.left(20).toStdString();
    EXPECT_EQ(distinct.size(), qint32(expected.size()));
    EXPECT_EQ(distinct.size(), qint32(texts.size()));
}

} // namespace
