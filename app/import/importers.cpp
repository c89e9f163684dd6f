#include "import/importers.h"

#include <memory>

#include "import/import_botanists.h"
#include "import/import_keys.h"
#include "import/import_localities.h"
#include "import/import_taxa.h"

namespace import {

std::vector<Importer> OldBaseImporters()
{
    auto keys = std::make_shared<ImportKeys>();
    return {
        [](OldBase& old, QStringList& report) { ImportTaxons(old, report); },
        [keys](OldBase& old, QStringList& report) { ImportBotanistes(old, report, *keys); },
        [](OldBase& old, QStringList& report) { ImportLocalites(old, report); },
    };
}

} // namespace import
