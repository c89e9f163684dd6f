#pragma once

// One image record per photographed older observation. The older layout holds no file
// name, so the records have none.

#include <QStringList>

class OldBase;

namespace import {

void ImportImages(OldBase& old, QStringList& report);

} // namespace import
