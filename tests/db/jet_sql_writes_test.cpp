// Jet writes in, effect out: the repair, purge, deletion, rebuild and bulk-replace statements
// of the program run through the translator against real data, with and without failing on
// the first row that cannot be written.

#include "jet_fixture.h"

#include "platform/db/error.h"

namespace {

using jettest::null;
using jettest::Rows;

// Fixed DateModify text. It marks which rows a statement wrote, and the expected rows compare
// equal to it.
const QString stamp = QStringLiteral("2024/05/01 10:00:00");

class JetWrites : public jettest::JetBase
{
protected:
    // Runs one Jet statement through the fixture's execute and checks how many rows it reports as
    // affected. The trace puts the statement on any failure.
    void run(const QString& jet, int expectedRows)
    {
        SCOPED_TRACE(jet.toStdString());
        EXPECT_EQ(execute(jet), expectedRows);
    }
};

TEST_F(JetWrites, TaxonRepairOfTheOptimisation)
{
    // The taxon repair steps, run in order: the first trims every name, and the later steps build
    // each rank's full name from the rank above it.
    const char* statements[] = {
        "UPDATE Taxons SET Taxons.[Taxon] = Trim$(Taxons.[Taxon])",
        "UPDATE Taxons SET Taxons.[Nom Complet] = [Taxon], Taxons.[ID Genre] = Null, Taxons.[ID Espèce] = Null, "
        "Taxons.[ID Infra] = Null WHERE Taxons.[ID Famille]=[ID Taxons]",
        "UPDATE Taxons SET Taxons.[Nom Complet] = [Taxon], Taxons.[ID Espèce] = Null, Taxons.[ID Infra] = Null "
        "WHERE Taxons.[ID Genre]=[ID Taxons]",
        "UPDATE Taxons LEFT JOIN Taxons AS Taxons_1 ON Taxons.[ID Genre] = Taxons_1.[ID Taxons] SET "
        "Taxons.[Nom Complet] = StrConv([Taxons_1].[taxon],3) & ' ' & LCase([Taxons].[Taxon]), Taxons.[ID Infra] = Null "
        "WHERE Taxons.[ID Espèce]=[Taxons].[ID Taxons]",
        "UPDATE Taxons LEFT JOIN Taxons AS Taxons_1 ON Taxons.[ID Espèce] = Taxons_1.[ID Taxons] SET "
        "Taxons.[Nom Complet] = [Taxons_1].[Nom Complet] & ' ' & LCase([Taxons].[Taxon]) "
        "WHERE Taxons.[ID Infra]=[Taxons].[ID Taxons]",
        "UPDATE Taxons LEFT JOIN Taxons AS Taxons_1 ON Taxons.[ID Valid] = Taxons_1.[ID Taxons] SET "
        "Taxons.[ID Valid] = Null WHERE Taxons.[ID Valid] Is Not Null AND Taxons_1.[ID Taxons] Is Null",
    };
    // Paired by index with statements, so the two arrays must keep the same length. The first
    // Trim$ touches all 7 taxa.
    const int affected[] = {7, 1, 2, 3, 1, 1};
    for (size_t i = 0; i < std::size(statements); ++i)
        run(QString::fromUtf8(statements[i]), affected[i]);
    // Worked through: taxon 3 gets StrConv('ROSA',3) & ' ' & LCase('Canina') = 'Rosa canina'.
    // Taxon 4 then appends its own name to that. Taxon 7 keeps ID Valid 3 because taxon 3 exists;
    // the last step clears only links to a missing taxon.
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Taxons`, Taxon, `Nom Complet`, `ID Valid` FROM Taxons ORDER BY 1")),
              (Rows{{"1", "Rosaceae", "Rosaceae", null},
                    {"2", "ROSA", "ROSA", null},
                    {"3", "Canina", "Rosa canina", null},
                    {"4", "var. dumalis", "Rosa canina var. dumalis", null},
                    {"5", "Rubus", "Rubus", null},
                    {"6", "alba", "Rosa alba", null},
                    {"7", "Fruticosus", "Rubus fruticosus", "3"}}));
}

TEST_F(JetWrites, LeftJoinUpdateSetsNullOnRowsWithoutMatch)
{
    // Only individual 14 has an ID Herbiers with no matching herbier. 15 already has Null and is
    // excluded by Is Not Null, so one row is written.
    run(QStringLiteral("UPDATE [Individus] LEFT JOIN [Herbiers] ON [Individus].[ID Herbiers] = [Herbiers].[ID Herbiers]  "
                       "SET [Individus].[ID Herbiers] = Null, [Individus].[DateModify]=\"%1\" WHERE [Herbiers].[ID Herbiers] "
                       "Is Null AND [Individus].[ID Herbiers] Is Not Null")
            .arg(stamp),
        1);
    // Only row 14 loses its herbier and gets the stamp; the other rows keep their DateModify.
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Individus`, `ID Herbiers`, DateModify FROM Individus ORDER BY 1")),
              (Rows{{"12", "5", null}, {"13", "6", null}, {"14", null, stamp}, {"15", null, null}}));

    // Without a WHERE every target row is written: those without a match get the Nulls of the
    // empty side.
    run(QStringLiteral("UPDATE Collections LEFT JOIN Herbiers ON val(Collections.KeyParent) = Herbiers.[ID Herbiers] "
                       "SET Collections.[ID Individus] = [Herbiers].[ID Individus]"),
        5);
    // Collections 3 to 5 find no herbier through val(KeyParent), so they take the Null of the
    // unmatched side.
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Collections`, `ID Individus` FROM Collections ORDER BY 1")),
              (Rows{{"1", "12"}, {"2", "13"}, {"3", null}, {"4", null}, {"5", null}}));
}

TEST_F(JetWrites, FourWaySelfJoinRebuildsRanksAndFullNames)
{
    // Raw SQLite clears every rank link first, so any link present afterwards was written by the
    // rebuild.
    raw("UPDATE Taxons SET \"ID Famille\" = NULL, \"ID Genre\" = NULL, \"ID Espèce\" = NULL, \"ID Infra\" = NULL");
    // Three TaxSup steps up exist only for taxon 4 (4 to 3 to 2 to 1), so the inner joins leave
    // exactly one row.
    run(QStringLiteral("UPDATE ((Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID TaxSup] = Taxons_1.[ID Taxons]) INNER JOIN Taxons "
                       "AS Taxons_2 ON Taxons_1.[ID TaxSup] = Taxons_2.[ID Taxons]) INNER JOIN Taxons AS Taxons_3 ON "
                       "Taxons_2.[ID TaxSup] = Taxons_3.[ID Taxons] SET Taxons.[ID Infra] = [Taxons].[ID Taxons], "
                       "Taxons.[ID Espèce] = [Taxons_1].[ID Taxons], Taxons.[ID Genre] = [Taxons_2].[ID Taxons], "
                       "Taxons.[ID Famille] = [Taxons_3].[ID Taxons]"),
        1);
    // 'ROSACEAE' must match taxon 1's name as stored, so the comparison has to ignore letter case.
    // The name is built as 'Rosa' & ' ' & LCase(Trim(species)) & ' ' & 'var. dumalis'.
    run(QStringLiteral("UPDATE ((Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Espèce] = Taxons_1.[ID Taxons]) "
                       "INNER JOIN Taxons AS Taxons_2 ON Taxons.[ID Genre] = Taxons_2.[ID Taxons]) LEFT JOIN Taxons AS "
                       "Taxons_3 ON Taxons.[ID Famille] = Taxons_3.[ID Taxons] SET Taxons.[Nom Complet] = "
                       "StrConv([Taxons_2].[Taxon],3) & ' ' & LCase(Trim([Taxons_1].[Taxon])) & ' ' & [Taxons].[Taxon], "
                       "Taxons.[DateModify] = \"%1\" WHERE Taxons.[ID Infra]=[Taxons].[ID Taxons] AND "
                       "Taxons_3.[Taxon] = \"ROSACEAE\"")
            .arg(stamp),
        1);
    // Only row 4 is listed, which shows that no other taxon was given a full name or an infra
    // rank.
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Taxons`, `ID Famille`, `ID Genre`, `ID Espèce`, `ID Infra`, `Nom Complet`, DateModify "
                                   "FROM Taxons WHERE `Nom Complet` IS NOT NULL OR `ID Infra` IS NOT NULL")),
              (Rows{{"4", "1", "2", "3", "4", "Rosa canina var. dumalis", stamp}}));
}

TEST_F(JetWrites, GenusRenameRebuildsTheFullNamesBelowIt)
{
    // Raw SQLite renames genus 2 and trims every name, so the Jet statements below start from
    // clean names.
    raw("UPDATE Taxons SET Taxon = 'Rosula' WHERE \"ID Taxons\" = 2; UPDATE Taxons SET Taxon = trim(Taxon)");
    // Appended to each SET list so every row written carries the stamp.
    const QString date = QStringLiteral(", [Taxons].[DateModify] = \"%1\"").arg(stamp);
    run(QStringLiteral("UPDATE [Taxons] SET [Nom Complet]=[Taxon] ") + date + QStringLiteral(" WHERE [ID Taxons]=2"), 1);
    // Species under genus 2 are taxa 3 and 6. Unlike the repair, there is no LCase here, so the
    // result is 'Rosula Canina'.
    run(QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Genre] = Taxons_1.[ID Taxons]  SET "
                       "Taxons.[Nom Complet] = [Taxons_1].[Taxon] &\" \" &[Taxons].[Taxon]")
            + date + QStringLiteral(" WHERE Taxons.[ID Taxons]=Taxons.[ID Espèce] And Taxons.[ID Genre]=2"),
        2);
    // The infra rank builds on its species' full name, written by the statement just before. The
    // order of these two runs matters.
    run(QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Espèce] = Taxons_1.[ID Taxons]  SET "
                       "Taxons.[Nom Complet] = [Taxons_1].[Nom Complet] &\" \" &[Taxons].[Taxon]")
            + date + QStringLiteral(" WHERE Taxons.[ID Taxons]=[Taxons].[ID Infra] AND Taxons.[ID Genre]=2"),
        1);
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Taxons`, `Nom Complet`, DateModify FROM Taxons WHERE DateModify IS NOT NULL ORDER BY 1")),
              (Rows{{"2", "Rosula", stamp},
                    {"3", "Rosula Canina", stamp},
                    {"4", "Rosula Canina var. dumalis", stamp},
                    {"6", "Rosula alba", stamp}}));
}

TEST_F(JetWrites, LocalityFullNamesFromTheirParent)
{
    // Trim$ writes all 9 localities, whether or not their text changes.
    run(QStringLiteral("UPDATE Localités SET Localités.[Localité] = Trim$(Localités.[Localité])"), 9);
    // A parent is the locality whose CodeRegion followed by '/' and the child's id equals the
    // child's CodeRegion. Without a parent, Null & ' - ' & name leaves ' - Ubaye', because &
    // treats Null as empty text.
    run(QStringLiteral("UPDATE Localités LEFT JOIN Localités AS Localités_1 ON Localités.CodeRegion = Localités_1.CodeRegion &'/' & "
                       "Localités.[ID Localités] SET Localités.[Nom Entier] = Localités_1.Localité & ' - ' & Localités.Localité "
                       "WHERE Localités.[ID Type]>0"),
        5);
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Localités`, `Nom Entier` FROM Localités WHERE `ID Type` > 0 ORDER BY 1")),
              (Rows{{"2", "Vaucluse - Bédoin"},
                    {"3", "Vaucluse - bastide des Jourdans"},
                    {"4", "Ubaye - Le Barroux"},
                    {"5", " - Ubaye"},
                    {"6", " - vésubie"}}));
}

TEST_F(JetWrites, ParentLinksToMissingOrForeignRecordsAreCleared)
{
    // Shared prefix for both clearings; each run below adds its own WHERE.
    const QString join = QStringLiteral("UPDATE [Collections] LEFT JOIN [Herbiers] AS OMBREL ON "
                                        "val([Collections].[KeyParent]) = [OMBREL].[ID Herbiers] SET "
                                        "[Collections].[KeyParent]=Null");
    // First clearing: the link ends in -Herbiers but no herbier has that number.
    run(join + QStringLiteral(" WHERE [Collections].KeyParent Like \"*-Herbiers\" AND [OMBREL].[ID Herbiers] IS NULL "), 1);
    // Second clearing: the herbier exists but belongs to another individual. ISNULL(...)=false
    // leaves out links already cleared.
    run(join + QStringLiteral(" WHERE [Collections].[ID individus]<>[OMBREL].[ID Individus] AND ISNULL([Collections].[KeyParent])=false "
                              "AND [Collections].KeyParent Like \"*-Herbiers\""),
        1);
    // Row 4 stays because '2-Autres' does not match *-Herbiers.
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Collections`, KeyParent FROM Collections ORDER BY 1")),
              (Rows{{"1", "5-Herbiers"}, {"2", null}, {"3", null}, {"4", "2-Autres"}, {"5", null}}));
}

TEST_F(JetWrites, OrphansAreMarkedThenDeleted)
{
    // & '' turns a Null KeyParent into empty text, so the <> comparison gives a truth value
    // instead of Null.
    const char* mark = "UPDATE [Collections] LEFT JOIN [Herbiers] AS OMBREL ON val([Collections].[KeyParent]) = "
                       "[OMBREL].[ID Herbiers] SET [Collections].[KeyParent]=\"DELETED\" WHERE [Collections].KeyParent "
                       "Like \"*-Herbiers\" AND [OMBREL].[ID Herbiers] IS NULL  AND [Collections].[KeyParent] &'' "
                       "<>\"DELETED\"";
    run(QString::fromUtf8(mark), 1);
    // 'deleted' matches the stored 'DELETED', so the text comparison ignores letter case.
    run(QStringLiteral("DELETE * FROM [Collections] WHERE [Collections].[KeyParent]=\"deleted\""), 1);
    // Run again, the mark finds nothing: the orphan it marked is gone and no row still carries the
    // mark.
    run(QString::fromUtf8(mark), 0);
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Collections` FROM Collections ORDER BY 1")), (Rows{{"1"}, {"2"}, {"4"}, {"5"}}));
}

TEST_F(JetWrites, PurgeOfADeletedModule)
{
    // The parentheses keep the OR within Module 'Herbiers'; two rows match.
    run(QStringLiteral("DELETE * From Propriétés WHERE Propriétés.Module=\"Herbiers\" AND (Propriétés.Objet=\"Base\" OR "
                       "Propriétés.Objet=\"Descripteur\")"),
        2);
    run(QStringLiteral("UPDATE Collections SET Collections.KeyParent = Null WHERE Collections.KeyParent LIKE \"*-Herbiers\""), 3);
    run(QStringLiteral("DELETE * From RVTableDefs WHERE RVTableDefs.NomModule=\"Individus\" AND "
                       "RVTableDefs.ModuleConnexion=\"collections\""),
        1);
    // [Index] and [Type] are bracketed names, and -1 is a negative literal.
    run(QStringLiteral("DELETE * FROM RVTableDefs WHERE RVTableDefs.[Index] = -1 AND RVTableDefs.[Type]=\"Addin\""), 1);
    EXPECT_EQ(query(QStringLiteral("SELECT Objet, Module FROM Propriétés ORDER BY 1, 2")),
              (Rows{{"Base", "Collections"}, {"Requête", "Herbiers"}}));
    EXPECT_EQ(query(QStringLiteral("SELECT \"Type\", \"Table\" FROM RVTableDefs ORDER BY 1, 2")),
              (Rows{{"Addin", "Herbiers"}, {"TabEdit", "Etat"}}));
}

TEST_F(JetWrites, DescriptorRenameAndBulkReplace)
{
    // Two herbiers had 'bon'; 'Mauvais' is left alone.
    run(QStringLiteral("UPDATE [Herbiers] SET [Herbiers].[Etat] = \"Correct\", [DateModify]=\"%1\" WHERE "
                       "[Herbiers].[Etat]=\"bon\"")
            .arg(stamp),
        2);
    // Of 12, 13 and 15, only 12 and 15 pass Locked=False; 13 keeps Hauteur 2 and a Null remark.
    // Row 12 ends at Hauteur 6 and 'vuvu', so it held 1 and 'vu' before.
    run(QStringLiteral("UPDATE [Individus] SET [Individus].[Hauteur] = [Hauteur] + 5, [Individus].[Remarque] = "
                       "[Remarque] & \"vu\", [Individus].[DateModify]=\"%1\" WHERE [Individus].[ID Individus] IN "
                       "(12,13,15) AND [Individus].[Locked]=False")
            .arg(stamp),
        2);
    // Individual 14 takes its taxon's ID Valid, which gives 3 in the result.
    run(QStringLiteral("UPDATE [Individus] INNER JOIN [Taxons] ON [Individus].[ID Taxons] = Taxons.[ID Taxons] SET "
                       "[Individus].[ID Taxons] = [Taxons].[ID Valid], [Individus].[DateModify]=\"%1\" WHERE "
                       "[Individus].[ID Individus] IN (14) AND [Individus].[Locked]=False")
            .arg(stamp),
        1);
    EXPECT_EQ(query(QStringLiteral("SELECT Etat FROM Herbiers ORDER BY 1")), (Rows{{"Correct"}, {"Correct"}, {"Mauvais"}}));
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Individus`, `ID Taxons`, Hauteur, Remarque FROM Individus ORDER BY 1")),
              (Rows{{"12", "3", "6", "vuvu"}, {"13", "6", "2", null}, {"14", "3", null, "à revoir"}, {"15", "99", "9", "vuvu"}}));
}

TEST_F(JetWrites, TaxonDeletionAndMove)
{
    // The two taxa under species 3 move to genus 5.
    run(QStringLiteral("UPDATE [Taxons] SET [Taxons].[ID Genre]=5, [Taxons].[DateModify] = \"x\" WHERE [Taxons].[ID Espèce] = 3"), 2);
    // Four rows now have genus 5 and are deleted. Taxa 1, 2 and 6 remain.
    run(QStringLiteral("DELETE * FROM Taxons WHERE [ID Genre]=5"), 4);
    // No row is left with ID Valid 3: taxon 7, which held it, went with genus 5.
    run(QStringLiteral("UPDATE [Taxons] SET [Taxons].[ID Valid] = Null, [Taxons].[DateModify]=\"x\" WHERE [Taxons].[ID Valid]=3"), 0);
    // The target table is named by its alias, and the SET reads the old value: 12 * 2 = 24.
    run(QStringLiteral("UPDATE Localités AS L SET L.Altitude = L.Altitude * 2 WHERE L.[ID Localités] = 1"), 1);
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Taxons` FROM Taxons ORDER BY 1")), (Rows{{"1"}, {"2"}, {"6"}}));
    EXPECT_EQ(query(QStringLiteral("SELECT Altitude FROM Localités WHERE `ID Localités` = 1")), (Rows{{"24"}}));
}

// An INSERT without a column list gives its values in the table's order; the layer names the
// columns for it (jetInsertSql).
TEST_F(JetWrites, InsertWithValuesOrSelect)
{
    // Inside a double-quoted string, "" stands for one quote, so the stored table name is
    // Hau"teur.
    run(QStringLiteral("INSERT INTO RVTableDefs ([Type], [Table], [NomModule]) VALUES (\"TabEdit\", \"Hau\"\"teur\", 'Individus')"), 1);
    // Without a column list, only the target table and the values come back. The columns must be
    // supplied before jetInsertSql can name them.
    db::detail::JetTranslation insert = db::detail::translateJetSql(QStringLiteral("INSERT INTO RVTableDefs VALUES (7, 'Addin', Null, \"Notes\", 'x')"));
    EXPECT_EQ(insert.targetTable, QStringLiteral("RVTableDefs"));
    // The test supplies the table's columns in their order, which matches the five values in
    // position.
    insert.insert.columns = QStringList{QStringLiteral("Index"), QStringLiteral("Type"), QStringLiteral("ModuleConnexion"),
                                        QStringLiteral("Table"), QStringLiteral("NomModule")};
    raw(db::detail::jetInsertSql(insert.insert, false).toUtf8().constData());
    // Two localities are of type 2, so two collectors are added.
    run(QStringLiteral("INSERT INTO Collecteurs (Collecteur, Organisme) SELECT Localités.Localité, 'CBN' FROM Localités "
                       "WHERE [ID Type] = 2"),
        2);
    // rowid > 4 selects the two rows added here. The first has a Null Index because it named no
    // such column.
    EXPECT_EQ(query(QStringLiteral("SELECT \"Type\", \"Table\", NomModule, \"Index\" FROM RVTableDefs WHERE rowid > 4 ORDER BY rowid")),
              (Rows{{"TabEdit", "Hau\"teur", "Individus", null}, {"Addin", "Notes", "x", "7"}}));
    EXPECT_EQ(query(QStringLiteral("SELECT Collecteur, Organisme, IDKRX FROM Collecteurs WHERE `ID Collecteurs` > 3 ORDER BY 1")),
              (Rows{{"Le Barroux", "CBN", null}, {"vésubie", "CBN", null}}));
}

// A duplicate of a unique text (in any letter case) is the row that breaks a rule.
TEST_F(JetWrites, WithoutFailOnErrorTheOtherRowsAreWritten)
{
    // Every new name repeats an existing one in upper case, except those from 'CBN', which get '2'
    // added. Only that one row can be written.
    const char* insert = "INSERT INTO Collecteurs (Collecteur, Organisme) SELECT UCase(Collecteurs.Collecteur) & "
                         "IIf(Collecteurs.Organisme = 'CBN', '2', ''), 'X' FROM Collecteurs";
    // With failOnError false, the rows that break the unique rule are skipped and the count covers
    // only the row written.
    EXPECT_EQ(execute(QString::fromUtf8(insert), false), 1);
    const char* update = "UPDATE Collecteurs SET Collecteur = IIf([ID Collecteurs] = 1, 'DURAND', Collecteur & ' fils') "
                         "WHERE [ID Collecteurs] <= 3";
    // Row 1's 'DURAND' collides with an existing name and is skipped. Rows 2 and 3 get ' fils',
    // giving 2.
    EXPECT_EQ(execute(QString::fromUtf8(update), false), 2);
    const char* joined = "UPDATE Collecteurs INNER JOIN Localités ON Collecteurs.[ID Collecteurs] = "
                         "Localités.[ID Localités] SET Collecteurs.Organisme = Localités.Localité, "
                         "Collecteurs.Collecteur = IIf(Collecteurs.[ID Collecteurs] = 2, 'martin fils', "
                         "Collecteurs.Collecteur & '+')";
    // Row 2's 'martin fils' repeats row 3's name in another case, so the whole row is skipped,
    // Organisme included; rows 1, 3 and 4 are written.
    EXPECT_EQ(execute(QString::fromUtf8(joined), false), 3);
    EXPECT_EQ(query(QStringLiteral("SELECT `ID Collecteurs`, Collecteur, Organisme FROM Collecteurs ORDER BY 1")),
              (Rows{{"1", "Dupont+", "Vaucluse"},
                    {"2", "Durand fils", "mnhn"},
                    {"3", "Martin fils+", "bastide des Jourdans"},
                    {"4", "MARTIN2+", "Le Barroux"}}));
}

TEST_F(JetWrites, WithFailOnErrorAFailingStatementChangesNothing)
{
    // Snapshot taken before the failing statements; the final check compares the table against it.
    const Rows before = query(QStringLiteral("SELECT * FROM Collecteurs ORDER BY 1"));
    const char* insert = "INSERT INTO Collecteurs (Collecteur, Organisme) SELECT UCase(Collecteurs.Collecteur) & "
                         "IIf(Collecteurs.Organisme = 'CBN', '2', ''), 'X' FROM Collecteurs";
    // The translated INSERT is run straight through SQLite to show that the single statement fails
    // as a whole with SQLITE_CONSTRAINT.
    const QByteArray sql = db::detail::translateJetSql(QString::fromUtf8(insert)).sql.toUtf8();
    EXPECT_EQ(sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr), SQLITE_CONSTRAINT);

    const db::detail::JetTranslation joined = db::detail::translateJetSql(
        QStringLiteral("UPDATE Collecteurs INNER JOIN Localités ON Collecteurs.[ID Collecteurs] = Localités.[ID Localités] SET "
                       "Collecteurs.Collecteur = IIf(Collecteurs.[ID Collecteurs] = 3, 'vaucluse', Localités.Localité)"));
    // The joined UPDATE must translate into a plan; dereferencing it below needs that.
    ASSERT_TRUE(joined.plan.has_value());
    try {
        // Row 3 would become 'vaucluse', the same name as another row's 'Vaucluse' in another
        // case. Failing on error, the plan must raise and write nothing.
        db::detail::runJetUpdatePlan(handle, *joined.plan, true);
        ADD_FAILURE() << "the duplicate went through";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.number(), 3022);
    }
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM Collecteurs ORDER BY 1")), before);
}

// Failing on error, a join that gives each target row once is written by one statement, and one
// that gives a row several times row by row in the order read: both count and write as before,
// every value read before any row is written.
TEST_F(JetWrites, JoinedUpdateGivingATargetRowOnceOrSeveralTimes)
{
    struct Case
    {
        const char* statement;
        int affected;
        Rows organismes;
    };
    // Each case gives the statement, the count it must report and the organisations afterwards.
    const Case cases[] = {
        {"UPDATE Collecteurs INNER JOIN Localités ON Collecteurs.[ID Collecteurs] = Localités.[ID Localités] "
         "SET Collecteurs.Organisme = Localités.Localité",
         3, {{"1", "Vaucluse"}, {"2", "Bédoin"}, {"3", "bastide des Jourdans"}}},
        // Localités 2, 3 and 5 are of type 1, 4 and 6 of type 2: the last one read stays.
        {"UPDATE Collecteurs INNER JOIN Localités ON Collecteurs.[ID Collecteurs] = Localités.[ID Type] "
         "SET Collecteurs.Organisme = Localités.Localité",
         5, {{"1", "Ubaye"}, {"2", "vésubie"}, {"3", "CBN"}}},
        // Each person takes the previous one's organisation as it was before the statement.
        {"UPDATE Collecteurs INNER JOIN Collecteurs AS C ON Collecteurs.[ID Collecteurs] = C.[ID Collecteurs] + 1 "
         "SET Collecteurs.Organisme = C.Organisme & '+'",
         2, {{"1", "MNHN"}, {"2", "MNHN+"}, {"3", "mnhn+"}}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same data: the savepoint is rolled back once the case has been
        // checked.
        ASSERT_EQ(sqlite3_exec(handle, "SAVEPOINT each_case", nullptr, nullptr, nullptr), SQLITE_OK);
        run(QString::fromUtf8(c.statement), c.affected);
        EXPECT_EQ(query(QStringLiteral("SELECT `ID Collecteurs`, Organisme FROM Collecteurs ORDER BY 1")), c.organismes) << c.statement;
        // ROLLBACK TO undoes the case's writes, and RELEASE drops the savepoint so the next case
        // can open a new one.
        ASSERT_EQ(sqlite3_exec(handle, "ROLLBACK TO each_case; RELEASE each_case", nullptr, nullptr, nullptr), SQLITE_OK);
    }
}

TEST_F(JetWrites, PlanThatCannotBePreparedRaisesInBothModes)
{
    // The plan names a column that Herbiers does not have, so it cannot be prepared.
    const db::detail::JetTranslation bad = db::detail::translateJetSql(
        QStringLiteral("UPDATE Individus INNER JOIN Herbiers ON Individus.[ID Herbiers] = Herbiers.[ID Herbiers] SET "
                       "Individus.Remarque = Herbiers.[No such column]"));
    // The error must be raised whether or not failOnError is set, because skipping rows cannot
    // help a statement that never prepares.
    for (bool failOnError : {true, false}) {
        EXPECT_THROW(db::detail::runJetUpdatePlan(handle, *bad.plan, failOnError), db::Error);
    }
    // Two remarks are still 'vu', so no row was written by either attempt.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM Individus WHERE Remarque = 'vu'")), (Rows{{"2"}}));
}

} // namespace
