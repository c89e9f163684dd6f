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
