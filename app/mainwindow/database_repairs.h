#pragma once

// The repair statements of the optimisation, in the Jet dialect: trimmed names and full
// names of localities and taxa rebuilt, valid-name links to missing taxa cleared, parent
// links (KeyParent) to missing records or to records of another individual cleared, and
// links of individuals to missing module records cleared. Names of modules enter the
// statements only through the layer's quoting helpers.

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace mainwindow {

// In the order they run.
QStringList LocaliteRepairStatements();
QStringList TaxonRepairStatements();

// For one child module and one parent module: clears the child records' KeyParent that
// names a parent record that does not exist...
QString LostParentStatement(const QString& child, const QString& parent);
// ...and the KeyParent that names a parent record of another individual.
QString ForeignParentStatement(const QString& child, const QString& parent);

} // namespace mainwindow
