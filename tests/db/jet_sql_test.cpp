// Jet SELECT texts in, rows out: the translator against real data in SQLite, and the texts it
// must refuse.

#include "jet_fixture.h"

#include "platform/db/error.h"

namespace {

using jettest::null;
using jettest::Rows;

struct SelectCase
{
    const char* what;
    const char* jet;
    Rows expected;
};

class JetSelect : public jettest::JetBase
{
};

const SelectCase selectCases[] = {
    {"keywords of SQLite as names after a qualifier",
     "SELECT RVTableDefs.Table, RVTableDefs.Index From RVTableDefs WHERE RVTableDefs.Type = \"Addin\" "
     "ORDER BY RVTableDefs.Table",
     {{"Collections", "-1"}, {"Herbiers", "1"}}},
    {"bracketed keywords and a double-quoted text",
     "SELECT * FROM RVTableDefs WHERE RVTableDefs.[Index] = -1 AND RVTableDefs.[Type]=\"TabEdit\"",
     {{"TabEdit", "Etat", "Herbiers", "-1", null}}},
    {"NOT IN with texts compares without regard to case",
     "SELECT RVTableDefs.NomModule From RVTableDefs WHERE RVTableDefs.NomModule NOT IN (\"herbiers\",\"Individus\")",
     {{"Collections"}}},
    {"single and double quotes with doubled quotes inside",
     "SELECT [ID Localités] FROM [Localités] WHERE [Localité] = 'bédoin' OR [Localité] = \"Le \"\"Barroux\"\"\" "
     "OR [Localité] = 'l''étang'",
     {{"2"}}},
    {"accented capitals equal their small letters", "SELECT [ID Individus] FROM Individus WHERE Remarque = 'À REVOIR'",
     {{"14"}}},
    {"LIKE \"B*\" on accented mixed-case names",
     "SELECT [ID Localités] FROM Localités WHERE [Localité] LIKE \"B*\" ORDER BY [ID Localités]", {{"2"}, {"3"}}},
    {"LIKE \"[U-V]*\"", "SELECT [ID Localités] FROM Localités WHERE [Localité] Like \"[U-V]*\" ORDER BY [ID Localités]",
     {{"1"}, {"5"}, {"6"}, {"7"}}},
    {"LIKE \"*-Herbiers\"", "SELECT [ID Collections] FROM Collections WHERE KeyParent LIKE \"*-Herbiers\" ORDER BY 1",
     {{"1"}, {"2"}, {"3"}}},
    {"LIKE \"12/45/*\"", "SELECT [ID Localités] FROM Localités WHERE [CodeRegion] LIKE \"12/45/*\"", {{"4"}}},
    {"LIKE on an accented capital", "SELECT [ID Localités] FROM Localités WHERE [Localité] LIKE \"é*\"", {{"9"}}},
    {"NOT LIKE", "SELECT [ID Localités] FROM Localités WHERE [Localité] NOT LIKE \"B*\" AND [ID Type] > 0",
     {{"4"}, {"5"}, {"6"}}},
    {"LIKE with a pattern built by &",
     "SELECT [ID Localités] FROM Localités WHERE [CodeRegion] LIKE \"12/\"&[ID Localités] ORDER BY [ID Localités]",
     {{"2"}, {"3"}}},
    {"LIKE with # and ?", "SELECT [ID Localités] FROM Localités WHERE [CodeRegion] LIKE '1#/?' ORDER BY [ID Localités]",
     {{"2"}, {"3"}}},
    {"& with Null and with numbers",
     "SELECT [ID Localités] & '-Herbiers' AS K, [Altitude] & '' AS A, Null & Null AS N, [Nom Entier] & \"x\" AS X "
     "FROM Localités WHERE [ID Localités] IN (1, 2, 3) ORDER BY [ID Localités]",
     {{"1-Herbiers", "12", null, "x"}, {"2-Herbiers", "1.5", null, "x"}, {"3-Herbiers", "", null, "x"}}},
    {"True and False against stored Booleans",
     "SELECT [ID Individus] FROM Individus WHERE [Locked]=False AND [Photo]=True ORDER BY 1", {{"12"}, {"14"}}},
    {"ISNULL(x)=false", "SELECT [ID Taxons] FROM Taxons WHERE ISNULL([ID Valid])=false ORDER BY 1", {{"6"}, {"7"}}},
    {"Boolean values read -1 and 0",
     "SELECT [ID Taxons], ISNULL([ID Valid]) AS V, [ID Taxons] > 5 AS Big, True AS T, False AS F FROM Taxons "
     "WHERE [ID Taxons] IN (5, 6) ORDER BY [ID Taxons]",
     {{"5", "-1", "0", "-1", "0"}, {"6", "0", "-1", "-1", "0"}}},
    {"a Boolean expression compared with True",
     "SELECT [ID Individus] FROM Individus WHERE (';' &[Individus].[Etats] &';' LIKE '*;bon;*' AND "
     "';' &[Individus].[Etats] &';' LIKE '*;mauvais;*')=True ORDER BY 1",
     {{"12"}, {"15"}}},
    {"a Boolean expression compared with False",
     "SELECT [ID Individus] FROM Individus WHERE (';' &[Individus].[Etats] &';' LIKE '*;bon;*' AND "
     "';' &[Individus].[Etats] &';' LIKE '*;mauvais;*')=False ORDER BY 1",
     {{"13"}, {"14"}}},
    {"IIf and Is Null: the rank of a taxon",
     "SELECT [ID Taxons], IIf([Taxons].[ID Genre] Is Null,'Famille',IIf([Taxons].[ID Espèce] Is Null,'Genre',"
     "IIf([Taxons].[ID Infra] Is Null,'Espèce','Taxon Infra'))) AS Rang FROM Taxons WHERE [ID Taxons] <= 4",
     {{"1", "Famille"}, {"2", "Genre"}, {"3", "Espèce"}, {"4", "Taxon Infra"}}},
    {"/ divides as reals; two minus signs are no comment",
     "SELECT 5/2 AS A, [ID Taxons]/4 AS B, 7 - -2 AS C, [ID Taxons]--1 AS D, 2 * 3 + 1 AS E FROM Taxons "
     "WHERE [ID Taxons] = 2",
     {{"2.5", "0.5", "9", "3", "7"}}},
    {"Val, Trim$, LCase, UCase, StrConv",
     "SELECT Val([KeyParent]) AS V, Trim$('  a b ') AS T, LCase('ÉTÉ') AS L, UCase('été') AS U, "
     "StrConv('ROSA CANINA',3) AS S FROM Collections WHERE [ID Collections] = 3",
     {{"8", "a b", "été", "ÉTÉ", "Rosa Canina"}}},
    {"GROUP BY groups texts without regard to case",
     "SELECT Count(*) AS N From Collecteurs GROUP BY Collecteurs.Organisme ORDER BY Count(*)", {{"1"}, {"2"}}},
    {"equality of two calculated texts ignores case",
     "SELECT [ID Localités] FROM Localités WHERE LCase([Localité]) = UCase('bédoin')", {{"2"}}},
    {"ORDER BY a calculated text ignores case",
     "SELECT [Localité] FROM Localités WHERE [ID Type] > 0 ORDER BY [Localité] & ''",
     {{"bastide des Jourdans"}, {"Bédoin"}, {"Le Barroux"}, {"Ubaye"}, {"vésubie"}}},
    {"parenthesised WHERE with OR and AND",
     "SELECT Propriétés.Nom From Propriétés WHERE Propriétés.Module=\"HERBIERS\" AND (Propriétés.Objet=\"Base\" "
     "OR Propriétés.Objet=\"descripteur\") ORDER BY Propriétés.Nom",
     {{"Etat"}, {"Sel"}}},
    {"DISTINCT and an alias without AS",
     "SELECT DISTINCT I.Remarque FROM Individus I WHERE I.Remarque = 'VU'", {{"vu"}}},
    {"DISTINCTROW is dropped; alias with AS",
     "SELECT DISTINCTROW I.[ID Individus] FROM Individus AS I WHERE I.Remarque = 'VU' ORDER BY I.[ID Individus]",
     {{"12"}, {"15"}}},
    {"nested LEFT JOIN chain with aliases, the query window's shape",
     "SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu], [Individus].[ID Individus] AS [ID Individus], "
     "[Taxons12].[Taxon] AS [Nom], [Herbiers5].[Etat] AS [Etat]\r\n"
     "FROM ((Individus LEFT JOIN [Herbiers] AS [Herbiers5] ON [Individus].[ID Herbiers]=[Herbiers5].[ID Herbiers]) "
     "LEFT JOIN [Taxons] AS [Taxons12] ON [Individus].[ID Taxons]=[Taxons12].[ID Taxons])\r\n"
     "WHERE ((([Herbiers5].[Etat] = \"BON\")) OR (([Taxons12].[Taxon] LIKE \"*rutic*\")))\r\n"
     "ORDER BY [Individus].[ID Individus] DESC",
     {{"14", "14", "Fruticosus", null}, {"13", "13", "alba", "bon"}, {"12", "12", "  Canina ", "Bon"}}},
    {"a join nested on the right keeps its brackets",
     "SELECT Individus.[ID Individus], Collections.[ID Collections] FROM Individus LEFT JOIN (Herbiers INNER JOIN "
     "Collections ON Collections.KeyParent = Herbiers.[ID Herbiers] & '-Herbiers') ON Individus.[ID Herbiers] = "
     "Herbiers.[ID Herbiers] ORDER BY Individus.[ID Individus]",
     {{"12", "1"}, {"13", "2"}, {"14", null}, {"15", null}}},
    {"IN with a subquery",
     "SELECT Taxons.[ID Taxons] From Taxons WHERE Taxons.[ID Valid] IN (SELECT [ID Taxons] FROM [Taxons] "
     "WHERE Trim([Taxon]) = 'canina')",
     {{"7"}}},
    {"Between", "SELECT [ID Localités] FROM Localités WHERE [Altitude] Between 1 And 300 ORDER BY [ID Localités]",
     {{"1"}, {"2"}, {"4"}}},
    {"Not Between and <>",
     "SELECT [ID Localités] FROM Localités WHERE [Altitude] Not Between 1 And 300 AND [Localité] <> 'x'", {{"5"}}},
    {"names in other letter case and a final semicolon",
     "select localités.localité from localités where localités.[id localités] = 2;", {{"Bédoin"}}},
};

TEST_F(JetSelect, StatementsGiveJetRows)
{
    for (const SelectCase& c : selectCases) {
        SCOPED_TRACE(c.what);
        Rows rows;
        try {
            rows = select(QString::fromUtf8(c.jet));
        } catch (const db::Error& error) {
            ADD_FAILURE() << error.number() << " " << error.description().toStdString();
            continue;
        }
        EXPECT_EQ(rows, c.expected) << jettest::describe(rows).toStdString() << "\nfrom "
                                    << db::translateJetSql(QString::fromUtf8(c.jet)).sql.toStdString();
    }
}

TEST_F(JetSelect, CountStatementGroupsWithFirst)
{
    const Rows rows = select(
        "SELECT First([Individus].[ID Individus]) AS [Individu],First([Individus].[ID Individus]) AS [ID Individus],"
        "[Taxons].[Taxon] AS [Nom],Count([Individus].[ID Individus]) AS [N]\r\n"
        "FROM (Individus LEFT JOIN Taxons ON [Individus].[ID Taxons]=[Taxons].[ID Taxons])\r\n"
        "WHERE ([Individus].[ID Individus] < 14)\r\nGROUP BY [Taxons].[Taxon]\r\nORDER BY [Taxons].[Taxon]");
    EXPECT_EQ(rows, (Rows{{"12", "12", "  Canina ", "1"}, {"13", "13", "alba", "1"}}));
}

TEST_F(JetSelect, CalculatedColumnsGetJetNames)
{
    const QString sql = db::translateJetSql("SELECT [ID Taxons], 1+1, 'x' & 'y' FROM Taxons WHERE [ID Taxons]=1").sql;
    EXPECT_EQ(query("SELECT `ID Taxons`, `Expr1000`, `Expr1001` FROM (" + sql + ")"), (Rows{{"1", "2", "xy"}}));
}

TEST_F(JetSelect, SavedQueryJoinsAsATable)
{
    // The layer keeps a saved query as a view of its translation.
    const db::JetTranslation count = db::translateJetSql(
        "SELECT Individus.[ID Individus], Count(Herbiers.[ID Herbiers]) AS [N] FROM Individus LEFT JOIN Herbiers "
        "ON Individus.[ID Individus] = Herbiers.[ID Individus] GROUP BY Individus.[ID Individus]");
    raw(("CREATE VIEW `N_Herbiers` AS " + count.sql).toUtf8().constData());
    EXPECT_EQ(select("SELECT Individus.[ID Individus], [N_Herbiers].[N] FROM (Individus LEFT JOIN [N_Herbiers] ON "
                     "Individus.[ID Individus]=[N_Herbiers].[ID Individus]) WHERE [N_Herbiers].[N] > 0 "
                     "ORDER BY Individus.[ID Individus]"),
              (Rows{{"12", "1"}, {"13", "1"}, {"14", "1"}}));
}

struct BadCase
{
    const char* jet;
    int number;
    int position; // from 1, as the description shows it
};

TEST(JetSqlErrors, UnreadableTextsRaiseAndNameThePlace)
{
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
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            const db::JetTranslation translation = db::translateJetSql(QString::fromUtf8(c.jet));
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
        for (qsizetype length = 0; length <= text.size(); ++length) {
            const QString prefix = text.left(length);
            db::JetTranslation translation;
            try {
                translation = db::translateJetSql(prefix);
            } catch (const db::Error&) {
                continue;
            }
            const QString sql = translation.plan ? translation.plan->selectSql : translation.sql;
            sqlite3_stmt* prepared = nullptr;
            const int rc = sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &prepared, nullptr);
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
            EXPECT_TRUE(rc == SQLITE_OK || message.startsWith(QLatin1String("no such "))) << sqlite3_errmsg(handle) << "\n  from: " << prefix.toStdString()
                                     << "\n  gave: " << sql.toStdString();
            sqlite3_finalize(prepared);
        }
    }
}

} // namespace
