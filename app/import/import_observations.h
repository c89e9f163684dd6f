#pragma once

// The older observations into the user modules Observations and Collections: every
// observation once as an observation, and those of an older collection once more as a
// collection, under the herbarium specimen made from the same observation.

#include <QStringList>

class OldBase;

namespace import {

struct ImportKeys;

// Observers, collectors and botanists are read as the person kept (import_keys.h).
void ImportObservations(OldBase& old, QStringList& report, const ImportKeys& keys);
void ImportCollections(OldBase& old, QStringList& report, const ImportKeys& keys);

} // namespace import
