/*
 * Supplies the placeholders that online link templates use for taxa, and fills them for one taxon.
 * It reads the taxon's full name, rank and ancestors from the taxon model, and leaves the ranks
 * below the taxon's own empty.
 */
#include "taxonomy/taxon_links.h"

#include "taxonomy/taxon_model.h"

QString TaxonLinkKeywords()
{
    return QStringLiteral("@TAXA@, @FAMILY@, @GENUS@, @SPECIES@, @INFRA@");
}

std::optional<QList<LinkValue>> TaxonLinkValues(Cl_Taxon& taxa, qint32 T)
{
    if (T <= 0)
        return std::nullopt;
    const QString name = taxa.NomTaxon(T, 0);
    // An unknown taxon has rank 0, so every value gated on rank stays empty, and @FAMILY@ gives
    // "Indetermineae".
    const int rank = taxa.OrdreTaxon(T);
    // A taxon gone meanwhile has no ancestors: its -1 must not name taxon 1.
    const auto ancestor = [&](int r, int format) { return taxa.NomTaxon(qMax(0, taxa.IDRangTaxon(T, r)), format); };
    return QList<LinkValue>{
        {QStringLiteral("@TAXA@"), name},
        {QStringLiteral("@FAMILY@"), ancestor(1, 0)},
        {QStringLiteral("@GENUS@"), rank > 1 ? ancestor(2, 0) : QString()},
        {QStringLiteral("@SPECIES@"), rank > 2 ? ancestor(3, 1) : QString()},
        {QStringLiteral("@INFRA@"), rank > 3 ? ancestor(4, 0) : QString()},
    };
}
