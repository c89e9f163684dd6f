#pragma once

// One plot inventory per older individual, synonyms included, attached to the individual
// that is no synonym; the one made from that individual's own row is its current one.

#include <QStringList>

class OldBase;

namespace import {

void ImportInventaires(OldBase& old, QStringList& report);

} // namespace import
