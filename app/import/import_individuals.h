#pragma once

// The older individuals into Individus: those that are their own synonym and whose
// biological type the older base knows.

#include <QStringList>

class OldBase;

namespace import {

// The dominance of an imported individual: the older layout has none, and the module
// refuses an individual without one.
inline constexpr char16_t kUnknownDominance[] = u"< Inconnue >";

void ImportIndividus(OldBase& old, QStringList& report);

} // namespace import
