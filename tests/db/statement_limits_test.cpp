// Texts that no person writes but a corrupt file or a hostile caller can hold: nesting deep
// enough to exhaust the stack, saved queries that multiply each other. Each is refused with an
// error naming it, and the program goes on.

#include <gtest/gtest.h>

#include "db_fixture.h"

namespace {

using dbtest::errorOf;
using dbtest::makeTable;

// Every test starts from table S holding exactly the two rows 'un' and 'deux'. A count of 2
// afterwards therefore shows that no refused statement deleted or changed a row.
class StatementLimits : public dbtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        makeTable(*base, QStringLiteral("S"), {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 50}});
        base->Execute(QStringLiteral("INSERT INTO S (Nom) VALUES ('un')"), db::dbFailOnError);
        base->Execute(QStringLiteral("INSERT INTO S (Nom) VALUES ('deux')"), db::dbFailOnError);
    }

    // Counts the rows a source yields by moving to the last row before reading RecordCount.
    // MoveLast is called without checking IsEOF, so callers here pass only sources that have rows.
    int rows(const QString& source)
    {
        db::RecordsetPtr records = base->OpenRecordset(source, db::dbOpenDynaset);
        records->MoveLast();
        return records->RecordCount();
    }
};

// Gives piece written times times: repeated("(", 3) is "(((". The cases use counts in the
// thousands to reach nesting no one writes by hand.
QString repeated(const char* piece, int times)
{
    return QString::fromUtf8(piece).repeated(times);
}

TEST_F(StatementLimits, DeepNestingInAStatementIsAnUnreadableExpression)
{
    // Each case nests a different construct thousands of levels deep: open parentheses never
    // closed, balanced parentheses, nested function calls, chained NOT, chained unary minus,
    // nested subqueries and parenthesised FROM sources. Some texts are left unfinished and some
    // are complete, so the refusal must come either way.
    const QString cases[] = {
        QStringLiteral("DELETE FROM S WHERE ") + repeated("(", 4000),
        QStringLiteral("DELETE FROM S WHERE ") + repeated("(", 4000) + QStringLiteral("1") + repeated(")", 4000),
        QStringLiteral("UPDATE S SET Nom = ") + repeated("UCase(", 3500) + QStringLiteral("'x'") + repeated(")", 3500),
        QStringLiteral("DELETE FROM S WHERE ") + repeated("NOT ", 20000) + QStringLiteral("True"),
        QStringLiteral("DELETE FROM S WHERE ID = ") + repeated("- ", 20000) + QStringLiteral("1"),
        QStringLiteral("DELETE FROM S WHERE ID IN ") + repeated("(SELECT ID FROM S WHERE ID IN ", 2000),
        QStringLiteral("SELECT * FROM ") + repeated("(", 5000) + QStringLiteral("S"),
    };
    for (const QString& sql : cases) {
        try {
            // Only the SELECT case is opened as a recordset; every other case goes through
            // Execute.
            if (sql.startsWith(QLatin1String("SELECT")))
                base->OpenRecordset(sql);
            else
                base->Execute(sql, db::dbFailOnError);
            // Reaching this line means the statement ran instead of being refused. Only 40
            // characters are printed because the texts run to tens of thousands.
            ADD_FAILURE() << "ran: " << sql.left(40).toStdString();
        } catch (const db::Error& error) {
            // A refusal must be errSyntax, and its description must contain 'position ' so that it
            // points into the text. The description is cut to 200 characters in the failure
            // message.
            EXPECT_EQ(error.number(), db::errSyntax) << sql.left(40).toStdString();
            EXPECT_TRUE(error.description().contains(QLatin1String("position "))) << error.description().left(200).toStdString();
        }
    }
    // S still holds two rows, so none of the refused DELETE or UPDATE statements touched it.
    EXPECT_EQ(rows(QStringLiteral("S")), 2);
    // Nesting as people write it still reads.
    EXPECT_EQ(base->Execute(QStringLiteral("UPDATE S SET Nom = ") + repeated("UCase(", 20) + QStringLiteral("Nom") + repeated(")", 20)
                                + QStringLiteral(" WHERE ") + repeated("(", 20) + QStringLiteral("ID = 1") + repeated(")", 20)),
              1);
    // The 20-level update above affected one row, the one with ID 1, and one row now reads 'UN'.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM S WHERE Nom = 'UN'")), 1);
}

TEST_F(StatementLimits, DeepNestingInAValidationRuleIsAnUnreadableRule)
{
    // Rules are set on a field that is not yet appended; the table joins the base only once a
    // readable rule is in place.
    db::TableDefPtr table = base->CreateTableDef(QStringLiteral("R"));
    db::FieldPtr field = table->CreateField(QStringLiteral("N"), db::dbLong);
    // The cases reach tens of thousands of levels or terms: parentheses left open, balanced
    // parentheses, chained Not and chained minus. Two are long flat chains of +1 and Or, and these
    // must be refused just like the nested ones.
    const QString cases[] = {
        repeated("(", 100000),
        QStringLiteral(">") + repeated("(", 20000) + QStringLiteral("1") + repeated(")", 20000),
        repeated("Not ", 50000) + QStringLiteral(">0"),
        QStringLiteral(">") + repeated("-", 50000) + QStringLiteral("1"),
        QStringLiteral(">1") + repeated("+1", 50000),
        QStringLiteral("=1") + repeated(" Or =1", 50000),
    };
    for (const QString& rule : cases) {
        EXPECT_EQ(errorOf([&] { field->setValidationRule(rule); }), db::errSyntax) << rule.left(40).toStdString();
    }
    // This rule has ordinary depth: 20 parentheses around 1, then 50 alternatives '=-1'. It
    // therefore reads as 'above 1, or equal to -1'.
    field->setValidationRule(QStringLiteral(">") + repeated("(", 20) + QStringLiteral("1") + repeated(")", 20)
                             + repeated(" Or =-1", 50));
    table->AppendField(field);
    base->AppendTableDef(table);
    // -1 passes through one of the Or alternatives. 0 is neither above 1 nor equal to -1, so the
    // next insert is refused with errValidationRule, which shows the whole rule was kept.
    EXPECT_EQ(base->Execute(QStringLiteral("INSERT INTO R (N) VALUES (-1)"), db::dbFailOnError), 1);
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("INSERT INTO R (N) VALUES (0)"), db::dbFailOnError); }),
              db::errValidationRule);
}

// Each level names the one below three times: the text triples at each level. The chain is
// made from the top, each query naming one not made yet, as a file from elsewhere can hold it.
TEST_F(StatementLimits, SavedQueriesThatMultiplyEachOtherAreRefusedAsTooComplex)
{
    auto level = [](int k) { return QStringLiteral("Q%1").arg(k); };
    // Queries are created from the top down, so when Qk is made, Q(k-1) does not exist yet. Q0 is
    // made last and reads S directly.
    auto chain = [&](int top) {
        for (int k = top; k > 0; --k) {
            const QString below = level(k - 1);
            // Each level joins the level below three times, as a, b and c, on Nom. With S's two
            // distinct names every level still yields two rows. The expanded text triples at each
            // level, so Q14 stands for 3^14 = 4,782,969 copies of Q0.
            base->CreateQueryDef(level(k), QStringLiteral("SELECT a.Nom FROM (%1 AS a INNER JOIN %1 AS b ON a.Nom = b.Nom) "
                                                          "INNER JOIN %1 AS c ON a.Nom = c.Nom")
                                               .arg(below));
        }
        base->CreateQueryDef(level(0), QStringLiteral("SELECT Nom FROM S"));
    };
    chain(14);
    // At 14 levels the query is refused as errQueryTooComplex both when opened and when named
    // inside a DELETE's subquery.
    EXPECT_EQ(errorOf([&] { base->OpenRecordset(level(14)); }), db::errQueryTooComplex);
    EXPECT_EQ(errorOf([&] { base->Execute(QStringLiteral("DELETE FROM S WHERE Nom IN (SELECT Nom FROM Q14)")); }),
              db::errQueryTooComplex);
    EXPECT_EQ(rows(QStringLiteral("S")), 2);
    // A few levels read as before.
    EXPECT_EQ(rows(level(3)), 2);
    // Q3 expands to 27 copies of Q0 and still reads. Joining Q2 to Q3 on Nom gives two rows, since
    // each yields one row per name.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Q2 AS x INNER JOIN Q3 AS y ON x.Nom = y.Nom")), 2);
}

} // namespace
