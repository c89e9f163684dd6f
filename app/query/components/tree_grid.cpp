/*
 * Shows a tree-shaped grid held by a TreeGridCore, which may be shared with other holders, in two
 * QTableViews on one model. The main grid scrolls freely. The frozen view is its child, laid over
 * its left part, and shows only the columns up to ColCaption; it follows the grid vertically but
 * not horizontally. Each member that changes items passes the change to the core and then calls
 * sync(), which resets the model and reapplies hidden rows and columns, spans and sizes,
 * converting twips to pixels. The core's callbacks bring changes made through a shared store back
 * into the widget. A header strip of labels and separator frames sizes columns by dragging a bar,
 * and the event filter turns mouse and key events into signals that carry twips.
 */
#include "query/components/tree_grid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "common/colours_units.h"
#include "widgets/mouse_codes.h"

namespace treegrid {

namespace {

// Side in pixels of the box and check pictures; the core receives it in twips as its picture width
// (see NewStore).
constexpr int kPicturePixels = 12;
// Width of a header separator in twips, handed to the core.
constexpr int kSeparatorTwips = 60;

// Draws a grey outline with a black bar on a transparent square. With 12 pixels, middle = 12/2 - 1
// = 5, so the bar runs from x 3 to 7 at y 5; the plus sign adds the same bar upright at x 5.
QPixmap boxPicture(bool plus)
{
    QPixmap pixmap(kPicturePixels, kPicturePixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(1, 1, kPicturePixels - 3, kPicturePixels - 3);
    painter.setPen(Qt::black);
    const int middle = kPicturePixels / 2 - 1;
    painter.drawLine(3, middle, kPicturePixels - 5, middle);
    if (plus)
        painter.drawLine(middle, 3, middle, kPicturePixels - 5);
    return pixmap;
}

// Codes run in thirds: 0 to 2 left, 3 to 5 centred, 6 to 8 right, each top, middle or bottom. For
// example, 7 is right and vertically centred. Any other code gives the same result as 1.
Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// The grid's cells as the core holds them.
class TreeGridModel : public QAbstractTableModel
{
public:
    // Holds the owner by reference, so it must not outlive it; the owner creates it as its child.
    // The pictures are drawn once here rather than per cell.
    TreeGridModel(const FlexGridH& owner, QObject* parent) : QAbstractTableModel(parent), m_owner(owner)
    {
        m_plus = boxPicture(true);
        m_minus = boxPicture(false);
        m_checked = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(kPicturePixels);
    }

    // Holds no rows of its own; an empty reset makes both views query counts and cells from the
    // core again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    // Flat table: a valid parent has no children, and rows come straight from the core.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_owner.core().GridRows();
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_owner.core().GridCols();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const TreeGridCore& core = m_owner.core();
        const int row = index.row();
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            // The key column keeps the row's key text, which is never displayed.
            return column == TreeGridCore::ColKey ? QVariant() : QVariant(core.Cell(row, column));
        case Qt::DecorationRole:
            switch (core.CellPicture(row, column)) {
            case Picture::Plus: return m_plus;
            case Picture::Minus: return m_minus;
            case Picture::Checked: return m_checked;
            case Picture::None: return QVariant();
            }
            // Reached only for a value outside the four cases above.
            return QVariant();
        case Qt::FontRole: {
            const CellFormat format = core.Format(row, column);
            // Starts from the application font; a size of 0 or less keeps the application's size.
            QFont font = QApplication::font();
            font.setBold(format.bold);
            font.setItalic(format.italic);
            font.setStrikeOut(format.strikeThrough);
            font.setUnderline(format.underline);
            if (format.fontSize > 0)
                font.setPointSizeF(format.fontSize);
            return font;
        }
        case Qt::TextAlignmentRole: {
            const CellFormat format = core.Format(row, column);
            // A negative cell alignment means none was set, so the column's alignment applies.
            // Column alignments are counted from the caption column: column ColCaption reads
            // ColAlignment(0).
            const int code = format.alignment >= 0 ? format.alignment
                                                   : core.ColAlignment(column - TreeGridCore::ColCaption);
            return QVariant::fromValue(alignmentOf(code));
        }
        case Qt::BackgroundRole:
            // The highlight comes from the owner's painted row, not from a view selection, because
            // both views use NoSelection.
            return m_owner.CellPainted(row, column) ? QVariant(QApplication::palette().highlight()) : QVariant();
        case Qt::ForegroundRole:
            return m_owner.CellPainted(row, column) ? QVariant(QApplication::palette().highlightedText())
                                                     : QVariant();
        default:
            return QVariant();
        }
    }

private:
    // The owner's core is read on every data() call.
    const FlexGridH& m_owner;
    QPixmap m_plus;
    QPixmap m_minus;
    QPixmap m_checked;
};

} // namespace treegrid

using treegrid::TreeGridCore;

std::shared_ptr<TreeGridCore> FlexGridH::NewStore()
{
    // The picture width is converted from pixels to twips because the core works only in twips.
    return std::make_shared<TreeGridCore>(PixelsToTwipsX(treegrid::kPicturePixels), treegrid::kSeparatorTwips);
}

FlexGridH::FlexGridH(QWidget* parent, std::shared_ptr<TreeGridCore> store)
    : QWidget(parent),
      m_store(store ? std::move(store) : NewStore()),
      m_core(*m_store),
      m_model(new treegrid::TreeGridModel(*this, this)),
      m_grid(new QTableView(this)),
      m_frozen(new QTableView(m_grid)),
      m_header(new QWidget(this)),
      m_resizeBar(new QFrame(this))
{
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_header->setObjectName(QStringLiteral("Picture1"));
    m_resizeBar->setObjectName(QStringLiteral("Picture2"));
    m_frozen->setObjectName(QStringLiteral("FrozenColumns"));
    // Both views share the model and the same settings, so their rows line up cell for cell.
    for (QTableView* view : {m_grid, m_frozen}) {
        view->setModel(m_model);
        view->horizontalHeader()->hide();
        // The columns take the widths the grid gives them, the narrow level columns too.
        view->horizontalHeader()->setMinimumSectionSize(0);
        view->verticalHeader()->hide();
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setShowGrid(false);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->setWordWrap(false);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Mouse events on either viewport go to eventFilter, which handles them instead of the
        // view.
        view->viewport()->installEventFilter(this);
        // Tracking makes gridMoved run, and MouseMove fire, even when no button is held.
        view->viewport()->setMouseTracking(true);
    }
    // The grid itself is filtered for its key events.
    m_grid->installEventFilter(this);
    // The frozen view never takes focus and has no scroll bars; the two connections below keep the
    // two views' vertical positions equal. They do not loop, because QScrollBar::setValue emits
    // nothing when the value is unchanged.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_grid->verticalScrollBar(),
            &QScrollBar::setValue);
    // Scroll fires for moves in either direction, from the grid's bars only.
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit Scroll(); });

    // One line of text plus 6 pixels.
    m_header->setFixedHeight(fontMetrics().height() + 6);
    m_resizeBar->setFrameShape(QFrame::VLine);
    m_resizeBar->setStyleSheet(QStringLiteral("background: gray"));
    m_resizeBar->hide();
    // Box 0 sits left of the first label. It has no split cursor, and separatorEvent ignores
    // presses and moves on index 0.
    auto* leftmost = new QFrame(m_header);
    leftmost->setObjectName(QStringLiteral("Picture3_0"));
    leftmost->setFrameShape(QFrame::Panel);
    leftmost->installEventFilter(this);
    m_boxes.push_back(leftmost);

    m_core.onRowCopy = [this](const QString& from, QString& to) {
        // The text is copied so that receivers get a non-const reference; `to` passes through, so
        // what they write in it reaches the core.
        QString source = from;
        emit RowCopy(source, to);
    };
    m_core.onSelectionChange = [this] { selectionChange(); };
    m_core.onHeaderChanged = [this] { layoutHeader(); };
    // Whoever else holds the store changes what the grid shows.
    m_core.onItemsChanged = [this] { sync(); };
    // layoutHeader ends with its own sync, so the cells are synced twice here.
    sync();
    layoutHeader();
}

FlexGridH::~FlexGridH()
{
    // The store can outlive this widget when shared, so the callbacks that capture `this` are
    // cleared.
    m_core.onRowCopy = nullptr;
    m_core.onSelectionChange = nullptr;
    m_core.onHeaderChanged = nullptr;
    m_core.onItemsChanged = nullptr;
}

// ---- showing the core ----

void FlexGridH::sync()
{
    // Spans are cleared first because rows may have moved since the last sync.
    m_model->reset();
    for (QTableView* view : {m_grid, m_frozen}) {
        view->clearSpans();
        for (int r = 0; r < m_core.GridRows(); ++r) {
            const int height = m_core.GridRowHeight(r);
            // A stored height of 0 hides the row; a negative height leaves the view's default
            // height in place.
            view->setRowHidden(r, height == 0);
            if (height > 0)
                view->setRowHeight(r, TwipsToPixelsY(height));
            // The caption shows as one cell from the item's first caption column.
            if (m_core.MergeRow(r) && !m_core.KeyRow(r).isEmpty()) {
                // A merged row's caption spans from its level's first caption column to
                // ColCaption: at level 2 the span starts at ColFirstCaption + 2 and covers
                // ColCaption - first + 1 cells.
                const int first = m_core.LevelOfRow(r) + TreeGridCore::ColFirstCaption;
                if (first < TreeGridCore::ColCaption)
                    view->setSpan(r, first, 1, TreeGridCore::ColCaption - first + 1);
            }
        }
        for (int c = 0; c < m_core.GridCols(); ++c) {
            const int width = m_core.GridColWidth(c);
            // The frozen view also hides every column after ColCaption, so it shows only the level
            // and caption columns.
            view->setColumnHidden(c, width == 0 || (view == m_frozen && c > TreeGridCore::ColCaption));
            if (width > 0)
                view->setColumnWidth(c, TwipsToPixelsX(width));
        }
    }
    placeFrozen();
}

void FlexGridH::placeFrozen()
{
    // Sums the grid's visible widths of columns 0 to ColCaption, which is how wide the frozen view
    // must be to cover them.
    int width = 0;
    for (int c = 0; c <= TreeGridCore::ColCaption && c < m_core.GridCols(); ++c) {
        if (!m_grid->isColumnHidden(c))
            width += m_grid->columnWidth(c);
    }
    const QRect viewport = m_grid->viewport()->geometry();
    // The frozen view is a child of the grid, so the viewport's own geometry places it over the
    // cells; it is never wider than the viewport.
    m_frozen->setGeometry(viewport.left(), viewport.top(), std::min(width, viewport.width()), viewport.height());
    // Copies the scroll position, since rows shown or hidden by sync can change it.
    m_frozen->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
    m_frozen->raise();
}

bool FlexGridH::CellPainted(int row, int column) const
{
    // Paints the row from m_paintFrom rightwards; m_paintRow -1 paints no row.
    return row == m_paintRow && column >= m_paintFrom;
}

QFrame* FlexGridH::Picture3(int index) const
{
    // An index out of range gives nullptr.
    return index >= 0 && index < int(m_boxes.size()) ? m_boxes[std::size_t(index)] : nullptr;
}

QLabel* FlexGridH::Label1(int index) const
{
    return index >= 0 && index < int(m_labels.size()) ? m_labels[std::size_t(index)] : nullptr;
}

void FlexGridH::layoutHeader()
{
    // Keeps one label per core column and one more box than labels, box 0 being the leftmost. Both
    // lists shrink or grow together.
    const int count = m_core.Cols();
    while (int(m_labels.size()) > count) {
        delete m_labels.back();
        m_labels.pop_back();
        delete m_boxes.back();
        m_boxes.pop_back();
    }
    while (int(m_labels.size()) < count) {
        auto* label = new QLabel(m_header);
        // Names are numbered by the list's size before the push, so label i is Label1_i and its
        // separator is Picture3_(i+1).
        label->setObjectName(QStringLiteral("Label1_") + QString::number(m_labels.size()));
        label->show();
        m_labels.push_back(label);
        auto* separator = new QFrame(m_header);
        separator->setObjectName(QStringLiteral("Picture3_") + QString::number(m_boxes.size()));
        separator->setFrameShape(QFrame::VLine);
        separator->setCursor(Qt::SplitHCursor);
        separator->installEventFilter(this);
        separator->show();
        m_boxes.push_back(separator);
    }
    const int height = m_header->height();
    const int s = TwipsToPixelsX(m_core.SeparatorWidth());
    m_boxes[0]->setGeometry(0, 0, s, height);
    for (int i = 0; i < count; ++i) {
        QLabel* label = m_labels[std::size_t(i)];
        label->setText(m_core.ColText(i));
        label->setGeometry(TwipsToPixelsX(m_core.LabelLeft(i)), 0, TwipsToPixelsX(m_core.LabelWidth(i)), height);
        // Separator i + 1 lies at the right of label i, which is why separatorEvent with index k
        // sizes column k - 1.
        m_boxes[std::size_t(i + 1)]->setGeometry(TwipsToPixelsX(m_core.SeparatorLeft(i + 1)), 0, s, height);
    }
    sync();
}

void FlexGridH::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The header keeps its fixed height at the top and the grid fills the rest. The bar keeps its
    // x and spans the full height.
    const QRect inner = rect();
    m_header->setGeometry(0, 0, inner.width(), m_header->height());
    m_grid->setGeometry(0, m_header->height(), inner.width(), inner.height() - m_header->height());
    m_resizeBar->setGeometry(m_resizeBar->x(), 0, 2, inner.height());
    // The viewport changed, so the frozen view's size and place must follow.
    placeFrozen();
}

// ---- members that change the items ----

void FlexGridH::AddRow(const QString& KeyRowParent, bool Child, const QString& Texte, const QString& key)
{
    // This and the members below change the core and then sync, so the views' rows, spans and
    // widths match the new items.
    m_core.AddRow(KeyRowParent, Child, Texte, key);
    sync();
}

void FlexGridH::RemoveItem(const QString& key)
{
    // Updates stay off during the removal and sync, so the removal and the new layout paint once.
    setUpdatesEnabled(false);
    m_core.RemoveItem(key);
    sync();
    setUpdatesEnabled(true);
}

void FlexGridH::Clear()
{
    m_core.Clear();
    sync();
}

void FlexGridH::setExpanded(const QString& key, bool isExpanded)
{
    m_core.setExpanded(key, isExpanded);
    sync();
}

void FlexGridH::setTextMatrix(const QString& key, int col, const QString& Text)
{
    m_core.setTextMatrix(key, col, Text);
    sync();
}

void FlexGridH::setText(const QString& NewTabText)
{
    m_core.setText(NewTabText);
    sync();
}

void FlexGridH::CopyFromItem(const QString& FromKeyRowItem, const QString& ToKeyRowParent)
{
    m_core.CopyFromItem(FromKeyRowItem, ToKeyRowParent);
    sync();
}

std::optional<treegrid::Refusal> FlexGridH::MoveItem(const QString& KeyRowItem, const QString& KeyNewParent)
{
    // The sync runs even when the core refuses the move; the refusal is returned to the caller.
    const auto refusal = m_core.MoveItem(KeyRowItem, KeyNewParent);
    sync();
    return refusal;
}

void FlexGridH::MoveRowItem(const QString& KeyRowItem, bool Backward)
{
    m_core.MoveRowItem(KeyRowItem, Backward);
    sync();
}

// ---- display properties ----

bool FlexGridH::Redraw() const
{
    // Read from the grid alone; setRedraw changes only the grid.
    return m_grid->updatesEnabled();
}

void FlexGridH::setRedraw(bool redraw)
{
    // The frozen columns lie inside the grid and follow it.
    m_grid->setUpdatesEnabled(redraw);
}

bool FlexGridH::GridLines() const
{
    return m_grid->showGrid();
}

void FlexGridH::setGridLines(bool lines)
{
    m_grid->setShowGrid(lines);
    m_frozen->setShowGrid(lines);
}

bool FlexGridH::AllowUserResizing() const
{
    // Read from section 0 of the grid's header; setAllowUserResizing sets the mode for every
    // section of both views.
    return m_grid->horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive;
}

void FlexGridH::setAllowUserResizing(bool allow)
{
    for (QTableView* view : {m_grid, m_frozen})
        view->horizontalHeader()->setSectionResizeMode(allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void FlexGridH::setRowHeightMin(int twips)
{
    m_core.setRowHeightMin(twips);
    // The same minimum, in pixels, is set on both views so their rows keep equal heights.
    m_grid->verticalHeader()->setMinimumSectionSize(TwipsToPixelsY(twips));
    m_frozen->verticalHeader()->setMinimumSectionSize(TwipsToPixelsY(twips));
}

void FlexGridH::setCheckboxes(bool shown)
{
    // Column 0 takes the picture's width or 0; sync hides it at 0.
    m_core.setGridColWidth(0, shown ? m_core.PictureWidth() : 0);
    m_core.setGridCol(m_core.ColSel());
    sync();
}

void FlexGridH::editFormat(const std::function<void(treegrid::CellFormat&)>& change)
{
    // The change is applied to the format through the core, and the views then re-read fonts and
    // alignment.
    m_core.WriteCellFormat(change);
    sync();
}

int FlexGridH::CellFontSize()
{
    const double size = m_core.ReadCellFormat().fontSize;
    // A stored size of 0 or less means none was set, so the application font's size is reported,
    // rounded.
    return qRound(size > 0 ? size : QApplication::font().pointSizeF());
}

void FlexGridH::setCellFontSize(int size)
{
    editFormat([size](treegrid::CellFormat& format) { format.fontSize = size; });
}

bool FlexGridH::CellFontItalic()
{
    return m_core.ReadCellFormat().italic;
}

void FlexGridH::setCellFontItalic(bool on)
{
    editFormat([on](treegrid::CellFormat& format) { format.italic = on; });
}

bool FlexGridH::CellFontStrikeThrough()
{
    return m_core.ReadCellFormat().strikeThrough;
}

void FlexGridH::setCellFontStrikeThrough(bool on)
{
    editFormat([on](treegrid::CellFormat& format) { format.strikeThrough = on; });
}

bool FlexGridH::CellFontUnderline()
{
    return m_core.ReadCellFormat().underline;
}

void FlexGridH::setCellFontUnderline(bool on)
{
    editFormat([on](treegrid::CellFormat& format) { format.underline = on; });
}

bool FlexGridH::CellBold()
{
    return m_core.ReadCellFormat().bold;
}

void FlexGridH::setCellBold(bool on)
{
    editFormat([on](treegrid::CellFormat& format) { format.bold = on; });
}

int FlexGridH::CellAlignment()
{
    // A negative stored alignment means none was set, and is reported as 0.
    return std::max(0, m_core.ReadCellFormat().alignment);
}

void FlexGridH::setCellAlignment(int alignment)
{
    editFormat([alignment](treegrid::CellFormat& format) { format.alignment = alignment; });
}

QString FlexGridH::CellText()
{
    return m_core.CellText();
}

void FlexGridH::setCellText(const QString& text)
{
    m_core.setCellText(text);
    sync();
}

void FlexGridH::setColAlignment(int c, int alignment)
{
    m_core.setColAlignment(c, alignment);
    sync();
}

void FlexGridH::setColWidth(int c, int NewWidth)
{
    m_core.setColWidth(c, NewWidth);
    sync();
}

void FlexGridH::setColText(int c, const QString& text)
{
    m_core.setColText(c, text);
    // Relays the header, whose labels show the column texts, rather than only syncing.
    layoutHeader();
}

int FlexGridH::RowHeight(const QString& key) const
{
    // An unknown key gives 0.
    const int row = m_core.RowOfKey(key);
    if (row < 0)
        return 0;
    const int height = m_core.GridRowHeight(row);
    // A negative stored height means the default, so the view's height in pixels is converted to
    // twips.
    return height >= 0 ? height : PixelsToTwipsY(m_grid->rowHeight(row));
}

void FlexGridH::setRowHeight(const QString& key, int twips)
{
    m_core.setRowHeight(key, twips);
    sync();
}

void FlexGridH::setRowChecked(const QString& key, bool checked)
{
    m_core.setRowChecked(key, checked);
    sync();
}

QRect FlexGridH::currentCellRect()
{
    // Moves the core's grid column to at least ColCaption first, so the rectangle is never that of
    // a level column; the core keeps the moved column.
    m_core.setGridCol(std::max(m_core.GridCol(), int(TreeGridCore::ColCaption)));
    // The caption column is drawn by the frozen columns, which stay put when the grid scrolls.
    QTableView* view = m_core.GridCol() <= TreeGridCore::ColCaption ? m_frozen : m_grid;
    const QRect cell = view->visualRect(m_model->index(m_core.Row(), m_core.GridCol()));
    // The grid's frame, when it draws one, lies between the control and the cells.
    return cell.translated(view->viewport()->mapTo(this, QPoint(0, 0)));
}

int FlexGridH::CellLeft()
{
    // This and the three members below give the current cell's rectangle in twips.
    return PixelsToTwipsX(currentCellRect().left());
}

int FlexGridH::CellTop()
{
    return PixelsToTwipsY(currentCellRect().top());
}

int FlexGridH::CellWidth()
{
    return PixelsToTwipsX(currentCellRect().width());
}

int FlexGridH::CellHeight()
{
    return PixelsToTwipsY(currentCellRect().height());
}

void FlexGridH::setRow(int row)
{
    // These setters change only the core; nothing here syncs.
    m_core.setRow(row);
}

void FlexGridH::setCol(int value)
{
    m_core.setCol(value);
}

void FlexGridH::setSelectedItem(const QString& key)
{
    m_core.setSelectedItem(key);
}

void FlexGridH::setCols(int nbCols)
{
    m_core.setCols(nbCols);
    // Relays the header so there is one label per column.
    layoutHeader();
}

int FlexGridH::MinFirstDivider() const
{
    // The narrowest place for the first separator: column 0's width, plus 7 pixels, plus
    // kLevelCols + 2 picture widths, all in twips. With column 0 hidden and a picture width of P,
    // that is 7 pixels plus (kLevelCols + 2) × P.
    return m_core.GridColWidth(0) + PixelsToTwipsX(7) + (TreeGridCore::kLevelCols + 2) * m_core.PictureWidth();
}

// ---- selection and drop target ----

void FlexGridH::selectionChange()
{
    // SelChange fires even when the painted state is left alone. m_busy is set only inside
    // PaintDropTarget, so selection callbacks caused by painting a drop target do not repaint the
    // selection.
    emit SelChange();
    if (m_busy || m_core.GridRows() == 0)
        return;
    const int row = m_core.Row();
    const int c = m_core.col();
    m_paintRow = -1;
    m_core.setCol(c);
    // The selection reaches the last column.
    m_core.setColSel(m_core.GridCols() - 1);
    // With no current row, nothing is painted and RowColChange is not emitted.
    if (row < 0) {
        sync();
        return;
    }
    emit RowColChange(m_core.KeyRow(row), c);
    if (SelectByRow) {
        m_paintRow = row;
        // Full-tree selection paints from the first level column; otherwise painting starts at the
        // item's own caption column, leaving its indentation plain.
        m_paintFrom = m_fullTreeSelect ? TreeGridCore::ColFirstLevel
                                       : m_core.LevelOfRow(row) + TreeGridCore::ColFirstCaption;
        m_core.setCol(c);
    }
    // Both viewports are repainted because the highlight is read from CellPainted through the
    // model.
    m_grid->viewport()->update();
    m_frozen->viewport()->update();
}

// Paints the row from the first level column as the drop target and returns the row, which
// gridMoved stores as m_dragRow.
int FlexGridH::PaintDropTarget(int row)
{
    m_busy = true;
    m_paintRow = row;
    m_paintFrom = TreeGridCore::ColFirstLevel;
    m_core.setGridCol(TreeGridCore::ColCaption);
    m_grid->viewport()->update();
    m_frozen->viewport()->update();
    m_busy = false;
    return row;
}

// ---- the mouse and the keys ----

int FlexGridH::mouseRow(const QPoint& pos) const
{
    // m_eventView, set by eventFilter, hit-tests in the view that got the event, so the grid's
    // view is used only before any event arrives.
    return (m_eventView ? m_eventView : m_grid)->rowAt(pos.y());
}

int FlexGridH::mouseCol(const QPoint& pos) const
{
    return (m_eventView ? m_eventView : m_grid)->columnAt(pos.x());
}

void FlexGridH::gridPressed(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int row = mouseRow(pos);
    const int column = mouseCol(pos);
    // A left press makes the pressed cell current before anything else.
    if (event->button() == Qt::LeftButton && row >= 0)
        m_core.setRow(row);
    // The level is read after a left press has moved the current row.
    const int level = m_core.LevelOfRow(m_core.Row());
    // A press outside every column leaves the core's grid column as it was.
    if (column >= 0)
        m_core.setGridCol(column);
    if (row >= 0)
        m_core.setRow(row);
    m_dragRow = m_core.Row();
    // A press left of the item's first level column, in its indentation, only reselects. A left
    // press on that column toggles expansion and moves to the caption. Other left presses select,
    // and other buttons do nothing more.
    if (m_core.GridCol() < level + TreeGridCore::ColFirstLevel) {
        m_core.selectionChange();
    } else if (event->button() == Qt::LeftButton) {
        if (column == level + TreeGridCore::ColFirstLevel) {
            const QString key = m_core.KeyRow(m_core.Row());
            m_core.setExpanded(key, !m_core.Expanded(key));
            m_core.setGridCol(TreeGridCore::ColCaption);
            sync();
        } else {
            m_core.selectionChange();
        }
    }
    int button = ButtonCode(event->button());
    int shift = ShiftCode(event->modifiers());
    // The coordinates are in twips, relative to the viewport that received the event.
    double x = PixelsToTwipsX(pos.x());
    double y = PixelsToTwipsY(pos.y());
    emit MouseDown(button, shift, x, y);
}

void FlexGridH::gridMoved(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    int button = ButtonCode(event->buttons());
    int shift = ShiftCode(event->modifiers());
    double x = PixelsToTwipsX(pos.x());
    double y = PixelsToTwipsY(pos.y());
    emit MouseMove(button, shift, x, y);
    if (m_core.GridRows() == 0)
        return;
    // Any button code other than 1 ends a drag.
    if (button != 1) {
        m_dragRow = -1;
        return;
    }
    const int row = mouseRow(pos);
    // Dragging onto a row other than the current one paints it as the drop target; a nonzero shift
    // code shows the copy cursor.
    if (m_dragRow >= 0 && row >= 0 && row != m_core.Row()) {
        m_eventView->viewport()->setCursor(shift != 0 ? Qt::DragCopyCursor : Qt::DragMoveCursor);
        m_dragRow = PaintDropTarget(row);
    }
}

void FlexGridH::gridReleased(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    int button = ButtonCode(event->button());
    int shift = ShiftCode(event->modifiers());
    double x = PixelsToTwipsX(pos.x());
    double y = PixelsToTwipsY(pos.y());
    emit MouseUp(button, shift, x, y);
    m_grid->viewport()->unsetCursor();
    m_frozen->viewport()->unsetCursor();
    // A drag released on a row other than the current one emits DragItem with that row's key.
    // Above the viewport (y < 0), the drop row becomes -1 before its key is read. m_dragRow then
    // returns to the current row so the next release does not emit again.
    if (m_dragRow != m_core.Row() && button == 1 && m_dragRow != -1) {
        if (y < 0)
            m_dragRow = -1;
        QString key = m_core.KeyRow(m_dragRow);
        emit DragItem(key, shift);
        m_dragRow = m_core.Row();
    }
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void FlexGridH::gridDoubleClicked(QMouseEvent* event)
{
    emit DblClick();
    const QPoint pos = event->position().toPoint();
    const int column = mouseCol(pos);
    // The first press already made the row current; a double click on any column from 1 onwards
    // toggles its expansion.
    if (column >= 1) {
        const QString key = m_core.KeyRow(m_core.Row());
        m_core.setExpanded(key, !m_core.Expanded(key));
        sync();
        return;
    }
    // A double click on column 0 (or outside the columns) toggles the check of the row under the
    // mouse, and only when checkboxes are shown and the key exists.
    const QString key = m_core.KeyRow(mouseRow(pos));
    if (!Checkboxes() || !m_core.HasItem(key))
        return;
    const bool checked = !m_core.RowChecked(key);
    m_core.setRowChecked(key, checked);
    if (checked)
        m_core.setGridCol(TreeGridCore::ColCaption);
    sync();
}

bool FlexGridH::separatorEvent(int index, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only press, move and release are handled; a true return keeps the event from the separator
    // frame.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const int s = m_core.SeparatorWidth();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || index < 1)
            return false;
        m_barX = m_core.SeparatorLeft(index);
        m_resizeBar->move(TwipsToPixelsX(m_barX), 0);
        m_resizeBar->show();
        m_resizeBar->raise();
        return true;
    case QEvent::MouseMove: {
        if (!(mouse->buttons() & Qt::LeftButton) || index < 1)
            return false;
        const int left = m_core.SeparatorLeft(index);
        // The pointer is in the separator frame's own pixels, so its offset is added to the
        // separator's left in twips.
        int x = left + PixelsToTwipsX(qRound(mouse->position().x()));
        // Small moves inside the grip leave the bar where it is.
        if (x > left && x < left + s)
            x = left;
        const int previous = index == 1 ? s : m_core.SeparatorLeft(index - 1) + s;
        // The bar never passes left of the previous separator plus its width (or s for the first),
        // and the first separator never goes below MinFirstDivider.
        x = std::max(x, previous);
        if (index == 1)
            x = std::max(x, MinFirstDivider());
        m_barX = x;
        m_resizeBar->move(TwipsToPixelsX(x), 0);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        m_resizeBar->hide();
        if (mouse->button() != Qt::LeftButton || index < 1)
            return true;
        qint32 column = index - 1;
        // The width is the bar's x minus the label's left, and at least s: a bar at 2500 over a
        // label starting at 1000 gives 1500.
        qint32 width = std::max(m_barX - m_core.LabelLeft(column), s);
        setColWidth(column, width);
        emit ColResize(column, width);
        // Applied again after ColResize, with the width as it stands once receivers return.
        setColWidth(index - 1, width);
        return true;
    }
    default:
        return false;
    }
}

bool FlexGridH::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() || watched == m_frozen->viewport()) {
        // Remembered so that mouseRow and mouseCol hit-test in the view that got the event.
        m_eventView = watched == m_grid->viewport() ? m_grid : m_frozen;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The second press of a double click is the double click itself: it neither
            // toggles nor selects again.
            if (!(mouse->flags() & Qt::MouseEventCreatedDoubleClick)) {
                // Focus goes to the grid, whose filter reads the keys, even when the frozen view
                // was pressed.
                m_grid->setFocus(Qt::MouseFocusReason);
                gridPressed(mouse);
            }
            // Mouse events are consumed, so the views' own selection and editing never run.
            return true;
        }
        case QEvent::MouseMove:
            gridMoved(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            gridReleased(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonDblClick:
            gridDoubleClicked(static_cast<QMouseEvent*>(event));
            return true;
        default:
            break;
        }
    } else if (watched == m_grid) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            int code = key->key();
            int shift = ShiftCode(key->modifiers());
            emit KeyDown(code, shift);
            // A KeyDown receiver that sets the code to 0 consumes the key; the same holds for a
            // KeyPress receiver setting ascii to 0. Otherwise the key goes on to the view.
            if (code == 0)
                return true;
            if (!key->text().isEmpty()) {
                // KeyPress carries the first UTF-16 unit of the key's text.
                int ascii = key->text().at(0).unicode();
                emit KeyPress(ascii);
                if (ascii == 0)
                    return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            int code = key->key();
            int shift = ShiftCode(key->modifiers());
            emit KeyUp(code, shift);
        }
    } else {
        for (int i = 0; i < int(m_boxes.size()); ++i) {
            if (watched == m_boxes[std::size_t(i)])
                return separatorEvent(i, event) || QWidget::eventFilter(watched, event);
        }
    }
    return QWidget::eventFilter(watched, event);
}
