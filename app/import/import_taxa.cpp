/*
 * Copies the older Taxa into Taxons. SplitTaxonName cuts the older abbreviated and complete names
 * into the Taxon and Auteurs columns according to the numeric RangTax. The first two remaps turn
 * older ID Valid and ID TaxSup keys into new keys through IDKRX. The later remaps walk up the
 * rewritten ID TaxSup chain to fill ID Infra, ID Espèce, ID Genre and ID Famille, so they must
 * stay after the first two.
 */
#include "import/import_taxa.h"

#include <array>

#include "import/copy_remap.h"

namespace import {

namespace {

// The rank words of the codes 21 to 24.
const std::array<QString, 4> kRankWords = {QStringLiteral("subsp."), QStringLiteral("var."), QStringLiteral("forma"), QStringLiteral("cv.")};

// Empty text becomes Null, so an empty name or author part is stored as no value.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The Taxon and Auteurs columns both come from the same split of the older row.
TaxonName splitOlderRow(const OlderRow& row)
{
    return SplitTaxonName(row(QStringLiteral("nom abrégé")), row(QStringLiteral("Nom Complet")), row(QStringLiteral("RangTax")));
}

} // namespace

TaxonName SplitTaxonName(const QVariant& shortName, const QVariant& fullName, const QVariant& rank)
{
    // Both parts start as the inputs unchanged, and that result is returned for a Null,
    // non-numeric or above-24 rank.
    TaxonName result{shortName, fullName};
    bool numeric = false;
    const int code = rank.isNull() ? 0 : rank.toInt(&numeric);
    if (!numeric || code > 24)
        return result;
    // Codes up to 7, including 0 and negative ones, keep the short name and clear the authors.
    if (code <= 7) {
        result.authors = QVariant();
        return result;
    }
    const QString name = shortName.toString();
    const QString full = fullName.toString();
    if (code <= 20) {
        // The authors are whatever the complete name holds past the length of the trimmed short
        // name: short "Aa bb" with full "Aa bb Xy." gives "Xy.".
        result.authors = textOrNull(full.mid(name.trimmed().size()).trimmed());
        if (code == 20)
            result.taxon = textOrNull(name.mid(name.indexOf(u' ') + 1).trimmed());
        return result;
    }
    // Codes 21 to 24 pick their rank word from kRankWords by offset.
    const QString& word = kRankWords[size_t(code - 21)];
    const QString s = name.trimmed();
    const qsizetype p = s.indexOf(word) + 1; // 1-based, 0 when the word is missing
    // The taxon starts at the rank word: "Aa bb var. cc" gives "var. cc". Without the word, the
    // short name is kept.
    if (p > 0)
        result.taxon = s.mid(p - 1);
    const QString authors = full.trimmed();
    const qsizetype q = authors.indexOf(word) + 1;
    // What follows the infraspecific part, skipping authors placed between species and rank word.
    result.authors = textOrNull(authors.mid(q + (s.size() - p)).trimmed());
    return result;
}

void ImportTaxons(OldBase& old, QStringList& report)
{
    TableCopy copy;
    copy.table = QStringLiteral("Taxons");
    copy.oldRows = QStringLiteral("Taxa");
    copy.oldKey = QStringLiteral("ID Taxon");
    // RangTax and ID TaxSup are added so the remaps below can read each row's rank and parent.
    copy.addedColumns = {{QStringLiteral("RangTax")}, {QStringLiteral("ID TaxSup")}, {QStringLiteral("IDKRX")}};
    copy.columns = {
        {QStringLiteral("Nom Complet"), QStringLiteral("nom abrégé")},
        {QStringLiteral("Taxon"), {}, {}, [](const OlderRow& row) { return splitOlderRow(row).taxon; }},
        {QStringLiteral("Commentaire"), QStringLiteral("Notes")},
        {QStringLiteral("Auteurs"), {}, {}, [](const OlderRow& row) { return splitOlderRow(row).authors; }},
        {QStringLiteral("ID Valid"), QStringLiteral("ID TaxVal")},
        {QStringLiteral("RangTax"), QStringLiteral("RangTax")},
        {QStringLiteral("ID TaxSup"), QStringLiteral("ID TaxSup")},
    };
    copy.importName = QStringLiteral("TAXONS");
    copy.transformName = QStringLiteral("Taxons");
    copy.references = {{QStringLiteral("ID Valid"), QStringLiteral("Taxons")}, {QStringLiteral("ID TaxSup"), QStringLiteral("Taxons")}};
    // Older keys with no imported match are left as they are by the inner joins. Rows with RangTax
    // 21 or more point ID Infra at themselves and take ID Espèce, ID Genre and ID Famille from
    // three parent steps. RangTax 20 rows take them from two steps, 13 from one, and 9 point ID
    // Famille at themselves. A row missing any step of its chain is skipped.
    copy.remaps = {
        QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID Valid] = Taxons_1.IDKRX SET Taxons.[ID Valid] = [Taxons_1].[ID Taxons]"),
        QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID TaxSup] = Taxons_1.IDKRX SET Taxons.[ID TaxSup] = [Taxons_1].[ID Taxons]"),
        QStringLiteral("UPDATE ((Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID TaxSup] = Taxons_1.[ID Taxons]) INNER JOIN Taxons AS Taxons_2 ON "
                       "Taxons_1.[ID TaxSup] = Taxons_2.[ID Taxons]) INNER JOIN Taxons AS Taxons_3 ON Taxons_2.[ID TaxSup] = Taxons_3.[ID Taxons] "
                       "SET Taxons.[ID Infra] = [Taxons].[ID Taxons], Taxons.[ID Espèce] = [Taxons_1].[ID Taxons], Taxons.[ID Genre] = "
                       "[Taxons_2].[ID Taxons], Taxons.[ID Famille] = [Taxons_3].[ID Taxons] WHERE Taxons.RangTax>=21"),
        QStringLiteral("UPDATE (Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID TaxSup] = Taxons_1.[ID Taxons]) INNER JOIN Taxons AS Taxons_2 ON "
                       "Taxons_1.[ID TaxSup] = Taxons_2.[ID Taxons] SET Taxons.[ID Espèce] = [Taxons].[ID Taxons], Taxons.[ID Genre] = "
                       "[Taxons_1].[ID Taxons], Taxons.[ID Famille] = [Taxons_2].[ID Taxons] WHERE Taxons.RangTax=20"),
        QStringLiteral("UPDATE Taxons INNER JOIN Taxons AS Taxons_1 ON Taxons.[ID TaxSup] = Taxons_1.[ID Taxons] SET Taxons.[ID Genre] = "
                       "[Taxons].[ID Taxons], Taxons.[ID Famille] = [Taxons_1].[ID Taxons] WHERE Taxons.RangTax=13"),
        QStringLiteral("UPDATE Taxons SET Taxons.[ID Famille] = [Taxons].[ID Taxons] WHERE Taxons.RangTax=9"),
    };
    CopyTable(copy, old, report);
}

} // namespace import
