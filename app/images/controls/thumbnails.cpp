/*
 * Shows the pictures of a query's records as a paged grid of thumbnails, with paging buttons and a
 * status bar. setSQL opens the recordset, whose ChpID and Chp1 columns give each record's
 * identifier and file. ShowPage fills one page of Colonnes() × m_rows cells: Clear empties the
 * grid and the fill cursor (m_fillCol, m_fillRow), then PlaceRecord puts each record in the next
 * cell, row by row. m_cellIDs and m_cellFiles hold each cell's identifier and file by its
 * row-major number, and the captions, selection readers and status panels read them. The selection
 * is the rectangle between the current cell and the opposite corner of the first selected range.
 */
#include "images/controls/thumbnails.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>

#include "common/colours_units.h"
#include "editing/field_services.h"
#include "platform/db/database.h"
#include "registry/host_services.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/grids/mouse_wheel.h"

namespace images {

namespace {

// Cell side of an empty grid and after a column change, in twips.
constexpr qint32 kInitialCellTwips = 1750;
// Cell side once a page is shown, in twips.
constexpr qint32 kPageCellTwips = 2000;
// Carriage returns between the identifier and the file in a caption; the delegate draws what comes
// before the first of them at the top.
constexpr int kCaptionBreaks = 9;
// Object names of the status panels, in bar order. Panel finds a panel by its name, and the
// constructor sets each panel's role by its index.
const char* const kPanels[] = {"pos", "msg", "nbsel", "nbthumb", "temps"};

// The picture centred in its cell and the caption, as the grid shows them: the part of a
// caption before its carriage returns (the identifier) at the top centre, the rest (the
// file name) at the bottom centre, whatever the font's height.
class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell's background, selection and focus from the style; the base delegate would
        // draw the picture and the text a second time, beside these.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        plain.icon = QIcon();
        plain.features &= ~QStyleOptionViewItem::HasDecoration;
        plain.features &= ~QStyleOptionViewItem::HasDisplay;
        const QWidget* view = option.widget;
        (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
        // The picture is shrunk to fit the cell, keeping its proportions, but never enlarged. A
        // 400×200 picture in a 130-pixel cell is drawn 130×65, while a 50×50 one stays 50×50; both
        // are centred.
        const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
        if (!picture.isNull()) {
            const QSize size = picture.size().scaled(option.rect.size(), Qt::KeepAspectRatio).boundedTo(picture.size());
            QRect target(QPoint(), size);
            target.moveCenter(option.rect.center());
            painter->drawImage(target, picture);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        // A caption that starts with a carriage return draws nothing at the top. The breaks after
        // the identifier are dropped and any later ones become line breaks, so "12", the breaks
        // and "a.jpg" show 12 above and a.jpg below.
        const qsizetype breaks = text.indexOf(QLatin1Char('\r'));
        if (breaks > 0)
            painter->drawText(option.rect, Qt::AlignHCenter | Qt::AlignTop, text.left(breaks));
        QString bottom = breaks < 0 ? text : text.mid(breaks);
        while (bottom.startsWith(QLatin1Char('\r')))
            bottom.remove(0, 1);
        bottom.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!bottom.isEmpty())
            painter->drawText(option.rect, Qt::AlignHCenter | Qt::AlignBottom, bottom);
    }
};

QImage DrawPlaceholder()
{
    // A 100-pixel grey picture, a circle over a rounded block with "Aucune photo disponible !",
    // shown for a record with no thumbnail.
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB0, 0xB0, 0xB0));
    painter.drawEllipse(QRect(36, 8, 28, 28));
    painter.drawRoundedRect(QRect(24, 38, 52, 30), 12, 12);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(QRect(0, 68, 100, 32), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Aucune photo disponible !"));
    return image;
}

// The paging pictures: a bar for the ends, then one or two triangles pointing the way.
QIcon PagingIcon(const QString& key)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    // first and prev point left, next and last point right; first and last add a bar at the end
    // they point to.
    const bool back = key == QLatin1String("first") || key == QLatin1String("prev");
    const bool end = key == QLatin1String("first") || key == QLatin1String("last");
    const auto triangle = [&](qreal tip, qreal base) {
        const QPointF points[] = {{tip, 8}, {base, 3}, {base, 13}};
        painter.drawPolygon(points, 3);
    };
    if (back)
        triangle(4, 12);
    else
        triangle(12, 4);
    if (end)
        painter.drawRect(back ? QRectF(2, 3, 2, 10) : QRectF(12, 3, 2, 10));
    return QIcon(pixmap);
}

// The number that starts a text, as it was written.
QString LeadingNumber(const QString& text)
{
    // The text up to the first space, with trailing non-digits dropped: "25 Cellule(s)" gives
    // "25", and "NULL" gives the empty text.
    const int space = text.indexOf(QLatin1Char(' '));
    QString number = space < 0 ? text : text.left(space);
    while (!number.isEmpty() && !number.back().isDigit())
        number.chop(1);
    return number;
}

// Left gives 1, right 2 and middle 4; any other button gives 0.
int VisualButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Shift gives 1, Control 2 and Alt 4, added together: Control with Shift gives 3.
int ShiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
           | (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

Thumbnails::Thumbnails(QWidget* parent)
    : QWidget(parent), m_grid(new QTableWidget(this)), m_toolbar(new QToolBar(this)), m_status(new QStatusBar(this))
{
    m_grid->setObjectName(QStringLiteral("MSFlexPicture"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Contiguous selection keeps a single rectangular range, which RowSel, ColSel and
    // SelectedCells read as the first range.
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setItemDelegate(new CellDelegate(m_grid));
    m_grid->setColumnCount(4);
    m_grid->setRowCount(1);
    m_grid->setRowCount(20);
    // The viewport gets the mouse presses and double clicks, and the grid gets the focus changes;
    // eventFilter tells them apart.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &Thumbnails::SelectionChanged);
    // Both a selection change and a move of the current cell update the status panels.
    connect(m_grid, &QTableWidget::currentCellChanged, this, &Thumbnails::SelectionChanged);

    m_toolbar->setObjectName(QStringLiteral("Toolbar2"));
    m_toolbar->setIconSize(QSize(16, 16));
    // "sep" makes a separator. Each other key names its button, whose click goes to
    // Toolbar2_ButtonClick with that key.
    for (const char* key : {"first", "prev", "sep", "next", "last"}) {
        const QString name = QString::fromLatin1(key);
        if (name == QLatin1String("sep")) {
            m_toolbar->addSeparator()->setObjectName(name);
            continue;
        }
        QAction* button = m_toolbar->addAction(PagingIcon(name), QString());
        button->setObjectName(name);
        connect(button, &QAction::triggered, this, [this, name] { Toolbar2_ButtonClick(name); });
    }

    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    QFont tahoma(QStringLiteral("Tahoma"));
    m_status->setFont(tahoma);
    const QString descriptions[] = {QString(), QString(), QStringLiteral("Vignettes sélectionnées"),
                                    QStringLiteral("Nombre de Vignettes"),
                                    QStringLiteral("Temps pour l'exécution de la requête")};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(m_status);
        panel->setObjectName(QString::fromLatin1(kPanels[i]));
        panel->setToolTip(descriptions[i]);
        // The last three panels start as "NULL", which TimeText reads as no time and NbImages as
        // no number.
        if (i >= 2)
            panel->setText(QStringLiteral("NULL"));
        if (i == 0)
            panel->setMinimumWidth(110); // room for the paging toolbar that lies over it
        // Only the message panel stretches.
        m_status->addWidget(panel, i == 1 ? 1 : 0);
    }

    SetCellSizes(kInitialCellTwips);
    // One identifier and one file per cell of a page, indexed by CellNumber; an empty file marks a
    // cell with no record.
    m_cellIDs.assign(size_t(Colonnes() * m_rows), 0);
    m_cellFiles.assign(m_cellIDs.size(), QString());
    resize(400, 300);
}

Thumbnails::~Thumbnails()
{
    // Only a hook held by this grid is removed, so another grid's hook is left alone.
    if (MouseWheelGrid() == m_grid)
        UnhookMouseWheel();
}

const QImage& Thumbnails::PlaceholderPicture()
{
    // Drawn on first use and shared by every cell of every grid.
    static const QImage picture = DrawPlaceholder();
    return picture;
}

QAction* Thumbnails::PagingButton(const QString& key) const
{
    // Found by object name; a key with no button gives null.
    return m_toolbar->findChild<QAction*>(key);
}

QLabel* Thumbnails::Panel(const QString& key) const
{
    return m_status->findChild<QLabel*>(key);
}

int Thumbnails::Colonnes() const
{
    return m_grid->columnCount();
}

void Thumbnails::setColonnes(int count)
{
    // A count below 1 is ignored. The cell arrays keep their size until the next Clear, so the new
    // column count takes full effect with the next page.
    if (count < 1)
        return;
    m_grid->setColumnCount(count);
    SetCellSizes(kInitialCellTwips);
}

void Thumbnails::setLignes(int count)
{
    // A count below 1 is ignored. Pages use the new row count from the next ShowPage on.
    if (count >= 1)
        m_rows = count;
}

void Thumbnails::SetCellSizes(qint32 twips)
{
    // Twips are converted across and down separately. The default sizes serve rows and columns
    // added later, and the loops size those already there.
    const int width = TwipsToPixelsX(twips);
    const int height = TwipsToPixelsY(twips);
    m_grid->horizontalHeader()->setDefaultSectionSize(width);
    m_grid->verticalHeader()->setDefaultSectionSize(height);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, width);
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHeight(r, height);
}

void Thumbnails::setNbImages(const QString& count)
{
    // Shown as, for example, "25 Cellule(s)" and read back by NbImages.
    Panel(QStringLiteral("nbthumb"))->setText(count + QStringLiteral(" Cellule(s)"));
}

QString Thumbnails::NbImages() const
{
    return LeadingNumber(Panel(QStringLiteral("nbthumb"))->text());
}

void Thumbnails::setTimeText(const QString& seconds)
{
    Panel(QStringLiteral("temps"))->setText(seconds + QStringLiteral("s"));
}

QString Thumbnails::TimeText() const
{
    // "1.25s" gives "1.25", and the starting "NULL" gives the empty text.
    QString text = Panel(QStringLiteral("temps"))->text();
    if (text.endsWith(QLatin1Char('s')))
        text.chop(1);
    return text == QLatin1String("NULL") ? QString() : text;
}

void Thumbnails::setBackGroundColor(quint32 colour)
{
    QPalette palette = m_grid->palette();
    // The colour is packed with red in the lowest byte, then green, then blue: 0x0000FF is red and
    // 0xFF0000 is blue.
    palette.setColor(QPalette::Base, QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    m_grid->setPalette(palette);
}

void Thumbnails::setShowIDPicture(bool show)
{
    m_showID = show;
    // The captions of the cells already shown are rewritten at once.
    WriteCaptions();
}

void Thumbnails::setShowNamePicture(bool show)
{
    m_showName = show;
    WriteCaptions();
}

void Thumbnails::setSQL(const QString& sql)
{
    // The same statement again does nothing, even if the data changed; Refresh redraws the current
    // page.
    if (sql == m_sql)
        return;
    m_sql = sql;
    // A new statement starts again from the first page and drops the previous recordset.
    m_pageStart = 0;
    QElapsedTimer started;
    started.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_records.reset();
    m_itemCount = 0;
    try {
        if (const std::shared_ptr<db::Database> base = MainDB()) {
            db::RecordsetPtr records = base->OpenRecordset(sql, db::dbOpenDynaset);
            // Both columns are read by name and by position: a statement without them shows nothing.
            records->Fields(QStringLiteral("ChpID"));
            records->Fields(QStringLiteral("Chp1"));
            if (records->FieldCount() >= 2) {
                if (!records->IsEOF()) {
                    // RecordCount is read only after a move to the last record; an empty recordset
                    // is not moved.
                    records->MoveFirst();
                    records->MoveLast();
                }
                m_itemCount = records->RecordCount();
                m_records = records;
            }
        }
    } catch (const db::Error&) {
        // A failing statement shows an empty grid with a count of 0.
        m_records.reset();
        m_itemCount = 0;
    }
    setNbImages(QString::number(m_itemCount));
    // With no record the grid is left with no rows at all.
    m_grid->setRowCount(0);
    if (m_itemCount > 0)
        ShowPage(0);
    // Elapsed milliseconds are shown as seconds in the default locale: 1250 ms gives "1.25s", or
    // "1,25s" in French.
    setTimeText(QLocale().toString(float(started.elapsed()) / 1000.0f));
    QApplication::restoreOverrideCursor();
}

void Thumbnails::Refresh()
{
    // Shows the current page again, thumbnails included, but only when the statement gave records.
    if (m_itemCount > 0)
        ShowPage(m_pageStart);
}

void Thumbnails::Clear()
{
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    m_grid->setRowCount(1);
    // The cursor sits before the first cell, so PlaceRecord's next cell is row 0, column 0.
    m_fillCol = -1;
    m_fillRow = 0;
    // Resized to the current Colonnes() × m_rows, with no cell holding a record.
    m_cellIDs.assign(size_t(Colonnes() * m_rows), 0);
    m_cellFiles.assign(m_cellIDs.size(), QString());
    m_grid->setUpdatesEnabled(true);
}

void Thumbnails::ShowPage(int start)
{
    const int n = Colonnes() * m_rows;
    Clear();
    m_grid->setUpdatesEnabled(false);
    // Signals stay blocked while cells are placed, so PlaceRecord's moves of the current cell do
    // not run SelectionChanged each time; it is called once at the end.
    const QSignalBlocker quiet(m_grid);
    m_grid->setRowCount(m_rows);
    SetCellSizes(kPageCellTwips);
    int read = 0;
    try {
        if (m_records && start < m_itemCount) {
            m_records->setAbsolutePosition(start);
            db::Field& idColumn = m_records->Fields(QStringLiteral("ChpID"));
            db::Field& fileColumn = m_records->Fields(QStringLiteral("Chp1"));
            while (read < n && !m_records->IsEOF()) {
                QString file;
                try {
                    file = fileColumn.Value().toString();
                } catch (const db::Error& e) {
                    // A record deleted since the statement opened takes no cell, as a blank one.
                    if (e.number() != db::errRecordDeleted)
                        throw;
                }
                // A record counts towards the page even when its file is blank and it takes no
                // cell. A page can then show fewer than n pictures, and the next page still starts
                // n records on.
                ++read;
                // PlaceRecord answers false once the grid has no cell left, which ends the page.
                if (!file.trimmed().isEmpty() && !PlaceRecord(idColumn.Value().toInt(), file, false))
                    break;
                m_records->MoveNext();
            }
        }
    } catch (const db::Error&) {
        // What was placed stays on show.
    }
    // A short page, at the end of the records or cut by an error, keeps only the rows up to the
    // last filled one; an empty page keeps one row.
    if (read < n)
        m_grid->setRowCount(m_fillRow + 1);
    WriteCaptions();
    m_grid->setUpdatesEnabled(true);
    SelectionChanged();
}

bool Thumbnails::PlaceRecord(qint32 id, const QString& file, bool refresh)
{
    bool again = refresh;
    editing::ImageProvider* images = editing::imageProvider();
    // The thumbnail is fetched before a free cell is sought, so a record refused for want of room
    // has still had its thumbnail asked for.
    const QImage thumbnail = images ? images->GetThumbnail(file, QString(), again) : QImage();
    int column = m_fillCol + 1;
    int row = m_fillRow;
    // Cells are taken row by row: with 4 columns, (1,0) comes after (0,3). Past the last row the
    // cursor stays where it was and the record is refused.
    if (column >= Colonnes()) {
        column = 0;
        ++row;
    }
    if (row >= m_grid->rowCount())
        return false;
    m_fillCol = column;
    m_fillRow = row;
    // The current cell follows the placing, so after a page it is the last placed cell.
    m_grid->setCurrentCell(row, column);
    const int cell = CellNumber(row, column);
    if (cell < int(m_cellIDs.size())) {
        m_cellIDs[size_t(cell)] = id;
        m_cellFiles[size_t(cell)] = file;
    }
    SetCellPicture(row, column, thumbnail);
    return true;
}

void Thumbnails::SetCellPicture(int row, int column, const QImage& thumbnail)
{
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_grid->setItem(row, column, item);
    }
    // A null thumbnail shows the shared placeholder picture.
    item->setData(Qt::DecorationRole, thumbnail.isNull() ? PlaceholderPicture() : thumbnail);
}

void Thumbnails::WriteCaptions()
{
    // Every cell of the grid is visited, whether it holds a record or not.
    const int cells = Colonnes() * m_grid->rowCount();
    for (int i = 0; i < cells; ++i) {
        QString caption;
        if (HasRecord(i)) {
            // With both shown the caption is "12", the breaks and then "a.jpg". With the
            // identifier only it is "12" and the breaks, with the name only "a.jpg", and with
            // neither it is empty.
            const QString breaks(kCaptionBreaks, QLatin1Char('\r'));
            const QString id = QString::number(m_cellIDs[size_t(i)]);
            const QString& file = m_cellFiles[size_t(i)];
            if (m_showID && m_showName)
                caption = id + breaks + file;
            else if (m_showID)
                caption = id + breaks;
            else if (m_showName)
                caption = file;
        }
        const int row = i / Colonnes();
        const int column = i % Colonnes();
        QTableWidgetItem* item = m_grid->item(row, column);
        // A cell with no item and no caption gets no item, so unfilled cells stay without one.
        if (!item && caption.isEmpty())
            continue;
        if (!item) {
            item = new QTableWidgetItem;
            m_grid->setItem(row, column, item);
        }
        item->setText(caption);
    }
}

int Thumbnails::CellNumber(int row, int column) const
{
    // Row-major: with 4 columns, row 2 and column 1 make cell 9.
    return row * Colonnes() + column;
}

bool Thumbnails::HasRecord(int cell) const
{
    // A cell outside the arrays, or with an empty file, holds no record.
    return cell >= 0 && cell < int(m_cellFiles.size()) && !m_cellFiles[size_t(cell)].isEmpty();
}

int Thumbnails::Row() const
{
    return m_grid->currentRow();
}

int Thumbnails::col() const
{
    return m_grid->currentColumn();
}

int Thumbnails::RowSel() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (ranges.isEmpty())
        return Row();
    const QTableWidgetSelectionRange& range = ranges.front();
    // The corner of the first range opposite the current cell: current row 2 in a range over rows
    // 2 to 4 gives 4, and in rows 0 to 2 gives 0. With no range, the current row.
    return Row() == range.topRow() ? range.bottomRow() : range.topRow();
}

int Thumbnails::ColSel() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    if (ranges.isEmpty())
        return col();
    const QTableWidgetSelectionRange& range = ranges.front();
    return col() == range.leftColumn() ? range.rightColumn() : range.leftColumn();
}

std::vector<int> Thumbnails::SelectedCells() const
{
    std::vector<int> cells;
    // With no current cell there is no selection, whatever ranges exist.
    if (Row() < 0 || col() < 0)
        return cells;
    const int top = std::min(Row(), RowSel());
    const int bottom = std::max(Row(), RowSel());
    const int left = std::min(col(), ColSel());
    const int right = std::max(col(), ColSel());
    // Cells come in row-major order from the top-left, empty ones included.
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            cells.push_back(CellNumber(r, c));
    return cells;
}

QString Thumbnails::SelectedItems() const
{
    QStringList ids;
    // Empty cells are skipped. Identifiers are joined with commas and files with semicolons.
    for (int cell : SelectedCells())
        if (HasRecord(cell))
            ids << QString::number(m_cellIDs[size_t(cell)]);
    return ids.join(QLatin1Char(','));
}

QString Thumbnails::SelectedlsFiles() const
{
    QStringList files;
    for (int cell : SelectedCells())
        if (HasRecord(cell))
            files << m_cellFiles[size_t(cell)];
    return files.join(QLatin1Char(';'));
}

QString Thumbnails::SelectedFile() const
{
    const int cell = CellNumber(Row(), col());
    return Row() >= 0 && col() >= 0 && HasRecord(cell) ? m_cellFiles[size_t(cell)] : QString();
}

void Thumbnails::SelectAll()
{
    // An empty grid has nothing to select.
    if (m_grid->rowCount() == 0 || Colonnes() == 0)
        return;
    m_grid->setCurrentCell(0, 0);
    m_grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, m_grid->rowCount() - 1, Colonnes() - 1), true);
}

QImage Thumbnails::SelPicture() const
{
    const QTableWidgetItem* item = m_grid->currentItem();
    // The current cell's picture, which may be the placeholder; empty when there is no current
    // cell.
    return item ? item->data(Qt::DecorationRole).value<QImage>() : QImage();
}

void Thumbnails::RefreshSelectedItems()
{
    // The corners are read before any change, since setting the current cell would lose the range.
    const int row = Row();
    const int column = col();
    const int rowSel = RowSel();
    const int colSel = ColSel();
    const std::vector<int> cells = SelectedCells();
    editing::ImageProvider* images = editing::imageProvider();
    m_grid->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(m_grid);
        for (int cell : cells) {
            if (!HasRecord(cell) || !images)
                continue;
            // Each selected record's thumbnail is asked for again with refresh set. Empty cells
            // are passed over, and so is every cell when no provider exists.
            bool refresh = true;
            const QImage thumbnail = images->GetThumbnail(m_cellFiles[size_t(cell)], QString(), refresh);
            SetCellPicture(cell / Colonnes(), cell % Colonnes(), thumbnail);
        }
        if (row >= 0 && column >= 0) {
            // The selection is rebuilt with its top-left corner as the current cell, so a range
            // drawn upwards ends with another current cell. Signals are blocked, so the status
            // panels are not updated.
            m_grid->setCurrentCell(std::min(row, rowSel), std::min(column, colSel));
            m_grid->setRangeSelected(QTableWidgetSelectionRange(std::min(row, rowSel), std::min(column, colSel),
                                                                std::max(row, rowSel), std::max(column, colSel)),
                                     true);
        }
    }
    m_grid->setUpdatesEnabled(true);
}

void Thumbnails::SelectionChanged()
{
    const int cell = CellNumber(Row(), col());
    // The message panel shows the full path found in the declared folders, or that the file is not
    // found. An empty cell leaves the previous message.
    if (Row() >= 0 && col() >= 0 && HasRecord(cell)) {
        const QString& file = m_cellFiles[size_t(cell)];
        editing::ImageProvider* images = editing::imageProvider();
        const QString found = images ? images->ResolveImageFile(file) : QString();
        Panel(QStringLiteral("msg"))
            ->setText(found.isEmpty() ? file + QStringLiteral(" est introuvable dans les répertoires déclarés") : found);
    }
    // The count covers the whole rectangle, empty cells included: from (0,0) to (1,2) it gives
    // "Sel. 6".
    if (Row() >= 0 && col() >= 0)
        Panel(QStringLiteral("nbsel"))
            ->setText(QStringLiteral("Sel. %1").arg((std::abs(ColSel() - col()) + 1) * (std::abs(RowSel() - Row()) + 1)));
}

void Thumbnails::Toolbar2_ButtonClick(const QString& key)
{
    if (m_itemCount <= 0)
        return;
    const int n = Colonnes() * m_rows;
    // last is the start of the last page: with 80 cells a page, 170 records give 160 and 160
    // records give 80.
    const int last = std::max(0, ((m_itemCount + n - 1) / n - 1) * n);
    int start = m_pageStart;
    if (key == QLatin1String("first"))
        start = 0;
    else if (key == QLatin1String("prev"))
        start -= n;
    else if (key == QLatin1String("next"))
        start += n;
    else if (key == QLatin1String("last"))
        start = last;
    else
        return;
    // A step before the first page or past the last only clamps m_pageStart and shows nothing new;
    // an unknown key does nothing.
    if (start < 0) {
        m_pageStart = 0;
        return;
    }
    if (start > last) {
        m_pageStart = last;
        return;
    }
    m_pageStart = start;
    ShowPage(m_pageStart);
}

bool Thumbnails::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid) {
        if (event->type() == QEvent::FocusIn) {
            // Any other hook is removed first, so the wheel goes only to the focused or clicked
            // grid.
            UnhookMouseWheel();
            HookMouseWheel(window(), m_grid);
        } else if (event->type() == QEvent::FocusOut && MouseWheelGrid() == m_grid) {
            UnhookMouseWheel();
        }
    } else if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            emit DblClick();
        } else if (event->type() == QEvent::MouseButtonPress) {
            UnhookMouseWheel();
            HookMouseWheel(window(), m_grid);
            auto* press = static_cast<QMouseEvent*>(event);
            const QPoint at = press->position().toPoint();
            // The button and modifier codes come from VisualButton and ShiftState; the position is
            // in twips from the viewport's corner.
            emit MouseDown(VisualButton(press->button()), ShiftState(press->modifiers()), float(PixelsToTwipsX(at.x())),
                           float(PixelsToTwipsY(at.y())));
        }
    }
    // Every event goes on to its target; none is consumed.
    return QWidget::eventFilter(watched, event);
}

void Thumbnails::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect inner = contentsRect();
    // The status bar is tall enough for the paging toolbar that lies over it.
    const int statusHeight = std::max(m_status->sizeHint().height(), m_toolbar->sizeHint().height() + 2);
    // The status bar runs along the bottom, the grid sits above it inset 2 pixels at each side,
    // and the toolbar covers the status bar's left end.
    m_status->setGeometry(inner.left(), inner.bottom() + 1 - statusHeight, inner.width(), statusHeight);
    m_grid->setGeometry(inner.left() + 2, inner.top(), std::max(0, inner.width() - 4),
                        std::max(0, inner.height() - statusHeight));
    m_toolbar->setGeometry(inner.left(), m_status->y() + 2, m_toolbar->sizeHint().width(),
                           std::max(0, statusHeight - 2));
    // Raised so that the toolbar is drawn over the status bar it lies on.
    m_toolbar->raise();
}

void RegisterThumbnails(EditorControlFactory& factory)
{
    // Registered under its class name; the callback makes a new control under the given parent.
    factory.Register(QStringLiteral("Phyllar.Thumbnails"), [](QWidget* parent) { return new Thumbnails(parent); });
}

} // namespace images
