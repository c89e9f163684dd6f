/*
 * Shows a query's result in a paged, read-only grid with a status bar, page buttons and a waiting
 * label, and turns mouse and key input into host signals. ResultPageModel holds one page: for each
 * column its header, merged flag and the record item it shows, for each row the record's values
 * and display texts, plus per-column selected row ranges that Requete fills. Requete::run opens
 * the statement, shows a first block early, then reads and counts the whole result, on a
 * connection of its own through ResultReader when the first block is full, and fills a page
 * through fillPage and storeBlock. The selection is kept in 1-based grid rows m_row..m_rowSel with
 * row 0 as the header; UpdateSelection turns it into the model's ranges, moves the recordset to
 * the current row and updates the panels. Event pumping can re-enter or destroy the control, so
 * QPointer checks and the m_running, m_selBusy and m_syncing flags guard each step after it.
 */
#include "query/components/result_grid.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/busy_cursor.h"
#include "common/colours_units.h"
#include "common/dates.h"
#include "common/text_helpers.h"
#include "editing/field_services.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "query/components/core/result_reader.h"
#include "registry/host_services.h"
#include "registry/record_lookups.h"
#include "session/base_context.h"
#include "widgets/grids/grid_columns.h"
#include "widgets/grids/mouse_wheel.h"
#include "widgets/mouse_codes.h"

namespace {

// Background of a merged column's unselected cells, a light grey.
const QColor kMergedBack(247, 247, 247);
// The header row's height and the margin beside a sorted header's arrow, in pixels.
constexpr int kHeaderHeight = 21;
constexpr int kArrowMargin = 6;
// Width in pixels of the bar that marks where a dragged column will land.
constexpr int kMarkerWidth = 3;
// HIMETRIC units (1/100 mm) per inch: a picture reports its width in them.
constexpr double kHimetricPerInch = 2540.0;
// Twips per inch, used with TwipsPerPixelX to turn the picture's pixel width into HIMETRIC units.
constexpr double kTwipsPerInch = 1440.0;

// Runs a step whose failure is passed over.
template <typename Step>
void passOver(Step step)
{
    // Only db::Error is caught; a failed step leaves untouched whatever it had not yet assigned,
    // so callers keep their prior values, such as a position of -1.
    try {
        step();
    } catch (const db::Error&) {
    }
}

// The key codes that hosts receive: those of the keyboard's keys, letters as capitals.
qint16 keyCodeOf(int key)
{
    // Digits, capitals and space keep their Qt code, which equals their character code; for
    // example Key_A gives 65.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_Space)
        return qint16(key);
    // Function keys count up from 112: F1 gives 112, F5 gives 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return qint16(112 + key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Any other key gives 0, which keyEvent reads as a key with no code for hosts.
    default: return 0;
    }
}

// The statement bounded to its first rows by a TOP after SELECT and its DISTINCT,
// DISTINCTROW or ALL; empty for a text that does not begin as a SELECT.
QString firstRowsStatement(const QString& sql, int rows)
{
    // Case-insensitive, with leading whitespace allowed; the optional group lets TOP go after the
    // word that qualifies the select list.
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\b\\s*((DISTINCTROW|DISTINCT|ALL)\\b\\s*)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(sql);
    if (!match.hasMatch())
        return QString();
    const qsizetype end = match.capturedEnd();
    // Example: "select distinct a from t" with 50 rows gives "select distinct TOP 50 a from t".
    return sql.left(end) + QStringLiteral("TOP ") + QString::number(rows) + u' ' + sql.mid(end);
}

} // namespace

// ---------------------------------------------------------------------------------------
// ResultPageModel

int ResultPageModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, one per row of the current page.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultPageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ResultPageModel::text(int row, int column) const
{
    // Both indices are 0-based model positions; out of range gives an empty text.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_columns.size()))
        return QString();
    const QStringList& texts = m_rows[std::size_t(row)].texts;
    // A column's item is its 1-based position in the record, and texts start at item 1, hence the
    // minus one: a column of item 3 shows texts[2]. Moving or dropping columns leaves the rows as
    // they are.
    const int item = m_columns[std::size_t(column)].item - 1;
    return item < texts.size() ? texts.at(item) : QString();
}

QVariant ResultPageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int r = index.row();
    const int c = index.column();
    const Column& column = m_columns[std::size_t(c)];
    switch (role) {
    case Qt::DisplayRole: {
        const QString cell = text(r, c);
        // A merged column shows a run of equal cells once, at its top.
        if (column.merged && r > 0 && !cell.isEmpty() && text(r - 1, c) == cell)
            return QString();
        return cell;
    }
    case Qt::TextAlignmentRole:
        return int((column.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QPalette palette = QApplication::palette();
        // selected holds, per column, the 1-based first and last grid rows of its selection, hence
        // r + 1; a pair such as {1, 0} matches no row, and columns past its end count as
        // unselected.
        if (c < int(selected.size()) && r + 1 >= selected[std::size_t(c)].first && r + 1 <= selected[std::size_t(c)].second)
            return palette.color(QPalette::Highlight);
        // Column 0 is painted like a button, as a row header.
        if (c == 0)
            return palette.color(QPalette::Button);
        if (column.merged)
            return kMergedBack;
        return palette.color(QPalette::Base);
    }
    case Qt::ForegroundRole: {
        const QPalette palette = QApplication::palette();
        if (c < int(selected.size()) && r + 1 >= selected[std::size_t(c)].first && r + 1 <= selected[std::size_t(c)].second)
            return palette.color(QPalette::HighlightedText);
        return palette.color(c == 0 ? QPalette::ButtonText : QPalette::Text);
    }
    default:
        return QVariant();
    }
}

QVariant ResultPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& column = m_columns[std::size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.header;
    case Qt::DecorationRole:
        // The picture is the sort arrow that setSQLHeader chose; a column not sorted has a null
        // icon and no decoration.
        return column.picture.isNull() ? QVariant() : QVariant(column.picture);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The header being dragged in a column move shows darker until the drag ends.
        if (section == draggedHeader)
            return QApplication::palette().color(QPalette::Dark);
        return QVariant();
    default:
        return QVariant();
    }
}

void ResultPageModel::setColumns(std::vector<Column> columns)
{
    // A full reset, since columns, rows and selection all change at once; the caller fills rows
    // afterwards.
    beginResetModel();
    m_columns = std::move(columns);
    m_rows.clear();
    selected.clear();
    draggedHeader = -1;
    endResetModel();
}

void ResultPageModel::resetRows(int count)
{
    beginResetModel();
    // Rows start empty, with no texts and rowData 0, until storeBlock fills them; a negative count
    // gives none.
    m_rows.assign(std::size_t(std::max(count, 0)), Row());
    endResetModel();
}

void ResultPageModel::growRows(int count)
{
    // Only grows: a count at or below the present size leaves the rows alone, so rows already on
    // screen keep showing.
    const int present = int(m_rows.size());
    if (count <= present)
        return;
    beginInsertRows(QModelIndex(), present, count - 1);
    m_rows.resize(std::size_t(count));
    endInsertRows();
}

void ResultPageModel::rowsChanged(int first, int last)
{
    // Nothing is sent for an empty model, an inverted range or a start past the end; a last row
    // beyond the end is clipped, e.g. rows 0..49 with 30 rows present signal 0..29.
    if (m_columns.empty() || first > last || first >= int(m_rows.size()))
        return;
    emit dataChanged(index(first, 0), index(std::min(last, int(m_rows.size()) - 1), int(m_columns.size()) - 1));
}

void ResultPageModel::removeRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Later rows shift up one place; RefreshSelectedItems relies on this by keeping its row and
    // lowering its end.
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void ResultPageModel::moveColumn(int from, int to)
{
    const int count = int(m_columns.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    // Qt takes the destination before the move, so moving right needs to + 1. Example: from 1 to 3
    // gives destination 4, and after the erase and insert the column sits at index 3.
    beginMoveColumns(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    Column moved = m_columns[std::size_t(from)];
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, moved);
    endMoveColumns();
}

void ResultPageModel::dropLastColumn()
{
    if (m_columns.empty())
        return;
    const int last = int(m_columns.size()) - 1;
    beginRemoveColumns(QModelIndex(), last, last);
    m_columns.pop_back();
    endRemoveColumns();
    // Keeps one selection range per remaining column.
    if (selected.size() > m_columns.size())
        selected.resize(m_columns.size());
}

void ResultPageModel::repaint()
{
    // Selection colours live in the model, not in the view's selection, so every cell is told to
    // repaint its text and colours after each selection change.
    if (!m_rows.empty() && !m_columns.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1),
                         {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole});
    // Headers also repaint, for the dragged-header shade.
    if (!m_columns.empty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

// ---------------------------------------------------------------------------------------
// Requete: the control and its life

Requete::Requete(QWidget* parent)
    : QWidget(parent), m_grid(new QTableView(this)), m_model(new ResultPageModel(this)), m_status(new QFrame(this)),
      m_toolbar(new QToolBar(this)), m_waiting(new QLabel(this)), m_marker(new QFrame(this))
{
    m_grid->setObjectName(QStringLiteral("MSGridRun"));
    m_grid->setModel(m_model);
    // No view selection and no editing: this class tracks the selection itself and paints it
    // through the model.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height comes from the standard row height in twips, at least one pixel.
    m_grid->verticalHeader()->setDefaultSectionSize(std::max(1, TwipsToPixelsY(editing::StdRowHeight())));
    // Header clicks are not handled by the view; the event filters below turn them into
    // ColonneClick and column drags.
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setFixedHeight(kHeaderHeight);
    // Three filters: the cell viewport and header viewport for the mouse, the grid itself for
    // focus and keys.
    m_grid->viewport()->installEventFilter(this);
    m_grid->horizontalHeader()->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    // Keeps m_row and m_col in step with the view's current index; m_syncing stops the echo when
    // UpdateSelection sets that index itself.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // The keyboard moves the current cell; a Shift key keeps the other end.
                if (m_syncing || !current.isValid())
                    return;
                // Model rows are 0-based, the grid's rows 1-based with 0 for the header.
                m_row = current.row() + 1;
                m_col = current.column();
                m_mouseCol = m_col;
                if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier))
                    m_rowSel = m_row;
                SelectMergedGroup();
                UpdateSelection();
            });

    m_status->setObjectName(QStringLiteral("StatusBar1"));
    auto* statusLayout = new QHBoxLayout(m_status);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    // Each panel has a key for Panel and setPanel; the four counters start as NULL and take no
    // stretch, while pos and msg share the spare width.
    const struct {
        const char* key;
        const char* tip;
        bool null;
    } panels[] = {
        {"pos", "", false},
        {"msg", "", false},
        {"numligne", "Numéro de la ligne courante", true},
        {"nbsel", "Lignes sélectionnées", true},
        {"nbligne", "Nombre total de lignes", true},
        {"temps", "Temps d'exécution de la requête", true},
    };
    for (const auto& panel : panels) {
        auto* label = new QLabel(m_status);
        label->setObjectName(QString::fromUtf8(panel.key));
        label->setToolTip(QString::fromUtf8(panel.tip));
        label->setFrameShape(QFrame::StyledPanel);
        if (panel.null)
            label->setText(QStringLiteral("NULL"));
        statusLayout->addWidget(label, panel.null ? 0 : 1);
        // m_panels keeps construction order, so m_panels[0] is the pos panel that resizeEvent
        // widens under the toolbar.
        m_panels.emplace_back(QString::fromUtf8(panel.key), label);
    }

    m_toolbar->setObjectName(QStringLiteral("Toolbar2"));
    m_toolbar->setIconSize(QSize(16, 16));
    const struct {
        const char* key;
        QStyle::StandardPixmap image;
        const char* tip; // UTF-8; also what a screen reader says of the button
    } buttons[] = {
        {"first", QStyle::SP_MediaSkipBackward, "Première page"},
        {"prev", QStyle::SP_MediaSeekBackward, "Page précédente"},
        {"sep", QStyle::SP_CustomBase, ""},
        {"next", QStyle::SP_MediaSeekForward, "Page suivante"},
        {"last", QStyle::SP_MediaSkipForward, "Dernière page"},
    };
    for (const auto& button : buttons) {
        const QString key = QString::fromUtf8(button.key);
        // SP_CustomBase marks the separator entry: it gets no icon and no click handler.
        QAction* action = button.image == QStyle::SP_CustomBase ? m_toolbar->addSeparator()
                                                                : m_toolbar->addAction(style()->standardIcon(button.image), QString());
        action->setObjectName(key);
        if (*button.tip) {
            action->setToolTip(QString::fromUtf8(button.tip));
            m_toolbar->widgetForAction(action)->setAccessibleName(action->toolTip());
        }
        if (button.image != QStyle::SP_CustomBase)
            connect(action, &QAction::triggered, this, [this, key] { ButtonClick(key); });
        m_buttons.emplace_back(key, action);
    }

    m_waiting->setObjectName(QStringLiteral("Text1"));
    m_waiting->setText(QStringLiteral("Transaction SQL avec Access, Attente de la réponse..."));
    m_waiting->setAutoFillBackground(true);
    QPalette waitingColours = m_waiting->palette();
    // The waiting label is raised over the grid during a run and hidden again by raising the grid.
    waitingColours.setColor(QPalette::Window, palette().color(QPalette::Dark));
    waitingColours.setColor(QPalette::WindowText, palette().color(QPalette::Base));
    m_waiting->setPalette(waitingColours);
    m_waiting->setAlignment(Qt::AlignCenter);

    m_marker->setObjectName(QStringLiteral("Picture1"));
    m_marker->setAutoFillBackground(true);
    QPalette markerColours = m_marker->palette();
    markerColours.setColor(QPalette::Window, palette().color(QPalette::Dark));
    m_marker->setPalette(markerColours);
    // The marker shows only during a column drag.
    m_marker->hide();

    // The grid starts on top, so the waiting label is hidden.
    m_grid->raise();
    resize(400, 300);

    // A result read on a connection of the grid's own lets go of the base with the others.
    connect(&BaseContext::current(), &BaseContext::aboutToClose, this, [this] {
        stopReading();
        // A throwing Close is passed over so the rest of the closing goes on.
        if (m_readBase)
            passOver([&] { m_readBase->Close(); });
    });
}

Requete::~Requete()
{
    // The wheel hook points at this grid only while it has focus, and is released before the grid
    // goes.
    if (MouseWheelGrid() == m_grid)
        UnhookMouseWheel();
    // The reader's event loop is quit before the objects it fills go; the recordset is released
    // before the connection it may come from.
    stopReading();
    m_recordset.reset();
    m_readBase.reset();
}

void Requete::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bottom strip is as tall as the taller of status bar and toolbar.
    const int statusHeight = std::max(m_status->sizeHint().height(), m_toolbar->sizeHint().height());
    const int statusTop = height() - statusHeight;
    m_status->setGeometry(0, statusTop, width(), statusHeight);
    // The toolbar lies over the status bar's first panels.
    m_toolbar->setGeometry(0, statusTop + 2, m_toolbar->sizeHint().width(), statusHeight - 2);
    m_toolbar->raise();
    // The grid leaves a 2-pixel margin on either side and fills down to the strip.
    m_grid->setGeometry(2, 0, std::max(0, width() - 4), std::max(0, statusTop));
    // The waiting label covers exactly the grid, so raising one hides the other.
    m_waiting->setGeometry(m_grid->geometry());
    // The first panel reserves the toolbar's width so no panel text lies under the buttons.
    m_panels[0].second->setMinimumWidth(m_toolbar->sizeHint().width());
}

QLabel* Requete::Panel(const QString& key) const
{
    // Linear search by key; an unknown key gives nullptr, which setPanel ignores.
    for (const auto& [name, label] : m_panels)
        if (name == key)
            return label;
    return nullptr;
}

// Same search over the toolbar actions, the separator included.
QAction* Requete::Button(const QString& key) const
{
    for (const auto& [name, action] : m_buttons)
        if (name == key)
            return action;
    return nullptr;
}

void Requete::setPanel(const QString& key, const QString& text)
{
    if (QLabel* label = Panel(key))
        label->setText(text);
}

QIcon Requete::arrow(qint16 sorted) const
{
    // Sorted value 1 gives the up arrow, 2 the down arrow, anything else no arrow.
    if (sorted != 1 && sorted != 2)
        return QIcon();
    const QString key = sorted == 1 ? QStringLiteral("up") : QStringLiteral("down");
    // The module's own images come first, by key; the style's arrows are used when none is
    // registered.
    if (registry::ModuleImages* images = registry::moduleImages(); images && images->HasImage(key))
        return images->Image(key);
    return style()->standardIcon(sorted == 1 ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
}

// ---------------------------------------------------------------------------------------
// The statement and the run

void Requete::setSQLHeader(const QString& SQLtxt)
{
    // Parsing fills m_header.Columns; its entry 0 gets no grid column, as the loop below starts at
    // item 1.
    SQLRun = SQLtxt;
    m_header.parse(SQLRun);

    std::vector<ResultPageModel::Column> columns;
    // Item 1 becomes grid column 0, right-aligned; each later item becomes the next column, so
    // column c shows record item c + 1 until columns move.
    for (std::size_t item = 1; item < m_header.Columns.size(); ++item) {
        const query::ColumnDef& def = m_header.Columns[item];
        ResultPageModel::Column column;
        column.header = def.HeaderCaption;
        column.merged = def.Merged;
        column.item = int(item);
        column.picture = arrow(def.Sorted);
        column.rightAligned = item == 1;
        columns.push_back(column);
    }
    // Updates are off so the reset and the first width paint once.
    m_grid->setUpdatesEnabled(false);
    m_model->setColumns(std::move(columns));
    m_row = m_rowSel = 0;
    m_col = 0;
    if (m_model->columnCount() > 0)
        m_grid->setColumnWidth(0, minimumWidth(0));
    m_grid->setUpdatesEnabled(true);
}

qint32 Requete::minimumWidth(qint32 column) const
{
    // Header text width plus the arrow's drawn width at 16 pixels plus the margin; setColWidth
    // never goes below it.
    return m_grid->fontMetrics().horizontalAdvance(HeaderColumn(column)) + arrow(1).actualSize(QSize(16, 16)).width()
        + kArrowMargin;
}

void Requete::Refresh()
{
    // Reruns the last statement from its first page.
    m_grid->raise();
    run(SQLRun);
}

void Requete::Clear()
{
    // The reader stops first so its loop ends before the recordset and connection go.
    stopReading();
    m_recordset.reset();
    m_readBase.reset();
    m_rowCount = 0;
    m_pageIndex = 0;
    m_row = 0;
    m_rowSel = 0;
    m_model->resetRows(0);
    // With no rows lastPage is -1, so all four page buttons are disabled.
    setButtons();
}

qint32 Requete::lastPage() const
{
    // Pages are 0-based: a count of one page plus one row gives index 1, and 0 rows give -1.
    return qint32(std::ceil(double(m_rowCount) / kPageRows)) - 1;
}

void Requete::ButtonClick(const QString& key)
{
    // The index may go past either end here; run clamps it to 0..lastPage.
    if (key == QLatin1String("next"))
        m_pageIndex += 1;
    else if (key == QLatin1String("prev"))
        m_pageIndex -= 1;
    else if (key == QLatin1String("first"))
        m_pageIndex = 0;
    else if (key == QLatin1String("last"))
        m_pageIndex = lastPage();
    // run pumps events, which may destroy this control.
    QPointer<Requete> alive(this);
    run(QString());
    if (!alive)
        return;
    // Hosts then see a MouseDown with button 1 and shift 1, whichever page button was used.
    qint16 button = 1;
    qint16 shift = 1;
    emit MouseDown(button, shift);
}

void Requete::run(const QString& sql)
{
    if (m_running) {
        // Another statement replaces one whose whole result is still being read; paging
        // waits for it.
        if (sql.isEmpty() || !m_reader)
            return;
        // Bumping the run number tells the pending readWholeResult that its result is stale, so it
        // returns false as soon as its loop ends.
        ++m_runNumber;
        stopReading();
    }
    // Every exit from here reaches endRun, or leaves because the control is gone or a newer run
    // took over.
    m_running = true;
    // m_firstRow and m_firstCol are the first selectable row and column.
    m_firstRow = 1;
    m_firstCol = 1;
    m_status->setEnabled(false);
    setPanel(QStringLiteral("nbsel"), QStringLiteral("NULL"));
    setPanel(QStringLiteral("numligne"), QStringLiteral("NULL"));
    setPanel(QStringLiteral("nbligne"), QStringLiteral("NULL"));
    m_waiting->raise();
    // busy is optional so the cursor can be restored as soon as the first rows show, before the
    // run ends.
    std::optional<BusyCursor> busy(std::in_place);
    QPointer<Requete> alive(this);
    // Lets the waiting label and panels paint before the query blocks.
    QCoreApplication::processEvents();
    if (!alive)
        return;

    QElapsedTimer timer;
    int shown = 0; // rows of the page already on screen
    if (sql.isEmpty()) {
        // Paging: the index is clamped, then the recordset seeks the page's first record; page 2
        // seeks record 2 * kPageRows.
        m_pageIndex = std::min(std::max(m_pageIndex, 0), lastPage());
        bool positioned = false;
        if (m_recordset) {
            passOver([&] { m_recordset->setAbsolutePosition(m_pageIndex * kPageRows); });
            // No recordset, or a negative position after the seek, means nothing to show: the run
            // ends with the grid untouched.
            passOver([&] { positioned = m_recordset->AbsolutePosition() >= 0; });
        }
        if (!positioned) {
            busy.reset();
            endRun(true);
            return;
        }
    } else {
        setPanel(QStringLiteral("temps"), QStringLiteral("NULL"));
        timer.start();
        m_pageIndex = 0;
        m_rowCount = 0;
        // The last result goes once the first block shows: letting a large one go takes a
        // while.
        std::shared_ptr<db::Recordset> previous = std::move(m_recordset);
        std::shared_ptr<db::Database> previousBase = std::move(m_readBase);
        // m_selBusy keeps UpdateSelection out while rows are replaced; endRun clears it.
        m_selBusy = true;
        const std::shared_ptr<db::Database> base = MainDB();
        // The first block shows before the whole result is read and counted. It comes from
        // the statement bounded to its first rows, which the engine sorts without sorting
        // every row; a statement that cannot be bounded gives it from the whole result.
        const auto showFirstBlock = [&](QList<QVariantList>& block) {
            // An empty block leaves the grid as it was and lets the run go on.
            if (block.isEmpty())
                return true;
            m_grid->raise();
            // The cursor returns once rows show.
            busy.reset();
            m_grid->setUpdatesEnabled(false);
            m_model->resetRows(int(block.size()));
            storeBlock(block, 0);
            m_model->rowsChanged(0, m_model->rowCount() - 1);
            m_grid->setUpdatesEnabled(true);
            shown = m_model->rowCount();
            QCoreApplication::processEvents();
            // False when event processing destroyed the control.
            return bool(alive);
        };
        bool bounded = false;
        // If opening or reading the bounded statement throws, bounded stays false and the
        // unbounded path below gives the first block.
        if (const QString first = firstRowsStatement(sql, kBlockRows); base && !first.isEmpty()) {
            QList<QVariantList> block;
            passOver([&] {
                block = base->OpenRecordset(first, db::dbOpenDynaset)->GetRows(kBlockRows);
                bounded = true;
            });
            if (!showFirstBlock(block))
                return;
        }
        previous.reset();
        previousBase.reset();
        // Fewer rows than a block, or none, sends the statement to the main base for counting and
        // paging; only a full block hands the read to ResultReader.
        if (bounded && shown == kBlockRows && base) {
            // A full first block: the rest may take long to sort and count, which is done
            // on a connection of the grid's own while the window answers.
            if (!readWholeResult(base, sql))
                return;
        } else if (base) {
            passOver([&] { m_recordset = base->OpenRecordset(sql, db::dbOpenDynaset); });
        }
        // m_readBase set means the reader's result, already counted; otherwise a recordset on the
        // main base is counted here.
        if (m_recordset && !m_readBase) {
            if (!bounded) {
                QList<QVariantList> block;
                passOver([&] { block = m_recordset->GetRows(kBlockRows); });
                if (!showFirstBlock(block))
                    return;
            }
            // The count is read after a move to the last record and back to the first, leaving the
            // position at the start for fillPage.
            passOver([&] { m_recordset->MoveLast(); });
            passOver([&] { m_recordset->MoveFirst(); });
            passOver([&] { m_rowCount = m_recordset->RecordCount(); });
        }
        // A first block whose whole result then gave no row goes.
        if (shown > 0 && m_rowCount <= 0) {
            m_model->resetRows(0);
            shown = 0;
        }
    }

    m_grid->raise();
    busy.reset();
    // A page is filled only when a result with rows is open; shown tells fillPage how many rows
    // already show.
    if (m_recordset && m_rowCount > 0) {
        fillPage(shown);
        if (!alive)
            return;
    }
    if (timer.isValid()) {
        // Rounded to 4 decimals: 1234 ms gives 1.234, shown in the regional format with an s.
        const double seconds = std::round(std::max<qint64>(timer.elapsed(), 0) / 1000.0 * 10000.0) / 10000.0;
        setPanel(QStringLiteral("temps"), RegionalSettings().toString(seconds, 'g', QLocale::FloatingPointShortest)
                                              + QLatin1Char('s'));
    }
    endRun(false);
}

bool Requete::readWholeResult(const std::shared_ptr<db::Database>& base, const QString& sql)
{
    // run then clears any first block, since the count stays 0.
    if (base != MainDB())
        return true; // the base closed meanwhile: no result
    QPointer<Requete> alive(this);
    // A newer run bumps m_runNumber before stopping this reader, so the check after the wait tells
    // the two apart.
    const quint64 number = ++m_runNumber;
    query::ResultReader reader(base->Name(), sql);
    // A nested loop keeps the window answering while the reader works, which is also why the
    // control can be destroyed or rerun during the wait.
    QEventLoop wait;
    connect(&reader, &query::ResultReader::finished, &wait, &QEventLoop::quit);
    // These let stopReading reach this stack-held reader and loop from elsewhere.
    m_reader = &reader;
    m_readWait = &wait;
    m_readStopped = false;
    // A reader that already finished would not signal again, so the loop is skipped.
    if (!reader.isFinished())
        wait.exec();
    if (!alive || number != m_runNumber)
        return false; // the reader stops as it goes
    m_reader = nullptr;
    m_readWait = nullptr;
    if (m_readStopped)
        return true; // the run ends without a result
    query::ResultReader::Result result = reader.take();
    // The reader's own connection is kept with its recordset; m_readBase set also tells run the
    // count is done.
    m_readBase = std::move(result.base);
    m_recordset = std::move(result.rows);
    m_rowCount = result.count;
    return true;
}

void Requete::stopReading()
{
    if (!m_reader)
        return;
    // readWholeResult sees m_readStopped after its loop ends and returns without taking a result.
    m_readStopped = true;
    m_reader->stop();
    m_reader = nullptr;
    m_readWait->quit();
    m_readWait = nullptr;
}

void Requete::setButtons()
{
    // Example: with 3 pages and page 0 showing, next and last are on, prev and first off.
    const bool more = m_pageIndex < lastPage();
    const bool back = m_pageIndex >= 1;
    Button(QStringLiteral("next"))->setEnabled(more);
    Button(QStringLiteral("last"))->setEnabled(more);
    Button(QStringLiteral("prev"))->setEnabled(back);
    Button(QStringLiteral("first"))->setEnabled(back);
}

void Requete::storeBlock(QList<QVariantList>& block, int firstRow)
{
    // The regional settings are read once per block.
    const QLocale settings = RegionalSettings();
    int r = firstRow;
    for (QVariantList& record : block) {
        ResultPageModel::Row& row = m_model->row(r++);
        // Record item 0 is the row's data value as an int; items from 1 on become the texts, so a
        // record of n items gives n - 1 texts.
        row.rowData = record.isEmpty() ? 0 : record.first().toInt();
        row.texts.clear();
        row.texts.reserve(std::max<qsizetype>(record.size() - 1, 0));
        for (qsizetype item = 1; item < record.size(); ++item) {
            QString text = query::ResultCellText(record.at(item), settings);
            // A header column with FormatKind 1 or more shows its text through TrueFalseText.
            if (std::size_t(item) < m_header.Columns.size() && m_header.Columns[std::size_t(item)].FormatKind >= 1)
                text = query::TrueFalseText(text);
            row.texts.append(text);
        }
        // The record moves in last, after its texts are made, leaving the block's entry empty.
        row.values = std::move(record);
    }
}

void Requete::fillPage(int shown)
{
    int position = -1;
    // The recordset stands on the page's first record; a failing or negative position fills
    // nothing.
    passOver([&] { position = m_recordset->AbsolutePosition(); });
    if (position < 0)
        return;
    // Every page has kPageRows rows but the last: were kPageRows 100, 250 rows at position 200
    // would give 50.
    const int rows = std::min(m_rowCount - position, kPageRows);
    // The page index follows from the position, rounded to the nearest page.
    m_pageIndex = qint32(std::lround(double(position) / kPageRows));
    setButtons();

    QPointer<Requete> alive(this);
    int r = 0;
    if (shown > 0 && shown <= rows) {
        // The first block is on screen already: the page grows behind it, and the block
        // is read again from the whole result, where rows of equal sort keys may stand in
        // another order than in the bounded statement that gave it.
        m_model->growRows(rows);
    } else {
        // Otherwise the rows restart empty.
        m_model->resetRows(rows);
    }
    m_grid->setUpdatesEnabled(false);
    bool first = r == 0;
    while (r < rows) {
        QList<QVariantList> block;
        // At most a block at a time and never past the page; an empty or failed read ends the page
        // early, and rows made beyond it stay empty.
        passOver([&] { block = m_recordset->GetRows(std::min(kBlockRows, rows - r)); });
        if (block.isEmpty())
            break;
        const int blockStart = r;
        storeBlock(block, r);
        r += int(block.size());
        if (first) {
            // The first block shows at once; the rest when the page is complete.
            m_model->rowsChanged(blockStart, r - 1);
            m_grid->setUpdatesEnabled(true);
            first = false;
        }
        // Events are pumped between blocks; the control may be gone afterwards.
        QCoreApplication::processEvents();
        if (!alive)
            return;
    }
    // With no row read, r - 1 is -1 and rowsChanged sends nothing.
    m_model->rowsChanged(0, r - 1);
    m_grid->setUpdatesEnabled(true);
}

void Requete::endRun(bool restorePointer)
{
    Q_UNUSED(restorePointer); // the pointer is the default one on every path out of run
    m_running = false;
    // The count is shown whatever the run's outcome, 0 when nothing was read.
    setPanel(QStringLiteral("nbligne"), QString::number(m_rowCount) + QStringLiteral(" Ligne(s)"));
    m_status->setEnabled(true);
    if (m_model->rowCount() > 0) {
        // With rows, the selection starts on row 1.
        m_row = m_rowSel = 1;
        m_col = 0;
    }
    // Cleared before UpdateSelection, which does nothing while it is set.
    m_selBusy = false;
    UpdateSelection();
}

// ---------------------------------------------------------------------------------------
// Rows, columns and the selection

qint32 Requete::Cols() const
{
    return m_model->columnCount();
}

qint32 Requete::Rows() const
{
    // Counts the header as row 0, so data rows are 1..Rows() - 1.
    return m_model->rowCount() + 1;
}

qint32 Requete::CountSel() const
{
    // m_rowSel below the first selectable row means no selection; otherwise the count is
    // inclusive, e.g. m_row 5 and m_rowSel 2 give 4.
    if (m_rowSel < m_firstRow)
        return 0;
    return std::abs(m_rowSel - std::max(m_row, m_firstRow)) + 1;
}

QString Requete::TextMatrix(qint32 row, qint32 column) const
{
    // Row 0 reads the header; data rows shift to the model's 0-based rows.
    if (row == 0)
        return HeaderColumn(column);
    return m_model->text(row - 1, column);
}

QString Requete::HeaderColumn(qint32 ColIndex) const
{
    if (ColIndex < 0 || ColIndex >= Cols())
        return QString();
    return m_model->column(ColIndex).header;
}

qint32 Requete::RowData(qint32 row) const
{
    if (row < 1 || row > m_model->rowCount())
        return 0;
    // The value from record item 0 of that page row.
    return m_model->row(row - 1).rowData;
}

qint32 Requete::ColWidth(qint32 ColIndex) const
{
    if (ColIndex < 0 || ColIndex >= Cols())
        return 0;
    // Widths are given to hosts in twips.
    return PixelsToTwipsX(m_grid->columnWidth(ColIndex));
}

void Requete::setColWidth(qint32 ColIndex, qint32 newColWidth)
{
    if (ColIndex < 0 || ColIndex >= Cols())
        return;
    // A width below what the header and arrow need is raised to that minimum.
    m_grid->setColumnWidth(ColIndex, std::max(TwipsToPixelsX(newColWidth), minimumWidth(ColIndex)));
}

qint16 Requete::Sorted(qint32 ColIndex) const
{
    // Sort state lives in the parsed header, reached through the column's item so it follows moved
    // columns; item 0 or out of range reads 0.
    const std::size_t item = ColIndex >= 0 && ColIndex < Cols() ? std::size_t(m_model->column(ColIndex).item) : 0;
    return item > 0 && item < m_header.Columns.size() ? m_header.Columns[item].Sorted : 0;
}

void Requete::setSorted(qint32 ColIndex, qint16 idSorted)
{
    const std::size_t item = ColIndex >= 0 && ColIndex < Cols() ? std::size_t(m_model->column(ColIndex).item) : 0;
    // Stored in the parsed header by item, so it follows the column when moved.
    if (item > 0 && item < m_header.Columns.size())
        m_header.Columns[item].Sorted = idSorted;
}

bool Requete::MergeCols(qint32 ColIndex) const
{
    return ColIndex >= 0 && ColIndex < Cols() && m_model->column(ColIndex).merged;
}

void Requete::setMergeCols(qint32 ColIndex, bool isMerged)
{
    if (ColIndex < 0 || ColIndex >= Cols())
        return;
    // The flag is kept both in the parsed header and in the model column that paints it.
    const std::size_t item = std::size_t(m_model->column(ColIndex).item);
    if (item < m_header.Columns.size())
        m_header.Columns[item].Merged = isMerged;
    m_model->column(ColIndex).merged = isMerged;
    // For any column but 0, the selection saved by the last UpdateSelection is restored before
    // repainting.
    if (ColIndex > 0) {
        m_row = m_savedRow;
        m_rowSel = m_savedRowSel;
    }
    m_selBusy = false;
    UpdateSelection();
}

void Requete::RemoveCol(qint32 ColIndex)
{
    // Column 0 cannot be removed. The column moves to the end and the last is dropped, so only the
    // model's columns change; rows keep every item.
    if (ColIndex < 1 || ColIndex >= Cols())
        return;
    m_model->moveColumn(ColIndex, Cols() - 1);
    m_model->dropLastColumn();
    // The current column is pulled back into range.
    m_col = std::min(m_col, Cols() - 1);
}

void Requete::SelectAll()
{
    // Selects from the first selectable row to the last data row.
    m_row = m_firstRow;
    m_col = m_firstCol;
    m_rowSel = Rows() - 1;
    UpdateSelection();
}

void Requete::setRow(qint32 NewRow)
{
    // Out-of-range rows, the header row 0 included, are ignored.
    if (NewRow <= 0 || NewRow >= Rows())
        return;
    const QModelIndex index = m_model->index(NewRow - 1, std::max(m_col, 0));
    const QRect visible = m_grid->viewport()->rect();
    // Scrolls only when the row's cell is not fully visible, leaving two rows above it; with the
    // view's default per-row scrolling the value counts rows.
    if (!visible.contains(m_grid->visualRect(index).topLeft()) || !visible.contains(m_grid->visualRect(index).bottomLeft()))
        m_grid->verticalScrollBar()->setValue(std::max(NewRow - 3, 0));
    m_row = NewRow;
    m_rowSel = NewRow;
    SelectMergedGroup();
    UpdateSelection();
}

void Requete::SelectMergedGroup()
{
    // Only in a merged column, on a data row with text, does the selection grow to the whole run
    // of equal cells around it.
    if (!MergeCols(m_col) || m_row < 1 || m_row >= Rows())
        return;
    const QString cell = TextMatrix(m_row, m_col);
    if (cell.isEmpty())
        return;
    int top = m_row;
    // Example: rows 3 to 6 hold "X" and row 4 is clicked; top becomes 3 and bottom 6, so m_row is
    // 3 and m_rowSel 6.
    while (top > 1 && TextMatrix(top - 1, m_col) == cell)
        --top;
    int bottom = m_row;
    while (bottom < Rows() - 1 && TextMatrix(bottom + 1, m_col) == cell)
        ++bottom;
    m_row = top;
    m_rowSel = bottom;
}

void Requete::UpdateSelection()
{
    // Guards against re-entry, from signals emitted while it runs and from run while rows are
    // replaced.
    if (m_selBusy)
        return;
    m_selBusy = true;
    // The saved ends let setMergeCols put the selection back.
    m_savedRow = m_row;
    m_savedRowSel = m_rowSel;
    const int lo = std::min(m_savedRow, m_savedRowSel);
    const int hi = std::max(m_savedRow, m_savedRowSel);
    const int columns = Cols();
    const int last = Rows() - 1;

    // One range per column: the grid paints from these, not cell by cell.
    m_model->selected.assign(std::size_t(columns), {1, 0});
    // Each pair starts empty, as {1, 0} holds no row; ranges are set only when a data row is
    // selected and the page has rows.
    if (m_savedRow >= m_firstRow && last >= 1) {
        for (int c = 0; c < columns; ++c) {
            int from = lo;
            int to = hi == 0 ? lo : hi;
            // A merged column grows its range up from lo and down from hi while cells equal lo's
            // text, so a group partly selected shows whole; blank text is not grown.
            if (MergeCols(c)) {
                const QString cell = TextMatrix(lo, c);
                if (!cell.trimmed().isEmpty()) {
                    while (from > 1 && TextMatrix(from - 1, c) == cell)
                        --from;
                    while (to < last && TextMatrix(to + 1, c) == cell)
                        ++to;
                }
            }
            m_model->selected[std::size_t(c)] = {from, to};
        }
    }
    m_model->repaint();

    m_selBusy = false;
    // The current column comes from the last pointer or keyboard column, kept in range.
    m_col = std::clamp(m_mouseCol, 0, std::max(columns - 1, 0));
    // m_row and m_rowSel are restored from the pair taken on entry.
    m_row = m_savedRow;
    m_rowSel = m_savedRowSel;
    if (m_row >= 1 && m_row < Rows()) {
        // m_syncing keeps the currentChanged handler from treating this as a keyboard move.
        m_syncing = true;
        // NoUpdate moves the current cell only; the view's own selection stays empty.
        m_grid->selectionModel()->setCurrentIndex(m_model->index(m_row - 1, m_col), QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }

    setPanel(QStringLiteral("nbsel"), QStringLiteral("Sel.  ") + QString::number(CountSel()));
    // The line number counts across pages: page 2, row 5 with kPageRows 100 reads 205.
    setPanel(QStringLiteral("numligne"), QStringLiteral("Li. ") + QString::number(qint64(m_pageIndex) * kPageRows + m_row));
    // Puts the recordset on the current record before hosts hear of the change.
    moveRecordsetToRow();
    emit SelectionChange();
}

void Requete::moveRecordsetToRow()
{
    // The recordset's current record is the record of the current grid row.
    if (!m_recordset || m_row < 1)
        return;
    // Same arithmetic as the line number, 0-based: page 2, row 5 with 100 rows per page gives 204.
    passOver([&] { m_recordset->setAbsolutePosition(m_pageIndex * kPageRows + m_row - 1); });
}

QString Requete::SelectedItems(qint32 ColIndex) const
{
    if (!m_recordset || m_row < m_firstRow || ColIndex < 0 || ColIndex >= Cols())
        return QString();
    int type = 0;
    try {
        // The field type is looked up by the column's header text; a field that cannot be read
        // gives an empty list.
        type = m_recordset->Fields(HeaderColumn(ColIndex)).Type();
    } catch (const db::Error&) {
        return QString();
    }
    // Text, memo and date fields are always quoted.
    const bool text = type == db::dbText || type == db::dbMemo || type == db::dbDate;
    const int item = m_model->column(ColIndex).item;
    QStringList list;
    // Walks the selection top to bottom whichever end is the anchor; rows with blank cells are
    // left out.
    for (int r = std::min(m_row, m_rowSel); r <= std::max(m_row, m_rowSel) && r < Rows(); ++r) {
        if (r < 1)
            continue;
        const QString cell = TextMatrix(r, ColIndex);
        if (cell.trimmed().isEmpty())
            continue;
        const QVariantList& values = m_model->row(r - 1).values;
        // values keeps the whole record, item 0 included, so the column's item indexes it
        // directly.
        const QVariant value = item < values.size() ? values.at(item) : QVariant();
        // Numbers and Yes/No values go in as numbers, everything else as quoted text.
        list << (!text && !value.isNull() && IsNumberValue(value) ? query::SqlNumberText(value) : db::quoteJetText(cell));
    }
    return list.join(u',');
}

QString Requete::SelectedIndividus() const
{
    // Joins each selected row's data value with commas, in grid order.
    if (m_row < m_firstRow)
        return QString();
    QStringList list;
    for (int r = std::min(m_row, m_rowSel); r <= std::max(m_row, m_rowSel) && r < Rows(); ++r)
        if (r >= 1)
            list << QString::number(RowData(r));
    return list.join(u',');
}

void Requete::RefreshSelectedItems()
{
    const int lo = std::min(m_row, m_rowSel);
    int hi = std::max(m_row, m_rowSel);
    // The recordset is requeried first so RefreshRow reads current values.
    if (m_recordset)
        passOver([&] { m_recordset->Requery(); });
    bool removed = false;
    for (int r = std::max(lo, 1); r <= hi && r < Rows();) {
        // Column 0's text is taken as the record id for the lookup in m_module.
        const qint32 id = TextMatrix(r, 0).toInt();
        if (RecordHasValue(m_module, id)) {
            RefreshRow(r);
            ++r;
        } else {
            // A row whose record is gone is removed; the next row shifts into r, so r stays and hi
            // drops by one.
            m_model->removeRow(r - 1);
            --hi;
            removed = true;
        }
    }
    if (removed) {
        // The selection ends are pulled back within the rows left.
        m_row = std::min(m_row, Rows() - 1);
        m_rowSel = std::min(m_rowSel, Rows() - 1);
    }
    m_model->repaint();
    emit SelectedItemsChange();
}

void Requete::RefreshRow(int row)
{
    if (!m_recordset || row < 1 || row >= Rows())
        return;
    try {
        // The record is found by its first field's name and column 0's number; a row with no match
        // keeps its old values.
        const QString key = m_recordset->Fields(1).Name();
        m_recordset->FindFirst(db::bracketJetName(key) + QLatin1Char('=') + QString::number(TextMatrix(row, 0).toInt()));
        if (m_recordset->NoMatch())
            return;
        const QLocale settings = RegionalSettings();
        ResultPageModel::Row& data = m_model->row(row - 1);
        // Values are read by header text and written at the column's item, so moved columns still
        // land in the right text and value slots.
        for (int c = 1; c < Cols(); ++c) {
            const int item = m_model->column(c).item;
            const QVariant value = m_recordset->Fields(HeaderColumn(c)).Value();
            if (item - 1 < data.texts.size())
                data.texts[item - 1] = query::ResultCellText(value, settings);
            if (item < data.values.size())
                data.values[item] = value;
        }
    } catch (const db::Error&) {
    }
}

// ---------------------------------------------------------------------------------------
// Mouse, keys and the wheel

void Requete::setMousePosition(const QPoint& at, bool inHeader)
{
    if (inHeader) {
        // In the header the row is 0 and the column is the one under x.
        m_mouseRow = 0;
        m_mouseCol = m_grid->horizontalHeader()->logicalIndexAt(at.x());
    } else {
        const int row = m_grid->rowAt(at.y());
        // Below the last row rowAt gives -1, and the row reads as 0, like the header.
        m_mouseRow = row < 0 ? 0 : row + 1;
        m_mouseCol = m_grid->columnAt(at.x());
    }
    // A point past the last column reads as column 0.
    if (m_mouseCol < 0)
        m_mouseCol = 0;
}

void Requete::hookWheel()
{
    // Unhooks first so only one grid's wheel hook is active.
    UnhookMouseWheel();
    HookMouseWheel(window(), m_grid);
}

bool Requete::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid) {
        switch (event->type()) {
        case QEvent::FocusIn:
            hookWheel();
            break;
        case QEvent::FocusOut:
            if (MouseWheelGrid() == m_grid)
                UnhookMouseWheel();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Key events return whether a host consumed the key.
            return keyEvent(event);
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    const bool inHeader = watched == m_grid->horizontalHeader()->viewport();
    if (!inHeader && watched != m_grid->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mousePress(mouse->button(), mouse->modifiers(), mouse->position().toPoint(), inHeader);
        // Mouse events on both viewports are consumed, so the view's own click, drag and
        // double-click handling never runs.
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mouseMove(mouse->buttons(), mouse->position().toPoint(), inHeader);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        setMousePosition(mouse->position().toPoint(), inHeader);
        mouseRelease(inHeader);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        setMousePosition(mouse->position().toPoint(), inHeader);
        // A double click on a header sizes that column to its content; on a cell it is passed to
        // hosts.
        if (m_mouseRow == 0) {
            int width = 0;
            AutoSizeColumns(*m_grid, m_mouseCol, width);
        } else {
            emit DblClick();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool Requete::keyEvent(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    qint16 shift = qint16(ShiftCode(key->modifiers()));
    // Hosts may set code to 0 in their handler; comparing with original tells that apart from a
    // key that had no code.
    const qint16 original = keyCodeOf(key->key());
    qint16 code = original;
    if (event->type() == QEvent::KeyRelease) {
        emit KeyUp(code, shift);
        // On release too, a cleared code consumes the event.
        return original != 0 && code == 0;
    }
    emit KeyDown(code, shift);
    // A host that sets the code to 0 keeps the key from the grid.
    if (original != 0 && code == 0)
        return true;
    // Only the first character of the text is reported, and only below 0x8000 so it fits a qint16;
    // a host setting it to 0 consumes the key.
    if (!key->text().isEmpty() && key->text().at(0).unicode() < 0x8000) {
        qint16 ascii = qint16(key->text().at(0).unicode());
        emit KeyPress(ascii);
        if (ascii == 0)
            return true;
    }
    return false;
}

void Requete::mousePress(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at, bool inHeader)
{
    m_grid->raise();
    // Focus moves to the grid first, which hooks the wheel.
    m_grid->setFocus(Qt::MouseFocusReason);
    hookWheel();
    setMousePosition(at, inHeader);
    qint16 shift = qint16(ShiftCode(modifiers));
    qint16 pressed = qint16(ButtonCode(button));
    // A press with a modifier key, or on the corner cell, does nothing.
    if (shift != 0 || m_mouseRow + m_mouseCol == 0)
        return;
    QPointer<Requete> alive(this);
    if (m_mouseRow == 0) {
        // A header press clears the row selection; a cell press selects that row.
        m_row = 0;
        m_rowSel = 0;
    } else {
        m_row = m_mouseRow;
        m_rowSel = m_mouseRow;
    }
    m_col = m_mouseCol;
    // m_lastMouseRow lets mouseMove act only when the pointer reaches another row.
    m_lastMouseRow = m_mouseRow;
    if (m_mouseRow > 0)
        SelectMergedGroup();
    UpdateSelection();
    if (!alive)
        return;

    if (m_mouseRow != 0) {
        emit MouseDown(pressed, shift);
        return;
    }
    // A press at the right end of a header that shows its sort arrow reads as the right
    // button: the arrow's half width, as the picture reports it in HIMETRIC units, is
    // taken from the cell's right edge as if it were twips.
    const QIcon picture = m_model->column(m_mouseCol).picture;
    if (!picture.isNull()) {
        QHeaderView* header = m_grid->horizontalHeader();
        const int right = header->sectionViewportPosition(m_mouseCol) + header->sectionSize(m_mouseCol);
        const int pictureWidth = picture.actualSize(QSize(16, 16)).width();
        // Example: at 15 twips per pixel a 16-pixel picture gives 16 / 96 * 2540 / 2, about 211.7,
        // which becomes about 14 pixels from the right edge.
        const double halfHimetric = pictureWidth / (kTwipsPerInch / TwipsPerPixelX()) * kHimetricPerInch / 2.0;
        if (at.x() > right - halfHimetric / TwipsPerPixelX()) {
            shift = 1;
            pressed = 2;
        }
    }
    emit ColonneClick(pressed, shift);
    // Only a left press, not one turned into button 2 above, starts a drag.
    if (!alive || pressed != 1)
        return;
    // A column drag starts.
    m_marker->raise();
    m_marker->hide();
    m_dragTag = -1;
    // Column 0 cannot be dragged; the marker stands at the pressed column's left edge, mapped into
    // this widget.
    if (m_mouseCol >= 1) {
        const QPoint origin = m_grid->mapTo(this, QPoint(0, 0));
        m_marker->setGeometry(origin.x() + m_grid->columnViewportPosition(m_mouseCol), m_grid->y(), kMarkerWidth,
                              m_grid->height());
        m_marker->show();
        m_dragTag = m_mouseCol;
        m_model->draggedHeader = m_mouseCol;
        m_model->repaint();
    }
}

void Requete::mouseMove(Qt::MouseButtons buttons, const QPoint& at, bool inHeader)
{
    setMousePosition(at, inHeader);
    // While a drag is on, the marker follows the column under the pointer; with the button up, the
    // header shade is cleared.
    if (m_dragTag > 0) {
        if ((buttons & Qt::LeftButton) && m_mouseCol >= 1) {
            const QPoint origin = m_grid->mapTo(this, QPoint(0, 0));
            m_marker->move(origin.x() + m_grid->columnViewportPosition(m_mouseCol), m_marker->y());
        } else if (!(buttons & Qt::LeftButton)) {
            m_model->draggedHeader = -1;
            m_model->repaint();
        }
        return;
    }
    // Extends the selection only from a data-row press and on a row change, which keeps repaints
    // to one per row crossed.
    if ((buttons & Qt::LeftButton) && m_mouseRow != m_lastMouseRow && m_row >= 1 && m_mouseRow >= 1) {
        // The selection follows the pointer while the button is held.
        m_rowSel = m_mouseRow;
        UpdateSelection();
        m_lastMouseRow = m_mouseRow;
    }
}

void Requete::mouseRelease(bool inHeader)
{
    Q_UNUSED(inHeader);
    if (m_dragTag <= 0)
        return;
    // A drop on column 0, or past the columns where the position reads 0, goes to column 1.
    qint32 to = std::max(m_mouseCol, 1);
    qint32 from = m_dragTag;
    m_dragTag = -1;
    m_marker->hide();
    m_model->draggedHeader = -1;
    if (from != to && to < Cols()) {
        // The model column moves and hosts get the 0-based from and to indices.
        m_model->moveColumn(from, to);
        emit ColonneMove(from, to);
    }
    m_model->repaint();
}
