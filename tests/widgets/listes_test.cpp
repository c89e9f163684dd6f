// The list control on a real base: ticks of a check list follow the value exactly; the
// user's ticks, keys and menu write the value; the columns of an item query; the toolbar
// by the field's flags; sorting; the search box in the toolbar row.

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "editing/field.h"
#include "editing/list_items.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "support/context_base.h"
#include "support/fake_module_images.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/listes.h"
#include "widgets/fieldcontrols/search_combo.h"

namespace {

// Fixture for the list control tests. It opens a base, installs a control factory and an image
// list for the toolbar icons, and shows an active host window. Each test then binds the one field
// to a list control made inside that host. Members are built in declaration order and destroyed in
// reverse, so the base and services exist before the field, and the field goes before the host.
class ListesTest : public ::testing::Test
{
protected:
    ListesTest()
    {
        EXPECT_TRUE(base.opened());
        // One icon for each toolbar key; the toolbar test checks that all eight buttons end up
        // with a non-null icon.
        for (const char* key : {"sup", "add", "edit", "delete", "up", "down", "selall", "selinv"}) {
            // Filled so that the pixmap, and the icon made from it, hold real pixels of a known
            // size.
            QPixmap picture(16, 16);
            picture.fill(Qt::darkGreen);
            images.images.insert(QString::fromUtf8(key), QIcon(picture));
        }
        // Wide enough for the 602 pixel control bound at the top and the line edit placed near the
        // bottom.
        host.resize(640, 400);
        // A second focus target outside the control, used to move the focus away and watch the
        // control's frame change.
        other = new QLineEdit(&host);
        other->setGeometry(0, 370, 200, 22);
        host.show();
        host.activateWindow();
        // QTest's mouse and key events reach the widgets and move the focus only once the window
        // is shown and active, so the fixture waits for that before any test runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // A field of the type with the given items, bound to a new control made by the field.
    Listes* bind(TypeChamp type, const QString& items, qint32 flags = 0)
    {
        field.setCtype(type);
        // The flags replace the field's flags instead of adding to them, and cf_NoDescripteur is
        // always added; the sort test adds it again by hand when it changes the flags.
        field.setMenuFlags(flags | cf_NoDescripteur);
        // Either a ';'-separated list, such as kQuality, or a SELECT whose columns fill the list,
        // as in the item query test.
        field.ChpEdition()->SQLlsItems = items;
        QString name = QStringLiteral("QCtrl_") + QString::number(type);
        field.CreateCtrl(&host, name);
        // qobject_cast gives nullptr when the field made some other kind of control; the EXPECT
        // reports it here, and each caller stops on its own ASSERT_NE.
        auto* control = qobject_cast<Listes*>(field.Control());
        EXPECT_NE(control, nullptr);
        if (control) {
            // A fixed 602 pixel width, which the column width test works its numbers from.
            control->setGeometry(0, 0, 602, 300);
            control->show();
        }
        return control;
    }

    // Reads the field's present control on each call, so it follows a rebind; a Listes must be
    // bound first.
    QTreeWidget* list() const { return qobject_cast<Listes*>(field.Control())->ListView1(); }

    QTreeWidgetItem* item(const QString& text) const
    {
        // An exact, case-sensitive match on column 0; the first match is taken, and nullptr means
        // no such item, which click() reports as a failed assertion.
        const QList<QTreeWidgetItem*> found = list()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The ticked item texts in list order.
    QStringList ticked() const
    {
        // Only column 0 and Qt::Checked count, read top to bottom, so the result follows the
        // list's order and not the order of ticking.
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->checkState(0) == Qt::Checked)
                texts << list()->topLevelItem(i)->text(0);
        }
        return texts;
    }

    void click(QTreeWidgetItem* target, Qt::MouseButton button = Qt::LeftButton)
    {
        // ASSERT_NE in a void helper leaves only the helper, so a missing item is reported here
        // and the caller goes on.
        ASSERT_NE(target, nullptr);
        // The item's rectangle is in viewport coordinates, which is why the click goes to the
        // viewport and not to the tree itself.
        QTest::mouseClick(list()->viewport(), button, {}, list()->visualItemRect(target).center());
    }

    // Clicks an item and ticks or unticks it with the space bar, as a user does.
    void toggle(const QString& text)
    {
        // The click makes the item current; the space bar then toggles the check of the current
        // item.
        click(item(text));
        QTest::keyClick(list(), Qt::Key_Space);
    }

    // "<Null>" keeps a Null value apart from any text the field may hold when values are compared.
    QString value() { return field.value().isNull() ? QStringLiteral("<Null>") : field.value().value().toString(); }

    support::ContextBase base;
    EditorControlFactory controls;
    // Declared after controls, so the factory it is given already exists, and destroyed before it.
    services::Installed<editing::ControlFactory> installed{&controls};
    // The program's image list, where the control's toolbar takes its buttons' icons.
    support::FakeModuleImages images;
    services::Installed<registry::ModuleImages> imagesInstalled{&images};
    // Parent of every bound control and of other, and declared before field, so it outlives the
    // field at destruction.
    QWidget host;
    QLineEdit* other = nullptr;
    // The one field used by every step of a test; bind() reuses it for each new control.
    Cl_Edition field;
};

// Four items in a fixed order; Moyen, the second, is shown further down to give IDItem 2 and the
// key "2-item".
const QString kQuality = QStringLiteral("Mauvais;Moyen;Bon;Excellent");

// A stored value ticks the items it names exactly, case aside; patterns are no patterns.
TEST_F(ListesTest, ACheckListTicksTheItemsItsValueNames)
{
    struct Case
    {
        const char* value;
        QStringList ticked;
    };
    // Traced: "Bon; Mauvais" keeps the space, so " Mauvais" names no item and only Bon is ticked.
    // "Ab" ticks nothing, so no prefix match is made. "A*" and "[x]" tick only the items spelled
    // that way, so nothing is read as a pattern.
    const Case cases[] = {
        {"bon;MAUVAIS", {QStringLiteral("Mauvais"), QStringLiteral("Bon")}}, // in the list's order
        {"Bon; Mauvais", {QStringLiteral("Bon")}},
        {"Ab", {}},
        {"A*", {QStringLiteral("A*")}},
        {"[x];excellent", {QStringLiteral("Excellent"), QStringLiteral("[x]")}},
    };
    // Two items spelled like patterns join the four qualities; cf_Reorder keeps the given order,
    // which the sort test shows would otherwise be sorted.
    Listes* control = bind(ct_lscheck, kQuality + QStringLiteral(";A*;[x]"), cf_Reorder);
    ASSERT_NE(control, nullptr);
    // A check list shows a single column and no header.
    EXPECT_TRUE(list()->isHeaderHidden());
    for (const Case& c : cases) {
        // The same control serves every case, so each value must also untick what the previous
        // case ticked.
        field.setValue(Variant(QString::fromUtf8(c.value)));
        EXPECT_EQ(ticked(), c.ticked) << c.value;
        // Showing the value never writes it back.
        EXPECT_EQ(value(), QString::fromUtf8(c.value));
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list()->topLevelItem(i);
            // Every row is checked: ticked rows are pure blue, the others black.
            EXPECT_EQ(row->foreground(0).color(),
                      row->checkState(0) == Qt::Checked ? QColor(0, 0, 255) : QColor(0, 0, 0))
                << c.value;
        }
        // Showing a value ticks items but selects none.
        EXPECT_TRUE(list()->selectedItems().isEmpty());
    }
}

TEST_F(ListesTest, TheUsersTicksWriteTheValueInListOrderAndTheLastUntickGivesNull)
{
    Listes* control = bind(ct_lscheck, kQuality, cf_Reorder);
    ASSERT_NE(control, nullptr);
    toggle(QStringLiteral("Bon"));
    EXPECT_EQ(value(), QStringLiteral("Bon"));
    toggle(QStringLiteral("Mauvais"));
    // Mauvais, ticked second, is written first, because the value follows the list's order:
    // "Mauvais;Bon".
    EXPECT_EQ(value(), QStringLiteral("Mauvais;Bon"));
    // A user's tick marks the field as changed.
    EXPECT_TRUE(field.Changed());
    toggle(QStringLiteral("Mauvais"));
    toggle(QStringLiteral("Bon"));
    // Unticking the last item gives Null, not an empty text.
    EXPECT_EQ(value(), QStringLiteral("<Null>"));
    EXPECT_TRUE(ticked().isEmpty());

    // A locked field refuses the tick, and the refresh takes it back.
    field.setValue(Variant(QStringLiteral("Moyen")));
    field.setLocked(true);
    // The space bar still reaches the check box, but the locked field keeps Moyen, and the refresh
    // restores the tick on Moyen alone.
    toggle(QStringLiteral("Bon"));
    EXPECT_EQ(value(), QStringLiteral("Moyen"));
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("Moyen")});
}

TEST_F(ListesTest, TheDeleteKeyAndTheCheckMenuWriteTheValue)
{
    // cf_SelectAll gives the toolbar the selall and selinv buttons used further down.
    Listes* control = bind(ct_lscheck, kQuality, cf_Reorder | cf_SelectAll);
    ASSERT_NE(control, nullptr);
    field.setValue(Variant(QStringLiteral("Bon;Moyen")));
    list()->setFocus();
    // Delete unticks every item at once, and the value becomes Null.
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(value(), QStringLiteral("<Null>"));
    EXPECT_TRUE(ticked().isEmpty());

    // The right button opens the check menu; its entries tick all, none or the inverse.
    click(item(QStringLiteral("Bon")), Qt::RightButton);
    // The same menu object opens on each right click, so this pointer still serves the later
    // steps.
    QMenu* menu = control->MenuCheck();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(control->mnucheck(0)->text(), QStringLiteral("&Sélectionner tout"));
    EXPECT_EQ(control->mnucheck(1)->text(), QStringLiteral("&Désélectionner tout"));
    EXPECT_EQ(control->mnucheck(2)->text(), QStringLiteral("&Inverser Sélection"));
    // Clicking inside the entry's rectangle runs it as a user would; entry 0 ticks all four, and
    // their join in list order equals kQuality.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(control->mnucheck(0)).center());
    EXPECT_EQ(value(), kQuality);
    EXPECT_EQ(ticked().size(), 4);

    click(item(QStringLiteral("Bon")), Qt::RightButton);
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(control->mnucheck(1)).center());
    EXPECT_EQ(value(), QStringLiteral("<Null>"));
    EXPECT_TRUE(ticked().isEmpty());

    // The toolbar's "selall" and "selinv" run the same entries.
    field.setValue(Variant(QStringLiteral("Moyen")));
    // selinv inverts the ticks: Moyen alone becomes the three others, written in list order.
    QTest::mouseClick(control->Toolbar1()->widgetForAction(control->Button(QStringLiteral("selinv"))),
                      Qt::LeftButton);
    EXPECT_EQ(value(), QStringLiteral("Mauvais;Bon;Excellent"));
    QTest::mouseClick(control->Toolbar1()->widgetForAction(control->Button(QStringLiteral("selall"))),
                      Qt::LeftButton);
    EXPECT_EQ(value(), kQuality);

    // A single list has no check menu.
    bind(ct_lsitems, kQuality);
    click(item(QStringLiteral("Bon")), Qt::RightButton);
    EXPECT_FALSE(qobject_cast<Listes*>(field.Control())->MenuCheck()->isVisible());
}

// "Sélectionner tout" trims the separators at both ends; the user's ticks only at the right.
TEST_F(ListesTest, AnEmptyFirstItemKeepsItsSeparatorOnlyWhenTicked)
{
    // The first item is empty, so a join that starts with it begins with a separator.
    Listes* control = bind(ct_lscheck, QStringLiteral(";Bon;Moyen"), cf_Reorder);
    ASSERT_NE(control, nullptr);
    // Entry 0 called directly: the join ";Bon;Moyen" has its leading separator trimmed, giving
    // "Bon;Moyen".
    control->mnucheck_Click(0);
    EXPECT_EQ(value(), QStringLiteral("Bon;Moyen"));
    // Back to Null, so that only the user's ticks follow.
    field.setValue(Variant::null());
    toggle(QStringLiteral("Bon"));
    // The empty item is taken by its position, 0; the assertion checks that it really is the empty
    // one.
    ASSERT_EQ(list()->topLevelItem(0)->text(0), QString());
    click(list()->topLevelItem(0));
    QTest::keyClick(list(), Qt::Key_Space);
    // With the empty item and Bon ticked by the user, ";Bon" keeps its leading separator.
    EXPECT_EQ(value(), QStringLiteral(";Bon"));
}

TEST_F(ListesTest, ASingleListChoosesByClickAndShowsTheStoredItem)
{
    // "<Autre>" is in angle brackets, the kind of item that can be chosen but never deleted.
    Listes* control = bind(ct_lsitems, kQuality + QStringLiteral(";<Autre>"));
    ASSERT_NE(control, nullptr);
    QAction* edit = control->Button(QStringLiteral("edit"));
    QAction* remove = control->Button(QStringLiteral("delete"));
    // A fresh single list selects nothing, and edit stays disabled until an item is selected.
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_FALSE(edit->isEnabled());

    // One click both selects the item and writes its text as the value.
    click(item(QStringLiteral("Moyen")));
    EXPECT_EQ(value(), QStringLiteral("Moyen"));
    // Moyen is the second item: IDItem is 2 and its key in KeyRole is "2-item".
    EXPECT_EQ(field.IDItem(), 2);
    EXPECT_EQ(list()->currentItem()->data(0, Listes::KeyRole).toString(), QStringLiteral("2-item"));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    // An item written "<...>" can be chosen but never deleted.
    click(item(QStringLiteral("<Autre>")));
    EXPECT_EQ(value(), QStringLiteral("<Autre>"));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    // A stored value is found exactly, case aside; a value that is no item selects none.
    field.setValue(Variant(QStringLiteral("BON")));
    ASSERT_FALSE(list()->selectedItems().isEmpty());
    EXPECT_EQ(list()->selectedItems().first()->text(0), QStringLiteral("Bon"));
    // "B*" is read literally, matches no item and clears the selection.
    field.setValue(Variant(QStringLiteral("B*")));
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    // With nothing selected, edit, delete, up and down are all disabled.
    for (const char* key : {"edit", "delete", "up", "down"})
        EXPECT_FALSE(control->Button(QString::fromUtf8(key))->isEnabled()) << key;
}

TEST_F(ListesTest, ItemQueriesGiveTheirColumnsUpToTheFirstHiddenOne)
{
    // 300 collectors. arg(i, 3, 10, '0') pads to three digits, so the names sort by text in the
    // order of their numbers, "Nom 001" first.
    for (int i = 1; i <= 300; ++i)
        MainDB()->Execute(QStringLiteral("INSERT INTO Collecteurs (Collecteur, Initiales, Organisme) "
                                         "VALUES (\"Nom %1\", \"C%1\", \"Herbier\")")
                              .arg(i, 3, 10, QLatin1Char('0')),
                          db::dbFailOnError);
    // The third column, [_ID], is hidden, so the list keeps Nom and Code and drops both [_ID] and
    // Organisme after it.
    Listes* control = bind(ct_lsitems,
                           QStringLiteral("SELECT Collecteur AS Nom, Initiales AS Code, [ID Collecteurs] AS [_ID], "
                                          "Organisme FROM Collecteurs ORDER BY Collecteur"));
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(list()->columnCount(), 2);
    EXPECT_EQ(list()->headerItem()->text(0), QStringLiteral("Nom"));
    EXPECT_EQ(list()->headerItem()->text(1), QStringLiteral("Code"));
    EXPECT_FALSE(list()->isHeaderHidden());
    // An item query reads at most 256 records.
    ASSERT_EQ(list()->topLevelItemCount(), 256);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), QStringLiteral("Nom 001"));
    EXPECT_EQ(list()->topLevelItem(0)->text(1), QStringLiteral("C001"));
    // The list has no third column, so the third text is empty.
    EXPECT_EQ(list()->topLevelItem(0)->text(2), QString());

    // Blank headers are named by their position; a single column shows no header.
    field.setListeItems(editing::ToLsArray({{QStringLiteral(" "), QStringLiteral("a")},
                                            {QString(), QStringLiteral("b")},
                                            {QString(), QStringLiteral("c")}}));
    field.Refresh();
    EXPECT_EQ(list()->headerItem()->text(0), QStringLiteral("Colonne A"));
    EXPECT_EQ(list()->headerItem()->text(2), QStringLiteral("Colonne C"));
    // With three columns on 602 pixels the first takes the rest: 287, 147, 147.
    control->resize(602, 200);
    control->resize(602, 300);
    EXPECT_EQ(list()->width(), 602);
    // Worked: 287 + 147 + 147 = 581, which is 21 pixels under the 602 width; the first column
    // takes what the other two leave.
    EXPECT_EQ(list()->columnWidth(0), 287);
    EXPECT_EQ(list()->columnWidth(1), 147);
    EXPECT_EQ(list()->columnWidth(2), 147);
    field.setListeItems(editing::ToLsArray({{QStringLiteral("Seule"), QStringLiteral("a")}}));
    field.Refresh();
    EXPECT_TRUE(list()->isHeaderHidden());
    control->resize(500, 300);
    // At 500 pixels the single column gets 479, the same 21 pixels short as above.
    EXPECT_EQ(list()->columnWidth(0), 479);
}

TEST_F(ListesTest, TheToolbarFollowsTheFlags)
{
    struct Case
    {
        TypeChamp type;
        qint32 flags;
        bool subMenu;
        QStringList shown;
    };
    const QStringList all = {QStringLiteral("sup"),  QStringLiteral("add"),    QStringLiteral("edit"),
                             QStringLiteral("delete"), QStringLiteral("up"),   QStringLiteral("down"),
                             QStringLiteral("selall"), QStringLiteral("selinv")};
    // Traced: with no flags, a single list shows add, edit and delete. The three cf_No flags hide
    // those, and sup shows in that case, the one given a sub menu. cf_Reorder adds up and down.
    // selall and selinv show only for the check list with cf_SelectAll, never for the single list
    // given the same flag.
    const Case cases[] = {
        {ct_lsitems, 0, false, {QStringLiteral("add"), QStringLiteral("edit"), QStringLiteral("delete")}},
        {ct_lsitems, cf_NoAdd | cf_NoEdit | cf_NoDelete, true, {QStringLiteral("sup")}},
        {ct_lsitems, cf_NoEdit | cf_Reorder | cf_SelectAll, false,
         {QStringLiteral("add"), QStringLiteral("delete"), QStringLiteral("up"), QStringLiteral("down")}},
        {ct_lscheck, cf_NoAdd | cf_NoDelete | cf_SelectAll, false,
         {QStringLiteral("edit"), QStringLiteral("selall"), QStringLiteral("selinv")}},
    };
    // Lives through the whole loop, since the field keeps a pointer to it while controls are
    // bound.
    QMenu subMenu;
    for (const Case& c : cases) {
        // Set before bind, so the control bound next sees it.
        field.setSubMenu(c.subMenu ? &subMenu : nullptr);
        Listes* control = bind(c.type, kQuality, c.flags);
        ASSERT_NE(control, nullptr);
        // The toolbar itself is visible in every case, even the case that shows only sup.
        EXPECT_TRUE(control->Toolbar1()->isVisible());
        QStringList shown;
        for (const QString& key : all) {
            // isVisible is meaningful here because the host and the control are shown; a button
            // hidden by the flags reports false.
            if (control->Button(key)->isVisible())
                shown << key;
        }
        EXPECT_EQ(shown, c.shown) << c.flags;
    }
    // Cleared before subMenu is destroyed at the end of the test, so the fixture's field keeps no
    // pointer to it.
    field.setSubMenu(nullptr);
    Listes* control = qobject_cast<Listes*>(field.Control());
    EXPECT_EQ(control->Button(QStringLiteral("add"))->toolTip(), QStringLiteral("Ajouter un élément dans la liste"));
    EXPECT_EQ(control->Button(QStringLiteral("up"))->toolTip(), QStringLiteral("Déplace l'élément vers le haut"));
    // Every key, shown or hidden, gets an icon from the fake image list.
    for (const QString& key : all)
        EXPECT_FALSE(control->Button(key)->icon().isNull()) << key.toStdString();
}

TEST_F(ListesTest, HeaderClicksReverseASortedListOnly)
{
    const auto texts = [this] {
        QStringList shown;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            shown << list()->topLevelItem(i)->text(0);
        return shown;
    };
    // Each inner list is a column with its header first: Nom holds moyen, Bon and excellent, and
    // Code holds 2, 3 and 1 for the same rows.
    const editing::ItemTable items = {{QStringLiteral("Nom"), QStringLiteral("moyen"), QStringLiteral("Bon"),
                                       QStringLiteral("excellent")},
                                      {QStringLiteral("Code"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("1")}};
    // Bound with no items; the table is given afterwards, and Refresh fills the list.
    Listes* control = bind(ct_lsitems, QString());
    ASSERT_NE(control, nullptr);
    field.setListeItems(editing::ToLsArray(items));
    field.Refresh();
    // Without cf_Reorder the rows come sorted on the first column: Bon, excellent, moyen.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Bon"), QStringLiteral("excellent"), QStringLiteral("moyen")}));
    QHeaderView* header = list()->header();
    // Clicking the header of the sorted column reverses the order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("moyen"), QStringLiteral("excellent"), QStringLiteral("Bon")}));
    // Clicking the Code header sorts on that column: codes 1, 2 and 3 give excellent, moyen, Bon.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("excellent"), QStringLiteral("moyen"), QStringLiteral("Bon")}));
    // The keys stay with their rows.
    EXPECT_EQ(item(QStringLiteral("Bon"))->data(0, Listes::KeyRole).toString(), QStringLiteral("2-item"));

    // cf_NoDescripteur is given again because setMenuFlags replaces the flags, as in bind().
    field.setMenuFlags(cf_Reorder | cf_NoDescripteur);
    field.Refresh();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("moyen"), QStringLiteral("Bon"), QStringLiteral("excellent")}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // With cf_Reorder the rows keep the given order, and a header click leaves them as they are.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("moyen"), QStringLiteral("Bon"), QStringLiteral("excellent")}));
}

TEST_F(ListesTest, BindingKeepsTheSearchTextOfTheSameFieldAndTheSearchBoxChooses)
{
    Listes* control = bind(ct_lsitems, kQuality);
    ASSERT_NE(control, nullptr);
    SearchCombo* search = control->SearchCombo1();
    // The search box is tied to the bound field and starts empty.
    EXPECT_EQ(search->Query(), &field);
    EXPECT_EQ(search->Text(), QString());
    // The search box covers the toolbar row from the place holder on.
    const QWidget* placeHolder = control->Toolbar1()->widgetForAction(control->Button(QStringLiteral("ct")));
    EXPECT_EQ(search->x(), placeHolder->x() + 10);
    EXPECT_EQ(search->x() + search->width(), control->width() - 13);
    EXPECT_TRUE(search->isVisible());

    // Keys go to the box's line edit; Return chooses the item the text leads to, here "exc" giving
    // Excellent.
    search->Text1()->setFocus();
    QTest::keyClicks(search->Text1(), QStringLiteral("exc"));
    QTest::keyClick(search->Text1(), Qt::Key_Return);
    EXPECT_EQ(value(), QStringLiteral("Excellent"));
    ASSERT_FALSE(list()->selectedItems().isEmpty());
    EXPECT_EQ(list()->selectedItems().first()->text(0), QStringLiteral("Excellent"));
    EXPECT_EQ(control->frameShape(), QFrame::Box); // the control has the focus

    search->setText(QStringLiteral("mo"));
    // A null parent leaves the same field bound, and Refresh keeps the typed "mo".
    control->setClParent(nullptr);
    EXPECT_EQ(control->ClParent(), &field);
    field.Refresh();
    EXPECT_EQ(search->Text(), QStringLiteral("mo"));
    // A second field, a check list over the same four items, bound only to the control.
    Cl_Edition second;
    second.setCtype(ct_lscheck);
    second.ChpEdition()->SQLlsItems = kQuality;
    // Binding another field clears the search text, points the search at the new field and shows
    // its Null value with nothing ticked.
    control->setClParent(&second);
    EXPECT_EQ(search->Text(), QString());
    EXPECT_EQ(search->Query(), &second);
    EXPECT_EQ(list()->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // With the focus in the other line edit, the control drops its frame.
    other->setFocus();
    EXPECT_EQ(control->frameShape(), QFrame::NoFrame);
}

} // namespace
