// The record editor opened on the shared fixture base: its tree of records, its history
// and navigation menus, its field grid with sections, and the states the tree and the
// help line show.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include "common/text_helpers.h"
#include "editor_fixture.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "widgets/dialogs/frm_popup.h"

namespace recordeditortest {
namespace {

using recordeditor::Form7;

// Module names used as the first argument of open() throughout these tests.
const QString kHerbiers = QStringLiteral("Herbiers");
const QString kDeterminations = QStringLiteral("Déterminations");

// Returns the objectName of each action in the button's menu, in menu order; the button must have
// a menu.
QStringList menuKeys(const Form7& editor, const QString& button)
{
    QStringList keys;
    for (QAction* entry : editor.Button(button)->menu()->actions())
        keys << entry->objectName();
    return keys;
}

// The rows of one section: from its header to the next header.
QStringList sectionRows(const Form7& editor, const QString& key)
{
    const QStringList rows = EditorTest::gridRows(editor);
    QStringList section;
    bool in = false;
    // Rows are strings of the form "code|caption|key", and a row starting with "-1|" is a header.
    // Each header resets `in`, which becomes true only when the header ends in "|key". Rows are
    // then gathered from that header up to the next header, for example from "-1|…|7-Herbiers" to
    // the next "-1|…".
    for (const QString& row : rows) {
        if (row.startsWith(QStringLiteral("-1|")))
            in = row.endsWith(QLatin1Char('|') + key);
        if (in)
            section << row;
    }
    return section;
}

// Gives the number of editable fields of a module, or 0 when ModuleTabEdition has none.
int fieldCount(const QString& module)
{
    const auto fields = ModuleTabEdition(module);
    return fields ? fields->Count() : 0;
}

} // namespace

TEST_F(EditorTest, OpeningARecordBuildsTheTreeOfItsIndividual)
{
    // The ids are passed as a comma-separated list; here record 7 of Herbiers is opened, and it
    // belongs to individual 12.
    Form7* editor = open(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->CurrentIndividu(), 12);
    // The identification and the unlinked herbarium record hang under the root, sorted by
    // text; record 7 under its parent identification.
    const QStringList keys = treeKeys(*editor->TreeView1());
    // The spaces in front of these keys follow the tree's depth: the root has none, its children
    // have one, and record 7 under identification 4 has two.
    ASSERT_EQ(keys.size(), 4);
    EXPECT_EQ(keys.first(), QStringLiteral("12-Individus"));
    EXPECT_TRUE(keys.contains(QStringLiteral(" 4-Déterminations")));
    // Record 7 is listed right after its parent identification.
    EXPECT_EQ(keys.at(keys.indexOf(QStringLiteral(" 4-Déterminations")) + 1), QStringLiteral("  7-Herbiers"));
    EXPECT_TRUE(keys.contains(QStringLiteral(" 8-Herbiers")));
    // The root and the asked record have their sections.
    EXPECT_EQ(checkedKeys(*editor->TreeView1()), QStringList({QStringLiteral("12-Individus"), QStringLiteral("7-Herbiers")}));
    EXPECT_EQ(NodeKey(editor->TreeView1()->currentItem()), QStringLiteral("7-Herbiers"));
    // One history entry, nowhere to go.
    ASSERT_EQ(editor->History().Count(), 1);
    // History entries name the individual, not the record that was asked for.
    EXPECT_EQ(editor->History().Entry(0).ID, 12);
    EXPECT_EQ(editor->History().Entry(0).Module, QStringLiteral("Individus"));
    EXPECT_EQ(editor->History().Entry(0).Caption,
              QStringLiteral("< Individus > - ") + RecordLabel(QStringLiteral("Individus"), 12));
    // With a single entry, neither navigation button is enabled.
    EXPECT_FALSE(editor->Button(QStringLiteral("prev"))->isEnabled());
    EXPECT_FALSE(editor->Button(QStringLiteral("suiv"))->isEnabled());
    // It lives in a sub-window of the main window and is filed among the open editors.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
}

TEST_F(EditorTest, RecordsOfTwoIndividualsFillTheHistoryInOrderOfFirstAppearance)
{
    // Ids 5 and 4 belong to two individuals, 13 and 12. The repeated 5 adds no entry, so the
    // history holds 13 then 12, and the first individual stays current at index 0.
    Form7* editor = open(kDeterminations, QStringLiteral("5,4,5"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->CurrentIndividu(), 13);
    ASSERT_EQ(editor->History().Count(), 2);
    EXPECT_EQ(editor->History().Entry(0).ID, 13);
    EXPECT_EQ(editor->History().Entry(1).ID, 12);
    EXPECT_EQ(editor->History().Index(), 0);
    // Menu keys read "<history index>-<module>", so the entry ahead is "1-Individus".
    EXPECT_EQ(menuKeys(*editor, QStringLiteral("suiv")), QStringList({QStringLiteral("1-Individus")}));
    EXPECT_TRUE(menuKeys(*editor, QStringLiteral("prev")).isEmpty());
    EXPECT_TRUE(editor->Button(QStringLiteral("suiv"))->isEnabled());
    EXPECT_FALSE(editor->Button(QStringLiteral("prev"))->isEnabled());

    // Walking to the next individual rebuilds the tree on it.
    editor->GoToHistory(1);
    EXPECT_EQ(editor->CurrentIndividu(), 12);
    EXPECT_EQ(editor->History().Index(), 1);
    EXPECT_EQ(menuKeys(*editor, QStringLiteral("prev")), QStringList({QStringLiteral("0-Individus")}));
    EXPECT_FALSE(editor->Button(QStringLiteral("suiv"))->isEnabled());
    // An index outside the history keeps the individual on screen.
    editor->GoToHistory(5);
    EXPECT_EQ(editor->CurrentIndividu(), 12);
}

TEST_F(EditorTest, UnknownIdentifiersArePassedOverAndAllUnknownIsRefused)
{
    // Id 99 is skipped and id 4 opens its individual, 12, with a single history entry.
    Form7* editor = open(kDeterminations, QStringLiteral("99,4"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->CurrentIndividu(), 12);
    EXPECT_EQ(editor->History().Count(), 1);

    // Message boxes are recorded instead of shown, and each is answered with OK.
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    // When none of the ids exist, the call returns false after one critical OK-only message, and
    // no editor or sub-window is added beyond the first.
    EXPECT_FALSE(ShowObjectProperties(kDeterminations, QStringLiteral("98,99"), 0));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().prompt,
              QStringLiteral("Impossible d'ouvrir les propriétés de l'objet. Vérifier qu'il n'est pas supprimer"));
    EXPECT_EQ(messages.messages().front().style, desktop::vbOKOnly + desktop::vbCritical);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 1);
}

TEST_F(EditorTest, AnOpenIndividualReusesItsEditor)
{
    Form7* first = open(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(first);
    // Identification 4 belongs to individual 12, which is already shown, so the same editor comes
    // back, still on record 7.
    Form7* again = open(kDeterminations, QStringLiteral("4"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 1);
    // It is not moved to the asked record.
    EXPECT_EQ(NodeKey(first->TreeView1()->currentItem()), QStringLiteral("7-Herbiers"));
    // Identification 5 belongs to another individual, 13 in the test above, so a second editor is
    // opened and registered.
    Form7* other = open(kDeterminations, QStringLiteral("5"));
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 2);
}

TEST_F(EditorTest, AFailedLoadKeepsTheIndividualOnScreen)
{
    Form7* editor = open(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    bool ok = true;
    // With an unknown id, ok comes back false and individual 12 stays loaded.
    editor->LoadIndividu(kDeterminations, 999, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(editor->CurrentIndividu(), 12);
}

TEST_F(EditorTest, SectionsOfAStoredAndOfANewRecord)
{
    Form7* editor = open(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // The individual's section is the first; the clicked record's follows.
    EXPECT_EQ(gridRows(*editor).first(), QStringLiteral("-1|%1|12-Individus").arg(editor->TreeView1()->topLevelItem(0)->text(0)));
    // A stored record's section has five rows: its header, the fields Numéro and Lieu (codes 0 and
    // 1), then the modification and creation date rows (codes -10000 and -20000).
    const QStringList stored = sectionRows(*editor, QStringLiteral("7-Herbiers"));
    ASSERT_EQ(stored.size(), 5);
    EXPECT_TRUE(stored[0].startsWith(QStringLiteral("-1|")));
    EXPECT_TRUE(stored[1].startsWith(QStringLiteral("0|Numéro|")));
    EXPECT_TRUE(stored[2].startsWith(QStringLiteral("1|Lieu|")));
    EXPECT_EQ(stored[3], QStringLiteral("-10000|Date modification|7-Herbiers"));
    EXPECT_EQ(stored[4], QStringLiteral("-20000|Date création|7-Herbiers"));
    // Every row's pointer code and the record's node key.
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    const int header = editor->ItemRow(QStringLiteral("7-Herbiers"));
    // Pointer codes per row: 99 on the header, 0 on a plain field and 12 on a date row. The
    // pointer test below checks that these give the hand, the arrow and the no-drop pointer.
    EXPECT_EQ(grid.row(header).pointer, 99);
    EXPECT_EQ(grid.row(header + 1).pointer, 0);
    EXPECT_EQ(grid.row(header + 3).pointer, 12);
    for (int row = header; row <= header + 4; ++row)
        EXPECT_EQ(grid.row(row).nodeKey, QStringLiteral("7-Herbiers"));
    // There are four columns. The header shows PictMoins in column 0 while expanded and PictClose
    // in column 3; the root's header has no close picture. The header caption spans columns 1 and
    // 2.
    EXPECT_EQ(grid.model()->columnCount(), 4);
    EXPECT_EQ(grid.row(header).cells[0].picture, QStringLiteral("PictMoins"));
    EXPECT_EQ(grid.row(header).cells[3].picture, QStringLiteral("PictClose"));
    EXPECT_NE(grid.row(0).cells[3].picture, QStringLiteral("PictClose"));
    EXPECT_EQ(grid.columnSpan(header, 1), 2);

    // A record not stored yet: a field set in adding mode, and no date rows.
    auto* added = new QTreeWidgetItem(editor->TreeView1()->topLevelItem(0));
    added->setData(0, NodeKeyRole, QStringLiteral("N1-Herbiers"));
    added->setText(0, QStringLiteral("Herbier: Ajout"));
    QString key = QStringLiteral("N1-Herbiers");
    editor->LoadNodeEditions(key);
    editor->FillGrid(key, true);
    ASSERT_TRUE(editor->FieldSets().count(key));
    // ModeEdit 1 marks the adding mode, and IDItem stays 0 because no record exists yet.
    EXPECT_EQ(editor->FieldSets().at(key)->ModeEdit, 1);
    EXPECT_EQ(editor->FieldSets().at(key)->IDItem, 0);
    const QStringList fresh = sectionRows(*editor, key);
    // A header plus one row per field of the module, with no date rows, since the record has never
    // been saved.
    ASSERT_EQ(fresh.size(), 1 + fieldCount(kHerbiers));
    EXPECT_TRUE(fresh[1].startsWith(QStringLiteral("0|Numéro|")));
    // The first field of the section is made current.
    ASSERT_TRUE(editor->CurrentField());
    EXPECT_EQ(editor->CurrentField()->Caption(), QStringLiteral("Numéro"));
}

TEST_F(EditorTest, CollapsingClosingAndSingleSectionMode)
{
    Form7* editor = open(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    const QString key = QStringLiteral("7-Herbiers");
    EXPECT_FALSE(editor->IsCollapsed(key));
    // Collapsing keeps only the header row and switches its picture to PictPlus.
    editor->CollapseNode(key);
    EXPECT_TRUE(editor->IsCollapsed(key));
    EXPECT_EQ(sectionRows(*editor, key).size(), 1);
    const int header = editor->ItemRow(key);
    EXPECT_EQ(editor->MSFlexGrid1()->row(header).cells[0].picture,
              QStringLiteral("PictPlus"));
    // Expanding again writes the rows anew; loading the node twice keeps its field set.
    const auto set = editor->FieldSets().at(key);
    QString expand = key;
    editor->LoadNodeEditions(expand);
    editor->FillGrid(expand, false);
    EXPECT_EQ(editor->FieldSets().at(key), set);
    EXPECT_EQ(sectionRows(*editor, key).size(), 5);

    // Closing removes the whole section, header included, and unchecks the node.
    editor->CloseNode(key);
    EXPECT_EQ(editor->ItemRow(key), -1);
    EXPECT_FALSE(checkedKeys(*editor->TreeView1()).contains(key));

    // One section expanded at a time: opening the identification collapses the others.
    editor->Button(QStringLiteral("modesinglenode"))->setChecked(true);
    editor->TreeView1_NodeClick(FindNode(*editor->TreeView1(), QStringLiteral("4-Déterminations")));
    EXPECT_TRUE(editor->IsCollapsed(QStringLiteral("12-Individus")));
    EXPECT_FALSE(editor->IsCollapsed(QStringLiteral("4-Déterminations")));
    EXPECT_EQ(editor->ItemRow(QStringLiteral("12-Individus")), 0);

    // Closing the last sections leaves an empty grid.
    editor->CloseNode(QStringLiteral("4-Déterminations"));
    editor->CloseNode(QStringLiteral("12-Individus"));
    EXPECT_EQ(editor->MSFlexGrid1()->rowCount(), 0);
}

TEST_F(EditorTest, NodesShowChangedInvalidAndLockedRecords)
{
    // Records 7 and 8 are opened together; 8 is the locked one.
    Form7* editor = open(kHerbiers, QStringLiteral("7,8"));
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    const QColor grey = QColor(QRgb(recordeditor::kLockedGrey));
    // A locked record is grey when placed.
    EXPECT_EQ(FindNode(tree, QStringLiteral("8-Herbiers"))->foreground(0).color(), grey);
    EXPECT_NE(FindNode(tree, QStringLiteral("7-Herbiers"))->foreground(0).color(), grey);

    // One state check: which record, whether its required Numéro is cleared first, and the colour
    // and boldness its node should then show.
    struct Case
    {
        QString key;
        bool clearRequired;
        QColor colour;
        bool bold;
    };
    // The cases run in order on the same field sets, so the cleared Numéro from the second case
    // stays cleared afterwards.
    const QList<Case> cases = {
        {QStringLiteral("8-Herbiers"), false, grey, false},
        // Invalid wins over locked, and a changed record is bold.
        {QStringLiteral("8-Herbiers"), true, QColor(Qt::red), true},
        {QStringLiteral("7-Herbiers"), true, QColor(Qt::red), true},
    };
    for (const Case& c : cases) {
        editor->LoadNodeEditions(c.key);
        auto set = editor->FieldSets().at(c.key);
        ASSERT_TRUE(set);
        if (c.clearRequired)
            set->Item(QStringLiteral("Numéro"))->setValue(Variant::null());
        editor->RefreshNodeState(c.key);
        QTreeWidgetItem* node = FindNode(tree, c.key);
        EXPECT_EQ(node->foreground(0).color(), c.colour) << c.key.toStdString();
        EXPECT_EQ(node->font(0).bold(), c.bold) << c.key.toStdString();
        const int header = editor->ItemRow(c.key);
        // The caption cell of the section header turns bold together with the node.
        EXPECT_EQ(editor->MSFlexGrid1()->row(header).cells[1].bold, c.bold);
    }
}

TEST_F(EditorTest, HelpLineTexts)
{
    Form7* editor = open(kHerbiers, QStringLiteral("7,8"));
    ASSERT_TRUE(editor);
    QString key = QStringLiteral("7-Herbiers");
    const int header = editor->ItemRow(key);
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    // Dates.
    editor->SetCurrentItem(key);
    // header+3 and header+4 are the modification and creation date rows, in the order shown in the
    // sections test.
    grid.setCurrentCell(header + 3, 1);
    // With no field key, the help line describes the current grid row, here a read-only date row.
    editor->ShowHelpLine(QString());
    EXPECT_EQ(editor->Picture3()->text(), QStringLiteral("Date de modification de l'objet < Lecture seule >"));
    grid.setCurrentCell(header + 4, 1);
    editor->ShowHelpLine(QString());
    EXPECT_EQ(editor->Picture3()->text(), QStringLiteral("Date de création de l'objet < Lecture seule >"));
    // A required field left empty.
    auto numero = editor->FieldSets().at(key)->Item(QStringLiteral("Numéro"));
    numero->setValue(Variant::null());
    // A required field left empty shows its help text followed by its error, in red.
    editor->ShowHelpLine(numero->key());
    EXPECT_EQ(editor->Picture3()->text(),
              numero->TextHelp() + QStringLiteral(" : < Erreur: ") + numero->TextError() + QStringLiteral(" >"));
    EXPECT_EQ(editor->Picture3()->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A field of a locked record.
    QString locked = QStringLiteral("8-Herbiers");
    // The locked record's section is loaded and filled before one of its fields is asked about.
    editor->LoadNodeEditions(locked);
    editor->FillGrid(locked, false);
    editor->ShowHelpLine(editor->FieldSets().at(locked)->Item(QStringLiteral("Lieu"))->key());
    EXPECT_EQ(editor->Picture3()->text(), QStringLiteral("< Lecture seule > - L'enregistrement est verrouillé"));
    EXPECT_EQ(editor->Picture3()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Its value cells are grey and its rows cannot be entered.
    const int lieu = editor->ItemRow(editor->FieldSets().at(locked)->Item(QStringLiteral("Lieu"))->key());
    // Pointer code 12 is the one that gives the no-drop pointer, so the locked record's values
    // cannot be entered.
    EXPECT_EQ(grid.row(lieu).cells[2].foreground, QColor(QRgb(recordeditor::kLockedGrey)));
    EXPECT_EQ(grid.row(lieu).pointer, 12);
}

TEST_F(EditorTest, TheAddMenuHasOneEntryPerModule)
{
    Form7* editor = open(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    QStringList captions;
    for (QAction* entry : editor->mnuadd()) {
        captions << entry->text();
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    }
    // The add menu lists the two modules in this order, each enabled.
    EXPECT_EQ(captions, QStringList({kDeterminations, kHerbiers}));
    EXPECT_EQ(editor->mnucurrent()->text(), QStringLiteral("Affecter à"));
    EXPECT_EQ(editor->mnucurrent()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(editor->Button(QStringLiteral("save"))->toolTip(), QStringLiteral("Sauvegarde les propriétés en cours"));
    EXPECT_TRUE(editor->Button(QStringLiteral("modecondensed"))->isCheckable());
}

} // namespace recordeditortest

namespace recordeditortest {

// "Affecter à" (Ctrl+L) links the individual to the selected record, and the tree marks
// exactly the linked records.
TEST_F(EditorTest, AssigningARecordMarksItsNode)
{
    Form7* editor = open(QStringLiteral("Déterminations"), QStringLiteral("4"));
    ASSERT_TRUE(editor);
    QTreeWidget& tree = *editor->TreeView1();
    QTreeWidgetItem* identification = FindNode(tree, QStringLiteral("4-Déterminations"));
    ASSERT_TRUE(identification);
    // An overlay of 0 means the node is not marked as linked.
    EXPECT_EQ(NodeOverlay(identification), 0);
    tree.setCurrentItem(identification);
    tree.setFocus();
    // Ctrl+Shift+L does not assign: the individual's Déterminations field stays below 1.
    QTest::keyClick(&tree, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_LT(IndividuFieldValue(12, QStringLiteral("Déterminations")), 1);
    // Ctrl+L sets individual 12's Déterminations field to 4 and marks only that node.
    QTest::keyClick(&tree, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(IndividuFieldValue(12, QStringLiteral("Déterminations")), 4);
    EXPECT_EQ(NodeOverlay(FindNode(tree, QStringLiteral("4-Déterminations"))), 1);
    EXPECT_EQ(NodeOverlay(FindNode(tree, QStringLiteral("7-Herbiers"))), 0);
    // The mark neither moved the selection nor changed the individual on screen.
    EXPECT_EQ(NodeKey(tree.currentItem()), QStringLiteral("4-Déterminations"));
    EXPECT_EQ(editor->CurrentIndividu(), 12);
}

} // namespace recordeditortest

namespace recordeditortest {
namespace {

// Sends a mouse move with no button at the centre of the cell, in viewport coordinates, then reads
// the cursor the grid set; the cell must be visible for its rectangle to mean anything.
Qt::CursorShape pointerOver(recordeditor::Form7& editor, int row, int col)
{
    recordeditor::RecordFieldGrid& grid = *editor.MSFlexGrid1();
    const QPoint at = grid.visualRect(grid.model()->index(row, col)).center();
    QMouseEvent move(QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    return grid.viewport()->cursor().shape();
}

} // namespace

// Headers and link fields show the pointing hand, captions the arrow, the values of a
// locked record and the date rows the no-drop pointer.
// A node reached by the keyboard is shown as a clicked one: the title, the title strip and
// the grid's current record follow the highlighted node.
TEST_F(EditorTest, KeysInTheTreeShowTheNodeTheyReach)
{
    Form7* editor = openShown(kHerbiers, QStringLiteral("7"));
    ASSERT_TRUE(editor);
    recordeditor::RecordTree* tree = editor->TreeView1();
    // All nodes are expanded so that each one has an on-screen rectangle for the click.
    tree->expandAll();
    QTreeWidgetItem* identification = FindNode(*tree, QStringLiteral("4-Déterminations"));
    ASSERT_TRUE(identification);
    // The identification is clicked first so that the key steps start from a node that was reached
    // by clicking.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(identification).center());
    ASSERT_EQ(editor->CurrentRecord().NomModule(), kDeterminations);
    // Up from identification 4 reaches the root, Down returns to 4, and Down again reaches record
    // 7.
    const struct
    {
        Qt::Key key;
        const char* node;
    } steps[] = {{Qt::Key_Up, "12-Individus"}, {Qt::Key_Down, "4-Déterminations"}, {Qt::Key_Down, "7-Herbiers"}};
    for (const auto& step : steps) {
        const QString key = QString::fromUtf8(step.node);
        SCOPED_TRACE(step.node);
        QTest::keyClick(tree, step.key);
        QTreeWidgetItem* reached = tree->currentItem();
        ASSERT_EQ(NodeKey(reached), key);
        const QString module = NodeImageKey(reached);
        // The title is built from the module's object name and the id that leads the key; for
        // example "7-Herbiers" gives "- ID7>".
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Propriétés < ") + ModuleObjectName(module) +
                                             QStringLiteral(" - ID") + QString::number(LeadingID(key)) + QLatin1Char('>'));
        EXPECT_EQ(editor->Picture1()->Text(), reached->text(0));
        EXPECT_EQ(editor->CurrentRecord().NomModule(), module);
        // The grid's current row belongs to the section of the reached node.
        EXPECT_EQ(editor->RowNodeKey(editor->MSFlexGrid1()->currentRow()), key);
        EXPECT_TRUE(tree->hasFocus());
    }
}

TEST_F(EditorTest, ThePointerFollowsTheCodeOfTheRow)
{
    recordeditor::Form7* editor = open(QStringLiteral("Herbiers"), QStringLiteral("8"));
    ASSERT_TRUE(editor);
    recordeditor::RecordFieldGrid& grid = *editor->MSFlexGrid1();
    // The locked record's header comes after the root's section, so its row is above 0.
    const int locked = editor->NodeRow(QStringLiteral("8-Herbiers"));
    ASSERT_GT(locked, 0);
    editor->SetCurrentItem(grid.row(locked + 1).key);
    // On the locked record, the header caption shows the hand, a field caption shows the arrow and
    // a value shows the no-drop pointer.
    EXPECT_EQ(pointerOver(*editor, locked, 1), Qt::PointingHandCursor);
    EXPECT_EQ(pointerOver(*editor, locked + 1, 1), Qt::ArrowCursor);
    EXPECT_EQ(pointerOver(*editor, locked + 1, 2), Qt::ForbiddenCursor);

    editor->SetCurrentItem(grid.row(1).key);
    int link = -1, plain = -1, date = -1;
    // The root section, rows 1 up to the locked header, is scanned for a date row, a link field
    // (pointer 99) and a plain field (pointer 0). A later row of the same kind replaces an earlier
    // one.
    for (int row = 1; row < locked; ++row) {
        if (editor->RowTag(row) == recordeditor::kDateModifyTag)
            date = row;
        else if (editor->RowTag(row) >= 0 && grid.row(row).pointer == 99)
            link = row;
        else if (editor->RowTag(row) >= 0 && grid.row(row).pointer == 0)
            plain = row;
    }
    ASSERT_TRUE(link > 0 && plain > 0 && date > 0);
    // Row 0 is the root's header, whose value cell also shows the hand.
    EXPECT_EQ(pointerOver(*editor, 0, 2), Qt::PointingHandCursor);
    EXPECT_EQ(pointerOver(*editor, link, 2), Qt::PointingHandCursor);
    EXPECT_EQ(pointerOver(*editor, plain, 2), Qt::ArrowCursor);
    EXPECT_EQ(pointerOver(*editor, date, 2), Qt::ForbiddenCursor);
}

// The editor opens inside the main window's work area, however small that is.
TEST_F(EditorTest, TheEditorOpensInsideTheWorkArea)
{
    // The main window is made small so that a default-sized editor would not fit its work area.
    window->resize(520, 420);
    window->show();
    recordeditor::Form7* editor = open(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_TRUE(frame);
    // Sub-windows of a QMdiArea are placed in viewport coordinates, so the area starts at 0,0.
    const QRect area(QPoint(0, 0), frame->mdiArea()->viewport()->size());
    EXPECT_TRUE(area.contains(frame->geometry())) << frame->geometry().x() << "," << frame->geometry().width();
}

// The shared pop-up outlives the editor that showed it: closing the editor hands it,
// hidden, to the main window.
TEST_F(EditorTest, ClosingTheEditorHandsThePopupToTheMainWindow)
{
    window->show();
    recordeditor::Form7* editor = open(QStringLiteral("Herbiers"), QStringLiteral("7"));
    ASSERT_TRUE(editor);
    // Pressing the value cell of the root's "Type Biologique" row and then clicking Picture2 shows
    // the shared pop-up.
    press(*editor, rowOf(*editor, QStringLiteral("12-Individus"), QStringLiteral("Type Biologique")), 2);
    QTest::mousePress(editor->Picture2(), Qt::LeftButton);
    QTest::mouseRelease(editor->Picture2(), Qt::LeftButton);
    // A QPointer becomes null when its object is deleted, so the later checks prove the pop-up
    // outlived the editor.
    QPointer<FrmPopup> alive = editor->PopupEditor();
    ASSERT_TRUE(alive);
    ASSERT_TRUE(alive->isVisible());
    ASSERT_EQ(alive->parentWidget(), editor);
    auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_TRUE(frame);
    // The sub-window is set to delete on close, and deferred deletes are flushed, so the editor is
    // really gone before the registry is counted.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry::OpenRecordEditors().Count(), 0);
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->parentWidget(), window.get());
    EXPECT_FALSE(alive->isVisible());
    popups.unload();
}

} // namespace recordeditortest
