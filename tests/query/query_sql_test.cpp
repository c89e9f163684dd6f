// The statement of a query, built on the real field tree of a base and run on it.

#include "query_definition_fixture.h"

#include "common/dates.h"
#include "editing/field.h"
#include "editing/value_text.h"
#include "support/scripted_messages.h"

namespace querytest {
namespace {

// The statement builder separates its clauses (SELECT, FROM, WHERE, GROUP BY, ORDER BY) with a
// carriage return and line feed, as every expected text below shows.
const QString kCrLf = QStringLiteral("\r\n");

// Each test runs under French regional settings, so a text such as "1,5" is read with a comma as
// the decimal separator, while the SQL must still show "1.5".
class QuerySqlTest : public QueryDefinitionTest
{
protected:
    void SetUp() override
    {
        QueryDefinitionTest::SetUp();
        // SetRegionalSettings hands back the settings in force, kept here so TearDown can put them
        // back after the base fixture is ready.
        previous = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override
    {
        // Settings are restored before the base fixture tears down, the reverse of the order in
        // SetUp.
        SetRegionalSettings(previous);
        QueryDefinitionTest::TearDown();
    }

    // Resolves a dotted path in the loaded field tree to its class identifier, the third member of
    // a column; a path the tree does not hold gives 0.
    qint32 node(const QString& path)
    {
        const std::shared_ptr<Cl_Edition> field = tree->ClasseFromPath(keyOf(path));
        return field ? field->Idclasse() : 0;
    }

    QLocale previous;
};

// With no column and no condition, the statement selects the module's identifier twice, once under
// the alias Individu and once under its own name.
TEST_F(QuerySqlTest, AnEmptyQueryListsTheIdentifiersOfItsModule)
{
    EXPECT_EQ(query->SQLStatement(),
              QStringLiteral("SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] "
                             "AS [ID Individus]")
                  + kCrLf + QStringLiteral("FROM [Individus]"));
    // Two equal items (letter case aside) are listed once; a linked field brings one join.
    query->Columns().push_back({QStringLiteral("Remarque"), QString(), node(QStringLiteral("Individus.Remarque"))});
    // The same field under a name that differs only by a leading space and letter case; the count
    // below, made case-insensitively, proves the statement holds it once.
    query->Columns().push_back({QStringLiteral(" remarque"), QString(), node(QStringLiteral("Individus.Remarque"))});
    // This field lies beyond the herbaria link, so the FROM clause gains a LEFT JOIN.
    query->Columns().push_back({QStringLiteral("Numéro"), QString(), node(QStringLiteral("Individus.Herbier.Numéro"))});
    const QString sql = query->SQLStatement();
    EXPECT_EQ(sql.count(QStringLiteral("[Individus].[Remarque] AS [Remarque]"), Qt::CaseInsensitive), 1);
    EXPECT_TRUE(sql.contains(QStringLiteral("FROM ([Individus] LEFT JOIN "))) << sql.toStdString();
    // An individual with no herbarium still comes back, once, since the join is a LEFT JOIN and
    // the selection is DISTINCTROW.
    addIndividu();
    EXPECT_EQ(idsOf(sql).size(), 1);
}

// One row of the table-driven condition test: a field path, an operator, the value typed, the
// expected WHERE body and the records it must find.
struct ConditionCase
{
    const char* field;
    const char* op;
    const char* value; // null: no value
    const char* where; // null: not compared
    QList<int> found;  // positions (from 0) of the fixture's individuals
};

TEST_F(QuerySqlTest, EachConditionRendersByTypeAndFindsItsRecords)
{
    // The third individual's text holds a quote, a bracket, a semicolon and two dashes; the fourth
    // sets only its herbarium link, so its other fields are Null and it is the one every IS NULL
    // case finds.
    const QList<qint32> ids = {
        addIndividu({{QStringLiteral("Remarque"), QStringLiteral("Dupont")}, {QStringLiteral("Hauteur"), 1.5},
                     {QStringLiteral("Vu"), true}, {QStringLiteral("Observation"), QStringLiteral("2004/12/31 10:00:00")},
                     {QStringLiteral("Usages"), QStringLiteral("a;b")}, {QStringLiteral("ID Herbiers"), 1}}),
        addIndividu({{QStringLiteral("Remarque"), QStringLiteral("Du\"pont")}, {QStringLiteral("Hauteur"), 12},
                     {QStringLiteral("Vu"), false}, {QStringLiteral("Observation"), QStringLiteral("2005/03/31 12:00:00")},
                     {QStringLiteral("Usages"), QStringLiteral("a")}, {QStringLiteral("ID Herbiers"), 2}}),
        addIndividu({{QStringLiteral("Remarque"), QStringLiteral("l'herbier ]; -- x")},
                     {QStringLiteral("Observation"), QStringLiteral("2005/04/01 00:00:00")},
                     {QStringLiteral("Usages"), QStringLiteral("b;c")}, {QStringLiteral("ID Herbiers"), 3}}),
        addIndividu({{QStringLiteral("ID Herbiers"), 5}}),
    };
    // The cases show the rendering rules: inner quotes are doubled and outer quotes and spaces
    // trimmed; LIKE without a wildcard wraps the value in *...*; a missing value becomes IS NULL
    // or IS NOT NULL; a number is read up to its first non-numeric letter ("12abc" gives 12); a
    // year or month widens to the edge of that period; each choice of a multiple choice field is
    // tested on the column wrapped in semicolons; in a link list, items that are not whole numbers
    // are dropped, so "5) OR (1=1" leaves none and gives 1=0 for IN and 1=1 for NOT IN.
    const ConditionCase cases[] = {
        {"Individus.Remarque", "=", "Dupont", "[Individus].[Remarque] = \"Dupont\"", {0}},
        {"Individus.Remarque", "=", " \"Dupont\" ", "[Individus].[Remarque] = \"Dupont\"", {0}},
        {"Individus.Remarque", "LIKE", "Dup", "[Individus].[Remarque] LIKE \"*Dup*\"", {0}},
        {"Individus.Remarque", "LIKE", "Du*", "[Individus].[Remarque] LIKE \"Du*\"", {0, 1}},
        {"Individus.Remarque", "=", "Du\"pont", "[Individus].[Remarque] = \"Du\"\"pont\"", {1}},
        {"Individus.Remarque", "=", "l'herbier ]; -- x", nullptr, {2}},
        {"Individus.Remarque", "LIKE", "]; --", nullptr, {2}},
        {"Individus.Remarque", "=", nullptr, "[Individus].[Remarque] IS NULL", {3}},
        {"Individus.Remarque", "<>", nullptr, "[Individus].[Remarque] IS NOT NULL", {0, 1, 2}},
        {"Individus.Remarque", "LIKE", nullptr, "[Individus].[Remarque] IS NULL", {3}},
        {"Individus.Hauteur", "=", "12abc", "[Individus].[Hauteur] = 12", {1}},
        {"Individus.Hauteur", "=", "1.5", "[Individus].[Hauteur] = 1.5", {0}},
        // A number stored with the settings' decimal separator is that number.
        {"Individus.Hauteur", "=", "1,5", "[Individus].[Hauteur] = 1.5", {0}},
        {"Individus.Hauteur", ">", " 1,25 ", "[Individus].[Hauteur] > 1.25", {0, 1}},
        {"Individus.Hauteur", ">", "-1e1", "[Individus].[Hauteur] > -10", {0, 1}},
        {"Individus.Hauteur", "<", nullptr, "[Individus].[Hauteur] IS NULL", {2, 3}},
        {"Individus.Vu", "=", "True", "[Individus].[Vu] = TRUE", {0}},
        {"Individus.Observation", "<", "2005", "[Individus].[Observation] < \"2005/01/01 00:00:00.0000009\"", {0}},
        {"Individus.Observation", ">", "2005/03", "[Individus].[Observation] > \"2005/03/31 24:59:59.9999991\"", {2}},
        {"Individus.Observation", "LIKE", "2005/03", "[Individus].[Observation] LIKE \"2005/03*\"", {1}},
        {"Individus.Observation", "<", nullptr, "[Individus].[Observation] IS NOT NULL", {0, 1, 2}},
        {"Individus.Observation", "=", nullptr, "[Individus].[Observation] IS NULL", {3}},
        {"Individus.Usages", "=", "a;b",
         "(';' &[Individus].[Usages] &';' LIKE \"*;a;*\" AND ';' &[Individus].[Usages] &';' LIKE \"*;b;*\")=True", {0}},
        {"Individus.Usages", "<>", "a;b", nullptr, {1, 2, 3}},
        {"Individus.Usages", "LIKE", "c;b", nullptr, {0, 2}},
        {"Individus.Usages", "NOT LIKE", "a;b", nullptr, {3}},
        {"Individus.Usages", "=", "a';x", nullptr, {}},
        {"Individus.Herbier", "IN", "1,,2\r\n3", "[Individus].[ID Herbiers] IN (1,2,3)", {0, 1, 2}},
        {"Individus.Herbier", "NOT IN", "1;2", "[Individus].[ID Herbiers] NOT IN (1,2)", {2, 3}},
        {"Individus.Herbier", "IN", "5) OR (1=1", "1=0", {}},
        {"Individus.Herbier", "IN", "5,6) OR (1=1", "[Individus].[ID Herbiers] IN (5)", {3}},
        {"Individus.Herbier", "NOT IN", "x", "1=1", {0, 1, 2, 3}},
    };
    // Each case starts from a fresh query so that conditions from earlier cases do not pile up.
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.op + " " + (c.value ? c.value : "<null>"));
        query.emplace(*tree);
        query->QueryModule = QStringLiteral("Individus");
        // An empty parent key adds the condition at the top level; a null value is passed as a
        // null QString, the "no value" form.
        const QString key = query->AddCondition(QString(), QStringLiteral("ET"), QString::fromUtf8(c.field),
                                                QString::fromUtf8(c.op), c.value ? QString::fromUtf8(c.value) : QString());
        ASSERT_FALSE(key.isEmpty());
        if (c.where) {
            // A single condition comes back wrapped in one pair of parentheses.
            EXPECT_EQ(query->SQLWhere(), QLatin1Char('(') + QString::fromUtf8(c.where) + QLatin1Char(')'));
        }
        QList<qint32> expected;
        // idsOf sorts what the statement finds while this list keeps the order of found, so each
        // found list is written in ascending position order and relies on later individuals having
        // larger identifiers.
        for (int position : c.found)
            expected.append(ids[position]);
        EXPECT_EQ(idsOf(query->SQLStatement()), expected) << query->SQLStatement().toStdString();
    }
}

// The build cleans the link list ("1,,2\r\n3,x" becomes "1,2,3": empty items, the line break and
// the non-number dropped, commas as separators) and writes the cleaned text back into the
// condition.
TEST_F(QuerySqlTest, ALinkListIsCleanedAndStoredBack)
{
    const QString key = query->AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Herbier"),
                                            QStringLiteral("IN"), QStringLiteral("1,,2\r\n3,x"));
    // The return value is not needed; the call is made for its side effect of storing the cleaned
    // list.
    query->SQLStatement();
    EXPECT_EQ(query->ConditionValue(key), QStringLiteral("1,2,3"));
}

// A list that cleans to nothing keeps its text: the stored query, read back, builds what
// the first build meant, not a test of the link for Null.
TEST_F(QuerySqlTest, AListOfNoIdentifierMeansTheSameStoredAndReadBack)
{
    // One individual linked to herbarium 1 and one with a Null link, so NOT IN over no identifier
    // must still find the unlinked one.
    const qint32 linked = addIndividu({{QStringLiteral("ID Herbiers"), 1}});
    const qint32 unlinked = addIndividu();
    const struct {
        const char* op;
        const char* where;
        QList<qint32> found;
    } cases[] = {
        {"IN", "(1=0)", {}},
        {"NOT IN", "(1=1)", {linked, unlinked}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        query.emplace(*tree);
        query->QueryModule = QStringLiteral("Individus");
        query->AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Herbier"), QString::fromUtf8(c.op),
                            QStringLiteral("5) OR (1=1"));
        EXPECT_EQ(query->SQLWhere(), QString::fromUtf8(c.where));
        EXPECT_EQ(idsOf(query->SQLStatement()), c.found);
        // TextSQLWhere keeps the value as typed, not cleaned, with tab-separated fields ending in
        // the operator and the raw list.
        const QString stored = query->TextSQLWhere();
        EXPECT_TRUE(stored.endsWith(QLatin1Char('\t') + QString::fromUtf8(c.op) + QStringLiteral("\t5) OR (1=1")))
            << stored.toStdString();

        // A fresh query reads the stored text back and must give the same WHERE, the same records
        // and the same stored text again.
        query.emplace(*tree);
        query->QueryModule = QStringLiteral("Individus");
        query->setTextSQLWhere(stored);
        EXPECT_EQ(query->SQLWhere(), QString::fromUtf8(c.where));
        EXPECT_EQ(idsOf(query->SQLStatement()), c.found);
        EXPECT_EQ(query->TextSQLWhere(), stored);
    }
}

// The second and third conditions are children of the first: the first child's link word joins the
// group of children to its parent, the second's joins it to its sibling, giving (a OR (Vu AND
// Hauteur)).
TEST_F(QuerySqlTest, SiblingsAndSubConditionsNestWithTheirLinkWords)
{
    const QString a = query->AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Remarque"),
                                          QStringLiteral("="), QStringLiteral("a"));
    query->AddCondition(a, QStringLiteral("OU"), QStringLiteral("Individus.Vu"), QStringLiteral("="),
                        QStringLiteral("True"));
    query->AddCondition(a, QStringLiteral("ET"), QStringLiteral("Individus.Hauteur"), QStringLiteral(">"),
                        QStringLiteral("2"));
    // A row without a field adds nothing, nor its link word.
    const QString empty = query->AddCondition(QString(), QStringLiteral("OU"), QStringLiteral("Individus.Inconnu"),
                                              QStringLiteral("="), QStringLiteral("z"));
    EXPECT_FALSE(empty.isEmpty());
    // A link word that is neither ET nor OU renders as AND, as the expected text below shows, so
    // none of its text reaches the SQL.
    query->AddCondition(QString(), QStringLiteral("OU OR 1=1 OR"), QStringLiteral("Individus.Remarque"),
                        QStringLiteral("="), QStringLiteral("b"));
    EXPECT_EQ(query->SQLWhere(), QStringLiteral("((([Individus].[Remarque] = \"a\") OR (([Individus].[Vu] = TRUE) AND "
                                                "([Individus].[Hauteur] > 2))) AND ([Individus].[Remarque] = \"b\"))"));
    // This individual meets the first group through Remarque = "a", but the top-level AND with
    // Remarque = "b" shuts it out, so nothing is found.
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("a")}, {QStringLiteral("Vu"), true}});
    EXPECT_EQ(idsOf(query->SQLStatement()).size(), 0);
}

TEST_F(QuerySqlTest, OverFortyConditionsTheBuildGivesNoStatement)
{
    // Forty-one flat OR conditions still give a statement with a WHERE clause.
    for (int i = 0; i < 41; ++i)
        query->AddCondition(QString(), QStringLiteral("OU"), QStringLiteral("Individus.Remarque"), QStringLiteral("="),
                            QString::number(i));
    EXPECT_TRUE(query->SQLStatement().contains(QStringLiteral("\r\nWHERE (([Individus].[Remarque] = \"0\") OR ")));

    // KeyRow(0) is the key of the first top-level condition; giving it a sub-condition is what
    // makes the build refuse.
    const QString parent = query->Conditions().KeyRow(0);
    query->AddCondition(parent, QStringLiteral("ET"), QStringLiteral("Individus.Vu"), QStringLiteral("="),
                        QStringLiteral("True"));
    // ScriptedMessages records each message box and answers it with OK, so the refusal can be
    // checked without a user; exactly one box must appear.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    EXPECT_EQ(query->SQLStatement(), QString());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Limitation Access"));
    EXPECT_EQ(messages.messages()[0].icon(), int(desktop::vbCritical));
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(QStringLiteral("Limitation Access: La requête")));
}

TEST_F(QuerySqlTest, CountAndIdentifierSortOrders)
{
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("a")}, {QStringLiteral("Hauteur"), 2}});
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("b")}, {QStringLiteral("Hauteur"), 1}});
    addIndividu({{QStringLiteral("Remarque"), QStringLiteral("b")}, {QStringLiteral("Hauteur"), 1}});
    query->Columns().push_back({QStringLiteral("Remarque"), QString(), node(QStringLiteral("Individus.Remarque"))});
    query->Columns().push_back({QStringLiteral("Hauteur"), QStringLiteral("Croissant"),
                                node(QStringLiteral("Individus.Hauteur"))});
    // IDSortOrder 2 sorts the identifier descending, ahead of the columns' own sorts; the
    // "Croissant" column adds its field with no DESC.
    query->IDSortOrder = 2;
    EXPECT_TRUE(query->SQLStatement().endsWith(
        QStringLiteral("\r\nORDER BY [Individus].[ID Individus] DESC,[Individus].[Hauteur]")));

    // CountedRow 1 groups on the first column, Remarque: identifiers become First(), a Count is
    // added as [N] and sorted descending by CountSortOrder 2, and Hauteur with its sort leaves the
    // statement.
    query->CountedRow = 1;
    query->CountSortOrder = 2;
    const QString sql = query->SQLStatement();
    EXPECT_EQ(sql, QStringLiteral("SELECT First([Individus].[ID Individus]) AS [Individu],First([Individus].[ID "
                                  "Individus]) AS [ID Individus],[Individus].[Remarque] AS [Remarque],"
                                  "Count([Individus].[ID Individus]) AS [N]\r\nFROM [Individus]\r\n"
                                  "GROUP BY [Individus].[Remarque]\r\nORDER BY Count([Individus].[ID Individus]) DESC"));
    // The count build also resets the identifier sort to 0.
    EXPECT_EQ(query->IDSortOrder, 0);
    db::RecordsetPtr rows = MainDB()->OpenRecordset(sql, db::dbOpenDynaset);
    // The largest group comes first: Remarque "b" (field 2), with a count of 2 (field 3).
    ASSERT_FALSE(rows->IsEOF());
    EXPECT_EQ(rows->Fields(2).Value().toString(), QStringLiteral("b"));
    EXPECT_EQ(rows->Fields(3).Value().toInt(), 2);

    // The records of the selected count groups, from the grid's values in SQL form.
    query::ViewSelection view;
    view.tab = QStringLiteral("data");
    view.gridHeader1 = QStringLiteral("Individu");
    // Only grid column 2, Remarque, carries a value, "b" already in SQL form, so the selection is
    // the two records of that group, joined by commas.
    view.gridColumnValues = [](int column) { return column == 2 ? QStringLiteral("\"b\"") : QString(); };
    EXPECT_EQ(query->SelectedItems(view).split(QLatin1Char(',')).size(), 2);
}

TEST_F(QuerySqlTest, SelectedItemsFollowTheView)
{
    // The first individual matches the query's condition and has two herbarium rows; it is then
    // linked to herbarium 1.
    const qint32 first = addIndividu({{QStringLiteral("Remarque"), QStringLiteral("r")}});
    for (const char* number : {"A", "B"})
        execute(QStringLiteral("INSERT INTO [Herbiers] ([ID Individus], [Numéro]) VALUES (%1, '%2')")
                    .arg(first)
                    .arg(QLatin1String(number)));
    execute(QStringLiteral("UPDATE [Individus] SET [ID Herbiers]=1 WHERE [ID Individus]=%1").arg(first));
    // These two link herbaria 2 and 1 but have no Remarque "r", so the condition keeps them out of
    // the map selection.
    addIndividu({{QStringLiteral("ID Herbiers"), 2}});
    addIndividu({{QStringLiteral("ID Herbiers"), 1}});
    query->AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Remarque"), QStringLiteral("="),
                        QStringLiteral("r"));

    query::ViewSelection view;
    // The picture and data tabs hand back their own selection text unchanged.
    view.thumbnails = QStringLiteral("4;5");
    view.gridItems = QStringLiteral("7,8");
    view.mapItems = QStringLiteral("1;x) OR (1=1");
    view.tab = QStringLiteral("picture");
    EXPECT_EQ(query->SelectedItems(view), QStringLiteral("4;5"));
    view.tab = QStringLiteral("data");
    EXPECT_EQ(query->SelectedItems(view), QStringLiteral("7,8"));
    view.tab = QStringLiteral("map");
    // With no map field chosen, the map tab selects nothing.
    EXPECT_EQ(query->SelectedItems(view), QString()); // no map field ticked
    query->MapFieldPath = QStringLiteral("Individus.Herbier");
    // Once a map field is set, the map items resolve, through that field, to the query's records;
    // only the first individual meets the condition, and the item that is not a number adds
    // nothing.
    EXPECT_EQ(query->SelectedItems(view), QString::number(first));
    view.tab = QStringLiteral("fields");
    // A tab with no selection of its own gives an empty text.
    EXPECT_EQ(query->SelectedItems(view), QString());
}

// The statement is rendered from the definition alone: a const definition gives it, the
// locality codes a region condition needs and the decimal separator come with the call,
// and the lists the build cleans are handed back rather than written into the rows.
TEST_F(QuerySqlTest, TheRendererReadsOnlyTheDefinitionAndWhatItIsGiven)
{
    query.emplace(*tree);
    query->QueryModule = kReleves;
    const QString region = query->AddCondition(QString(), QStringLiteral("ET"), kReleves + QStringLiteral(".Localité"),
                                               QStringLiteral("<"), QStringLiteral("7"));
    const QString herbaria = query->AddCondition(QString(), QStringLiteral("OU"), kReleves + QStringLiteral(".Herbier"),
                                                 QStringLiteral("IN"), QStringLiteral("1;;2"));
    ASSERT_FALSE(region.isEmpty());
    ASSERT_FALSE(herbaria.isEmpty());
    // Through a const reference, only the const rendering and reading methods can be called, which
    // shows they leave the definition unchanged.
    const query::QueryDefinition& definition = *query;

    query::SqlContext context;
    context.localityCodes.insert(7, QStringLiteral("FR/57"));
    const query::RenderedSql where = definition.RenderWhere(context);
    EXPECT_FALSE(where.refused);
    EXPECT_TRUE(where.text.contains(QStringLiteral("LIKE \"FR/57/*\""))) << where.text.toStdString();
    EXPECT_TRUE(where.text.contains(QStringLiteral(" OR ("))) << where.text.toStdString();
    // The cleaned list comes back keyed by its condition, while the condition itself still holds
    // "1;;2".
    EXPECT_EQ(where.cleanedLists, (QHash<QString, QString>{{herbaria, QStringLiteral("1,2")}}));
    EXPECT_EQ(definition.ConditionValue(herbaria), QStringLiteral("1;;2"));

    const query::RenderedSql statement = definition.RenderStatement(context);
    EXPECT_TRUE(statement.text.contains(QStringLiteral("\r\nWHERE ") + where.text)) << statement.text.toStdString();
    // Rendering the same definition twice with the same context gives the same text.
    EXPECT_EQ(statement.text, definition.RenderStatement(context).text);

    // The statement the window runs keeps the cleaned list.
    query->SQLStatement();
    EXPECT_EQ(query->ConditionValue(herbaria), QStringLiteral("1,2"));
}

// A decimal typed under French settings reaches the condition as a number and the SQL as
// that number with ".", with no trip through a text read again.
TEST_F(QuerySqlTest, ADecimalEnteredUnderFrenchSettingsRendersAsThatNumber)
{
    const qint32 half = addIndividu({{QStringLiteral("Hauteur"), 1.5}});
    addIndividu({{QStringLiteral("Hauteur"), 1}});
    const QString key = query->AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Hauteur"),
                                            QStringLiteral("="), QString());
    // EditCondition gives the field editor for the condition; its value is set as the double read
    // from "1,5" under the French settings.
    const std::shared_ptr<Cl_Edition> field = query->EditCondition(key);
    ASSERT_TRUE(field);
    double typed = 0;
    ASSERT_TRUE(editing::ReadNumber(QStringLiteral("1,5"), &typed));
    field->setValue(Variant(typed));
    // The first label of the field's operator table is taken here as "=", as the expected WHERE
    // below confirms.
    field->setTextOperateur(field->TabOperateur().labels.value(0));
    // StoreCondition copies the editor's value and operator back into the condition under that
    // key.
    query->StoreCondition(key, *field);

    // The value stays a double, not a text, which is why the stored form below shows "1.5".
    EXPECT_EQ(query->ConditionAt(key).value.value().typeId(), QMetaType::Double);
    EXPECT_EQ(query->SQLWhere(), QStringLiteral("([Individus].[Hauteur] = 1.5)"));
    EXPECT_EQ(query->TextSQLWhere(), QStringLiteral("ET\tIndividus.Hauteur\t=\t1.5"));
    EXPECT_EQ(idsOf(query->SQLStatement()), QList<qint32>{half});

    // A number stored as a text is read with the decimal separator the call gives.
    const QString arabicPoint(QChar(0x066B));
    // A number stored as text with U+066B is read with the decimal separator the context gives;
    // with the default context, reading stops at that letter, giving 1.
    query->setConditionValue(key, QStringLiteral("1") + arabicPoint + QStringLiteral("5"));
    query::SqlContext arabic;
    arabic.decimalPoint = arabicPoint;
    const query::QueryDefinition& definition = *query;
    EXPECT_EQ(definition.RenderWhere(arabic).text, QStringLiteral("([Individus].[Hauteur] = 1.5)"));
    EXPECT_EQ(definition.RenderWhere({}).text, QStringLiteral("([Individus].[Hauteur] = 1)"));
}

// SQLConcatWHERE joins two clauses with AND, putting the second in parentheses; when either side
// is empty, the other comes back unchanged.
TEST(QuerySqlText, ConcatenatedWhereClauses)
{
    using query::QueryDefinition;
    EXPECT_EQ(QueryDefinition::SQLConcatWHERE(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a AND (b)"));
    EXPECT_EQ(QueryDefinition::SQLConcatWHERE(QString(), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(QueryDefinition::SQLConcatWHERE(QStringLiteral("a"), QString()), QStringLiteral("a"));
}

} // namespace
} // namespace querytest
