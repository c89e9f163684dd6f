/*
 * Shows a link field in one of two ways: as a grid of the linked records, or as a text box raised
 * over the grid when the field has no individual. setClParent fills the grid from the field's item
 * table (LoadLinkGrid), sizes its columns (layoutParts) and marks the value's row (Refresh). A
 * press or a cell change runs pickRow, which writes the row's identifier to the field and marks
 * the row again. m_refreshing is set while the control changes the grid itself, so those changes
 * never reach pickRow.
 */
#include "widgets/fieldcontrols/links_control.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include "common/busy_cursor.h"
#include "common/colours_units.h"
#include "editing/field.h"
#include "editing/list_items.h"
#include "editing/value_text.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/grids/grid_wrapper.h"

namespace {

// Least column text width and the room added to it, in twips; the vertical scroll bar's
// room, in pixels.
constexpr qint32 kLeastColumn = 500;
constexpr qint32 kColumnRoom = 400;
constexpr int kScrollBarRoom = 19;

// Rounds to whole pixels: at 15 twips a pixel, 1600 twips give 107 pixels (106.67 rounded).
int twipsToPixelsX(qint32 twips)
{
    return qRound(twips / TwipsPerPixelX());
}

} // namespace

Liens::Liens(QWidget* parent) : QFrame(parent), m_grid(new QTableWidget(this)), m_text(new QLineEdit(this))
{
    setFrameShape(QFrame::NoFrame);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_text->setObjectName(QStringLiteral("Text2"));
    m_text->hide();
    connect(m_grid, &QTableWidget::cellPressed, this, [this] { pickRow(); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { pickRow(); });
    connect(m_text, &QLineEdit::textChanged, this, [this] { textChanged(); });
    connect(qApp, &QApplication::focusChanged, this, &Liens::focusChanged);
}

Liens::~Liens() = default;

void Liens::setClParent(Cl_Edition* field)
{
    // Binding nothing keeps the field that is bound now, and leaves the grid as it is.
    if (!field)
        return;
    setFrameShape(QFrame::NoFrame);
    m_field = field;
    setHighLight(false);
    m_grid->raise();
    LoadLinkGrid();
    layoutParts();
    Refresh();
}

void Liens::releaseClParent()
{
    m_field = nullptr;
}

void Liens::LoadLinkGrid()
{
    Cl_Edition* field = m_field;
    if (!field)
        return;
    // Without an individual the grid is not refilled. The text box shows the value as text and is
    // raised over the grid, which keeps whatever it held before.
    if (field->IDIndividu() == 0) {
        m_text->setText(editing::ValueText(field->value()));
        m_text->show();
        m_text->raise();
        return;
    }
    const BusyCursor busy;
    // std::exchange keeps the earlier flag, so a call made during another refresh leaves
    // m_refreshing set when it returns. Meanwhile clear and setItem cannot make pickRow write the
    // field.
    const bool refreshing = std::exchange(m_refreshing, true);
    const editing::ItemTable table = field->ListeItems();
    // Every column but the last is shown; the last holds the record identifiers.
    const int shown = std::max(int(table.size()) - 1, 0);
    const int rows = editing::ItemRowCount(table);
    m_grid->clear();
    m_grid->setColumnCount(shown);
    m_grid->setRowCount(rows);
    m_colData = QList<qint32>(shown, kLeastColumn);
    const QFontMetrics metrics(m_grid->font());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < shown; ++j) {
            const QString text = editing::ItemText(table, j, i);
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // Only column 0 carries the record identifier, taken from the last column at the same
            // row; value(i) gives an empty QVariant when that column is shorter.
            if (j == 0)
                item->setData(RowDataRole, table.at(shown).value(i));
            m_grid->setItem(i, j, item);
            m_colData[j] = std::max(m_colData[j], PixelsToTwipsX(metrics.horizontalAdvance(text)));
        }
    }
    // Row 0 stays hidden. Refresh searches only from row 1, and pickRow clears IDItem for it.
    if (rows > 0)
        m_grid->setRowHidden(0, true);
    for (int j = 0; j < shown; ++j)
        m_grid->setColumnWidth(j, twipsToPixelsX(m_colData[j] + kColumnRoom));
    m_refreshing = refreshing;
}

void Liens::layoutParts()
{
    const QRect inner = contentsRect();
    m_grid->setGeometry(inner);
    m_text->setGeometry(inner);
    if (m_colData.isEmpty())
        return;
    // Column 0 takes what the other columns and 19 pixels of scroll bar leave, but never less than
    // its widest text. For example, 400 pixels inside with others 150 wide give max(231, that
    // text's width).
    int others = kScrollBarRoom;
    for (int j = 1; j < m_grid->columnCount(); ++j)
        others += m_grid->columnWidth(j);
    m_grid->setColumnWidth(0, std::max(inner.width() - others, twipsToPixelsX(m_colData.first())));
}

void Liens::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

void Liens::setHighLight(bool on)
{
    m_highlight = on;
    QPalette colours = m_grid->palette();
    const QPalette standard = QApplication::palette(m_grid);
    // Switched off, the selection is drawn in the plain base and text colours, so a current row
    // looks unselected until Refresh finds the value's row.
    colours.setColor(QPalette::Highlight, on ? standard.color(QPalette::Highlight) : standard.color(QPalette::Base));
    colours.setColor(QPalette::HighlightedText,
                     on ? standard.color(QPalette::HighlightedText) : standard.color(QPalette::Text));
    m_grid->setPalette(colours);
}

void Liens::Refresh()
{
    const bool refreshing = std::exchange(m_refreshing, true);
    setHighLight(false);
    m_grid->clearSelection();
    Cl_Edition* field = m_field;
    const Variant value = field ? field->value() : Variant::null();
    if (!value.isNull()) {
        const QString wanted = editing::ValueText(value);
        // The value is matched as text against each row's identifier, row 0 skipped. The first
        // match is marked and scrolled into view; no match leaves nothing shown selected.
        for (int row = 1; row < m_grid->rowCount(); ++row) {
            const QTableWidgetItem* item = m_grid->item(row, 0);
            if (!item || editing::ValueText(Variant(item->data(RowDataRole))) != wanted)
                continue;
            setHighLight(true);
            m_grid->setCurrentCell(row, 0);
            m_grid->selectRow(row);
            m_grid->scrollToItem(item);
            break;
        }
    }
    m_refreshing = refreshing;
}

void Liens::pickRow()
{
    Cl_Edition* field = m_field;
    if (m_refreshing || !field || field->IDIndividu() == 0)
        return;
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // The hidden row 0 clears IDItem and leaves the value alone. Any other row sets both IDItem
    // and the value to its identifier, then Refresh marks it.
    if (row == 0) {
        field->setIDItem(0);
    } else {
        const QTableWidgetItem* item = m_grid->item(row, 0);
        const QVariant id = item ? item->data(RowDataRole) : QVariant();
        field->setIDItem(id.toInt());
        field->setValue(Variant(id));
    }
    Refresh();
}

void Liens::textChanged()
{
    // Typed text becomes the value only without an individual; with one, only the grid writes the
    // field.
    if (Cl_Edition* field = m_field; field && field->IDIndividu() == 0)
        field->setValue(Variant(m_text->text()));
}

void Liens::focusChanged(QWidget* old, QWidget* now)
{
    // Only focus crossing the control's edge counts: coming in makes the field the window's active
    // one and draws a box, going out removes the box, and moves inside change nothing.
    const bool wasIn = old && (old == this || isAncestorOf(old));
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (isIn && !wasIn) {
        SetActiveClasse(window(), m_field);
        setFrameShape(QFrame::Box);
    } else if (wasIn && !isIn) {
        setFrameShape(QFrame::NoFrame);
    }
}
