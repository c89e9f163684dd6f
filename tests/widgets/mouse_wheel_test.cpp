#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "widgets/grids/mouse_wheel.h"

namespace {

constexpr int kRowHeight = 20;

class WheelCounter : public QObject
{
public:
    int wheels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            ++wheels;
        return false;
    }
};

// A shown grid of 200 rows whose viewport holds exactly `visible` rows.
class MouseWheel : public ::testing::Test
{
protected:
    void build(int visible, int rows = 200)
    {
        form.resize(400, 900);
        grid = new QTableWidget(rows, 2, &form);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->setGeometry(0, 0, 300, visible * kRowHeight + 100);
        form.show();
        QApplication::processEvents();
        grid->resize(300, grid->height() - (grid->viewport()->height() - visible * kRowHeight));
        QApplication::processEvents();
        ASSERT_EQ(grid->viewport()->height(), visible * kRowHeight);
    }

    void TearDown() override { UnhookMouseWheel(); }

    // One wheel event of `delta` units (positive: away from the user) on a widget.
    static bool turn(QWidget* target, int delta)
    {
        const QPointF at(5, 5);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    int top() const { return grid->rowAt(0); }
    void setTop(int row) { grid->verticalScrollBar()->setValue(row); }

    QWidget form;
    QTableWidget* grid = nullptr;
};

TEST_F(MouseWheel, ANotchMovesTheFirstRowByThePageTheGridShows)
{
    build(25);
    HookMouseWheel(&form, grid);
    turn(grid->viewport(), -120);
    EXPECT_EQ(top(), 25);
    turn(grid->viewport(), -120);
    EXPECT_EQ(top(), 50);
    turn(grid->viewport(), 120);
    EXPECT_EQ(top(), 25);
    // Up stops at the first row, down at the last.
    setTop(5);
    turn(grid->viewport(), 120);
    EXPECT_EQ(top(), 0);
    for (int i = 0; i < 20; ++i)
        turn(grid->viewport(), -120);
    EXPECT_EQ(top(), grid->verticalScrollBar()->maximum());
    EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), 199);
}

TEST_F(MouseWheel, AGridShowingFewRowsStillMovesTen)
{
    build(4);
    HookMouseWheel(&form, grid);
    turn(grid->viewport(), -120);
    EXPECT_EQ(top(), 10);
    turn(grid->viewport(), 120);
    EXPECT_EQ(top(), 0);
}

TEST_F(MouseWheel, SmallStepsAddUpToANotchAndTheFormStillHearsItsEvents)
{
    build(25);
    HookMouseWheel(&form, grid);
    turn(grid->viewport(), -40);
    turn(grid->viewport(), -40);
    EXPECT_EQ(top(), 0);
    turn(grid->viewport(), -40);
    EXPECT_EQ(top(), 25);
    // A turn the other way starts afresh.
    turn(grid->viewport(), -60);
    turn(grid->viewport(), 60);
    turn(grid->viewport(), 60);
    EXPECT_EQ(top(), 0);

    // An event that reaches the form scrolls the grid and goes on to the form's own
    // handling, here a filter set before the hook.
    UnhookMouseWheel();
    setTop(0);
    WheelCounter counter;
    form.installEventFilter(&counter);
    HookMouseWheel(&form, grid);
    turn(&form, -120);
    EXPECT_EQ(top(), 25);
    EXPECT_EQ(counter.wheels, 1);
    // The grid's own wheel events stop at the hook.
    turn(grid->viewport(), -120);
    EXPECT_EQ(top(), 50);
    EXPECT_EQ(counter.wheels, 1);
}

TEST_F(MouseWheel, AnUnhookedGridScrollsByItsOwnSmallStep)
{
    build(25);
    HookMouseWheel(&form, grid);
    EXPECT_EQ(MouseWheelGrid(), grid);
    UnhookMouseWheel();
    EXPECT_EQ(MouseWheelGrid(), nullptr);
    turn(grid->viewport(), -120);
    EXPECT_EQ(top(), QApplication::wheelScrollLines());

    // A second hook replaces the first: one hook at a time.
    QTableWidget second(50, 1);
    HookMouseWheel(&form, &second);
    HookMouseWheel(&form, grid);
    EXPECT_EQ(MouseWheelGrid(), grid);
}

} // namespace
