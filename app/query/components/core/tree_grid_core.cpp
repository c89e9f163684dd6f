/*
 * Keeps a tree of keyed items and, beside it, a flat list of grid rows that shows those items
 * depth-first. Each item's row holds its key in ColKey, its caption repeated from its level's
 * first caption column up to ColCaption, and its extra texts in the columns after ColCaption.
 * Levels are not stored but counted along the parent chain, and a key's row is found by scanning
 * the rows, so both stay correct after rows are reordered. Mutating methods open a ChangeBatch,
 * and onItemsChanged fires once, when the outermost batch ends. User column c is grid column
 * ColCaption + c, with column 0 standing for the whole tree area; m_labels holds one header label
 * per user column.
 */
#include "query/components/core/tree_grid_core.h"

#include <algorithm>
#include <cmath>

#include "common/list_helpers.h"
#include "common/messages.h"

namespace treegrid {

namespace {

const QString kTab = QStringLiteral("\t");
const QString kLineEnd = QStringLiteral("\r\n");

// An empty string is not all digits, so RowLevel never reads an empty key as a row number.
bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Every per-column vector starts with ColCaption + 2 entries, so the caption column exists before
// setCols is ever called.
TreeGridCore::TreeGridCore(int pictureWidth, int separatorWidth)
    : m_widths(std::size_t(ColCaption + 2), 0),
      m_alignments(std::size_t(ColCaption + 2), 0),
      m_colData(std::size_t(ColCaption + 2), 0),
      m_picture(pictureWidth), m_separator(separatorWidth)
{
    // The rows a form designer sees until the first Clear or AddRow.
    m_widths[0] = m_picture;
    m_widths[ColKey] = 0;
    m_rows.resize(4);
    for (GridRow& row : m_rows) {
        row.cells = QStringList(m_gridCols, QString());
        row.merge = true;
    }
    m_rows[0].pictures.insert(2, Picture::Minus);
    m_rows[1].pictures.insert(3, Picture::Minus);
    // Sample rows 1, 2 and 3 get captions starting at columns 3, 4 and 5, and each level column
    // gets one picture's width.
    for (int c = ColFirstLevel; c <= ColCaption; ++c) {
        m_widths[std::size_t(c - 1)] = m_picture;
        if (c > 2)
            m_rows[1].cells[c] = QStringLiteral("Exemple de Noeud 1");
        if (c > 3)
            m_rows[2].cells[c] = QStringLiteral("Exemple de Noeud 2");
        if (c > 4)
            m_rows[3].cells[c] = QStringLiteral("Exemple de Noeud 3");
    }
    // The key column is set to zero width again because the loop writes widths at c - 1, which may
    // be the key column; this keeps it hidden.
    m_widths[ColKey] = 0;
    m_labels.push_back(Label{QStringLiteral("Titre"), m_separator, 0});
    layoutLabels(0);
}

TreeGridCore::ChangeBatch::~ChangeBatch()
{
    // Only the outermost batch brings the count to zero, so nested mutating calls report a single
    // change.
    if (--m_core.m_changing == 0 && m_core.onItemsChanged)
        m_core.onItemsChanged();
}

QString TreeGridCore::NewAutoKey()
{
    // The "-KeyAuto" suffix keeps these keys from being all digits, so RowLevel reads them as
    // keys, not row numbers.
    return QString::number(NextSequence()) + QStringLiteral("-KeyAuto");
}

// ---- the store ----

bool TreeGridCore::addNode(const QString& parent, const QString& key, const QString& text)
{
    // Refuses an empty key, a key already present, and a named parent that does not exist. An
    // empty parent makes a node with no parent, which is how Clear makes the root.
    if (key.isEmpty() || m_nodes.contains(key) || (!parent.isEmpty() && !m_nodes.contains(parent)))
        return false;
    Node node;
    node.parent = parent;
    node.text = text;
    m_nodes.insert(key, node);
    // Children are kept in insertion order; NodePath follows that order, not the order of the grid
    // rows.
    if (!parent.isEmpty())
        m_nodes[parent].children.append(key);
    return true;
}

void TreeGridCore::removeNode(const QString& key)
{
    const auto found = m_nodes.constFind(key);
    if (found == m_nodes.constEnd())
        return;
    // Copies the node because the recursive calls remove entries from this node's children list
    // while it is being walked.
    const Node node = *found;
    for (const QString& child : node.children)
        removeNode(child);
    if (m_nodes.contains(node.parent))
        m_nodes[node.parent].children.removeOne(key);
    m_nodes.remove(key);
}

bool TreeGridCore::isInside(const QString& key, const QString& ancestor) const
{
    // The walk starts at the key itself, so an item counts as inside itself; it stops after the
    // node whose parent is empty.
    for (QString k = key; !k.isEmpty(); k = m_nodes.value(k).parent) {
        if (k == ancestor)
            return true;
    }
    return false;
}

void TreeGridCore::setParent(const QString& key, const QString& parent)
{
    // Uses operator[], so both key and parent must already be nodes; MoveItem checks this before
    // calling.
    Node& node = m_nodes[key];
    if (m_nodes.contains(node.parent))
        m_nodes[node.parent].children.removeOne(key);
    node.parent = parent;
    m_nodes[parent].children.append(key);
}

QString TreeGridCore::Tag(const QString& key) const
{
    return m_nodes.value(key).tag;
}

QStringList TreeGridCore::NodePath(const QString& key) const
{
    QStringList keys;
    const auto found = m_nodes.constFind(key);
    if (found == m_nodes.constEnd())
        return keys;
    // Depth-first: each child is followed by its whole subtree, and the key itself is left out.
    for (const QString& child : found->children) {
        keys << child;
        keys << NodePath(child);
    }
    return keys;
}

// ---- keys and rows ----

QString TreeGridCore::KeyRow(int Row) const
{
    // An out-of-range row gives an empty key; LastRowOfItem relies on this for the row just past
    // the end.
    if (Row < 0 || Row >= GridRows())
        return QString();
    return Cell(Row, ColKey);
}

int TreeGridCore::RowOfKey(const QString& key) const
{
    if (key.isEmpty())
        return -1;
    // Scans the key column, so every lookup by key costs one pass over the rows.
    for (int r = 0; r < GridRows(); ++r) {
        if (KeyRow(r) == key)
            return r;
    }
    return -1;
}

int TreeGridCore::LevelOfKey(const QString& key) const
{
    if (!m_nodes.contains(key))
        return 0;
    // A top-level item's chain has one step, up to the root, so it is level 0; the root itself
    // gives -1, and an unknown key gives 0.
    int steps = 0;
    for (QString k = key; !m_nodes.value(k).parent.isEmpty(); k = m_nodes.value(k).parent)
        ++steps;
    return steps - 1;
}

int TreeGridCore::LevelOfRow(int row) const
{
    return LevelOfKey(KeyRow(row));
}

int TreeGridCore::LastRowOfItem(int row) const
{
    const int level = LevelOfRow(row);
    // The loop can reach GridRows(), whose empty key gives level 0 and so ends any block. Example:
    // rows 0 to 4 at levels 0, 1, 2, 1, 0; from row 0 the first row at level 0 or less is 4, so
    // the block is rows 0 to 3.
    for (int r = row + 1; r <= GridRows(); ++r) {
        if (LevelOfRow(r) <= level)
            return r - 1;
    }
    return row;
}

int TreeGridCore::RowLevel(const QString& RowKeyIndex) const
{
    // An all-digit string is read as a row number and anything else as a key, so "12" means row
    // 12.
    return allDigits(RowKeyIndex) ? LevelOfRow(RowKeyIndex.toInt()) : LevelOfKey(RowKeyIndex);
}

QString TreeGridCore::KeyParent(const QString& KeyRowItem) const
{
    const QString parent = m_nodes.value(KeyRowItem).parent;
    // The root is reported as no parent, so callers see an empty parent for top-level items.
    return parent == kRootKey ? QString() : parent;
}

QString TreeGridCore::KeyFirstChild(const QString& KeyRowItem) const
{
    // For the root the key becomes empty: RowOfKey gives -1, so the candidate is row 0, and a
    // top-level item there has the matching empty parent.
    const QString key = KeyRowItem == kRootKey ? QString() : KeyRowItem;
    const QString candidate = KeyRow(RowOfKey(key) + 1);
    return !candidate.isEmpty() && KeyParent(candidate) == key ? candidate : QString();
}

QString TreeGridCore::KeyNext(const QString& KeyRowItem) const
{
    const int row = RowOfKey(KeyRowItem);
    if (row < 0)
        return QString();
    // The first row after the item's whole block is its next sibling only if it has the same
    // parent; otherwise the item is the last one.
    const QString candidate = KeyRow(LastRowOfItem(row) + 1);
    return !candidate.isEmpty() && KeyParent(candidate) == KeyParent(KeyRowItem) ? candidate : QString();
}

QString TreeGridCore::Cell(int row, int column) const
{
    if (row < 0 || row >= GridRows() || column < 0 || column >= m_rows[std::size_t(row)].cells.size())
        return QString();
    return m_rows[std::size_t(row)].cells[column];
}

void TreeGridCore::setCell(int row, int column, const QString& text)
{
    // Writes go only to existing rows and to columns below m_gridCols, so a row must be inserted
    // before its cells are set.
    if (row < 0 || row >= GridRows() || column < 0 || column >= m_gridCols)
        return;
    m_rows[std::size_t(row)].cells[column] = text;
}

Picture TreeGridCore::CellPicture(int row, int column) const
{
    if (row < 0 || row >= GridRows())
        return Picture::None;
    return m_rows[std::size_t(row)].pictures.value(column, Picture::None);
}

void TreeGridCore::setPicture(int row, int column, Picture picture)
{
    if (row < 0 || row >= GridRows())
        return;
    // None is stored as no entry at all, and CellPicture's default returns it.
    if (picture == Picture::None)
        m_rows[std::size_t(row)].pictures.remove(column);
    else
        m_rows[std::size_t(row)].pictures.insert(column, picture);
}

bool TreeGridCore::MergeRow(int row) const
{
    return row >= 0 && row < GridRows() && m_rows[std::size_t(row)].merge;
}

void TreeGridCore::writeCaption(int row, int level, const QString& caption)
{
    // Fills the caption from the item's first caption column up to ColCaption, so deeper items
    // start further right; the merge flag lets equal neighbouring cells show as one span.
    for (int c = level + ColFirstCaption; c <= ColCaption; ++c)
        setCell(row, c, caption);
    if (row >= 0 && row < GridRows())
        m_rows[std::size_t(row)].merge = true;
}

void TreeGridCore::setCurrent(int row, int column)
{
    m_row = row;
    m_col = column;
    // Both ends of the selection move to the same column, which ends any span that
    // SelectCaptionSpan opened.
    m_colSel = column;
}

// ---- adding, removing, clearing ----

void TreeGridCore::Clear()
{
    const ChangeBatch batch(*this);
    m_rows.clear();
    m_nodes.clear();
    // The root is made again and marked expanded, but it gets no row; so top-level items have no
    // parent row and sit at level 0.
    addNode(QString(), kRootKey, QStringLiteral("Root"));
    m_nodes[kRootKey].expanded = true;
    m_row = 0;
}

void TreeGridCore::AddRow(const QString& KeyRowParent, bool Child, const QString& Texte, const QString& key)
{
    const ChangeBatch batch(*this);
    // An empty store means Clear has not run yet and the designer rows are still present, so Clear
    // runs first.
    if (m_nodes.isEmpty())
        Clear();
    // An item needs a key; and nothing stands beside the root.
    if (key.isEmpty() || m_nodes.contains(key) || RowOfKey(key) >= 0)
        return;
    // A sibling of the root is refused.
    if (!Child && KeyRowParent == kRootKey)
        return;
    QString text = TrimChar(Texte, kTab);
    QString parent;
    // An unknown parent is accepted only when it is empty, meaning top level. A sibling takes the
    // reference item's parent. A child is refused when its level would reach kLevelCols.
    if (!m_nodes.contains(KeyRowParent)) {
        if (!KeyRowParent.isEmpty())
            return;
        parent = kRootKey;
    } else if (!Child) {
        parent = m_nodes.value(KeyRowParent).parent;
    } else {
        if (LevelOfRow(RowOfKey(KeyRowParent)) + 1 >= kLevelCols)
            return;
        parent = KeyRowParent;
    }
    if (!addNode(parent, key, QString()))
        return;

    // The root has no row, so for top-level items prow is -1 and the new row is appended at level
    // 0.
    const int prow = RowOfKey(parent);
    int level = 0;
    int index = GridRows();
    if (prow >= 0) {
        m_nodes[parent].expanded = true;
        const int parentLevel = LevelOfRow(prow);
        setCurrent(prow, ColFirstLevel + parentLevel);
        setPicture(prow, ColFirstLevel + parentLevel, Picture::Minus);
        level = parentLevel + 1;
        // A new child goes after its parent's whole block, as the last child; the parent is marked
        // expanded and gets a minus picture.
        index = LastRowOfItem(prow) + 1;
    }
    text = TrimRightChar(text, kTab);
    // The first tab piece is the caption, and later pieces fill the columns after ColCaption:
    // "Name\tA\tB" writes A to ColCaption + 1 and B to ColCaption + 2, and raises Cols() to 2 when
    // it is smaller.
    const QStringList pieces = text.split(kTab);
    m_nodes[key].text = pieces.first();

    GridRow row;
    row.cells = QStringList(m_gridCols, QString());
    // The row is inserted before any setCell call, because setCell ignores rows that are out of
    // range.
    m_rows.insert(m_rows.begin() + index, row);
    setCell(index, ColKey, key);
    writeCaption(index, level, pieces.first());
    for (int c = ColFirstLevel + level; c < ColCaption; ++c)
        setGridColWidth(c, int(std::lround(1.2 * m_picture)));
    if (pieces.size() > Cols())
        setCols(int(pieces.size()));
    for (int k = 1; k < pieces.size(); ++k)
        setCell(index, ColCaption + k, pieces[k]);
    // For the first row, column 0 is set again from its current total, which reapplies
    // setColWidth's caption rule and lays out the labels again.
    if (index == 0)
        setColWidth(0, ColWidth(0));
}

void TreeGridCore::RemoveItem(const QString& key)
{
    const ChangeBatch batch(*this);
    const int row = RowOfKey(key);
    if (!m_nodes.contains(key) || row < 0)
        return;
    const QString parent = m_nodes.value(key).parent;
    const int last = LastRowOfItem(row);
    // The rows of the whole block are erased first, then the nodes, recursively.
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + last + 1);
    removeNode(key);
    // Collapsing and then re-expanding the parent redraws its pictures, so a parent left with no
    // children loses its minus.
    setExpanded(parent, false);
    setExpanded(parent, true);
}

// ---- expanding and collapsing ----

bool TreeGridCore::Expanded(const QString& key) const
{
    return m_nodes.value(key).expanded;
}

void TreeGridCore::setExpanded(const QString& key, bool isExpanded)
{
    const ChangeBatch batch(*this);
    if (!m_nodes.contains(key))
        return;
    // Read before the change, to choose plus, minus or no picture for the item's own row.
    const bool hasChildren = !m_nodes.value(key).children.isEmpty();
    const int row = RowOfKey(key);
    if (row < 0)
        return;
    const int level = LevelOfRow(row);
    const int last = LastRowOfItem(row);
    m_nodes[key].expanded = isExpanded;
    if (isExpanded) {
        // Expanding gives each row of the block shownHeight again and redraws its check mark and
        // plus or minus.
        for (int r = row + 1; r <= last; ++r) {
            const QString rowKey = KeyRow(r);
            if (!m_nodes.contains(rowKey))
                continue;
            m_rows[std::size_t(r)].height = shownHeight();
            setRowChecked(rowKey, m_nodes.value(rowKey).checked);
            if (!m_nodes.value(rowKey).children.isEmpty()) {
                const bool open = m_nodes.value(rowKey).expanded;
                setPicture(r, ColFirstLevel + LevelOfRow(r), open ? Picture::Minus : Picture::Plus);
                // The block of a collapsed descendant stays hidden.
                if (!open)
                    r = LastRowOfItem(r);
            }
        }
    } else {
        // Collapsing clears every picture left of the caption on the item's row and its whole
        // block, check marks included, and gives the rows below height 0.
        for (int r = row; r <= last; ++r) {
            for (int c = 0; c < ColCaption; ++c)
                setPicture(r, c, Picture::None);
        }
        for (int r = last; r > row; --r)
            m_rows[std::size_t(r)].height = 0;
    }
    setPicture(row, ColFirstLevel + level, Picture::None);
    if (hasChildren)
        setPicture(row, ColFirstLevel + level, isExpanded ? Picture::Minus : Picture::Plus);
    setCurrent(row, ColCaption);
    // Restores the check picture in column 0 that collapsing cleared; this also leaves the current
    // cell in column 0.
    setRowChecked(key, m_nodes.value(key).checked);
}

// ---- column texts ----

QString TreeGridCore::TextMatrix(const QString& key, int col) const
{
    if (!m_nodes.contains(key))
        return QString();
    // Column 0 is the caption column; other numbers count the columns after it.
    return Cell(RowOfKey(key), ColCaption + col);
}

void TreeGridCore::setTextMatrix(const QString& key, int col, const QString& Text)
{
    const ChangeBatch batch(*this);
    // Columns other than 0 are written without checking the node: an unknown key gives row -1,
    // which setCell ignores.
    if (col != 0) {
        setCell(RowOfKey(key), ColCaption + col, Text);
        return;
    }
    if (!m_nodes.contains(key))
        return;
    // Column 0 changes the node's text and rewrites the caption across its whole span.
    m_nodes[key].text = Text;
    const int row = RowOfKey(key);
    writeCaption(row, LevelOfRow(row), Text);
}

// ---- text ----

QString TreeGridCore::Text() const
{
    QString text;
    for (int r = 0; r < GridRows(); ++r) {
        if (!m_nodes.contains(KeyRow(r)))
            continue;
        // Each level adds one leading tab, followed by the caption and the later columns,
        // tab-separated with trailing tabs dropped. Example: a top item "A" with a child "B"
        // holding "x" gives "A", CRLF, then tab, "B", tab, "x".
        text += QString(LevelOfRow(r), QLatin1Char('\t'));
        for (int c = ColCaption; c < m_gridCols; ++c)
            text += Cell(r, c) + kTab;
        text = TrimRightChar(text, kTab) + kLineEnd;
    }
    return TrimChar(text, kLineEnd);
}

void TreeGridCore::setText(const QString& NewTabText)
{
    const ChangeBatch batch(*this);
    const QString text = TrimChar(TrimChar(NewTabText, kTab), kLineEnd);
    // Text that is empty after trimming changes nothing; not even Clear runs.
    if (text.isEmpty())
        return;
    Clear();
    std::vector<QString> lastKeys;
    int previous = -1;
    QString lastTop;
    for (const QString& line : text.split(kLineEnd)) {
        int tabs = 0;
        while (tabs < line.size() && line[tabs] == QLatin1Char('\t'))
            ++tabs;
        // A line can be at most one level deeper than the line before, and the first line is level
        // 0. Example: "A" followed by three tabs and "B" puts B at level 1, under A.
        const int level = std::min(tabs, previous + 1);
        const QString key = NewAutoKey();
        if (lastKeys.size() <= std::size_t(level))
            lastKeys.resize(std::size_t(level) + 1);
        // lastKeys[level] holds the newest key at each level, which becomes the parent of the next
        // deeper line. A line that AddRow refuses still leaves its key here, so lines that name it
        // as parent are refused too.
        lastKeys[std::size_t(level)] = key;
        const QString parent = level == 0 ? QString() : lastKeys[std::size_t(level - 1)];
        // The leading tabs are left on the line; AddRow trims them off.
        AddRow(parent, true, line, key);
        if (level == 0)
            lastTop = key;
        previous = level;
    }
    // The last top-level item becomes the current item.
    setSelectedItem(lastTop);
}

// ---- copying and moving ----

void TreeGridCore::CopyFromItem(const QString& FromKeyRowItem, const QString& ToKeyRowParent)
{
    const ChangeBatch batch(*this);
    // An unknown destination becomes empty, which AddRow treats as top level.
    const QString destination = m_nodes.contains(ToKeyRowParent) ? ToKeyRowParent : QString();
    if (!m_nodes.contains(FromKeyRowItem))
        return;
    // The block as it stands before the copy begins.
    const QStringList keys = QStringList{FromKeyRowItem} + NodePath(FromKeyRowItem);
    // Taking the list first matters when the destination lies inside the source: the copies then
    // join the subtree, but they are not copied again.
    for (int i = 0; i < keys.size(); ++i) {
        const QString& source = keys[i];
        QString newKey = NewAutoKey();
        // onRowCopy receives the source key and the new key before the copy's row exists.
        if (onRowCopy)
            onRowCopy(source, newKey);
        // Each source's tag records its copy's key. A later item finds its copy's parent through
        // the tag of its own parent, which NodePath's order has already copied.
        m_nodes[source].tag = newKey;
        const QString parent = i == 0 ? destination : m_nodes.value(m_nodes.value(source).parent).tag;
        const int row = RowOfKey(source);
        QString text;
        for (int c = ColCaption; c < m_gridCols; ++c)
            text += Cell(row, c) + kTab;
        AddRow(parent, true, TrimChar(text, kTab), newKey);
    }
    // The current row moves to the copy of the first item.
    const int row = RowOfKey(m_nodes.value(FromKeyRowItem).tag);
    if (row >= 0)
        setCurrent(row, m_col);
    selectionChange();
}

std::optional<Refusal> TreeGridCore::MoveItem(const QString& KeyRowItem, const QString& KeyNewParent)
{
    const ChangeBatch batch(*this);
    if (!m_nodes.contains(KeyRowItem))
        return std::nullopt;
    // The root, an unknown key and an empty key all mean top level.
    const bool toItem = m_nodes.contains(KeyNewParent) && KeyNewParent != kRootKey;
    const QString oldParent = m_nodes.value(KeyRowItem).parent;
    const QString newParent = toItem ? KeyNewParent : kRootKey;
    const int row = RowOfKey(KeyRowItem);
    const int last = LastRowOfItem(row);
    // Keeping the same parent is neither a move nor a refusal.
    if (oldParent == newParent)
        return std::nullopt;
    // isInside includes the item itself, so a move under the item or any of its descendants is
    // refused.
    if (isInside(newParent, KeyRowItem))
        return Refusal{kCyclicMove, QStringLiteral("Déplacement cyclique")};
    // Every item of the block must keep a level column: text written with more levels
    // would not read back.
    int depth = 0;
    // depth is how far the block reaches below the item. Example: an item at level 1 whose deepest
    // descendant is at level 3 gives depth 2; under a parent at level 2 the block needs levels up
    // to 3 + 2 = 5, and the move is refused when that reaches kLevelCols.
    for (const QString& below : NodePath(KeyRowItem))
        depth = std::max(depth, LevelOfKey(below) - LevelOfKey(KeyRowItem));
    const int newLevel = toItem ? LevelOfKey(newParent) + 1 : 0;
    if (newLevel + depth >= kLevelCols)
        return Refusal{kTooDeepMove, QStringLiteral("Déplacement trop profond")};
    // The parent changes before the rows move, so LevelOfRow below already gives each row's new
    // level.
    setParent(KeyRowItem, newParent);

    if (row >= 0) {
        int target = toItem ? RowOfKey(newParent) : -1;
        // When the target lies below the item, each removal pulls it up by one, so target and
        // source stay put; otherwise both step down by one per row. Either way the block lands
        // right after the new parent, in its original order. For top level, target starts at -1,
        // so the block goes to rows 0, 1 and onward.
        const int shift = target > row ? -1 : 0;
        int source = row;
        for (int n = row; n <= last; ++n) {
            const int level = LevelOfRow(source);
            const QString caption = Cell(source, ColCaption);
            // The caption span of the old level is blanked before the caption is written again at
            // the new level.
            for (int c = ColFirstCaption; c < ColCaption; ++c)
                setCell(source, c, QString());
            writeCaption(source, level, caption);
            target += shift + 1;
            RowPosition(source, target);
            source += 1 + shift;
        }
    }
    // Re-expanding the old parent redraws its pictures. The item is collapsed; at top level it is
    // opened again. Under an item, the new parent is closed and reopened so the block shows
    // beneath it and the parent gets a minus.
    setExpanded(oldParent, true);
    setExpanded(KeyRowItem, false);
    if (!toItem) {
        setExpanded(KeyRowItem, true);
    } else {
        setExpanded(newParent, false);
        setExpanded(newParent, true);
    }
    const int moved = RowOfKey(KeyRowItem);
    if (moved >= 0)
        setCurrent(moved, m_col);
    selectionChange();
    return std::nullopt;
}

void TreeGridCore::RowPosition(int row, int index)
{
    // Does nothing for out-of-range positions or for a row moved onto itself; index is a position
    // in the list after the row has been removed.
    if (row < 0 || row >= GridRows() || index < 0 || index >= GridRows() || row == index)
        return;
    GridRow moving = std::move(m_rows[std::size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    m_rows.insert(m_rows.begin() + index, std::move(moving));
}

void TreeGridCore::MoveRowItem(const QString& KeyRowItem, bool Backward)
{
    const ChangeBatch batch(*this);
    if (!m_nodes.contains(KeyRowItem))
        return;
    const QString selected = SelectedItem();
    const int row = RowOfKey(KeyRowItem);
    if (row < 0)
        return;
    const QString parent = m_nodes.value(KeyRowItem).parent;
    int sibling = -1;
    const int step = Backward ? -1 : 1;
    // The nearest row in the given direction with the same parent is the adjacent sibling, because
    // the rows in between belong to blocks with other parents.
    for (int r = row + step; r >= 0 && r < Rows(); r += step) {
        const QString rowParent = m_nodes.value(KeyRow(r)).parent;
        if (!rowParent.isEmpty() && rowParent == parent) {
            sibling = r;
            break;
        }
    }
    if (sibling < 0)
        return;
    // Moving backward puts the block before the sibling's row; moving forward puts it after the
    // last row of the sibling's block.
    int target = Backward ? sibling : LastRowOfItem(sibling);
    // Rows taken from before the target pull it up, so both indices stay. Example: block on rows 2
    // and 3, next sibling's block on rows 4 and 5; moving row 2 to 5 twice gives the old rows in
    // the order 4, 5, 2, 3.
    const int shift = target > row ? -1 : 0;
    int source = row;
    const int count = LastRowOfItem(row) - row + 1;
    for (int n = 0; n < count; ++n) {
        RowPosition(source, target);
        source += 1 + shift;
        target += 1 + shift;
    }
    // The selection is restored by key because its row may have shifted.
    setSelectedItem(selected);
}

// ---- rows, columns, current cell ----

int TreeGridCore::Rows() const
{
    return std::max(0, NodeCount() - 1);
}

void TreeGridCore::setRow(int row)
{
    if (row >= 0)
        setCurrent(row, m_col);
}

void TreeGridCore::setGridCol(int col)
{
    if (col >= 0 && col < m_gridCols)
        setCurrent(m_row, col);
}

int TreeGridCore::col() const
{
    // All grid columns up to and including the caption read as user column 0.
    return std::max(m_col, ColCaption) - ColCaption;
}

void TreeGridCore::setCol(int value)
{
    // A negative column is taken as 0.
    setGridCol(ColCaption + std::max(0, value));
}

void TreeGridCore::setSelectedItem(const QString& key)
{
    const int row = RowOfKey(key);
    if (row >= 0)
        setCurrent(row, m_col);
    // onSelectionChange fires even when the key has no row.
    selectionChange();
}

void TreeGridCore::selectionChange()
{
    if (onSelectionChange)
        onSelectionChange();
}

int TreeGridCore::GridColWidth(int column) const
{
    return column >= 0 && column < m_gridCols ? m_widths[std::size_t(column)] : 0;
}

void TreeGridCore::setGridColWidth(int column, int width)
{
    if (column >= 0 && column < m_gridCols)
        m_widths[std::size_t(column)] = std::max(0, width);
}

int TreeGridCore::ColWidth(int c) const
{
    // Column 0 covers the level columns and the caption; every other column is a single grid
    // column.
    if (c != 0)
        return GridColWidth(ColCaption + c);
    int sum = 0;
    for (int column = 0; column <= ColCaption; ++column)
        sum += GridColWidth(column);
    return sum;
}

void TreeGridCore::setColWidth(int c, int NewWidth)
{
    int width = NewWidth;
    if (c != 0) {
        // A visible column carries the separator in its grid width; a hidden one stays 0 and so
        // hides its label as well.
        if (width > 0)
            width += m_separator;
        setGridColWidth(ColCaption + c, width);
    } else {
        int tree = 0;
        for (int column = 0; column < ColCaption; ++column)
            tree += GridColWidth(column);
        // The caption column is never narrower than 100 twips.
        setGridColWidth(ColCaption, std::max(NewWidth - tree, 100) + m_separator);
        // Example: tree columns 720 wide, a request of 2000 and a separator of 30 give a caption
        // column of 1280 + 30 = 1310, a width of 2030 and a label of 2000.
        width = GridColWidth(ColCaption) + tree;
    }
    // Labels exist only for columns below Cols(); for any other column only the grid width
    // changes.
    if (c < 0 || c >= Cols())
        return;
    // A hidden column hides its label as well.
    m_labels[std::size_t(c)].width = std::max(0, width - m_separator);
    layoutLabels(c);
}

void TreeGridCore::layoutLabels(int from)
{
    // Each label starts at the right edge of the label before it plus a separator, so the labels
    // are laid out in increasing order from the first changed one.
    for (int j = std::max(0, from); j < Cols(); ++j) {
        if (j == 0)
            m_labels[0].left = m_separator;
        else
            m_labels[std::size_t(j)].left = SeparatorLeft(j) + m_separator;
    }
    if (onHeaderChanged)
        onHeaderChanged();
}

int TreeGridCore::LabelLeft(int i) const
{
    return i >= 0 && i < Cols() ? m_labels[std::size_t(i)].left : 0;
}

int TreeGridCore::LabelWidth(int i) const
{
    return i >= 0 && i < Cols() ? m_labels[std::size_t(i)].width : 0;
}

int TreeGridCore::SeparatorLeft(int k) const
{
    // Separator 0 is the leftmost box; separator k lies at the right edge of label k - 1.
    if (k <= 0)
        return 0;
    return LabelLeft(k - 1) + LabelWidth(k - 1);
}

QString TreeGridCore::ColText(int c) const
{
    const int index = std::max(0, c);
    return index < Cols() ? m_labels[std::size_t(index)].text : QString();
}

void TreeGridCore::setColText(int c, const QString& text)
{
    if (c >= 0 && c < Cols())
        m_labels[std::size_t(c)].text = text;
}

void TreeGridCore::setCols(int nbCols)
{
    if (nbCols < 0)
        return;
    m_gridCols = ColCaption + nbCols;
    // The vectors never have fewer than ColCaption + 1 entries, so the caption column and
    // setColAlignment's unchecked loop stay in range even with no user columns.
    m_widths.resize(std::size_t(std::max(m_gridCols, ColCaption + 1)), 0);
    m_alignments.resize(m_widths.size(), 0);
    m_colData.resize(m_widths.size(), 0);
    // Rows gain cells but never lose them; cells beyond a reduced count stay in each row.
    for (GridRow& row : m_rows) {
        while (row.cells.size() < qsizetype(m_widths.size()))
            row.cells.append(QString());
    }
    const Label first = m_labels.empty() ? Label{} : m_labels.front();
    m_labels.clear();
    // Every label is rebuilt with the first label's text and width; its left position is set later
    // by layoutLabels.
    for (int i = 0; i < nbCols; ++i)
        m_labels.push_back(Label{first.text, 0, first.width});
    for (int i = 0; i < nbCols; ++i)
        setColWidth(i, m_labels[std::size_t(i)].width);
    layoutLabels(0);
}

// ---- the current cell ----

void TreeGridCore::SelectCaptionSpan()
{
    m_col = m_colSel;
    // A selection at or left of the caption covers the item's whole caption span, from its level's
    // first caption column to ColCaption; a column after the caption is taken alone.
    if (m_col <= ColCaption) {
        m_col = LevelOfRow(m_row) + ColFirstCaption;
        m_colSel = ColCaption;
    }
}

CellFormat TreeGridCore::Format(int row, int column) const
{
    if (row < 0 || row >= GridRows())
        return CellFormat{};
    return m_rows[std::size_t(row)].formats.value(column, CellFormat{});
}

CellFormat TreeGridCore::ReadCellFormat()
{
    SelectCaptionSpan();
    // Reads the format at the span's first column, then moves m_col back to the selected column.
    const CellFormat format = Format(m_row, m_col);
    m_col = m_colSel;
    return format;
}

void TreeGridCore::WriteCellFormat(const std::function<void(CellFormat&)>& change)
{
    const ChangeBatch batch(*this);
    SelectCaptionSpan();
    if (m_row >= 0 && m_row < GridRows()) {
        // The change is applied to every cell of the span, so the repeated caption cells keep a
        // single format.
        for (int c = std::min(m_col, m_colSel); c <= std::max(m_col, m_colSel); ++c) {
            CellFormat format = Format(m_row, c);
            change(format);
            m_rows[std::size_t(m_row)].formats.insert(c, format);
        }
    }
    m_col = m_colSel;
}

QString TreeGridCore::CellText()
{
    // Moves the current column to at least ColCaption, so the level columns are never read or
    // edited as text.
    setCurrent(m_row, std::max(m_col, int(ColCaption)));
    return Cell(m_row, m_col);
}

void TreeGridCore::setCellText(const QString& text)
{
    const ChangeBatch batch(*this);
    setCurrent(m_row, std::max(m_col, int(ColCaption)));
    setCell(m_row, m_col, text);
}

int TreeGridCore::ColAlignment(int c) const
{
    const int column = ColCaption + c;
    return column >= 0 && column < m_gridCols ? m_alignments[std::size_t(column)] : 0;
}

void TreeGridCore::setColAlignment(int c, int alignment)
{
    if (c != 0) {
        const int column = ColCaption + c;
        if (column >= 0 && column < m_gridCols)
            m_alignments[std::size_t(column)] = alignment;
        return;
    }
    // Every column over which a caption can span.
    for (int column = ColFirstCaption; column <= ColCaption; ++column)
        m_alignments[std::size_t(column)] = alignment;
}

qint32 TreeGridCore::ColData(int c) const
{
    const int column = ColCaption + c;
    return column >= 0 && column < m_gridCols ? m_colData[std::size_t(column)] : 0;
}

void TreeGridCore::setColData(int c, qint32 value)
{
    const int column = ColCaption + c;
    if (column >= 0 && column < m_gridCols)
        m_colData[std::size_t(column)] = value;
}

// ---- per item ----

bool TreeGridCore::RowChecked(const QString& key) const
{
    return m_nodes.value(key).checked;
}

void TreeGridCore::setRowChecked(const QString& key, bool checked)
{
    const ChangeBatch batch(*this);
    if (!m_nodes.contains(key))
        return;
    // The flag is stored even for an item without a row; setExpanded redraws the check mark from
    // it later.
    m_nodes[key].checked = checked;
    const int row = RowOfKey(key);
    if (row < 0)
        return;
    // The check picture sits in column 0, and the current cell moves there.
    setCurrent(row, 0);
    setPicture(row, 0, checked ? Picture::Checked : Picture::None);
}

qint32 TreeGridCore::RowData(const QString& key) const
{
    const int row = RowOfKey(key);
    // Data lives on the row, so an item without a row reads 0 and its writes are ignored.
    return row >= 0 ? m_rows[std::size_t(row)].data : 0;
}

void TreeGridCore::setRowData(const QString& key, qint32 value)
{
    const int row = RowOfKey(key);
    if (row >= 0)
        m_rows[std::size_t(row)].data = value;
}

int TreeGridCore::RowHeight(const QString& key) const
{
    return GridRowHeight(RowOfKey(key));
}

void TreeGridCore::setRowHeight(const QString& key, int height)
{
    const ChangeBatch batch(*this);
    const int row = RowOfKey(key);
    if (row >= 0)
        m_rows[std::size_t(row)].height = height;
}

int TreeGridCore::GridRowHeight(int row) const
{
    return row >= 0 && row < GridRows() ? m_rows[std::size_t(row)].height : 0;
}

} // namespace treegrid
