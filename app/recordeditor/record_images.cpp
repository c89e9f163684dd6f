/*
 * Builds the record editor's image strip: a three-column table whose visible column holds
 * thumbnails, while two hidden columns hold each field's column and its record's node key. The
 * strip is laid out left of a viewer from the image provider. FillThumbnails rebuilds the strip
 * from the tree and the field sets. RefreshViewer highlights the matching row and loads its image,
 * and RenameRecord and RecordOfRow keep and read the node key column. A click on a row is passed
 * on as ThumbnailClicked.
 */
#include "recordeditor/record_images.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/colours_units.h"
#include "common/text_helpers.h"
#include "editing/fields.h"
#include "recordeditor/record_tree.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

// Thumbnails stand centred in their cells.
class CentredPicture : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The picture is drawn at its own size, up to 1000 pixels a side, instead of the view's
        // icon size, and is centred above any text.
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationSize = option->icon.actualSize(QSize(1000, 1000));
    }
};

QString cellText(const QTableWidget& grid, int row, int col)
{
    const QTableWidgetItem* c = grid.item(row, col);
    return c ? c->text() : QString();
}

// No rows; the picture column, and the hidden column and node key columns.
void resetStrip(QTableWidget& strip)
{
    strip.setRowCount(0);
    strip.setColumnCount(3);
    // The constructor derives the strip's fixed width from this column width, so the two must
    // change together.
    strip.setColumnWidth(0, TwipsToPixelsX(1500));
    strip.setColumnHidden(1, true);
    strip.setColumnHidden(2, true);
}

} // namespace

RecordImages::RecordImages(QWidget* page) : QObject(page), m_thumbnails(new QTableWidget(page))
{
    m_thumbnails->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_thumbnails->horizontalHeader()->hide();
    m_thumbnails->verticalHeader()->hide();
    m_thumbnails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_thumbnails->setSelectionMode(QAbstractItemView::NoSelection);
    m_thumbnails->setItemDelegate(new CentredPicture(m_thumbnails));
    resetStrip(*m_thumbnails);
    // The strip's width is the picture column plus 25 pixels; only the viewer stretches with the
    // page.
    m_thumbnails->setFixedWidth(m_thumbnails->columnWidth(0) + 25);
    connect(m_thumbnails, &QTableWidget::cellClicked, this, [this](int row, int) { emit ThumbnailClicked(row); });
    if (editing::ImageProvider* images = editing::imageProvider())
        m_viewer = images->NewViewer(page);
    // Without an image provider, a blank widget takes the viewer's place so the layout is the
    // same.
    QWidget* viewer = m_viewer ? m_viewer->widget() : new QWidget(page);
    viewer->setObjectName(QStringLiteral("Viewer1"));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_thumbnails);
    layout->addWidget(viewer, 1);
}

RecordImages::~RecordImages() = default;

QString RecordImages::RecordOfRow(int row) const
{
    return cellText(*m_thumbnails, row, 2);
}

void RecordImages::Clear()
{
    resetStrip(*m_thumbnails);
}

void RecordImages::RenameRecord(const QString& from, const QString& to)
{
    for (int row = 0; row < m_thumbnails->rowCount(); ++row)
        if (QTableWidgetItem* c = m_thumbnails->item(row, 2); c && c->text() == from)
            c->setText(to);
}

void RecordImages::FillThumbnails(const QTreeWidget& tree, const NodeFieldSets& sets, qint32 individu)
{
    // Records whose fields were never read are read through a spare link field.
    Cl_Edition spare;
    spare.setCtype(ct_lsliens);
    spare.setMenuFlags(0x40000);
    // Repaints are held off during the rebuild and then restored to their earlier state, so a
    // caller that had already turned them off keeps them off.
    const bool updates = m_thumbnails->updatesEnabled();
    m_thumbnails->setUpdatesEnabled(false);
    resetStrip(*m_thumbnails);
    // An empty path clears the viewer until RefreshViewer loads an image.
    if (m_viewer)
        m_viewer->Load_Picture(QString());
    // Walks the tree's indexes from 1 until NodeAtIndex returns null.
    for (int i = 1; QTreeWidgetItem* item = NodeAtIndex(tree, i); ++i) {
        const QString key = NodeKey(item);
        std::shared_ptr<Cl_Editions> set;
        if (const auto found = sets.find(key); found != sets.end())
            set = found->second;
        // A record with no set in sets is read through the spare field, using the node's image key
        // as module, the record ID from the node key, and the individual. If it still yields no
        // set, it is skipped.
        if (!set) {
            spare.setNomModule(NodeImageKey(item));
            spare.setIDItem(RecordIDOfKey(key));
            spare.setIDIndividu(individu);
            spare.GetTabEdition(set);
        }
        if (!set)
            continue;
        for (const auto& field : set->items()) {
            if (field->ctype() != ct_image)
                continue;
            bool refresh = false;
            editing::ImageProvider* images = editing::imageProvider();
            const QImage thumbnail =
                images ? images->GetThumbnail(field->value().toString(), QString(), refresh) : QImage();
            // An image field adds no row when there is no provider or its thumbnail is null.
            if (thumbnail.isNull())
                continue;
            const int row = m_thumbnails->rowCount();
            m_thumbnails->insertRow(row);
            auto* picture = new QTableWidgetItem;
            picture->setData(Qt::DecorationRole, QPixmap::fromImage(thumbnail));
            m_thumbnails->setItem(row, 0, picture);
            m_thumbnails->setItem(row, 1, new QTableWidgetItem(field->champ()));
            m_thumbnails->setItem(row, 2, new QTableWidgetItem(key));
            // A row grows to the thumbnail's height plus 4 pixels but never below its current
            // height.
            m_thumbnails->setRowHeight(row, qMax(m_thumbnails->rowHeight(row), thumbnail.height() + 4));
        }
    }
    // Row -1 leaves no current cell when the strip is empty.
    m_thumbnails->setCurrentCell(m_thumbnails->rowCount() > 0 ? 0 : -1, 0);
    m_thumbnails->setUpdatesEnabled(updates);
}

void RecordImages::RefreshViewer(const QString& keyAsked, const Cl_Editions* set)
{
    QString key = keyAsked;
    int found = -1;
    for (int row = 0; row < m_thumbnails->rowCount(); ++row) {
        // The first row matching either hidden column wins, and the key becomes that row's field
        // column, so a node key leads to the field shown in that row. With no match, the key stays
        // as asked and is still looked up in set.
        if (cellText(*m_thumbnails, row, 1) == key || cellText(*m_thumbnails, row, 2) == key) {
            found = row;
            key = cellText(*m_thumbnails, row, 1);
            break;
        }
    }
    const bool updates = m_thumbnails->updatesEnabled();
    m_thumbnails->setUpdatesEnabled(false);
    const QPalette palette = m_thumbnails->palette();
    for (int row = 0; row < m_thumbnails->rowCount(); ++row) {
        for (int col = 0; col < m_thumbnails->columnCount(); ++col) {
            if (QTableWidgetItem* c = m_thumbnails->item(row, col)) {
                // Only the found row takes the palette's highlight; every other cell gets default
                // brushes, which clears an earlier mark.
                c->setBackground(row == found ? palette.brush(QPalette::Highlight) : QBrush());
                c->setForeground(row == found ? palette.brush(QPalette::HighlightedText) : QBrush());
            }
        }
    }
    if (found >= 0) {
        m_thumbnails->setCurrentCell(found, 0);
        QTableWidgetItem* c = m_thumbnails->item(found, 0);
        // Scrolling only when the cell is not wholly in view keeps the strip still when a visible
        // row is chosen.
        if (!m_thumbnails->viewport()->rect().contains(m_thumbnails->visualItemRect(c)))
            m_thumbnails->scrollToItem(c, QAbstractItemView::PositionAtTop);
    }
    m_thumbnails->setUpdatesEnabled(updates);
    QString name;
    if (set)
        if (const std::shared_ptr<Cl_Edition> field = set->Item(key))
            name = field->value().toString();
    if (m_viewer) {
        editing::ImageProvider* images = editing::imageProvider();
        const QString path = name.isEmpty() || !images ? QString() : images->ResolveImageFile(name);
        // The viewer reloads only when the resolved path changes. A missing set or field, an empty
        // value or no provider gives an empty path, which clears it.
        if (m_viewer->NomFichier() != path)
            m_viewer->Load_Picture(path);
    }
}

} // namespace recordeditor
