// Jet text in, rows or effect out, through the real layer: Database::Execute with and without
// dbFailOnError, dynasets opened on Jet SELECTs, saved queries used as tables, and values and
// names from users passed through the quoting helpers.

#include "jet_layer_fixture.h"

#include "platform/db/jet_quote.h"

namespace {

using jetlayer::null;
using jetlayer::Rows;

// Runs Jet text against a fixture database through the layer and compares what comes back with
// expected rows given as text, with null standing for Null. Selects are read through rows. Each
// write case runs its statements with Execute on fresh data and then reads a check SELECT. Other
// tests cover unreadable statements, saved queries, a query that uses itself and the quoting
// helpers. Expected errors are compared by number, and where nothing may run, a snapshot taken
// before is compared after.
const QString stamp = QStringLiteral("2024/05/01 10:00:00");

// Cases of the layer's own beyond the shared table (jet_cases.h).
const jettest::SelectCase layerSelectCases[] = {
    {"a double-quoted text is never a name", "SELECT Objet FROM Propriétés WHERE Objet = \"Objet\" OR Nom = \"nom\"", {}},
    {"IS NULL and Is Not Null",
     "SELECT [ID Individus] FROM Individus WHERE Remarque Is Not Null AND [ID Herbiers] IS NULL", {{"15"}}},
    {"IIf over IsNull", "SELECT IIf(IsNull([DateModify]), 'vide', 'daté') AS D FROM Collections WHERE [ID Collections] = 3",
     {{"vide"}}},
};

class JetLayer : public jetlayer::LayerBase
{
};

TEST_F(JetLayer, SelectsGiveJetRowsThroughDynasets)
{
    std::vector<jettest::SelectCase> cases(std::begin(jettest::selectCases), std::end(jettest::selectCases));
    cases.insert(cases.end(), std::begin(layerSelectCases), std::end(layerSelectCases));
    for (const jettest::SelectCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A db::Error from one case becomes a failure naming its number and description, so the
        // loop goes on with the next case instead of ending the test.
        try {
            const Rows found = rows(QString::fromUtf8(c.jet));
            EXPECT_EQ(found, c.expected) << jettest::describe(found).toStdString();
        } catch (const db::Error& error) {
            ADD_FAILURE() << error.number() << " " << error.description().toStdString();
        }
    }
}

// One statement of a write case, run with Execute and the given options.
struct Step
{
    QString jet;
    // 0 or failOnError; several statements are run both ways in neighbouring cases.
    int options;
    int affected; // rows written, when no error is expected
    // Expected error number; 0 means Execute must return. When it is not 0, affected is 0, because
    // RecordsAffected is checked after the throw too.
    int error = 0;
};

// Steps run in order on fresh data, then check is read with rows and compared with expected.
struct WriteCase
{
    const char* what;
    std::vector<Step> steps;
    const char* check; // a Jet SELECT over what the steps changed
    Rows expected;
};

const int failOnError = db::dbFailOnError;

// ORDER BY 1 sorts on the counter, so the rows compare in a fixed order.
const char* const collecteurs = "SELECT [ID Collecteurs], Collecteur, Organisme, Initiales FROM Collecteurs ORDER BY 1";
// Every failing Collecteurs case expects these rows back, since a statement refused under
// dbFailOnError leaves the table as it was.
const Rows collecteursBefore = {{"1", "Dupont", "MNHN", null}, {"2", "Durand", "mnhn", null}, {"3", "Martin", "CBN", null}};

// Rows of Localités 1 to 5 as new botanists: 3 breaks the rule on Initiales, 4 the size of
// Organisme, 5 the required Collecteur.
const QString rulesInsert = QStringLiteral(
    "INSERT INTO Collecteurs (Collecteur, Organisme, Initiales) SELECT IIf([ID Localités]=5, Null, Localité & '!'), "
    "IIf([ID Type]=2, 'Très long organisme', 'CBN'), IIf([ID Localités]=3, 'J2', 'AB') FROM Localités WHERE "
    "[ID Localités] <= 5");
// Row 1 gets an Organisme too long for its field, row 2 gets Initiales '9' against the rule, and
// row 3 gets 'Z' and 'OK', which keep both, so only row 3 is written. A row is skipped whole: row
// 1 keeps its Null Initiales, although 'OK' would pass.
const QString rulesUpdate = QStringLiteral(
    "UPDATE Collecteurs SET Collecteurs.Organisme = IIf([ID Collecteurs]=1, 'Beaucoup trop long', 'Z'), "
    "Collecteurs.Initiales = IIf([ID Collecteurs]=2, '9', 'OK')");
// The three rows give DUPONT, DURAND and MARTIN2. The first two match Dupont and Durand when case
// is ignored, so only MARTIN2 is new. The two skipped rows still spend counters 4 and 5, and
// MARTIN2 gets 6.
const QString duplicateInsert = QStringLiteral(
    "INSERT INTO Collecteurs (Collecteur, Organisme) SELECT UCase(Collecteurs.Collecteur) & IIf(Collecteurs.Organisme "
    "= 'CBN', '2', ''), 'X' FROM Collecteurs");
// Rows 1 and 3 take the Localité with the same number. Row 2 takes 'martin', which matches the
// Martin still in row 3 when case is ignored, so row 2 is skipped and 2 rows change.
const QString duplicateJoinUpdate = QStringLiteral(
    "UPDATE Collecteurs INNER JOIN Localités ON Collecteurs.[ID Collecteurs] = Localités.[ID Localités] SET "
    "Collecteurs.Collecteur = IIf(Collecteurs.[ID Collecteurs] = 2, 'martin', Localités.Localité)");
// Individus 14 and 15 match, but 14 still has related rows. Without dbFailOnError only 15 goes and
// 1 row is counted.
const QString parentDelete = QStringLiteral("DELETE * FROM Individus WHERE [ID Individus] >= 14");

std::vector<WriteCase> writeCases()
{
    // In the first case only Individus 14 has an [ID Herbiers] with no Herbiers row, so it gets
    // Null and the stamp. Row 15 is left out by Is Not Null, so 1 row is written. In the rank case
    // the first step clears all 7 taxa, so the check sees only what the second step sets. The
    // three self-joins climb three [ID TaxSup] links, which only taxon 4 has, giving 4, 3, 2 and
    // 1. The third step builds the full name from these.
    return {
        {"a LEFT JOIN update sets Null on the rows without a match",
         {{QStringLiteral("UPDATE [Individus] LEFT JOIN [Herbiers] ON [Individus].[ID Herbiers] = [Herbiers].[ID Herbiers] "
                          "SET [Individus].[ID Herbiers] = Null, [Individus].[DateModify]=\"%1\" WHERE "
                          "[Herbiers].[ID Herbiers] Is Null AND [Individus].[ID Herbiers] Is Not Null")
               .arg(stamp),
           0, 1}},
         "SELECT [ID Individus], [ID Herbiers], DateModify FROM Individus ORDER BY [ID Individus]",
         {{"12", "5", null}, {"13", "6", null}, {"14", null, stamp}, {"15", null, null}}},
        {"a 4-way self-join rebuilds ranks, then full names",
         {{QStringLiteral("UPDATE Taxons SET Taxons.[ID Famille] = Null, Taxons.[ID Genre] = Null, [ID Espèce] = Null, "
                          "[ID Infra] = Null"),
           failOnError, 7},
          {QStringLiteral("UPDATE ((Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID TaxSup] = Taxons_1.[ID Taxons]) "
                          "INNER JOIN Taxons AS Taxons_2 ON Taxons_1.[ID TaxSup] = Taxons_2.[ID Taxons]) INNER JOIN Taxons "
                          "AS Taxons_3 ON Taxons_2.[ID TaxSup] = Taxons_3.[ID Taxons] SET Taxons.[ID Infra] = "
                          "[Taxons].[ID Taxons], Taxons.[ID Espèce] = [Taxons_1].[ID Taxons], Taxons.[ID Genre] = "
                          "[Taxons_2].[ID Taxons], Taxons.[ID Famille] = [Taxons_3].[ID Taxons]"),
           failOnError, 1},
          {QStringLiteral("UPDATE ((Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Espèce] = Taxons_1.[ID Taxons]) "
                          "INNER JOIN Taxons AS Taxons_2 ON Taxons.[ID Genre] = Taxons_2.[ID Taxons]) LEFT JOIN Taxons AS "
                          "Taxons_3 ON Taxons.[ID Famille] = Taxons_3.[ID Taxons] SET Taxons.[Nom Complet] = "
                          "StrConv([Taxons_2].[Taxon],3) & ' ' & LCase(Trim([Taxons_1].[Taxon])) & ' ' & "
                          "[Taxons].[Taxon], Taxons.[DateModify] = \"%1\" WHERE Taxons.[ID Infra]=[Taxons].[ID Taxons] "
                          "AND Taxons_3.[Taxon] = \"ROSACEAE\"")
               .arg(stamp),
           failOnError, 1}},
         "SELECT [ID Taxons], [ID Famille], [ID Genre], [ID Espèce], [ID Infra], [Nom Complet], DateModify FROM Taxons "
         "WHERE [Nom Complet] IS NOT NULL OR [ID Infra] IS NOT NULL",
         {{"4", "1", "2", "3", "4", "Rosa canina var. dumalis", stamp}}},
        {"DELETE * with a LIKE ignoring case",
         {{QStringLiteral("DELETE * FROM [Collections] WHERE [Collections].[KeyParent] Like \"*-herbiers\""), failOnError, 3}},
         "SELECT [ID Collections] FROM Collections ORDER BY 1",
         {{"4"}, {"5"}}},
        // The counter values of skipped rows are spent, as in Jet.
        {"without dbFailOnError a duplicate row is skipped and the others written",
         {{duplicateInsert, 0, 1}},
         collecteurs,
         {{"1", "Dupont", "MNHN", null}, {"2", "Durand", "mnhn", null}, {"3", "Martin", "CBN", null}, {"6", "MARTIN2", "X", null}}},
        {"with dbFailOnError the duplicate changes nothing", {{duplicateInsert, failOnError, 0, 3022}}, collecteurs,
         collecteursBefore},
        {"without dbFailOnError rows breaking a rule, a size or a required field are skipped",
         {{rulesInsert, 0, 2}},
         collecteurs,
         {{"1", "Dupont", "MNHN", null},
          {"2", "Durand", "mnhn", null},
          {"3", "Martin", "CBN", null},
          {"4", "Vaucluse!", "CBN", "AB"},
          {"5", "Bédoin!", "CBN", "AB"}}},
        {"with dbFailOnError the first rule broken changes nothing", {{rulesInsert, failOnError, 0, 3317}}, collecteurs,
         collecteursBefore},
        {"an UPDATE without dbFailOnError writes the rows that keep the rules",
         {{rulesUpdate, 0, 1}},
         collecteurs,
         {{"1", "Dupont", "MNHN", null}, {"2", "Durand", "mnhn", null}, {"3", "Martin", "Z", "OK"}}},
        {"an UPDATE with dbFailOnError changes nothing", {{rulesUpdate, failOnError, 0, 3163}}, collecteurs,
         collecteursBefore},
        {"a join UPDATE without dbFailOnError skips the duplicate",
         {{duplicateJoinUpdate, 0, 2}},
         collecteurs,
         {{"1", "Vaucluse", "MNHN", null}, {"2", "Durand", "mnhn", null}, {"3", "bastide des Jourdans", "CBN", null}}},
        {"a join UPDATE with dbFailOnError changes nothing", {{duplicateJoinUpdate, failOnError, 0, 3022}}, collecteurs,
         collecteursBefore},
        {"a DELETE without dbFailOnError keeps the parents of related rows",
         {{parentDelete, 0, 1}},
         "SELECT [ID Individus] FROM Individus ORDER BY 1",
         {{"12"}, {"13"}, {"14"}}},
        {"a DELETE with dbFailOnError changes nothing",
         {{parentDelete, failOnError, 0, 3200}},
         "SELECT [ID Individus] FROM Individus ORDER BY 1",
         {{"12"}, {"13"}, {"14"}, {"15"}}},
        {"INSERT fills default values and counters",
         {{QStringLiteral("INSERT INTO RVTableDefs ([Table]) VALUES (\"Hauteur\")"), failOnError, 1},
          {QStringLiteral("INSERT INTO Individus ([ID Taxons]) VALUES (3)"), failOnError, 1}},
         "SELECT [ID Def], [Type], [Table], NomModule, [Index], [ID Individus], Locked FROM RVTableDefs, Individus "
         "WHERE [Table] = 'hauteur' AND [ID Individus] > 15",
         {{"5", "TabEdit", "Hauteur", "Individus", "0", "16", "0"}}},
        {"UPDATE with qualified targets, an alias and IN",
         {{QStringLiteral("UPDATE Localités AS L SET L.Altitude = L.Altitude * 2 WHERE L.[ID Localités] = 1"), failOnError, 1},
          {QStringLiteral("UPDATE [Individus] SET [Individus].[Hauteur] = [Hauteur] + 5, [Individus].[Remarque] = "
                          "[Remarque] & \"vu\" WHERE [Individus].[ID Individus] IN (12,13,15) AND "
                          "[Individus].[Locked]=False"),
           failOnError, 2}},
         "SELECT L.Altitude, I.Hauteur, I.Remarque FROM Localités AS L, Individus AS I WHERE L.[ID Localités] = 1 "
         "ORDER BY I.[ID Individus]",
         {{"24", "6", "vuvu"}, {"24", "2", null}, {"24", null, "à revoir"}, {"24", "9", "vuvu"}}},
    };
}

// Each case starts from fresh data, because the failing cases expect collecteursBefore even after
// earlier cases have added or changed Collecteurs rows. Each step's count is checked both as
// Execute's result and as RecordsAffected.
TEST_F(JetLayer, WritesHaveJetEffects)
{
    for (const WriteCase& c : writeCases()) {
        SCOPED_TRACE(c.what);
        fresh();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.jet.toStdString());
            try {
                EXPECT_EQ(base->Execute(step.jet, step.options), step.affected);
                // Reached only when Execute returned, so a step that expects an error fails here.
                EXPECT_EQ(step.error, 0) << "no error was raised";
            } catch (const db::Error& error) {
                EXPECT_EQ(error.number(), step.error) << error.description().toStdString();
            }
            // Checked after a throw as well: a refused statement must report 0 rows.
            EXPECT_EQ(base->RecordsAffected(), step.affected);
        }
        const Rows found = rows(QString::fromUtf8(c.check));
        EXPECT_EQ(found, c.expected) << jettest::describe(found).toStdString();
    }
}

// Each text fails to read as one Jet statement and must raise its number with the place of the
// failure. The Taxons snapshot and the Collecteurs table def, checked after the loop, show that no
// part of any text ran.
TEST_F(JetLayer, UnreadableTextsRunNothingAndNameThePlace)
{
    const struct
    {
        const char* jet;
        int number;
        // The 1-based character where reading fails. In the first text 26 characters come before
        // the unclosed quote, so it is 27. In the last text the failure falls on AND at 56, after
        // the two dashes, so -- starts no comment there.
        int position;
    } cases[] = {
        {"UPDATE Taxons SET Taxon = \"x WHERE [ID Taxons] = 1", 3075, 27},
        {"DELETE * FROM Taxons WHERE [Taxon = 'x'", 3075, 28},
        {"DELETE * FROM Taxons; DROP TABLE Collecteurs", 3142, 23},
        {"UPDATE Taxons SET Taxon = 'x' WHERE [ID Taxons] = 1 -- AND 0", 3075, 56},
    };
    const Rows taxa = rows(QStringLiteral("SELECT * FROM Taxons ORDER BY [ID Taxons]"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            base->Execute(QString::fromUtf8(c.jet));
            ADD_FAILURE() << "ran";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.number(), c.number);
            // Only the place is checked, through the words "position N" inside the description.
            EXPECT_TRUE(error.description().contains(QStringLiteral("position %1").arg(c.position)))
                << error.description().toStdString();
        }
    }
    // An unclosed quote is also refused when a recordset is opened. An action statement cannot
    // open a dynaset, and Execute refuses a SELECT.
    EXPECT_EQ(dbtest::errorOf([&] { base->OpenRecordset(QStringLiteral("SELECT * FROM Taxons WHERE Taxon = 'x")); }),
              3075);
    EXPECT_EQ(dbtest::errorOf([&] { base->OpenRecordset(QStringLiteral("DELETE * FROM Taxons"), db::dbOpenDynaset); }),
              db::errInvalidOperation);
    EXPECT_EQ(dbtest::errorOf([&] { base->Execute(QStringLiteral("SELECT * FROM Taxons")); }), db::errCannotExecuteSelect);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Taxons ORDER BY [ID Taxons]")), taxa);
    // The DROP TABLE after the semicolon did not run: Collecteurs is still defined.
    EXPECT_NE(base->FindTableDef(QStringLiteral("Collecteurs")), nullptr);
}

// Counts herbiers for each individu. The LEFT JOIN keeps individus that have none, and their Count
// over the Null [ID Herbiers] is 0, which is why individu 15 later gets Hauteur 0 rather than
// Null.
const QString countText = QStringLiteral(
    "SELECT Individus.[ID Individus], Count(Herbiers.[ID Herbiers]) AS [N] FROM Individus LEFT JOIN Herbiers ON "
    "Individus.[ID Individus] = Herbiers.[ID Individus] GROUP BY Individus.[ID Individus]");

// The query is saved, looked up, joined, used in an UPDATE and opened by name. Then name clashes
// and bad texts are checked, a second connection stacks a query on it, and both queries are
// deleted.
TEST_F(JetLayer, SavedQueriesAreKeptAndJoinedAsTables)
{
    EXPECT_FALSE(base->FindQueryDef(QStringLiteral("N_Herbiers")));
    const db::QueryDef made = base->CreateQueryDef(QStringLiteral("N_Herbiers"), countText);
    EXPECT_TRUE(made.DateCreated().isValid());
    // Lookup ignores case, while Name keeps the case given at creation.
    EXPECT_EQ(base->QueryDefs(QStringLiteral("n_herbiers")).SQL(), countText);
    EXPECT_EQ(base->QueryDefs(QStringLiteral("n_herbiers")).Name(), QStringLiteral("N_Herbiers"));
    // Joined like a table: only 12, 13 and 14 have an N above 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT Individus.[ID Individus], [N_Herbiers].[N] FROM (Individus LEFT JOIN "
                                  "[N_Herbiers] ON Individus.[ID Individus]=[N_Herbiers].[ID Individus]) WHERE "
                                  "[N_Herbiers].[N] > 0 ORDER BY Individus.[ID Individus]")),
              (Rows{{"12", "1"}, {"13", "1"}, {"14", "1"}}));
    // 4 rows change, because the saved query also lists 15, with N 0, so the inner join keeps all
    // four individus.
    EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Individus INNER JOIN N_Herbiers AS C ON Individus.[ID Individus] = "
                                           "C.[ID Individus] SET Individus.Hauteur = C.N * 10"),
                            db::dbFailOnError),
              4);
    EXPECT_EQ(rows(QStringLiteral("SELECT Hauteur FROM Individus ORDER BY 1 DESC")),
              (Rows{{"10"}, {"10"}, {"10"}, {"0"}}));
    EXPECT_EQ(base->OpenRecordset(QStringLiteral("N_Herbiers"))->FieldCount(), 2);

    // Tables and queries share their names; another program sees the query at once.
    EXPECT_EQ(dbtest::errorOf([&] { base->CreateQueryDef(QStringLiteral("herbiers"), countText); }), db::errObjectExists);
    EXPECT_EQ(dbtest::errorOf([&] { dbtest::makeTable(*base, QStringLiteral("N_HERBIERS"), {{QStringLiteral("x"), db::dbLong}}); }),
              db::errTableExists);
    // An unfinished SELECT is refused when it is saved, not only when it is read, and so is an
    // action query.
    EXPECT_EQ(dbtest::errorOf([&] { base->CreateQueryDef(QStringLiteral("Q"), QStringLiteral("SELECT * FROM")); }), 3131);
    EXPECT_EQ(dbtest::errorOf([&] { base->CreateQueryDef(QStringLiteral("Q"), QStringLiteral("DELETE * FROM Taxons")); }),
              db::errInvalidOperation);
    // A second connection to the same file sees the saved query, and the query it adds can be read
    // at once through rows.
    db::DatabasePtr other = db::OpenDatabase(base->Name());
    EXPECT_EQ(other->QueryDefs().size(), 1u);
    other->CreateQueryDef(QStringLiteral("N_N"), QStringLiteral("SELECT Count(*) AS M FROM N_Herbiers WHERE N > 0"));
    EXPECT_EQ(rows(QStringLiteral("SELECT M FROM N_N")), (Rows{{"3"}}));

    base->DeleteQueryDef(QStringLiteral("N_N"));
    base->DeleteQueryDef(QStringLiteral("N_Herbiers"));
    EXPECT_TRUE(base->QueryDefs().empty());
    // Once both queries are gone, a second delete, a lookup and a read of the name each raise
    // their own not-found error.
    EXPECT_EQ(dbtest::errorOf([&] { base->DeleteQueryDef(QStringLiteral("N_Herbiers")); }), db::errItemNotFound);
    EXPECT_EQ(dbtest::errorOf([&] { base->QueryDefs(QStringLiteral("N_Herbiers")); }), db::errItemNotFound);
    EXPECT_EQ(dbtest::errorOf([&] { rows(QStringLiteral("SELECT * FROM N_Herbiers")); }), db::errSourceNotFound);
}

// Saving A before B exists, and then B over A, is accepted. The cycle raises 3103 only when A is
// read.
TEST_F(JetLayer, AQueryThatUsesItselfIsRefusedWhenRead)
{
    base->CreateQueryDef(QStringLiteral("A"), QStringLiteral("SELECT * FROM B"));
    base->CreateQueryDef(QStringLiteral("B"), QStringLiteral("SELECT * FROM A"));
    EXPECT_EQ(dbtest::errorOf([&] { rows(QStringLiteral("SELECT * FROM A")); }), 3103);
}

// Each value goes in quoted as both Nom and [Value]. It is found by Nom, gets '!' appended and is
// deleted. The count must end at 4, so no value reached other rows.
TEST_F(JetLayer, QuotedValuesAndBracketedNamesRoundTripAsTyped)
{
    const QString values[] = {
        QStringLiteral("l'herbier \"A\""), QStringLiteral("a]b[c"),       QStringLiteral("x; DELETE * FROM Propriétés"),
        QStringLiteral("x\" OR \"1\"=\"1"), QStringLiteral("x' OR '1'='1"), QStringLiteral("fin -- commentaire"),
        QStringLiteral("\""),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        const QString quoted = db::quoteJetText(value);
        EXPECT_EQ(base->Execute(QStringLiteral("INSERT INTO Propriétés (Objet, Nom, [Value]) VALUES (\"Test\", ") + quoted
                                    + QStringLiteral(", ") + quoted + QStringLiteral(")"),
                                db::dbFailOnError),
                  1);
        EXPECT_EQ(rows(QStringLiteral("SELECT [Value] FROM Propriétés WHERE Nom = ") + quoted), (Rows{{value}}));
        EXPECT_EQ(base->Execute(QStringLiteral("UPDATE Propriétés SET [Value] = ") + quoted
                                + QStringLiteral(" & '!' WHERE Nom = ") + quoted), 1);
        // Only one Test row exists here, because each pass of the loop ends by deleting it.
        EXPECT_EQ(rows(QStringLiteral("SELECT [Value] FROM Propriétés WHERE Objet = 'Test'")), (Rows{{value + QStringLiteral("!")}}));
        EXPECT_EQ(base->Execute(QStringLiteral("DELETE * FROM Propriétés WHERE Nom = ") + quoted), 1);
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Propriétés")), (Rows{{"4"}}));

    const QString name = QStringLiteral("Module l'été; --");
    dbtest::makeTable(*base, name, {{QStringLiteral("ID ") + name, db::dbLong, 0, true}, {QStringLiteral("Note \"x\""), db::dbText, 20}});
    const QString table = db::bracketJetName(name);
    const QString note = db::bracketJetName(QStringLiteral("Note \"x\""));
    EXPECT_EQ(base->Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + note
                            + QStringLiteral(") VALUES ('a')")), 1);
    // The ID column, made with true as its fourth item, comes back as 1, although the INSERT names
    // only the note column.
    EXPECT_EQ(rows(QStringLiteral("SELECT ") + table + QStringLiteral(".") + note + QStringLiteral(", ")
                   + db::bracketJetName(QStringLiteral("ID ") + name) + QStringLiteral(" FROM ") + table),
              (Rows{{"a", "1"}}));
}

} // namespace
