#pragma once

// The taxa of an older base ("Taxa") copied into Taxons: each older name split into its
// name part and its authors by rank code, the valid taxon and parent keys remapped, and
// the rank links (family, genus, species, infraspecific taxon) rebuilt from the parents.

#include <QString>
#include <QStringList>
#include <QVariant>

class OldBase;

namespace import {

struct TaxonName
{
    QVariant taxon;   // the name part kept in Taxon
    QVariant authors; // Null when no authors remain
};

// The Taxon and Auteurs of an older taxon from its abbreviated name (the name without
// authors), its full name (the name with its authors) and its rank code:
// - 7 and below: the name, no authors;
// - 8 to 20: the authors are what follows the trimmed name in the full name; a species
//   (20) keeps as its name what follows the first blank (its epithet);
// - 21 to 24: the name from the rank word ("subsp.", "var.", "forma", "cv.", exact case)
//   on, and the authors that follow the infraspecific part in the full name;
// - any other code, and no code: the name, and the full name as authors.
TaxonName SplitTaxonName(const QVariant& shortName, const QVariant& fullName, const QVariant& rank);

void ImportTaxons(OldBase& old, QStringList& report);

} // namespace import
