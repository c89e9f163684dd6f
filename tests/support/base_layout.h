#pragma once

// The layout of a base as text, for golden files: its tables (hidden ones marked), their
// columns in order with the layer's type, size and settings, their indexes, the
// relations and the named properties. The same text builds a base back, so that a base
// as an earlier layout wrote it is kept in tests/ as a text fixture.
//
//   table <name> [hidden]
//     column <name> | <type> <size> [counter] [required] [zerolength] [default=<text>]
//     index <name> | <column;column> | [primary] [unique] [ignorenulls]
//   relation <name> | <table> > <foreign table> <attributes> | <field=foreign field;...>
//   property <name> | <value>

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace support {

// Tables, indexes and relations sorted by name, so that the text does not depend on the
// order in which the opening made them; columns in their stored order.
QString DumpLayout(db::Database& base, const QStringList& properties);

// Makes in the (new) base every table, index, relation and property the text describes.
// Raises db::Error when the layer refuses one; a line it cannot read fails the test.
void BuildLayout(db::Database& base, const QString& text);

} // namespace support
