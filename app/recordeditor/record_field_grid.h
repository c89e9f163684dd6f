#pragma once

// The record editor's field grid: one section per shown record, a header row with the
// record's node text, then, once expanded, a row per field (caption and value) and, for a
// stored record, its two read-only date rows. Each row is a typed FieldRow held by
// FieldGridModel, which finds rows by key through an index; RecordFieldGrid is the view
// that shows the model, with the column widths, row heights and pictures of the grid.
//
// Columns: 0 the section's and the field's marks, 1 the caption, 2 the value (spanning
// column 3 on fields and date rows), 3 the header's button.

#include <array>
#include <vector>

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QTableView>

class Cl_Edition;

namespace recordeditor {

// Row tags of the field grid: a field row's tag is the field's position in its set.
inline constexpr int kHeaderTag = -1;
inline constexpr int kDateModifyTag = -10000;
inline constexpr int kDateCreateTag = -20000;
// The template mark of a field's flags.
inline constexpr qint32 cf_Marked = 0x200000;
// The grey of read-only values and of locked records.
inline constexpr QRgb kLockedGrey = 0xC8C8C8;

// Named roles of the field grid's model, answered on every column.
inline constexpr int RowTagRole = Qt::UserRole + 10;
// The picture of a cell, by its name ("PictPlus", "PictMoins", ..., "thumbnail").
inline constexpr int PictureRole = Qt::UserRole + 11;
inline constexpr int RowKindRole = Qt::UserRole + 13;
// The field's key; the node key on a header or date row.
inline constexpr int FieldKeyRole = Qt::UserRole + 14;
// The node key of the row's record.
inline constexpr int RecordKeyRole = Qt::UserRole + 15;
// The pointer code: 0 the arrow, 12 no-drop (read-only), 99 a pointing hand (header, link).
inline constexpr int PointerCodeRole = Qt::UserRole + 16;

enum class RowKind { Header, Field, DateModify, DateCreate };

// A cell as the grid draws it.
struct FieldCell
{
    QString text;
    // The name of the cell's picture ("PictPlus", ..., "thumbnail"), and what is drawn.
    QString picture;
    QIcon icon;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Invalid or no brush: the view's own.
    QColor foreground;
    QBrush background;
};

struct FieldRow
{
    RowKind kind = RowKind::Field;
    // The field's key; the node key on a header or date row.
    QString key;
    // The node key of the record whose section holds the row.
    QString nodeKey;
    // The field's position in its record's field set.
    int position = 0;
    // The pointer code over the value: 0 the arrow, 12 no-drop, 99 a pointing hand.
    int pointer = 0;
    // The width of the value text in twips; 0 has the row measured whatever its width
    // (rich texts, thumbnails, empty values).
    qint32 valueWidth = 0;
    std::array<FieldCell, 4> cells;

    // kHeaderTag, kDateModifyTag or kDateCreateTag; a field row's position.
    int tag() const;
};

// The picture of a cell by its name; null for no known name.
QIcon GridPicture(const QString& name);

class FieldGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The row at an index; rows out of range read as an empty field row of tag 0.
    const FieldRow& row(int index) const;
    void insertRow(int at, FieldRow row);
    void removeRow(int at);
    void clear();
    // Changes a row in place and redraws it.
    template <typename Change>
    void change(int index, Change&& edit)
    {
        if (index < 0 || index >= int(m_rows.size()))
            return;
        const QString key = m_rows[size_t(index)].key;
        const RowKind kind = m_rows[size_t(index)].kind;
        edit(m_rows[size_t(index)]);
        if (m_rows[size_t(index)].key != key || m_rows[size_t(index)].kind != kind)
            m_indexed = false;
        emit dataChanged(this->index(index, 0), this->index(index, 3));
    }

    // The first header or field row of that key, by the index; -1 when none. Date rows are
    // never found.
    int itemRow(const QString& key) const;
    // The header of the section that holds key (a node key or a field key): the row
    // current when it is that header, else the header above the first row of that key;
    // -1 when none.
    int nodeRow(const QString& key, int current) const;
    // The row of key when after the first row; else the first row of a key of the same
    // module; -1 when none.
    int moduleRow(const QString& key) const;
    // True unless a field row follows the section's header.
    bool isCollapsed(const QString& key, int current) const;

private:
    void reindex() const;

    std::vector<FieldRow> m_rows;
    // Key -> the first header or field row of that key, and the first row of any kind;
    // each "-" ending of a key -> the first row whose key ends so. Rebuilt when rows moved
    // or changed key.
    mutable QHash<QString, int> m_items;
    mutable QHash<QString, int> m_anyRows;
    mutable QHash<QString, int> m_endings;
    mutable bool m_indexed = true;
};

class RecordFieldGrid : public QTableView
{
public:
    explicit RecordFieldGrid(QWidget* parent = nullptr);

    FieldGridModel& rows() { return m_model; }
    const FieldGridModel& rows() const { return m_model; }
    const FieldRow& row(int index) const { return m_model.row(index); }
    int rowCount() const { return m_model.rowCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    // Scrolls a row to the top of the view; a row out of range leaves the view as it is.
    void scrollRowToTop(int row);

    int tag(int row) const { return m_model.row(row).tag(); }
    int itemRow(const QString& key) const { return m_model.itemRow(key); }
    int nodeRow(const QString& key) const { return m_model.nodeRow(key, currentRow()); }
    int moduleRow(const QString& key) const { return m_model.moduleRow(key); }
    bool isCollapsed(const QString& key) const { return m_model.isCollapsed(key, currentRow()); }

    // Makes row current and writes over it the section header of a node key and its text.
    void writeHeader(int row, const QString& key, const QString& text, bool bold);
    // Inserts the row of a field of a record's section; the width of its caption, in twips.
    qint32 insertField(int row, Cl_Edition& field, const QString& nodeKey, int position);
    // Inserts a read-only date row of a stored record; the width of its label, in twips.
    qint32 insertDateRow(int row, RowKind kind, const QString& nodeKey, const QString& label, const QString& date);
    // Draws a field row as its field stands: value, template mark, caption and pointer; the
    // value is read-only for a locked field or record, and a refused entry stays in red.
    void paintField(int row, Cl_Edition& field, bool recordLocked);
    // What a field's value cell shows: a refused entry as it was typed, else the formatted value.
    static QString ValueText(Cl_Edition& field);
    // Shows a field row's caption and value again.
    void setFieldText(int row, const QString& caption, const QString& value);
    // Removes the field and date rows under the header.
    void collapseSection(int header);
    // Names and draws a cell's picture; an empty or unknown name draws none.
    void setPicture(int row, int column, const QString& name);
    // Greys the value of a read-only row, whose pointer turns to no-drop; row 0 is left as is.
    void setRowReadOnly(int row, bool readOnly);
    // The button picture of column 3 on the headers between from and to, never row 0.
    void setHeaderButtons(int from, int to, const QString& picture);

    // The widest caption measured so far, in twips.
    void setWidestCaption(qint32 twips);
    // The caption column fits the widest caption of the fields after the first of their
    // set; the value column takes the rest.
    void autoFitColumns();
    // The value column takes what the other columns leave of the grid's width.
    void fitValueColumn();
    // One row when row is above 0, every row otherwise: as high as its wrapped text.
    void adjustRowHeights(int row);
    // The width of a text in the grid's font, in twips.
    qint32 textWidth(const QString& text) const;
    // The field row Tab (forward) or Shift+Tab moves to from a row, skipping headers and
    // dates; the row itself when there is none that way.
    int fieldRowAfter(int current, bool forward) const;
    // The pointer code over a cell: headers and links a hand, captions the arrow, values
    // no-drop in a locked record, else the row's own.
    int pointerAt(int row, int column, bool recordLocked) const;

private:
    FieldGridModel m_model;
    qint32 m_widestCaption = 0;
};

// The help line under the grid for the current field (null on a header or date row,
// whose tag tells the date rows apart), and the colour it is printed in.
struct HelpLine
{
    QString text;
    QColor colour;
};
HelpLine HelpLineOf(Cl_Edition* field, bool recordLocked, int currentTag, const QColor& windowText);

} // namespace recordeditor
