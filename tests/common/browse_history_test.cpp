#include <gtest/gtest.h>

#include "common/browse_history.h"

namespace {

// What the browser does when its current item changes: a change that differs from the
// current item is reported, an equal one is not.
struct Browser
{
    BrowseHistory history;
    qint32 current = 0;

    void choose(qint32 id)
    {
        if (id == current)
            return;
        current = id;
        history.Changed(id);
    }
    void back() { choose(history.Back(current)); }
    void forward() { choose(history.Forward(current)); }
};

} // namespace

TEST(BrowseHistory, ChoicesBackForwardAndANewChoiceDropTheForwardEntries)
{
    Browser b;
    EXPECT_TRUE(b.history.Entries().isEmpty());
    EXPECT_FALSE(b.history.CanBack());
    EXPECT_FALSE(b.history.CanForward());

    b.choose(12);
    EXPECT_EQ(b.history.Entries(), (QList<qint32>{0, 12}));
    EXPECT_EQ(b.history.HistoryPos(), 1);
    b.choose(57);
    b.choose(60);
    b.back();
    b.back();
    EXPECT_EQ(b.current, 12);
    EXPECT_EQ(b.history.HistoryPos(), 1);
    EXPECT_TRUE(b.history.CanForward());
    EXPECT_FALSE(b.history.Navigating());
    b.forward();
    EXPECT_EQ(b.current, 57);
    b.back();
    b.back();
    b.back(); // stays on the root
    EXPECT_EQ(b.current, 0);
    EXPECT_EQ(b.history.HistoryPos(), 0);
    EXPECT_FALSE(b.history.CanBack());

    b.choose(99);
    EXPECT_EQ(b.history.Entries(), (QList<qint32>{0, 99}));
    EXPECT_FALSE(b.history.CanForward());
    b.forward(); // nothing beyond the end
    EXPECT_EQ(b.current, 99);
}

// A move onto an entry equal to the current item changes nothing, so nothing would end
// the move: the user's next choice must still be recorded.
TEST(BrowseHistory, AMoveOntoTheCurrentItemDoesNotSwallowTheNextChoice)
{
    Browser b;
    b.choose(12);
    b.history.Changed(12); // a reload records the current item again: [0, 12, 12]
    b.back();
    EXPECT_EQ(b.current, 12);
    EXPECT_FALSE(b.history.Navigating());
    b.choose(30);
    EXPECT_EQ(b.history.Entries(), (QList<qint32>{0, 12, 30}));

    Browser fresh; // back on a history never recorded stays at the root
    fresh.back();
    EXPECT_FALSE(fresh.history.Navigating());
    fresh.choose(4);
    EXPECT_EQ(fresh.history.Entries(), (QList<qint32>{0, 4}));
}

TEST(BrowseHistory, ThePositionStopsAtItsLimitAndTheLastEntryIsOverwritten)
{
    BrowseHistory history;
    for (qint32 id = 1; id <= BrowseHistory::kLastPosition + 5; ++id)
        history.Changed(id);
    EXPECT_EQ(history.HistoryPos(), BrowseHistory::kLastPosition);
    EXPECT_EQ(history.UpperIndex(), BrowseHistory::kLastPosition);
    EXPECT_EQ(history.Entries().last(), BrowseHistory::kLastPosition + 5);
    EXPECT_EQ(history.Entries().at(BrowseHistory::kLastPosition - 1), BrowseHistory::kLastPosition - 1);
}

TEST(BrowseHistory, TheSplitterKeepsItsMarginOnBothSides)
{
    struct Case { qint32 left; qint32 width; bool accepted; };
    const Case cases[] = {
        {1499, 12000, false}, {1500, 12000, true}, {10500, 12000, true}, {10501, 12000, false},
        {1500, 2999, false}, {1500, 3000, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitterAccepts(c.left, c.width), c.accepted) << c.left << " in " << c.width;
}
