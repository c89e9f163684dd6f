// The result views on their own (tabs, stamps and tags, views made once), and in a
// window: what the window gives its thumbnail grid, and when.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>

#include "query_window_fixture.h"

namespace querywindowtest {
namespace {

// The views without a window around them.
class ResultViewsPartTest : public ::testing::Test
{
protected:
    // The window is declared before views so it exists when views takes it as parent; the views
    // that Make creates end up among its children, which is where thumbnailsOf and findChildren
    // look for them.
    QWidget window;
    querywindow::ResultViews views{&window};
};

// Show calls its build function only when the view's tag differs from the current stamp, and then
// tags the view with that stamp; ViewTag reads the tag back.
TEST_F(ResultViewsPartTest, AViewIsBuiltOncePerStamp)
{
    // Each build call adds one, so the count says how many times Show rebuilt the view.
    int builds = 0;
    const auto build = [&builds] { ++builds; };
    const QString data = QStringLiteral("data");
    // A stamp must exist before Show can tag anything; the assertion keeps the comparisons below
    // from resting on an empty stamp.
    views.StampResult();
    const QString first = views.ResultStamp();
    ASSERT_FALSE(first.isEmpty());
    // First Show under this stamp: builds goes from 0 to 1 and the tag becomes the stamp.
    views.Show(data, build);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(views.ViewTag(data), first);
    // Same stamp and same tag, so the build function is not called again.
    views.Show(data, build);
    EXPECT_EQ(builds, 1);
    // A stamp stays until the result changes, and then never comes back.
    views.StampResult();
    // Stamping again while a stamp is set keeps the old one.
    EXPECT_EQ(views.ResultStamp(), first);
    views.ClearResultStamp();
    EXPECT_TRUE(views.ResultStamp().isEmpty());
    // After the clear, the new stamp differs from the first, so the next Show rebuilds and builds
    // reaches 2.
    views.StampResult();
    EXPECT_NE(views.ResultStamp(), first);
    views.Show(data, build);
    EXPECT_EQ(builds, 2);
    // ForgetView drops the tag, so even under an unchanged stamp the next Show rebuilds and builds
    // reaches 3.
    views.ForgetView(data);
    views.Show(data, build);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(views.ViewTag(data), views.ResultStamp());
    // A view that was never made is neither shown nor built.
    views.Show(QStringLiteral("picture"), build);
    EXPECT_EQ(builds, 3);
    // A view that was never made keeps an empty tag.
    EXPECT_TRUE(views.ViewTag(QStringLiteral("picture")).isEmpty());
}

// AddTab, RemoveTab and SelectTab change the strip without currentChanged reaching its listeners,
// so code connected to the strip hears only the user's switches.
TEST_F(ResultViewsPartTest, TabsComeAndGoWithoutTheStripsSignal)
{
    QTabBar& tabs = *views.TabStrip2();
    int switches = 0;
    // The window is the context object, so the connection lives as long as the fixture.
    QObject::connect(&tabs, &QTabBar::currentChanged, &window, [&switches] { ++switches; });
    // The new tab lands at index 1 because the strip already holds the data tab at 0, which
    // SelectTab(0) below shows by making Requete1 current.
    EXPECT_EQ(views.AddTab(QStringLiteral("map"), QStringLiteral("Carte")), 1);
    // A key already present is refused with -1 and adds no tab.
    EXPECT_EQ(views.AddTab(QStringLiteral("map"), QStringLiteral("Carte")), -1);
    EXPECT_EQ(views.AddTab(QStringLiteral("picture"), QStringLiteral("Images")), 2);
    views.SelectTab(2);
    EXPECT_EQ(views.CurrentKey(), QStringLiteral("picture"));
    views.RemoveTab(QStringLiteral("picture"));
    // Removing a key that is already gone does nothing, so the count stays at 2.
    views.RemoveTab(QStringLiteral("picture"));
    EXPECT_EQ(querywindow::ResultViews::TabIndex(&tabs, QStringLiteral("picture")), -1);
    EXPECT_EQ(tabs.count(), 2);
    // Neither selecting tab 2 nor removing the current tab emitted the signal.
    EXPECT_EQ(switches, 0);
    views.SelectTab(1);
    // The map tab exists but no map view was made, so there is no current view.
    EXPECT_EQ(views.CurrentView(), nullptr);
    views.SelectTab(0);
    EXPECT_EQ(views.CurrentView(), views.Requete1());
}

// Make returns true when it creates the view for a key and false when that view already exists,
// and it never makes a second widget.
TEST_F(ResultViewsPartTest, ViewsAreMadeOnce)
{
    int menus = 0;
    // The callback is what the grid calls on a right press; menus counts those calls.
    EXPECT_TRUE(views.Make(QStringLiteral("picture"), [&menus] { ++menus; }));
    images::Thumbnails* made = thumbnailsOf(window);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(views.Make(QStringLiteral("picture"), [&menus] { ++menus; }));
    EXPECT_EQ(window.findChildren<images::Thumbnails*>().size(), 1);
    ASSERT_EQ(views.Thumbnails1(), made);
    // Made views start hidden, and the tabs decide when they show.
    EXPECT_TRUE(made->isHidden());
    // A right press on the grid offers the menu, another press does not.
    window.show();
    made->show();
    // The presses go to the viewport of the grid's inner table, where the cells are drawn.
    QWidget* cells = made->MSFlexPicture()->viewport();
    QTest::mousePress(cells, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(menus, 0);
    QTest::mousePress(cells, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(cells, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(menus, 1);

    EXPECT_TRUE(views.Make(QStringLiteral("map"), {}));
    Cartographie* map = views.Cartographie1();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isHidden());
    // The map made here does not let localities be added.
    EXPECT_FALSE(map->AllowAddLocalite);
    EXPECT_FALSE(views.Make(QStringLiteral("map"), {}));
    EXPECT_EQ(views.Cartographie1(), map);
}

// Adds nothing to ViewsTest; here the result views are exercised inside a real query window.
class ResultViewsTest : public ViewsTest
{
};

// Opening the Individus base gives three result tabs, and the field menus name the fields behind
// the picture and map views.
TEST_F(ResultViewsTest, FieldsGiveTheirTabsAndMenus)
{
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& query = *newest();
    QTabBar& tabs = *control<QTabBar>(query, "TabStrip2");
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(querywindow::ResultViews::TabIndex(&tabs, QStringLiteral("picture"))), QStringLiteral("Images"));
    EXPECT_EQ(tabs.tabText(querywindow::ResultViews::TabIndex(&tabs, QStringLiteral("map"))), QStringLiteral("Carte"));
    // mnunav follows the tabs in the same order: the data view at 0, then Images and Carte.
    EXPECT_EQ(query.Entry(QStringLiteral("mnunav"), 1)->text(), QStringLiteral("Images"));
    EXPECT_EQ(query.Entry(QStringLiteral("mnunav"), 2)->text(), QStringLiteral("Carte"));
    EXPECT_EQ(query.Entry(QStringLiteral("mnulsChampsPicture"), 0)->text(), QStringLiteral("Individus.Photo"));
    EXPECT_TRUE(query.Entry(QStringLiteral("mnulsChampsPicture"), 0)->isChecked());
    EXPECT_EQ(query.Entry(QStringLiteral("mnulsChampsCarte"), 0)->text(), QStringLiteral("Individus.Lieu"));
    EXPECT_TRUE(query.Entry(QStringLiteral("mnunav"), 0)->isChecked());
    // In the data view the Run menu shows and the Map menu is hidden; switching to the map swaps
    // the two.
    EXPECT_TRUE(query.Menu(QStringLiteral("MenuRun"))->menuAction()->isVisible());
    EXPECT_FALSE(query.Menu(QStringLiteral("MenuMap"))->menuAction()->isVisible());

    // Switching to the map here raises exactly one message, which is answered OK in advance so it
    // does not block.
    messages.answer(desktop::vbOK);
    query.mnunav_Click(2);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(query.Menu(QStringLiteral("MenuMap"))->menuAction()->isVisible());
    EXPECT_FALSE(query.Menu(QStringLiteral("MenuRun"))->menuAction()->isVisible());
    EXPECT_TRUE(query.Entry(QStringLiteral("mnunav"), 2)->isChecked());
    EXPECT_FALSE(query.Entry(QStringLiteral("mnunav"), 0)->isChecked());
}

// addIndividu's third argument gives the record a picture; b has none.
TEST_F(ResultViewsTest, PictureStatementTestsTheImageAndSorts)
{
    addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("a.jpg"));
    addIndividu(QStringLiteral("b"));
    Form1& query = openOn(QStringLiteral("picture"));
    images::Thumbnails* grid = thumbnailsOf(query);
    ASSERT_NE(grid, nullptr);
    // Only the record with a picture takes a cell.
    EXPECT_EQ(grid->ItemCount(), 1);
    // The grid's statement has four CRLF-separated lines; the second one is not checked here.
    const QStringList lines = grid->SQL().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("SELECT [Individus].[ID Individus] AS ChpID, [Individus].[Photo] AS Chp1"));
    EXPECT_EQ(lines[2], QStringLiteral("WHERE [Individus].[Photo] IS NOT NULL"));
    EXPECT_EQ(lines[3], QStringLiteral("ORDER BY [Individus].[ID Individus]"));
    EXPECT_EQ(grid->NomModule(), QStringLiteral("Individus"));
    // Combo2 lists the module's sort fields with the ID first; Lieu is not among them.
    QComboBox& sortField = *control<QComboBox>(query, "Combo2");
    EXPECT_EQ(sortField.itemText(0), QStringLiteral("ID Individus"));
    EXPECT_NE(sortField.findText(QStringLiteral("Remarque")), -1);
    EXPECT_EQ(sortField.findText(QStringLiteral("Lieu")), -1);

    // Every offered sort, chosen as the user does, runs in the order chosen: each gives
    // the grid a statement of its own, which opens on the base.
    control<QComboBox>(query, "Combo3")->setCurrentIndex(1);
    // Seeded with the unsorted statement, so a sort that gave it back would fail the distinctness
    // check.
    QStringList statements{grid->SQL()};
    for (int i = 0; i < sortField.count(); ++i) {
        sortField.setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which only a user's choice emits, so the signal
        // is sent by hand to run the path that a user's choice takes.
        emit sortField.activated(i);
        const QString sql = grid->SQL();
        ASSERT_FALSE(statements.contains(sql)) << sql.toStdString();
        statements << sql;
        // Every sorted statement ends in DESC, the direction that Combo3 index 1 gave above.
        EXPECT_TRUE(sql.endsWith(QStringLiteral(" DESC"))) << sql.toStdString();
        // Opening the statement on the base fails if its SQL is not valid.
        EXPECT_NO_THROW(MainDB()->OpenRecordset(sql, db::dbOpenDynaset)) << sql.toStdString();
        EXPECT_EQ(grid->ItemCount(), 1) << sql.toStdString();
    }
    // A condition joins the test.
    query.setTextSQLWhere(QStringLiteral("ET\tIndividus.Remarque\t=\ta"));
    // Going to run mode runs the query with the condition, and the grid gets a new statement.
    query.setModeRun(true);
    EXPECT_FALSE(statements.contains(grid->SQL()));
    // The user's condition comes first, in brackets, and the picture test is ANDed after it.
    EXPECT_TRUE(grid->SQL().contains(
        QStringLiteral("WHERE ([Individus].[Remarque] = \"a\") AND ([Individus].[Photo] IS NOT NULL)")))
        << grid->SQL().toStdString();
    EXPECT_EQ(grid->ItemCount(), 1);
}

// A left click selects without a menu; a right click on the cells pops up the MenuSel1 selection
// menu.
TEST_F(ResultViewsTest, RightPressOnAThumbnailOffersTheSelectionCommands)
{
    addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("a.jpg"));
    Form1& query = openOn(QStringLiteral("picture"));
    QMenu* selection = query.Menu(QStringLiteral("MenuSel1"));
    images::Thumbnails* grid = thumbnailsOf(query);
    ASSERT_NE(grid, nullptr);
    // The picture view must be showing for clicks on its cells to arrive.
    ASSERT_TRUE(grid->isVisible());
    QWidget* cells = grid->MSFlexPicture()->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(selection->isVisible());
    QTest::mouseClick(cells, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(selection->isVisible());
    // Closing the popup keeps it from staying open past the end of the test.
    selection->close();
}

// Switching tabs rebuilds a view only when the result stamp has changed since that view was last
// built.
TEST_F(ResultViewsTest, ViewsAreBuiltAgainOnlyForANewResult)
{
    addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("a.jpg"));
    Form1& query = openOn(QStringLiteral("picture"));
    images::Thumbnails* grid = thumbnailsOf(query);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->NomModule(), QStringLiteral("Individus"));
    // A building gives the grid its module again: a name the window never gives shows
    // whether the view was built since.
    grid->setNomModule(QStringLiteral("pas reconstruit"));
    // Leaving for the data view and coming back with the same result keeps the marker, so no build
    // ran.
    clickView(query, QStringLiteral("data"));
    clickView(query, QStringLiteral("picture"));
    EXPECT_EQ(grid->NomModule(), QStringLiteral("pas reconstruit"));

    // The result grid's selection changed: the next switch builds the view again.
    clickView(query, QStringLiteral("data"));
    // Choosing another row and refreshing the selection gives the views a new result, so the next
    // switch to the pictures rebuilds the view and the module name comes back.
    query.Requete1()->setRow(1);
    query.Requete1()->RefreshSelectedItems();
    clickView(query, QStringLiteral("picture"));
    EXPECT_EQ(grid->NomModule(), QStringLiteral("Individus"));
}

// addIndividu's second argument is a locality ID: three individuals at 8 and one at 5 give two
// points, and the one without a locality gives none.
TEST_F(ResultViewsTest, MapGroupsRowsIntoPointsByLocality)
{
    addIndividu(QStringLiteral("a"), 8);
    addIndividu(QStringLiteral("b"), 5);
    addIndividu(QStringLiteral("c"), 8);
    addIndividu(QStringLiteral("d"), 8);
    addIndividu(QStringLiteral("sans lieu"));
    Form1& query = openOn(QStringLiteral("map"));
    Cartographie* map = mapOf(query);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    // Point rows are numbered from 1.
    const mapview::PointTable& points = map->points();
    ASSERT_EQ(points.Rows(), 2);
    EXPECT_EQ(points.ID(1), 8);
    // The three individuals at locality 8 make one point with a count of 3, placed at that
    // locality's coordinates.
    EXPECT_EQ(points.PointCount(1), 3);
    EXPECT_EQ(points.Nom(1), QStringLiteral("France/Lac"));
    EXPECT_DOUBLE_EQ(points.PointLongD(1), 2.5);
    EXPECT_DOUBLE_EQ(points.PointLatD(1), 44.5);
    EXPECT_EQ(points.ID(2), 5);
    EXPECT_EQ(points.PointCount(2), 1);
    // The map opens on map 0, which its combo shows as Monde.
    EXPECT_EQ(map->IDCarte(), 0);
    EXPECT_EQ(map->ImageCombo1()->currentText(), QStringLiteral("Monde"));
    // The timeinfo panel is filled after the run.
    EXPECT_FALSE(map->panel(QStringLiteral("timeinfo"))->text().isEmpty());
    // With no conditions, the map statement has no WHERE clause.
    EXPECT_TRUE(query.Definition().MapStatement().indexOf(QStringLiteral("WHERE")) < 0);

    // No row: the message, and the points stay.
    query.setTextSQLWhere(QStringLiteral("ET\tIndividus.Remarque\t=\tz"));
    messages.answer(desktop::vbOK);
    query.setModeRun(true);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().last().prompt,
              QStringLiteral("Il n'y a aucun point géoréférencé à afficher dans la requête en cours"));
    // The empty result leaves the points of the last run on the map.
    EXPECT_EQ(map->points().Rows(), 2);
}

} // namespace
} // namespace querywindowtest
