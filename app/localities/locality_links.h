#pragma once

// What the online links of localities put in their templates, for the locality browser's
// current locality.

#include <optional>

#include "common/online_links.h"

class Cl_Localite;

// The placeholders of locality links, as the links page shows them.
QString LocalityLinkKeywords();

// "@NOM@" the locality's full name, "@LONGITUDE@", "@LATITUDE@" and "@ALTITUDE@" its
// coordinates in decimal degrees and metres (0 without altitude), written as LinkNumber
// writes them; the numbers are empty for a locality without coordinates. Nothing for an
// identifier not above 0.
std::optional<QList<LinkValue>> LocalityLinkValues(Cl_Localite& localities, qint32 ID);
