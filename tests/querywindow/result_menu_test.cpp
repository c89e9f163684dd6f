// The query window's commands on its result: the result grid's presses, the result menu
// (sort, hide, filters, count, merge), the "Sélection" submenu, the "Affichage" entries
// and the builder's splitter bar.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/colours_units.h"
#include "common/dates.h"
#include "query/components/module_field_tree.h"
#include "query_window_fixture.h"
#include "registry/selections.h"
#include "widgets/splitter_bar.h"

namespace querywindowtest {
namespace {

// Drives the query window's commands on its result by sending real mouse events to the run grid
// and its header, then triggering menu entries by menu name and index. The fixture first adds two
// user fields to Individus, a double Hauteur and a boolean Fleuri, and reloads the base so that
// queries can show them. Each test plants individuals, opens a fresh stored query of four columns
// in run mode, and acts on it. It then checks the query definition, the design list, the SQL
// statement, the module tree and the keys shown in grid column 0. poppedUp closes any menu it
// finds, so the next step starts with no popup open, and TearDown restores the default locale
// after a test that switches to French settings.
const QString kRun = QStringLiteral("mnurun");
const QString kSort = QStringLiteral("mnusort");

// Four columns: a text, a number, a yes/no and the dominance; grid column c is list row c.
const QString kColumns = QStringLiteral("Remarque\t\tIndividus.Remarque\t0\r\n"
                                        "Hauteur\t\tIndividus.Hauteur\t0\r\n"
                                        "Fleuri\t\tIndividus.Fleuri\t0\r\n"
                                        "Dominance\t\tIndividus.Dominance\t0");

class ResultMenuTest : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture must set up first, because MainDB and window are used below.
        QueryWindowTest::SetUp();
        {
            // The braces end the recordset's life before CloseBase runs.
            db::RecordsetPtr rows = MainDB()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            support::addUserFields(*rows, QStringLiteral("Individus"),
                                   {{"Hauteur", ct_double}, {"Fleuri", ct_boolean}}, 9);
        }
        // Closing and reloading the base makes the window pick up the two added fields;
        // ASSERT_TRUE aborts the test if the reload fails.
        CloseBase();
        ASSERT_TRUE(window->LoadDataBase());
    }

    void TearDown() override
    {
        // This runs before the base TearDown, so no later test inherits the French settings set by
        // FiltersUnderFrenchSettingsKeepTheStoredValues.
        SetRegionalSettings(QLocale());
        QueryWindowTest::TearDown();
    }

    // Adds an individual with a remark, a height and a flower mark; answers its key.
    static qint32 plant(const QString& remark, const QVariant& height, bool flowering)
    {
        // The first two arguments fill %1 and %2, and the next arg fills %3. For example,
        // plant("a", 1.5, true) runs SET [Hauteur]=1.5, [Fleuri]=True, and an invalid QVariant
        // writes Null instead.
        const qint32 id = addIndividu(remark);
        MainDB()->Execute(QStringLiteral("UPDATE [Individus] SET [Hauteur]=%1, [Fleuri]=%2 WHERE [ID Individus]=%3")
                              .arg(height.isValid() ? height.toString() : QStringLiteral("Null"),
                                   flowering ? QStringLiteral("True") : QStringLiteral("False"))
                              .arg(id),
                          db::dbFailOnError);
        return id;
    }

    // A stored query of the four columns, sorted on the identifier, opened in run mode.
    Form1& openQuery(const QString& where = QString())
    {
        // A name of its own: opening a query that is open brings its window forward.
        const qint32 id = storeQuery(QStringLiteral("Plantes %1").arg(++m_opened),
                                     kColumns + query::QueryDefinition::separator() + where);
        // newest() is taken right after the open command so that it is the window just created;
        // the stored name is unique per call.
        command(QString::number(id) + QStringLiteral("-query"), QStringLiteral("open"));
        Form1& query = *newest();
        // This is set before switching to run mode so the first run is ordered on the identifier.
        // Value 1 is the same position as sort entry 1, which the tests show writes "Croissant".
        query.Definition().IDSortOrder = 1;
        query.setModeRun(true);
        return query;
    }

    // Qt item views take mouse input on their viewport, so events go to the viewports rather than
    // to the views themselves.
    static QWidget* cells(Form1& query) { return query.Requete1()->MSGridRun()->viewport(); }
    static QWidget* headers(Form1& query) { return query.Requete1()->MSGridRun()->horizontalHeader()->viewport(); }
    // Rows are counted from 1 for data records, hence row - 1 in the model. For example,
    // cellCentre(q, 2, 1) is the centre of model row 1, column 1.
    static QPoint cellCentre(Form1& query, int row, int column)
    {
        Requete& grid = *query.Requete1();
        return grid.MSGridRun()->visualRect(grid.Model()->index(row - 1, column)).center();
    }
    static QPoint headerPoint(Form1& query, int column)
    {
        QHeaderView* header = query.Requete1()->MSGridRun()->horizontalHeader();
        // The point is four pixels inside the section's left edge, so the press lands in that
        // section rather than on the border with the previous one.
        return QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2);
    }
    static void send(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                     Qt::MouseButtons buttons)
    {
        // Following the Qt convention, button is the button that changed and buttons is the state
        // after the event. A press carries both, a release carries no buttons, and a move carries
        // no button but keeps the held one.
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // A press and release of a button on a data cell.
    static void click(Form1& query, int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        send(cells(query), QEvent::MouseButtonPress, cellCentre(query, row, column), button, button);
        send(cells(query), QEvent::MouseButtonRelease, cellCentre(query, row, column), button, Qt::NoButton);
    }
    // Rows from..to selected by a left-button drag in a column.
    static void selectRows(Form1& query, int from, int to, int column = 0)
    {
        send(cells(query), QEvent::MouseButtonPress, cellCentre(query, from, column), Qt::LeftButton, Qt::LeftButton);
        send(cells(query), QEvent::MouseMove, cellCentre(query, to, column), Qt::NoButton, Qt::LeftButton);
        send(cells(query), QEvent::MouseButtonRelease, cellCentre(query, to, column), Qt::LeftButton, Qt::NoButton);
    }
    // The menu popped up, closed again; null when none.
    static QMenu* poppedUp()
    {
        // Only a QMenu counts here; any other popup, or none, gives null.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu)
            menu->close();
        return menu;
    }
    static QStringList captions(Form1& query)
    {
        QStringList texts;
        for (const query::ColumnRow& column : query.Definition().Columns())
            texts << column.caption;
        return texts;
    }
    static int tickedSort(Form1& query)
    {
        // Only the three sort entries 0 to 2 are inspected; -1 means none is ticked.
        for (int i = 0; i < 3; ++i) {
            if (query.Entry(kSort, i)->isChecked())
                return i;
        }
        return -1;
    }

private:
    // This counter gives each stored query its own name, so every openQuery call makes a new
    // window.
    int m_opened = 0;
};

// ---- the menu's preparation ----

struct MenuCase
{
    const char* name;
    bool run;
    int counted;      // the counted list row, -1 none
    int column;       // the column pressed (run), the list row (design)
    // This is written to IDSortOrder before the menu is prepared; it uses the same numbering as
    // the sort entries.
    int idSort;
    // This is written to CountSortOrder, which decides the tick when the pressed column is the
    // count's N column.
    int countSort;
    // Expected.
    bool sortShown;   // "Trier" and its separator
    int ticked;       // the sort entry ticked, -1 none
    bool hideShown;   // "Masquer" and its separator; "Dénombrer" enabled
    bool countTicked;
    // This is the expected text of run entry 0, naming the column the menu acts on.
    const char* sortCaption;
};

class PrepareColumnMenuTest : public ResultMenuTest, public ::testing::WithParamInterface<MenuCase>
{
};

// As an example, take CountColumnN: Remarque (list row 1) is counted, so grid column 2 is N and
// the caption reads "Trier 'N'". Its countSort of 1 ticks entry 1, and the count entry is ticked.
// In RunIdentifierColumn, column 0 shows the identifier, idSort 2 ticks entry 2, and Masquer is
// hidden.
TEST_P(PrepareColumnMenuTest, FollowsModeCountAndColumn)
{
    const MenuCase& c = GetParam();
    plant(QStringLiteral("a"), 1.5, true);
    plant(QStringLiteral("b"), 3, false);
    Form1& query = openQuery();
    // Giving Remarque a descending sort and Hauteur an ascending one, while Fleuri has none, lets
    // the cases expect ticks 2, 1 and 0.
    query.Definition().Columns()[0].sort = QStringLiteral("Décroissant"); // Remarque
    query.Definition().Columns()[1].sort = QStringLiteral("Croissant");   // Hauteur
    query.Definition().IDSortOrder = c.idSort;
    query.Definition().CountSortOrder = c.countSort;
    // A CountedRow of -1 means no field is counted.
    query.Definition().CountedRow = c.counted;
    if (c.run) {
        query.setModeRun(true);
        // In run mode a left press on a cell prepares the menu by itself, so PrepareColumnMenu is
        // not called directly.
        click(query, 1, c.column);
        EXPECT_EQ(query.CurrentColumn(), c.column);
    } else {
        query.setModeRun(false);
        // In design mode the list row stands for the column, so selecting row c.column and
        // preparing the menu gives the same result as a press in run mode.
        query.MSFlexGrid1()->setCurrentCell(c.column, 1);
        query.PrepareColumnMenu();
    }
    EXPECT_EQ(query.Entry(kRun, 0)->isVisible(), c.sortShown);
    EXPECT_EQ(query.Entry(kRun, 1)->isVisible(), c.sortShown);
    EXPECT_EQ(tickedSort(query), c.ticked);
    EXPECT_EQ(query.Entry(kRun, 2)->isVisible(), c.hideShown);
    EXPECT_EQ(query.Entry(kRun, 3)->isVisible(), c.hideShown);
    // An entry that the mode hides is disabled with it.
    if (c.run) {
        EXPECT_EQ(query.Entry(kRun, 10)->isEnabled(), c.hideShown);
    }
    EXPECT_EQ(query.Entry(kRun, 10)->isChecked(), c.countTicked);
    EXPECT_EQ(query.Entry(kRun, 0)->text(), QString::fromUtf8(c.sortCaption));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrepareColumnMenuTest,
    ::testing::Values(
        MenuCase{"RunListedColumn", true, -1, 2, 0, 0, true, 1, true, false, "Trier 'Hauteur'"},
        MenuCase{"RunUnsortedColumn", true, -1, 3, 0, 0, true, 0, true, false, "Trier 'Fleuri'"},
        MenuCase{"RunIdentifierColumn", true, -1, 0, 2, 0, true, 2, false, false, "Trier 'ID Individus'"},
        MenuCase{"CountIdentifierColumn", true, 1, 0, 0, 0, false, -1, false, true, "Trier 'ID Individus'"},
        MenuCase{"CountCountedField", true, 1, 1, 0, 0, true, 2, true, true, "Trier 'Remarque'"},
        MenuCase{"CountColumnN", true, 1, 2, 0, 1, true, 1, true, true, "Trier 'N'"},
        MenuCase{"DesignCountedRow", false, 2, 2, 0, 0, true, 1, true, true, "Trier 'Hauteur'"},
        MenuCase{"DesignOtherRow", false, 2, 3, 0, 0, true, 0, true, false, "Trier 'Fleuri'"}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST_F(ResultMenuTest, RightPressesPopTheMenuOfTheColumn)
{
    // This condition matches no record, so the result grid is empty.
    Form1& empty = openQuery(QStringLiteral("ET\tIndividus.Remarque\t=\tpersonne"));
    ASSERT_EQ(empty.Requete1()->CountRow(), 0);
    qint16 button = 2;
    qint16 shift = 0;
    // A MouseDown on a result with no rows must pop no menu.
    emit empty.Requete1()->MouseDown(button, shift);
    EXPECT_EQ(poppedUp(), nullptr);

    for (const char* remark : {"a", "b", "c", "d"})
        plant(QString::fromUtf8(remark), 1, false);
    Form1& query = openQuery();
    // A right press on row 2 of Remarque pops the run menu, and its hide entry names that column.
    click(query, 2, 1, Qt::RightButton);
    EXPECT_EQ(poppedUp(), query.Menu(QStringLiteral("MenuRun")));
    EXPECT_EQ(query.Entry(kRun, 2)->text(), QStringLiteral("Masquer 'Remarque'"));

    // The identifier column with a single cell also gets the run menu, not the selection menu.
    click(query, 2, 0, Qt::RightButton);
    EXPECT_EQ(poppedUp(), query.Menu(QStringLiteral("MenuRun")));

    // Three rows selected in the identifier column: the selection commands.
    selectRows(query, 1, 3);
    ASSERT_EQ(query.Requete1()->CountSel(), 3);
    // With a selection of more than one row, the same MouseDown pops MenuSel1 instead of MenuRun.
    emit query.Requete1()->MouseDown(button, shift);
    EXPECT_EQ(poppedUp(), query.Menu(QStringLiteral("MenuSel1")));

    // A right press on a header offers the sorts of its column.
    send(headers(query), QEvent::MouseButtonPress, headerPoint(query, 2), Qt::RightButton, Qt::RightButton);
    send(headers(query), QEvent::MouseButtonRelease, headerPoint(query, 2), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(poppedUp(), query.Menu(QStringLiteral("MenuSort")));
    EXPECT_EQ(query.CurrentColumn(), 2);
    EXPECT_EQ(query.Entry(kRun, 0)->text(), QStringLiteral("Trier 'Hauteur'"));
}

// ---- sorting and moving ----

TEST_F(ResultMenuTest, SortWritesTheSortCellAndRunsAgain)
{
    // The heights 9, 1 and 4 differ from insertion order. Ascending gives small, middle, tall, and
    // descending gives tall, middle, small.
    const qint32 tall = plant(QStringLiteral("a"), 9, false);
    const qint32 small = plant(QStringLiteral("b"), 1, false);
    const qint32 middle = plant(QStringLiteral("c"), 4, false);
    Form1& query = openQuery();
    // Dropping the identifier sort makes the Hauteur sort alone decide the order.
    query.Definition().IDSortOrder = 0;
    QTableWidget& list = *query.MSFlexGrid1();

    click(query, 1, 2);
    query.Entry(kSort, 1)->trigger();
    EXPECT_EQ(query.Definition().Columns()[1].sort, QStringLiteral("Croissant"));
    // Grid column 2 is list row 2, and list column 2 holds that row's sort text.
    EXPECT_EQ(list.item(2, 2)->text(), QStringLiteral("Croissant"));
    EXPECT_EQ(column(query, 0), QStringList({QString::number(small), QString::number(middle), QString::number(tall)}));

    click(query, 1, 2);
    query.Entry(kSort, 2)->trigger();
    EXPECT_EQ(column(query, 0), QStringList({QString::number(tall), QString::number(middle), QString::number(small)}));

    click(query, 1, 2);
    query.Entry(kSort, 0)->trigger();
    // Entry 0 removes the sort, clearing both the list cell and the definition.
    EXPECT_EQ(list.item(2, 2)->text(), QString());
    EXPECT_TRUE(query.Definition().Columns()[1].sort.isEmpty());

    // The identifier column sorts through the window alone.
    click(query, 1, 0);
    query.Entry(kSort, 2)->trigger();
    EXPECT_EQ(query.Definition().IDSortOrder, 2);
    for (int row = 1; row < list.rowCount(); ++row)
        EXPECT_EQ(list.item(row, 2)->text(), QString()) << row;
    EXPECT_EQ(column(query, 0), QStringList({QString::number(middle), QString::number(small), QString::number(tall)}));
}

TEST_F(ResultMenuTest, DraggedColumnMovesTheListRowAndTheStatementWithoutARun)
{
    plant(QStringLiteral("a"), 2, true);
    Form1& query = openQuery();
    // The stamp identifies the current result; it must be unchanged after the drag.
    const QString stamp = query.ResultStamp();
    plant(QStringLiteral("b"), 3, false); // a run would show it

    auto drag = [&query](int from, int to) {
        send(headers(query), QEvent::MouseButtonPress, headerPoint(query, from), Qt::LeftButton, Qt::LeftButton);
        send(headers(query), QEvent::MouseMove, headerPoint(query, to), Qt::NoButton, Qt::LeftButton);
        send(headers(query), QEvent::MouseButtonRelease, headerPoint(query, to), Qt::LeftButton, Qt::NoButton);
    };
    // Dragging Hauteur from grid column 2 to 4 moves it last among the four captions, and design
    // list row 4 now reads Hauteur.
    drag(2, 4);
    EXPECT_EQ(captions(query), QStringList({QStringLiteral("Remarque"), QStringLiteral("Fleuri"),
                                            QStringLiteral("Dominance"), QStringLiteral("Hauteur")}));
    EXPECT_EQ(query.MSFlexGrid1()->item(4, 1)->text(), QStringLiteral("Hauteur"));
    // The statement is rebuilt with the new column order and handed to the grid, yet the row count
    // of 1 and the unchanged stamp show that no run took place.
    EXPECT_EQ(query.CurrentStatement(), query.SQLStatement());
    EXPECT_EQ(query.Requete1()->SQLRun, query.CurrentStatement());
    EXPECT_LT(query.CurrentStatement().indexOf(QStringLiteral("[Dominance]")),
              query.CurrentStatement().indexOf(QStringLiteral("[Hauteur]")));
    EXPECT_EQ(query.Requete1()->CountRow(), 1);
    EXPECT_EQ(query.ResultStamp(), stamp);

    // While a field is counted the list keeps its order.
    query.Definition().CountedRow = 1;
    query.setModeRun(true);
    const QStringList counted = captions(query);
    drag(1, 2);
    EXPECT_EQ(captions(query), counted);
}

// ---- hide, count, merge ----

TEST_F(ResultMenuTest, HideCountAndMergeWorkOnTheCurrentColumn)
{
    // Two "a" records and one "b" give counting on Remarque the two groups a and b, while the
    // unfiltered result has three rows.
    plant(QStringLiteral("a"), 2, true);
    plant(QStringLiteral("a"), 2, false);
    plant(QStringLiteral("b"), 5, false);
    Form1& query = openQuery();

    click(query, 1, 2);
    // Entry 2 (Masquer) on Hauteur removes it from the columns, unticks it in the module tree, and
    // drops it from the statement. Fleuri then moves into grid column 2.
    query.Entry(kRun, 2)->trigger();
    EXPECT_EQ(captions(query),
              QStringList({QStringLiteral("Remarque"), QStringLiteral("Fleuri"), QStringLiteral("Dominance")}));
    EXPECT_FALSE(query.CbModule1()->checked(QStringLiteral("Individus.Hauteur")));
    EXPECT_EQ(query.Requete1()->HeaderColumn(2), QStringLiteral("Fleuri"));
    EXPECT_FALSE(query.CurrentStatement().contains(QStringLiteral("Hauteur")));
    EXPECT_EQ(query.Requete1()->SQLRun, query.CurrentStatement());

    click(query, 1, 1);
    // Entry 11 toggles merging of the current column. The menu prepared by the next press shows it
    // ticked, and a second trigger ends the merge.
    query.Entry(kRun, 11)->trigger();
    EXPECT_TRUE(query.Requete1()->MergeCols(1));
    click(query, 1, 1);
    EXPECT_TRUE(query.Entry(kRun, 11)->isChecked());
    query.Entry(kRun, 11)->trigger();
    EXPECT_FALSE(query.Requete1()->MergeCols(1));

    // Counting the remarks, then ending the count from the count statement's column.
    click(query, 1, 1);
    // Entry 10 counts the current column; the result then has one row per distinct remark, with N
    // in grid column 2.
    query.Entry(kRun, 10)->trigger();
    EXPECT_EQ(query.CountedRow(), 1);
    EXPECT_EQ(query.Requete1()->HeaderColumn(2), QStringLiteral("N"));
    EXPECT_EQ(column(query, 1), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // Pressing the N column and triggering entry 10 again ends the count, bringing back all three
    // records.
    click(query, 1, 2);
    query.Entry(kRun, 10)->trigger();
    EXPECT_EQ(query.CountedRow(), -1);
    EXPECT_EQ(query.Requete1()->CountRow(), 3);
}

// ---- filters ----

TEST_F(ResultMenuTest, FilterOnTypedTextAppendsOneLikeCondition)
{
    plant(QStringLiteral("Dupont"), 1, false);
    plant(QStringLiteral("Dupuis"), 1, false);
    plant(QStringLiteral("Martin"), 1, false);
    Form1& query = openQuery(QStringLiteral("ET\tIndividus.Dominance\t=\t1"));
    // The where text holds one condition per line, separated by CRLF.
    const QStringList before = query.TextSQLWhere().split(QStringLiteral("\r\n"));

    click(query, 3, 1);
    // An empty answer to the prompt leaves the conditions untouched.
    messages.answerInput(QString());
    query.Entry(kRun, 6)->trigger();
    EXPECT_EQ(query.TextSQLWhere().split(QStringLiteral("\r\n")), before);

    click(query, 3, 1);
    // The prompt's default text is the pressed cell's value, here Martin on row 3.
    messages.answerInput(QStringLiteral("Dup*"));
    query.Entry(kRun, 6)->trigger();
    ASSERT_EQ(messages.inputs().size(), 2);
    EXPECT_EQ(messages.inputs().last().prompt, QStringLiteral("Filtrer 'Remarque' sur :"));
    EXPECT_EQ(messages.inputs().last().title, QStringLiteral("Filtre sur un champ"));
    EXPECT_EQ(messages.inputs().last().defaultText, QStringLiteral("Martin"));
    const QStringList after = query.TextSQLWhere().split(QStringLiteral("\r\n"));
    // The new condition is appended as a single line, and every earlier line stays in place and in
    // order.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(after.last(), QStringLiteral("ET\tIndividus.Remarque\tLIKE\tDup*"));
    EXPECT_TRUE(query.ModeRun());
    EXPECT_EQ(column(query, 1), QStringList({QStringLiteral("Dupont"), QStringLiteral("Dupuis")}));
}

TEST_F(ResultMenuTest, FiltersUnderFrenchSettingsKeepTheStoredValues)
{
    // Under French settings the grid shows 1,5 and Vrai, yet the value filters must match the
    // stored values rather than the displayed text.
    SetRegionalSettings(QLocale(QLocale::French, QLocale::France));
    const qint32 half = plant(QStringLiteral("a"), 1.5, true);
    const qint32 one = plant(QStringLiteral("b"), 1, true);
    const qint32 two = plant(QStringLiteral("c"), 2, false);
    Form1& query = openQuery();
    ASSERT_EQ(query.Requete1()->TextMatrix(1, 2), QStringLiteral("1,5"));
    ASSERT_EQ(query.Requete1()->TextMatrix(1, 3), QStringLiteral("Vrai"));

    click(query, 1, 2);
    // Entry 4 keeps records equal to the current cell's value, so only the 1.5 record remains.
    query.Entry(kRun, 4)->trigger();
    EXPECT_EQ(column(query, 0), QStringList({QString::number(half)}));

    // A new query is opened for each filter because the previous one already carries a condition.
    Form1& flowers = openQuery();
    click(flowers, 1, 3);
    flowers.Entry(kRun, 4)->trigger();
    EXPECT_EQ(column(flowers, 0), QStringList({QString::number(half), QString::number(one)}));

    Form1& others = openQuery();
    click(others, 1, 3);
    // Entry 5 keeps the records that differ from the current value, here the one not flowering.
    others.Entry(kRun, 5)->trigger();
    EXPECT_EQ(column(others, 0), QStringList({QString::number(two)}));
}

TEST_F(ResultMenuTest, FiltersOnSelectedRowsAndIndividuals)
{
    const qint32 a = plant(QStringLiteral("a"), 1, false);
    const qint32 b = plant(QStringLiteral("b"), 1, false);
    const qint32 c = plant(QStringLiteral("c"), 1, false);
    const qint32 d = plant(QStringLiteral("d"), 1, false);
    Form1& query = openQuery();
    selectRows(query, 2, 3);
    // Entry 4 on a selection of rows 2 to 3 keeps exactly those records, b and c.
    query.Entry(kRun, 4)->trigger();
    EXPECT_EQ(column(query, 0), QStringList({QString::number(b), QString::number(c)}));

    Form1& others = openQuery();
    selectRows(others, 2, 3);
    // Entry 8 keeps the records outside the selection, here a and d.
    others.Entry(kRun, 8)->trigger();
    EXPECT_EQ(column(others, 0), QStringList({QString::number(a), QString::number(d)}));

    Form1& individual = openQuery();
    click(individual, 4, 1);
    // Entry 7 on the single row 4 keeps only that individual.
    individual.Entry(kRun, 7)->trigger();
    EXPECT_EQ(column(individual, 0), QStringList({QString::number(d)}));
}

// ---- the selection submenu ----

TEST_F(ResultMenuTest, OpenSelectionShowsExactlyTheSelectedRecords)
{
    QList<qint32> ids;
    for (const char* remark : {"a", "b", "c", "d", "e"})
        ids << plant(QString::fromUtf8(remark), 1, false);
    Form1& query = openQuery();
    // Rows 2 to 4 are the keys ids[1] to ids[3]; the new window filters on them with an IN list.
    selectRows(query, 2, 4);
    const int windows = int(queryWindows().size());
    query.Entry(QStringLiteral("mnusel1"), 1)->trigger();
    ASSERT_EQ(queryWindows().size(), windows + 1);
    Form1& opened = *newest();
    EXPECT_TRUE(opened.ModeRun());
    EXPECT_EQ(opened.TextSQLWhere(), QStringLiteral("ET\tIndividus\tIN\t%1,%2,%3").arg(ids[1]).arg(ids[2]).arg(ids[3]));
    QStringList shown = column(opened, 0);
    // The order of the opened result is not asserted, so the shown keys are sorted before
    // comparing.
    shown.sort();
    EXPECT_EQ(shown, QStringList({QString::number(ids[1]), QString::number(ids[2]), QString::number(ids[3])}));

    // Nothing selected: no window.
    Form1& empty = openQuery(QStringLiteral("ET\tIndividus.Remarque\t=\tpersonne"));
    const int now = int(queryWindows().size());
    // With nothing selected, calling the entry's handler directly opens no window.
    empty.mnusel1_Click(1);
    EXPECT_EQ(queryWindows().size(), now);
}

TEST_F(ResultMenuTest, FloatingSelectionReplacesAddsAndSubtracts)
{
    QList<qint32> ids;
    for (const char* remark : {"a", "b", "c", "d"})
        ids << plant(QString::fromUtf8(remark), 1, false);
    Form1& query = openQuery();
    // The module selection is a comma-separated key list, and the tree node for the module shows
    // its size as " < n >".
    auto selection = [] { return ModuleSelection(QStringLiteral("Individus")); };
    auto node = [this] {
        QTreeWidgetItem* item = FindNode(*window->TreeView1(), QStringLiteral("Individus-self"));
        return item ? item->text(0) : QString();
    };

    // Entry 3 replaces, entry 4 adds and entry 5 subtracts. Rows 1-2 give {0,1}, adding rows 2-4
    // gives {0,1,2,3}, removing rows 1-3 leaves {3}, and replacing with row 1 gives {0}.
    selectRows(query, 1, 2);
    query.Entry(QStringLiteral("mnusel1"), 3)->trigger();
    EXPECT_EQ(selection(), QStringLiteral("%1,%2").arg(ids[0]).arg(ids[1]));
    EXPECT_TRUE(node().endsWith(QStringLiteral(" < 2 >"))) << node().toStdString();

    selectRows(query, 2, 4);
    query.Entry(QStringLiteral("mnusel1"), 4)->trigger();
    EXPECT_EQ(selection(), QStringLiteral("%1,%2,%3,%4").arg(ids[0]).arg(ids[1]).arg(ids[2]).arg(ids[3]));
    EXPECT_TRUE(node().endsWith(QStringLiteral(" < 4 >"))) << node().toStdString();

    selectRows(query, 1, 3);
    query.Entry(QStringLiteral("mnusel1"), 5)->trigger();
    EXPECT_EQ(selection(), QString::number(ids[3]));
    EXPECT_TRUE(node().endsWith(QStringLiteral(" < 1 >"))) << node().toStdString();

    selectRows(query, 1, 1);
    query.Entry(QStringLiteral("mnusel1"), 3)->trigger();
    EXPECT_EQ(selection(), QString::number(ids[0]));
}

TEST_F(ResultMenuTest, ThumbnailSelectionOpensAsWholeNumbers)
{
    const qint32 a = plant(QStringLiteral("a"), 1, false);
    const qint32 b = plant(QStringLiteral("b"), 1, false);
    const qint32 c = plant(QStringLiteral("c"), 1, false);
    // The record without a picture has no thumbnail.
    MainDB()->Execute(QStringLiteral("UPDATE [Individus] SET [Photo]='p.jpg' WHERE [ID Individus]<>%1").arg(b),
                      db::dbFailOnError);
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& query = *newest();
    clickView(query, QStringLiteral("picture"));
    images::Thumbnails* grid = thumbnailsOf(query);
    ASSERT_NE(grid, nullptr);
    // In picture view the selection entries take their keys from the selected thumbnails rather
    // than from grid rows.
    grid->SelectAll();
    ASSERT_EQ(grid->SelectedItems(), QStringLiteral("%1,%2").arg(a).arg(c));
    query.Entry(QStringLiteral("mnusel1"), 1)->trigger();
    Form1& opened = *newest();
    ASSERT_NE(&opened, &query);
    EXPECT_EQ(opened.TextSQLWhere(), QStringLiteral("ET\tIndividus\tIN\t%1,%2").arg(a).arg(c));
    EXPECT_EQ(column(opened, 0), QStringList({QString::number(a), QString::number(c)}));

    query.Entry(QStringLiteral("mnusel1"), 3)->trigger();
    EXPECT_EQ(ModuleSelection(QStringLiteral("Individus")), QStringLiteral("%1,%2").arg(a).arg(c));
}

TEST_F(ResultMenuTest, RefreshSelectionInTheMapRefreshesThePointsOfTheSelectedRows)
{
    const qint32 a = plant(QStringLiteral("a"), 1, false);
    const qint32 b = plant(QStringLiteral("b"), 1, false);
    // Every record shares locality 5, so the map starts with one point.
    MainDB()->Execute(QStringLiteral("UPDATE [Individus] SET [Lieu]=5"), db::dbFailOnError);
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& query = *newest();
    selectRows(query, 1, 2);
    clickView(query, QStringLiteral("map"));
    Cartographie* map = mapOf(query);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->points().Rows(), 1);
    // The row identifiers are refreshed as points: a locality of that number is read from
    // the base, and one that has no point yet gets one.
    for (const qint32 id : {a, b})
        MainDB()->Execute(QString::fromUtf8("INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], "
                                            "[LongDD], [LatDD]) VALUES (%1, 'L%1', 'France/L%1', 3, 45)")
                              .arg(id),
                          db::dbFailOnError);
    query.Entry(QStringLiteral("mnuvue"), 11)->trigger();
    EXPECT_GE(map->PointRow(a), 1);
    EXPECT_GE(map->PointRow(b), 1);
}

// ---- "Affichage" and the splitter ----

TEST_F(ResultMenuTest, ViewEntriesSwitchTheModeAndRefresh)
{
    plant(QStringLiteral("a"), 1, false);
    Form1& query = openQuery();
    // Entry 1 switches to design mode and entry 0 back to run mode.
    query.Entry(QStringLiteral("mnuvue"), 1)->trigger();
    EXPECT_FALSE(query.ModeRun());
    query.Entry(QStringLiteral("mnuvue"), 0)->trigger();
    EXPECT_TRUE(query.ModeRun());

    plant(QStringLiteral("b"), 1, false);
    const QString stamp = query.ResultStamp();
    // Entry 0 while already in run mode does not rerun, so the record planted since opening is not
    // shown.
    query.Entry(QStringLiteral("mnuvue"), 0)->trigger();
    EXPECT_EQ(query.Requete1()->CountRow(), 1);
    // Entry 10 reruns the query: the stamp changes and both records appear.
    query.Entry(QStringLiteral("mnuvue"), 10)->trigger();
    EXPECT_NE(query.ResultStamp(), stamp);
    EXPECT_EQ(query.Requete1()->CountRow(), 2);
}

TEST_F(ResultMenuTest, SplitterKeepsFifteenHundredTwipsFromEitherEdge)
{
    Form1& query = openQuery();
    query.setModeRun(false);
    // The window is 9000 twips wide, so the bar may sit between 1500 twips and the width minus
    // 1500.
    query.resize(TwipsToPixelsX(9000), 400);
    SplitterBar& bar = *query.VSlider();
    const int start = bar.x();
    auto dragTo = [&](int twips) {
        query.VSlider_MouseDown(Qt::LeftButton);
        // The move takes an offset in twips from the bar's current position, so the target minus
        // the current position lands the bar on the target.
        query.VSlider_MouseMove(Qt::LeftButton, twips - PixelsToTwipsX(bar.x()));
        query.VSlider_MouseUp(Qt::LeftButton);
    };
    // A target of 1499 twips is refused and the bar stays put, while 1500 is accepted and the
    // module list's width follows the bar.
    dragTo(1499);
    EXPECT_EQ(bar.x(), start);
    dragTo(1500);
    EXPECT_EQ(bar.x(), TwipsToPixelsX(1500));
    EXPECT_EQ(query.CbModule1()->width(), bar.x());
    const int inner = PixelsToTwipsX(query.width());
    // At the right edge the same margin applies: width minus 1499 is refused, and width minus 1500
    // is accepted.
    dragTo(inner - 1499);
    EXPECT_EQ(bar.x(), TwipsToPixelsX(1500));
    dragTo(inner - 1500);
    EXPECT_EQ(bar.x(), TwipsToPixelsX(inner - 1500));
    // The right button does not drag.
    query.VSlider_MouseMove(Qt::RightButton, -PixelsToTwipsX(bar.x()) + 3000);
    EXPECT_EQ(bar.x(), TwipsToPixelsX(inner - 1500));
}

} // namespace
} // namespace querywindowtest
