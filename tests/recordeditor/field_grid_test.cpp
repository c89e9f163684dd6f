// The record editor's field grid on its own: rows found by key, sections collapsed, row
// tags and the model's named roles, field rows painted as their field stands, and the
// help line.

#include <gtest/gtest.h>

#include <QApplication>

#include "editing/field.h"
#include "recordeditor/record_field_grid.h"

namespace recordeditortest {
namespace {

using recordeditor::FieldGridModel;
using recordeditor::FieldRow;
using recordeditor::RecordFieldGrid;
using recordeditor::RowKind;

// A header row keys both its own row and its section by the record key.
FieldRow headerRow(const QString& key)
{
    FieldRow row;
    row.kind = RowKind::Header;
    row.key = key;
    row.nodeKey = key;
    return row;
}

// The kind stays at its default, a field row. The position becomes the row's tag, as the role test
// reads.
FieldRow fieldRow(const QString& key, const QString& nodeKey, int position)
{
    FieldRow row;
    row.key = key;
    row.nodeKey = nodeKey;
    row.position = position;
    return row;
}

// A date row carries its record's key as both keys, so it has no key of its own.
FieldRow dateRow(RowKind kind, const QString& nodeKey)
{
    FieldRow row;
    row.kind = kind;
    row.key = nodeKey;
    row.nodeKey = nodeKey;
    return row;
}

// The individual, a stored record expanded with its two dates, a second record collapsed:
//  0 12-Individus | 1 7-Herbiers | 2 Numéro | 3 Lieu | 4 modified | 5 created | 6 8-Herbiers
void fillSections(FieldGridModel& rows)
{
    const QString herbier = QStringLiteral("7-Herbiers");
    // Each row is appended at the end, giving the layout described above.
    for (FieldRow row : {headerRow(QStringLiteral("12-Individus")), headerRow(herbier),
                         fieldRow(QStringLiteral("31-key"), herbier, 0),
                         fieldRow(QStringLiteral("32-key"), herbier, 1), dateRow(RowKind::DateModify, herbier),
                         dateRow(RowKind::DateCreate, herbier), headerRow(QStringLiteral("8-Herbiers"))})
        rows.insertRow(rows.rowCount(), row);
}

// itemRow matches a row's own key, and nodeRow returns the header of the section that holds the
// key. moduleRow returns the row of a shown key, or else the first header of the module named
// after the dash.
TEST(FieldGridModelTest, RowsAreFoundByTheirKeyAndTheirSection)
{
    FieldGridModel rows;
    fillSections(rows);
    struct Case
    {
        const char* key;
        int item;
        int node;
        int module;
    };
    const Case cases[] = {
        {"12-Individus", 0, 0, 0},
        {"7-Herbiers", 1, 1, 1},
        {"32-key", 3, 1, 3},
        {"8-Herbiers", 6, 6, 6},
        // Another record of a shown module finds the module's first section.
        {"9-Herbiers", -1, -1, 1},
        {"N2-Herbiers", -1, -1, 1},
        {"3-Déterminations", -1, -1, -1},
        {"", -1, -1, -1},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(rows.itemRow(key), c.item);
        // The -1 passed to nodeRow names no current row.
        EXPECT_EQ(rows.nodeRow(key, -1), c.node);
        EXPECT_EQ(rows.moduleRow(key), c.module);
    }
}

// Inserting a header at row 1 shifts every later row by one: "32-key" moves from row 3 to 4, and
// the first "Herbiers" section from 1 to 2. Removing it shifts them back.
TEST(FieldGridModelTest, TheIndexFollowsInsertedRemovedAndRekeyedRows)
{
    FieldGridModel rows;
    fillSections(rows);
    rows.insertRow(1, headerRow(QStringLiteral("4-Déterminations")));
    EXPECT_EQ(rows.itemRow(QStringLiteral("4-Déterminations")), 1);
    EXPECT_EQ(rows.moduleRow(QStringLiteral("5-Déterminations")), 1);
    EXPECT_EQ(rows.itemRow(QStringLiteral("32-key")), 4);
    EXPECT_EQ(rows.moduleRow(QStringLiteral("5-Herbiers")), 2);
    rows.removeRow(1);
    EXPECT_EQ(rows.itemRow(QStringLiteral("4-Déterminations")), -1);
    EXPECT_EQ(rows.moduleRow(QStringLiteral("5-Déterminations")), -1);
    EXPECT_EQ(rows.itemRow(QStringLiteral("32-key")), 3);
    // A header passed over to another record of its module answers to the new key only.
    rows.change(6, [](FieldRow& row) {
        row.key = QStringLiteral("9-Herbiers");
        row.nodeKey = row.key;
    });
    EXPECT_EQ(rows.itemRow(QStringLiteral("8-Herbiers")), -1);
    EXPECT_EQ(rows.itemRow(QStringLiteral("9-Herbiers")), 6);
    rows.clear();
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.itemRow(QStringLiteral("7-Herbiers")), -1);
}

// With two headers for "7-Herbiers", the second argument picks the header at that row when it
// matches. Row 3 is a field row, so the first header, row 1, answers.
TEST(FieldGridModelTest, TheCurrentHeaderIsPreferredAndDateRowsAreNeverItems)
{
    FieldGridModel rows;
    fillSections(rows);
    // Two sections of the same key: the current one answers, else the first.
    rows.insertRow(rows.rowCount(), headerRow(QStringLiteral("7-Herbiers")));
    EXPECT_EQ(rows.nodeRow(QStringLiteral("7-Herbiers"), 7), 7);
    EXPECT_EQ(rows.nodeRow(QStringLiteral("7-Herbiers"), 3), 1);
    // A date row is keyed by its record: found as part of the section, never as an item.
    FieldGridModel alone;
    alone.insertRow(0, headerRow(QStringLiteral("2-Herbiers")));
    alone.insertRow(1, dateRow(RowKind::DateModify, QStringLiteral("1-Herbiers")));
    EXPECT_EQ(alone.itemRow(QStringLiteral("1-Herbiers")), -1);
    // The date row is found through the header above it, "2-Herbiers", even though that header's
    // key differs.
    EXPECT_EQ(alone.nodeRow(QStringLiteral("1-Herbiers"), -1), 0);
}

// A header is collapsed when the next row is not one of its field rows. "12-Individus" is followed
// directly by a header, so it counts as collapsed. A field key answers for its section.
TEST(FieldGridModelTest, ASectionIsCollapsedUnlessAFieldRowFollowsItsHeader)
{
    FieldGridModel rows;
    fillSections(rows);
    EXPECT_FALSE(rows.isCollapsed(QStringLiteral("7-Herbiers"), -1));
    EXPECT_FALSE(rows.isCollapsed(QStringLiteral("31-key"), -1));
    EXPECT_TRUE(rows.isCollapsed(QStringLiteral("12-Individus"), -1));
    // The last row, a key not shown and no key.
    EXPECT_TRUE(rows.isCollapsed(QStringLiteral("8-Herbiers"), -1));
    EXPECT_TRUE(rows.isCollapsed(QStringLiteral("5-Herbiers"), -1));
    EXPECT_TRUE(rows.isCollapsed(QString(), -1));
}

// Every column answers the same roles. RecordKeyRole gives the section's key, so field and date
// rows report "7-Herbiers".
TEST(FieldGridModelTest, RowsAnswerTheirTagKeysAndPointerByNamedRoles)
{
    FieldGridModel rows;
    fillSections(rows);
    // The pointer is set by hand on row 3 so that a non-zero value can be read back.
    rows.change(3, [](FieldRow& row) { row.pointer = 12; });
    struct Case
    {
        int row;
        int tag;
        RowKind kind;
        const char* key;
        int pointer;
    };
    const Case cases[] = {
        {1, recordeditor::kHeaderTag, RowKind::Header, "7-Herbiers", 0},
        {2, 0, RowKind::Field, "31-key", 0},
        {3, 1, RowKind::Field, "32-key", 12},
        {4, recordeditor::kDateModifyTag, RowKind::DateModify, "7-Herbiers", 0},
        {5, recordeditor::kDateCreateTag, RowKind::DateCreate, "7-Herbiers", 0},
    };
    EXPECT_EQ(rows.columnCount(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        for (int col = 0; col < rows.columnCount(); ++col) {
            const QModelIndex at = rows.index(c.row, col);
            EXPECT_EQ(at.data(recordeditor::RowTagRole).toInt(), c.tag);
            EXPECT_EQ(at.data(recordeditor::RowKindRole).toInt(), int(c.kind));
            EXPECT_EQ(at.data(recordeditor::FieldKeyRole).toString(), QString::fromUtf8(c.key));
            EXPECT_EQ(at.data(recordeditor::RecordKeyRole).toString(), QStringLiteral("7-Herbiers"));
            EXPECT_EQ(at.data(recordeditor::PointerCodeRole).toInt(), c.pointer);
        }
    }
    // Rows out of range read as an empty field row.
    EXPECT_EQ(rows.row(-1).tag(), 0);
    EXPECT_TRUE(rows.row(99).key.isEmpty());
}

TEST(RecordFieldGridTest, CollapsingASectionRemovesItsRowsUpToTheNextHeader)
{
    RecordFieldGrid grid;
    fillSections(grid.rows());
    // Collapsing row 1 removes rows 2 to 5, the two fields and both dates. This leaves rows 0, 1
    // and the former row 6, which is now row 2. The header gets the "PictPlus" picture.
    grid.collapseSection(1);
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.row(1).cells[0].picture, QStringLiteral("PictPlus"));
    EXPECT_FALSE(grid.model()->index(1, 0).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(grid.row(2).key, QStringLiteral("8-Herbiers"));
    EXPECT_TRUE(grid.isCollapsed(QStringLiteral("7-Herbiers")));
    EXPECT_EQ(grid.itemRow(QStringLiteral("32-key")), -1);
    // The last section has nothing under it to remove.
    grid.collapseSection(2);
    EXPECT_EQ(grid.rowCount(), 3);
}

TEST(RecordFieldGridTest, AHeaderIsWrittenOverItsRowAndSpansTheCaptionAndValue)
{
    RecordFieldGrid grid;
    fillSections(grid.rows());
    grid.setPicture(6, 1, QStringLiteral("PictLocked"));
    // Rewrites the existing row 6 in place. The row takes the new key as both keys, pointer 99 and
    // a bold value cell, becomes the current row, and spans columns 1 and 2.
    grid.writeHeader(6, QStringLiteral("9-Herbiers"), QStringLiteral("Herbier: 9"), true);
    const FieldRow& written = grid.row(6);
    EXPECT_EQ(written.tag(), recordeditor::kHeaderTag);
    EXPECT_EQ(written.key, QStringLiteral("9-Herbiers"));
    EXPECT_EQ(written.nodeKey, QStringLiteral("9-Herbiers"));
    EXPECT_EQ(written.pointer, 99);
    EXPECT_EQ(written.cells[1].text, QStringLiteral("Herbier: 9"));
    EXPECT_TRUE(written.cells[3].bold);
    // What the header showed besides its text stays: the lock picture goes with the lock.
    EXPECT_EQ(written.cells[1].picture, QStringLiteral("PictLocked"));
    EXPECT_EQ(grid.currentRow(), 6);
    EXPECT_EQ(grid.columnSpan(6, 1), 2);
    EXPECT_EQ(grid.itemRow(QStringLiteral("9-Herbiers")), 6);
}

TEST(RecordFieldGridTest, HeaderButtonsAreDrawnOnHeadersButTheFirstRow)
{
    RecordFieldGrid grid;
    fillSections(grid.rows());
    // The range covers every row. Only rows 1 and 6 are headers that are not the first row, so
    // only they get the picture, while field and date rows get none.
    grid.setHeaderButtons(0, grid.rowCount() - 1, QStringLiteral("PictClose"));
    for (int row = 0; row < grid.rowCount(); ++row)
        EXPECT_EQ(grid.row(row).cells[3].picture,
                  row == 1 || row == 6 ? QStringLiteral("PictClose") : QString())
            << row;
}

TEST(RecordFieldGridTest, AFieldRowIsPaintedAsItsFieldStands)
{
    RecordFieldGrid grid;
    fillSections(grid.rows());
    const QColor grey = QColor(QRgb(recordeditor::kLockedGrey));
    Cl_Edition value;
    value.setCaption(QStringLiteral("Lieu"));
    value.setCtype(ct_texte);
    value.setAllowNull(true);
    value.setMenuFlags(recordeditor::cf_Marked);
    // The cf_Marked menu flag gives the "PictChecked" picture. With the record unlocked, the
    // pointer stays 0 and the value keeps its colour.
    grid.paintField(3, value, false);
    EXPECT_EQ(grid.row(3).cells[0].picture, QStringLiteral("PictChecked"));
    EXPECT_EQ(grid.row(3).pointer, 0);
    EXPECT_NE(grid.row(3).cells[2].foreground, grey);
    // In a locked record the value greys and the pointer forbids; a link keeps its hand.
    grid.paintField(3, value, true);
    EXPECT_EQ(grid.row(3).cells[2].foreground, grey);
    EXPECT_EQ(grid.row(3).pointer, 12);
    Cl_Edition link;
    link.setCtype(ct_lsliens);
    link.setLocked(true);
    // A ct_lsliens field is underlined and italic with pointer 99, even when locked. It is not
    // marked, so it has no picture.
    grid.paintField(2, link, false);
    EXPECT_EQ(grid.row(2).pointer, 99);
    EXPECT_TRUE(grid.row(2).cells[1].underline);
    EXPECT_TRUE(grid.row(2).cells[1].italic);
    EXPECT_EQ(grid.row(2).cells[2].foreground, grey);
    EXPECT_EQ(grid.row(2).cells[0].picture, QString());
}

TEST(RecordFieldGridTest, ThePointerFollowsTheRowKindTheColumnAndTheRecordLock)
{
    RecordFieldGrid grid;
    fillSections(grid.rows());
    grid.rows().change(3, [](FieldRow& row) { row.pointer = 12; });
    struct Case
    {
        int row;
        int col;
        bool locked;
        int pointer;
    };
    // Header rows get 99 in the value column, and field captions in column 1 get 0. A field value
    // gets 12 only when the record is locked or the row already holds 12. Rows out of range get 0.
    const Case cases[] = {
        {1, 2, false, 99}, {2, 1, true, 0}, {2, 2, false, 0}, {2, 2, true, 12},
        {3, 2, false, 12}, {-1, 2, true, 0}, {99, 2, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.pointerAt(c.row, c.col, c.locked), c.pointer) << c.row << ',' << c.col << ',' << c.locked;
}

TEST(RecordFieldGridTest, TheHelpLineTellsReadOnlyLockedAndWrongFields)
{
    const QColor text(Qt::black);
    // Date rows and headers need no field: the tag alone chooses the text.
    EXPECT_EQ(recordeditor::HelpLineOf(nullptr, false, recordeditor::kDateCreateTag, text).text,
              QStringLiteral("Date de création de l'objet < Lecture seule >"));
    EXPECT_EQ(recordeditor::HelpLineOf(nullptr, false, recordeditor::kDateModifyTag, text).text,
              QStringLiteral("Date de modification de l'objet < Lecture seule >"));
    EXPECT_TRUE(recordeditor::HelpLineOf(nullptr, false, recordeditor::kHeaderTag, text).text.isEmpty());

    Cl_Edition field;
    field.setCtype(ct_texte);
    field.setAllowNull(true);
    field.setTextHelp(QStringLiteral("Le lieu"));
    struct Case
    {
        bool recordLocked;
        bool fieldLocked;
        const char* error;
        const char* text;
        QColor colour;
    };
    const Case cases[] = {
        {false, false, "", "Le lieu", text},
        {true, false, "", "< Lecture seule > - L'enregistrement est verrouillé", QColor(Qt::blue)},
        {false, true, "Clé", "Clé < Verrouillé par la base > ", QColor(Qt::blue)},
        {false, false, "Trop long", "Le lieu : < Erreur: Trop long >", QColor(Qt::red)},
    };
    // The same field is reused, so each case sets both the lock and the error to keep the cases
    // from carrying over.
    for (const Case& c : cases) {
        field.setLocked(c.fieldLocked);
        field.setTextError(QString::fromUtf8(c.error));
        const recordeditor::HelpLine line = recordeditor::HelpLineOf(&field, c.recordLocked, 0, text);
        EXPECT_EQ(line.text, QString::fromUtf8(c.text));
        EXPECT_EQ(line.colour, c.colour) << c.text;
    }
    // The field still holds the last case's error "Trop long". Even so, a label in a locked record
    // shows its help with "< Lecture seule > " and no error.
    field.setCtype(ct_label);
    EXPECT_EQ(recordeditor::HelpLineOf(&field, true, 0, text).text, QStringLiteral("Le lieu < Lecture seule > "));
}

} // namespace
} // namespace recordeditortest
