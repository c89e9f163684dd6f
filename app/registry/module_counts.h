#pragma once

#include <QString>

// Rewrites the main tree's node of a module or shared table as "name < count >"; an
// empty name rewrites every module's node but that of the individuals (slot 0).
// A name without a node changes nothing.
void RefreshModuleCounts(const QString& name);
