#pragma once

// The item table of a list field, as it is cached in ChampEdition::LsArray: a list of
// columns, each a list of rows; row 0 holds the header (the column names of an item
// query, or the field's caption for a ";"-joined item list), rows 1.. the items. In the
// Variant it is a QVariantList of columns, each column a QVariantList; a module that
// hands over a ready list builds it with ToLsArray.

#include <QList>
#include <QVariantList>

#include "contract/variant.h"

class Cl_Edition;

namespace editing {

using ItemTable = QList<QVariantList>; // [column][row]

// The table a cached LsArray holds; empty when it holds none.
ItemTable ItemTableOf(const Variant& lsArray);
Variant ToLsArray(const ItemTable& table);

// The text of item (column, row), or an empty text outside the table.
QString ItemText(const ItemTable& table, int column, int row);
// The number of rows of column 0, header included.
int ItemRowCount(const ItemTable& table);
// The identifier that the last column of the field's chosen row holds (its hidden "_ID"
// column); 0 when nothing is chosen.
qint32 ChosenItemID(Cl_Edition& field);

// True when the item equals one of the ";"-separated elements of a check list's value,
// without regard to case. Elements are compared as stored, blanks included, never as
// patterns.
bool CheckValueHolds(const QString& value, const QString& item);

// Most records an item query loads.
constexpr int kMaxItemRows = 256;

} // namespace editing
