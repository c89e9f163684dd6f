/*
 * Writes onto the base that MainDB() gives: the structure rows of the imported modules, the
 * example queries and display expressions, and the descriptor lists of list fields. A module
 * definition is one Addin row and one TabEdit row per field in RVTableDefs. The Addin row's Index
 * comes from the shared counter ImportModuleIndex, which the driver sets before the first
 * definition. Queries and display expressions come from example_queries. The descriptor rebuild
 * reads the TabEdit rows back and runs in one transaction.
 */
#include "import/import_definitions.h"

#include <QHash>

#include "common/transaction.h"
#include "import/copy_remap.h"
#include "import/import_log.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module_record_save.h"
#include "registry/properties.h"

namespace import {

qint16 ImportModuleIndex = 0;

namespace {

// Every write here goes through this. Without an open base it raises errObjectNotSet instead of
// returning a null reference.
db::Database& openBase()
{
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        throw db::Error(db::errObjectNotSet, QStringLiteral("Aucune base ouverte."));
    return *base;
}

} // namespace

void CreateModuleDefinition(const ImportedModule& module)
{
    db::Database& base = openBase();
    // Dropping the old table lets the next loading of the modules rebuild it from the new rows.
    // Any error other than a relation hold is raised again.
    if (base.FindTableDef(module.name)) {
        try {
            base.DeleteTableDef(module.name);
        } catch (const db::Error& error) {
            // Held by the relation from Individus: the next loading of the modules checks
            // the table against the new definition and its importer empties it.
            if (error.number() != db::errInRelationship)
                throw;
        }
    }
    // Removes all of the module's structure rows, Addin and fields, so a repeated call leaves a
    // single set.
    base.Execute(QStringLiteral("DELETE * From RVTableDefs WHERE RVTableDefs.NomModule=") + db::quoteJetText(module.name),
                 db::dbFailOnError);
    // With the driver's start of TabAddins.size() - 1, Collections takes Index TabAddins.size()
    // and Observations the next.
    ++ImportModuleIndex;
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("RVTableDefs"), db::dbOpenDynaset);
    rows->AddNew();
    rows->Fields(QStringLiteral("Type")).setValue(QStringLiteral("Addin"));
    rows->Fields(QStringLiteral("Index")).setValue(ImportModuleIndex);
    rows->Fields(QStringLiteral("Table")).setValue(module.name);
    rows->Fields(QStringLiteral("NomModule")).setValue(module.name);
    rows->Fields(QStringLiteral("NomObjet")).setValue(module.objectName);
    rows->Fields(QStringLiteral("Flags")).setValue(2);
    rows->Fields(QStringLiteral("ModuleConnexion")).setValue(QStringLiteral("User"));
    rows->Update();
    for (qsizetype i = 0; i < module.fields.size(); ++i) {
        const ImportedField& field = module.fields[i];
        rows->AddNew();
        rows->Fields(QStringLiteral("Type")).setValue(QStringLiteral("TabEdit"));
        // Field rows are numbered from 0 in the list's order, independently of the Addin row's
        // Index.
        rows->Fields(QStringLiteral("Index")).setValue(static_cast<int>(i));
        rows->Fields(QStringLiteral("Table")).setValue(field.column);
        rows->Fields(QStringLiteral("NomModule")).setValue(module.name);
        rows->Fields(QStringLiteral("ModuleConnexion")).setValue(module.name);
        rows->Fields(QStringLiteral("NomObjet")).setValue(field.caption);
        rows->Fields(QStringLiteral("Version")).setValue(field.type);
        rows->Fields(QStringLiteral("Flags")).setValue(field.flags);
        rows->Fields(QStringLiteral("TextHelp")).setValue(field.help);
        rows->Update();
    }
    rows->Close();
}

void CreateModuleCollections()
{
    CreateModuleDefinition(CollectionsModule());
}

void CreateModuleObservations()
{
    CreateModuleDefinition(ObservationsModule());
}

void UpdateAddinTextHelp(const QString& module, const QString& label)
{
    // Only the Addin row whose NomModule and Table both equal module is updated. The module name
    // and the rewritten label both go through quoteJetText.
    const QString permanent = SQLFieldPath(module, label, true);
    const QString name = db::quoteJetText(module);
    openBase().Execute(QStringLiteral("UPDATE RVTableDefs SET RVTableDefs.TextHelp = ") + db::quoteJetText(permanent)
                           + QStringLiteral(" WHERE (((RVTableDefs.Type)=\"Addin\") AND ((RVTableDefs.NomModule)=")
                           + name + QStringLiteral(") AND ((RVTableDefs.Table)=") + name + QStringLiteral("))"),
                       db::dbFailOnError);
}

void CreateExampleQueries()
{
    // Removes every property, not only earlier queries, before the seven are added.
    openBase().Execute(QStringLiteral("DELETE * From Propriétés"), db::dbFailOnError);
    for (const ExampleQuery& query : ExampleQueries()) {
        // Fresh locals for each query, handed to PropertyByID as variables. id starts at 0 every
        // time.
        qint32 id = 0;
        QString objet = QStringLiteral("Requête");
        QString module = query.module;
        QString nom = query.name;
        QString value = query.text;
        PropertyByID(id, objet, module, nom, value, false);
    }
    // Display expressions are set after the queries, each on its own module's Addin row.
    for (const DisplayExpression& expression : ExampleDisplayExpressions())
        UpdateAddinTextHelp(expression.module, expression.label);
}

void RebuildTabEditDescriptors()
{
    // Reads only field rows of type 11 or 12. The pairs are collected and the recordset is closed
    // before the transaction opens.
    db::RecordsetPtr rows = openBase().OpenRecordset(
        QStringLiteral("Select * From RVTableDefs Where [Type]='TabEdit' AND ([Version]='11' OR [Version]='12')"),
        db::dbOpenDynaset);
    QList<std::pair<QString, QString>> fields;
    for (; !rows->IsEOF(); rows->MoveNext())
        fields.append({rows->Fields(QStringLiteral("NomModule")).Value().toString(),
                       rows->Fields(QStringLiteral("Table")).Value().toString()});
    rows->Close();
    // Each module's table is read once for all its list columns; the lists are stored
    // column by column, in the order of the definitions. One transaction: each read of a
    // module's rows would else take and release the file's lock row by row.
    inTransaction(lcImport, openBase(), [&] {
        // Gathers each module's list columns in the recordset's order, the order in which
        // DescriptorLists answers.
        QHash<QString, QStringList> columnsOf;
        for (const auto& [module, column] : fields)
            columnsOf[module] << column;
        QHash<QString, QStringList> listsOf;
        QHash<QString, qsizetype> next;
        for (const auto& [module, column] : fields) {
            ShowImportStatus(QStringLiteral("Constructions des descripteurs pour ") + module);
            if (!listsOf.contains(module))
                listsOf.insert(module, DescriptorLists(module, columnsOf.value(module)));
            // next[module] counts the module's columns already handled, so a module's third list
            // column reads index 2. An index past the end of the lists gives an empty string. An
            // empty list leaves the property untouched.
            const QString list = listsOf.value(module).value(next[module]++);
            if (!list.isEmpty())
                SetProperty(module, column, QStringLiteral("Descripteur"), list);
        }
    });
}

} // namespace import
