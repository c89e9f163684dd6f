// The toolbar commands of the list control on a real base: moving items, the entry
// commands through the field's Edit event and the descriptor upkeep, and deleting.

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/descriptor_fixture.h"
#include "editing/list_items.h"
#include "support/scripted_messages.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/listes.h"

namespace {

using namespace descriptortest;

// DescriptorBase supplies the field, kNull and the helpers setDescriptors, descriptors, setRows
// and rowValues used below.
class ListesCommandsTest : public ::testing::Test, public DescriptorBase
{
protected:
    ListesCommandsTest()
    {
        // The host is shown and made active so that mouse clicks reach the list and the toolbar.
        host.resize(640, 400);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // The field bound to a new control, its items from the descriptor row.
    Listes* bind(TypeChamp type, const QString& list, qint32 flags = 0, const QString& value = QString())
    {
        // The descriptors are written before the control is built, because its items come from
        // them. ListeItems and SQLlsItems are cleared so nothing from an earlier bind carries
        // over. An empty value becomes Null.
        setDescriptors(list);
        field.setCtype(type);
        field.setMenuFlags(flags);
        field.setListeItems(Variant());
        field.ChpEdition()->SQLlsItems.clear();
        field.ChpEdition()->setValue(value.isEmpty() ? Variant::null() : Variant(value));
        // Each bind gives its control a new name: QCtrl_1, QCtrl_2 and so on.
        QString name = QStringLiteral("QCtrl_") + QString::number(++made);
        field.CreateCtrl(&host, name);
        control = qobject_cast<Listes*>(field.Control());
        EXPECT_NE(control, nullptr);
        if (control) {
            control->setGeometry(0, 0, 602, 300);
            control->show();
        }
        return control;
    }

    QTreeWidget* list() const { return control->ListView1(); }

    QTreeWidgetItem* item(const QString& text) const
    {
        const QList<QTreeWidgetItem*> found = list()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    void select(const QString& text)
    {
        QTreeWidgetItem* target = item(text);
        ASSERT_NE(target, nullptr) << text.toStdString();
        // Clicks the item's centre so it is selected through the view, as a user would select it.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(target).center());
    }

    void press(const char* key)
    {
        // Clicks the button's toolbar widget when it is visible. A click on a disabled button's
        // widget does nothing, and the delete test relies on that. Otherwise it calls
        // Toolbar1_ButtonClick directly.
        QAction* button = control->Button(QString::fromUtf8(key));
        ASSERT_NE(button, nullptr);
        if (QWidget* widget = control->Toolbar1()->widgetForAction(button); widget && widget->isVisible())
            QTest::mouseClick(widget, Qt::LeftButton);
        else
            control->Toolbar1_ButtonClick(button);
    }

    QStringList texts() const
    {
        QStringList shown;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            shown << list()->topLevelItem(i)->text(0);
        return shown;
    }

    QString selected() const
    {
        const QList<QTreeWidgetItem*> items = list()->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text(0);
    }

    // Returns kNull for a Null value, otherwise the value as text.
    QString value() { return field.value().isNull() ? kNull : field.value().value().toString(); }

    EditorControlFactory controls;
    services::Installed<editing::ControlFactory> installed{&controls};
    QWidget host;
    Listes* control = nullptr;
    int made = 0;
};

TEST_F(ListesCommandsTest, UpOnTheFirstAndDownOnTheLastDoNothing)
{
    // cf_Reorder enables the up and down buttons.
    ASSERT_NE(bind(ct_lscheck, QStringLiteral("Mauvais;Moyen;Bon"), cf_Reorder), nullptr);
    // Mauvais is first and Bon is last, so each move is refused. The list order, the item table's
    // row 1 ("Mauvais") and the selection all stay unchanged.
    for (const auto& [text, key] : {std::pair{"Mauvais", "up"}, std::pair{"Bon", "down"}}) {
        select(QString::fromUtf8(text));
        press(key);
        EXPECT_EQ(texts(), (QStringList{QStringLiteral("Mauvais"), QStringLiteral("Moyen"), QStringLiteral("Bon")}));
        EXPECT_EQ(editing::ItemText(field.ListeItems(), 0, 1), QStringLiteral("Mauvais"));
        EXPECT_EQ(selected(), QString::fromUtf8(text));
    }
}

// A ticked item keeps its tick and colour; its row in the items moves with it and the
// keys keep naming the rows of their texts; the value is not rewritten.
TEST_F(ListesCommandsTest, MovingATickedItemKeepsItsTickAndItsRow)
{
    ASSERT_NE(bind(ct_lscheck, QStringLiteral("Mauvais;Moyen;Bon"), cf_Reorder, QStringLiteral("Mauvais;Bon")),
              nullptr);
    select(QStringLiteral("Mauvais"));
    press("down");
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Moyen"), QStringLiteral("Mauvais"), QStringLiteral("Bon")}));
    EXPECT_EQ(selected(), QStringLiteral("Mauvais"));
    QTreeWidgetItem* moved = item(QStringLiteral("Mauvais"));
    EXPECT_EQ(moved->checkState(0), Qt::Checked);
    EXPECT_EQ(moved->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_EQ(item(QStringLiteral("Moyen"))->checkState(0), Qt::Unchecked);
    const editing::ItemTable items = field.ListeItems();
    for (const QString& text : texts()) {
        // The part of the item's key before the first '-' is read as its row in the item table.
        // That row must still hold the item's text after the move.
        const int row = item(text)->data(0, Listes::KeyRole).toString().section(QLatin1Char('-'), 0, 0).toInt();
        EXPECT_EQ(editing::ItemText(items, 0, row), text);
    }
    // Moving an item rewrites neither the value nor the descriptors.
    EXPECT_EQ(value(), QStringLiteral("Mauvais;Bon"));
    EXPECT_EQ(descriptors(), QStringLiteral("Mauvais;Moyen;Bon"));

    // In a single list the next refresh selects the moved item by its key.
    ASSERT_NE(bind(ct_lsitems, QStringLiteral("Mauvais;Moyen;Bon"), cf_Reorder), nullptr);
    select(QStringLiteral("Bon"));
    // Two moves up take Bon from last to first, and as the selected item it becomes the value.
    press("up");
    press("up");
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Bon"), QStringLiteral("Mauvais"), QStringLiteral("Moyen")}));
    EXPECT_EQ(value(), QStringLiteral("Bon"));
    // Refresh rebuilds the list, and the selection is found again by the item's key.
    control->Refresh();
    EXPECT_EQ(selected(), QStringLiteral("Bon"));
}

TEST_F(ListesCommandsTest, ACancelledEditStopsTheCommand)
{
    ASSERT_NE(bind(ct_lsitems, QStringLiteral("Mauvais;Moyen")), nullptr);
    for (const char* key : {"add", "edit", "delete"}) {
        select(QStringLiteral("Moyen"));
        int asked = 0;
        // Counts the calls and sets the cancel flag. The direct connection makes sure the flag is
        // set before the command checks it.
        const auto cancel = [&](bool& c) {
            ++asked;
            c = true;
        };
        // All three events are connected, since each of the three keys raises one of them.
        auto a = QObject::connect(&field, &Cl_Edition::Add, &field, cancel, Qt::DirectConnection);
        auto e = QObject::connect(&field, &Cl_Edition::Edit, &field, cancel, Qt::DirectConnection);
        auto d = QObject::connect(&field, &Cl_Edition::Delete, &field, cancel, Qt::DirectConnection);
        QSignalSpy refreshed(control, &Listes::Refreshed);
        // No answers are scripted, so any question would fail the test. The command must therefore
        // stop before asking anything.
        support::ScriptedMessages messages; // any question fails
        press(key);
        EXPECT_EQ(asked, 1) << key;
        // A cancelled command emits no refresh and leaves the descriptors and the list as they
        // were.
        EXPECT_EQ(refreshed.count(), 0);
        EXPECT_EQ(descriptors(), QStringLiteral("Mauvais;Moyen"));
        EXPECT_EQ(texts(), (QStringList{QStringLiteral("Mauvais"), QStringLiteral("Moyen")}));
        // Disconnecting lets the next key start again with one fresh set of handlers.
        QObject::disconnect(a);
        QObject::disconnect(e);
        QObject::disconnect(d);
    }
}

TEST_F(ListesCommandsTest, TheEntryCommandsChangeTheDescriptorsAndTheValue)
{
    // A single list: the new item becomes the value, through the setter.
    ASSERT_NE(bind(ct_lsitems, QStringLiteral("Mauvais;Moyen")), nullptr);
    // The record's rows start with Moyen. rowValues below shows that they follow a rename.
    setRows({QStringLiteral("Moyen")});
    QSignalSpy refreshed(control, &Listes::Refreshed);
    {
        support::ScriptedMessages messages;
        // The input prompt is answered with "Bon", the new item's text.
        messages.answerInput(QStringLiteral("Bon"));
        press("add");
    }
    EXPECT_EQ(descriptors(), QStringLiteral("Mauvais;Moyen;Bon"));
    // The list is shown in alphabetical order, and the added item is selected and becomes the
    // value.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Bon"), QStringLiteral("Mauvais"), QStringLiteral("Moyen")}));
    EXPECT_EQ(selected(), QStringLiteral("Bon"));
    EXPECT_EQ(value(), QStringLiteral("Bon"));
    EXPECT_TRUE(field.Changed());
    EXPECT_EQ(refreshed.count(), 1);

    select(QStringLiteral("Moyen"));
    {
        support::ScriptedMessages messages;
        messages.answerInput(QStringLiteral("Assez bon"));
        press("edit");
    }
    // Moyen is renamed "Assez bon" and sorts first. The value and the record rows both follow the
    // renamed item.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Assez bon"), QStringLiteral("Bon"), QStringLiteral("Mauvais")}));
    EXPECT_EQ(value(), QStringLiteral("Assez bon"));
    EXPECT_EQ(rowValues(), QStringList{QStringLiteral("Assez bon")});
    EXPECT_EQ(refreshed.count(), 2);

    // A check list: the ticks go straight into the record, unmarked.
    ASSERT_NE(bind(ct_lscheck, QStringLiteral("Mauvais;Moyen"), 0, QStringLiteral("Moyen")), nullptr);
    // Changed is cleared so the check at the end shows that the edit did not set it.
    field.ChpEdition()->Changed = false;
    select(QStringLiteral("Moyen"));
    {
        support::ScriptedMessages messages;
        messages.answerInput(QStringLiteral("Passable"));
        press("edit");
    }
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Mauvais"), QStringLiteral("Passable")}));
    ASSERT_NE(item(QStringLiteral("Passable")), nullptr);
    EXPECT_EQ(item(QStringLiteral("Passable"))->checkState(0), Qt::Checked);
    EXPECT_EQ(value(), QStringLiteral("Passable"));
    // In a check list, the renamed item keeps its tick and the value changes without the field
    // being marked changed.
    EXPECT_FALSE(field.Changed());
}

TEST_F(ListesCommandsTest, DeletingItems)
{
    // An item written "<...>" is never deleted, though the field is asked first.
    ASSERT_NE(bind(ct_lsitems, QStringLiteral("<Aucun>;Bon")), nullptr);
    select(QStringLiteral("<Aucun>"));
    // An item written "<...>" disables the delete button when it is selected.
    EXPECT_FALSE(control->Button(QStringLiteral("delete"))->isEnabled());
    press("delete"); // disabled: nothing, not even the field's event
    int asked = 0;
    QObject::connect(&field, &Cl_Edition::Delete, &field, [&](bool&) { ++asked; }, Qt::DirectConnection);
    // With the button forced on, the field's Delete event still fires, but the item and the
    // descriptors stay.
    control->Button(QStringLiteral("delete"))->setEnabled(true);
    {
        support::ScriptedMessages messages;
        press("delete");
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("<Aucun>"), QStringLiteral("Bon")}));
    EXPECT_EQ(descriptors(), QStringLiteral("<Aucun>;Bon"));

    // Deleting the only ticked item of a check list leaves Null.
    ASSERT_NE(bind(ct_lscheck, QStringLiteral("Mauvais;Moyen;Bon"), 0, QStringLiteral("Bon")), nullptr);
    // With no record rows, only the value's ticks matter.
    setRows({});
    select(QStringLiteral("Bon"));
    {
        support::ScriptedMessages messages;
        // The delete confirmation is answered yes.
        messages.answer(desktop::vbYes);
        press("delete");
    }
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Mauvais"), QStringLiteral("Moyen")}));
    // Bon was the only ticked item, so deleting it leaves the value Null.
    EXPECT_EQ(value(), kNull);
    EXPECT_EQ(descriptors(), QStringLiteral("Mauvais;Moyen"));

    // Deleting an unticked item keeps the ticks.
    ASSERT_NE(bind(ct_lscheck, QStringLiteral("Mauvais;Moyen;Bon"), 0, QStringLiteral("Bon;Mauvais")), nullptr);
    select(QStringLiteral("Moyen"));
    {
        support::ScriptedMessages messages;
        messages.answer(desktop::vbYes);
        press("delete");
    }
    // The remaining ticks keep their order, Bon then Mauvais.
    EXPECT_EQ(value(), QStringLiteral("Bon;Mauvais"));
    ASSERT_NE(item(QStringLiteral("Bon")), nullptr);
    EXPECT_EQ(item(QStringLiteral("Bon"))->checkState(0), Qt::Checked);
}

// The field's own menu pops up; a hidden or disabled button runs nothing.
TEST_F(ListesCommandsTest, TheSupButtonPopsUpTheFieldsMenu)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Options"));
    field.setSubMenu(&menu);
    ASSERT_NE(bind(ct_lsitems, QStringLiteral("Mauvais;Moyen")), nullptr);
    // A disabled button runs nothing, even when Toolbar1_ButtonClick is called directly.
    control->Button(QStringLiteral("sup"))->setEnabled(false);
    control->Toolbar1_ButtonClick(control->Button(QStringLiteral("sup")));
    EXPECT_FALSE(menu.isVisible());
    control->Button(QStringLiteral("sup"))->setEnabled(true);
    press("sup");
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    // The field is detached from the menu before the local menu is destroyed.
    field.setSubMenu(nullptr);
}

// A field whose items come from code: the commands only rebuild the control from them.
TEST_F(ListesCommandsTest, AFieldWithoutDescriptorsOnlyRebuildsTheControl)
{
    // cf_NoDescripteur leaves the descriptors out of the commands, and the items come from
    // SQLlsItems.
    ASSERT_NE(bind(ct_lsitems, QStringLiteral("Mauvais;Moyen"), cf_NoDescripteur), nullptr);
    field.setListeItems(Variant());
    field.ChpEdition()->SQLlsItems = QStringLiteral("Un;Deux");
    field.Refresh();
    // The Add handler changes the item source to add "Trois". The command then only rebuilds the
    // control from that source.
    QObject::connect(&field, &Cl_Edition::Add, &field, [&](bool&) { field.ChpEdition()->SQLlsItems = QStringLiteral("Un;Deux;Trois");
        field.setListeItems(Variant()); }, Qt::DirectConnection);
    support::ScriptedMessages messages; // any question fails
    press("add");
    // The rebuilt list is sorted and includes Trois.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Deux"), QStringLiteral("Trois"), QStringLiteral("Un")}));
    select(QStringLiteral("Un"));
    // With no Delete handler changing the source, deleting removes nothing, and the descriptors
    // are never touched.
    press("delete");
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Deux"), QStringLiteral("Trois"), QStringLiteral("Un")}));
    EXPECT_EQ(descriptors(), QStringLiteral("Mauvais;Moyen"));
}

} // namespace
