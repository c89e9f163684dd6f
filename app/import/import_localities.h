#pragma once

// The places of an older base ("Georef") copied into Localités: decimal coordinates made
// from the older degrees, minutes and seconds, the rows "France", "Guyane Française " and
// "Brésil" set, coordinates inherited from the parent place where a place has none, and
// each place's region path and full name built level by level.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class OldBase;

namespace import {

// An older number, which older bases may hold as text ("12,5"); nothing for Null, an
// empty text or a text that is no number.
std::optional<double> OlderNumber(const QVariant& value);

// Decimal degrees of an older coordinate given as degrees, minutes and seconds, each
// possibly empty (counting 0): every older place lies west and north, so the longitude is
// negative. Values beyond the axis are folded back onto the globe.
double OlderLongitude(const QVariant& degrees, const QVariant& minutes, const QVariant& seconds);
double OlderLatitude(const QVariant& degrees, const QVariant& minutes, const QVariant& seconds);

void ImportLocalites(OldBase& old, QStringList& report);

} // namespace import
