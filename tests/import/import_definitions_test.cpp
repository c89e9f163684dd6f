// The import's own writes on an open base: the two user modules' structure rows whatever
// the base held under their names, the properties replaced by the example queries, the
// display expressions stored in permanent form and quoted as values.

#include <gtest/gtest.h>

#include "import/import_definitions.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "support/context_base.h"

namespace {

// Each item is decoded as UTF-8 so that it compares equal to the texts read back from the base.
QStringList utf8Texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// One RVTableDefs row, with every column read as text except Index.
struct DefRow
{
    QString type;
    int index;
    QString table;
    QString flags;
    QString validation;
};

// Rows come back in [ID Def] order, and the test relies on that for the Addin row coming first.
// The module name is placed between double quotes in the statement, so callers pass only fixed
// names.
QList<DefRow> moduleRows(const QString& module)
{
    QList<DefRow> rows;
    db::RecordsetPtr set = MainDB()->OpenRecordset(
        QStringLiteral("SELECT * FROM RVTableDefs WHERE NomModule=\"") + module + QStringLiteral("\" ORDER BY [ID Def]"),
        db::dbOpenDynaset);
    for (; !set->IsEOF(); set->MoveNext())
        rows.append({set->Fields(QStringLiteral("Type")).Value().toString(),
                     set->Fields(QStringLiteral("Index")).Value().toInt(),
                     set->Fields(QStringLiteral("Table")).Value().toString(),
                     set->Fields(QStringLiteral("Flags")).Value().toString(),
                     set->Fields(QStringLiteral("Validation")).Value().toString()});
    return rows;
}

QString addinTextHelp(const QString& module)
{
    db::RecordsetPtr set = MainDB()->OpenRecordset(
        QStringLiteral("SELECT TextHelp FROM RVTableDefs WHERE Type=\"Addin\" AND NomModule=\"") + module + u'"',
        db::dbOpenDynaset);
    return set->IsEOF() ? QStringLiteral("<none>") : set->Fields(0).Value().toString();
}

// Each test gets a base opened by ContextBase, and SetUp stops the test if that base did not open.
class ImportDefinitions : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_base.opened()); }

    // ImportModuleIndex is set to the last index of TabAddins, and the Addin rows are expected at
    // the next two indexes. For example, with 4 entries the index is 3, and the rows get 4 and 5.
    void defineBoth()
    {
        import::ImportModuleIndex = static_cast<qint16>(TabAddins.size() - 1);
        import::CreateModuleCollections();
        import::CreateModuleObservations();
    }

    support::ContextBase m_base;
};

TEST_F(ImportDefinitions, ModulesGetOneAddinRowAndTheirFieldsWhateverWasThere)
{
    const int upper = static_cast<int>(TabAddins.size()) - 1;
    // A user field of an earlier module of the same name loses its row.
    MainDB()->Execute(QStringLiteral("INSERT INTO RVTableDefs ([Type], [Index], [Table], NomModule, Validation) "
                                     "VALUES (\"TabEdit\", 0, \"Ancien\", \"Collections\", \"Is Not Null\")"),
                      db::dbFailOnError);
    // Defining twice checks that a second pass replaces the rows instead of adding to them; the
    // counts below would otherwise double.
    defineBoth();
    defineBoth(); // twice: still one definition each

    struct Case
    {
        const char* module;
        qsizetype fields;
        int addinIndex;
    };
    // Five and thirteen field rows, plus one Addin row each, give the 6 and 14 rows the driver
    // test counts.
    for (const Case& c : {Case{"Collections", 5, upper + 1}, Case{"Observations", 13, upper + 2}}) {
        SCOPED_TRACE(c.module);
        const QList<DefRow> rows = moduleRows(QString::fromUtf8(c.module));
        // An ASSERT, so the indexing below never goes past the list.
        ASSERT_EQ(rows.size(), c.fields + 1);
        EXPECT_EQ(rows[0].type, QStringLiteral("Addin"));
        EXPECT_EQ(rows[0].index, c.addinIndex);
        EXPECT_EQ(rows[0].flags, QStringLiteral("2"));
        // Field rows follow the Addin row with Index 0, 1, 2 and so on. None keeps the older row's
        // table or its "Is Not Null" validation.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].type, QStringLiteral("TabEdit"));
            EXPECT_EQ(rows[i].index, i - 1);
            EXPECT_TRUE(rows[i].flags == QStringLiteral("2") || rows[i].flags == QStringLiteral("65538"));
            EXPECT_TRUE(rows[i].validation.isEmpty());
            EXPECT_NE(rows[i].table, QStringLiteral("Ancien"));
        }
    }
}

// A property of another kind is stored first. After the definitions and the example queries, only
// Requête rows remain, one for each ExampleQueries() entry and in the same order.
TEST_F(ImportDefinitions, PropertiesHoldOnlyTheExampleQueriesAndModulesTheirExpressions)
{
    qint32 id = 0;
    QString objet = QStringLiteral("Modèle");
    QString module = QStringLiteral("Individus");
    QString nom = QStringLiteral("Ancien modèle");
    QString value = QStringLiteral("x");
    // Without this seed row, the check that it is gone would prove nothing.
    ASSERT_TRUE(PropertyByID(id, objet, module, nom, value, false));

    defineBoth();
    LoadModules(true);
    import::CreateExampleQueries();

    db::RecordsetPtr set = MainDB()->OpenRecordset(
        QStringLiteral("SELECT Objet, Module, Nom, Value FROM Propriétés ORDER BY [ID Prop]"), db::dbOpenDynaset);
    QStringList names;
    const QList<import::ExampleQuery> queries = import::ExampleQueries();
    for (; !set->IsEOF(); set->MoveNext()) {
        EXPECT_EQ(set->Fields(0).Value().toString(), QStringLiteral("Requête"));
        // names.size() counts the rows read so far and serves as the index into queries; the
        // ASSERT stops before an extra row would index past the list.
        const qsizetype i = names.size();
        ASSERT_LT(i, queries.size());
        EXPECT_EQ(set->Fields(1).Value().toString(), queries[i].module);
        EXPECT_EQ(set->Fields(3).Value().toString(), queries[i].text);
        names << set->Fields(2).Value().toString();
    }
    EXPECT_EQ(names,
              utf8Texts({"Exemple: Les herbiers de KR_ Xandrel", "Exemple: les herbiers de Velisse",
                           "Herbiers avec KR Xandrel", "Herbiers de KR Xandrel et al_",
                           "Herbiers de Xandrel et al_ avec Photos", "Tous les inventaires",
                     "Inventaires de la Station de St Elie"}));

    // Collections did not exist before the import: its expression is stored all the same.
    const QString label = QStringLiteral("[Collections.Titre] - [Collections.ID Botaniste.Initiales]");
    // The stored text is the permanent form that SQLFieldPath gives with true as its last
    // argument, not the label as written.
    EXPECT_EQ(addinTextHelp(QStringLiteral("Collections")), SQLFieldPath(QStringLiteral("Collections"), label, true));
}

// The label holds double quotes, a single quote and an OR clause. It is expected to be stored as
// one value equal to its permanent form, with the other module's TextHelp left empty.
TEST_F(ImportDefinitions, DisplayExpressionEntersTheStatementAsAValue)
{
    defineBoth();
    LoadModules(true);
    const QString label = QStringLiteral("\"A\" ' [Collections.Titre]\" OR \"1\"=\"1");
    import::UpdateAddinTextHelp(QStringLiteral("Collections"), label);
    EXPECT_EQ(addinTextHelp(QStringLiteral("Collections")), SQLFieldPath(QStringLiteral("Collections"), label, true));
    // Observations, which the quote would otherwise reach, keeps its own.
    EXPECT_TRUE(addinTextHelp(QStringLiteral("Observations")).isEmpty());
}

} // namespace
