// Jet SELECT texts in, rows out: the translator against real data in SQLite, and the texts it
// must refuse.

#include "jet_fixture.h"

#include "platform/db/error.h"

namespace {

using jettest::null;
using jettest::Rows;
using jettest::SelectCase;
using jettest::selectCases;

// Only names the suite: the SQLite database and the select, query, raw and handle helpers used
// below all come from jettest::JetBase.
class JetSelect : public jettest::JetBase
{
};


// Each entry of selectCases is one Jet text with the rows it must give; SCOPED_TRACE tags every
// failure with the entry's description.
TEST_F(JetSelect, StatementsGiveJetRows)
{
    for (const SelectCase& c : selectCases) {
        SCOPED_TRACE(c.what);
        Rows rows;
        // A db::Error from one case is recorded as a failure and the loop moves on, so one refused
        // text does not hide the results of the cases after it.
        try {
            rows = select(QString::fromUtf8(c.jet));
        } catch (const db::Error& error) {
            ADD_FAILURE() << error.number() << " " << error.description().toStdString();
            continue;
        }
        // On a mismatch the message shows the rows received and the SQL the text translated into,
        // so a wrong answer can be traced to the translation.
        EXPECT_EQ(rows, c.expected) << jettest::describe(rows).toStdString() << "\nfrom "
                                    << db::detail::translateJetSql(QString::fromUtf8(c.jet)).sql.toStdString();
    }
}

TEST_F(JetSelect, GroupingCountsAndTakesTheFirstAndTheLeast)
{
    // The \r\n breaks between clauses must read as plain whitespace. Individus below 14 leave rows
    // 12 and 13, one per taxon, so every Count is 1 and First equals Min.
    const Rows rows = select(
        QStringLiteral("SELECT First([Individus].[ID Individus]) AS [Individu],First([Individus].[ID Individus]) AS [ID Individus],"
                       "[Taxons].[Taxon] AS [Nom],Count([Individus].[ID Individus]) AS [N],Min([Individus].[ID Individus]) AS [Premier]\r\n"
                       "FROM (Individus LEFT JOIN Taxons ON [Individus].[ID Taxons]=[Taxons].[ID Taxons])\r\n"
                       "WHERE ([Individus].[ID Individus] < 14)\r\nGROUP BY [Taxons].[Taxon]\r\nORDER BY [Taxons].[Taxon]"));
    // The taxon keeps its spaces. It still sorts before 'alba' because a space (0x20) sorts before
    // any letter.
    EXPECT_EQ(rows, (Rows{{"12", "12", "  Canina ", "1", "12"}, {"13", "13", "alba", "1", "13"}}));
}

TEST_F(JetSelect, CalculatedColumnsGetJetNames)
{
    // Neither calculated column has an alias, so the translation must give them Jet's names in
    // order: Expr1000 for 1+1 and Expr1001 for 'x' & 'y'.
    const QString sql = db::detail::translateJetSql(QStringLiteral("SELECT [ID Taxons], 1+1, 'x' & 'y' FROM Taxons WHERE [ID Taxons]=1")).sql;
    // Selecting the translation by those names in backticks proves they reach SQLite: 1+1 gives 2
    // and & joins 'x' and 'y' into 'xy'.
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Taxons`, `Expr1000`, `Expr1001` FROM (") + sql + QStringLiteral(")")), (Rows{{"1", "2", "xy"}}));
}

TEST_F(JetSelect, SavedQueryJoinsAsATable)
{
    // The layer keeps a saved query as a view of its translation.
    const db::detail::JetTranslation count = db::detail::translateJetSql(
        QStringLiteral("SELECT Individus.[ID Individus], Count(Herbiers.[ID Herbiers]) AS [N] FROM Individus LEFT JOIN Herbiers "
                       "ON Individus.[ID Individus] = Herbiers.[ID Individus] GROUP BY Individus.[ID Individus]"));
    // The view is made from the translated SQL, so the Jet text below must be able to join it by
    // its bracketed name as if it were a table.
    raw((QStringLiteral("CREATE VIEW `N_Herbiers` AS ") + count.sql).toUtf8().constData());
    // N > 0 keeps only individuals that have a herbier row, here 12, 13 and 14.
    EXPECT_EQ(select(QStringLiteral("SELECT Individus.[ID Individus], [N_Herbiers].[N] FROM (Individus LEFT JOIN [N_Herbiers] ON "
                                    "Individus.[ID Individus]=[N_Herbiers].[ID Individus]) WHERE [N_Herbiers].[N] > 0 "
                                    "ORDER BY Individus.[ID Individus]")),
              (Rows{{"12", "1"}, {"13", "1"}, {"14", "1"}}));
}

struct BadCase
{
    // Jet text that must be refused, given to translateJetSql as UTF-8.
    const char* jet;
    // Error number the refusal must carry.
    int number;
    int position; // from 1, as the description shows it
};

// A plain TEST: only the translator runs, with no database behind it.
TEST(JetSqlErrors, UnreadableTextsRaiseAndNameThePlace)
{
    // Positions count characters from 1. For the first case the 26 characters of SELECT * FROM t
    // WHERE a = come before the opening quote, so an unclosed string is reported at 27, where it
    // opens. For the text cut by a semicolon, the semicolon is at 16 and DROP starts at 18, so the
    // second statement is refused at its first word.
    const BadCase cases[] = {
        {"SELECT * FROM t WHERE a = \"abc", 3075, 27},
        {"SELECT * FROM t WHERE a = 'abc", 3075, 27},
        {"SELECT [ID FROM t", 3075, 8},
        {"SELECT [] FROM t", 3075, 8},
        {"SELECT a] FROM t", 3075, 9},
        {"SELECT * FROM t WHERE a = = 3", 3075, 27},
        {"SELECT * FROM t WHERE (a = 3", 3075, 29},
        {"SELECT * FROM t WHERE a = 1 --", 3075, 31},
        {"SELECT * FROM t WHERE a = 1 /* comment */", 3075, 30},
        {"SELECT * FROM t WHERE a = 12abc", 3075, 27},
        {"SELECT * FROM t WHERE a = #2005/01/01#", 3075, 27},
        {"SELECT Foo(a) FROM t", 3085, 8},
        {"SELECT IIf(a, b) FROM t", 3075, 8},
        {"SELECT a FROM t ORDER", 3141, 22},
        {"SELECT TOP 2.5 a FROM t", 3141, 12},
        {"SELECT a b FROM t", 3142, 10},
        {"SELECT * FROM (t LEFT JOIN u ON t.a = u.a", 3131, 42},
        {"SELECT * FROM t LEFT u ON t.a = u.a", 3131, 22},
        {"UPDATE t SET WHERE a = 1", 3144, 14},
        {"UPDATE t x = 1", 3144, 12},
        {"UPDATE t SET u.x = 1", 3144, 14},
        {"UPDATE a INNER JOIN b ON a.x = b.x SET a.y = 1, b.z = 2", 3144, 49},
        {"INSERT INTO t (a, b) VALUES (1)", 3346, 31},
        {"INSERT t (a) VALUES (1)", 3134, 8},
        {"DELETE * FROM a INNER JOIN b ON a.x = b.x", 3086, 42},
        {"SELEC * FROM t", 3129, 1},
        {"", 3129, 1},
        {"SELECT * FROM t; DROP TABLE t", 3142, 18},
        {"SELECT * FROM t WHERE a = 1; --", 3142, 30},
    };
    // A text that translates is itself a failure, and its SQL is printed. A refusal must match
    // both the number and the place named in the description.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            const db::detail::JetTranslation translation = db::detail::translateJetSql(QString::fromUtf8(c.jet));
            ADD_FAILURE() << "translated into " << translation.sql.toStdString();
        } catch (const db::Error& error) {
            EXPECT_EQ(error.number(), c.number) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(QStringLiteral("position %1").arg(c.position)))
                << error.description().toStdString();
        }
    }
}

} // namespace

namespace {

// Every beginning of a real statement either translates into SQL that SQLite reads (a cut name
// may name nothing) or is refused with db::Error: never SQL that SQLite cannot read.
TEST_F(JetSelect, EveryPrefixTranslatesCleanlyOrIsRefused)
{
    // Real statements, including an UPDATE with a join, doubled quotes inside strings and nested
    // parentheses, so their cuts stop inside names, strings and brackets.
    const char* statements[] = {
        "SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu], [Taxons12].[Taxon] AS [Nom] FROM ((Individus "
        "LEFT JOIN [Herbiers] AS [Herbiers5] ON [Individus].[ID Herbiers]=[Herbiers5].[ID Herbiers]) LEFT JOIN "
        "[Taxons] AS [Taxons12] ON [Individus].[ID Taxons]=[Taxons12].[ID Taxons]) WHERE ((([Herbiers5].[Etat] = "
        "\"B\"\"ON\")) OR (([Taxons12].[Taxon] NOT LIKE '*r''utic*'))) ORDER BY [Individus].[ID Individus] DESC",
        "UPDATE [Collections] LEFT JOIN [Herbiers] AS OMBREL ON val([Collections].[KeyParent]) = [OMBREL].[ID Herbiers] "
        "SET [Collections].[KeyParent]=\"DELETED\" WHERE [Collections].KeyParent Like \"*-Herbiers\" AND "
        "ISNULL([OMBREL].[ID Herbiers])=True AND [Collections].[KeyParent] &'' <>\"DELETED\"",
        "SELECT IIf([Taxons].[ID Genre] Is Null,'Famille',StrConv(Taxons.Taxon, 3)) AS R, 5/2 - -1 FROM Taxons "
        "WHERE [ID Taxons] Not Between 1 And 3 AND [ID Taxons] IN (SELECT [ID Valid] FROM Taxons) GROUP BY "
        "[Taxons].[ID Genre], Taxons.Taxon HAVING Count(*) > 0",
    };
    for (const char* statement : statements) {
        const QString text = QString::fromUtf8(statement);
        // length runs from 0 to the full size, so the empty text and the whole statement are both
        // tried.
        for (qsizetype length = 0; length <= text.size(); ++length) {
            const QString prefix = text.left(length);
            db::detail::JetTranslation translation;
            try {
                translation = db::detail::translateJetSql(prefix);
            } catch (const db::Error&) {
                // Being refused is one of the two accepted outcomes for a prefix.
                continue;
            }
            // A translation that carries a plan is checked through the plan's selectSql, because
            // that is the SQL it would run.
            const QString sql = translation.plan ? translation.plan->selectSql : translation.sql;
            sqlite3_stmt* prepared = nullptr;
            // The statement is only prepared, never stepped, so the cut UPDATE texts change no
            // data.
            const int rc = sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &prepared, nullptr);
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
            // A 'no such' message is accepted because a name cut short can name a table or column
            // that does not exist. Any other preparation error fails the test.
            EXPECT_TRUE(rc == SQLITE_OK || message.startsWith(QLatin1String("no such "))) << sqlite3_errmsg(handle) << "\n  from: " << prefix.toStdString()
                                     << "\n  gave: " << sql.toStdString();
            // sqlite3_finalize does nothing when given a null pointer, so a failed prepare needs
            // no separate branch here.
            sqlite3_finalize(prepared);
        }
    }
}

} // namespace
