/*
 * Builds the ordered list of steps that copy an older base into a new one, each step called with
 * the staging base and the report lines it adds to. Steps that need the keys earlier steps leave
 * behind are wrapped in lambdas that match the shared signature; the others are passed as they
 * are.
 */
#include "import/importers.h"

#include <memory>

#include "import/import_botanists.h"
#include "import/import_identifications.h"
#include "import/import_images.h"
#include "import/import_individuals.h"
#include "import/import_inventories.h"
#include "import/import_keys.h"
#include "import/import_localities.h"
#include "import/import_observations.h"
#include "import/import_herbiers.h"
#include "import/import_taxa.h"

namespace import {

std::vector<Importer> OldBaseImporters()
{
    // Held by a shared pointer, so that each capturing lambda, and any copy of it, reaches this
    // one set of keys, which lives as long as any of them.
    auto keys = std::make_shared<ImportKeys>();
    // The order is the run order: taxa, botanists and localities come first, because every later
    // step joins their keys.
    return {
        [](OldBase& old, QStringList& report) { ImportTaxons(old, report); },
        [keys](OldBase& old, QStringList& report) { ImportBotanistes(old, report, *keys); },
        [](OldBase& old, QStringList& report) { ImportLocalites(old, report); },
        ImportIndividus,
        [keys](OldBase& old, QStringList& report) { ImportHerbiers(old, report, *keys); },
        [keys](OldBase& old, QStringList& report) { ImportDeterminations(old, report, *keys); },
        ImportInventaires,
        [keys](OldBase& old, QStringList& report) { ImportImages(old, report, *keys); },
        [keys](OldBase& old, QStringList& report) { ImportObservations(old, report, *keys); },
        [keys](OldBase& old, QStringList& report) { ImportCollections(old, report, *keys); },
    };
}

} // namespace import
