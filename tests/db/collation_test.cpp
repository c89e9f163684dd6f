/*
 * Checks the JETTEXT text ordering: comparison of QStrings, sort keys that must order the same
 * way, comparison of raw UTF-8 even when it is malformed, and its use as a collation inside
 * SQLite. Case is ignored, accents are a secondary difference after the base letters, and digits
 * and punctuation keep code order. Every case is run both ways to check that the sign flips, and
 * through the sort keys to check that they agree with direct comparison.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QStringList>

#include <algorithm>

#include "platform/db/internal/sql_collation.h"

namespace {

struct Case
{
    const char* a;
    const char* b;
    // compareText is compared with this number exactly, so it must return -1, 0 or 1 rather than
    // any signed value.
    int expected; // sign
};

TEST(Collation, ComparesLikeTheEngine)
{
    // Base letters decide first: "Église" < "Eglises" because "eglise" < "eglises". Only on equal
    // base letters does the accent count, with the plain letter first, so "Eglise" < "Église". The
    // last rows share long prefixes and differ inside one multibyte letter, which checks that the
    // comparison does not stop or split on a shared leading byte.
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"Église", "ÉGLISE", 0},
        {"église", "ÉGLISE", 0},
        {"Eglise", "Église", -1}, // accents count for equality; the plain letter first
        {"Église", "Eglises", -1}, // ...but the accented letter sorts beside its base letter
        {"Straße", "STRASSE", 1}, // ß is its own letter, not "ss"
        {"Ωμέγα", "ΩΜΈΓΑ", 0}, // beyond Latin
        {"ДОМ", "дом", 0},
        {"a", "b", -1},
        {"B", "a", 1},
        {"abc", "abcd", -1},
        {"", "", 0},
        {"", "a", -1},
        {"2024/01/02 10:00:00", "2024/01/10 09:00:00", -1}, // dates as text keep their order
        {"10", "9", -1}, // digits keep code order
        {"a-b", "a_b", -1}, // punctuation keeps code order
        {"zèbre", "zebu", -1},
        {"côte", "cote", 1},
        {"côte", "COTÉ", 1},
        // Texts that share their first bytes, up to within one letter's bytes.
        {"Génus12 épithète4", "génus12 épithète4", 0},
        {"Génus12 épithète4", "Génus12 épithète45", -1},
        {"Génus12 è", "Génus12 é", -1}, // "è" and "é" share their first byte
        {"Génus12 éa", "Génus12 èb", -1},
        {"Génus12 éa", "Génus12 Éa", 0},
        {"Génus12 𝔸", "Génus12 𝔹", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(db::compareText(a, b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(db::compareText(b, a), -c.expected) << c.b << " vs " << c.a;
        // compare on the keys may return any signed value, so it is reduced to its sign before
        // checking.
        const int keyOrder = db::textSortKey(a).compare(db::textSortKey(b));
        EXPECT_EQ(keyOrder < 0 ? -1 : (keyOrder > 0 ? 1 : 0), c.expected) << "keys of " << c.a << " vs " << c.b;
    }
}

// The sort runs on compareText, and then every pair, not only neighbours, is checked. A comparison
// that is not a total order would leave some later pair out of order.
TEST(Collation, IsATotalOrderOnAMixedList)
{
    QStringList words = {QStringLiteral("église"), QStringLiteral("Eglise"), QStringLiteral("EGLISE"), QStringLiteral("Église"),
                         QStringLiteral("eglises"), QStringLiteral("élan"), QStringLiteral("Elan"), QStringLiteral("zèle"),
                         QStringLiteral("Zoé"), QStringLiteral("abbé"), QStringLiteral("ABBE"), QStringLiteral("ça"),
                         QStringLiteral("Ca"), QStringLiteral("cz")};
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return db::compareText(a, b) < 0; });
    for (int i = 0; i < words.size(); ++i)
        for (int j = i + 1; j < words.size(); ++j)
            EXPECT_LE(db::compareText(words[i], words[j]), 0) << qPrintable(words[i]) << " " << qPrintable(words[j]);
    // Base letters first: all "abbe" before all "ca", all "e..." together.
    EXPECT_EQ(words.indexOf(QStringLiteral("ABBE")) < words.indexOf(QStringLiteral("ça")), true);
    EXPECT_LT(words.indexOf(QStringLiteral("ça")), words.indexOf(QStringLiteral("cz")));
    EXPECT_LT(words.indexOf(QStringLiteral("Église")), words.indexOf(QStringLiteral("eglises")));
}

TEST(Collation, MalformedUtf8StillOrders)
{
    // bad ends partway through a character, and the lengths are given without the terminator.
    const char bad[] = "a\xC3";
    const char good[] = "a\xC3\xA9";
    // Input cut off mid-character still differs from the whole text and still equals itself.
    EXPECT_NE(db::detail::compareTextUtf8(bad, 2, good, 3), 0);
    EXPECT_EQ(db::detail::compareTextUtf8(bad, 2, bad, 2), 0);
}

// registerCollation adds JETTEXT to the connection, and the column declares it, so GROUP BY, ORDER
// BY and = all use it. "Église" and "ÉGLISE" fall into one group, while "eglise" stays apart
// because the accent counts for equality. The groups come out as Abbé, eglise, Église, zoo.
TEST(Collation, SortsAndGroupsInSql)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    db::detail::registerCollation(handle);
    ASSERT_EQ(sqlite3_exec(handle,
                           "CREATE TABLE t (x TEXT COLLATE JETTEXT);"
                           "INSERT INTO t VALUES ('Église'), ('eglise'), ('ÉGLISE'), ('Abbé'), ('zoo');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT count(*) FROM t GROUP BY x ORDER BY x", -1, &statement, nullptr), SQLITE_OK);
    QList<int> groups;
    while (sqlite3_step(statement) == SQLITE_ROW)
        groups << sqlite3_column_int(statement, 0);
    // The statement is finalized before the handle is reused for the second query, and again
    // before close.
    sqlite3_finalize(statement);
    EXPECT_EQ(groups, (QList<int>{1, 1, 2, 1})); // Abbé, eglise, Église+ÉGLISE, zoo
    // 'église' matches the two accented spellings of any case but not the plain "eglise".
    ASSERT_EQ(sqlite3_prepare_v2(handle, "SELECT count(*) FROM t WHERE x = 'église'", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 2);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace
