// The record editor's tabs: the field grid, and the images of the individual, a viewer of
// the current record's image beside a strip of thumbnails of every image field of the tree.

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/colours_units.h"
#include "common/text_helpers.h"
#include "recordeditor/record_editor.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

const QString kItemTab = QStringLiteral("Item");
const QString kViewerTab = QStringLiteral("Viewer");

// Thumbnails stand centred in their cells.
class CentredPicture : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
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

} // namespace

void Form7::buildImagePane(QWidget* page)
{
    m_thumbnails = new QTableWidget(page);
    m_thumbnails->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_thumbnails->horizontalHeader()->hide();
    m_thumbnails->verticalHeader()->hide();
    m_thumbnails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_thumbnails->setSelectionMode(QAbstractItemView::NoSelection);
    m_thumbnails->setItemDelegate(new CentredPicture(m_thumbnails));
    m_thumbnails->setColumnCount(3);
    m_thumbnails->setColumnWidth(0, TwipsToPixelsX(1500));
    m_thumbnails->setColumnHidden(1, true);
    m_thumbnails->setColumnHidden(2, true);
    m_thumbnails->setFixedWidth(m_thumbnails->columnWidth(0) + 25);
    connect(m_thumbnails, &QTableWidget::cellClicked, this, [this](int row, int) { MSFlexGrid2_Click(row); });
    m_viewer = editing::images().NewViewer(page);
    QWidget* viewer = m_viewer ? m_viewer->widget() : new QWidget(page);
    viewer->setObjectName(QStringLiteral("Viewer1"));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_thumbnails);
    layout->addWidget(viewer, 1);
}

QString Form7::SelectedTab() const
{
    return m_tabs->tabBar()->tabData(m_tabs->currentIndex()).toString();
}

void Form7::SelectTab(const QString& key)
{
    QTabBar* bar = m_tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabData(i).toString() != key)
            continue;
        if (m_tabs->currentIndex() != i)
            m_tabs->setCurrentIndex(i); // runs the click handler through the bar
        else
            TabStrip1_Click();
        return;
    }
}

void Form7::TabStrip1_Click()
{
    m_help->clear();
    if (SelectedTab() != kViewerTab)
        return;
    FillThumbnails();
    if (QTreeWidgetItem* selected = m_tree->currentItem())
        RefreshViewer(NodeKey(selected));
}

void Form7::FillThumbnails()
{
    // Records whose fields were never read are read through a spare link field, for the
    // strip alone.
    Cl_Edition spare;
    spare.setCtype(ct_lsliens);
    spare.setMenuFlags(0x40000);
    const bool updates = m_thumbnails->updatesEnabled();
    m_thumbnails->setUpdatesEnabled(false);
    m_thumbnails->setRowCount(0);
    m_thumbnails->setColumnCount(3);
    m_thumbnails->setColumnWidth(0, TwipsToPixelsX(1500));
    m_thumbnails->setColumnHidden(1, true);
    m_thumbnails->setColumnHidden(2, true);
    if (m_viewer)
        m_viewer->Load_Picture(QString());
    for (int i = 1; QTreeWidgetItem* item = NodeAtIndex(*m_tree, i); ++i) {
        const QString key = NodeKey(item);
        std::shared_ptr<Cl_Editions> set;
        if (const auto found = Items.find(key); found != Items.end())
            set = found->second;
        if (!set) {
            spare.setNomModule(NodeImageKey(item));
            spare.setIDItem(key.startsWith(QLatin1Char('N')) ? 0 : LeadingID(key));
            spare.setIDIndividu(IDIndividu);
            spare.GetTabEdition(set);
        }
        if (!set)
            continue;
        for (const auto& field : set->items()) {
            if (field->ctype() != ct_image)
                continue;
            bool refresh = false;
            const QImage thumbnail = editing::images().GetThumbnail(field->value().toString(), QString(), refresh);
            if (thumbnail.isNull())
                continue;
            const int row = m_thumbnails->rowCount();
            m_thumbnails->insertRow(row);
            auto* picture = new QTableWidgetItem;
            picture->setData(Qt::DecorationRole, QPixmap::fromImage(thumbnail));
            m_thumbnails->setItem(row, 0, picture);
            m_thumbnails->setItem(row, 1, new QTableWidgetItem(field->champ()));
            m_thumbnails->setItem(row, 2, new QTableWidgetItem(key));
            m_thumbnails->setRowHeight(row, qMax(m_thumbnails->rowHeight(row), thumbnail.height() + 4));
        }
    }
    m_thumbnails->setCurrentCell(m_thumbnails->rowCount() > 0 ? 0 : -1, 0);
    m_thumbnails->setUpdatesEnabled(updates);
}

void Form7::RefreshViewer(const QString& keyAsked)
{
    if (Busy || SelectedTab() != kViewerTab)
        return;
    Busy = true;
    QString key = keyAsked;
    int found = -1;
    for (int row = 0; row < m_thumbnails->rowCount(); ++row) {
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
                c->setBackground(row == found ? palette.brush(QPalette::Highlight) : QBrush());
                c->setForeground(row == found ? palette.brush(QPalette::HighlightedText) : QBrush());
            }
        }
    }
    if (found >= 0) {
        m_thumbnails->setCurrentCell(found, 0);
        QTableWidgetItem* c = m_thumbnails->item(found, 0);
        if (!m_thumbnails->viewport()->rect().contains(m_thumbnails->visualItemRect(c)))
            m_thumbnails->scrollToItem(c, QAbstractItemView::PositionAtTop);
    }
    m_thumbnails->setUpdatesEnabled(updates);
    QString name;
    if (CurEditions)
        if (const std::shared_ptr<Cl_Edition> field = CurEditions->Item(key))
            name = field->value().toString();
    if (SelectedTab() == kViewerTab && m_viewer) {
        const QString path = name.isEmpty() ? QString() : editing::images().ResolveImageFile(name);
        if (m_viewer->NomFichier() != path)
            m_viewer->Load_Picture(path);
    }
    Busy = false;
}

void Form7::MSFlexGrid2_Click(int row)
{
    if (QTreeWidgetItem* item = node(cellText(*m_thumbnails, row, 2)))
        TreeView1_NodeClick(item);
}

} // namespace recordeditor
