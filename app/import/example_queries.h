#pragma once

// What an import of an older base writes besides the copied rows: the definitions of the
// two user modules it adds, its example queries and the display expressions of the modules
// they show. Data only; the driver writes them to the base.

#include <QList>
#include <QString>

namespace import {

// One saved query as added to Propriétés (Objet "Requête"): its root module, the name asked
// for (the properties store makes it fit for a field name) and its stored text.
struct ExampleQuery
{
    QString module;
    QString name;
    QString text;
};

// The seven example queries, in the order they are written.
QList<ExampleQuery> ExampleQueries();

struct DisplayExpression
{
    QString module;
    QString label; // in the editing form: field paths as module and field names
};

// The display expressions of seven modules, in the order they are set.
QList<DisplayExpression> ExampleDisplayExpressions();

// One field row (TabEdit) of a module the import defines.
struct ImportedField
{
    QString column;   // Table
    QString caption;  // NomObjet
    QString type;     // Version: the field type code as decimal text
    QString flags;    // "2", or "65538" for a required column
    QString help;     // TextHelp, its leading "&" kept
};

// A user module the import defines: its Addin row and its field rows in Index order.
struct ImportedModule
{
    QString name;       // Table, NomModule and ModuleConnexion of the field rows
    QString objectName; // NomObjet of the Addin row
    QList<ImportedField> fields;
};

ImportedModule CollectionsModule();
ImportedModule ObservationsModule();

} // namespace import
