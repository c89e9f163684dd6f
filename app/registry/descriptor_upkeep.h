#pragma once

// Descriptors: the items a list field offers, kept ";"-joined in the "Descripteur" row
// of the properties table (module, column). Adding one changes only that row; giving
// one a new name or deleting it also rewrites every stored value of the module's column,
// in the same transaction as the row, so that the list and the values never disagree.
// Items compare exactly and without regard to letter case, as the base compares texts;
// no descriptor is ever read as a pattern or written unquoted into SQL.

#include <optional>

#include <QString>

class Cl_Edition;

namespace registry {

// Whether a ";"-joined text holds item as one of its elements (blanks around elements
// ignored).
bool DescriptorListHolds(const QString& list, const QString& item);
// The ";"-joined text with every element equal to item replaced by replacement, or
// removed when replacement is empty; empty elements dropped, blanks trimmed.
QString ReplaceDescriptorItem(const QString& list, const QString& item, const QString& replacement);

// The number of records of module whose column holds item: as one element of a check
// list (anywhere), or as the whole value (exact). Nullopt when they cannot be counted;
// error then holds the engine's description, when given.
enum class ReferenceKind { Element, Whole };
std::optional<qint64> CountSQLRecords(const QString& module, const QString& column, const QString& item,
                                      ReferenceKind kind, QString* error = nullptr);

// Writes the descriptor row (list, unless nullopt) and rewrites the stored values of old: to
// replacement (empty: Null for a single list, the element removed for a check list),
// with DateModify set on every changed record, locked or not. All in one transaction:
// on any failure nothing is changed, false is answered and error holds the engine's
// description.
bool ReplaceCheckDescripteur(const QString& module, const QString& column, const QString& old,
                             const QString& replacement, bool checkList, const std::optional<QString>& list,
                             QString& error);

// Adds (mode 1), renames (0) or deletes (-1) a descriptor of the field, asking the user
// for the text or the confirmation. old is the selected descriptor; text is the default
// of the add prompt and, when done, the new descriptor. True when the descriptor was
// added, renamed or deleted; the field then forgets its cached items. Any other mode
// does nothing.
bool EditDescripteur(Cl_Edition& field, qint16 mode, const QString& old, QString& text);

} // namespace registry
