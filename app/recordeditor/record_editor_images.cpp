// The record editor's tabs: the field grid, and the images of the individual (the image
// tab part).

#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "recordeditor/record_editor.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

// Switches the editor's tab strip by the key stored in each tab's data, and feeds the viewer tab.
// Showing the viewer refills the thumbnails from the tree and field sets, then shows the tree's
// current node. A click on a thumbnail grid row selects that record's tree node. RefreshViewer
// sets Busy around the viewer's refresh, and does nothing while Busy is set, so nested calls
// return at once.
const QString kViewerTab = QStringLiteral("Viewer");

} // namespace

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
    m_images->FillThumbnails(*m_tree, Items, IDIndividu);
}

void Form7::RefreshViewer(const QString& key)
{
    if (Busy || SelectedTab() != kViewerTab)
        return;
    Busy = true;
    m_images->RefreshViewer(key, CurEditions.get());
    Busy = false;
}

void Form7::MSFlexGrid2_Click(int row)
{
    if (QTreeWidgetItem* item = node(m_images->RecordOfRow(row)))
        TreeView1_NodeClick(item);
}

} // namespace recordeditor
