// The localities' tree control on a real base: values shown as nodes (the world for Null,
// 0 and below), paths opened level by level, clicks, a locked field, renames, the
// commands of the toolbar and the menu, the keys, and drops read strictly.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "control_host.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "localities/locality_model.h"
#include "models/model_fixture.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "session/shared_models.h"
#include "support/context_base.h"
#include "support/scripted_messages.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/locality_tree.h"

namespace {

// Fixture for the localities' tree. On top of ControlHost, it writes five localities into the base
// before each test: two levels under "Massif nord", a second top locality and a map. It keeps
// their paths and short names for the expectations.
class LocalityTreeTest : public controltest::ControlHost
{
protected:
    LocalityTreeTest()
    {
        // Massif nord and Bois are at the top, Vallée is under Massif nord, Placette 3 is under
        // Vallée, and Carte IGN is a map, with parent -1.
        massif = addLocality("Massif nord", 0);
        vallee = addLocality("Vallée", massif);
        placette = addLocality("Placette 3", vallee);
        bois = addLocality("Bois", 0);
        carte = addLocality("Carte IGN", -1);
    }

    Cl_Localite& model() const { return BaseContext::current().sharedModels()->SharedLocalite(); }

    // A locality under a parent (0: the top; -1: a map), with its path and full name.
    qint32 addLocality(const char* name, qint32 parent)
    {
        // The new record's id is read from field 0 before Update, so the id exists from AddNew on.
        db::RecordsetPtr rows = MainDB()->OpenRecordset(QStringLiteral("Localités"), db::dbOpenTable);
        rows->AddNew();
        const qint32 id = rows->Fields(0).Value().toInt();
        // Worked: with ids 1, 2 and 3 for massif, vallée and placette, placette's path is "1/2/3",
        // and its full name joins the parent's short name only: "Vallée - Placette 3".
        QString path = QString::number(id);
        QString full = QString::fromUtf8(name);
        // Parents 0 and -1 add no prefix, so a top locality and a map have their own id as path.
        if (parent > 0) {
            path = paths.value(parent) + u'/' + path;
            full = names.value(parent) + QStringLiteral(" - ") + full;
        }
        rows->Fields(QStringLiteral("Localité")).setValue(QString::fromUtf8(name));
        rows->Fields(QStringLiteral("LongDD")).setValue(1.5);
        rows->Fields(QStringLiteral("LatDD")).setValue(2.5);
        // A map gets no CodeRegion at all.
        if (parent >= 0)
            rows->Fields(QStringLiteral("CodeRegion")).setValue(path);
        rows->Fields(QStringLiteral("Nom Entier")).setValue(full);
        // The level is the number of '/' in the path: 0 for a top locality and 2 for "1/2/3"; maps
        // get -1.
        rows->Fields(QStringLiteral("ID Type")).setValue(parent < 0 ? -1 : int(path.count(u'/')));
        rows->Update();
        // Kept so later checks can build expected paths, such as Bois's path followed by "/" and a
        // moved id.
        paths.insert(id, path);
        names.insert(id, QString::fromUtf8(name));
        return id;
    }

    Localites* bind(qint32 flags = 0)
    {
        return bindControl<Localites>(ct_lslocalites, flags, QStringLiteral("Localités1"));
    }

    static QVariant column(const char* name, qint32 id)
    {
        return columnOf(QStringLiteral("Localités"), QString::fromUtf8(name), QStringLiteral("ID Localités"), id);
    }
    static QString nameInBase(qint32 id) { return column("Localité", id).toString(); }
    // An invalid QVariant from the lookup is taken to mean the row is gone.
    static bool exists(qint32 id) { return column("ID Localités", id).isValid(); }
    static QString parentPath(qint32 id) { return column("CodeRegion", id).toString(); }

    void click(Localites& control, QTreeWidgetItem* node, Qt::MouseButton button = Qt::LeftButton)
    {
        QTreeWidget* tree = control.TreeView1();
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(node).center());
    }

    // -999 stands for Null, apart from 0 and -1, which the fixture uses as parents.
    qint32 valueOf() { return field.value().isNull() ? -999 : field.value().value().toInt(); }

    QHash<qint32, QString> paths;
    QHash<qint32, QString> names;
    qint32 massif = 0, vallee = 0, placette = 0, bois = 0, carte = 0;
};

TEST_F(LocalityTreeTest, NullZeroAndNegativeValuesShowTheWorldAndBecomeNull)
{
    Localites* control = bind();
    ASSERT_NE(control, nullptr);
    QTreeWidget* tree = control->TreeView1();
    // A single top node, "Monde", stands for the world.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Monde"));
    // The top level is loaded at binding, sorted by name, maps left out.
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Bois"));
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->data(0, Localites::KeyRole).toString(), Localites::KeyOf(massif));

    // Null, 0 and -4 all make the world node current and end as a Null value.
    for (const Variant& value : {Variant::null(), Variant(qint32(0)), Variant(qint32(-4))}) {
        // The value is written past the field and Refresh then shows it, so the turn of 0 and -4
        // into Null comes from the control.
        field.ChpEdition()->setValue(value);
        control->Refresh();
        EXPECT_EQ(tree->currentItem(), control->Node(0));
        EXPECT_TRUE(field.value().isNull());
        // With the world selected, edit, delete and menu entry 1 are disabled, while add stays
        // enabled.
        EXPECT_FALSE(control->Button(QStringLiteral("edit"))->isEnabled());
        EXPECT_FALSE(control->Button(QStringLiteral("delete"))->isEnabled());
        EXPECT_FALSE(control->mnued(1)->isEnabled());
        EXPECT_TRUE(control->Button(QStringLiteral("add"))->isEnabled());
    }
}

TEST_F(LocalityTreeTest, AValueThreeLevelsDownOpensItsPathLevelByLevel)
{
    Localites* control = bind();
    ASSERT_NE(control, nullptr);
    // Vallée's level is not loaded at binding.
    ASSERT_EQ(control->Node(vallee), nullptr);
    // Setting placette loads Massif nord's children, then Vallée's, and selects Placette 3.
    field.setValue(Variant(placette));
    QTreeWidgetItem* node = control->Node(placette);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(control->TreeView1()->currentItem(), node);
    EXPECT_EQ(node->parent(), control->Node(vallee));
    EXPECT_EQ(node->parent()->parent(), control->Node(massif));
    EXPECT_TRUE(control->TreeView1()->isVisible());
    EXPECT_TRUE(control->Button(QStringLiteral("edit"))->isEnabled());

    // A map, or a locality that does not exist, leaves the node and the value as they were.
    for (const qint32 unseen : {carte, 9999}) {
        field.ChpEdition()->setValue(Variant(unseen));
        control->Refresh();
        EXPECT_EQ(control->TreeView1()->currentItem(), node) << unseen;
        EXPECT_EQ(valueOf(), unseen);
        EXPECT_EQ(control->Node(unseen), nullptr);
    }
}

TEST_F(LocalityTreeTest, EveryClickRaisesClickAndALockedFieldKeepsItsValue)
{
    Localites* control = bind();
    ASSERT_NE(control, nullptr);
    int clicks = 0;
    QObject::connect(control, &Localites::Click, [&] { ++clicks; });
    click(*control, control->Node(massif));
    EXPECT_EQ(valueOf(), massif);
    // A click on the node already selected still emits Click and keeps the value.
    click(*control, control->Node(massif));
    EXPECT_EQ(valueOf(), massif);
    EXPECT_EQ(clicks, 2);
    // The root's 0 becomes Null.
    click(*control, control->Node(0));
    EXPECT_TRUE(field.value().isNull());
    EXPECT_EQ(clicks, 3);

    field.setValue(Variant(bois));
    field.setLocked(true);
    // The click still emits Click, but the value stays Bois and the current node goes back to
    // Bois.
    click(*control, control->Node(massif));
    EXPECT_EQ(valueOf(), bois);
    EXPECT_EQ(control->TreeView1()->currentItem(), control->Node(bois));
    EXPECT_EQ(clicks, 4);
}

TEST_F(LocalityTreeTest, RenamesGoThroughTheModelAndTheRootIsNeverRenamed)
{
    Localites* control = bind();
    ASSERT_NE(control, nullptr);
    QTreeWidget* tree = control->TreeView1();
    tree->setFocus();
    // With no value the world is current, and F2 opens no editor on it.
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_EQ(tree->findChild<QLineEdit*>(), nullptr);

    field.setValue(Variant(massif));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Massif sud"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits the entry after the key
    // The new name reaches both the node and the base.
    EXPECT_EQ(control->Node(massif)->text(0), QStringLiteral("Massif sud"));
    EXPECT_EQ(nameInBase(massif), QStringLiteral("Massif sud"));

    // A locality without a name is refused: the label keeps its text.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F2);
    editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // An empty name is refused, so neither the node nor the base changes.
    editor->setText(QString());
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(control->Node(massif)->text(0), QStringLiteral("Massif sud"));
    EXPECT_EQ(nameInBase(massif), QStringLiteral("Massif sud"));
}

TEST_F(LocalityTreeTest, TheCommandsActOnTheSelectedNode)
{
    QMenu subMenu;
    // A sub menu makes sup visible; cf_NoAdd hides add.
    field.setSubMenu(&subMenu);
    Localites* control = bind(cf_NoAdd);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->Button(QStringLiteral("add"))->isVisible());
    EXPECT_TRUE(control->Button(QStringLiteral("sup"))->isVisible());
    field.setValue(Variant(massif));

    // "&Nouvelle Localité" adds under the selected node though the button is hidden.
    modeltest::FakeWizard wizard;
    // The wizard fills the new locality's first field with "Source".
    wizard.fill = [](Cl_Editions& tab) { tab.Item(0)->setValue(Variant(QStringLiteral("Source"))); };
    // Menu entry 0 adds under the selected Massif nord even though add is hidden, and the value
    // becomes the new id.
    control->mnued_Click(0);
    const qint32 added = valueOf();
    ASSERT_GT(added, 0);
    EXPECT_EQ(control->Node(added)->parent(), control->Node(massif));
    EXPECT_EQ(parentPath(added), paths.value(massif) + u'/' + QString::number(added));

    // "&Copier" copies the short name.
    field.setValue(Variant(vallee));
    // Entry 3 copies the short name "Vallée", not the full name.
    control->mnued_Click(3);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Vallée"));

    // "delete" takes the selected locality; the value moves to the node selected then.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    control->Toolbar1_ButtonClick(control->Button(QStringLiteral("delete")));
    // Deleting Vallée also removes Placette 3 beneath it.
    EXPECT_FALSE(exists(vallee));
    EXPECT_FALSE(exists(placette));
    EXPECT_EQ(control->Node(vallee), nullptr);
    EXPECT_NE(valueOf(), vallee);
    // The key's part before '-' is the current node's id; with no current node, -1 is expected.
    EXPECT_EQ(valueOf(), control->TreeView1()->currentItem() ? control->TreeView1()->currentItem()
                                                                    ->data(0, Localites::KeyRole)
                                                                    .toString()
                                                                    .section(u'-', 0, 0)
                                                                    .toInt()
                                                              : -1);

    // The Delete key empties the field and deletes nothing.
    field.setValue(Variant(bois));
    control->TreeView1()->setFocus();
    // The Delete key only clears the field.
    QTest::keyClick(control->TreeView1(), Qt::Key_Delete);
    EXPECT_TRUE(field.value().isNull());
    EXPECT_TRUE(exists(bois));
}

TEST_F(LocalityTreeTest, DropsAreReadStrictlyAndSeveralMoveInOneCall)
{
    Localites* control = bind();
    ASSERT_NE(control, nullptr);
    field.setValue(Variant(placette));
    // Drop texts take the form KeyOf gives for one id, with several ids joined by ','.
    const QString dragMassif = Localites::KeyOf(massif);
    struct Case
    {
        QTreeWidgetItem* target;
        QString text;
        bool accepted;
    };
    // Traced: Massif nord onto Bois passes. It fails onto itself and onto the world, its present
    // parent. The world's own key and an unknown id fail. "placette,vallee-Loc" passes, but a
    // space after the comma, a ';', a bare id without "-Loc" or extra text after it fails.
    const Case cases[] = {
        {control->Node(bois), dragMassif, true},
        {control->Node(massif), dragMassif, false}, // onto itself
        {control->Node(0), dragMassif, false}, // onto its present parent
        {control->Node(bois), Localites::KeyOf(0), false}, // the root
        {control->Node(bois), QStringLiteral("9999-Loc"), false}, // no such node
        {control->Node(bois), QStringLiteral("%1,%2-Loc").arg(placette).arg(vallee), true},
        {control->Node(bois), QStringLiteral("%1, %2-Loc").arg(placette).arg(vallee), false},
        {control->Node(bois), QStringLiteral("%1;x-Loc").arg(placette), false},
        {control->Node(bois), QString::number(placette), false},
        {control->Node(bois), QStringLiteral("%1-Loc extra").arg(placette), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(control->AcceptsDrop(c.target, c.text), c.accepted) << c.text.toStdString();

    support::ScriptedMessages messages;
    // A text that breaks the rules is refused before any question is asked: no message appears.
    EXPECT_FALSE(control->DropOn(control->Node(bois), QStringLiteral("%1;%2-Loc").arg(placette).arg(vallee)));
    EXPECT_TRUE(messages.messages().isEmpty());
    // One Yes answers the single confirmation asked for both ids.
    messages.answer(desktop::vbYes);
    EXPECT_TRUE(control->DropOn(control->Node(bois), QStringLiteral("%1,%2-Loc").arg(massif).arg(placette)));
    EXPECT_EQ(messages.messages().size(), 1);
    // Massif nord now lies under Bois, both in the base and in the tree.
    EXPECT_EQ(parentPath(massif), paths.value(bois) + u'/' + QString::number(massif));
    EXPECT_EQ(control->Node(massif)->parent(), control->Node(bois));
}

} // namespace
