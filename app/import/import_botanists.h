#pragma once

// The persons of an older base ("Botanistes") copied into Collecteurs, each with its
// display name and initials.

#include <QString>
#include <QStringList>
#include <QVariant>

class OldBase;

namespace import {

struct ImportKeys;

// "surname, first names", or the surname alone when there are no first names; Null when
// both are empty.
QVariant CollectorName(const QVariant& surname, const QVariant& firstNames);

// The abbreviation when there is one; otherwise the first letter of the first names, ".",
// and the surname, without blanks or points at either end. Null when nothing is left.
QVariant CollectorInitials(const QVariant& abbreviation, const QVariant& firstNames, const QVariant& surname);

// Copies the persons; an older person refused as a duplicate of one already imported under
// the same Collecteur is reported and recorded in keys, so that later importers give its
// rows to the person kept.
void ImportBotanistes(OldBase& old, QStringList& report, ImportKeys& keys);

} // namespace import
