// The import of individuals, identifications, herbarium specimens, inventories, images,
// observations and collections from a small older base: which rows come, where they hang,
// what their references become when the older key names nothing, and what the report says.

#include <gtest/gtest.h>

#include "common/dates.h"
#include "common/qstring_print.h"
#include "import/copy_remap.h"
#include "import/import_identifications.h"
#include "import/import_herbiers.h"
#include "import/old_base.h"
#include "older_records_fixture.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "importer_run.h"

namespace {

using olderrecords::s;

// Each case gives an older duplicates text and the list form NormaliseDuplicates must return.
// Items are joined by ';', and a repeat that differs only in letter case is kept once: "CAY, cay,
// CAY" gives "CAY", and so does "CAY, " written 200 times.
TEST(DuplicatesText, IsBroughtToTheListForm)
{
    struct Case
    {
        QString older;
        QString expected;
    };
    const Case cases[] = {
        // Items separated by commas, periods or semicolons; blanks do not separate.
        {s("CAY, P, NY"), s("CAY;P;NY")},
        {s("CAY (2) P"), s("CAY P")},
        {s("P Z, K (spé)"), s("P;Z;spé. K")},
        {s("CAY, cay, CAY"), s("CAY")},
        {s("U.S."), s("U;S")},
        // The spellings of "spé." (rows 1 to 12), also inside a word.
        {s("MO spe"), s("MO spé.")},
        {s("D.S., P"), s("DS;P")},
        {s("spéc. K"), s("spé. K")},
        {s("Spé K"), s("spé. K")},
        {s("Br, P"), s("BR;P")},
        {s("sp K"), s("spé. K")},
        {s("Sp.K"), s("spé.;K")},
        {s("SP"), s("spé.")},
        {s("Inspection"), s("Inspé. tion")},
        // The pairs that a blank separates (rows 27 to 31), and "ref".
        {s("NY MO"), s("NY;MO")},
        {s("P Z"), s("P;Z")},
        {s("CAY NY"), s("CAY;NY")},
        {s("CAY US"), s("CAY;US")},
        {s("U NY"), s("U;NY")},
        {s("ref P"), s("Ref. P")},
        // Counts, names and stray characters that go.
        {s("0AY, MO (2), MPU(2)"), s("CAY;MO;MPU")},
        {s("Orvendal P"), s("P")},
        {QString::fromUtf16(u"CAY\u00B6\u00DF@\u00B4\u0004, P"), s("CAY;P")},
        {QString::fromUtf16(u"\u20AC\u00F6\u00DF@\u00B2\u0005NY"), s("NY")},
        {QString::fromUtf16(u"P|Z\u00DE"), s("PZ")},
        {QString::fromUtf16(u"P\0Z", 3), s("PZ")},
        // Texts that the rules empty.
        {QString(), QString()},
        {s("+"), QString()},
        {s(";;. ,, ;"), QString()},
        {s("CAY, ").repeated(200), s("CAY")},
    };
    // The older text is printed with a failure so that the failing case can be found among the
    // others.
    for (const Case& c : cases)
        EXPECT_EQ(import::NormaliseDuplicates(c.older), c.expected) << c.older.toStdString();
}

// IdentificationDateText builds the text from whichever parts are usable. A day of 0 or a month of
// -1 is dropped, and strings are read like numbers. A missing month lets the day take its place
// ("1998/12"). A year alone stays as given ("98"). Three nulls give "3000/01/01".
TEST(IdentificationDate, IsBuiltFromYearMonthAndDay)
{
    // A null QVariant, for a column that holds no value.
    const QVariant none;
    struct Case
    {
        QVariant year, month, day;
        const char* expected;
    };
    const Case cases[] = {
        {1998, 3, 0, "1998/03"},
        {1998, none, 12, "1998/12"},
        {2001, 7, 9, "2001/07/09"},
        {98, none, none, "98"},
        {none, 4, none, "/04"},
        {1998, -1, 5, "1998/05"},
        {s("1998"), s("3"), s("12"), "1998/03/12"},
        {1998, s(""), s(""), "1998"},
        {none, none, none, "3000/01/01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(import::IdentificationDateText(c.year, c.month, c.day), s(c.expected)) << c.expected;
}

// OlderDateText keeps only the day, as yyyy/MM/dd, from a date value or from a string in the
// yyyy/MM/dd hh:mm:ss form. "04/05/2001", the year 0000 and null give null rather than a guessed
// reading.
TEST(OlderDate, IsTheDayOfTheValueNeverARegionalText)
{
    struct Case
    {
        QVariant older;
        QVariant expected;
    };
    const Case cases[] = {
        {olderrecords::day(2001, 5, 4), s("2001/05/04")},
        {olderrecords::day(9999, 12, 31), s("9999/12/31")},
        {olderrecords::day(1850, 3, 4), s("1850/03/04")},
        {QDateTime(QDate(100, 1, 1), QTime(0, 0)), s("0100/01/01")},
        {s("2001/05/04 10:30:00"), s("2001/05/04")},
        {s("04/05/2001"), QVariant()},
        {s("0000/01/01 00:00:00"), QVariant()},
        {QVariant(), QVariant()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(import::OlderDateText(c.older), c.expected) << c.older.toString().toStdString();
}

// Each test imports the staging base built from olderrecords::olderTables into a new base file,
// using the importers in the driver's order. It then queries that file. Members are built in their
// declared order before SetUp runs, so m_old exists when the import starts.
class OlderRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The import must replace the base file. A fatal failure here skips the test body, so no
        // test queries a file the import did not write.
        const import::ImportOutcome outcome = import::ImportIntoCopy(m_file.path(), *m_old, olderrecords::importers());
        ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
        // The report lines are joined so that expectReported can search them with contains. That
        // matches any substring, so a wanted line also passes when it appears inside a longer one.
        m_report = outcome.report.join(u'\n');
    }
    // Closes the base that BaseContext holds as current, after every test.
    void TearDown() override { BaseContext::current().close(); }

    // Judging by the expected values, support::fileRows returns each row as its columns joined by
    // '|', with null shown as <null>.
    QStringList rows(const QString& sql) const { return support::fileRows(m_file.path(), sql); }
    // The new key of the row of `table` copied from the older key.
    QString newKey(const QString& table, int older)
    {
        // The new key column is "ID " followed by the table name. For example, newKey("Herbiers",
        // 300) selects [ID Herbiers] from [Herbiers] WHERE IDKRX = 300.
        const QStringList found = rows(QStringLiteral("SELECT [ID %1] FROM [%1] WHERE IDKRX = %2").arg(table).arg(older));
        // Zero or several matches give "none", so a missing or doubled copy makes the comparison
        // that uses it fail.
        return found.size() == 1 ? found.front() : QStringLiteral("none");
    }
    void expectReported(const QString& line) { EXPECT_TRUE(m_report.contains(line)) << line.toStdString(); }

    support::NewBaseFile m_file{QStringLiteral("base.obx"), support::Plugins::Program};
    std::unique_ptr<OldBase> m_old = support::stagingBase(olderrecords::olderTables());
    QString m_report;
};

// Only individuals whose ID Synonyme is their own key and whose type is known come: 50, 54, 55 and
// 56. 51 is a synonym of 50, 52 has no synonym, and 53 is of type 9, which is not in TypesBiol.
TEST_F(OlderRecords, IndividualsAndTheirInventories)
{
    // Own synonyms of a known biological type, read whatever the letter case of its column.
    EXPECT_EQ(rows(s("SELECT IDKRX, [Type Biologique], Dominance FROM Individus ORDER BY IDKRX")),
              QStringList({s("50|Phanérophyte|< Inconnue >"), s("54|Liane|< Inconnue >"), s("55|Liane|< Inconnue >"),
                           s("56|Phanérophyte|< Inconnue >")}));
    // Four lines are read, not the seven of the older table, so rows left out by the selection are
    // counted neither as refused nor as removed.
    expectReported(s("Individus : 4 lignes lues, 4 ajoutées, 0 refusées, 0 retirées"));

    // One inventory per older individual; the synonym's is not current; the plot remapped,
    // observer 0 and the day of the import.
    const QString today = NowStamp().left(10);
    // Synonym 51 gets an inventory hung on individual 50. The last column compares the
    // individual's current inventory with this one, which gives -1 for 50 and 56 and 0 for 51.
    // Date Inventaire is compared with today's date and yields -1.
    EXPECT_EQ(rows(s("SELECT V.IDKRX, I.IDKRX, L.IDKRX, V.Identifiant, V.X, V.Y, V.[ID Observateur], V.[Date Inventaire] = '%1', "
                     "I.[ID Inventaires] = V.[ID Inventaires] FROM (Inventaires AS V INNER JOIN Individus AS I ON V.[ID Individus] = "
                     "I.[ID Individus]) INNER JOIN Localités AS L ON V.[ID Parcelle] = L.[ID Localités] ORDER BY V.IDKRX")
                       .arg(today)),
              QStringList({s("50|50|30|A1|1.5|2.5|0|-1|-1"), s("51|50|31|A2|<null>|<null>|0|-1|0"), s("56|56|31|A7|<null>|<null>|0|-1|-1")}));
    // Neither gets an inventory: 54 names place 99, which is not in Georef, and 55 names no place.
    EXPECT_EQ(rows(s("SELECT IDKRX FROM Individus WHERE [ID Inventaires] Is Null ORDER BY IDKRX")), QStringList({s("54"), s("55")}));
    // Individual 52 has a null ID Synonyme, so its inventory row is refused rather than removed.
    expectReported(s("Inventaires : ligne refusée, Individus n° 52"));
    expectReported(s("Inventaires : ligne n° 53 retirée, l'individu 53 n'a pas été importé"));
    expectReported(s("Inventaires : ligne n° 54 retirée, ID Parcelle 99 sans correspondance dans Localités"));
    expectReported(s("Inventaires : ligne refusée, Individus n° 55"));
    // Of the 7 rows read, 52 and 55 are refused, which leaves 5 added. Of these, 53 and 54 are
    // removed, so 50, 51 and 56 remain in the table.
    expectReported(s("Inventaires : 7 lignes lues, 5 ajoutées, 2 refusées, 2 retirées"));
}

TEST_F(OlderRecords, IdentificationsFindTheirIndividualTaxonDeterminerAndSpecimen)
{
    // Identification 200 was made on synonym 51 and lands on 50. Identification 206 was made by
    // botanist 10 and shows collector 7, the same person. Identification 205 has no date parts and
    // gets "3000/01/01", and 206's year 98 stays "98".
    EXPECT_EQ(rows(s("SELECT D.IDKRX, I.IDKRX, T.IDKRX, C.IDKRX, D.[Date Détermination], D.Notes FROM ((Déterminations AS D "
                     "INNER JOIN Individus AS I ON D.[ID Individus] = I.[ID Individus]) INNER JOIN Taxons AS T ON D.[ID Taxons] = T.[ID Taxons]) "
                     "INNER JOIN Collecteurs AS C ON D.[ID Déterminateur] = C.[ID Collecteurs] ORDER BY D.IDKRX")),
              QStringList({s("200|50|20|7|1998/03|par le synonyme"), s("201|50|21|8|1998/12|<null>"), s("205|56|21|8|3000/01/01|<null>"),
                           s("206|54|20|7|98|<null>")}));
    // Made on a specimen: the specimen's child; an older specimen that is no specimen here: none.
    EXPECT_EQ(rows(s("SELECT IDKRX, KeyParent FROM Déterminations ORDER BY IDKRX")),
              QStringList({s("200|<null>"), s("201|%1-Herbiers").arg(newKey(s("Herbiers"), 300)), s("205|<null>"), s("206|<null>")}));
    // Of two valid identifications the lowest new key is current; none valid leaves none.
    EXPECT_EQ(rows(s("SELECT I.IDKRX, D.IDKRX FROM Individus AS I LEFT JOIN Déterminations AS D ON I.[ID Déterminations] = D.[ID Déterminations] "
                     "ORDER BY I.IDKRX")),
              QStringList({s("50|200"), s("54|206"), s("55|<null>"), s("56|<null>")}));
    expectReported(s("Déterminations : ligne n° 202 retirée, l'individu 52 n'a pas été importé"));
    expectReported(s("Déterminations : ligne n° 203 retirée, ID Déterminateur 9 sans correspondance dans Collecteurs"));
    expectReported(s("Déterminations : ligne n° 204 retirée, ID Taxons 29 sans correspondance dans Taxons"));
    // All 7 rows are added and then 202, 203 and 204 are removed, which leaves the four
    // identifications listed above.
    expectReported(s("Déterminations : 7 lignes lues, 7 ajoutées, 0 refusées, 3 retirées"));
}

TEST_F(OlderRecords, SpecimensAndImages)
{
    // Only observations with a N° herbier become specimens. A parts count of "3" is kept, while
    // "0", "-2" and null give 100. A duplicates text that is null or that the rules empty ("+")
    // gives "< Collection >".
    EXPECT_EQ(rows(s("SELECT H.IDKRX, I.IDKRX, C.IDKRX, H.Référence, H.Qualif, H.[Date Récolte], H.Etat, H.NbParts, H.Duplicatas, H.Contenu, "
                     "H.Commentaire, H.[Notes Ecologie], H.Etiquette FROM (Herbiers AS H INNER JOIN Individus AS I ON H.[ID Individus] = "
                     "I.[ID Individus]) INNER JOIN Collecteurs AS C ON H.[ID Récolteur] = C.[ID Collecteurs] ORDER BY H.IDKRX")),
              QStringList({s("300|50|7|1001|a|2001/05/04|Bon|3|P;Z;spé. K|Feuilles;Rameaux|feuilles|sous-bois|true"),
                           s("301|56|8|1002|<null>|1850/03/04|Bon|100|< Collection >|Feuilles;Rameaux|<null>|<null>|false"),
                           s("306|54|7|1007|<null>|2004/02/03|Bon|100|< Collection >|Feuilles;Rameaux|<null>|<null>|false"),
                           s("33871|56|8|1006|<null>|9999/12/31|Bon|100|NY|Feuilles;Rameaux|<null>|<null>|false")}));
    expectReported(s("Herbiers : ligne n° 302 retirée, l'individu 52 n'a pas été importé"));
    expectReported(s("Herbiers : ligne n° 303 retirée, ID Récolteur 9 sans correspondance dans Collecteurs"));
    expectReported(s("Herbiers : ligne refusée, ID Observation n° 304"));
    // Seven observations have a N° herbier. 304 is refused for its missing date. Of the 6 added,
    // 302 and 303 are removed, which leaves 300, 301, 306 and 33871.
    expectReported(s("Herbiers : 7 lignes lues, 6 ajoutées, 1 refusées, 2 retirées"));

    // Images have no file name, and the column that requires one stays required only
    // where it can.
    EXPECT_EQ(rows(s("SELECT M.IDKRX, I.IDKRX, C.IDKRX, M.[Date Photo], M.[Nom de Fichier] Is Null FROM (Images AS M INNER JOIN Individus AS I "
                     "ON M.[ID Individus] = I.[ID Individus]) INNER JOIN Collecteurs AS C ON M.[ID Photographe] = C.[ID Collecteurs] ORDER BY M.IDKRX")),
              QStringList({s("300|50|7|2001/05/04|-1")}));
    // Images come from observations whose Photo is true: 300, 302, 303 and 304. After the removals
    // and the refusal below, only 300 is left.
    expectReported(s("Images : ligne n° 302 retirée, l'individu 52 n'a pas été importé"));
    expectReported(s("Images : ligne n° 303 retirée, ID Photographe 9 sans correspondance dans Collecteurs"));
    expectReported(s("Images : ligne refusée, ID Observation n° 304"));
    expectReported(s("Images : les images importées n'ont pas de nom de fichier, le champ Nom de Fichier reste facultatif"));
}

TEST_F(OlderRecords, ObservationsAndCollections)
{
    // The twelve columns after the date, none given: the lookups name no row.
    const QString empty = s("|<null>").repeated(12);
    // Observation 305 was made by botanist 10 and shows collector 7. Observation 301's four
    // lookups of 9 name nothing and come out as null, as do the empty columns of the observations
    // that give none.
    EXPECT_EQ(rows(s("SELECT O.IDKRX, I.IDKRX, C.IDKRX, O.[Date Observation], O.Phénologie, O.[Type Mort], O.[Cause Mort], O.Milieu, O.DBH, "
                     "O.DBHMult, O.Circonférence, O.CircMult, O.Hauteur, O.[Notes Ecologie], O.[Notes diverses], O.KeyParent "
                     "FROM (Observations AS O INNER JOIN Individus AS I ON O.[ID Individus] = I.[ID Individus]) "
                     "INNER JOIN Collecteurs AS C ON O.[ID Observateur] = C.[ID Collecteurs] ORDER BY O.IDKRX")),
              QStringList({s("300|50|7|2001/05/04|Floraison|Sur pied|Chablis|Forêt|12.5|12/14|40|40/44|18|sous-bois|fleurs blanches|<null>"),
                           s("301|56|8|1850/03/04") + empty, s("305|56|7|2003/01/02") + empty, s("306|54|7|2004/02/03") + empty,
                           s("307|54|8|2004/02/04") + empty, s("308|56|7|2005/06/07") + empty, s("33871|56|8|9999/12/31") + empty}));
    expectReported(s("Observations : ligne refusée, ID Observation n° 304"));
    expectReported(s("Observations : ligne n° 303 retirée, ID Observateur 9 sans correspondance dans Collecteurs"));

    // Only observations of a collection; under the specimen made from the same observation.
    EXPECT_EQ(rows(s("SELECT L.IDKRX, I.IDKRX, C.IDKRX, B.IDKRX, L.[Date Collecte], L.Titre, L.[Notes Ecologie], L.KeyParent "
                     "FROM ((Collections AS L INNER JOIN Individus AS I ON L.[ID Individus] = I.[ID Individus]) "
                     "INNER JOIN Collecteurs AS C ON L.[ID Collecteur] = C.[ID Collecteurs]) "
                     "INNER JOIN Collecteurs AS B ON L.[ID Botaniste] = B.[ID Collecteurs] ORDER BY L.IDKRX")),
              QStringList({s("300|50|7|8|2001/05/04|Mission Saül|sous-bois|%1-Herbiers").arg(newKey(s("Herbiers"), 300)),
                           s("305|56|7|8|2003/01/02|Mission Saül|<null>|<null>")}));
    // An observation without a date is refused alike by both.
    expectReported(s("Collections : ligne refusée, ID Observation n° 304"));
    // Seven observations name a collection. 304 is refused for its date, and 307 is refused
    // because collection 3 is not in the older base.
    expectReported(s("Collections : ligne n° 302 retirée, l'individu 52 n'a pas été importé"));
    expectReported(s("Collections : ligne refusée, ID Observation n° 307"));
    expectReported(s("Collections : ligne n° 303 retirée, ID Collecteur 9 sans correspondance dans Collecteurs"));
    // Collection 4 belongs to botanist 9, who names no collector, so observation 308 is removed
    // although its own collector, 7, is known.
    expectReported(s("Collections : ligne n° 308 retirée, ID Botaniste 9 sans correspondance dans Collecteurs"));
    // The 5 added rows lose 302, 303 and 308, which leaves 300 and 305. Both are in collection 1,
    // whose botanist 8 appears as B.IDKRX.
    expectReported(s("Collections : 7 lignes lues, 5 ajoutées, 2 refusées, 3 retirées"));
}

TEST_F(OlderRecords, EveryTargetKeepsIDKRXAndNoWorkColumn)
{
    // Every value given fits its column.
    EXPECT_FALSE(m_report.contains(s("non repris"))) << m_report.toStdString();
    // The file is opened directly to read its table definitions, and it is closed before rows
    // queries it again.
    db::DatabasePtr base = db::OpenDatabase(m_file.path());
    for (const char* table : {"Individus", "Déterminations", "Herbiers", "Inventaires", "Images", "Observations", "Collections"}) {
        SCOPED_TRACE(table);
        const db::TableDef& def = base->TableDefs(s(table));
        EXPECT_NE(def.FindField(s("IDKRX")), nullptr);
        EXPECT_EQ(def.FindField(s("IDHerbier")), nullptr);
        EXPECT_EQ(def.FindField(s("Valid")), nullptr);
    }
    base->Close();
    // No imported observation is left with Locked set.
    EXPECT_EQ(rows(s("SELECT Count(*) FROM Observations WHERE Locked=True")), QStringList({s("0")}));
}

} // namespace
