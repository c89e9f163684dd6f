/*
 * Shows an editor's records as a four-column table: a picture column, captions, values, and a
 * column for header buttons. FieldGridModel keeps one FieldRow per line and answers the Qt roles
 * plus custom roles carrying each row's tag, kind, keys and pointer code. Every insertion or
 * removal marks its key lookups stale, and the next lookup rebuilds them. RecordFieldGrid writes
 * header, field and date rows through the model, then sets spans, colours, read-only state, column
 * widths and row heights from text measured in twips. HelpLineOf turns the current field and the
 * lock state into the status text and its colour.
 */
#include "recordeditor/record_field_grid.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>

#include "common/colours_units.h"
#include "common/list_helpers.h"
#include "editing/field.h"
#include "widgets/drawn_pictures.h"

namespace recordeditor {

int FieldRow::tag() const
{
    switch (kind) {
    case RowKind::Header:
        return kHeaderTag;
    case RowKind::DateModify:
        return kDateModifyTag;
    case RowKind::DateCreate:
        return kDateCreateTag;
    case RowKind::Field:
        break;
    }
    return position;
}

QIcon GridPicture(const QString& name)
{
    // Only these names have pictures, and any other name gives a null icon; each is drawn once at
    // 12 pixels and kept in made for later calls.
    static const QHash<QString, DrawnPicture> pictures = {
        {QStringLiteral("PictPlus"), DrawnPicture::Plus},       {QStringLiteral("PictMoins"), DrawnPicture::Minus},
        {QStringLiteral("PictChecked"), DrawnPicture::Checked}, {QStringLiteral("PictArrows"), DrawnPicture::Arrows},
        {QStringLiteral("PictClose"), DrawnPicture::Close},     {QStringLiteral("PictLocked"), DrawnPicture::Locked},
    };
    static QHash<QString, QIcon> made;
    const auto picture = pictures.constFind(name);
    if (picture == pictures.constEnd())
        return QIcon();
    auto it = made.find(name);
    if (it == made.end())
        it = made.insert(name, DrawPicture(*picture, 12)); // the picture column is 14 pixels wide
    return *it;
}

// ---------------------------------------------------------------- model

int FieldGridModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: rows and columns exist only under the invalid root index.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FieldGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant FieldGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= 4)
        return QVariant();
    const FieldRow& r = m_rows[size_t(index.row())];
    const FieldCell& c = r.cells[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c.text;
    case Qt::DecorationRole:
        return c.icon.isNull() ? QVariant() : QVariant(c.icon);
    // A font is made per request from the cell's three flags; its other properties stay at their
    // defaults.
    case Qt::FontRole: {
        QFont font;
        font.setBold(c.bold);
        font.setItalic(c.italic);
        font.setUnderline(c.underline);
        return font;
    }
    case Qt::ForegroundRole:
        // An unset colour or brush gives no value, so the view's palette applies.
        return c.foreground.isValid() ? QVariant(QBrush(c.foreground)) : QVariant();
    case Qt::BackgroundRole:
        return c.background.style() != Qt::NoBrush ? QVariant(c.background) : QVariant();
    case Qt::TextAlignmentRole:
        return r.kind == RowKind::Header ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
    // Custom roles hand back the row data the editor reads: tag, picture name, kind, field key,
    // record key and pointer code.
    case RowTagRole:
        return r.tag();
    case PictureRole:
        return c.picture;
    case RowKindRole:
        return int(r.kind);
    case FieldKeyRole:
        return r.key;
    case RecordKeyRole:
        return r.nodeKey;
    case PointerCodeRole:
        return r.pointer;
    default:
        return QVariant();
    }
}

const FieldRow& FieldGridModel::row(int index) const
{
    // Out-of-range indices get a shared default row instead of failing, so callers may read the
    // tag or kind of row -1 or of a row past the end.
    static const FieldRow none;
    return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)] : none;
}

void FieldGridModel::insertRow(int at, FieldRow row)
{
    // The position is clamped: -5 inserts at the top and any index past the end appends.
    at = qBound(0, at, int(m_rows.size()));
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    // Any insertion or removal invalidates the key lookups; reindex rebuilds them on the next
    // search.
    m_indexed = false;
    endInsertRows();
}

void FieldGridModel::removeRow(int at)
{
    if (at < 0 || at >= int(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), at, at);
    m_rows.erase(m_rows.begin() + at);
    m_indexed = false;
    endRemoveRows();
}

void FieldGridModel::clear()
{
    if (m_rows.empty())
        return;
    // Removed rather than reset, so that the view drops its spans with the rows.
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    m_rows.clear();
    m_indexed = false;
    endRemoveRows();
}

void FieldGridModel::reindex() const
{
    if (m_indexed)
        return;
    m_items.clear();
    m_anyRows.clear();
    m_endings.clear();
    // Rows are walked from last to first, so each insert overwrites a later row and every key maps
    // to its lowest row.
    for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
        const FieldRow& row = m_rows[size_t(r)];
        m_anyRows.insert(row.key, r);
        if (row.kind == RowKind::Header || row.kind == RowKind::Field)
            m_items.insert(row.key, r);
        // Each dash of a key starts a suffix stored in m_endings: a key a-b-c gives -b-c and -c.
        for (qsizetype dash = row.key.indexOf(QLatin1Char('-')); dash >= 0;
             dash = row.key.indexOf(QLatin1Char('-'), dash + 1))
            m_endings.insert(row.key.mid(dash), r);
    }
    m_indexed = true;
}

int FieldGridModel::itemRow(const QString& key) const
{
    reindex();
    return m_items.value(key, -1);
}

int FieldGridModel::nodeRow(const QString& key, int current) const
{
    // A current header row with this key answers without rebuilding the lookups; row 0 is never
    // taken this way.
    if (current > 0 && row(current).kind == RowKind::Header && row(current).key == key)
        return current;
    reindex();
    // From the key's first row of any kind the walk climbs to the nearest header at or above it,
    // so a field key gives its section's header and no header above gives -1.
    int r = m_anyRows.value(key, -1);
    while (r >= 0 && m_rows[size_t(r)].kind != RowKind::Header)
        --r;
    return r;
}

int FieldGridModel::moduleRow(const QString& key) const
{
    const int found = itemRow(key);
    if (found > 0)
        return found;
    reindex();
    // Falls back to the lowest row whose key ends with a dash followed by item 2 of this key's
    // '-'-separated list; an item found on row 0 also falls through to this search.
    return m_endings.value(QLatin1Char('-') + ListItem(key, 2, QStringLiteral("-")), -1);
}

bool FieldGridModel::isCollapsed(const QString& key, int current) const
{
    if (key.isEmpty())
        return true;
    const int h = nodeRow(key, current);
    // A missing header, or one on the last row, has nothing below and counts as collapsed;
    // otherwise the section is collapsed when the next row holds no field, such as a following
    // header.
    if (h == -1 || h == int(m_rows.size()) - 1)
        return true;
    return row(h + 1).tag() < 0;
}

// ---------------------------------------------------------------- view

RecordFieldGrid::RecordFieldGrid(QWidget* parent) : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setColumnWidth(0, 14);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    // Mouse tracking makes the viewport receive moves without a pressed button.
    viewport()->setMouseTracking(true);
    // Tab leaves the grid through the tab stops around the text editor.
    setTabKeyNavigation(false);
}

void RecordFieldGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(m_model.index(row, column));
}

void RecordFieldGrid::scrollRowToTop(int row)
{
    if (row >= 0 && row < rowCount())
        scrollTo(m_model.index(row, 0), QAbstractItemView::PositionAtTop);
}

void RecordFieldGrid::writeHeader(int row, const QString& key, const QString& text, bool bold)
{
    setCurrentCell(row, 1);
    const QBrush face = QApplication::palette().brush(QPalette::Button);
    m_model.change(row, [&](FieldRow& header) {
        header.kind = RowKind::Header;
        header.key = key;
        header.nodeKey = key;
        // Headers carry pointer code 99, the same code pointerAt gives for every header cell.
        header.pointer = 99;
        header.valueWidth = textWidth(text);
        header.cells[0].text.clear();
        // The title goes to columns 1 and 2 and the span joins them, so it runs across caption and
        // value; valueWidth lets adjustRowHeights wrap a long title.
        header.cells[1].text = text;
        header.cells[2].text = text;
        header.cells[3].text.clear();
        for (FieldCell& cell : header.cells) {
            cell.bold = bold;
            // All four cells, picture and button column included, get the bold flag and the
            // palette's button face.
            cell.background = face;
        }
    });
    setSpan(row, 1, 1, 2);
}

qint32 RecordFieldGrid::insertField(int row, Cl_Edition& field, const QString& nodeKey, int position)
{
    FieldRow shown;
    shown.key = field.key();
    shown.nodeKey = nodeKey;
    shown.position = position;
    shown.cells[1].text = field.Caption();
    shown.cells[2].text = ValueText(field) + QLatin1Char(' ');
    // The value is measured with its trailing blank; RTF values get width 0, which makes
    // adjustRowHeights always measure their row.
    shown.valueWidth = field.ctype() == ct_textRTF ? 0 : textWidth(shown.cells[2].text);
    m_model.insertRow(row, std::move(shown));
    // The value spans columns 2 and 3, so field rows have no separate button cell.
    setSpan(row, 2, 1, 2);
    // The caption width in twips is returned so the caller can track the widest caption.
    return textWidth(field.Caption());
}

qint32 RecordFieldGrid::insertDateRow(int row, RowKind kind, const QString& nodeKey, const QString& label,
                                      const QString& date)
{
    FieldRow dates;
    dates.kind = kind;
    // A date row takes its record's key as its own, so nodeRow finds it through the any-kind
    // lookup and climbs to that record's header.
    dates.key = nodeKey;
    dates.nodeKey = nodeKey;
    dates.cells[1].text = label;
    dates.cells[1].italic = true;
    dates.cells[2].text = date + QLatin1Char(' ');
    dates.valueWidth = textWidth(dates.cells[2].text);
    m_model.insertRow(row, std::move(dates));
    setSpan(row, 2, 1, 2);
    setRowReadOnly(row, true);
    return textWidth(label);
}

QString RecordFieldGrid::ValueText(Cl_Edition& field)
{
    return field.Refusal().isEmpty() ? field.FormatedValue().toString() : field.RefusedText();
}

void RecordFieldGrid::paintField(int row, Cl_Edition& field, bool recordLocked)
{
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    const bool link = field.ctype() == ct_lsliens;
    m_model.change(row, [&](FieldRow& shown) {
        shown.cells[2].text = ValueText(field);
        // The check picture in column 0 shows a field flagged cf_Marked; an empty name clears the
        // icon.
        shown.cells[0].picture = (field.MenuFlags() & cf_Marked) ? QStringLiteral("PictChecked") : QString();
        shown.cells[0].icon = GridPicture(shown.cells[0].picture);
        FieldCell& caption = shown.cells[1];
        if (link) {
            caption.foreground = QColor(Qt::blue);
            caption.underline = true;
            caption.bold = field.Changed();
        } else if (!field.Locked()) {
            // A locked field keeps the caption colour it had.
            const bool fine = field.TextError().isEmpty() && field.valid();
            caption.foreground = fine ? windowText : QColor(Qt::red);
            caption.bold = field.Changed();
        }
        caption.italic = field.Locked();
        // Link rows get pointer code 99 and the others 0; setRowReadOnly below may turn that 0
        // into 12.
        shown.pointer = link ? 99 : 0;
    });
    setRowReadOnly(row, field.Locked() || recordLocked);
    // Red refusal text is set after setRowReadOnly, which would otherwise overwrite the value
    // colour.
    if (!field.Refusal().isEmpty())
        m_model.change(row, [](FieldRow& shown) { shown.cells[2].foreground = QColor(Qt::red); });
}

void RecordFieldGrid::setFieldText(int row, const QString& caption, const QString& value)
{
    m_model.change(row, [&](FieldRow& field) {
        field.cells[1].text = caption;
        field.cells[2].text = value;
    });
}

void RecordFieldGrid::collapseSection(int header)
{
    setPicture(header, 0, QStringLiteral("PictPlus"));
    const int below = rowCount() - header - 1;
    // Rows after the header are removed until the next header or the end, date rows included;
    // below only caps the number of removals.
    for (int i = 0; i < below && header + 1 < rowCount() && tag(header + 1) != kHeaderTag; ++i)
        m_model.removeRow(header + 1);
}

void RecordFieldGrid::setPicture(int row, int column, const QString& name)
{
    m_model.change(row, [&](FieldRow& r) {
        r.cells[size_t(column)].picture = name;
        r.cells[size_t(column)].icon = GridPicture(name);
    });
}

void RecordFieldGrid::setRowReadOnly(int row, bool readOnly)
{
    // Row 0 and rows out of range are left alone.
    if (row <= 0 || row >= rowCount())
        return;
    const QColor colour = readOnly ? QColor(QRgb(kLockedGrey)) : QApplication::palette().color(QPalette::WindowText);
    m_model.change(row, [&](FieldRow& r) {
        r.cells[2].foreground = colour;
        r.cells[3].foreground = colour;
        // Only setting read-only changes the pointer, and code 99 is kept; clearing it leaves 12
        // in place, so paintField resets the code before calling.
        if (readOnly && r.pointer != 99)
            r.pointer = 12;
    });
}

void RecordFieldGrid::setHeaderButtons(int from, int to, const QString& picture)
{
    // Column 3 is sized to the 12-pixel picture plus 2 pixels; rows before 1 are skipped and to is
    // inclusive.
    setColumnWidth(3, 12 + 2);
    for (int row = qMax(1, from); row <= to; ++row)
        if (tag(row) == kHeaderTag)
            setPicture(row, 3, picture);
}

void RecordFieldGrid::setWidestCaption(qint32 twips)
{
    m_widestCaption = twips;
}

void RecordFieldGrid::autoFitColumns()
{
    // The widest caption only grows: the stored width, possibly set by setWidestCaption, is
    // compared with each row whose tag is positive, and the caption column gets it in pixels plus
    // 23.
    for (int row = 0; row < rowCount(); ++row)
        if (tag(row) > 0)
            m_widestCaption = qMax(m_widestCaption, textWidth(m_model.row(row).cells[1].text));
    setColumnWidth(1, TwipsToPixelsX(m_widestCaption) + 23);
    fitValueColumn();
}

void RecordFieldGrid::fitValueColumn()
{
    // The value column takes what is left of the viewport after columns 0, 1 and 3 and 17 more
    // pixels, at least 40: a 600-pixel viewport with widths 14, 200 and 14 leaves 355.
    const int rest = viewport()->width() - columnWidth(1) - 17 - columnWidth(0) - columnWidth(3);
    setColumnWidth(2, qMax(rest, 40));
}

void RecordFieldGrid::adjustRowHeights(int row)
{
    // A positive row adjusts that row alone; 0 or less adjusts every row.
    const int from = row > 0 ? row : 0;
    const int to = row > 0 ? row : rowCount() - 1;
    const int minimum = verticalHeader()->minimumSectionSize();
    const QFontMetrics metrics(font());
    const int valueWidth = columnWidth(2);
    for (int r = from; r <= to && r < rowCount(); ++r) {
        const FieldRow& shown = m_model.row(r);
        int height = qMax(minimum, metrics.height() + 6);
        // Text is measured only when its width exceeds the value column or was recorded as 0;
        // other rows keep the one-line height.
        if (TwipsToPixelsX(shown.valueWidth) > valueWidth || shown.valueWidth == 0) {
            const bool field = shown.tag() >= 0;
            const QString& text = shown.cells[field ? 2 : 1].text;
            // Field rows wrap their value in the column less 90 twips; other rows wrap column 1's
            // text in the value width plus 100 pixels, and the 100000-pixel box leaves the height
            // unbounded.
            const int box = field ? qMax(1, valueWidth - TwipsToPixelsX(90)) : valueWidth + 100;
            const QRect measured = metrics.boundingRect(QRect(0, 0, box, 100000), Qt::TextWordWrap, text);
            height = qMax(height, 6 + measured.height());
        }
        setRowHeight(r, height);
    }
}

qint32 RecordFieldGrid::textWidth(const QString& text) const
{
    return PixelsToTwipsX(QFontMetrics(font()).horizontalAdvance(text));
}

int RecordFieldGrid::fieldRowAfter(int current, bool forward) const
{
    const int last = rowCount() - 1;
    // Steps to the nearest row with a non-negative tag and stays on current when there is none:
    // with rows header, 0, 1, header, 2 and current 2 going forward, row 3 is skipped and 4
    // returned.
    int r = current + (forward ? 1 : -1);
    if (forward) {
        while (r > last || tag(r) < 0) {
            if (r >= last)
                return current;
            ++r;
        }
    } else {
        while (r < 0 || tag(r) < 0) {
            if (r <= 0)
                return current;
            --r;
        }
    }
    return r;
}

int RecordFieldGrid::pointerAt(int row, int column, bool recordLocked) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const FieldRow& r = m_model.row(row);
    // Headers and rows with code 99 answer 99 in every column; otherwise columns 0 and 1 give 0,
    // and a locked record gives 12 over any row code.
    if (r.kind == RowKind::Header || r.pointer == 99)
        return 99;
    if (column == 0 || column == 1)
        return 0;
    return recordLocked ? 12 : r.pointer;
}

// ---------------------------------------------------------------- help line

HelpLine HelpLineOf(Cl_Edition* field, bool recordLocked, int currentTag, const QColor& windowText)
{
    // Without a field, only the two date rows get a read-only message.
    if (!field) {
        if (currentTag == kDateCreateTag)
            return {QStringLiteral("Date de création de l'objet < Lecture seule >"), windowText};
        if (currentTag == kDateModifyTag)
            return {QStringLiteral("Date de modification de l'objet < Lecture seule >"), windowText};
        return {QString(), windowText};
    }
    // Links and labels are answered before the lock checks, so they keep their plain help even in
    // a locked record.
    if (field->ctype() == ct_lsliens)
        return {field->TextHelp(), windowText};
    if (field->ctype() == ct_label)
        return {field->TextHelp() + QStringLiteral(" < Lecture seule > "), windowText};
    // Locks come before errors: a locked record or a field locked by the base shows blue, and only
    // an editable field with an error text shows red.
    if (recordLocked)
        return {QStringLiteral("< Lecture seule > - L'enregistrement est verrouillé"), QColor(Qt::blue)};
    if (field->Locked())
        return {field->TextError() + QStringLiteral(" < Verrouillé par la base > "), QColor(Qt::blue)};
    if (!field->TextError().isEmpty())
        return {field->TextHelp() + QStringLiteral(" : < Erreur: ") + field->TextError() + QStringLiteral(" >"),
                QColor(Qt::red)};
    return {field->TextHelp(), windowText};
}

} // namespace recordeditor
