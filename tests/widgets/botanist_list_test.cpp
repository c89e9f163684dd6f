// The collectors' list control on a real base: the buttons by the field's flags, the value
// shown (and scrolled to), the rows kept in step with the shared model, the rename in
// place, a list query that is not one read-only SELECT, and binding again without reload.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "collectors/collector_model.h"
#include "control_host.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "session/shared_models.h"
#include "support/context_base.h"
#include "support/scripted_messages.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/botanist_list.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/fieldcontrols/search_combo.h"

namespace {

// The list query a test can put in the field's SQLlsItems; it selects the five columns the grid
// shows, so tests narrow the list by appending a WHERE clause, and the read-only test appends a
// second statement to it.
const QString kListQuery =
    QStringLiteral("SELECT [ID Collecteurs],[Collecteur],[Initiales],[Bot],[Organisme] FROM [Collecteurs]");

// Fixture over ControlHost, which opens the base and hosts the control; its helpers write
// collectors straight into the table, bind the field as a botanist list, and read back either the
// grid's first column or the name stored in the base.
class BotanistListTest : public controltest::ControlHost
{
protected:

    // The collectors' model shared through the current base context; the bound control follows
    // this instance, so tests save, count and requery through it.
    Cl_Collecteur& model() const { return BaseContext::current().sharedModels()->SharedCollecteur(); }

    // Adds a collector through a table recordset and returns its key; the initials are the name's
    // first two letters, e.g. "Martin Paul" gives "Ma", which RowsShowTheColumnsSortedByName reads
    // in column 1.
    qint32 add(const QString& name, const QString& organisme = QString(), bool bot = true) const
    {
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("Collecteurs"), db::dbOpenTable);
        rows->AddNew();
        // The key is read after AddNew and before Update, so the new row's key must already be in
        // field 0 at that point.
        const qint32 id = rows->Fields(0).Value().toInt();
        rows->Fields(QStringLiteral("Collecteur")).setValue(name);
        rows->Fields(QStringLiteral("Initiales")).setValue(name.left(2));
        rows->Fields(QStringLiteral("Bot")).setValue(bot);
        if (!organisme.isEmpty())
            rows->Fields(QStringLiteral("Organisme")).setValue(organisme);
        rows->Update();
        // Requerying the shared model's recordset lets a control bound or refreshed afterwards see
        // the row; BindingAgainReloadsOnlyForANewQueryOrANewCount relies on the count that
        // results.
        model().RefrsColl()->Requery();
        return id;
    }

    // The list query is set on the field's record before binding, so the control finds it when it
    // is made; an empty query leaves the control on its own list. Every call asks for the same
    // control name.
    Botaniste* bind(qint32 flags = 0, const QString& query = QString())
    {
        field.ChpEdition()->SQLlsItems = query;
        return bindControl<Botaniste>(ct_lsbotanistes, flags, QStringLiteral("Botaniste1"));
    }

    // Reads column 0 of every grid row in display order, which tests compare with the expected
    // name order.
    QStringList names(const Botaniste& control) const
    {
        QStringList texts;
        for (int r = 0; r < control.MSFlexGrid1()->rowCount(); ++r)
            texts << control.MSFlexGrid1()->item(r, 0)->text();
        return texts;
    }

    // Reads the stored name from the table itself, so rename checks see what reached the base and
    // not only the grid.
    static QString nameInBase(qint32 id)
    {
        return columnOf(QStringLiteral("Collecteurs"), QStringLiteral("Collecteur"), QStringLiteral("ID Collecteurs"), id)
            .toString();
    }

    // Looks up a toolbar button by its key ("sup", "add", "edit" or "delete" in these tests) and
    // reports whether it is enabled.
    bool enabled(const Botaniste& control, const char* key) const
    {
        return control.Button(QString::fromUtf8(key))->isEnabled();
    }
};

// Each case binds with one flag value, with or without the field's submenu, and checks which of
// the four toolbar buttons are visible; the edit button's tooltip is checked in every case.
TEST_F(BotanistListTest, TheFlagsAndTheSubMenuChooseTheButtons)
{
    QMenu subMenu;
    // One binding per case: the flag value, whether a submenu is set, then the expected visibility
    // of sup, add, edit and delete in that order.
    struct Case
    {
        qint32 flags;
        bool withSubMenu;
        bool sup, add, edit, del;
    };
    // Flags 0 with no submenu show every button except sup; 28 shows none; 8 with a submenu shows
    // sup, add and delete but not edit.
    const Case cases[] = {
        {0, false, false, true, true, true},
        {28, false, false, false, false, false},
        {8, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        // The submenu is set before the bind, so the control sees it while it is being built.
        field.setSubMenu(c.withSubMenu ? &subMenu : nullptr);
        Botaniste* control = bind(c.flags);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Button(QStringLiteral("sup"))->isVisible(), c.sup) << c.flags;
        EXPECT_EQ(control->Button(QStringLiteral("add"))->isVisible(), c.add) << c.flags;
        EXPECT_EQ(control->Button(QStringLiteral("edit"))->isVisible(), c.edit) << c.flags;
        EXPECT_EQ(control->Button(QStringLiteral("delete"))->isVisible(), c.del) << c.flags;
        EXPECT_EQ(control->Button(QStringLiteral("edit"))->toolTip(), QStringLiteral("Modifie le nom d'un botaniste"));
    }
}

// Martin is added before Durand but is expected on the second row, so the grid orders rows by name
// and not by insertion.
TEST_F(BotanistListTest, RowsShowTheColumnsSortedByName)
{
    add(QStringLiteral("Martin Paul"), QStringLiteral("MNHN"), false);
    add(QStringLiteral("Durand Marie"));
    Botaniste* control = bind();
    ASSERT_NE(control, nullptr);
    // With no list query the control reports an empty loaded query.
    EXPECT_EQ(control->LoadedQuery(), QString());
    EXPECT_EQ(control->clMsFlexGrid()->Header(2), QStringLiteral("Botaniste"));
    QTableWidget* grid = control->MSFlexGrid1();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(names(*control), (QStringList{QStringLiteral("Durand Marie"), QStringLiteral("Martin Paul")}));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("Ma"));
    // The Bot column shows its boolean as "Vrai" or "Faux": Martin was added with bot false and
    // Durand with the default true, and Durand sorts to row 0.
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("Faux"));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("Vrai"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("MNHN"));
    // Durand was added without an organisation, which add then never writes, so the cell stays
    // empty.
    EXPECT_EQ(grid->item(0, 3)->text(), QString());
}

// Each case writes a value into the field's record and refreshes the control; only the key of a
// listed collector selects a row and enables edit and delete, while 0, null and a deleted key
// select nothing and leave add enabled.
TEST_F(BotanistListTest, OnlyAValueInTheGridIsSelectedAndEnablesEditAndDelete)
{
    const qint32 durand = add(QStringLiteral("Durand Marie"));
    add(QStringLiteral("Martin Paul"));
    // Zorro exists only to provide a key that is gone once the row is deleted below.
    const qint32 gone = add(QStringLiteral("Zorro"));
    // Deleted through SQL and then requeried, so the model has dropped the row before the control
    // is bound.
    MainDB()->Execute(QStringLiteral("DELETE FROM Collecteurs WHERE [ID Collecteurs]=") + QString::number(gone));
    model().RefrsColl()->Requery();
    Botaniste* control = bind();
    ASSERT_NE(control, nullptr);
    const Variant cases[] = {Variant(qint32(0)), Variant::null(), Variant(gone), Variant(durand)};
    for (const Variant& value : cases) {
        // The value goes into the ChpEdition record and not through the field, so only the
        // explicit Refresh can bring it onto the grid.
        field.ChpEdition()->setValue(value);
        control->Refresh();
        // A row is expected to be shown only when the case's key equals Durand's.
        const bool shown = value.value().toInt() == durand;
        EXPECT_EQ(control->SelectedItems(), shown ? QString::number(durand) : QString()) << value.value().toInt();
        EXPECT_EQ(enabled(*control, "edit"), shown);
        EXPECT_EQ(enabled(*control, "delete"), shown);
        EXPECT_TRUE(enabled(*control, "add"));
        // Showing a value never writes one.
        EXPECT_EQ(field.value().isNull(), value.isNull());
    }
}

// Sixty collectors with zero-padded numbered names make name order match insertion order, so the
// collector added at i == 40 lands on grid row 40.
TEST_F(BotanistListTest, AValueOutOfSightIsScrolledToWithTwoRowsAbove)
{
    qint32 wanted = 0;
    for (int i = 0; i < 60; ++i) {
        // Padding to two digits, e.g. 5 gives "Botaniste 05", keeps "Botaniste 10" after
        // "Botaniste 09" in name order.
        const qint32 id = add(QStringLiteral("Botaniste %1").arg(i, 2, 10, QLatin1Char('0')));
        if (i == 40)
            wanted = id;
    }
    Botaniste* control = bind();
    ASSERT_NE(control, nullptr);
    QTableWidget* grid = control->MSFlexGrid1();
    // Before any value is set the grid has row 0 at the top.
    ASSERT_EQ(grid->rowAt(0), 0);
    // Setting the value through the field both selects the row and scrolls the grid to it.
    field.setValue(Variant(wanted));
    EXPECT_EQ(grid->currentRow(), 40);
    // Row 40 is brought into view with rows 38 and 39 above it, so row 38 is at the top.
    EXPECT_EQ(grid->rowAt(0), 38);
    // The user's click on a row chooses it.
    const int row = grid->rowAt(grid->viewport()->height() / 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    // Each row keeps its collector key under RowDataRole in column 0; the click must write that
    // key into the field.
    EXPECT_EQ(field.value().value().toInt(), grid->item(row, 0)->data(RowDataRole).toInt());
}

// A list filtered to names starting with B still gains a collector saved through the shared model:
// it is added as the last row, neither sorted in nor filtered out.
TEST_F(BotanistListTest, ACollectorMadeElsewhereIsAppendedEvenToAOneLetterList)
{
    add(QStringLiteral("Bernard"));
    add(QStringLiteral("Blanc"));
    Botaniste* control = bind(0, kListQuery + QStringLiteral(" WHERE [Collecteur] LIKE \"B*\""));
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(names(*control), (QStringList{QStringLiteral("Bernard"), QStringLiteral("Blanc")}));

    // An editing table for a new collector: the mode is set, the model fills in its items, and
    // then the test gives Nom and Initiales values.
    Cl_Editions tab;
    tab.ModeEdit = 1;
    model().FillTabEdit(tab);
    tab.Item(QStringLiteral("Nom"))->setValue(Variant(QStringLiteral("Alain")));
    tab.Item(QStringLiteral("Initiales"))->setValue(Variant(QStringLiteral("AL")));
    ASSERT_TRUE(model().Save(tab, false));
    // Alain would sort first and does not match the B filter, yet it becomes the third row.
    EXPECT_EQ(names(*control), (QStringList{QStringLiteral("Bernard"), QStringLiteral("Blanc"), QStringLiteral("Alain")}));

    // A change rewrites its row in place.
    Cl_Editions edit;
    // After Save the table's IDItem holds the new collector's key, which loads that same collector
    // for the change.
    edit.IDItem = tab.IDItem;
    model().FillTabEdit(edit);
    edit.Item(QStringLiteral("Initiales"))->setValue(Variant(QStringLiteral("AX")));
    ASSERT_TRUE(model().Save(edit, false));
    // The change updates the existing row 2 without adding a row.
    EXPECT_EQ(control->MSFlexGrid1()->rowCount(), 3);
    EXPECT_EQ(control->MSFlexGrid1()->item(2, 1)->text(), QStringLiteral("AX"));
}

// Deleting three selected collectors from the toolbar asks one question, freezes the grid with a
// single Refresh(false), deletes each row while painting is off, and then paints again, leaving
// only Delta.
TEST_F(BotanistListTest, ThreeDeletedFromTheToolbarFreezeTheGridOnceAndGoFromIt)
{
    QList<qint32> ids;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
        ids << add(QString::fromUtf8(name));
    Botaniste* control = bind();
    ASSERT_NE(control, nullptr);
    // The selection is given as the keys joined by commas.
    control->clMsFlexGrid()->setKeySelected(QStringLiteral("%1,%2,%3").arg(ids[0]).arg(ids[1]).arg(ids[2]));
    int freezes = 0;
    QList<bool> paintingWhileDeleting;
    // Refresh carries a done flag; each call with false counts as a freeze, so a single freeze
    // means the batch was not frozen once per row.
    QObject::connect(&model(), &Cl_Collecteur::Refresh, control, [&](bool done) { freezes += done ? 0 : 1; });
    // qOverload picks the Delete signal that takes one key; on each deletion the lambda records
    // whether the grid is painting.
    QObject::connect(&model(), qOverload<qint32>(&Cl_Collecteur::Delete), control,
                     [&](qint32) { paintingWhileDeleting << control->MSFlexGrid1()->updatesEnabled(); });
    // The scripted answer yes stands in for the user confirming the prompt, so the deletion goes
    // ahead with no dialog shown.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    control->Toolbar1_ButtonClick(control->Button(QStringLiteral("delete")));
    ASSERT_EQ(messages.messages().size(), 1);
    // The prompt names the size of the selection, here three collectors.
    EXPECT_TRUE(messages.messages().first().prompt.contains(QStringLiteral("les 3 Collecteurs")));
    EXPECT_EQ(freezes, 1);
    EXPECT_EQ(paintingWhileDeleting, (QList<bool>{false, false, false}));
    EXPECT_TRUE(control->MSFlexGrid1()->updatesEnabled());
    EXPECT_EQ(names(*control), QStringList{QStringLiteral("Delta")});
}

// F2 opens the rename box on the selected collector, and moving the focus away writes the new name
// to the grid and to the base; a name that is already taken brings exactly one message and keeps
// the old name.
TEST_F(BotanistListTest, F2RenamesInPlaceAndATakenNameKeepsTheOldOne)
{
    const qint32 alpha = add(QStringLiteral("Alpha"));
    add(QStringLiteral("Beta"));
    Botaniste* control = bind();
    ASSERT_NE(control, nullptr);
    // Selecting Alpha makes it the row F2 renames; it is row 0 because rows sort by name.
    field.setValue(Variant(alpha));
    QTableWidget* grid = control->MSFlexGrid1();
    grid->setFocus();

    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* box = control->Text2();
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Alpha"));
    // The whole old name starts selected, so the typed keys replace it.
    EXPECT_EQ(box->selectedText(), QStringLiteral("Alpha"));
    QTest::keyClicks(box, QStringLiteral("Aleph"));
    // Moving the focus to the host's other line edit ends the rename, with no Enter key needed.
    other->setFocus();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Aleph"));
    EXPECT_EQ(nameInBase(alpha), QStringLiteral("Aleph"));

    // The unique index refuses a taken name, which is said without a retry.
    support::ScriptedMessages messages;
    // The message is answered OK; the test then expects one message and the old name in both
    // places.
    messages.answer(desktop::vbOK);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(box, QStringLiteral("Beta"));
    other->setFocus();
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Aleph"));
    EXPECT_EQ(nameInBase(alpha), QStringLiteral("Aleph"));
}

// Refreshing the field keeps the grid untouched unless the model's row count or the list query has
// changed, either of which reloads it.
TEST_F(BotanistListTest, BindingAgainReloadsOnlyForANewQueryOrANewCount)
{
    add(QStringLiteral("Alpha"));
    Botaniste* control = bind();
    ASSERT_NE(control, nullptr);
    QTableWidget* grid = control->MSFlexGrid1();
    // A mark written only into the grid shows whether the next refresh reloaded the rows.
    grid->item(0, 1)->setText(QStringLiteral("mark"));
    // Same query and same count: no reload, so the mark survives.
    field.Refresh();
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("mark"));

    // Rows written behind the model's back change the count.
    MainDB()->Execute(QStringLiteral("INSERT INTO Collecteurs (Collecteur, Initiales) VALUES (\"Beta\", \"BE\")"));
    // After the requery the model counts two rows against the grid's one, so the refresh reloads
    // and the mark gives way to "Al" again.
    model().RefrsColl()->Requery();
    field.Refresh();
    EXPECT_EQ(names(*control), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Al"));

    // Only the query changes here, and that alone reloads the grid down to Beta.
    field.ChpEdition()->SQLlsItems = kListQuery + QStringLiteral(" WHERE [Collecteur] LIKE \"B*\"");
    field.Refresh();
    EXPECT_EQ(names(*control), QStringList{QStringLiteral("Beta")});
}

// Three list queries are refused: a select followed by a delete, a lone delete, and a select of a
// single column; each leaves a grid with no rows, and the model still counts its one collector
// afterwards.
TEST_F(BotanistListTest, AListQueryThatIsNotOneReadOnlySelectLeavesTheHeaderOnly)
{
    add(QStringLiteral("Alpha"));
    const QString queries[] = {
        kListQuery + QStringLiteral("; DELETE FROM Collecteurs"),
        QStringLiteral("DELETE FROM Collecteurs"),
        QStringLiteral("SELECT [Collecteur] FROM [Collecteurs]"),
    };
    for (const QString& query : queries) {
        Botaniste* control = bind(0, query);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->MSFlexGrid1()->rowCount(), 0) << query.toStdString();
        EXPECT_EQ(model().Count(), 1);
    }
}

} // namespace

namespace {

// The focus leaves the children as they are destroyed: a control must not hear of it.
TEST_F(BotanistListTest, AControlDestroyedWithTheFocusInsideIsLeftAlone)
{
    // The focus is placed in the control's search combo and events are processed so it settles;
    // deleting the control must then clear the field's control pointer.
    Botaniste* control = bind();
    ASSERT_NE(control, nullptr);
    control->SearchCombo1()->setFocus();
    QApplication::processEvents();
    delete control;
    EXPECT_EQ(field.Control(), nullptr);
}

} // namespace
