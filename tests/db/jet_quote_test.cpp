// Values and names from users go through the quoting helpers into Jet statements: they are
// stored and found back as typed, and never change what the statement does.

#include "jet_fixture.h"

#include "platform/db/error.h"
#include "platform/db/jet_quote.h"

namespace {

using jettest::Rows;

// Checks the two quoting helpers through JetBase: quoteJetText makes a Jet text literal of a
// value, and bracketJetName makes a bracketed Jet name. Values shaped like quotes, brackets,
// semicolons, comments and Jet conditions are inserted, found, updated and deleted through
// statements built from them, and must act only as data. Tables made with raw under unusual names
// are then read and updated through bracketed names. Names the helper cannot bracket must raise an
// error.
class JetQuote : public jettest::JetBase
{
};

TEST_F(JetQuote, ValuesRoundTripAsTypedThroughRealStatements)
{
    const QString values[] = {
        QStringLiteral("l'herbier \"A\""),
        QStringLiteral("a]b[c"),
        QStringLiteral("x; DELETE * FROM Propriétés"),
        QStringLiteral("x\" OR \"1\"=\"1"),
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("fin -- commentaire"),
        QStringLiteral("/* rien */ \"\""),
        QStringLiteral("\""),
        QStringLiteral(""),
        QStringLiteral("`Value`"),
    };
    // Counted before and after, so a value that reached other rows would show.
    const Rows before = query(QStringLiteral("SELECT count(*) FROM Propriétés"));
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        const QString quoted = db::quoteJetText(value);
        EXPECT_EQ(execute(QStringLiteral("INSERT INTO Propriétés (Objet, Module, Nom, [Value]) VALUES (\"Test\", \"M\", ")
                          + quoted + QStringLiteral(", ") + quoted + QStringLiteral(")")),
                  1);
        // Exactly one row, keyed by this value, must come back unchanged.
        EXPECT_EQ(select(QStringLiteral("SELECT Propriétés.[Value] FROM Propriétés WHERE Propriétés.Nom = ") + quoted),
                  (Rows{{value}}));
        EXPECT_EQ(execute(QStringLiteral("UPDATE Propriétés SET Propriétés.[Value] = ") + quoted
                          + QStringLiteral(" & \"!\" WHERE Propriétés.Nom = ") + quoted),
                  1);
        EXPECT_EQ(query(QStringLiteral("SELECT Value FROM Propriétés WHERE Objet = 'Test'")),
                  (Rows{{value + QStringLiteral("!")}}));
        EXPECT_EQ(execute(QStringLiteral("DELETE * FROM Propriétés WHERE Propriétés.Nom = ") + quoted), 1);
    }
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM Propriétés")), before);
}

TEST_F(JetQuote, NamesAreBracketedOrRefused)
{
    // raw creates the table in the store's own syntax, with double-quoted names and a doubled
    // quote inside the column name.
    raw("CREATE TABLE \"Module l'été; --\" (\"ID Module l'été; --\" INTEGER PRIMARY KEY, \"Note \"\"x\"\"\" TEXT);"
        "INSERT INTO \"Module l'été; --\" VALUES (1, 'a');");
    const QString table = db::bracketJetName(QStringLiteral("Module l'été; --"));
    const QString column = db::bracketJetName(QStringLiteral("Note \"x\""));
    EXPECT_EQ(select(QStringLiteral("SELECT ") + table + QStringLiteral(".") + column + QStringLiteral(" FROM ") + table
                     + QStringLiteral(" WHERE ") + table + QStringLiteral(".")
                     + db::bracketJetName(QStringLiteral("ID Module l'été; --")) + QStringLiteral(" = 1")),
              (Rows{{"a"}}));
    // Names that look like placeholders of the text builder stay names, also in a join update.
    raw("CREATE TABLE \"Taux %1\" (ID INTEGER PRIMARY KEY, \"Valeur %2\" REAL); "
        "INSERT INTO \"Taux %1\" VALUES (1, 0), (2, 0);");
    const QString rates = db::bracketJetName(QStringLiteral("Taux %1"));
    const QString rate = db::bracketJetName(QStringLiteral("Valeur %2"));
    // 2 rows change: Taux rows 1 and 2 join Localités 1 and 2, whose Altitude values 12 and 1.5
    // are read back below.
    EXPECT_EQ(execute(QStringLiteral("UPDATE ") + rates + QStringLiteral(" INNER JOIN Localités ON ") + rates
                      + QStringLiteral(".ID = Localités.[ID Localités] SET ") + rates + QStringLiteral(".") + rate
                      + QStringLiteral(" = Localités.Altitude")),
              2);
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM \"Taux %1\" ORDER BY 1")), (Rows{{"1", "12"}, {"2", "1.5"}}));
    // A bracket inside a name, an empty name and a blank one are refused with 3125 rather than
    // bracketed.
    for (const QString& bad : {QStringLiteral("a]b"), QStringLiteral("a[b"), QString(), QStringLiteral("  ")}) {
        try {
            db::bracketJetName(bad);
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const db::Error& error) {
            EXPECT_EQ(error.number(), 3125);
        }
    }
}

} // namespace
