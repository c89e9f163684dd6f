#pragma once

// The importers of an older base, in the order the import runs them: taxa, botanists and
// localities first, because every later importer joins their IDKRX.

#include <vector>

#include "import/import_driver.h"

namespace import {

// A new list for each import: the importers share the keys they leave to each other
// (import_keys.h) for that one run.
std::vector<Importer> OldBaseImporters();

} // namespace import
