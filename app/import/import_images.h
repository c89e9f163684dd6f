#pragma once

// One image record per photographed older observation. The older layout holds no file
// name, so the records have none.

#include <QStringList>

class OldBase;

namespace import {

struct ImportKeys;

// Photographers are read as the person kept (import_keys.h).
void ImportImages(OldBase& old, QStringList& report, const ImportKeys& keys);

} // namespace import
