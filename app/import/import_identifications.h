#pragma once

// The older identifications into Déterminations: each attached to its individual, or to
// the individual its individual is a synonym of, with its taxon, its determiner and its
// herbarium specimen; the valid one made each individual's current identification.

#include <QString>
#include <QStringList>
#include <QVariant>

class OldBase;

namespace import {

struct ImportKeys;

// The identification date as text from the older year, month and day: "yyyy", "yyyy/mm"
// or "yyyy/mm/dd", each part at least two digits; a month or day of 0 or none adds nothing;
// "3000/01/01" when nothing is known.
QString IdentificationDateText(const QVariant& year, const QVariant& month, const QVariant& day);

// Determiners are read as the person kept (import_keys.h).
void ImportDeterminations(OldBase& old, QStringList& report, const ImportKeys& keys);

} // namespace import
