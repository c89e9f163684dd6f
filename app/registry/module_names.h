#pragma once

// The names of the modules every base holds: the two built-in modules of the registry
// and the tables of the shared models that stand in for modules. Each is also its
// table's name; a module's key column is "ID " + its name.

#include <QString>

namespace registry {

// Slot 0 of the registry, the root of every record path.
inline const QString kIndividus = QStringLiteral("Individus");
// Slot 1 of the registry.
inline const QString kDeterminations = QStringLiteral("Déterminations");
// The shared models' tables.
inline const QString kLocalites = QStringLiteral("Localités");
inline const QString kCollecteurs = QStringLiteral("Collecteurs");
inline const QString kTaxons = QStringLiteral("Taxons");
// The collectors' table under the name the record tabs and the counts give it.
inline const QString kBotanistes = QStringLiteral("Botanistes");

} // namespace registry
