/*
 * Builds and drives the CbModule control: a header bar holding an image label and a drop label,
 * laid over a QTreeWidget filled from the nodes of query::FieldPaths. LoadStructure empties the
 * widget and m_items, reloads the paths, and buildItems makes one widget item per node in node
 * order, so m_items[i] stands for node i and itemOf turns a reference into an item through
 * NodeFromPath. A single event filter on the header, its labels, the tree and its viewport paints
 * the header text, opens and closes the drop-down and turns viewport mouse events into signals.
 * m_quiet is raised around each check change the control makes itself, and itemChanged ignores
 * changes while it holds.
 */
#include "query/components/module_field_tree.h"

#include <algorithm>

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QTreeWidget>

#include "editing/field.h"
#include "widgets/mouse_codes.h"
#include "widgets/tree_helpers.h"

namespace {

constexpr int kHeaderHeight = 20;
constexpr int kImageSide = 16;

// Gives a null icon when the registry offers no image set.
QIcon programImage(const QString& key)
{
    registry::ModuleImages* images = registry::moduleImages();
    return images ? images->Image(key) : QIcon();
}

} // namespace

CbModule::CbModule(QWidget* parent) : QWidget(parent)
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("Picture1"));
    m_header->setAutoFillBackground(true);
    m_header->setFixedHeight(kHeaderHeight);

    m_image = new QLabel(m_header);
    m_image->setObjectName(QStringLiteral("Image1"));
    // Centres the 16-pixel image in the 20-pixel header: (20 - 16) / 2 = 2 pixels from the top,
    // and 2 from the left.
    m_image->setGeometry(2, (kHeaderHeight - kImageSide) / 2, kImageSide, kImageSide);

    m_dropButton = new QLabel(m_header);
    m_dropButton->setObjectName(QStringLiteral("Picture2"));
    m_dropButton->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(kImageSide, kImageSide));
    m_dropButton->setAlignment(Qt::AlignCenter);
    m_dropButton->resize(kImageSide + 2, kHeaderHeight);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIconSize(QSize(kImageSide, kImageSide));
    SetPathSeparator(*m_tree, QStringLiteral("."));
    m_tree->hide();
    // The header and both labels are watched for clicks and painting, the tree for focus loss, and
    // its viewport for mouse buttons, since the tree's clicks arrive at the viewport.
    for (QObject* watched : {static_cast<QObject*>(m_header), static_cast<QObject*>(m_image),
                             static_cast<QObject*>(m_dropButton), static_cast<QObject*>(m_tree),
                             static_cast<QObject*>(m_tree->viewport())})
        watched->installEventFilter(this);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { nodeClicked(); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { itemChanged(item); });
    layOut();
}

CbModule::~CbModule() = default;

void CbModule::LoadStructure(const QString& NomModule, bool RestrictedtoModule, int ExcludeType, bool IncludeIndividu)
{
    // While m_quiet holds, itemChanged drops the check states buildItems sets, so a load raises no
    // ChampCheck.
    m_quiet = true;
    m_tree->clear();
    m_items.clear();
    m_paths.LoadStructure(NomModule, RestrictedtoModule, ExcludeType, IncludeIndividu);
    buildItems();
    m_quiet = false;
    // With no root nothing is selected, yet nodeClicked still runs: the header is cleared and
    // ChampClick is raised once.
    if (QTreeWidgetItem* first = m_tree->topLevelItem(0)) {
        m_tree->setCurrentItem(first);
        first->setExpanded(true);
    }
    nodeClicked();
}

void CbModule::buildItems()
{
    // A node's parent must come earlier in the list than the node, because m_items[node.parent]
    // must already exist when the child is created.
    const std::vector<query::FieldPaths::Node>& nodes = m_paths.Nodes();
    // Caches icons by image key, so each key is fetched from the registry once per build.
    QHash<QString, QIcon> icons;
    QList<QTreeWidgetItem*> roots;
    m_items.reserve(nodes.size());
    for (const query::FieldPaths::Node& node : nodes) {
        QTreeWidgetItem* item =
            node.parent < 0 ? new QTreeWidgetItem() : new QTreeWidgetItem(m_items[std::size_t(node.parent)]);
        if (node.parent < 0)
            roots.append(item);
        item->setText(0, node.text);
        item->setData(0, NodeKeyRole, node.key);
        item->setData(0, NodeImageKeyRole, node.imageKey);
        auto icon = icons.constFind(node.imageKey);
        if (icon == icons.cend())
            icon = icons.insert(node.imageKey, programImage(node.imageKey));
        item->setIcon(0, *icon);
        if (m_checkboxes)
            item->setCheckState(0, Qt::Unchecked);
        m_items.push_back(item);
    }
    // The roots are attached in one call, after the whole forest below them has been built.
    m_tree->addTopLevelItems(roots);
}

QTreeWidgetItem* CbModule::itemOf(const QString& path) const
{
    // An empty reference means the current item, which may be null.
    if (path.isEmpty())
        return m_tree->currentItem();
    // NodeFromPath is handed a local copy of the reference; a negative result means no node and
    // gives null.
    QString display = path;
    const int node = m_paths.NodeFromPath(display);
    return node < 0 ? nullptr : m_items[std::size_t(node)];
}

QString CbModule::ChampSelected() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? m_paths.DisplayPath(m_paths.NodeOfKey(NodeKey(item))) : QString();
}

void CbModule::setChampSelected(const QString& path)
{
    m_tree->setAllColumnsShowFocus(true);
    if (path.isEmpty())
        return;
    if (QTreeWidgetItem* item = itemOf(path)) {
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
        // setCurrentItem raises no itemClicked, so the header is repainted here, and no ChampClick
        // follows.
        PaintHeader();
    }
}

QString CbModule::KeySelected() const
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item ? NodeKey(item) : QString();
}

std::shared_ptr<Cl_Edition> CbModule::ClasseSelected() const
{
    const QString path = ChampSelected();
    // With no current item the path is empty and the result is null, without asking the paths.
    return path.isEmpty() ? nullptr : m_paths.ClasseFromPath(path);
}

int CbModule::Count() const
{
    return m_paths.Count();
}

bool CbModule::checked(const QString& path) const
{
    const QTreeWidgetItem* item = itemOf(path);
    // Reads the raw check state, so an item showing no box reads as unchecked.
    return item && item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CbModule::setChecked(const QString& path, bool ischeck)
{
    if (QTreeWidgetItem* item = itemOf(path)) {
        m_quiet = true;
        // setCheckState raises itemChanged at once, so m_quiet must be set around it to keep
        // ChampCheck from firing.
        item->setCheckState(0, ischeck ? Qt::Checked : Qt::Unchecked);
        m_quiet = false;
    }
}

QIcon CbModule::icon(const QString& path) const
{
    const QTreeWidgetItem* item = itemOf(path);
    return item ? programImage(NodeImageKey(item)) : QIcon();
}

void CbModule::ClearChecked()
{
    if (!m_checkboxes)
        return;
    m_quiet = true;
    for (QTreeWidgetItem* item : m_items)
        item->setCheckState(0, Qt::Unchecked);
    m_quiet = false;
}

void CbModule::setCheckboxes(bool isCheckBox)
{
    if (m_checkboxes == isCheckBox)
        return;
    m_checkboxes = isCheckBox;
    m_quiet = true;
    for (QTreeWidgetItem* item : m_items) {
        // Turning boxes on starts every item unchecked; turning them off removes the check state
        // data, which takes the box away.
        if (isCheckBox)
            item->setCheckState(0, Qt::Unchecked);
        else
            item->setData(0, Qt::CheckStateRole, QVariant());
    }
    m_quiet = false;
}

void CbModule::setModeFullList(bool modelist)
{
    m_fullList = modelist;
    layOut();
}

void CbModule::setBorderStyle(int newstyle)
{
    // Clamps values below 1 up to 1; the frame shape stays StyledPanel whatever the value.
    m_borderStyle = std::max(newstyle, 1);
    m_tree->setFrameShape(QFrame::StyledPanel);
}

void CbModule::PaintHeader()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    // The header's image and text follow the current item; with none, both are cleared.
    m_image->setPixmap(item ? programImage(NodeImageKey(item)).pixmap(kImageSide, kImageSide) : QPixmap());
    m_headerText = item ? item->text(0) : QString();
    m_header->update();
}

void CbModule::layOut()
{
    m_header->setGeometry(0, 0, width(), m_header->height());
    m_dropButton->move(m_header->width() - m_dropButton->width(), 0);
    // In drop-down mode the tree starts one pixel below the header; in full-list mode it covers
    // the control from the top.
    const int top = m_fullList ? 0 : m_header->height() + 1;
    m_tree->setGeometry(0, top, width(), qMax(0, height() - top));
    // In drop-down mode every layout hides the tree, so a resize closes an open drop-down.
    m_tree->setVisible(m_fullList);
    // A closed drop-down leaves what lies below the header to the controls underneath.
    if (m_fullList || !m_tree->isHidden())
        clearMask();
    else
        setMask(QRegion(m_header->geometry()));
}

void CbModule::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CbModule::toggleDropDown()
{
    if (m_fullList)
        return;
    // isHidden reports whether the tree was hidden itself, whatever the state of its ancestors.
    const bool drop = m_tree->isHidden();
    m_tree->setVisible(drop);
    if (drop) {
        clearMask();
        m_tree->setFocus(Qt::MouseFocusReason);
        m_tree->raise();
        // Raising both the tree and the control lets the dropped tree draw over the sibling
        // widgets, and clearing the mask lets it take input below the header.
        raise();
    } else {
        setMask(QRegion(m_header->geometry()));
    }
}

void CbModule::nodeClicked()
{
    PaintHeader();
    emit ChampClick();
}

void CbModule::itemChanged(QTreeWidgetItem* item)
{
    if (m_quiet || !m_checkboxes || !item)
        return;
    QString path = m_paths.DisplayPath(m_paths.NodeOfKey(NodeKey(item)));
    emit ChampCheck(path);
}

bool CbModule::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::Paint) {
        QPainter painter(m_header);
        // The text starts 1.4 image widths from the left: 1.4 × 16 = 22.4, rounded to 22 pixels,
        // and it stops at the drop label.
        const int left = qRound(1.4 * m_image->width());
        painter.drawText(QRect(left, 3, m_header->width() - left - m_dropButton->width(), m_header->height() - 3),
                         Qt::AlignLeft | Qt::AlignTop, m_headerText);
        // Returning false lets the paint event go on to the header.
        return false;
    }
    if ((watched == m_header || watched == m_image || watched == m_dropButton)
        && event->type() == QEvent::MouseButtonPress) {
        toggleDropDown();
        // The press is consumed, so only the toggle acts on it.
        return true;
    }
    // Applies only in drop-down mode: the tree closes and the mask shrinks back to the header.
    if (watched == m_tree && event->type() == QEvent::FocusOut && !m_fullList) {
        m_tree->setVisible(false);
        setMask(QRegion(m_header->geometry()));
        return false;
    }
    if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The double-click still reaches the tree after the signal, because the filter then
            // falls through to the base class.
            emit DblClick();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // ButtonCode and ShiftCode map Qt's buttons and modifiers to the codes of MouseUp; the
            // position is in viewport pixels.
            emit MouseUp(ButtonCode(mouse->button()), ShiftCode(mouse->modifiers()), float(mouse->position().x()),
                         float(mouse->position().y()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ModuleTreeResolver::LoadStructure(const QString& module, bool fromRegistry)
{
    // A load from the registry is not restricted to the module; the other load parameters keep
    // their defaults.
    m_tree.LoadStructure(module, !fromRegistry);
}
