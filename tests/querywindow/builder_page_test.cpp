// The query builder's page on its own: over a query definition and a field tree, with a
// host that records what the page asks of its window.

#include <optional>

#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "editing/field.h"
#include "editing/query_operators.h"
#include "query/components/module_field_tree.h"
#include "query/components/tree_grid.h"
#include "common/colours_units.h"
#include "query/window/builder_page.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/splitter_bar.h"
#include "query_window_fixture.h"

namespace querywindowtest {
namespace {

using query::QueryDefinition;

class BuilderPageTest : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        auto* fieldTree = new CbModule;
        definition.emplace(fieldTree->Paths(), FlexGridH::NewStore());
        querywindow::BuilderHost host;
        host.statesChanged = [this] { ++stateChanges; };
        host.popupMenu = [this](const QString& menu) { popups << menu; };
        host.operatorsChanged = [this](const QStringList& labels) { operators = labels; };
        host.columnSelected = [this](int sortIndex) { sorts << sortIndex; };
        host.addField = [this] { ++fieldsAdded; };
        page = std::make_unique<querywindow::BuilderPage>(nullptr, fieldTree, *definition, std::move(host));
        page->Reset();
        fieldTree->LoadStructure(QStringLiteral("Individus"), false);
        definition->QueryModule = QStringLiteral("Individus");
        page->resize(900, 400);
        page->show();
        page->Layout();
    }

    void TearDown() override
    {
        page.reset();
        definition.reset();
        QueryWindowTest::TearDown();
    }

    void tick(const QString& path)
    {
        page->CbModule1()->setChecked(path, true);
        page->CbModule1_ChampCheck(path);
    }

    void pressColumnList(Qt::MouseButton button, int row, int column)
    {
        QTableWidget& grid = *page->MSFlexGrid1();
        QTest::mouseClick(grid.viewport(), button, {}, grid.visualRect(grid.model()->index(row, column)).center());
    }

    std::optional<QueryDefinition> definition;
    std::unique_ptr<querywindow::BuilderPage> page;
    int stateChanges = 0;
    QStringList popups;
    QStringList operators;
    QList<int> sorts;
    int fieldsAdded = 0;
};

TEST_F(BuilderPageTest, TheColumnListEditsTheDefinitionAndAsksTheWindowForItsMenus)
{
    tick(QStringLiteral("Individus.Remarque"));
    tick(QStringLiteral("Individus.Photo"));
    ASSERT_EQ(definition->Columns().size(), 2U);
    ASSERT_EQ(page->MSFlexGrid1()->rowCount(), 3);
    EXPECT_EQ(page->MSFlexGrid1()->item(2, 1)->text(), QStringLiteral("Photo"));

    // A row made current reports its sort; a press on a sort cell asks for the sort menu.
    definition->Columns()[0].sort = QStringLiteral("Décroissant");
    page->Fill();
    sorts.clear();
    pressColumnList(Qt::LeftButton, 1, 1);
    EXPECT_EQ(sorts.value(0), 2);
    EXPECT_GT(stateChanges, 0);
    pressColumnList(Qt::LeftButton, 2, 2);
    EXPECT_EQ(popups, QStringList{QStringLiteral("MenuSort")});

    // The count mark goes on the current row and off again.
    page->MSFlexGrid1_DblClick();
    EXPECT_EQ(definition->CountedRow, 2);
    page->MSFlexGrid1_DblClick();
    EXPECT_EQ(definition->CountedRow, -1);

    // The caption editor takes a new alias and refuses one that cannot be a name.
    pressColumnList(Qt::RightButton, 1, 1);
    ASSERT_TRUE(page->Picture1()->isVisible());
    EXPECT_EQ(page->Text2()->text(), QStringLiteral("Remarque"));
    page->Text2()->setText(QStringLiteral("Notes"));
    QTest::keyClick(page->Text2(), Qt::Key_Return);
    EXPECT_EQ(definition->Columns()[0].caption, QStringLiteral("Notes"));
    EXPECT_FALSE(page->Picture1()->isVisible());
    pressColumnList(Qt::RightButton, 1, 1);
    page->Text2()->setText(QStringLiteral("[x]"));
    messages.answer(desktop::vbOK);
    EXPECT_TRUE(page->Text2_Validate());
    EXPECT_TRUE(page->Picture1()->isVisible());
    EXPECT_EQ(definition->Columns()[0].caption, QStringLiteral("Notes"));
    QTest::keyClick(page->Text2(), Qt::Key_Escape);
    EXPECT_FALSE(page->Picture1()->isVisible());

    // A double click in the field tree is the window's "add".
    emit page->CbModule1()->DblClick();
    EXPECT_EQ(fieldsAdded, 1);
}

TEST_F(BuilderPageTest, TheConditionStripWritesTheDefinitionsCondition)
{
    definition->setTextSQLWhere(remarkIs(QStringLiteral("a")));
    page->TabStrip1()->setCurrentIndex(1);
    ASSERT_TRUE(page->ConditionPage());
    ASSERT_TRUE(page->FlexGridH1()->isVisible());
    const QString key = definition->Conditions().KeyRow(0);
    page->FlexGridH1()->setSelectedItem(key);

    // Enter records the row, then opens the strip over it; the window is given the
    // operators of the row's field.
    QTest::keyClick(page->FlexGridH1()->MSFlexGrid1(), Qt::Key_Return);
    QTest::keyClick(page->FlexGridH1()->MSFlexGrid1(), Qt::Key_Return);
    ASSERT_EQ(page->LastConditionKey(), key);
    ASSERT_TRUE(page->Picture1()->isVisible());
    ASSERT_TRUE(page->Query());
    EXPECT_EQ(operators, page->Query()->TabOperateur().labels);
    EXPECT_EQ(page->Text2()->text(), QStringLiteral("Individus.Remarque"));

    // Left of the field box the link words, right of it the operators.
    QTest::mouseClick(page->Picture1(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(page->Picture1(), Qt::LeftButton, {},
                      QPoint(page->Text2()->geometry().right() + 2, 2));
    EXPECT_EQ(popups, (QStringList{QStringLiteral("MenuLiens"), QStringLiteral("MenuOps")}));

    page->ChooseLink(QStringLiteral("OU"));
    EXPECT_EQ(definition->ConditionAt(key).link, QStringLiteral("OU"));
    EXPECT_EQ(page->Picture1Link(), QStringLiteral("OU"));
    const QString different = editing::LabelOfOperator(ct_texte, QStringLiteral("<>"));
    page->ChooseOperator(different);
    EXPECT_EQ(definition->ConditionAt(key).op, QStringLiteral("<>"));
    EXPECT_EQ(page->Picture1Operator(), different);
    EXPECT_EQ(definition->TextSQLWhere(), QStringLiteral("OU\tIndividus.Remarque\t<>\ta"));
}

// While a value is edited the strip lies over the row: the page shows the strip's link word
// and operator alone, whatever the grid beneath holds.
TEST_F(BuilderPageTest, TheStripHidesTheRowItEdits)
{
    definition->setTextSQLWhere(remarkIs(QStringLiteral("a")));
    page->TabStrip1()->setCurrentIndex(1);
    const QString key = definition->Conditions().KeyRow(0);
    page->FlexGridH1()->setSelectedItem(key);
    page->FlexGridH1()->setCol(QueryDefinition::ColValue);
    QTest::keyClick(page->FlexGridH1()->MSFlexGrid1(), Qt::Key_Return);
    QTest::keyClick(page->FlexGridH1()->MSFlexGrid1(), Qt::Key_Return);
    ASSERT_TRUE(page->Picture1()->isVisible());
    ASSERT_TRUE(page->SearchCombo1()->isVisible());
    EXPECT_EQ(page->Picture1Link(), QStringLiteral("ET"));
    EXPECT_EQ(page->Picture1Operator(), QStringLiteral("Egale"));

    // The strip up to the value box, whose caret and selection come and go.
    QCoreApplication::processEvents();
    const QRect strip(page->Picture1()->pos(), QSize(page->SearchCombo1()->x(), page->Picture1()->height()));
    const QImage shown = page->grab(strip).toImage();
    // Other words in the cells beneath the strip change nothing that is seen.
    treegrid::TreeGridCore& cells = definition->Conditions();
    cells.setTextMatrix(key, QueryDefinition::ColLink, QStringLiteral("OUOUOU"));
    cells.setTextMatrix(key, QueryDefinition::ColOperator, QStringLiteral("Différent"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->grab(strip).toImage() == shown);
}

// In the window, the splitter bar follows the mouse and the field tree takes the room left
// of it.
TEST_F(QueryWindowTest, TheBuilderSplitterIsDraggedByTheMouse)
{
    command(QStringLiteral("Requête"), QStringLiteral("add"));
    Form1& query = *newest();
    ASSERT_FALSE(query.ModeRun());
    query.resize(TwipsToPixelsX(9000), 400);
    SplitterBar& bar = *query.VSlider();
    const int start = bar.x();
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(1, 10));
    QTest::mouseMove(&bar, QPoint(41, 10));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(41, 10));
    EXPECT_GE(bar.x(), start + 39);
    EXPECT_LE(bar.x(), start + 42);
    EXPECT_EQ(query.CbModule1()->width(), bar.x());
}

} // namespace
} // namespace querywindowtest
