#pragma once

// What the online links of taxa put in their templates, for the taxon browser's current
// taxon.

#include <optional>

#include "common/online_links.h"

class Cl_Taxon;

// The placeholders of taxon links, as the links page shows them.
QString TaxonLinkKeywords();

// The five placeholders with their values for taxon T: "@TAXA@" its full name,
// "@FAMILY@" its family's, "@GENUS@" its genus's (rank 2 and below), "@SPECIES@" its
// species' own name (rank 3 and below), "@INFRA@" its own full name at rank 4; empty
// where the rank has none. An ancestor column left empty gives "Indetermineae". Nothing
// for T not above 0.
std::optional<QList<LinkValue>> TaxonLinkValues(Cl_Taxon& taxa, qint32 T);
