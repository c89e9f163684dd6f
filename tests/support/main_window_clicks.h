#pragma once

// A user's clicks on the main window: a node of its tree, a toolbar button, and the window
// of its work area that is active after them. For the programs that link the main window.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "widgets/tree_helpers.h"

namespace support {

// Lets the windows lay themselves out, paint and run what they posted.
inline void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Clicks the node of the tree, then double-clicks it when asked; false when the tree has
// no node of that key.
inline bool pickNode(QTreeWidget& tree, const QString& key, bool open)
{
    QTreeWidgetItem* item = FindNode(tree, key);
    if (!item)
        return false;
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
    if (open)
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    settle();
    return true;
}

// Clicks the toolbar's button of the action.
inline void clickButton(QToolBar* bar, QAction* action)
{
    ASSERT_TRUE(bar && action);
    QWidget* button = bar->widgetForAction(action);
    ASSERT_TRUE(button && button->isVisible()) << action->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    settle();
}

// The widget of the work area's active window; null when none is.
inline QWidget* activeChild(const QMdiArea& area)
{
    QMdiSubWindow* frame = area.activeSubWindow();
    return frame ? frame->widget() : nullptr;
}

} // namespace support
