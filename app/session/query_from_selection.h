#pragma once

// The query on a browser's selection: the taxon, locality and botanist browsers let the
// user pick items and ask for the individuals that refer to them. The user first chooses,
// on one wizard page, which field of which module the query runs on (every field of the
// item's kind in the module-and-field tree), then a new query window opens over the
// individuals with one condition per item: "=" for collectors and taxa, "<" (within)
// for localities. An empty selection, a field of another kind or a wizard left
// unfinished opens nothing.

#include <QString>

class Cl_Edition;

// The browser's list field (its type tells the kind of item) and the selected items'
// identifiers joined by ",".
void QueryFromSelection(Cl_Edition& field, const QString& IDs);
