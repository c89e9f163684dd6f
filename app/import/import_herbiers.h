#pragma once

// The older observations that carry a herbarium number into Herbiers, with their
// duplicates text brought into the module's list form.

#include <QString>
#include <QStringList>

class OldBase;

namespace import {

struct ImportKeys;

// The older free text naming the herbaria that hold duplicates, as a ";" list: the older
// spellings of "spé." brought to one, periods and commas turned to separators, known
// counts and stray characters removed, empty and repeated items dropped. A text made only
// of what is removed gives the empty text.
QString NormaliseDuplicates(const QString& older);

// Collectors are read as the person kept (import_keys.h).
void ImportHerbiers(OldBase& old, QStringList& report, const ImportKeys& keys);

} // namespace import
