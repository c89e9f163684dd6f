// The condition tree of the query builder: one tree of conditions that the grid shows and
// edits and the query writes and runs.
#include <QTableView>
#include <QTest>

#include "query/components/tree_grid.h"
#include "query_window_fixture.h"

namespace querywindowtest {
namespace {

using query::QueryDefinition;

class ConditionTreeTest : public QueryWindowTest
{
protected:
    // A new query in the builder on the "Critères" page, with the conditions given.
    Form1& queryWith(const QString& conditions)
    {
        command(QStringLiteral("Requête"), QStringLiteral("add"));
        Form1& query = *newest();
        query.setModeRun(false);
        query.TabStrip1()->setCurrentIndex(Form1::TabIndex(query.TabStrip1(), QStringLiteral("query")));
        query.setTextSQLWhere(conditions);
        return query;
    }

    // The text the grid's view shows in a user column of a row.
    static QString shown(Form1& query, const QString& key, int column)
    {
        FlexGridH& tree = *query.FlexGridH1();
        const int row = tree.core().RowOfKey(key);
        const int first = column == 0 ? tree.core().LevelOfRow(row) + treegrid::TreeGridCore::ColFirstCaption
                                      : treegrid::TreeGridCore::ColCaption + column;
        return tree.MSFlexGrid1()->model()->index(row, first).data().toString();
    }
};

TEST_F(ConditionTreeTest, TheGridAndTheQueryShareOneTree)
{
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Remarque\t=\ta\r\n\tOU\tIndividus.Remarque\t<>\tb"));
    QueryDefinition& definition = query.Definition();
    FlexGridH& tree = *query.FlexGridH1();
    ASSERT_EQ(definition.Conditions().Rows(), 2);
    const QString first = tree.KeyRow(0);
    const QString sub = tree.KeyRow(1);
    // The same rows under the same keys, shown by the grid's view.
    EXPECT_EQ(definition.Conditions().KeyRow(0), first);
    EXPECT_EQ(tree.KeyParent(sub), first);
    EXPECT_EQ(tree.MSFlexGrid1()->model()->rowCount(), definition.Conditions().GridRows());
    EXPECT_EQ(shown(query, sub, 0), QStringLiteral("OU"));
    EXPECT_EQ(shown(query, sub, QueryDefinition::ColValue), QStringLiteral("b"));
    EXPECT_EQ(definition.ConditionValue(sub), QStringLiteral("b"));

    // The query's own changes appear in the grid.
    const QString added = definition.AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Remarque"),
                                                  QStringLiteral("LIKE"), QStringLiteral("c*"));
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(tree.Rows(), 3);
    EXPECT_EQ(shown(query, added, QueryDefinition::ColValue), QStringLiteral("c*"));
    EXPECT_EQ(shown(query, added, QueryDefinition::ColOperator), QStringLiteral("Contient"));

    // The grid's changes are the query's: a link word, a removal.
    tree.setTextMatrix(sub, QueryDefinition::ColLink, QStringLiteral("ET"));
    tree.RemoveItem(added);
    EXPECT_EQ(definition.TextSQLWhere().toStdString(),
              QStringLiteral("ET\tIndividus.Remarque\t=\ta\r\n\tET\tIndividus.Remarque\t<>\tb").toStdString());
    EXPECT_EQ(tree.MSFlexGrid1()->model()->rowCount(), definition.Conditions().GridRows());
    EXPECT_EQ(definition.SQLWhere().toStdString(),
              "(([Individus].[Remarque] = \"a\") AND ([Individus].[Remarque] <> \"b\"))");

    // The builder shown again keeps the keys: nothing is copied into the grid.
    query.setModeRun(true);
    query.setModeRun(false);
    EXPECT_EQ(tree.KeyRow(0), first);
    EXPECT_EQ(tree.KeyRow(1), sub);
}

} // namespace
} // namespace querywindowtest
