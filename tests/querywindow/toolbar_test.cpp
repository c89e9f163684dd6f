// The record toolbar as the active query window sets and answers it, on a real base: the
// states of its buttons and entries, and the commands on modes, columns, conditions,
// saving, saved queries, map regions and the records of the result.

#include <array>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include "common/dates.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "editing/list_items.h"
#include "mapview/control/cartographie.h"
#include "mapview/control/form3.h"
#include "models/model_services.h"
#include "query/components/module_field_tree.h"
#include "query/components/tree_grid.h"
#include "query_window_fixture.h"
#include "support/no_images.h"

namespace querywindowtest {
namespace {

// Runs a script in place of each wizard and keeps the pages it was given.
class ScriptedWizard : public models::EntryWizard
{
public:
    // Counts every wizard the code opens and returns the script's exit value, or 0 when no script
    // is set, which the commands below treat as a cancel.
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        ++shown;
        return script ? script(tab) : 0;
    }

    // Set by each test before the command that opens the wizard; it fills the page and picks the
    // exit.
    std::function<int(Cl_Editions&)> script;
    int shown = 0;
};

// Answers the map's region dialog once it shows: a rectangle dragged with the mouse on its
// map from (x1, y1) to (x2, y2) in degrees, or, with no rectangle, its close button. The
// wizard then sees the drawn edges within a pixel, and the user types them exactly.
void answerRegionDialog(std::optional<std::array<float, 4>> rectangle, QStringList& captions, ScriptedWizard& wizard,
                        bool noWindowManager = false)
{
    // Scheduled with a zero timeout so it runs from the event loop that turns while the triggered
    // command shows the dialog, which is why the dialog is already visible here; captions and
    // wizard are captured by reference and must outlive the command call.
    QTimer::singleShot(0, [rectangle, &captions, &wizard, noWindowManager] {
        Form3& dialog = Form3::instance();
        captions << dialog.windowTitle();
        EXPECT_TRUE(dialog.isVisible());
        Cartographie* map = dialog.Cartographie1();
        // The dialog opens its map in region mode, on map 0, with the points hidden.
        EXPECT_TRUE(map->ModeAddRegion);
        EXPECT_FALSE(map->PointVisible());
        EXPECT_EQ(map->IDCarte(), 0);
        if (!rectangle) {
            QTest::mouseClick(dialog.Command1(0), Qt::LeftButton);
            return;
        }
        const std::array<float, 4> r = *rectangle;
        const mapview::MapGeometry& g = map->state().geometry;
        // Degrees per pixel across the drawn world: at 720 pixels wide, 360 / 720 = 0.5 degree, so
        // the tolerance below is 0.75 degree.
        const double perPixel = 360.0 / (g.DestRect.Right - g.DestRect.Left);
        // Set before the drag, because finishing the drag is what opens the wizard.
        wizard.script = [r, perPixel](Cl_Editions& tab) {
            EXPECT_EQ(tab.Caption, QString::fromUtf8("Nouvelle Région"));
            for (int i = 0; i < 4; ++i) {
                // Going to pixels and back moves each edge by up to about a pixel, and 1.5 pixels'
                // worth of degrees covers that; items 0 to 3 hold the edges in the rectangle's
                // order.
                EXPECT_NEAR(tab.Item(i)->value().toDouble(), r[std::size_t(i)], 1.5 * perPixel) << i;
                // The exact values are then typed so the stored conditions carry round numbers
                // such as 10.5.
                tab.Item(i)->setValue(Variant(double(r[std::size_t(i)])));
            }
            return models::kWizardFinished;
        };
        // The tests pass (r[0], r[1]) as the west and north edges and (r[2], r[3]) as the east and
        // south ones; each corner is turned into picture pixels.
        dragOnMap(*map, QPoint(g.LongDtoPicture(r[0]), g.LatDtoPicture(r[1])),
                  QPoint(g.LongDtoPicture(r[2]), g.LatDtoPicture(r[3])));
        // The dialog closed: without a window manager no window takes the activation, and
        // the application is told it is no longer active.
        if (noWindowManager) {
            QEvent deactivated(QEvent::ApplicationDeactivate);
            QCoreApplication::sendEvent(qApp, &deactivated);
        }
    });
}

class ToolbarTest : public QueryWindowTest
{
protected:
    // The toolbar action with that key, as the main window hands it out.
    QAction* button(const char* key) const { return window->tbform1Button(QString::fromUtf8(key)); }

    // Finds an entry of a toolbar button's menu by object name; an unknown key records a failure
    // and yields nullptr.
    QAction* entry(const char* buttonKey, const char* key) const
    {
        for (QAction* action : button(buttonKey)->menu()->actions()) {
            if (action->objectName() == QLatin1String(key))
                return action;
        }
        ADD_FAILURE() << key;
        return nullptr;
    }

    void activate(Form1& query)
    {
        // A query window sits in a QMdiSubWindow; activating it must make it the main window's
        // ActiveForm1, which the toolbar follows.
        window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(query.parentWidget()));
        ASSERT_EQ(window->ActiveForm1, &query);
    }

    static void page(Form1& query, const char* key)
    {
        // Pages are chosen by key: "query" holds the conditions tree and "fields" the columns
        // grid.
        query.TabStrip1()->setCurrentIndex(Form1::TabIndex(query.TabStrip1(), QString::fromUtf8(key)));
    }

    // A new query in design mode, active.
    Form1& newQuery()
    {
        // Each add command makes a new query window, and newest returns it.
        command(QStringLiteral("Requête"), QStringLiteral("add"));
        Form1& query = *newest();
        activate(query);
        return query;
    }

    ScriptedWizard wizard;
    // Declared after wizard, so it is destroyed first and uninstalls the wizard before the wizard
    // goes.
    services::Installed<models::EntryWizard> wizardInstalled{&wizard};
};

// The cases share one window and run in order, each building on the state the last one left; the
// run-mode cases come last because the window stays in run mode.
TEST_F(ToolbarTest, StatesFollowTheModeThePageAndTheCurrentRow)
{
    addIndividu(QStringLiteral("a"));
    Form1& query = newQuery();
    struct Expected
    {
        bool run;
        bool rowShown;        // edit, delete (and print) in run mode; delete, up, down in design
        bool conditionGroup;  // the condition entries of "add" in design mode
    };
    const struct
    {
        const char* name;
        std::function<void()> setup;
        Expected expected;
    } cases[] = {
        {"conditions, an empty tree", [&] { page(query, "query"); }, {false, false, true}},
        {"conditions, the first row",
         [&] {
             // Two root conditions, so the tree has a first row to select.
             query.setTextSQLWhere(remarkIs(QStringLiteral("a")) + QStringLiteral("\r\nOU\tIndividus.Remarque\t=\tb"));
             query.FlexGridH1()->setSelectedItem(query.FlexGridH1()->KeyRow(0));
             // The toolbar is refreshed after the selection is set in code.
             query.SetToolbarStates();
         },
         {false, true, true}},
        {"columns, the header alone",
         [&] {
             // A field that is not there: no column.
             query.setTextSQLSelect(QStringLiteral("X\t\tIndividus.Inconnu\t0"));
             // The unknown field gives no column and leaves only the header row.
             ASSERT_TRUE(query.Definition().Columns().empty());
             page(query, "fields");
         },
         {false, false, false}},
        {"columns, a column row",
         [&] {
             query.setTextSQLSelect(kRemarkColumn);
             // Row 0 is the header and row 1 the first column.
             query.MSFlexGrid1()->setCurrentCell(1, 1);
         },
         {false, true, false}},
        {"run mode, a result", [&] { query.setModeRun(true); }, {true, true, false}},
        {"run mode, an empty result",
         [&] {
             // A value no record has, so run mode shows no row and the row buttons are disabled.
             query.setTextSQLWhere(remarkIs(QStringLiteral("zz")));
             query.setModeRun(true);
         },
         {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        const Expected& e = c.expected;
        ASSERT_EQ(query.ModeRun(), e.run);
        // The mode button reads checked in design mode and unchecked in run mode.
        EXPECT_EQ(button("mode")->isChecked(), !e.run);
        for (const char* key : {"add", "up", "down"})
            EXPECT_EQ(button(key)->isVisible(), !e.run) << key;
        EXPECT_TRUE(button("save")->isVisible());
        EXPECT_TRUE(button("delete")->isVisible());
        EXPECT_EQ(button("edit")->isVisible(), e.run);
        // print stays hidden in every case.
        EXPECT_FALSE(button("print")->isVisible());
        EXPECT_EQ(button("delete")->isEnabled(), e.rowShown);
        if (e.run) {
            EXPECT_EQ(button("edit")->isEnabled(), e.rowShown);
            // Hidden, "print" reads disabled; it shows what it was given once visible.
            button("print")->setVisible(true);
            EXPECT_EQ(button("print")->isEnabled(), e.rowShown);
            button("print")->setVisible(false);
            // The design-mode checks below do not apply in run mode.
            continue;
        }
        EXPECT_EQ(button("up")->isEnabled(), e.rowShown);
        EXPECT_EQ(button("down")->isEnabled(), e.rowShown);
        // On the conditions page "add" offers the condition entries, and on the columns page it
        // offers the column sources; each group is hidden while the other shows.
        for (const char* key : {"addchild", "addbrother", "sep", "insertquery", "insertmap"})
            EXPECT_EQ(entry("add", key)->isVisible(), e.conditionGroup) << key;
        for (const char* key : {"insertselect", "insertbase", "sep2"})
            EXPECT_EQ(entry("add", key)->isVisible(), !e.conditionGroup) << key;
        // The base entry names the module.
        EXPECT_EQ(entry("add", "insertbase")->text(), QStringLiteral("depuis la base Individus"));
    }
}

TEST_F(ToolbarTest, ModeAndColumnCommands)
{
    Form1& query = newQuery();
    ASSERT_FALSE(query.ModeRun());
    // Each trigger toggles the mode, and the button's check follows it.
    button("mode")->trigger();
    EXPECT_TRUE(query.ModeRun());
    EXPECT_FALSE(button("mode")->isChecked());
    button("mode")->trigger();
    EXPECT_FALSE(query.ModeRun());
    EXPECT_TRUE(button("mode")->isChecked());

    page(query, "fields");
    query.setTextSQLSelect(QStringLiteral("Remarque\t\tIndividus.Remarque\t0\r\nDominance\t\tIndividus.Dominance\t0\r\n"
                                          "Photo\t\tIndividus.Photo\t0"));
    ASSERT_EQ(captions(query), (QStringList{QStringLiteral("Remarque"), QStringLiteral("Dominance"), QStringLiteral("Photo")}));
    // Kept to show that the condition entries, when called on the columns page, add no condition.
    const int conditions = query.Definition().Conditions().Rows();

    // Up on the first and down on the last row stay; the count mark goes with its row.
    query.MSFlexGrid1()->setCurrentCell(1, 1);
    // The double click marks row 1 as the counted column.
    query.MSFlexGrid1_DblClick();
    // Up on row 1 leaves it in place.
    button("up")->trigger();
    EXPECT_EQ(query.MSFlexGrid1()->currentRow(), 1);
    // Down swaps rows 1 and 2: Remarque moves to row 2 and takes its count mark, so CountedRow is
    // 2.
    button("down")->trigger();
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Dominance"), QStringLiteral("Remarque"), QStringLiteral("Photo")}));
    EXPECT_EQ(query.MSFlexGrid1()->currentRow(), 2);
    EXPECT_EQ(query.CountedRow(), 2);
    EXPECT_EQ(query.MSFlexGrid1()->item(2, 1)->text(), QStringLiteral("Remarque"));
    query.MSFlexGrid1()->setCurrentCell(3, 1);
    // Down on row 3, the last, leaves it in place.
    button("down")->trigger();
    EXPECT_EQ(query.MSFlexGrid1()->currentRow(), 3);
    // Up swaps rows 3 and 2, so Remarque reaches row 3 and keeps the mark.
    button("up")->trigger();
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Dominance"), QStringLiteral("Photo"), QStringLiteral("Remarque")}));
    EXPECT_EQ(query.CountedRow(), 3);

    // Delete takes the selected column away and unticks its field; add brings it back.
    query.MSFlexGrid1()->setCurrentCell(2, 1);
    const QString photo = query.CbModule1()->ChampSelected();
    ASSERT_TRUE(query.CbModule1()->checked(photo));
    button("delete")->trigger();
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Dominance"), QStringLiteral("Remarque")}));
    EXPECT_FALSE(query.CbModule1()->checked(photo));
    // With the field selected again, add appends its column at the end.
    query.CbModule1()->setChampSelected(photo);
    button("add")->trigger();
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Dominance"), QStringLiteral("Remarque"), QStringLiteral("Photo")}));
    EXPECT_TRUE(query.CbModule1()->checked(photo));

    // The condition entries, hidden on the column page, do nothing there when called.
    query.tbform1_ButtonMenuClick(entry("add", "addbrother"));
    query.tbform1_ButtonMenuClick(entry("add", "addchild"));
    EXPECT_EQ(query.Definition().Conditions().Rows(), conditions);
    // The three columns are left as they were too.
    EXPECT_EQ(query.Definition().Columns().size(), 3u);
}

TEST_F(ToolbarTest, ConditionCommands)
{
    Form1& query = newQuery();
    page(query, "query");
    FlexGridH& tree = *query.FlexGridH1();

    // Nothing chosen in the field tree: a condition on the individuals, no value, and the
    // operator shown is the one stored, reopened as well.
    query.CbModule1()->TreeView1()->setCurrentItem(nullptr);
    ASSERT_TRUE(query.CbModule1()->ChampSelected().isEmpty());
    // With no field chosen, the condition is on the module itself: ET, Individus, Inclus and no
    // value.
    entry("add", "addchild")->trigger();
    ASSERT_EQ(tree.Rows(), 1);
    const QString added = tree.SelectedItem();
    EXPECT_EQ(tree.TextMatrix(added, 0), QStringLiteral("ET"));
    EXPECT_EQ(tree.TextMatrix(added, 1), QStringLiteral("Individus"));
    EXPECT_EQ(tree.TextMatrix(added, 2), QStringLiteral("Inclus"));
    EXPECT_EQ(tree.TextMatrix(added, 3), QString());
    // The value shown as empty is stored as NULL.
    EXPECT_EQ(query.Definition().ConditionValue(added), QStringLiteral("NULL"));
    const QString stored = query.TextSQLWhere();
    // Stored, the operator is IN, and shown, it reads Inclus; reopening the stored text gives back
    // the same display and the same text.
    EXPECT_EQ(stored, QStringLiteral("ET\tIndividus\tIN\tNULL"));
    query.setTextSQLWhere(stored);
    EXPECT_EQ(tree.TextMatrix(tree.KeyRow(0), 2), QStringLiteral("Inclus"));
    EXPECT_EQ(query.TextSQLWhere(), stored);

    // A field chosen: a child under the selected condition, a brother beside it; both in
    // the query's own conditions.
    query.setTextSQLWhere(remarkIs(QStringLiteral("a")));
    tree.setSelectedItem(tree.KeyRow(0));
    query.CbModule1()->setChampSelected(QStringLiteral("Individus.Remarque"));
    // addchild puts the new condition one level under the selected root row.
    entry("add", "addchild")->trigger();
    const QString child = tree.SelectedItem();
    EXPECT_EQ(tree.RowLevel(child), 1);
    // addbrother adds beside the selected child, at level 1.
    entry("add", "addbrother")->trigger();
    EXPECT_EQ(tree.RowLevel(tree.SelectedItem()), 1);
    // Each level-1 row is stored with one leading tab; with a field and no value, the operator is
    // IS and the value NULL.
    EXPECT_EQ(query.TextSQLWhere(), remarkIs(QStringLiteral("a")) + QStringLiteral("\r\n\tET\tIndividus.Remarque\tIS\tNULL"
                                                                                   "\r\n\tET\tIndividus.Remarque\tIS\tNULL"));

    // Delete takes the sub-conditions with their condition; the next row becomes selected.
    query.setTextSQLWhere(remarkIs(QStringLiteral("a")) + QStringLiteral("\r\n\tET\tIndividus.Remarque\t=\tb\r\n"
                                                                         "\tOU\tIndividus.Remarque\t=\tc\r\n")
                          + remarkIs(QStringLiteral("d")));
    ASSERT_EQ(tree.Rows(), 4);
    tree.setSelectedItem(tree.KeyRow(0));
    const QString first = tree.SelectedItem();
    // KeyRow(3) is root d.
    const QString last = tree.KeyRow(3);
    // Enables delete for the selection made in code.
    query.SetToolbarStates();
    // Deleting root a removes b and c with it, leaves one row and selects d.
    button("delete")->trigger();
    EXPECT_EQ(tree.Rows(), 1);
    EXPECT_EQ(tree.SelectedItem(), last);
    // The deleted key no longer has a value in the definition.
    EXPECT_TRUE(query.Definition().ConditionValue(first).isEmpty());
    EXPECT_EQ(query.TextSQLWhere(), remarkIs(QStringLiteral("d")));

    // Up and down move a condition among its siblings.
    query.setTextSQLWhere(remarkIs(QStringLiteral("a")) + QStringLiteral("\r\n") + remarkIs(QStringLiteral("d")));
    // Row 1 is the second root, d.
    tree.setSelectedItem(tree.KeyRow(1));
    query.SetToolbarStates();
    // up moves d before a, and down puts it back.
    button("up")->trigger();
    EXPECT_EQ(query.TextSQLWhere(), remarkIs(QStringLiteral("d")) + QStringLiteral("\r\n") + remarkIs(QStringLiteral("a")));
    button("down")->trigger();
    EXPECT_EQ(query.TextSQLWhere(), remarkIs(QStringLiteral("a")) + QStringLiteral("\r\n") + remarkIs(QStringLiteral("d")));
}

TEST_F(ToolbarTest, ADoubleClickInTheFieldTreeAddsAConditionOnThatField)
{
    Form1& query = newQuery();
    page(query, "query");
    // Choosing the field also makes it the tree's current item.
    query.CbModule1()->setChampSelected(QStringLiteral("Individus.Remarque"));
    QTreeWidget* fields = query.CbModule1()->TreeView1();
    // The tree is shown and scrolled to the item so that visualItemRect gives a rectangle the
    // click can hit.
    fields->setVisible(true);
    QTreeWidgetItem* item = fields->currentItem();
    ASSERT_NE(item, nullptr);
    fields->scrollToItem(item);
    QTest::mouseDClick(fields->viewport(), Qt::LeftButton, Qt::NoModifier, fields->visualItemRect(item).center());
    ASSERT_EQ(query.FlexGridH1()->Rows(), 1);
    // The new condition is on the clicked field, with IS NULL since no value was given.
    EXPECT_TRUE(query.TextSQLWhere().contains(QStringLiteral("Individus.Remarque\tIS\tNULL"))) << query.TextSQLWhere().toStdString();
}

TEST_F(ToolbarTest, SaveAsFilesTheQueryUnderANewName)
{
    addIndividu(QStringLiteral("a"));
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& base = *newest();
    activate(base);
    // ColQueries files the open base window under "Individus-Base".
    ASSERT_EQ(window->ColQueries.Item(QStringLiteral("Individus-Base")), &base);
    base.setTextSQLSelect(kRemarkColumn);
    // propertyRows counts the stored rows before the save.
    const int rows = propertyRows();

    // The queued answer to the name prompt.
    messages.answerInput(QStringLiteral("Copie de la base"));
    entry("save", "saveas")->trigger();
    // The save adds one stored row.
    EXPECT_EQ(propertyRows(), rows + 1);
    ASSERT_GT(base.QueryID(), 0);
    // The window becomes a saved query: it is not in base mode, has nothing left to save and is
    // titled with the new name.
    EXPECT_FALSE(base.BaseMode());
    EXPECT_FALSE(base.ToSave());
    EXPECT_EQ(base.windowTitle(), QStringLiteral("Requête < Copie de la base >"));
    // The stored row, found by kind, module and name, holds the whole statement.
    EXPECT_EQ(storedValue(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Copie de la base")),
              base.TextSQLStatement());
    // The window is no longer filed as the base.
    EXPECT_FALSE(window->ColQueries.Item(QStringLiteral("Individus-Base")));

    // The base opened again is the new base window; closing the saved copy leaves it filed.
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1* again = newest();
    ASSERT_NE(again, &base);
    EXPECT_EQ(window->ColQueries.Item(QStringLiteral("Individus-Base")), again);
    // close() returns true when the window accepted closing, and flush processes what the close
    // left queued.
    EXPECT_TRUE(base.parentWidget()->close());
    flush();
    EXPECT_EQ(window->ColQueries.Item(QStringLiteral("Individus-Base")), again);
}

// A cancelled name leaves a base window a base window: its next save writes the base row,
// columns alone, under its module.
TEST_F(ToolbarTest, CancelledSaveAsKeepsTheBaseWindow)
{
    addIndividu(QStringLiteral("a"));
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& base = *newest();
    activate(base);
    base.setTextSQLSelect(kRemarkColumn);
    base.setTextSQLWhere(remarkIs(QStringLiteral("a")));
    const int rows = propertyRows();
    // An empty answer counts as a cancel.
    messages.answerInput(QString());
    entry("save", "saveas")->trigger();
    // Nothing is stored, and the window stays the base window, titled and filed as before.
    EXPECT_EQ(propertyRows(), rows);
    EXPECT_TRUE(base.BaseMode());
    EXPECT_EQ(base.QueryID(), 0);
    EXPECT_EQ(base.windowTitle(), QStringLiteral("Base < Individus >"));
    EXPECT_EQ(window->ColQueries.Item(QStringLiteral("Individus-Base")), &base);

    // Saving a base window asks for no name.
    button("save")->trigger();
    // The base row holds only the columns; the condition set above is not stored.
    EXPECT_EQ(storedValue(QStringLiteral("Base"), QStringLiteral("Individus"), QStringLiteral("Individus")),
              kRemarkColumn);
    EXPECT_EQ(messages.inputs().size(), 1);
}

TEST_F(ToolbarTest, InsertQueryTakesTheChosenConditionsInListOrder)
{
    // storeQuery files a saved query made of columns, kSeparator and conditions, and returns its
    // ID; a name with a star checks that choices match names rather than patterns.
    const qint32 star = storeQuery(QStringLiteral("A*"), kRemarkColumn + kSeparator + remarkIs(QStringLiteral("star")));
    storeQuery(QStringLiteral("Abc"), kRemarkColumn + kSeparator + remarkIs(QStringLiteral("abc")));
    storeQuery(QStringLiteral("Colonnes"), kRemarkColumn);
    storeQuery(QStringLiteral("Bis"), kRemarkColumn + kSeparator + remarkIs(QStringLiteral("bis1")) + QStringLiteral("\r\n")
                                          + QStringLiteral("\tOU\tIndividus.Remarque\t=\tbis2"));
    // The window's own query is saved as Mienne, and the names listed below leave it out.
    Form1& query = newQuery();
    messages.answerInput(QStringLiteral("Mienne"));
    query.SaveQuery();
    ASSERT_GT(query.QueryID(), 0);
    query.setTextSQLWhere(remarkIs(QStringLiteral("avant")));
    page(query, "query");

    QStringList listed;
    // Sets a script that reads the offered names and chooses some, then triggers the entry; an
    // exit of 0 cancels.
    const auto offer = [&](const QString& chosen, int exit) {
        wizard.script = [&listed, chosen, exit](Cl_Editions& page) {
            EXPECT_EQ(page.Caption, QStringLiteral("Insérer des Requêtes"));
            Cl_Edition& field = *page.Item(0);
            // A check list; the flag value is compared as it stands.
            EXPECT_EQ(field.ctype(), ct_lscheck);
            EXPECT_EQ(field.MenuFlags(), 524316);
            listed.clear();
            const editing::ItemTable items = field.ListeItems();
            // The names are read from column 0, from row 1 on.
            for (int row = 1; row < editing::ItemRowCount(items); ++row)
                listed << editing::ItemText(items, 0, row);
            // Several names are chosen in one value, separated by semicolons.
            field.setValue(Variant(chosen));
            return exit;
        };
        entry("add", "insertquery")->trigger();
    };
    // Cancelled: nothing comes in.
    const QString before = query.TextSQLWhere();
    offer(QStringLiteral("Abc"), 0);
    EXPECT_EQ(query.TextSQLWhere(), before);
    // Sorted because only the set of names is compared here.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("A*"), QStringLiteral("Abc"), QStringLiteral("Bis"),
                                   QStringLiteral("Colonnes")}));

    // "A*" is a name, not a pattern: choosing "abc" takes "Abc" alone. The one without
    // conditions adds nothing; the others come after the existing ones, in list order.
    offer(QStringLiteral("Colonnes;bis;abc"), models::kWizardFinished);
    const QString taken = query.TextSQLWhere();
    EXPECT_TRUE(taken.startsWith(remarkIs(QStringLiteral("avant")) + QStringLiteral("\r\n"))) << taken.toStdString();
    EXPECT_FALSE(taken.contains(QStringLiteral("star")));
    const qsizetype abc = taken.indexOf(QStringLiteral("=\tabc"));
    const qsizetype bis = taken.indexOf(QStringLiteral("=\tbis1"));
    ASSERT_GE(abc, 0);
    ASSERT_GE(bis, 0);
    // Abc comes before Bis in the text exactly when it comes before Bis in the offered list.
    EXPECT_EQ(abc < bis, listed.indexOf(QStringLiteral("Abc")) < listed.indexOf(QStringLiteral("Bis")));
    EXPECT_TRUE(taken.contains(QStringLiteral("\tOU\tIndividus.Remarque\t=\tbis2")));
    // avant, abc, bis1 and bis2 make four rows; Colonnes brought none.
    EXPECT_EQ(query.Definition().Conditions().Rows(), 4);

    // Chosen by its exact name, A* brings in its own condition.
    offer(QStringLiteral("A*"), models::kWizardFinished);
    EXPECT_TRUE(query.TextSQLWhere().contains(QStringLiteral("=\tstar")));
    EXPECT_GT(star, 0);
}

TEST_F(ToolbarTest, InsertSelectAndInsertBaseReplaceTheColumns)
{
    // Two columns and a condition, to show which part insertselect takes.
    const qint32 two = storeQuery(QStringLiteral("Deux"), QStringLiteral("Remarque\t\tIndividus.Remarque\t0\r\n"
                                                                          "Dominance\t\tIndividus.Dominance\t0")
                                                              + kSeparator + remarkIs(QStringLiteral("x")));
    Form1& query = newQuery();
    page(query, "fields");
    const QStringList base = captions(query);
    // Sets a script that picks one saved query by name, then triggers insertselect.
    const auto pick = [&](const QString& name, int exit) {
        wizard.script = [name, exit](Cl_Editions& page) {
            // A single-choice list.
            EXPECT_EQ(page.Item(0)->ctype(), ct_lsitems);
            page.Item(0)->setValue(Variant(name));
            return exit;
        };
        entry("add", "insertselect")->trigger();
    };
    // An exit of 0 leaves the columns as they were.
    pick(QStringLiteral("Deux"), 0);
    EXPECT_EQ(captions(query), base);
    // A finished wizard replaces the columns with those of Deux.
    pick(QStringLiteral("Deux"), models::kWizardFinished);
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Remarque"), QStringLiteral("Dominance")}));
    // The columns alone come in.
    EXPECT_EQ(query.Definition().Conditions().Rows(), 0);
    EXPECT_FALSE(query.ModeRun());

    // insertbase puts back the module's default columns, the ones the new query started with.
    entry("add", "insertbase")->trigger();
    EXPECT_EQ(captions(query), base);
    EXPECT_GT(two, 0);
}

TEST_F(ToolbarTest, InsertMapAddsTheRegionAsFourNestedConditions)
{
    QStringList captions;
    // Individuals at localities 21 to 23, which are inserted below with coordinates around the
    // region drawn later.
    const qint32 inside = addIndividu(QStringLiteral("dedans"), 21);
    addIndividu(QStringLiteral("au nord"), 22);
    addIndividu(QStringLiteral("à l'ouest"), 23);
    // 21 at (11, 44.5) lies inside 10.5 to 12 by 44 to 45; 22 at latitude 45.5 lies north of it,
    // and 23 at longitude 10.2 lies west of it.
    for (const char* sql : {"INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], [LatDD]) "
                            "VALUES (21, 'Dedans', 'R/Dedans', 11, 44.5)",
                            "INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], [LatDD]) "
                            "VALUES (22, 'Nord', 'R/Nord', 11, 45.5)",
                            "INSERT INTO [Localités] ([ID Localités], [Localité], [Nom Entier], [LongDD], [LatDD]) "
                            "VALUES (23, 'Ouest', 'R/Ouest', 10.2, 44.5)"})
        MainDB()->Execute(QString::fromUtf8(sql), db::dbFailOnError);

    // Runs once under C settings and once under French ones; the stored numbers use a dot both
    // times.
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "French settings" : "C settings");
        // Both the program's regional settings and Qt's default locale are switched, and both are
        // restored at the end of the pass.
        const QLocale previous = SetRegionalSettings(french ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        const QLocale previousDefault = QLocale();
        QLocale::setDefault(french ? QLocale(QLocale::French, QLocale::France) : QLocale::c());
        Form1& query = newQuery();
        page(query, "query");
        query.setTextSQLWhere(remarkIs(QStringLiteral("dedans")));

        // No region confirmed: nothing changes.
        answerRegionDialog(std::nullopt, captions, wizard);
        const QString before = query.TextSQLWhere();
        entry("add", "insertmap")->trigger();
        EXPECT_EQ(query.TextSQLWhere(), before);
        ASSERT_FALSE(captions.isEmpty());
        // The dialog came up with its region caption even though the user closed it.
        EXPECT_EQ(captions.last(), QString::fromUtf8("Créer une requête région"));

        // West 10.5, north 45, east 12, south 44.
        answerRegionDialog(std::array<float, 4>{10.5f, 45.0f, 12.0f, 44.0f}, captions, wizard);
        entry("add", "insertmap")->trigger();
        // The dialog closed once the region was confirmed.
        EXPECT_FALSE(Form3::instance().isVisible());
        // One condition per edge, each nested one level under the last: longitude above 10.5,
        // latitude below 45, longitude below 12 and latitude above 44.
        EXPECT_EQ(query.TextSQLWhere(), before + QStringLiteral("\r\nET\tIndividus.Lieu.LongDD\t>\t10.5\r\n"
                                                                "\tET\tIndividus.Lieu.LatDD\t<\t45\r\n"
                                                                "\t\tET\tIndividus.Lieu.LongDD\t<\t12\r\n"
                                                                "\t\t\tET\tIndividus.Lieu.LatDD\t>\t44"));
        // Without the first condition, the region alone chooses.
        query.setTextSQLWhere(query.TextSQLWhere().section(QStringLiteral("\r\n"), 1));
        query.setModeRun(true);
        // Only the individual at locality 21 falls inside the region.
        EXPECT_EQ(column(query, 0), QStringList{QString::number(inside)});
        QLocale::setDefault(previousDefault);
        SetRegionalSettings(previous);
        // Answers No to the question that the close raises.
        messages.answer(desktop::vbNo);
        ASSERT_TRUE(query.parentWidget()->close());
        flush();
    }
}

// The region dialog is a window of its own. Where nothing hands the activation back as it
// closes (a display without a window manager), the query window takes it again: the next
// click on "Mode" reaches it and runs the query, instead of only activating the main window.
TEST_F(ToolbarTest, ModeRunsTheQueryAfterARegionFromAMap)
{
    // Only the individual at locality 5 is expected inside the region drawn below, which spans 5
    // to 8 in longitude and 45 to 46 in latitude.
    const qint32 inside = addIndividu(QStringLiteral("dedans"), 5);
    addIndividu(QStringLiteral("dehors"), 8);
    Form1& query = newQuery();
    page(query, "query");
    // The main window must be active first, so the activation lost to the dialog is the one under
    // test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QStringList captions;
    // The last argument sends ApplicationDeactivate after the dialog closes, as happens on a
    // display without a window manager.
    answerRegionDialog(std::array<float, 4>{5.0f, 46.0f, 8.0f, 45.0f}, captions, wizard, true);
    entry("add", "insertmap")->trigger();
    // The dialog showed once.
    ASSERT_EQ(captions, QStringList{QString::fromUtf8("Créer une requête région")});
    ASSERT_FALSE(Form3::instance().isVisible());
    ASSERT_EQ(query.Definition().Conditions().Rows(), 4);
    // What the program does before the user's next click.
    static_cast<void>(QTest::qWaitFor([this] { return window->isActiveWindow(); }, 500));

    // Clicking the toolbar's button widget, rather than triggering the action, goes through the
    // same activation that a user's click meets.
    QWidget* mode = window->tbform1()->widgetForAction(button("mode"));
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(button("mode")->isChecked());
    QTest::mouseClick(mode, Qt::LeftButton);
    EXPECT_TRUE(query.ModeRun());
    EXPECT_FALSE(button("mode")->isChecked());
    // Column 0 holds the IDs.
    EXPECT_EQ(column(query, 0), QStringList{QString::number(inside)});
    messages.answer(desktop::vbNo);
    ASSERT_TRUE(query.parentWidget()->close());
    flush();
}

// Records deleted in the data view: with a counted column the query runs again on the
// same row; without, the selected rows are read again. In the picture view the module of
// the thumbnails is the one asked about.
TEST_F(ToolbarTest, DeleteInRunModeDeletesTheSelectedRecordsOfTheView)
{
    // Two individuals share the remark a, so counting on Remarque groups them into one row and the
    // result reads a, b, c.
    const qint32 a1 = addIndividu(QStringLiteral("a"));
    const qint32 a2 = addIndividu(QStringLiteral("a"));
    const qint32 b = addIndividu(QStringLiteral("b"));
    const qint32 c = addIndividu(QStringLiteral("c"));
    Form1& query = newQuery();
    page(query, "fields");
    query.setTextSQLSelect(kRemarkColumn);
    query.MSFlexGrid1()->setCurrentCell(1, 1);
    // The double click marks Remarque as counted.
    query.MSFlexGrid1_DblClick();
    ASSERT_EQ(query.CountedRow(), 1);
    query.setModeRun(true);
    ASSERT_EQ(column(query, 1), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Row 2 holds b.
    query.Requete1()->setRow(2);
    const QString stamp = query.ResultStamp();

    // Yes confirms the deletion, and OK takes the message that follows it.
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    button("delete")->trigger();
    // The query ran again: b is gone, the row stays at 2, now c, and the result has a new stamp.
    EXPECT_EQ(column(query, 1), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(query.Requete1()->Row(), 2);
    EXPECT_FALSE(query.ResultStamp().isEmpty());
    EXPECT_NE(query.ResultStamp(), stamp);

    // Refused: nothing else happens.
    const QString kept = query.ResultStamp();
    // A refusal leaves the stamp and the result alone.
    messages.answer(desktop::vbNo);
    button("delete")->trigger();
    EXPECT_EQ(query.ResultStamp(), kept);
    EXPECT_EQ(column(query, 1), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));

    // Not counted: the rows are read again, the query does not run.
    query.setModeRun(false);
    query.MSFlexGrid1()->setCurrentCell(1, 1);
    // A second double click removes the count mark.
    query.MSFlexGrid1_DblClick();
    ASSERT_EQ(query.CountedRow(), -1);
    query.setModeRun(true);
    const QString statement = query.CurrentStatement();
    // Without counting, each record has its own row; row 1 is a1, whose ID the selection gives.
    query.Requete1()->setRow(1);
    ASSERT_EQ(query.SelectedItems(), QString::number(a1));
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    button("delete")->trigger();
    // The statement is not run again, and the cleared stamp makes the views rebuild.
    EXPECT_EQ(query.CurrentStatement(), statement);
    EXPECT_TRUE(query.ResultStamp().isEmpty());
    // Reading the table directly shows that a1 and b were deleted, leaving a2 and c.
    db::RecordsetPtr left = MainDB()->OpenRecordset(
        QStringLiteral("SELECT [ID Individus] FROM [Individus] ORDER BY [ID Individus]"), db::dbOpenDynaset);
    QStringList ids;
    for (; !left->IsEOF(); left->MoveNext())
        ids << left->Fields(0).Value().toString();
    EXPECT_EQ(ids, (QStringList{QString::number(a2), QString::number(c)}));
    // Keeps b in use.
    EXPECT_GT(b, 0);
}

TEST_F(ToolbarTest, DeleteInThePictureViewAsksAboutTheThumbnailsModule)
{
    // Counts the thumbnails the grid asks for: one a cell each time it shows its page.
    struct CountedThumbnails : support::NoImages
    {
        // Returns no image and counts each request.
        QImage GetThumbnail(const QString&, const QString&, bool&) override
        {
            ++asked;
            return QImage();
        }
        int asked = 0;
    } images;
    // Installed for this test as the image provider.
    services::Installed<editing::ImageProvider> imagesInstalled{&images};
    const qint32 a = addIndividu(QStringLiteral("a"), QVariant(), QStringLiteral("a.jpg"));
    const qint32 b = addIndividu(QStringLiteral("b"), QVariant(), QStringLiteral("b.jpg"));
    const qint32 c = addIndividu(QStringLiteral("c"), QVariant(), QStringLiteral("c.jpg"));
    command(QStringLiteral("Individus"), QStringLiteral("open"));
    Form1& query = *newest();
    activate(query);
    clickView(query, QStringLiteral("picture"));
    images::Thumbnails* grid = thumbnailsOf(query);
    ASSERT_NE(grid, nullptr);
    // A module name the records are not in, to see which module the question names.
    grid->setNomModule(QStringLiteral("Vignettes"));
    // A click on the first cell and a Shift-click on the second select a and b.
    clickThumbnail(*grid, 0, 0);
    clickThumbnail(*grid, 0, 1, Qt::ShiftModifier);
    ASSERT_EQ(grid->SelectedItems(), QStringLiteral("%1,%2").arg(a).arg(b));
    // Requests made while the page first showed are not counted.
    images.asked = 0;
    // Refused: nothing is deleted and the page is not redrawn, so no thumbnail is asked for.
    messages.answer(desktop::vbNo);
    button("delete")->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().last().prompt.contains(QStringLiteral("< Vignettes >")))
        << messages.messages().last().prompt.toStdString();
    EXPECT_EQ(images.asked, 0);

    // Back to the module the records are in, then the deletion is confirmed and acknowledged.
    grid->setNomModule(QStringLiteral("Individus"));
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    button("delete")->trigger();
    // The page is shown again: the record left takes the first cell.
    EXPECT_EQ(images.asked, 1);
    EXPECT_EQ(grid->CellIDs().front(), c);
    // The cleared stamp makes the views rebuild on the next switch.
    EXPECT_TRUE(query.ResultStamp().isEmpty());
}

} // namespace
} // namespace querywindowtest
