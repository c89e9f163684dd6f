// The taxon tree control: what a field's value shows, the commands it offers for it, the
// nodes it loads, renames, the keys, and dragging taxa onto other taxa.
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>

#include "taxon_window_fixture.h"
#include "widgets/fieldcontrols/taxon_tree.h"
#include "widgets/tree_helpers.h"

namespace {

using namespace taxonwindowtest;

// Test fixture that puts a Taxons control, 400 by 500, into a shown form. The control is bound to
// a field of type ct_lstaxons. The fixture counts the control's Click and Refreshed signals so
// tests can tell a user's choice from a value the code sets.
class TaxonTree : public TaxonWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs before the control is built, because gtest does not chain
        // SetUp on its own.
        TaxonWindowFixture::SetUp();
        form.resize(400, 500);
        control = new Taxons(&form);
        control->setGeometry(0, 0, 400, 500);
        field.setCtype(ct_lstaxons);
        // The binding goes both ways: the field learns its control here, and the next line gives
        // the control its field, so that a value set on either side is seen by the other.
        field.BindControl(control);
        control->setClParent(&field);
        QObject::connect(control, &Taxons::Click, [this] { ++clicks; });
        QObject::connect(control, &Taxons::Refreshed, [this] { ++refreshes; });
        form.show();
        form.activateWindow();
        // The form must be the active window for the key and mouse clicks sent later to reach the
        // tree; an ASSERT failing in SetUp ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QTreeWidget& tree() const { return *control->TreeView1(); }
    // Returns nullptr for a taxon whose node is not loaded yet, as the genus is before its family
    // is opened.
    QTreeWidgetItem* node(qint32 id) const { return control->Node(id); }
    bool buttonEnabled(const char* key) const { return control->Button(QString::fromUtf8(key))->isEnabled(); }
    // Builds drag data of one taxon in the form rank-id-Tax, e.g. drag(3, 12) gives "3-12-Tax";
    // DragData of a species node yields the same form.
    QString drag(int rank, qint32 id) const { return QStringLiteral("%1-%2-Tax").arg(rank).arg(id); }
    // Child captions in tree order; node(id) must already be loaded, or this dereferences nullptr.
    QStringList childTexts(qint32 id) const
    {
        QStringList texts;
        for (int i = 0; i < node(id)->childCount(); ++i)
            texts << node(id)->child(i)->text(0);
        return texts;
    }

    QWidget form;
    Taxons* control = nullptr;
    Cl_Edition field;
    int clicks = 0;
    int refreshes = 0;
};

// Only the two families hang under the root at first, sorted. Each listed value is null, zero,
// negative, unknown or not a number: it must select the root, leave the field null and offer only
// the add command, which creates a family there.
TEST_F(TaxonTree, AValueThatNamesNoTaxonShowsTheRootAndBecomesNull)
{
    EXPECT_EQ(childTexts(0), (QStringList{QStringLiteral("Apiaceae"), QStringLiteral("Rosaceae")}));
    const Variant values[] = {Variant::null(), Variant(0), Variant(-1), Variant(99999), Variant(QStringLiteral("abc"))};
    for (const Variant& value : values) {
        field.setValue(Variant(int(canina))); // a taxon first, so that each value is a change
        field.setValue(value);
        // Refresh is called after the value so the check also covers a refresh keeping the root
        // selected.
        control->Refresh();
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(tree().currentItem(), control->RootNode());
        EXPECT_TRUE(field.value().isNull());
        // mnued(0) is the add command and mnued(1) the edit command; at the root there is no taxon
        // to edit or delete.
        EXPECT_EQ(control->mnued(0)->text(), QStringLiteral("Nouvelle Famille"));
        EXPECT_TRUE(control->mnued(0)->isEnabled());
        EXPECT_TRUE(buttonEnabled("add"));
        EXPECT_FALSE(control->mnued(1)->isEnabled());
        EXPECT_FALSE(buttonEnabled("edit"));
        EXPECT_FALSE(buttonEnabled("delete"));
    }
}

TEST_F(TaxonTree, TheAddCommandIsNamedByTheRankAndUnavailableUnderAnInfraspecificTaxon)
{
    struct Case { qint32 id; const char* caption; };
    // Each case pairs a selected rank with the caption of its add command. Every caption names the
    // next rank down, except the infraspecific one, which has "Indisponible" and a disabled add
    // button, as it has no rank below it.
    const Case cases[] = {{family, "Nouveau Genre"}, {genus, "Nouvelle Espèce"}, {species, "Nouveau Taxon Infra"},
                          {infra, "Indisponible"}};
    for (const Case& c : cases) {
        field.setValue(Variant(int(c.id)));
        EXPECT_EQ(control->mnued(0)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(buttonEnabled("add"), c.id != infra) << c.caption;
        EXPECT_TRUE(buttonEnabled("edit"));
        EXPECT_EQ(tree().currentItem(), node(c.id));
    }
}

// Under a closed family the genus has no node yet. Choosing a species loads its whole path, family
// > genus > species, and the species' own children, and selects the species without raising Click.
TEST_F(TaxonTree, ASpeciesOfAClosedFamilyOpensItsPathAndItsChildren)
{
    ASSERT_EQ(node(genus), nullptr);
    field.setValue(Variant(int(species)));
    ASSERT_NE(node(species), nullptr);
    EXPECT_EQ(tree().currentItem(), node(species));
    EXPECT_EQ(node(species)->parent(), node(genus));
    EXPECT_EQ(node(genus)->parent(), node(family));
    ASSERT_NE(node(infra), nullptr); // its own children are loaded
    EXPECT_EQ(node(infra)->parent(), node(species));
    // The infraspecific node carries 4 in NodeTagRole, the same rank number its drag data starts
    // with.
    EXPECT_EQ(node(infra)->data(0, NodeTagRole).toInt(), 4);
    EXPECT_EQ(NodeImageKey(node(infra)), QStringLiteral("Taxon infraspécifique"));
    // A node's key is the taxon id followed by "-Tax".
    EXPECT_EQ(NodeKey(node(species)), QStringLiteral("%1-Tax").arg(species));
    // The value is the species still; no event is raised for it.
    EXPECT_EQ(field.value().toLong(), species);
    EXPECT_EQ(clicks, 0);
}

// Genus children are sorted by caption. The synonyms repens and arvensis are drawn in pure red and
// the accepted canina in black, and of the nodes checked only the family is bold.
TEST_F(TaxonTree, SynonymsAreRedFamiliesBoldAndChildrenSorted)
{
    field.setValue(Variant(int(genus)));
    EXPECT_EQ(childTexts(genus), (QStringList{QStringLiteral("alba"), QStringLiteral("arvensis"),
                                              QStringLiteral("canina"), QStringLiteral("repens")}));
    EXPECT_EQ(node(repens)->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(node(arvensis)->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(node(canina)->foreground(0).color(), QColor(0, 0, 0));
    EXPECT_TRUE(node(family)->font(0).bold());
    EXPECT_FALSE(node(genus)->font(0).bold());
    EXPECT_FALSE(node(canina)->font(0).bold());
}

// A click on another taxon sets the field and raises Click once; a second click on the same node
// raises nothing. Delete on the focused tree only clears the value: the root becomes current, the
// row stays in the table and no message box is shown.
TEST_F(TaxonTree, ClicksChooseTheDeleteKeyEmptiesTheFieldAndDeletesNothing)
{
    field.setValue(Variant(int(genus)));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, nodePoint(tree(), node(canina)));
    EXPECT_EQ(field.value().toLong(), canina);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, Qt::NoModifier, nodePoint(tree(), node(canina)));
    EXPECT_EQ(clicks, 1); // the same taxon again is no choice

    tree().setFocus();
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_TRUE(field.value().isNull());
    EXPECT_EQ(tree().currentItem(), control->RootNode());
    EXPECT_TRUE(t.value(kTaxons, canina, QStringLiteral("ID Taxons")).isValid());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(TaxonTree, ARenameIsKeptOnlyWhenTheModelSavesIt)
{
    tree().setFocus();
    tree().setCurrentItem(control->RootNode());
    // F2 on the root must open no editor, and RenameSelected on it must fail and leave the caption
    // "Taxons".
    QTest::keyClick(&tree(), Qt::Key_F2); // the root is no taxon
    EXPECT_EQ(tree().findChild<QLineEdit*>(), nullptr);
    EXPECT_FALSE(control->RenameSelected(QStringLiteral("Plantae")));
    EXPECT_EQ(control->RootNode()->text(0), QStringLiteral("Taxons"));

    // The value selects arvensis, and the F2 that follows opens a QLineEdit inside the tree.
    field.setValue(Variant(int(arvensis)));
    QTest::keyClick(&tree(), Qt::Key_F2);
    auto* editor = tree().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("arvense"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the view commits the edit once back in the event loop
    EXPECT_EQ(node(arvensis)->text(0), QStringLiteral("arvense"));
    // full() reads the name from the model, genus plus epithet, so "Rosa arvense" shows the rename
    // reached the model and not just the node; Refreshed fires once for it.
    EXPECT_EQ(full(arvensis), QStringLiteral("Rosa arvense"));
    EXPECT_EQ(refreshes, 1);

    // Rosa alba L. exists: canina, of the same authors, cannot take its name.
    messages.answer(desktop::vbOK);
    field.setValue(Variant(int(canina)));
    EXPECT_FALSE(control->RenameSelected(QStringLiteral("alba")));
    EXPECT_EQ(node(canina)->text(0), QStringLiteral("canina"));
    EXPECT_EQ(full(canina), QStringLiteral("Rosa canina"));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TaxonTree, TheDropEffectFollowsTheRanksAndTakesOnlyDragDataOfTaxa)
{
    // Setting species and then rubus loads both branches, so every target node below exists.
    field.setValue(Variant(int(species)));
    field.setValue(Variant(int(rubus)));
    // Id 0 stands for the root node, as node(0) returns it.
    const qint32 root = 0;
    struct Case { QString data; qint32 target; Qt::KeyboardModifiers keys; Qt::DropAction effect; };
    // Each row gives drag data, target, modifiers and the expected effect. Examples: a genus on a
    // family or a species on a genus gives Move, and the same species on another species gives
    // Copy. Shift makes an infraspecific taxon on a species a Copy only when held alone, and "a,b"
    // lists several ids of one rank. Malformed data gives no effect: rank 0, a foreign suffix, an
    // empty id after a comma, a trailing newline, text in the id, plain text, or an empty string.
    const Case cases[] = {
        {drag(2, genus), family, Qt::NoModifier, Qt::MoveAction},
        {drag(3, canina), genus, Qt::NoModifier, Qt::MoveAction},
        {drag(2, genus), rubus, Qt::NoModifier, Qt::CopyAction},
        {drag(3, canina), species, Qt::NoModifier, Qt::CopyAction},
        {drag(3, canina), infra, Qt::NoModifier, Qt::CopyAction},
        {drag(4, infra), canina, Qt::ShiftModifier, Qt::CopyAction},
        {drag(4, infra), canina, Qt::NoModifier, Qt::MoveAction},
        {drag(4, infra), canina, Qt::ShiftModifier | Qt::ControlModifier, Qt::MoveAction}, // Shift alone only
        {drag(2, genus), species, Qt::NoModifier, Qt::IgnoreAction},
        {drag(3, species), species, Qt::NoModifier, Qt::IgnoreAction}, // onto itself
        {drag(1, family), root, Qt::NoModifier, Qt::MoveAction},
        {QStringLiteral("3-%1,%2-Tax").arg(canina).arg(repens), species, Qt::NoModifier, Qt::CopyAction},
        // Anything that is not drag data of taxa shows no effect.
        {drag(0, canina), species, Qt::NoModifier, Qt::IgnoreAction},
        {QStringLiteral("3-%1-Loc").arg(canina), species, Qt::NoModifier, Qt::IgnoreAction},
        {QStringLiteral("3-%1,-Tax").arg(canina), species, Qt::NoModifier, Qt::IgnoreAction},
        {QStringLiteral("3-%1-Tax\n").arg(canina), species, Qt::NoModifier, Qt::IgnoreAction},
        {QStringLiteral("3-1 OR 1=1-Tax"), species, Qt::NoModifier, Qt::IgnoreAction},
        {QStringLiteral("Rosa canina"), species, Qt::NoModifier, Qt::IgnoreAction},
        {QString(), species, Qt::NoModifier, Qt::IgnoreAction},
    };
    // DropEffect is called directly, with no drag events, so only the rules of the table are
    // tested.
    for (const Case& c : cases)
        EXPECT_EQ(control->DropEffect(c.data, node(c.target), c.keys), c.effect) << c.data.toStdString() << " on " << c.target;
    // DragData of a node produces the same text the table feeds in.
    EXPECT_EQ(control->DragData(node(canina)), drag(3, canina));
}

TEST_F(TaxonTree, ADropReadsShiftFromTheEventAndTheTreeFollowsTheMove)
{
    // Both branches are loaded first, so canina and rubus have nodes to point at.
    field.setValue(Variant(int(canina)));
    field.setValue(Variant(int(rubus)));
    QMimeData data;
    data.setText(drag(4, infra));
    // Drags reach only the widget that took their entering.
    auto enter = [&] {
        // The enter event carries no modifiers; only the later move and drop carry the keys under
        // test.
        QDragEnterEvent in(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &in);
    };
    enter();
    // Shift on the move event itself turns the infraspecific drag over canina into a Copy, and
    // hovering makes canina the current item.
    QDragMoveEvent over(nodePoint(tree(), node(canina)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::ShiftModifier);
    QApplication::sendEvent(tree().viewport(), &over);
    EXPECT_TRUE(over.isAccepted());
    EXPECT_EQ(over.dropAction(), Qt::CopyAction);
    EXPECT_EQ(tree().currentItem(), node(canina));

    // A family on the root moves nothing.
    data.setText(drag(1, apiaceae));
    enter();
    QDropEvent ontoRoot(nodePoint(tree(), control->RootNode()), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(tree().viewport(), &ontoRoot);
    EXPECT_EQ(ontoRoot.dropAction(), Qt::IgnoreAction);
    // A family's "ID Famille" is its own id, so the value still being apiaceae shows the drop on
    // the root changed nothing.
    EXPECT_TRUE(t.value(kTaxons, apiaceae, QStringLiteral("ID Famille")).toInt() == apiaceae);

    // canina onto the genus Rubus: the model asks, moves it, and the tree follows.
    messages.answer(desktop::vbYes);
    data.setText(drag(3, canina));
    enter();
    QDropEvent onto(nodePoint(tree(), node(rubus)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(tree().viewport(), &onto);
    EXPECT_EQ(onto.dropAction(), Qt::MoveAction);
    // The stored genus of canina is now rubus, and the reloaded canina node sits under the rubus
    // node.
    EXPECT_EQ(t.value(kTaxons, canina, QStringLiteral("ID Genre")).toInt(), rubus);
    ASSERT_NE(node(canina), nullptr);
    EXPECT_EQ(node(canina)->parent(), node(rubus));
}

// Deleting the selected taxon through the toolbar, confirmed with Yes, removes its row and its
// node. The field then takes the id of whatever node the tree selects next, which is never the
// deleted one.
TEST_F(TaxonTree, DeletingTheValueMovesItToTheNodeTheTreeSelectsNext)
{
    field.setValue(Variant(int(canina)));
    messages.answer(desktop::vbYes);
    control->Toolbar1_ButtonClick(QStringLiteral("delete"));
    EXPECT_FALSE(t.value(kTaxons, canina, QStringLiteral("ID Taxons")).isValid());
    EXPECT_EQ(node(canina), nullptr);
    ASSERT_NE(tree().currentItem(), nullptr);
    EXPECT_EQ(field.value().toLong(), Taxons::NodeID(tree().currentItem()));
    EXPECT_NE(field.value().toLong(), canina);
}

TEST_F(TaxonTree, AChangedFamilyIsRelabelledAndABulkChangeFreezesTheTree)
{
    // t.set writes the table directly, so only the Change signal that follows lets the tree see
    // the new caption.
    t.set(kTaxons, family, {{"Taxon", QStringLiteral("Rosacées")}});
    emit model->Change(family);
    EXPECT_EQ(node(family)->text(0), QStringLiteral("Rosacées"));
    // Refresh(false) starts a bulk change and stops the tree's painting; Refresh(true) ends it and
    // restores painting.
    emit model->Refresh(false);
    EXPECT_FALSE(tree().updatesEnabled());
    emit model->Refresh(true);
    EXPECT_TRUE(tree().updatesEnabled());
}

} // namespace
