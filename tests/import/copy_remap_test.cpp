// The copy of older rows into a table of the base and the remapping of their keys: refused
// rows reported, module rows without an imported individual removed, references without
// counterpart turned to Null (or their row removed when the column is required), one
// transaction per table, the work indexes gone at the end, each step shown in the main
// window's status in its turn.

#include <gtest/gtest.h>

#include <QFile>

#include "import/copy_remap.h"
#include "import/import_driver.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "support/staging_base.h"
#include "recording_host.h"

namespace {

using importtest::RecordingHost;
using support::StagingTable;

// Builds one string per result row, joining the fields with '|' in column order, so a test can
// compare a whole query result with one QStringList. An empty result gives an empty list. Later
// expectations such as "11|" show a Null field as an empty part of the string. The recordset is
// closed here, but the caller keeps and closes the database.
QStringList tableRows(db::Database& base, const QString& sql)
{
    QStringList lines;
    db::RecordsetPtr set = base.OpenRecordset(sql, db::dbOpenDynaset);
    for (; !set->IsEOF(); set->MoveNext()) {
        QStringList values;
        for (int i = 0; i < set->FieldCount(); ++i)
            values << set->Fields(i).Value().toString();
        lines << values.join(u'|');
    }
    set->Close();
    return lines;
}

// An older base: three botanists (one a duplicate name, one without name), three
// individuals, four observations (one of an individual never imported, one of a
// botanist never imported).
std::vector<StagingTable> olderTables()
{
    // Each entry gives a table name, its columns (the key column has no type given, the others are
    // db::dbText) and its rows in column order. Row 9 repeats the name of row 7 and row 10 has a
    // Null name. Observation 102 names plant 99, which is absent, and observation 103 names
    // botanist 9, whose row the copy refuses.
    return {
        {QStringLiteral("Botanistes"),
         {{QStringLiteral("ID Bot")}, {QStringLiteral("Nom"), db::dbText}, {QStringLiteral("Init"), db::dbText}},
         {{7, QStringLiteral("Xandrel"), QStringLiteral("KX")},
          {8, QStringLiteral("Velisse"), QStringLiteral("V")},
          {9, QStringLiteral("Xandrel"), QStringLiteral("X2")},
          {10, QVariant(), QStringLiteral("N")}}},
        {QStringLiteral("Plantes"),
         {{QStringLiteral("ID Plante")}, {QStringLiteral("Type"), db::dbText}, {QStringLiteral("Dominance"), db::dbText}},
         {{50, QStringLiteral("arbre"), QStringLiteral("rare")}, {51, QStringLiteral("liane"), QStringLiteral("rare")}, {52, QStringLiteral("herbe"), QStringLiteral("rare")}}},
        {QStringLiteral("Observations"),
         {{QStringLiteral("ID Observation")}, {QStringLiteral("ID Collecteur")}, {QStringLiteral("ID Synonyme")},
          {QStringLiteral("Date observation"), db::dbText}, {QStringLiteral("Milieu"), db::dbText}},
         {{100, 7, 50, QStringLiteral("2001/05/04"), QStringLiteral("forêt")},
          {101, 8, 51, QStringLiteral("2001/05/05"), QStringLiteral("savane")},
          {102, 7, 99, QStringLiteral("2001/05/06"), QStringLiteral("forêt")},
          {103, 9, 52, QStringLiteral("2001/05/07"), QStringLiteral("marais")}}},
    };
}

import::TableCopy botanists()
{
    // The fields in order are: the target table, a flag, a list of columns to drop after the copy,
    // the older table and its key, target←older column pairs, the labels shown in the "Importation
    // des données" and "Transformation des données" statuses, the references as column→table, and
    // the remap statements.
    return {QStringLiteral("Collecteurs"), false, {}, QStringLiteral("Botanistes"), QStringLiteral("ID Bot"),
            {{QStringLiteral("Collecteur"), QStringLiteral("Nom")}, {QStringLiteral("Initiales"), QStringLiteral("Init")}},
            QStringLiteral("BOTANISTES"), QStringLiteral("Botanistes"), {}, {}};
}

import::TableCopy individuals()
{
    return {QStringLiteral("Individus"), false, {}, QStringLiteral("Plantes"), QStringLiteral("ID Plante"),
            {{QStringLiteral("Type Biologique"), QStringLiteral("Type")}, {QStringLiteral("Dominance"), QStringLiteral("Dominance")}},
            QStringLiteral("INDIVIDUS"), QStringLiteral("Individus"), {}, {}};
}

import::TableCopy observations()
{
    // The flag is set here only. This is the table whose rows without an imported individual the
    // first test expects to be removed and whose relation it expects back. ID Individus has no
    // reference entry, and ID Observateur points to Collecteurs, so this copy must run after
    // botanists().
    return {QStringLiteral("Observations"), true, {}, QStringLiteral("Observations"), QStringLiteral("ID Observation"),
            {{QStringLiteral("ID Observateur"), QStringLiteral("ID Collecteur")},
             {QStringLiteral("ID Individus"), QStringLiteral("ID Synonyme")},
             {QStringLiteral("Date Observation"), QStringLiteral("Date observation")},
             {QStringLiteral("Milieu"), QStringLiteral("Milieu")}},
            QStringLiteral("OBSERVATIONS"), QStringLiteral("OBSERVATIONS"),
            {{QStringLiteral("ID Observateur"), QStringLiteral("Collecteurs")}}, {}};
}

// SetUp opens and closes the base once, and the test stops there if it cannot be opened. After
// that, ImportIntoCopy and query() each open the file by its path. TearDown closes the shared
// context again in case a test left it open.
class CopyRemap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BaseContext::current().open(m_file.path()));
        BaseContext::current().close();
    }
    void TearDown() override { BaseContext::current().close(); }

    import::ImportOutcome run(const std::vector<import::TableCopy>& copies)
    {
        std::vector<import::Importer> importers;
        for (const import::TableCopy& copy : copies)
            importers.push_back([copy](OldBase& old, QStringList& report) { import::CopyTable(copy, old, report); });
        return import::ImportIntoCopy(m_file.path(), *m_old, importers);
    }
    // Opens a separate connection for each query and closes it before returning, so each check
    // reads what the import left in the file.
    QStringList query(const QString& sql)
    {
        db::DatabasePtr base = db::OpenDatabase(m_file.path());
        const QStringList lines = tableRows(*base, sql);
        base->Close();
        return lines;
    }

    // Members are built in declaration order, so m_host exists before m_installed takes its
    // address. Tests may replace m_old before calling run().
    support::NewBaseFile m_file{QStringLiteral("base.obx")};
    std::unique_ptr<OldBase> m_old = support::stagingBase(olderTables());
    RecordingHost m_host;
    services::Installed<registry::MainWindowHost> m_installed{&m_host};
};

TEST_F(CopyRemap, CopiesRemapsAndReportsRowByRow)
{
    // The order matters: observations' ID Observateur is remapped through Collecteurs, which has
    // to be copied first.
    const import::ImportOutcome outcome = run({botanists(), individuals(), observations()});
    // If the base was not replaced, the reason is printed and the rest of the test is skipped,
    // because every later query would read a base the import never wrote.
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();

    // Botanists: the duplicate name and the missing one refused, each named by its older key.
    EXPECT_EQ(query(QStringLiteral("SELECT IDKRX, Collecteur FROM Collecteurs ORDER BY IDKRX")),
              QStringList({QStringLiteral("7|Xandrel"), QStringLiteral("8|Velisse")}));
    // Four read (7, 8, 9, 10), two added (7, 8), two refused. The refused rows are named by their
    // older keys 9 and 10.
    const QString report = outcome.report.join(u'\n');
    EXPECT_TRUE(report.contains(QStringLiteral("Collecteurs : ligne refusée, Botanistes n° 9"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Collecteurs : ligne refusée, Botanistes n° 10"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Collecteurs : 4 lignes lues, 2 ajoutées, 2 refusées"))) << report.toStdString();

    // Observations: 102 has no imported individual, 103 an observer that was refused.
    EXPECT_EQ(query(QStringLiteral("SELECT O.IDKRX, I.IDKRX, C.IDKRX, O.Milieu FROM (Observations AS O "
                                   "INNER JOIN Individus AS I ON O.[ID Individus] = I.[ID Individus]) "
                                   "INNER JOIN Collecteurs AS C ON O.[ID Observateur] = C.[ID Collecteurs] ORDER BY O.IDKRX")),
              QStringList({QStringLiteral("100|50|7|forêt"), QStringLiteral("101|51|8|savane")}));
    EXPECT_EQ(query(QStringLiteral("SELECT Count(*) FROM Observations")), QStringList({QStringLiteral("2")}));
    EXPECT_EQ(query(QStringLiteral("SELECT Count(*) FROM Observations WHERE Locked=True")), QStringList({QStringLiteral("0")}));
    EXPECT_TRUE(report.contains(QStringLiteral("Observations : ligne n° 102 retirée, l'individu 99 n'a pas été importé"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Observations : ligne n° 103 retirée, ID Observateur 9 sans correspondance dans Collecteurs")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Observations : 4 lignes lues, 4 ajoutées, 0 refusées, 2 retirées"))) << report.toStdString();

    // One stamp for every row of a table.
    EXPECT_EQ(query(QStringLiteral("SELECT DISTINCT DateCreate FROM Observations")).size(), 1);
    EXPECT_EQ(query(QStringLiteral("SELECT Count(*) FROM Observations WHERE DateCreate <> DateModify")), QStringList({QStringLiteral("0")}));

    // Each step in its turn, then one line for each list field whose descriptors are rebuilt.
    const QString rebuilt = QStringLiteral("Constructions des descripteurs pour ");
    // The first two lines are shown once. Each copy then adds an Importation/Transformation pair,
    // using the two labels of its TableCopy in the order run() received them. The rebuild lines
    // come after all copies, and they include Collections even though no copy targets it.
    EXPECT_EQ(m_host.statuses,
              QStringList({QStringLiteral("Initialisation..."), QStringLiteral("Début de l'importation..."),
                           QStringLiteral("Importation des données BOTANISTES"), QStringLiteral("Transformation des données Botanistes"),
                           QStringLiteral("Importation des données INDIVIDUS"), QStringLiteral("Transformation des données Individus"),
                           QStringLiteral("Importation des données OBSERVATIONS"), QStringLiteral("Transformation des données OBSERVATIONS"),
                           rebuilt + QStringLiteral("Individus"), rebuilt + QStringLiteral("Individus"), rebuilt + QStringLiteral("Individus"),
                           rebuilt + QStringLiteral("Collections"), rebuilt + QStringLiteral("Observations"),
                           rebuilt + QStringLiteral("Observations"), rebuilt + QStringLiteral("Observations"),
                           rebuilt + QStringLiteral("Observations")}));

    // The work indexes are gone, the relation of the module table is back.
    db::DatabasePtr base = db::OpenDatabase(m_file.path());
    // Scans every index of every table; on failure the offending table is named. No index left
    // with the "ImportKRX_" prefix shows the work indexes were removed.
    for (const db::TableDefPtr& table : base->TableDefs())
        for (int i = 0; i < table->IndexCount(); ++i)
            EXPECT_FALSE(table->Indexes(i).Name().startsWith(QStringLiteral("ImportKRX_"))) << table->Name().toStdString();
    // The relation is looked for by name among all relations of the base.
    bool related = false;
    for (const db::RelationPtr& relation : base->Relations())
        related = related || relation->Name() == QStringLiteral("Observations");
    EXPECT_TRUE(related);
    base->Close();
}

TEST_F(CopyRemap, AReferenceWithoutCounterpartInAnOptionalColumnBecomesNull)
{
    // Taxa whose valid taxon is an older key: 11 names one never imported.
    m_old = support::stagingBase({{QStringLiteral("Taxa"),
                                   {{QStringLiteral("ID Taxon")}, {QStringLiteral("Nom"), db::dbText}, {QStringLiteral("ID TaxVal")}},
                                   {{10, QStringLiteral("Inga alba"), 10}, {11, QStringLiteral("Inga nigra"), 77}}}});
    // "Nom" feeds both Taxon and Nom Complet. "ID TaxSup" is in the list of columns to drop. ID
    // Valid refers back to Taxons itself. The UPDATE joins on IDKRX, which holds the older key, so
    // for row 10 the value 10 becomes row 10's new ID Taxons; 77 matches no IDKRX.
    const import::TableCopy taxa{QStringLiteral("Taxons"), false, {QStringLiteral("ID TaxSup")}, QStringLiteral("Taxa"), QStringLiteral("ID Taxon"),
                                 {{QStringLiteral("Taxon"), QStringLiteral("Nom")}, {QStringLiteral("Nom Complet"), QStringLiteral("Nom")},
                                  {QStringLiteral("ID Valid"), QStringLiteral("ID TaxVal")}},
                                 QStringLiteral("TAXONS"), QStringLiteral("Taxons"), {{QStringLiteral("ID Valid"), QStringLiteral("Taxons")}},
                                 {QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Valid] = Taxons_1.IDKRX "
                                                 "SET Taxons.[ID Valid] = [Taxons_1].[ID Taxons]")}};
    const import::ImportOutcome outcome = run({taxa});
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    // The LEFT JOIN keeps row 11 with no valid taxon, giving "11|". Row 10 is its own valid taxon,
    // giving "10|10".
    EXPECT_EQ(query(QStringLiteral("SELECT T.IDKRX, V.IDKRX FROM Taxons AS T LEFT JOIN Taxons AS V ON T.[ID Valid] = V.[ID Taxons] ORDER BY T.IDKRX")),
              QStringList({QStringLiteral("10|10"), QStringLiteral("11|")}));
    EXPECT_TRUE(outcome.report.contains(QStringLiteral("Taxons : ligne n° 11, ID Valid 77 sans correspondance dans Taxons, laissé vide")))
        << outcome.report.join(u'\n').toStdString();
    // The work column is gone, IDKRX stays.
    db::DatabasePtr base = db::OpenDatabase(m_file.path());
    // FindField giving nullptr shows the listed column was dropped, while the IDKRX column holding
    // older keys is kept.
    EXPECT_EQ(base->TableDefs(QStringLiteral("Taxons")).FindField(QStringLiteral("ID TaxSup")), nullptr);
    EXPECT_NE(base->TableDefs(QStringLiteral("Taxons")).FindField(QStringLiteral("IDKRX")), nullptr);
    base->Close();
}

// A reference to a table imported before takes that row's new key as it is copied; one that
// names no imported row in an optional column is left empty and reported after the copy's own
// lines; a Null stays Null unreported.
TEST_F(CopyRemap, AnOptionalReferenceToAnEarlierTableTakesTheNewKeyOrIsLeftEmpty)
{
    std::vector<StagingTable> tables = olderTables();
    // tables[1] is Plantes. The extra ID Bot column gives each plant a botanist key: 8 is
    // imported, 77 does not exist, and the third value is Null.
    tables[1].columns.push_back({QStringLiteral("ID Bot")});
    tables[1].rows = {{50, QStringLiteral("arbre"), QStringLiteral("rare"), 8},
                      {51, QStringLiteral("liane"), QStringLiteral("rare"), 77},
                      {52, QStringLiteral("herbe"), QStringLiteral("rare"), QVariant()}};
    m_old = support::stagingBase(tables);
    import::TableCopy plants = individuals();
    plants.columns.push_back({QStringLiteral("ID Déterminations"), QStringLiteral("ID Bot")});
    // Replaces the empty reference list of individuals(), so ID Déterminations is remapped through
    // Collecteurs, which run() copies first.
    plants.references = {{QStringLiteral("ID Déterminations"), QStringLiteral("Collecteurs")}};
    const import::ImportOutcome outcome = run({botanists(), plants});
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    // "Is Null" reads 0 for false and -1 for true. Row 50 gets Velisse's new key, 8→Velisse. Rows
    // 51 and 52 both end Null, but only 51 is reported.
    EXPECT_EQ(query(QStringLiteral("SELECT I.IDKRX, C.Collecteur, I.[ID Déterminations] Is Null FROM Individus AS I "
                                   "LEFT JOIN Collecteurs AS C ON I.[ID Déterminations] = C.[ID Collecteurs] ORDER BY I.IDKRX")),
              QStringList({QStringLiteral("50|Velisse|0"), QStringLiteral("51||-1"), QStringLiteral("52||-1")}));
    const QStringList lines = outcome.report.filter(QStringLiteral("Individus : "));
    // Exactly two lines: the reference warning comes before the summary, and there is no line for
    // the Null of row 52. That is why the summary counts 1 reference left empty.
    ASSERT_EQ(lines.size(), 2) << outcome.report.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Individus : ligne n° 51, ID Déterminations 77 sans correspondance dans Collecteurs, laissé vide"));
    EXPECT_EQ(lines[1], QStringLiteral("Individus : 3 lignes lues, 3 ajoutées, 0 refusées, 0 retirées, 1 références laissées vides"));
}

// An older base without the table: the target is emptied, nothing copied, the import goes on.
TEST_F(CopyRemap, AMissingOlderTableIsReportedAndTheImportGoesOn)
{
    // An older base with no tables at all; each copy reports its own missing table and the outcome
    // is still replaced.
    m_old = support::stagingBase({});
    const import::ImportOutcome outcome = run({botanists(), individuals()});
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    EXPECT_TRUE(outcome.report.contains(QStringLiteral("Collecteurs : table Botanistes absente de l'ancienne base, rien importé")))
        << outcome.report.join(u'\n').toStdString();
    EXPECT_TRUE(outcome.report.contains(QStringLiteral("Individus : table Plantes absente de l'ancienne base, rien importé")))
        << outcome.report.join(u'\n').toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT Count(*) FROM Collecteurs")), QStringList({QStringLiteral("0")}));
}

// A value that cannot be read or taken leaves its column unset and is reported; the row stays.
TEST_F(CopyRemap, AColumnValueNotTakenIsReportedAndTheRowKept)
{
    import::TableCopy copy = botanists();
    // Botanistes has no Organisation column, so every row read gets one report line.
    copy.columns.push_back({QStringLiteral("Organisme"), QStringLiteral("Organisation")});
    const import::ImportOutcome outcome = run({copy});
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT IDKRX FROM Collecteurs WHERE Organisme Is Null ORDER BY IDKRX")),
              QStringList({QStringLiteral("7"), QStringLiteral("8")}));
    // There are four lines though only rows 7 and 8 are added, so the report is made for refused
    // rows 9 and 10 too. Organisme is left Null on the kept rows.
    EXPECT_EQ(outcome.report.filter(QStringLiteral("Organisme non repris")).size(), 4) << outcome.report.join(u'\n').toStdString();
    // Row 7 has exactly one such line, and the reason text follows the colon.
    EXPECT_EQ(outcome.report.filter(QStringLiteral("Collecteurs : Botanistes n° 7, Organisme non repris : ")).size(), 1)
        << outcome.report.join(u'\n').toStdString();
}

// A refused statement undoes the whole table's copy, the emptying included.
TEST(CopyRemapTransaction, ARefusedStatementLeavesTheTableAsItWas)
{
    // Unlike the fixture, this test calls CopyTable directly, so it writes into the base opened
    // here as MainDB().
    support::ContextBase base;
    ASSERT_TRUE(base.opened());
    db::Database& db = *MainDB();
    // A row inserted beforehand shows whether the emptying of Collecteurs was undone.
    db.Execute(QStringLiteral("INSERT INTO Collecteurs (Collecteur, Initiales) VALUES (\"Avant\", \"AV\")"));
    const std::unique_ptr<OldBase> old = support::stagingBase(olderTables());
    import::TableCopy copy = botanists();
    // The remap statement names a column absent from Collecteurs, so it fails after the rows are
    // copied. The db::Error comes out of CopyTable uncaught.
    copy.remaps = {QStringLiteral("UPDATE Collecteurs SET NoSuchColumn = 1")};
    QStringList report;
    EXPECT_THROW(import::CopyTable(copy, *old, report), db::Error);
    // Only "Avant" remains: the emptying and the four copied rows are both rolled back.
    EXPECT_EQ(tableRows(db, QStringLiteral("SELECT Collecteur FROM Collecteurs")), QStringList({QStringLiteral("Avant")}));
}

} // namespace
