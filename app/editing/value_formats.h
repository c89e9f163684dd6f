#pragma once

// The display formats of the field types. A field's idformat is an index, from 0, into
// the names of its type; the names are matched, never shown, by the field (the date
// names are renderings of 6 March 2001).

#include <QStringList>

namespace editing {

// The format names of a field type, in index order (any code, known or not).
QStringList FormatsOfType(qint32 ctype);

// The text a field shows for a Null value.
inline constexpr char16_t kNullText[] = u"< Valeur Nulle >";

// Why a list field refuses a typed text that matches none of its items.
inline constexpr char16_t kNotInListText[] = u"La valeur n'est pas dans la liste";

} // namespace editing
