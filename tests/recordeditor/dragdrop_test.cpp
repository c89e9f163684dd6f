// Drag and drop on the record editor's tree: a record dropped on a node takes it as its
// parent, within one editor and between two; files dropped on a node become new records
// of the module that registered their type.

#include <QAction>

#include "image_fixture.h"
#include "registry/field_expressions.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

// Looks up a record's node by its key with FindNode on the editor's tree. Callers that may miss a
// key check the result before using it, as the drag-over cases do with ASSERT_TRUE.
QTreeWidgetItem* nodeOf(const Form7& editor, const QString& key)
{
    return FindNode(*editor.TreeView1(), key);
}

// Gives the key of the node's parent, or an empty string when the key has no node or the node is
// top-level. For example, "20-Photos" under "7-Herbiers" gives "7-Herbiers".
QString parentKeyOf(const Form7& editor, const QString& key)
{
    QTreeWidgetItem* item = nodeOf(editor, key);
    return item && item->parent() ? NodeKey(item->parent()) : QString();
}

// Adds a new record of the module below the node; its key.
QString addNew(Form7& editor, const QString& below, const QString& module)
{
    // The node is made current first so the menu click adds below it. The new key is then read
    // back from the current item, so this relies on mnuadd_Click leaving the new node current.
    editor.TreeView1()->setCurrentItem(nodeOf(editor, below));
    // Every menu entry whose text equals the module is clicked. With no match nothing is added and
    // the key of `below` comes back; two matches would add two records.
    for (int i = 0; i < editor.mnuadd().size(); ++i)
        if (editor.mnuadd()[i]->text() == module)
            editor.mnuadd_Click(i);
    return NodeKey(editor.TreeView1()->currentItem());
}

// The new record nodes below a node, with their field sets.
QStringList newKeysBelow(const Form7& editor, const QString& key)
{
    // Takes only the direct children whose key starts with 'N', which the tests treat as unsaved
    // records, in child order. A missing node leaves the loop unentered and the list empty.
    QStringList keys;
    QTreeWidgetItem* parent = nodeOf(editor, key);
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (NodeKey(parent->child(i)).startsWith(QLatin1Char('N')))
            keys << NodeKey(parent->child(i));
    return keys;
}

QString fieldText(const Form7& editor, const QString& key, const QString& field)
{
    // Gives "?" when the key has no field set or its pointer is null, so an absent set is told
    // apart from an empty value. The named field itself is dereferenced unchecked.
    const auto set = editor.FieldSets().find(key);
    return set != editor.FieldSets().end() && set->second ? set->second->Item(field)->value().toString() : QStringLiteral("?");
}

// A date text as a date field keeps it.
QString dateValue(const QString& text)
{
    // The text goes through a ct_date field so that expectations compare against the same
    // formatting the editor's date fields apply, not the raw "2024/05/06".
    Cl_Edition field;
    field.setCtype(ct_date);
    field.setValue(Variant(text));
    return field.value().toString();
}

using DragTest = ImageEditorTest;

// A drag starts only from a record node: the top-level individual yields no data and leaves
// DragTag empty, while a record puts its key both in the mime text and in DragTag.
TEST_F(DragTest, OnlyARecordNodeStartsADragWithItsKeyAsText)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    tree.setCurrentItem(tree.topLevelItem(0));
    // Selecting the top-level node first shows that OLEStartDrag returns nullptr rather than data
    // with empty text.
    EXPECT_EQ(editor->TreeView1_OLEStartDrag(), nullptr);
    EXPECT_TRUE(editor->TreeView1()->DragTag().isEmpty());

    tree.setCurrentItem(nodeOf(*editor, QStringLiteral("7-Herbiers")));
    // The test owns the returned mime data through unique_ptr and reuses it for the drag-over
    // below.
    std::unique_ptr<QMimeData> data(editor->TreeView1_OLEStartDrag());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("7-Herbiers"));
    EXPECT_EQ(editor->TreeView1()->DragTag(), QStringLiteral("7-Herbiers"));

    // The pointer over the record's parent selects it; the refusal puts the selection
    // back on the dragged node.
    EXPECT_FALSE(dragOver(*editor, nodeOf(*editor, QStringLiteral("4-Déterminations")), *data));
    EXPECT_EQ(NodeKey(tree.currentItem()), QStringLiteral("4-Déterminations"));
    // IgnoreAction feedback is what moves the selection back from the hovered node to the dragged
    // one.
    editor->TreeView1_OLEGiveFeedback(Qt::IgnoreAction);
    EXPECT_EQ(NodeKey(tree.currentItem()), QStringLiteral("7-Herbiers"));
}

// The tree of individual 12: 12-Individus > 4-Déterminations > 7-Herbiers > 20-Photos,
// and 8-Herbiers, with a new record "new" below the individual; individual 13's editor
// is "the other" one.
TEST_F(DragTest, TheDragOverRulesDecideWhereARecordMayBeDropped)
{
    // Record 8 is opened, so the editor shows individual 12's tree with both 7-Herbiers and
    // 8-Herbiers.
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    // The unsaved record is created before the cases run, because its 'N' key only exists at run
    // time.
    const QString added = addNew(*editor, QStringLiteral("12-Individus"), QStringLiteral("Herbiers"));
    ASSERT_TRUE(added.startsWith(QLatin1Char('N')));
    const QString NEW = QStringLiteral("new");
    const struct
    {
        const char* dragged;
        const char* target;
        bool accepted;
    } cases[] = {
        {"7-Herbiers", "7-Herbiers", false},            // itself
        {"7-Herbiers", "4-Déterminations", false},      // its parent
        {"4-Déterminations", "20-Photos", false},       // below itself
        {"4-Déterminations", "7-Herbiers", false},      // its child
        {"7-Herbiers", "8-Herbiers", true},             // another record
        {"7-Herbiers", "12-Individus", true},           // the individual
        {"8-Herbiers", "new", false},                   // a stored record onto an unsaved one
        {"new", "8-Herbiers", true},                    // an unsaved record moves in its tree
        {"5-Déterminations", "7-Herbiers", true},       // a stored record of another editor
        {"5-Déterminations", "new", false},             // ... onto an unsaved record
        {"N999-Herbiers", "8-Herbiers", false},         // an unsaved record of another editor
        {"Bonjour", "8-Herbiers", false},               // text that is no record key
    };
    for (const auto& c : cases) {
        const QString dragged = QString::fromUtf8(c.dragged) == NEW ? added : QString::fromUtf8(c.dragged);
        const QString target = QString::fromUtf8(c.target) == NEW ? added : QString::fromUtf8(c.target);
        SCOPED_TRACE((dragged + QStringLiteral(" onto ") + target).toStdString());
        QTreeWidgetItem* over = nodeOf(*editor, target);
        ASSERT_TRUE(over);
        // textData wraps the key as plain mime text; dragOver gives whether the hover was
        // accepted.
        EXPECT_EQ(dragOver(*editor, over, *textData(dragged)), c.accepted);
        // The node under the pointer is selected either way.
        EXPECT_EQ(editor->TreeView1()->currentItem(), over);
    }
}

// Acceptance follows the first local file only. The first case shows the type matches in any
// letter case. A URL ahead of a local file is skipped, and with no local file and no record text
// the drag is refused.
TEST_F(DragTest, FilesAreTakenByTheTypeOfTheFirstLocalFile)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    QTreeWidgetItem* over = nodeOf(*editor, QStringLiteral("8-Herbiers"));
    const struct
    {
        QStringList files;
        bool accepted;
    } cases[] = {
        {{folder.file(QStringLiteral("a.JPG"))}, true}, // the type in any letter case
        {{folder.file(QStringLiteral("a.jpg")), folder.file(QStringLiteral("b.txt"))}, true},
        {{folder.file(QStringLiteral("b.txt")), folder.file(QStringLiteral("a.jpg"))}, false},
        {{QStringLiteral("http://example.org/a.jpg"), folder.file(QStringLiteral("a.jpg"))}, true},
        {{QStringLiteral("http://example.org/a.jpg")}, false}, // no local file, no text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.join(u',').toStdString());
        // filesData builds the mime data for each list, and the node under the pointer stays
        // 8-Herbiers in every case.
        EXPECT_EQ(dragOver(*editor, over, *filesData(c.files)), c.accepted);
    }
}

TEST_F(DragTest, TheQuestionNamesTheRecordAndNoChangesNothing)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // The tree keys are captured so that a No can be shown to leave the tree exactly as it was.
    const QStringList before = treeKeys(*editor->TreeView1());
    support::ScriptedMessages messages;
    // The scripted answer replaces the message box, and each question asked is recorded for the
    // checks below.
    messages.answer(desktop::vbNo);
    // drop returns false when the user answers No.
    EXPECT_FALSE(drop(*editor, nodeOf(*editor, QStringLiteral("8-Herbiers")), *textData(QStringLiteral("7-Herbiers"))));
    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& asked = messages.messages().first();
    // The prompt embeds the record's resolved field expression, so the expected text is built with
    // ResolveFieldExpression rather than a literal.
    EXPECT_EQ(asked.prompt, QStringLiteral("Changer le Parent de la propriété < ID7-Herbiers: ") +
                                ResolveFieldExpression(QStringLiteral("Herbiers"), 7, QString()) + QStringLiteral(" > ?"));
    EXPECT_EQ(asked.title, QStringLiteral("Changement de Relation"));
    EXPECT_EQ(asked.style, desktop::vbYesNo + desktop::vbQuestion);
    // The base still holds the old parent, showing No writes nothing.
    EXPECT_EQ(stored(QStringLiteral("SELECT [KeyParent] FROM [Herbiers] WHERE [ID Herbiers] = 7")).toString(),
              QStringLiteral("4-Déterminations"));
    EXPECT_EQ(treeKeys(*editor->TreeView1()), before);
    EXPECT_EQ(NodeKey(editor->TreeView1()->currentItem()), QStringLiteral("7-Herbiers"));
}

// Yes writes the stored parent at once and moves the node with its subtree.
TEST_F(DragTest, YesWritesTheParentAndMovesTheNode)
{
    // Each case drops 7-Herbiers on a target and gives the KeyParent expected in the base; a null
    // QVariant means the column must be NULL.
    const struct
    {
        const char* target;
        QVariant keyParent;
    } cases[] = {
        {"8-Herbiers", QStringLiteral("8-Herbiers")},
        {"12-Individus", QVariant()}, // directly below the individual: no parent link
    };
    for (const auto& c : cases) {
        const QString target = QString::fromUtf8(c.target);
        SCOPED_TRACE(target.toStdString());
        // The stored parent is reset each pass, since the previous pass's Yes rewrote it, and the
        // editor is then reopened on the reset data.
        MainDB()->Execute(QStringLiteral("UPDATE [Herbiers] SET [KeyParent] = '4-Déterminations' WHERE [ID Herbiers] = 7"),
                          db::dbFailOnError);
        Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
        ASSERT_TRUE(editor);
        support::ScriptedMessages messages;
        messages.answer(desktop::vbYes);
        ASSERT_TRUE(drop(*editor, nodeOf(*editor, target), *textData(QStringLiteral("7-Herbiers"))));
        const QVariant keyParent = stored(QStringLiteral("SELECT [KeyParent] FROM [Herbiers] WHERE [ID Herbiers] = 7"));
        // Nullness is compared on its own first, because a NULL column and an empty string would
        // otherwise look alike through toString.
        EXPECT_EQ(keyParent.isNull(), c.keyParent.isNull());
        if (!c.keyParent.isNull()) {
            EXPECT_EQ(keyParent.toString(), c.keyParent.toString());
        }
        EXPECT_EQ(parentKeyOf(*editor, QStringLiteral("7-Herbiers")), target);
        // 20-Photos stays below 7-Herbiers, so the subtree moved with its node.
        EXPECT_EQ(parentKeyOf(*editor, QStringLiteral("20-Photos")), QStringLiteral("7-Herbiers"));
        EXPECT_EQ(NodeKey(editor->TreeView1()->currentItem()), QStringLiteral("7-Herbiers"));
        // The editor is closed so that the next pass opens a fresh one on the reset row.
        closeEditor(editor);
    }
}

// An unsaved record only moves in the tree; its link is written when it is saved.
TEST_F(DragTest, AnUnsavedRecordMovesInItsTreeOnly)
{
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    const QString added = addNew(*editor, QStringLiteral("12-Individus"), QStringLiteral("Herbiers"));
    // The row count is taken before the drop; an unchanged count afterwards proves that moving an
    // unsaved record inserts nothing.
    const int herbiers = stored(QStringLiteral("SELECT COUNT(*) FROM [Herbiers]")).toInt();
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    ASSERT_TRUE(drop(*editor, nodeOf(*editor, QStringLiteral("8-Herbiers")), *textData(added)));
    EXPECT_EQ(parentKeyOf(*editor, added), QStringLiteral("8-Herbiers"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM [Herbiers]")).toInt(), herbiers);
}

// A record with its children dragged to the editor of another individual moves there in
// the base and between the two windows.
TEST_F(DragTest, ARecordDraggedToAnotherEditorMovesWithItsChildren)
{
    // The source shows individual 12; the target, opened on Déterminations 5, must belong to
    // individual 13 and be a second window.
    Form7* source = openShown(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(source);
    Form7* target = open(QStringLiteral("Déterminations"), QStringLiteral("5"));
    ASSERT_TRUE(target && target != source);
    ASSERT_EQ(target->CurrentIndividu(), 13);

    // 4-Déterminations is dragged, carrying 7-Herbiers and 20-Photos below it, while 8-Herbiers
    // stays with individual 12.
    source->TreeView1()->setCurrentItem(nodeOf(*source, QStringLiteral("4-Déterminations")));
    std::unique_ptr<QMimeData> data(source->TreeView1_OLEStartDrag());
    ASSERT_TRUE(data);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    ASSERT_TRUE(drop(*target, nodeOf(*target, QStringLiteral("5-Déterminations")), *data));
    // The source's complete-drag runs after the target's drop; the checks on the source's tree,
    // field sets and rows expect the moved nodes gone by then.
    source->TreeView1_OLECompleteDrag();

    // Reads a row's individual through the table's "ID <table>" key column.
    auto individualOf = [](const QString& table, int id) {
        return stored(QStringLiteral("SELECT [ID Individus] FROM [%1] WHERE [ID %1] = %2").arg(table).arg(id)).toInt();
    };
    // The moved record and both its descendants now belong to individual 13, while 8-Herbiers
    // stays with 12.
    EXPECT_EQ(individualOf(QStringLiteral("Déterminations"), 4), 13);
    EXPECT_EQ(individualOf(QStringLiteral("Herbiers"), 7), 13);
    EXPECT_EQ(individualOf(QStringLiteral("Photos"), 20), 13);
    EXPECT_EQ(individualOf(QStringLiteral("Herbiers"), 8), 12);
    EXPECT_EQ(stored(QStringLiteral("SELECT [KeyParent] FROM [Déterminations] WHERE [ID Déterminations] = 4")).toString(),
              QStringLiteral("5-Déterminations"));

    // treeKeys indents each key by one space per depth, so the target now nests 4 > 7 > 20 below
    // 5-Déterminations.
    EXPECT_EQ(treeKeys(*target->TreeView1()),
              (QStringList{QStringLiteral("13-Individus"), QStringLiteral(" 5-Déterminations"), QStringLiteral("  4-Déterminations"),
                           QStringLiteral("   7-Herbiers"), QStringLiteral("    20-Photos")}));
    EXPECT_EQ(treeKeys(*source->TreeView1()), (QStringList{QStringLiteral("12-Individus"), QStringLiteral(" 8-Herbiers")}));
    for (const char* gone : {"4-Déterminations", "7-Herbiers"}) {
        EXPECT_FALSE(source->FieldSets().count(QString::fromUtf8(gone))) << gone;
        // A negative NodeRow means the source grid no longer has a section for that record.
        EXPECT_LT(source->NodeRow(QString::fromUtf8(gone)), 0) << gone;
    }
}

using BatchTest = ImageEditorTest;

// Drops files on the node and moves the mouse over the tree.
void dropFiles(ImageEditorTest& test, Form7& editor, const QString& on, const QStringList& files)
{
    // ASSERT in this void helper returns from it on failure, and the calling test carries on. The
    // files are held as pending until the mouse moves over the tree.
    ASSERT_TRUE(test.drop(editor, nodeOf(editor, on), *ImageEditorTest::filesData(files)));
    // The drop itself only notes the files.
    EXPECT_TRUE(editor.TreeView1()->FilesPending());
    EXPECT_EQ(editor.TreeView1()->DroppedFiles(), files);
    EXPECT_TRUE(newKeysBelow(editor, on).isEmpty());
    // The mouse move is what turns the pending files into records.
    ImageEditorTest::moveMouse(editor);
    EXPECT_FALSE(editor.TreeView1()->FilesPending());
}

TEST_F(BatchTest, EveryDroppedFileBecomesARecordOfTheFirstFilesModuleAndYesCopiesTheFirst)
{
    // p2.txt is not an image, yet it still becomes a Photos record, because the module is chosen
    // by the first file alone.
    const QStringList files{folder.file(QStringLiteral("p1.jpg")), folder.file(QStringLiteral("p2.txt")),
                            folder.file(QStringLiteral("p3.png"))};
    const QStringList dates{QStringLiteral("2024/05/06"), QStringLiteral("2024/05/07"), QStringLiteral("2024/05/08")};
    for (int i = 0; i < 3; ++i)
        images.dates[files[i]] = dates[i];
    // One wizard step that finishes and sets Note. With Yes, this single run for the first file
    // supplies the Note copied into all three records.
    wizard.steps = {{true, [](Cl_Editions& tab) { tab.Item(QStringLiteral("Note"))->setValue(Variant(QStringLiteral("vu"))); }}};
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    dropFiles(*this, *editor, QStringLiteral("8-Herbiers"), files);

    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt,
              QStringLiteral("Voulez-vous appliquer le même masque de saisie au(x) 3 fichier(s) sélectionné(s) ?"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Ajout par lots"));
    EXPECT_EQ(messages.messages()[0].style, desktop::vbYesNo + desktop::vbQuestion);
    // The wizard was shown once, on the first file only.
    EXPECT_EQ(wizard.shown, QStringList{files[0]});
    const QStringList added = newKeysBelow(*editor, QStringLiteral("8-Herbiers"));
    ASSERT_EQ(added.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i].toStdString());
        EXPECT_TRUE(added[i].endsWith(QStringLiteral("-Photos")));
        EXPECT_EQ(editor->FieldSets().at(added[i])->NomModule, QStringLiteral("Photos"));
        EXPECT_EQ(fieldText(*editor, added[i], QStringLiteral("Fichier")), files[i]);
        // Each record takes its own file's date from the image provider, not the first file's.
        EXPECT_EQ(fieldText(*editor, added[i], QStringLiteral("Prise")), dateValue(dates[i]));
        EXPECT_EQ(fieldText(*editor, added[i], QStringLiteral("Note")), QStringLiteral("vu"));
        // The new records are marked changed, which is why ToSave holds while the base is
        // untouched.
        EXPECT_TRUE(editor->FieldSets().at(added[i])->Changed());
        EXPECT_GE(editor->NodeRow(added[i]), 0);
    }
    EXPECT_EQ(editor->SelectedTab(), QStringLiteral("Item"));
    EXPECT_TRUE(editor->ToSave());
    // Nothing is stored until the user saves.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM [Photos]")).toInt(), 1);
    // The next mouse move adds nothing more.
    ImageEditorTest::moveMouse(*editor);
    EXPECT_EQ(newKeysBelow(*editor, QStringLiteral("8-Herbiers")).size(), 3);
}

TEST_F(BatchTest, OneFileAsksNoBatchQuestion)
{
    // A finishing step that edits nothing; a single file needs only this one wizard run.
    wizard.steps = {{true, nullptr}};
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    support::ScriptedMessages messages;
    dropFiles(*this, *editor, QStringLiteral("12-Individus"), {folder.file(QStringLiteral("seule.jpg"))});
    // One file gets no batch question at all.
    EXPECT_TRUE(messages.messages().isEmpty());
    const QStringList added = newKeysBelow(*editor, QStringLiteral("12-Individus"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(fieldText(*editor, added[0], QStringLiteral("Fichier")), folder.file(QStringLiteral("seule.jpg")));
}

// No runs the wizard for each further file; a wizard left unfinished drops its record only.
TEST_F(BatchTest, NoRunsTheWizardPerFileAndAnUnfinishedOneDropsThatRecord)
{
    const QStringList files{folder.file(QStringLiteral("p1.jpg")), folder.file(QStringLiteral("p2.jpg")),
                            folder.file(QStringLiteral("p3.jpg"))};
    // Only the third file has a date, and only its record is checked for Prise.
    images.dates[files[2]] = QStringLiteral("2024/05/08");
    // The second step is left unfinished, so the second file's record is dropped while the first
    // and third remain.
    wizard.steps = {{true, [](Cl_Editions& tab) { tab.Item(QStringLiteral("Note"))->setValue(Variant(QStringLiteral("un"))); }},
                    {false, nullptr},
                    {true, [](Cl_Editions& tab) { tab.Item(QStringLiteral("Note"))->setValue(Variant(QStringLiteral("trois"))); }}};
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbNo);
    dropFiles(*this, *editor, QStringLiteral("8-Herbiers"), files);
    // With No, the wizard runs for every file, including the one later dropped.
    EXPECT_EQ(wizard.shown, files);
    const QStringList added = newKeysBelow(*editor, QStringLiteral("8-Herbiers"));
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(fieldText(*editor, added[0], QStringLiteral("Fichier")), files[0]);
    EXPECT_EQ(fieldText(*editor, added[0], QStringLiteral("Note")), QStringLiteral("un"));
    EXPECT_EQ(fieldText(*editor, added[1], QStringLiteral("Fichier")), files[2]);
    EXPECT_EQ(fieldText(*editor, added[1], QStringLiteral("Note")), QStringLiteral("trois"));
    EXPECT_EQ(fieldText(*editor, added[1], QStringLiteral("Prise")), dateValue(QStringLiteral("2024/05/08")));
    // The dropped record leaves no field set and no grid section behind.
    for (const auto& [key, set] : editor->FieldSets())
        if (key.endsWith(QStringLiteral("-Photos")) && key.startsWith(QLatin1Char('N'))) {
            EXPECT_TRUE(added.contains(key)) << key.toStdString();
        }
}

TEST_F(BatchTest, TheFirstWizardLeftUnfinishedAddsNothing)
{
    // The first wizard run is left unfinished.
    wizard.steps = {{false, nullptr}};
    Form7* editor = openShown(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    const QStringList rows = gridRows(*editor);
    const size_t sets = editor->FieldSets().size();
    support::ScriptedMessages messages;
    dropFiles(*this, *editor, QStringLiteral("8-Herbiers"),
              {folder.file(QStringLiteral("p1.jpg")), folder.file(QStringLiteral("p2.jpg"))});
    // Only one run takes place and the batch question is never asked, so the question comes only
    // after a first wizard finishes.
    EXPECT_EQ(wizard.shown.size(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(newKeysBelow(*editor, QStringLiteral("8-Herbiers")).isEmpty());
    // The field sets, grid rows and save state all match their values before the drop.
    EXPECT_EQ(editor->FieldSets().size(), sets);
    EXPECT_EQ(gridRows(*editor), rows);
    EXPECT_FALSE(editor->ToSave());
}

} // namespace
} // namespace recordeditortest
