#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include "widgets/window_placement.h"

TEST(CenterForm, PlacesTheChildOverTheParent)
{
    struct Case { QRect parent; QSize child; QPoint placed; };
    const Case cases[] = {
        {{100, 50, 600, 400}, {200, 100}, {100 + 200 + 14, 50 + 150 + 14}},
        {{100, 50, 600, 400}, {800, 500}, {100 + 100 + 14, 50 + 50 + 14}}, // larger: half the excess right and below
        {{0, 0, 601, 401}, {200, 100}, {200 + 14, 150 + 14}},             // 200.5 and 150.5: halves to even
        {{0, 0, 603, 403}, {200, 100}, {202 + 14, 152 + 14}},             // 201.5 and 151.5
    };
    for (const Case& c : cases) {
        QWidget desk;
        QWidget parent(&desk);
        QWidget child(&desk);
        parent.setGeometry(c.parent);
        child.resize(c.child);
        CenterForm(&parent, &child);
        EXPECT_EQ(child.pos(), c.placed) << c.parent.width() << "x" << c.parent.height();
        EXPECT_EQ(child.size(), c.child);
        EXPECT_EQ(parent.geometry(), c.parent);
    }
    QWidget lone;
    CenterForm(nullptr, &lone); // nothing to place over: nothing moves
    CenterForm(&lone, nullptr);
}

// A window opened in the work area takes the size it gave itself, or the whole work area
// when it gave none; never less than its minimum, nor more than the work area has room.
TEST(OpenChildWindow, SizesAndPlacesTheFrameInTheWorkArea)
{
    struct Case
    {
        QSize design;  // invalid: the window sets no size of its own
        QSize minimum; // of the window
        QSize room;    // the work area's
    };
    const Case cases[] = {
        {{400, 300}, {}, {800, 600}},
        {{}, {}, {800, 600}},
        {{1200, 900}, {}, {800, 600}},   // larger than the room: cut to it
        {{100, 50}, {300, 200}, {800, 600}}, // below its minimum: widened to it
        {{}, {900, 700}, {800, 600}},    // a minimum beyond the room wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.design.width() << "x" << c.design.height() << " min "
                                        << c.minimum.width() << "x" << c.minimum.height());
        QMdiArea area;
        area.resize(c.room + QSize(2 * area.frameWidth(), 2 * area.frameWidth()));
        area.show();
        ASSERT_EQ(area.viewport()->size(), c.room);
        auto* window = new QWidget;
        if (c.design.isValid())
            window->resize(c.design);
        if (c.minimum.isValid())
            window->setMinimumSize(c.minimum);
        QMdiSubWindow* frame = OpenChildWindow(&area, window);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->widget(), window);
        const QSize size = frame->size();
        EXPECT_GE(size.width(), frame->minimumSizeHint().width());
        EXPECT_GE(size.height(), frame->minimumSizeHint().height());
        if (!c.minimum.isValid() || c.minimum.width() <= c.room.width()) {
            EXPECT_TRUE(QRect(QPoint(0, 0), c.room).contains(frame->geometry()));
            if (!c.design.isValid() || c.design.width() >= c.room.width())
                EXPECT_EQ(size, c.room);
            else
                EXPECT_GE(size.width(), c.design.width());
        }
        if (c.design.isValid() && c.design.width() < c.room.width() && !c.minimum.isValid()) {
            // Centred, the window's own size inside the frame's borders.
            EXPECT_NEAR(frame->x(), (c.room.width() - size.width()) / 2, 1);
            EXPECT_NEAR(frame->y(), (c.room.height() - size.height()) / 2, 1);
        }
    }
    // Each window already open moves the next one down and right, inside the room.
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    QList<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        auto* window = new QWidget;
        window->resize(300, 200);
        places << OpenChildWindow(&area, window)->pos();
    }
    EXPECT_LT(places[0].x(), places[1].x());
    EXPECT_LT(places[1].y(), places[2].y());
    EXPECT_EQ(OpenChildWindow(nullptr, new QWidget(&area)), nullptr);
}
