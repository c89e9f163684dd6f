// Adding, deleting and locking records in the record editor, and the new records built
// from a template text.

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "editor_fixture.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/fieldcontrols/user_text.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

const QString kHerbiers = QStringLiteral("Herbiers");
// Separator between the list of node keys and the field lines of a template text: a single
// character framed by CR LF on each side.
const QString kSep = QStringLiteral("\r\n") + QChar(0x2013) + QStringLiteral("\r\n");

// Returns the index of the first add-menu action captioned with the module name, or -1 when the
// menu offers no such module.
int herbiersIndex(const Form7& editor)
{
    for (int i = 0; i < editor.mnuadd().size(); ++i)
        if (editor.mnuadd()[i]->text() == kHerbiers)
            return i;
    return -1;
}

// Counts the rows of a table; the name is put inside square brackets, so names with spaces or
// accents need no quoting.
int rowCount(const QString& table)
{
    return EditorTest::stored(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt();
}

TEST_F(EditorTest, TwoAddsOfAModuleMakeTwoNumberedRecords)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    QStringList keys;
    for (int i = 0; i < 2; ++i) {
        // The individual is made current again on each pass; the add leaves the new node current,
        // so without this the second record would go below the first.
        editor->TreeView1()->setCurrentItem(editor->TreeView1()->topLevelItem(0));
        editor->mnuadd_Click(herbiersIndex(*editor));
        QTreeWidgetItem* added = editor->TreeView1()->currentItem();
        const QString key = NodeKey(added);
        ASSERT_TRUE(key.startsWith(QLatin1Char('N')) && key.endsWith(QStringLiteral("-Herbiers")));
        // Takes the digits between the leading N and the dash, e.g. "N3-Herbiers" has its dash at
        // index 2, so mid(1, 1) gives "3" and the expected caption is "Herbiers: < Ajout 3>".
        const QString number = key.mid(1, key.indexOf(QLatin1Char('-')) - 1);
        EXPECT_EQ(added->text(0), QStringLiteral("Herbiers: < Ajout %1>").arg(number));
        EXPECT_EQ(added->checkState(0), Qt::Checked);
        EXPECT_EQ(editor->FieldSets().at(key)->ModeEdit, 1);
        // The editor opens on the record's first field.
        ASSERT_TRUE(editor->CurrentField());
        EXPECT_EQ(editor->CurrentField()->Caption(), QStringLiteral("Numéro"));
        EXPECT_TRUE(editor->UserText1()->isVisible());
        EXPECT_TRUE(editor->RecordAdded());
        keys << key;
    }
    // Each add must draw a fresh number, so two adds of one module never share a key.
    EXPECT_NE(keys[0], keys[1]);
}

// With "&Ajouter via l'assistant" checked, an add from the tree toolbar's menu opens
// the entry wizard on the new record.
TEST_F(EditorTest, AnAddWithTheWizardEntryOpensTheWizardOnTheNewRecord)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    editor->mnuwizard()->trigger();
    EXPECT_TRUE(editor->mnuwizard()->isChecked());
    editor->TreeView1()->setCurrentItem(editor->TreeView1()->topLevelItem(0));
    QString wizardOn;
    // Toolbar2_ButtonClick below only returns once its menu and the wizard have closed, so the
    // menu choice and the wizard check are queued as zero-delay timers that fire while that call
    // waits; the inner timer runs after the add has opened the wizard.
    QTimer::singleShot(0, editor, [&] {
        editor->mnuadd()[herbiersIndex(*editor)]->trigger();
        editor->Menuadd()->close();
        QTimer::singleShot(0, editor, [&] {
            if (Cl_Wizard* wizard = editor->wizard()) {
                // Records the module of the wizard's tab, or an empty string when it has none,
                // then closes the wizard so the outer call can return.
                wizardOn = wizard->Tabedit() ? wizard->Tabedit()->NomModule : QString();
                wizard->CloseWizard();
            }
        });
    });
    editor->Toolbar2_ButtonClick(QStringLiteral("ajouter"));
    EXPECT_EQ(wizardOn, kHerbiers);
    EXPECT_FALSE(editor->wizard());
}

TEST_F(EditorTest, NewRecordsFromATemplateText)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    struct Case
    {
        QString text;
        QStringList keys;
        bool toSave;
    };
    // Nodes are split by ';' and a backslash joins a parent's key to a child's; each template key
    // gives a new key with an N in front, and the child is expected with one leading space.
    const Case cases[] = {
        {QStringLiteral("1-Individus"), {QStringLiteral("N1-Individus")}, false},
        {QStringLiteral("1-Individus;1-Individus\\2-Herbiers"),
         {QStringLiteral("N1-Individus"), QStringLiteral(" N2-Herbiers")}, false},
        // A line keyed by a stored record's key fills the new record made from it.
        {QStringLiteral("12-Individus;12-Individus\\7-Herbiers") + kSep + QStringLiteral("7-Herbiers\tLieu\tForêt"),
         {QStringLiteral("N12-Individus"), QStringLiteral(" N7-Herbiers")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        editor->NewFromModele(c.text);
        EXPECT_EQ(treeKeys(*editor->TreeView1()), c.keys);
        // A template builds only new records, so no stored individual is current.
        EXPECT_EQ(editor->CurrentIndividu(), 0);
        EXPECT_EQ(editor->ToSave(), c.toSave);
        // The first empty field is made active.
        ASSERT_TRUE(editor->CurrentField());
        EXPECT_TRUE(editor->CurrentField()->value().isNull());
        EXPECT_EQ(editor->MSFlexGrid1()->currentRow(), 1);
        if (c.toSave) {
            // The value filled from the template line is also marked, with the cf_Marked flag.
            const auto field = editor->FieldSets().at(QStringLiteral("N7-Herbiers"))->Item(QStringLiteral("Lieu"));
            EXPECT_EQ(field->value().toString(), QStringLiteral("Forêt"));
            EXPECT_TRUE(field->MenuFlags() & recordeditor::cf_Marked);
        }
        // Clears the pending flag so the next case's ToSave check depends on its own text alone.
        editor->SetToSave(false);
    }
    // A text whose first key is no individual changes nothing.
    const QStringList before = treeKeys(*editor->TreeView1());
    editor->NewFromModele(QStringLiteral("7-Herbiers"));
    EXPECT_EQ(treeKeys(*editor->TreeView1()), before);
}

// The main tree pane's "add" opens a new, unsaved individual, saved as the first entry
// of the window's history.
TEST_F(EditorTest, ANewIndividualIsOpenedAndSaved)
{
    window->show();
    // Module "Individus" with the string "0" and the number 0 asks for a new individual rather
    // than a stored one.
    ASSERT_TRUE(ShowObjectProperties(QStringLiteral("Individus"), QStringLiteral("0"), 0));
    auto* editor = dynamic_cast<Form7*>(registry::OpenRecordEditors().Item(0));
    ASSERT_TRUE(editor);
    EXPECT_EQ(treeKeys(*editor->TreeView1()), QStringList{QStringLiteral("N1-Individus")});
    EXPECT_TRUE(editor->History().isEmpty());
    const int before = rowCount(QStringLiteral("Individus"));
    // Both fields are given values before the save, so SavedItem below is expected to succeed.
    const auto individual = editor->FieldSets().at(QStringLiteral("N1-Individus"));
    individual->Item(QStringLiteral("Type Biologique"))->setValue(Variant(QStringLiteral("Arbre")));
    individual->Item(QStringLiteral("Dominance"))->setValue(Variant(QStringLiteral("1")));
    EXPECT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
    EXPECT_EQ(rowCount(QStringLiteral("Individus")), before + 1);
    // The new row's ID becomes the current individual and the single history entry, with the
    // history index on it.
    EXPECT_GT(editor->CurrentIndividu(), 13);
    ASSERT_EQ(editor->History().Count(), 1);
    EXPECT_EQ(editor->History().Entry(0).ID, editor->CurrentIndividu());
    EXPECT_EQ(editor->History().Index(), 0);
}

TEST_F(EditorTest, DeletingRecords)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    // Queued answers are given to the message boxes in order, and each box shown is recorded for
    // the checks below.
    support::ScriptedMessages messages;

    // A new record: asked, removed, nothing written.
    tree.setCurrentItem(tree.topLevelItem(0));
    editor->mnuadd_Click(herbiersIndex(*editor));
    const QString added = NodeKey(tree.currentItem());
    const QString text = tree.currentItem()->text(0);
    const int herbiers = rowCount(kHerbiers);
    // The yes answers the one confirmation; its prompt ends with the node's caption, read before
    // the delete.
    messages.answer(desktop::vbYes);
    editor->mnudelete_Click(1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt, QStringLiteral("Supprimer définitivement la nouvelle propriété ") + text);
    EXPECT_FALSE(FindNode(tree, added));
    EXPECT_FALSE(editor->FieldSets().count(added));
    // A negative row means the grid keeps no row for the removed key.
    EXPECT_LT(editor->NodeRow(added), 0);
    EXPECT_EQ(rowCount(kHerbiers), herbiers);

    // A locked record is not deleted, and nobody is asked.
    tree.setCurrentItem(FindNode(tree, QStringLiteral("8-Herbiers")));
    editor->mnudelete_Click(1);
    // The count is still one: the locked record brings no question at all.
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(rowCount(kHerbiers), herbiers);
    EXPECT_TRUE(FindNode(tree, QStringLiteral("8-Herbiers")));
}

// Deleting the individual of the window's only history entry closes the window.
TEST_F(EditorTest, DeletingTheOnlyIndividualClosesTheWindow)
{
    Form7* editor = openShown(QStringLiteral("Déterminations"), QStringLiteral("5"));
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->History().Count(), 1);
    editor->TreeView1()->setCurrentItem(editor->TreeView1()->topLevelItem(0));
    support::ScriptedMessages messages;
    // Yes confirms the deletion and OK answers the notice that follows it.
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    // The guarded pointer turns null once the frame widget is destroyed.
    QPointer<QWidget> frame = editor->parentWidget();
    editor->mnudelete_Click(1);
    // The window is removed through a deferred delete, so those events must be handled here before
    // the frame can be seen as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(RecordHasValue(QStringLiteral("Individus"), 13));
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    EXPECT_FALSE(frame);
}

TEST_F(EditorTest, LockingARecord)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    const QString key = QStringLiteral("7-Herbiers");
    tree.setCurrentItem(FindNode(tree, key));
    QAction* lock = editor->Button(QStringLiteral("lock"));
    // Refused while changes are pending.
    editor->FieldSets().at(key)->Item(QStringLiteral("Lieu"))->setValue(Variant(QStringLiteral("Haie")));
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    // The button is checked before the click, as a toolbar toggle would be; after the refusal the
    // handler leaves it unchecked again.
    lock->setChecked(true);
    editor->Toolbar2_ButtonClick(QStringLiteral("lock"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt,
              QStringLiteral("Impossible de verrouiller un objet en cours de modifications !\rEnregistrer ou "
                             "re-initialiser les valeurs d'origine avant de verrouiller l'objet"));
    EXPECT_EQ(messages.messages()[0].icon(), desktop::vbCritical);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_FALSE(IsRecordLocked(kHerbiers, 7));

    // Saving clears the pending edits; the node is then found again by key before the second try.
    ASSERT_TRUE(editor->SavedItem(false, QStringLiteral("ALL")));
    tree.setCurrentItem(FindNode(tree, key));
    lock->setChecked(true);
    editor->Toolbar2_ButtonClick(QStringLiteral("lock"));
    EXPECT_TRUE(IsRecordLocked(kHerbiers, 7));
    EXPECT_TRUE(editor->CurrentRecord().Locked());
    EXPECT_TRUE(lock->isChecked());
    // While the record is locked its wizard button is disabled, and column 1 of its grid row shows
    // the lock picture.
    EXPECT_FALSE(editor->Button(QStringLiteral("wizard"))->isEnabled());
    EXPECT_EQ(editor->MSFlexGrid1()->row(editor->NodeRow(key)).cells[1].picture,
              QStringLiteral("PictLocked"));
    // Unlocking shows what the table holds again.
    lock->setChecked(false);
    editor->Toolbar2_ButtonClick(QStringLiteral("lock"));
    EXPECT_FALSE(IsRecordLocked(kHerbiers, 7));
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(editor->Button(QStringLiteral("wizard"))->isEnabled());
}

// The tree's pop-up offers "Affecter à" with the link field's caption only on a stored
// record of a module the individual links to.
TEST_F(EditorTest, TheTreeMenuOffersTheLinkOnStoredLinkableRecords)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    struct Case
    {
        QString key;
        bool offered;
    };
    // Only the determination is a stored record of a module the individual links to; the
    // individual itself and the herbarium are not offered the link.
    for (const Case& c : {Case{QStringLiteral("4-Déterminations"), true}, Case{QStringLiteral("12-Individus"), false},
                          Case{QStringLiteral("7-Herbiers"), false}}) {
        QTreeWidgetItem* item = FindNode(tree, c.key);
        ASSERT_TRUE(item);
        bool visible = false;
        QString caption;
        // The pop-up is shown inside TreeView1_MouseDown and keeps that call waiting, so the timer
        // reads the entry while the menu is open and then closes it.
        QTimer::singleShot(0, editor, [&] {
            visible = editor->mnucurrent()->isVisible();
            caption = editor->mnucurrent()->text();
            editor->MenuEdit()->close();
        });
        // The right click lands on the centre of the node's rectangle, which must also make that
        // node current.
        editor->TreeView1_MouseDown(Qt::RightButton, tree.visualItemRect(item).center());
        EXPECT_EQ(NodeKey(tree.currentItem()), c.key);
        EXPECT_EQ(visible, c.offered) << c.key.toStdString();
        if (c.offered) {
            EXPECT_EQ(caption, QStringLiteral("Affecter à \"Taxon courant\""));
        }
    }
}

} // namespace
} // namespace recordeditortest

namespace recordeditortest {
namespace {

// A template node of the main tree opens a new individual built from the stored text; a
// template that is not stored opens nothing.
TEST_F(EditorTest, AStoredTemplateOpensNewRecords)
{
    window->show();
    // Stores a template property for individuals whose text matches the second template case
    // above.
    MainDB()->Execute(QStringLiteral("INSERT INTO [Propriétés] ([Objet],[Module],[Nom],[Value]) VALUES "
                                     "('Modèle','Individus','Récolte','1-Individus;1-Individus\\2-Herbiers')"),
                      db::dbFailOnError);
    const qint32 id = stored(QStringLiteral("SELECT [ID Prop] FROM [Propriétés] WHERE [Nom]='Récolte'")).toInt();
    ASSERT_GT(id, 0);
    // An empty record string together with the property's ID opens the new records built from that
    // stored text.
    ASSERT_TRUE(ShowObjectProperties(QStringLiteral("Individus"), QString(), id));
    auto* editor = dynamic_cast<recordeditor::Form7*>(registry::OpenRecordEditors().Item(0));
    ASSERT_TRUE(editor);
    EXPECT_EQ(treeKeys(*editor->TreeView1()), QStringList({QStringLiteral("N1-Individus"), QStringLiteral(" N2-Herbiers")}));
    EXPECT_EQ(editor->CurrentIndividu(), 0);

    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    // No property has this ID: one OK notice is shown, the call returns false, and the first
    // editor stays the only one open.
    EXPECT_FALSE(ShowObjectProperties(QStringLiteral("Individus"), QString(), id + 100));
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
}

} // namespace
} // namespace recordeditortest
