#pragma once

// The window-free heart of the tree grid (FlexGridH): a store of keyed items (parent,
// children in the order they were attached, caption, check and expanded flags, a tag)
// under a root "00-00", and the grid rows that show them, one row per item in depth-first
// order. The store is the master of parentage, captions and flags; the rows are the
// master of the order among siblings: moves reorder rows without touching the store's
// child order, so Text, KeyFirstChild and KeyNext follow the rows while CopyFromItem
// follows the store.
//
// Grid columns: 0 check, 1 key (hidden), 2 to 9 one per level with the plus or minus
// picture, 10 the caption (user column 0), 10 + k user column k. An item's caption fills
// the cells from its level + 3 to column 10, which the view draws as one cell. Widths and
// heights are in twips.

#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

namespace treegrid {

// What a cell shows besides its text.
enum class Picture { None, Plus, Minus, Checked };

// Font and alignment of one cell; alignment uses the grid codes 0 to 9, -1 for the column's.
struct CellFormat
{
    bool bold = false;
    bool italic = false;
    bool strikeThrough = false;
    bool underline = false;
    double fontSize = 0; // 0: the grid's font size
    int alignment = -1;
};

// A refused move: the number and the description the caller gets.
struct Refusal
{
    qint32 number = 0;
    QString description;
};

// The cycle error of a new parent that is the item itself or one of its descendants.
constexpr qint32 kCyclicMove = 35614;
// A move that would put an item beyond the last level column.
constexpr qint32 kTooDeepMove = 35615;

class TreeGridCore
{
public:
    static constexpr int kLevelCols = 8;
    static constexpr int ColKey = 1;
    static constexpr int ColFirstLevel = 2;
    static constexpr int ColFirstCaption = ColFirstLevel + 1;
    static constexpr int ColCaption = 1 + 1 + kLevelCols;
    static inline const QString kRootKey = QStringLiteral("00-00");

    // pictureWidth: the width of the plus and minus pictures; separatorWidth: the width S
    // of the header bar's leftmost box and of every separator.
    explicit TreeGridCore(int pictureWidth = 240, int separatorWidth = 60);

    // Hooks the view sets. RowCopy may change the proposed key of a copy.
    std::function<void(const QString& fromKey, QString& toKey)> onRowCopy;
    // The selection-change handling: SelChange, repaint, RowColChange.
    std::function<void()> onSelectionChange;
    // The header bar is to be laid out again (labels added, removed or resized).
    std::function<void()> onHeaderChanged;
    // Items, rows or cells changed, by whoever holds the core: the view shows them again.
    // Reported once for each outermost change or batch.
    std::function<void()> onItemsChanged;

    // The changes made while a batch lives are reported once, when the outermost ends.
    class ChangeBatch
    {
    public:
        explicit ChangeBatch(TreeGridCore& core) : m_core(core) { ++m_core.m_changing; }
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        TreeGridCore& m_core;
    };

    // Items, keys and rows.
    void AddRow(const QString& KeyRowParent, bool Child, const QString& Texte, const QString& key);
    void RemoveItem(const QString& key);
    void Clear();
    bool Expanded(const QString& key) const;
    void setExpanded(const QString& key, bool isExpanded);
    QString KeyRow(int Row) const;
    QString KeyParent(const QString& KeyRowItem) const;
    QString KeyFirstChild(const QString& KeyRowItem) const;
    QString KeyNext(const QString& KeyRowItem) const;
    // A value made only of digits is a row; anything else a key.
    int RowLevel(const QString& RowKeyIndex) const;
    QString TextMatrix(const QString& key, int col) const;
    void setTextMatrix(const QString& key, int col, const QString& Text);

    // Moving, copying and text.
    QString Text() const;
    void setText(const QString& NewTabText);
    void CopyFromItem(const QString& FromKeyRowItem, const QString& ToKeyRowParent);
    std::optional<Refusal> MoveItem(const QString& KeyRowItem, const QString& KeyNewParent);
    void MoveRowItem(const QString& KeyRowItem, bool Backward);

    // Rows, columns and the current cell.
    int Rows() const;
    int GridRows() const { return int(m_rows.size()); }
    int GridCols() const { return m_gridCols; }
    // User columns: the labels of the header bar.
    int Cols() const { return int(m_labels.size()); }
    void setCols(int nbCols);
    int Row() const { return m_row; }
    void setRow(int row);
    int GridCol() const { return m_col; }
    // Makes a cell current; the selection shrinks to it.
    void setGridCol(int col);
    // The far column of the selection along the current row.
    int ColSel() const { return m_colSel; }
    void setColSel(int col) { m_colSel = col; }
    // The user column of the current cell; a tree-part cell reads 0.
    int col() const;
    void setCol(int value);
    QString SelectedItem() const { return KeyRow(m_row); }
    void setSelectedItem(const QString& key);
    // Runs the view's selection-change handling.
    void selectionChange();

    // The current cell's format. Each read and write first stretches the selection over
    // the caption span when the current cell lies in the tree part, so that a change
    // there reaches the whole merged caption; the far column then becomes current.
    CellFormat ReadCellFormat();
    void WriteCellFormat(const std::function<void(CellFormat&)>& change);
    CellFormat Format(int row, int column) const;
    // The current cell's text, the current column raised to the caption column at least;
    // the write changes that one cell, not the caption span nor the item's text.
    QString CellText();
    void setCellText(const QString& text);

    // Column alignment by user column; 0 sets every column a caption can span.
    int ColAlignment(int c) const;
    void setColAlignment(int c, int alignment);
    qint32 ColData(int c) const;
    void setColData(int c, qint32 value);

    // Widths in twips: a user column's grid width includes the separator S.
    int ColWidth(int c) const;
    void setColWidth(int c, int NewWidth);
    int GridColWidth(int column) const;
    void setGridColWidth(int column, int width);
    int SeparatorWidth() const { return m_separator; }
    int PictureWidth() const { return m_picture; }
    // Header labels: text, left edge and width; separator i + 1 lies right of label i.
    QString ColText(int c) const;
    void setColText(int c, const QString& text);
    int LabelLeft(int i) const;
    int LabelWidth(int i) const;
    int SeparatorLeft(int k) const;

    bool RowChecked(const QString& key) const;
    void setRowChecked(const QString& key, bool checked);
    qint32 RowData(const QString& key) const;
    void setRowData(const QString& key, qint32 value);
    // -1: the standard height; 0: hidden.
    int RowHeight(const QString& key) const;
    void setRowHeight(const QString& key, int height);
    int GridRowHeight(int row) const;
    bool RowHidden(int row) const { return GridRowHeight(row) == 0; }
    int RowHeightMin() const { return m_rowHeightMin; }
    void setRowHeightMin(int height) { m_rowHeightMin = height; }

    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    Picture CellPicture(int row, int column) const;
    bool MergeRow(int row) const;

    int RowOfKey(const QString& key) const;
    int LevelOfKey(const QString& key) const;
    int LevelOfRow(int row) const;
    int LastRowOfItem(int row) const;

    // The store, for the view and the tests.
    bool HasItem(const QString& key) const { return m_nodes.contains(key); }
    int NodeCount() const { return int(m_nodes.size()); }
    QString Tag(const QString& key) const;
    // The keys below an item in depth-first pre-order, each item's children in the order
    // they were attached.
    QStringList NodePath(const QString& key) const;

private:
    struct Node
    {
        QString parent; // empty for the root
        QStringList children;
        QString text;
        bool checked = false;
        bool expanded = false;
        QString tag;
    };
    struct GridRow
    {
        QStringList cells;
        QHash<int, Picture> pictures;
        QHash<int, CellFormat> formats;
        int height = -1;
        bool merge = false;
        qint32 data = 0;
    };

    static QString NewAutoKey();
    bool addNode(const QString& parent, const QString& key, const QString& text);
    void removeNode(const QString& key);
    bool isInside(const QString& key, const QString& ancestor) const;
    void setParent(const QString& key, const QString& parent);
    void RowPosition(int row, int index);
    void writeCaption(int row, int level, const QString& caption);
    void setPicture(int row, int column, Picture picture);
    void setCurrent(int row, int column);
    int shownHeight() const { return m_rowHeightMin > 0 ? m_rowHeightMin : -1; }
    void layoutLabels(int from);
    void SelectCaptionSpan();

    QHash<QString, Node> m_nodes;
    std::vector<GridRow> m_rows;
    int m_gridCols = ColCaption + 2;
    std::vector<int> m_widths;
    std::vector<int> m_alignments;
    std::vector<qint32> m_colData;
    int m_colSel = 0;
    struct Label
    {
        QString text;
        int left = 0;
        int width = 0;
    };
    std::vector<Label> m_labels;
    int m_row = 0;
    int m_col = 0;
    int m_picture;
    int m_separator;
    int m_rowHeightMin = 0;
    int m_changing = 0;
};

} // namespace treegrid
