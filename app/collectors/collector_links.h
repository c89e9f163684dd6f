#pragma once

// What the online links of botanists put in their templates, for the botanist browser's
// current collector.

#include <optional>

#include "common/online_links.h"

class Cl_Collecteur;

// The placeholders of botanist links, as the links page shows them.
QString CollectorLinkKeywords();

// "@NOM@" the collector's name, "@INITIALE@" the initials, "@ORGANISME@" the
// organisation; the coordinates of a template written for localities are emptied.
// Nothing for an identifier not above 0.
std::optional<QList<LinkValue>> CollectorLinkValues(Cl_Collecteur& collectors, qint32 ID);
