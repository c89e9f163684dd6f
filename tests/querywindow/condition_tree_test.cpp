// The condition tree of the query builder: one tree of conditions that the grid shows and
// edits and the query writes and runs.
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "common/colours_units.h"
#include "common/dates.h"
#include "query/components/module_field_tree.h"
#include "query/components/tree_grid.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"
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
        // Room for every column of the tree.
        query.parentWidget()->resize(1000, 600);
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

    static QPoint cellCentre(Form1& query, const QString& key, int column)
    {
        QTableView& grid = *query.FlexGridH1()->MSFlexGrid1();
        const int row = query.FlexGridH1()->core().RowOfKey(key);
        return grid.visualRect(grid.model()->index(row, treegrid::TreeGridCore::ColCaption + column)).center();
    }

    // A press on the cell of a condition row's column.
    static void press(Form1& query, Qt::MouseButton button, const QString& key, int column)
    {
        QTest::mouseClick(query.FlexGridH1()->MSFlexGrid1()->viewport(), button, {}, cellCentre(query, key, column));
    }

    // The row recorded by a left press, then the strip opened by a right press.
    static void openEditor(Form1& query, const QString& key, int column)
    {
        press(query, Qt::LeftButton, key, column);
        press(query, Qt::RightButton, key, column);
    }

    // The first field of the type in the field tree.
    static QString fieldOfType(Form1& query, TypeChamp type)
    {
        return query.CbModule1()->LsChampsType(type).split(QLatin1Char(';')).value(0).trimmed();
    }

    static void clickField(Form1& query, const QString& path)
    {
        query.CbModule1()->setChampSelected(path);
        query.CbModule1_ChampClick();
    }

    // Drags a row onto another (empty: released above the grid) with the modifiers held.
    static void drag(Form1& query, const QString& from, const QString& to, Qt::KeyboardModifiers modifiers)
    {
        FlexGridH& tree = *query.FlexGridH1();
        QWidget* viewport = tree.MSFlexGrid1()->viewport();
        const QPoint start = cellCentre(query, from, QueryDefinition::ColField);
        const QString over = to.isEmpty() ? tree.KeyRow(tree.KeyRow(0) == from ? 1 : 0) : to;
        const QPoint target = cellCentre(query, over, QueryDefinition::ColField);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, target);
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, to.isEmpty() ? QPoint(target.x(), -5) : target);
    }

    widgets::SharedPopup popups;
    services::Installed<widgets::SharedPopup> popupsInstalled{&popups};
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

    // A link word and a removal: the grid shows the query's rows as they are now.
    definition.setConditionLink(sub, QStringLiteral("ET"));
    definition.RemoveCondition(added);
    EXPECT_EQ(shown(query, sub, 0), QStringLiteral("ET"));
    EXPECT_EQ(tree.Rows(), 2);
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

// Presses on the tree: the first on a row records it, a right press on the row recorded
// opens the strip at the pressed column, anything else opens nothing.
TEST_F(ConditionTreeTest, PressesRecordARowBeforeOpeningItsEditor)
{
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Remarque\t=\ta\r\nOU\tIndividus.Remarque\t<>\tb"));
    FlexGridH& tree = *query.FlexGridH1();
    const QString first = tree.KeyRow(0);
    const QString second = tree.KeyRow(1);

    press(query, Qt::LeftButton, first, QueryDefinition::ColField);
    EXPECT_EQ(query.LastConditionKey(), first);
    EXPECT_FALSE(query.Picture1()->isVisible());
    press(query, Qt::LeftButton, first, QueryDefinition::ColField);
    EXPECT_FALSE(query.Picture1()->isVisible());
    press(query, Qt::RightButton, first, QueryDefinition::ColField);
    ASSERT_TRUE(query.Picture1()->isVisible());
    EXPECT_EQ(query.Text2()->text(), QStringLiteral("Individus.Remarque"));
    EXPECT_EQ(query.SearchCombo1()->Text(), QStringLiteral("a"));
    EXPECT_EQ(query.Picture1Link(), QStringLiteral("ET"));
    EXPECT_EQ(query.Picture1Operator(), QStringLiteral("Egale"));
    // The strip lies over the pressed row.
    const QRect row = tree.MSFlexGrid1()->visualRect(
        tree.MSFlexGrid1()->model()->index(tree.core().RowOfKey(first), treegrid::TreeGridCore::ColCaption + 1));
    EXPECT_EQ(query.Text2()->mapToGlobal(QPoint(0, 0)), tree.MSFlexGrid1()->viewport()->mapToGlobal(row.topLeft()));

    // A right press on another row, or outside the rows, only records or changes nothing.
    press(query, Qt::RightButton, second, QueryDefinition::ColValue);
    EXPECT_FALSE(query.Picture1()->isVisible());
    EXPECT_EQ(query.LastConditionKey(), second);
    QTableView& grid = *tree.MSFlexGrid1();
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(5, grid.viewport()->height() - 3));
    EXPECT_EQ(query.LastConditionKey(), second);
    EXPECT_FALSE(query.Picture1()->isVisible());

    // Enter: on a row not recorded it records; again, it opens at the current column.
    tree.setSelectedItem(first);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(query.LastConditionKey(), first);
    EXPECT_FALSE(query.Picture1()->isVisible());
    tree.setCol(QueryDefinition::ColValue);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_TRUE(query.Picture1()->isVisible());
    EXPECT_EQ(query.SearchCombo1()->Text(), QStringLiteral("a"));
}

// Each field type offers its operators; a link field's value comes from its list.
TEST_F(ConditionTreeTest, TheStripOffersTheOperatorsAndValueBoxOfTheField)
{
    Form1& query = queryWith(QString());
    const struct {
        TypeChamp type;
        QStringList operators;
        bool listButton;
        bool readOnly;
    } cases[] = {
        {ct_date,
         {QStringLiteral("Egale"), QStringLiteral("Différent"), QStringLiteral("Contient"),
          QStringLiteral("Ne Contient pas"), QStringLiteral("Avant"), QStringLiteral("Après")},
         false,
         false},
        {ct_textRTF, {QStringLiteral("Contient"), QStringLiteral("Ne Contient pas")}, false, false},
        {ct_lsliens, {QStringLiteral("Inclus"), QStringLiteral("Exclus")}, true, true},
        {ct_texte,
         {QStringLiteral("Egale"), QStringLiteral("Différent"), QStringLiteral("Contient"),
          QStringLiteral("Ne Contient pas")},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        const QString path = fieldOfType(query, c.type);
        ASSERT_FALSE(path.isEmpty());
        const QString key = query.Definition().AddCondition(QString(), QStringLiteral("ET"), path, QStringLiteral("="),
                                                            QString());
        ASSERT_FALSE(key.isEmpty());
        openEditor(query, key, QueryDefinition::ColOperator);
        ASSERT_TRUE(query.Picture1()->isVisible());
        QStringList offered;
        for (int i = 0; i < query.EntryCount(QStringLiteral("mnuOp")); ++i)
            offered << query.Entry(QStringLiteral("mnuOp"), i)->text();
        EXPECT_EQ(offered, c.operators);
        EXPECT_EQ(query.Picture2()->isVisible(), c.listButton);
        EXPECT_EQ(query.SearchCombo1()->Locked(), c.readOnly);
        // The field's own list editor offers no add, edit or delete.
        ASSERT_NE(query.Query(), nullptr);
        EXPECT_EQ(query.Query()->MenuFlags() & 28, 28);
        // A plain value has no list to open.
        if (!c.listButton) {
            query.Picture2_Click();
            FrmPopup* popup = popups.loaded();
            EXPECT_TRUE(!popup || !popup->isVisible());
        }
    }
}

// The strip's popups: left of the field box the link words, right of it the operators.
TEST_F(ConditionTreeTest, ThePopupsSetTheLinkWordAndTheOperator)
{
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Remarque\t=\ta"));
    const QString key = query.FlexGridH1()->KeyRow(0);
    openEditor(query, key, QueryDefinition::ColOperator);
    QMenu* links = query.Menu(QStringLiteral("MenuLiens"));
    QMenu* operators = query.Menu(QStringLiteral("MenuOps"));
    QTest::mouseClick(query.Picture1(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(links->isVisible());
    links->close();
    query.Entry(QStringLiteral("mnulien"), 1)->trigger();
    const int right = query.Text2()->x() + query.Text2()->width() + 5;
    QTest::mouseClick(query.Picture1(), Qt::LeftButton, {}, QPoint(right, 2));
    EXPECT_TRUE(operators->isVisible());
    operators->close();
    query.Entry(QStringLiteral("mnuOp"), 1)->trigger();
    EXPECT_EQ(query.Picture1Link(), QStringLiteral("OU"));
    EXPECT_EQ(query.Picture1Operator(), QStringLiteral("Différent"));
    EXPECT_EQ(query.Definition().TextSQLWhere(), QStringLiteral("OU\tIndividus.Remarque\t<>\ta"));
    EXPECT_EQ(query.FlexGridH1()->TextMatrix(key, QueryDefinition::ColOperator), QStringLiteral("Différent"));
}

// Another field clicked in the field tree with the strip open: no value, its first
// operator; a Null value reads "IS" and "IS NOT".
TEST_F(ConditionTreeTest, AnotherFieldClickedEmptiesTheCondition)
{
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Lieu\t<>\t5"));
    const QString key = query.FlexGridH1()->KeyRow(0);
    openEditor(query, key, QueryDefinition::ColValue);
    ASSERT_TRUE(query.Picture2()->isVisible());
    const QString before = query.Definition().TextSQLWhere();
    clickField(query, QStringLiteral("Individus.Lieu"));
    EXPECT_EQ(query.Definition().TextSQLWhere(), before);

    clickField(query, QStringLiteral("Individus.Remarque"));
    EXPECT_EQ(query.Text2()->text(), QStringLiteral("Individus.Remarque"));
    EXPECT_EQ(query.Definition().ConditionValue(key), QStringLiteral("NULL"));
    EXPECT_EQ(query.FlexGridH1()->TextMatrix(key, QueryDefinition::ColOperator), QStringLiteral("Egale"));
    EXPECT_TRUE(query.SearchCombo1()->Text().isEmpty());
    EXPECT_FALSE(query.Picture2()->isVisible());
    EXPECT_EQ(query.Definition().TextSQLWhere(), QStringLiteral("ET\tIndividus.Remarque\tIS\tNULL"));
    EXPECT_EQ(query.Definition().SQLWhere(), QStringLiteral("([Individus].[Remarque] IS NULL)"));
    query.mnuOp_Click(1);
    EXPECT_EQ(query.Definition().TextSQLWhere(), QStringLiteral("ET\tIndividus.Remarque\tIS NOT\tNULL"));
    EXPECT_EQ(query.Definition().SQLWhere(), QStringLiteral("([Individus].[Remarque] IS NOT NULL)"));

    // A value typed in the box is stored with the operator chosen.
    query.Query()->setValue(Variant(QStringLiteral("vu")));
    EXPECT_EQ(query.SearchCombo1()->Text(), QStringLiteral("vu"));
    EXPECT_EQ(query.Definition().TextSQLWhere(), QStringLiteral("ET\tIndividus.Remarque\t<>\tvu"));
}

// A path typed in the field box: Enter takes it only when it names a field; leaving the box
// writes any text, and a path of no field leaves the row out of the query.
TEST_F(ConditionTreeTest, TheFieldBoxTakesATypedPath)
{
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Remarque\t=\ta"));
    const QString key = query.FlexGridH1()->KeyRow(0);
    openEditor(query, key, QueryDefinition::ColField);
    QLineEdit& box = *query.Text2();
    box.setText(QStringLiteral("Individus.Photo"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(query.FlexGridH1()->TextMatrix(key, QueryDefinition::ColField), QStringLiteral("Individus.Photo"));
    EXPECT_EQ(query.Definition().TextSQLWhere(), QStringLiteral("ET\tIndividus.Photo\tIS\tNULL"));

    box.setText(QStringLiteral("Individus.Nulle part"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.text(), QStringLiteral("Individus.Photo"));
    box.setText(QStringLiteral("Individus.Nulle part"));
    EXPECT_FALSE(query.Text2_Validate());
    EXPECT_EQ(query.FlexGridH1()->TextMatrix(key, QueryDefinition::ColField), QStringLiteral("Individus.Nulle part"));
    EXPECT_EQ(query.Query(), nullptr);
    EXPECT_EQ(query.EntryCount(QStringLiteral("mnuOp")), 1);
    EXPECT_TRUE(query.Definition().TextSQLWhere().isEmpty());
    EXPECT_TRUE(query.Definition().SQLWhere().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Drops: without a modifier the condition moves with its sub-conditions; with Ctrl a copy
// under new keys keeps the source's values; onto its own sub-condition nothing changes.
TEST_F(ConditionTreeTest, DropsMoveOrCopyConditions)
{
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Remarque\t<>\ta\r\n\tOU\tIndividus.Lieu\t=\t5\r\n"
                                            "ET\tIndividus.Remarque\tLIKE\tb*"));
    FlexGridH& tree = *query.FlexGridH1();
    QueryDefinition& definition = query.Definition();
    const QString a = tree.KeyRow(0);
    const QString sub = tree.KeyRow(1);
    const QString b = tree.KeyRow(2);
    const QString text = definition.TextSQLWhere();

    drag(query, a, sub, {});
    EXPECT_EQ(definition.TextSQLWhere(), text);
    EXPECT_TRUE(messages.messages().isEmpty());

    drag(query, a, b, {});
    EXPECT_EQ(tree.KeyParent(a), b);
    EXPECT_EQ(tree.KeyParent(sub), a);
    EXPECT_EQ(definition.TextSQLWhere(), QStringLiteral("ET\tIndividus.Remarque\tLIKE\tb*\r\n"
                                                        "\tET\tIndividus.Remarque\t<>\ta\r\n"
                                                        "\t\tOU\tIndividus.Lieu\t=\t5"));

    // The moved block copied back to the top with Ctrl: the copy runs as its source.
    const QString alone = definition.SQLWhere(b);
    drag(query, a, QString(), Qt::ControlModifier);
    ASSERT_EQ(tree.Rows(), 5);
    const QString copy = tree.KeyRow(3);
    const QString copySub = tree.KeyRow(4);
    EXPECT_NE(copy, a);
    EXPECT_TRUE(copy.endsWith(QStringLiteral("-key")));
    EXPECT_TRUE(copySub.endsWith(QStringLiteral("-key")));
    EXPECT_EQ(definition.ConditionValue(copy), QStringLiteral("a"));
    EXPECT_EQ(definition.ConditionValue(copySub), QStringLiteral("5"));
    EXPECT_EQ(tree.TextMatrix(copy, QueryDefinition::ColValue), QStringLiteral("a"));
    const QString sql = definition.SQLWhere();
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" AND ") + alone + QLatin1Char(')'))) << sql.toStdString();
}

// With a number field "Hauteur" and French settings.
class FrenchNumberTest : public ConditionTreeTest
{
protected:
    void SetUp() override
    {
        ConditionTreeTest::SetUp();
        {
            db::RecordsetPtr rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            support::addUserFields(*rows, QStringLiteral("Individus"), {{"Hauteur", ct_double}}, 9);
        }
        CloseBase();
        ASSERT_TRUE(window->LoadDataBase());
        previous = SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override
    {
        SetRegionalSettings(previous);
        ConditionTreeTest::TearDown();
    }

    static qint32 plant(double height)
    {
        const qint32 id = addIndividu(QStringLiteral("x"));
        MainDB()->Execute(QStringLiteral("UPDATE [Individus] SET [Hauteur]=%1 WHERE [ID Individus]=%2")
                              .arg(QString::number(height))
                              .arg(id),
                          db::dbFailOnError);
        return id;
    }

    // A stored query opened in a window wide enough for every column of the tree.
    Form1& reopen(qint32 id)
    {
        command(QString::number(id) + QStringLiteral("-query"), QStringLiteral("open"));
        Form1& query = *newest();
        query.parentWidget()->resize(1000, 600);
        return query;
    }

    QLocale previous;
};

// "1,5" typed in the value box is stored in SQL form, runs as 1.5, and shows with a comma
// when the saved query is opened again; a query stored with "1,5" runs the same.
TEST_F(FrenchNumberTest, ADecimalTypedWithACommaRunsAsThatNumberSavedAndReopened)
{
    const qint32 half = plant(1.5);
    plant(1.0);
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Hauteur\t=\tNULL"));
    const QString key = query.FlexGridH1()->KeyRow(0);
    openEditor(query, key, QueryDefinition::ColValue);
    ASSERT_TRUE(query.SearchCombo1()->isVisible());
    QLineEdit* box = query.SearchCombo1()->Text1();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("1,5"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(query.Definition().TextSQLWhere(), QStringLiteral("ET\tIndividus.Hauteur\t=\t1.5"));
    // Shown in the field's own format, with the settings' separator.
    EXPECT_EQ(query.FlexGridH1()->TextMatrix(key, QueryDefinition::ColValue), QStringLiteral("1,5000"));
    EXPECT_EQ(query.Definition().SQLWhere(), QStringLiteral("([Individus].[Hauteur] = 1.5)"));
    messages.answerInput(QStringLiteral("Hauteurs"));
    query.SaveQuery();
    const qint32 id = query.QueryID();
    ASSERT_GT(id, 0);
    EXPECT_TRUE(query.parentWidget()->close());
    flush();

    Form1& again = reopen(id);
    again.setModeRun(true);
    EXPECT_EQ(column(again, 0), QStringList{QString::number(half)});
    again.setModeRun(false);
    again.TabStrip1()->setCurrentIndex(Form1::TabIndex(again.TabStrip1(), QStringLiteral("query")));
    openEditor(again, again.FlexGridH1()->KeyRow(0), QueryDefinition::ColValue);
    EXPECT_EQ(again.SearchCombo1()->Text(), QStringLiteral("1,5000"));
    EXPECT_FALSE(again.ToSave());

    Form1& stored = reopen(storeQuery(QStringLiteral("Ancienne"), kSeparator + QStringLiteral("ET\tIndividus.Hauteur\t=\t1,5")));
    stored.setModeRun(true);
    EXPECT_EQ(column(stored, 0), QStringList{QString::number(half)});
}

// Resizing column 1 fits column 3 to the grid, 17 pixels short of its edge.
TEST_F(ConditionTreeTest, ResizingAColumnFitsTheValueColumn)
{
    Form1& query = queryWith(QStringLiteral("ET\tIndividus.Remarque\t=\ta"));
    FlexGridH& tree = *query.FlexGridH1();
    const int before = tree.ColWidth(QueryDefinition::ColField);
    QFrame* grip = tree.Picture3(QueryDefinition::ColField + 1);
    ASSERT_NE(grip, nullptr);
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(1, 2));
    QTest::mouseMove(grip, QPoint(-40, 2));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(-40, 2));
    EXPECT_LT(tree.ColWidth(QueryDefinition::ColField), before);
    EXPECT_GT(tree.ColWidth(QueryDefinition::ColValue), PixelsToTwipsX(40));
    int used = 0;
    for (int c = QueryDefinition::ColLink; c <= QueryDefinition::ColValue; ++c)
        used += tree.ColWidth(c);
    EXPECT_EQ(used, PixelsToTwipsX(tree.width()) - PixelsToTwipsX(17));
    EXPECT_EQ(tree.ColWidth(QueryDefinition::ColHidden), 0);
}

} // namespace
} // namespace querywindowtest
