#pragma once

// The older observations into the user modules Observations and Collections: every
// observation once as an observation, and those of an older collection once more as a
// collection, under the herbarium specimen made from the same observation.

#include <QStringList>

class OldBase;

namespace import {

void ImportObservations(OldBase& old, QStringList& report);
void ImportCollections(OldBase& old, QStringList& report);

} // namespace import
