// The column list of the query builder: fields ticked into columns, their captions, the
// counted column and the module of the data view.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "query/components/module_field_tree.h"
#include "query_window_fixture.h"

namespace querywindowtest {
namespace {

// Fixture for the query window's column list; its helpers drive the builder as a user would, and
// each test starts from a new, column-less query.
class ColumnListTest : public QueryWindowTest
{
protected:
    // A new query in the builder, its column list emptied.
    Form1& emptyQuery()
    {
        // The "add" command opens a new query window, and newest() returns that window.
        command(QStringLiteral("Requête"), QStringLiteral("add"));
        Form1& query = *newest();
        // Clearing the columns means the first ticked field lands on row 1, right under the header
        // row.
        query.Definition().Columns().clear();
        query.setTextSQLWhere(QStringLiteral("ET\tIndividus.Remarque\t=\ta"));
        return query;
    }

    // Ticks or clears a field's box as the user does.
    static void tick(Form1& query, const QString& path, bool on)
    {
        query.CbModule1()->setChecked(path, on);
        // setChecked alone only changes the box; calling the tick handler afterwards makes the
        // query add or drop the column, just as a user's click would.
        query.CbModule1_ChampCheck(path);
    }

    // A right press on the caption cell of a row.
    static void openEditor(Form1& query, int row)
    {
        QTableWidget& grid = *query.MSFlexGrid1();
        // Column 1 is the caption cell. A right press there opens the caption editor (Picture1)
        // over the row.
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {},
                          grid.visualRect(grid.model()->index(row, 1)).center());
    }
};

TEST_F(ColumnListTest, AddColumnPlacesAndNamesTheColumn)
{
    Form1& query = emptyQuery();
    query::QueryDefinition& definition = query.Definition();
    bool added = false;
    // AddColumn returns the grid row of the column, where row 0 is the header. On the empty list,
    // -1 appends, so this returns 1, sets added and ticks the field in the tree.
    EXPECT_EQ(definition.AddColumn(QStringLiteral("Individus.Remarque"), -1, &added), 1);
    EXPECT_TRUE(added);
    EXPECT_TRUE(query.CbModule1()->checked(QStringLiteral("Individus.Remarque")));
    // Position 0 puts Photo before Remarque, so it also returns 1. Position 99 is past the end, so
    // Lieu is appended and returns 3.
    EXPECT_EQ(definition.AddColumn(QStringLiteral("Individus.Photo"), 0), 1);
    EXPECT_EQ(definition.AddColumn(QStringLiteral("Individus.Lieu"), 99), 3);
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Photo"), QStringLiteral("Remarque"), QStringLiteral("Lieu")}));
    // Listed already: its row, nothing added.
    EXPECT_EQ(definition.AddColumn(QStringLiteral("Individus.Remarque"), -1, &added), 2);
    EXPECT_FALSE(added);
    EXPECT_EQ(definition.AddColumn(QStringLiteral("Individus.Inconnu"), -1, &added), 0);
    EXPECT_FALSE(added);

    // A caption taken is lengthened with the elements above, up to the top.
    const QString altitude = QStringLiteral("Individus.Lieu.Altitude");
    // The asserted path must resolve in the field tree; otherwise the caption check below would
    // not test lengthening.
    ASSERT_TRUE(query.CbModule1()->ClasseFromPath(altitude));
    definition.Columns()[0].caption = QStringLiteral("Altitude");
    definition.Columns()[1].caption = QStringLiteral("altitude de lieu");
    // "Altitude" is taken by column 0, and "Altitude de Lieu" clashes with "altitude de lieu"
    // regardless of case. The name therefore grows by one more element, "de Individus", and the
    // column lands on row 4.
    EXPECT_EQ(definition.AddColumn(altitude, -1), 4);
    EXPECT_EQ(definition.Columns()[3].caption, QStringLiteral("Altitude de Lieu de Individus"));
}

TEST_F(ColumnListTest, TicksAddAndRemoveColumns)
{
    Form1& query = emptyQuery();
    query.setModeRun(false);
    const QString remark = QStringLiteral("Individus.Remarque");
    const QString photo = QStringLiteral("Individus.Photo");
    tick(query, remark, true);
    tick(query, photo, true);
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Remarque"), QStringLiteral("Photo")}));
    // Three rows means the header plus two columns. The current row follows the last field ticked.
    EXPECT_EQ(query.MSFlexGrid1()->rowCount(), 3);
    EXPECT_EQ(query.MSFlexGrid1()->currentRow(), 2);
    // A click on a listed field makes its row current; on another field, the header row.
    query.CbModule1()->setChampSelected(remark);
    query.CbModule1_ChampClick();
    EXPECT_EQ(query.MSFlexGrid1()->currentRow(), 1);
    query.CbModule1()->setChampSelected(QStringLiteral("Individus.Lieu"));
    query.CbModule1_ChampClick();
    EXPECT_EQ(query.MSFlexGrid1()->currentRow(), 0);

    // Clearing and then re-ticking Remarque moves it to the end: the tick drops its column, and
    // the next tick appends a new one.
    tick(query, remark, false);
    tick(query, remark, true);
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Photo"), QStringLiteral("Remarque")}));
    tick(query, remark, false);
    tick(query, photo, false);
    EXPECT_TRUE(captions(query).isEmpty());
    // With no columns only the header is left, and its caption cell reads "Nom du champ".
    EXPECT_EQ(query.MSFlexGrid1()->rowCount(), 1);
    EXPECT_EQ(query.MSFlexGrid1()->item(0, 1)->text(), QStringLiteral("Nom du champ"));
}

TEST_F(ColumnListTest, DoubleClicksMoveAndClearTheCountMark)
{
    Form1& query = emptyQuery();
    tick(query, QStringLiteral("Individus.Remarque"), true);
    tick(query, QStringLiteral("Individus.Photo"), true);
    QTableWidget& grid = *query.MSFlexGrid1();
    // The count mark is an icon in column 0 of a row.
    auto marked = [&](int row) { return !grid.item(row, 0)->icon().isNull(); };
    grid.setCurrentCell(1, 1);
    // A double click marks the current row. A double click on another row moves the mark, and one
    // on the marked row clears it, so CountedRow becomes -1.
    query.MSFlexGrid1_DblClick();
    EXPECT_EQ(query.CountedRow(), 1);
    EXPECT_TRUE(marked(1));
    grid.setCurrentCell(2, 1);
    query.MSFlexGrid1_DblClick();
    EXPECT_EQ(query.CountedRow(), 2);
    EXPECT_FALSE(marked(1));
    EXPECT_TRUE(marked(2));
    query.MSFlexGrid1_DblClick();
    EXPECT_EQ(query.CountedRow(), -1);
    EXPECT_FALSE(marked(2));
}

TEST_F(ColumnListTest, CaptionsStayUniqueNamesOfColumns)
{
    Form1& query = emptyQuery();
    query.setModeRun(false);
    tick(query, QStringLiteral("Individus.Remarque"), true);
    tick(query, QStringLiteral("Individus.Photo"), true);
    const QString notUnique = QStringLiteral("Erreur: Le nom n'est pas unique dans la collection des alias de champs.\r\n"
                                             "Modifier le nom de l'alias ou appuyer sur ESC pour annuler les modifications");
    // A line break, a Tab or another control character could not be stored: the stored
    // text holds one line per column, its items separated by Tabs.
    const QString notOneLine = QStringLiteral("ni saut de ligne, ni tabulation, ni autre caractère de contrôle");
    // Each case is typed as the caption of row 2 (Photo). "REMARQUE" clashes with row 1 regardless
    // of case, so it gets the uniqueness message. The other cases get a different message, and the
    // four with a line break, Tab or control character also mention the one-line rule.
    const struct {
        const char* typed;
        bool refused;
        bool ours; // our message rather than the uniqueness one
        bool oneLine; // the message about line breaks and control characters
    } cases[] = {{"REMARQUE", true, false, false}, {"Photo]", true, true, false}, {"", true, true, false},
                 {"Nom\ncourt", true, true, true},  {"Nom\r\ncourt", true, true, true}, {"Nom\tcourt", true, true, true},
                 {"Nom\x01", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        openEditor(query, 2);
        ASSERT_TRUE(query.Picture1()->isVisible());
        QLineEdit& editor = *query.Text2();
        editor.setText(QString::fromUtf8(c.typed));
        // This queues OK as the answer to the critical OK-only box that a refusal raises.
        messages.answer(desktop::vbOK);
        QTest::keyClick(&editor, Qt::Key_Return);
        ASSERT_FALSE(messages.messages().isEmpty());
        EXPECT_EQ(messages.messages().last().style, desktop::vbCritical + desktop::vbOKOnly);
        if (!c.ours)
            EXPECT_EQ(messages.messages().last().prompt, notUnique);
        else
            EXPECT_NE(messages.messages().last().prompt, notUnique);
        EXPECT_EQ(messages.messages().last().prompt.contains(notOneLine), c.oneLine);
        EXPECT_TRUE(query.Picture1()->isVisible());
        // After a refusal the editor stays open; Escape closes it with both captions unchanged.
        QTest::keyClick(&editor, Qt::Key_Escape);
        EXPECT_FALSE(query.Picture1()->isVisible());
        EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Remarque"), QStringLiteral("Photo")}));
    }

    // Its own caption in other letters: nothing written. A new name: written.
    const int asked = int(messages.messages().size());
    openEditor(query, 2);
    // "PHOTO" only clashes with the edited row's own caption, so Return is accepted silently and
    // the editor closes.
    query.Text2()->setText(QStringLiteral("PHOTO"));
    QTest::keyClick(query.Text2(), Qt::Key_Return);
    EXPECT_FALSE(query.Picture1()->isVisible());
    openEditor(query, 2);
    query.Text2()->setText(QStringLiteral("Image"));
    QTest::keyClick(query.Text2(), Qt::Key_Return);
    EXPECT_EQ(messages.messages().size(), asked);
    EXPECT_EQ(captions(query), (QStringList{QStringLiteral("Remarque"), QStringLiteral("Image")}));
    EXPECT_EQ(query.MSFlexGrid1()->item(2, 1)->text(), QStringLiteral("Image"));
    // A left press only selects the row.
    QTableWidget& grid = *query.MSFlexGrid1();
    // Row 1, column 1 with the left button: the row becomes current and no editor opens.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 1)).center());
    EXPECT_FALSE(query.Picture1()->isVisible());
    EXPECT_EQ(grid.currentRow(), 1);
    // A press on a sort cell offers the orders, the row's own ticked.
    QMenu* sort = query.Menu(QStringLiteral("MenuSort"));
    // Column 2 is the sort cell. A left press opens MenuSort, and the entry for the row's current
    // order is checked, here entry 0.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(2, 2)).center());
    EXPECT_TRUE(sort->isVisible());
    EXPECT_TRUE(query.Entry(QStringLiteral("mnusort"), 0)->isChecked());
    // The menu is closed here so it does not outlive the test.
    sort->close();
}

TEST_F(ColumnListTest, AnotherModuleKeepsOrReplacesTheColumns)
{
    Form1& query = emptyQuery();
    tick(query, QStringLiteral("Individus.Remarque"), true);
    query.MSFlexGrid1()->setCurrentCell(1, 1);
    // Row 1 is marked as counted before the module is switched, so the test can see whether the
    // mark survives.
    query.MSFlexGrid1_DblClick();
    query.setModeRun(true);
    // Combo1 and Check1 are found by object name, not through accessors.
    QComboBox& modules = *control<QComboBox>(query, "Combo1");
    QCheckBox& frozen = *control<QCheckBox>(query, "Check1");
    const int other = modules.findText(QStringLiteral("Déterminations"));
    ASSERT_GE(other, 0);

    // With Check1 ticked, switching to "Déterminations" keeps the columns and the count mark.
    frozen.setChecked(true);
    modules.setCurrentIndex(other);
    query.Combo1_Click();
    EXPECT_EQ(query.QueryModule(), QStringLiteral("Déterminations"));
    EXPECT_EQ(captions(query), QStringList{QStringLiteral("Remarque")});
    EXPECT_EQ(query.CountedRow(), 1);

    frozen.setChecked(false);
    // The combo already shows "Déterminations", so this repeats the switch with Check1 cleared.
    // The columns are then replaced by others of the new module, the count mark is cleared, and
    // Requete1 follows the module.
    query.Combo1_Click();
    EXPECT_EQ(query.CountedRow(), -1);
    EXPECT_NE(captions(query), QStringList{QStringLiteral("Remarque")});
    EXPECT_FALSE(captions(query).isEmpty());
    EXPECT_EQ(query.Requete1()->NomModule(), QStringLiteral("Déterminations"));
}

} // namespace
} // namespace querywindowtest
