// The Jet functions registered on a plain SQLite connection, called through real SQL.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <QVariant>

#include "platform/db/error.h"
#include "platform/db/internal/jet_functions.h"
#include "platform/db/internal/jet_text.h"

namespace {

// A bare in-memory connection with only the Jet functions registered, and no collation or tables,
// so each result comes from the functions alone.
class JetFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_handle), SQLITE_OK);
        db::detail::registerJetFunctions(m_handle);
    }
    void TearDown() override { sqlite3_close(m_handle); }

    // The single value of a one-row query, as a QVariant (Null = invalid).
    QVariant value(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // EXPECT rather than ASSERT, so a failed prepare still reaches finalize and returns an
        // invalid QVariant.
        EXPECT_EQ(sqlite3_prepare_v2(m_handle, utf8.constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_handle) << " in " << utf8.constData();
        QVariant result;
        // After a failed prepare the statement is null and the step is skipped; a query that gives
        // no row also returns an invalid QVariant.
        if (statement && sqlite3_step(statement) == SQLITE_ROW) {
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_INTEGER:
                // Integers come back as qint64 and reals as double; for example, jet_val('12abc')
                // is expected as the integer 12 and jet_val('-1.5e3x') as the real -1500.
                result = qint64(sqlite3_column_int64(statement, 0));
                break;
            case SQLITE_FLOAT:
                result = sqlite3_column_double(statement, 0);
                break;
            case SQLITE_NULL:
                // Null leaves the result invalid, which equals the QVariant() expected in the
                // cases.
                break;
            default:
                result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
        return result;
    }

    sqlite3* m_handle = nullptr;
};

// One scalar call and its expected value; an invalid QVariant stands for Null.
struct Case
{
    const char* sql;
    QVariant expected;
};

TEST_F(JetFunctions, ScalarFunctionsGiveJetResults)
{
    // jet_concat gives Null only when every argument is Null; one empty text makes it "". Whole
    // reals lose their decimals, so 12.0 gives "12". jet_val reads leading digits and skips
    // spaces, so ' 1 2 3' gives 123, and '12e' gives 12 because the exponent has no digits.
    // jet_strconv with 3 capitalises each word and with 1 upper-cases the whole text.
    const Case cases[] = {
        {"SELECT jet_concat(12, '-Herbiers')", QStringLiteral("12-Herbiers")},
        {"SELECT jet_concat(NULL, 'a')", QStringLiteral("a")},
        {"SELECT jet_concat('a', NULL)", QStringLiteral("a")},
        {"SELECT jet_concat(NULL, NULL)", QVariant()},
        {"SELECT jet_concat(NULL, NULL, '')", QStringLiteral("")},
        {"SELECT jet_concat(1.5, '|', 12.0, '|', -3)", QStringLiteral("1.5|12|-3")},
        {"SELECT jet_concat(1e20, '|', 0.1 + 0.2)", QStringLiteral("1E+20|0.3")},
        {"SELECT jet_val('12abc')", qint64(12)},
        {"SELECT jet_val(' 1 2 3')", qint64(123)},
        {"SELECT jet_val('-1.5e3x')", -1500.0},
        {"SELECT jet_val('abc')", qint64(0)},
        {"SELECT jet_val('')", qint64(0)},
        {"SELECT jet_val('7-Herbiers')", qint64(7)},
        {"SELECT jet_val('12e')", qint64(12)},
        {"SELECT jet_val(NULL)", QVariant()},
        {"SELECT jet_val(42)", qint64(42)},
        {"SELECT jet_lcase('ÉTÉ Ÿ')", QStringLiteral("été ÿ")},
        {"SELECT jet_ucase('œuvre ß')", QStringLiteral("ŒUVRE SS")},
        {"SELECT jet_lcase(NULL)", QVariant()},
        {"SELECT jet_strconv('ROSA', 3)", QStringLiteral("Rosa")},
        {"SELECT jet_strconv('éCHINOPS ritro', 3)", QStringLiteral("Échinops Ritro")},
        {"SELECT jet_strconv('abc', 1)", QStringLiteral("ABC")},
        {"SELECT jet_strconv(NULL, 3)", QVariant()},
    };
    // The SQL text is printed with any mismatch, so each failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

TEST_F(JetFunctions, LikeFollowsJetWildcardsWithoutRegardToCase)
{
    const struct
    {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Bédoin", "B*", true},
        {"bédoin", "B*", true},
        {"aBc", "B*", false},
        {"12-Herbiers", "*-Herbiers", true},
        {"12-HERBIERS", "*-herbiers", true},
        {"12-Herbiers2", "*-Herbiers", false},
        {"Ubaye", "[U-V]*", true},
        {"vésubie", "[U-V]*", true},
        {"Úbeda", "[U-V]*", true},
        {"Tinée", "[U-V]*", false},
        {"Wissant", "[U-V]*", false},
        {"Tinée", "[!U-V]*", true},
        {"12/45/7", "12/45/*", true},
        {"12/450/7", "12/45/*", false},
        {"ÉTÉ", "été", true},
        {"été", "ete", false}, // accents count, case does not
        {"a1", "a#", true},
        {"ab", "a#", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"a*c", "a[*]c", true},
        {"abc", "a[*]c", false},
        {"a[c", "a[[]c", true},
        {";Bon;Mauvais;", "*;bon;*", true},
        {";Bonne;", "*;bon;*", false},
        {"ab", "a[]b", true},
        {"", "*", true},
        {"", "?", false},
        {"x", "[abcx]", true},
    };
    for (const auto& c : cases) {
        // Text and pattern are put between single quotes without escaping, so no case may contain
        // a single quote.
        const QString sql =
            QStringLiteral("SELECT jet_like('%1', '%2')").arg(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern));
        // jet_like answers with the integer 1 or 0, not with a Boolean.
        EXPECT_EQ(value(sql), QVariant(qint64(c.match ? 1 : 0))) << c.text << " LIKE " << c.pattern;
    }
    // A Null text gives Null, not 0.
    EXPECT_EQ(value(QStringLiteral("SELECT jet_like(NULL, '*')")), QVariant());
    // A number is matched by its text: 12 reads as "12", which fits "1#".
    EXPECT_EQ(value(QStringLiteral("SELECT jet_like(12, '1#')")), QVariant(qint64(1)));
}

TEST_F(JetFunctions, BadPatternFailsTheStatement)
{
    sqlite3_stmt* statement = nullptr;
    // Prepare succeeds because the pattern is only read when jet_like is called during the step;
    // "[a" has no closing bracket, so the step fails with SQLITE_ERROR.
    ASSERT_EQ(sqlite3_prepare_v2(m_handle, "SELECT jet_like('a', '[a')", -1, &statement, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ERROR);
    sqlite3_finalize(statement);
    // A range with its ends reversed, z before a, is rejected by compile itself with db::Error.
    EXPECT_THROW(db::detail::jet::LikePattern::compile(QStringLiteral("[z-a]")), db::Error);
}

TEST_F(JetFunctions, FirstKeepsTheFirstRowOfEachGroup)
{
    ASSERT_EQ(sqlite3_exec(m_handle,
                           "CREATE TABLE t(g, v);"
                           "INSERT INTO t VALUES (1, 'a'), (1, 'b'), (2, NULL), (2, 'c');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Group 1's first row in the table's scan order holds 'a', so 'b' is not taken.
    EXPECT_EQ(value(QStringLiteral("SELECT jet_first(v) FROM t WHERE g = 1 GROUP BY g")), QVariant(QStringLiteral("a")));
    // Group 2's first row holds Null; the Null is kept, and jet_first does not move on to 'c'.
    EXPECT_EQ(value(QStringLiteral("SELECT jet_first(v) FROM t WHERE g = 2 GROUP BY g")), QVariant());
    // As an aggregate, jet_first still gives one row per group, so two groups give 2.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM (SELECT jet_first(v) FROM t GROUP BY g)")), QVariant(qint64(2)));
}

} // namespace
