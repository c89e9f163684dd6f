// The taxa of an older base: names and authors split by rank code, the valid taxon and the
// parent remapped to new keys, the rank links rebuilt, the work columns gone.

#include <gtest/gtest.h>

#include "import/import_taxa.h"
#include "importer_run.h"

namespace {

using support::shown;
using support::StagingTable;

// The cases show the rules by rank. Ranks 8, 13 and 14 keep the short name as the taxon and take
// the authors after it in the full name; rank 7 gives Null authors. Rank 20 turns "Inga alba" into
// "alba" but keeps a name without a blank whole. Ranks 21, 22 and 24 keep the text from "subsp.",
// "var." or "cv." on, matched in exact case; "Var." therefore keeps the whole name, though the
// authors are still cut. Authors lose their outer blanks, so "Ingeae  Benth. " gives "Benth.".
// Above 24, or with no rank, the full name is left unchanged as the authors.
TEST(SplitTaxonName, NamesAndAuthorsByRankCode)
{
    // QVariant inputs so that a case can give a null full name or a null rank.
    struct Case
    {
        QVariant shortName, fullName, rank;
        QString taxon, authors;
    };
    const QVariant none;
    const std::vector<Case> cases = {
        {QStringLiteral("Inga"), QStringLiteral("Inga X."), 13, QStringLiteral("Inga"), QStringLiteral("X.")},
        {QStringLiteral("Inga alba"), QStringLiteral("Inga alba X."), 20, QStringLiteral("alba"), QStringLiteral("X.")},
        {QStringLiteral("Inga alba var. minor"), QStringLiteral("Inga alba X. var. minor Y."), 22, QStringLiteral("var. minor"), QStringLiteral("Y.")},
        // A species without a blank keeps its whole name.
        {QStringLiteral("Inga"), QStringLiteral("Inga Willd."), 20, QStringLiteral("Inga"), QStringLiteral("Willd.")},
        // The rank word in another case: the name stays, the authors are cut after the name.
        {QStringLiteral("Inga alba Var. minor"), QStringLiteral("Inga alba Var. minor Y."), 22, QStringLiteral("Inga alba Var. minor"), QStringLiteral("Y.")},
        {QStringLiteral("Inga alba subsp. nana"), QStringLiteral("Inga alba subsp. nana Benth."), 21, QStringLiteral("subsp. nana"), QStringLiteral("Benth.")},
        {QStringLiteral("Rosa cv. Peace"), QStringLiteral("Rosa cv. Peace Meilland"), 24, QStringLiteral("cv. Peace"), QStringLiteral("Meilland")},
        {QStringLiteral("Plantae"), QStringLiteral("Plantae Haeckel"), 7, QStringLiteral("Plantae"), QStringLiteral("<null>")},
        {QStringLiteral("Fabales"), QStringLiteral("Fabales Bromhead"), 8, QStringLiteral("Fabales"), QStringLiteral("Bromhead")},
        {QStringLiteral("Ingeae "), QStringLiteral("Ingeae  Benth. "), 14, QStringLiteral("Ingeae "), QStringLiteral("Benth.")},
        // Above 24 and without a code: the copy as it was.
        {QStringLiteral("Inga sp. 1"), QStringLiteral("Inga sp. 1 (herb.)"), 30, QStringLiteral("Inga sp. 1"), QStringLiteral("Inga sp. 1 (herb.)")},
        {QStringLiteral("Inga"), QStringLiteral("Inga X."), none, QStringLiteral("Inga"), QStringLiteral("Inga X.")},
        // No authors left: Null, never an empty text.
        {QStringLiteral("Inga"), QStringLiteral("Inga"), 13, QStringLiteral("Inga"), QStringLiteral("<null>")},
        {QStringLiteral("Inga alba"), none, 20, QStringLiteral("alba"), QStringLiteral("<null>")},
    };
    // The full name and rank go into the failure message to identify the case.
    for (const Case& c : cases) {
        const import::TaxonName name = import::SplitTaxonName(c.shortName, c.fullName, c.rank);
        EXPECT_EQ(shown(name.taxon), c.taxon) << c.fullName.toString().toStdString() << " / " << c.rank.toString().toStdString();
        EXPECT_EQ(shown(name.authors), c.authors) << c.fullName.toString().toStdString() << " / " << c.rank.toString().toStdString();
    }
}

// RangTax and ID TaxSup exist here for the import to work from; the tests check that neither
// remains in Taxons afterwards.
StagingTable taxa(std::vector<std::vector<QVariant>> rows)
{
    return {QStringLiteral("Taxa"),
            {{QStringLiteral("ID Taxon")},
             // Memo, so that the fixtures can hold texts longer than the new columns take.
             {QStringLiteral("nom abrégé"), db::dbMemo},
             {QStringLiteral("Nom Complet"), db::dbMemo},
             {QStringLiteral("Notes"), db::dbMemo},
             {QStringLiteral("ID TaxVal")},
             {QStringLiteral("RangTax")},
             {QStringLiteral("ID TaxSup")}},
            std::move(rows)};
}

// Runs ImportTaxons alone on a single staging table and returns its report lines.
class ImportTaxa : public support::ImporterRun
{
protected:
    QStringList importTaxa(const StagingTable& table)
    {
        return run({table}, {[](OldBase& old, QStringList& report) { import::ImportTaxons(old, report); }});
    }
};

TEST_F(ImportTaxa, RankLinksFollowTheParentsInNewKeys)
{
    const QVariant none;
    // The expected rows show that the rank links follow the parent keys, not the valid taxon.
    // Taxon 45 is a synonym of 41, yet its genus link is 45 itself and its family link is 40. The
    // subspecies 43 is its own infra link. The synonym 44 gets no link, because neither of its
    // keys has a match. Nom Complet takes the short name, the authors keep their quotes and
    // brackets, and Notes goes to Commentaire.
    const QStringList report = importTaxa(taxa({
        {40, QStringLiteral("Fabaceae"), QStringLiteral("Fabaceae Lindl."), QStringLiteral("famille"), 40, 9, none},
        {41, QStringLiteral("Inga"), QStringLiteral("Inga Mill."), none, 41, 13, 40},
        {42, QStringLiteral("Inga alba"), QStringLiteral("Inga alba (Sw.) Willd."), none, 42, 20, 41},
        {43, QStringLiteral("Inga alba subsp. nana"), QStringLiteral("Inga alba subsp. nana Benth."), none, 42, 21, 42},
        // A synonym whose valid taxon and parent the older base does not hold.
        {44, QStringLiteral("Inga nigra"), QStringLiteral("Inga nigra \"Aubl.\" [ms]"), none, 77, 20, 78},
        {45, QStringLiteral("Pithecellobium"), QStringLiteral("Pithecellobium Mart."), none, 41, 13, 40},
    }));
    // Rank links and valid taxa read back through the older keys of the rows they name.
    EXPECT_EQ(query(QStringLiteral(
                  "SELECT T.IDKRX, T.Taxon, T.Auteurs, T.[Nom Complet], V.IDKRX, F.IDKRX, G.IDKRX, E.IDKRX, I.IDKRX, T.Commentaire FROM ((((Taxons AS T "
                  "LEFT JOIN Taxons AS V ON T.[ID Valid] = V.[ID Taxons]) LEFT JOIN Taxons AS F ON T.[ID Famille] = F.[ID Taxons]) "
                  "LEFT JOIN Taxons AS G ON T.[ID Genre] = G.[ID Taxons]) LEFT JOIN Taxons AS E ON T.[ID Espèce] = E.[ID Taxons]) "
                  "LEFT JOIN Taxons AS I ON T.[ID Infra] = I.[ID Taxons] ORDER BY T.IDKRX")),
              QStringList({
                  QStringLiteral("40|Fabaceae|Lindl.|Fabaceae|40|40|<null>|<null>|<null>|famille"),
                  QStringLiteral("41|Inga|Mill.|Inga|41|40|41|<null>|<null>|<null>"),
                  QStringLiteral("42|alba|(Sw.) Willd.|Inga alba|42|40|41|42|<null>|<null>"),
                  QStringLiteral("43|subsp. nana|Benth.|Inga alba subsp. nana|42|40|41|42|43|<null>"),
                  QStringLiteral("44|nigra|\"Aubl.\" [ms]|Inga nigra|<null>|<null>|<null>|<null>|<null>|<null>"),
                  QStringLiteral("45|Pithecellobium|Mart.|Pithecellobium|41|40|45|<null>|<null>|<null>"),
              }));
    const QString lines = report.join(u'\n');
    // Each unmatched older key gives its own line naming the row, the column and the key. The
    // field is left empty and the row is kept.
    EXPECT_TRUE(lines.contains(QStringLiteral("Taxons : ligne n° 44, ID Valid 77 sans correspondance dans Taxons, laissé vide"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Taxons : ligne n° 44, ID TaxSup 78 sans correspondance dans Taxons, laissé vide"))) << lines.toStdString();
    // The work columns are dropped once the links are built, while IDKRX stays.
    EXPECT_FALSE(hasColumn(QStringLiteral("Taxons"), QStringLiteral("RangTax")));
    EXPECT_FALSE(hasColumn(QStringLiteral("Taxons"), QStringLiteral("ID TaxSup")));
    EXPECT_TRUE(hasColumn(QStringLiteral("Taxons"), QStringLiteral("IDKRX")));
}

// Rows 2, 3 and 4 are expected to be refused. Row 2 repeats the name and authors of 1, row 3 has a
// 300-letter name, and row 4 has no short name. Rows 5 and 6, with a line break or a NUL
// character, are not tied to either outcome.
TEST_F(ImportTaxa, RowsTheTableRefusesAreReportedAndTheOthersKept)
{
    const QVariant none;
    const QString longName = QString(300, u'a');
    const QString withNul = QStringLiteral("Inga") + QChar(0) + QStringLiteral("bis");
    const QStringList report = importTaxa(taxa({
        {1, QStringLiteral("Inga"), QStringLiteral("Inga Mill."), none, none, 13, none},
        {2, QStringLiteral("Inga"), QStringLiteral("Inga Mill."), none, none, 13, none}, // same name and authors
        {3, longName, longName, none, none, 13, none},
        {4, none, QStringLiteral("Mill."), none, none, 13, none},
        {5, QStringLiteral("Inga\r\nalba"), QStringLiteral("Inga\r\nalba X."), none, none, 20, none},
        {6, withNul, withNul + QStringLiteral(" Y."), none, none, 13, none},
    }));
    // The kept rows are read back by their older keys, as text.
    const QStringList kept = query(QStringLiteral("SELECT IDKRX FROM Taxons ORDER BY IDKRX"));
    EXPECT_TRUE(kept.contains(QStringLiteral("1")));
    for (const QString& refused : {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}) {
        EXPECT_FALSE(kept.contains(refused)) << refused.toStdString();
        EXPECT_TRUE(report.join(u'\n').contains(QStringLiteral("Taxons : ligne refusée, Taxa n° %1 :").arg(refused))) << refused.toStdString();
    }
    // Every row is either kept or reported, never lost silently.
    const int refusedLines = int(report.filter(QStringLiteral("Taxons : ligne refusée")).size());
    // Kept rows plus refusal lines must equal the six staged rows, so rows 5 and 6 must each be
    // either in Taxons or in a refusal line.
    EXPECT_EQ(kept.size() + refusedLines, 6);
}

// With no rows the summary line still appears with every count at zero, and the work column is
// dropped all the same.
TEST_F(ImportTaxa, AnEmptyTableLeavesNoTaxonAndNoWorkColumn)
{
    const QStringList report = importTaxa(taxa({}));
    EXPECT_EQ(query(QStringLiteral("SELECT Count(*) FROM Taxons")), QStringList({QStringLiteral("0")}));
    EXPECT_TRUE(report.contains(QStringLiteral("Taxons : 0 lignes lues, 0 ajoutées, 0 refusées, 0 retirées, 0 références laissées vides")))
        << report.join(u'\n').toStdString();
    EXPECT_FALSE(hasColumn(QStringLiteral("Taxons"), QStringLiteral("RangTax")));
    EXPECT_TRUE(hasColumn(QStringLiteral("Taxons"), QStringLiteral("IDKRX")));
}

} // namespace
