// The history of a record editor on its own: its entries, the navigation menus around
// the current one, with the captions of the shared fixture base.

#include <QAction>
#include <QMenu>

#include "editor_fixture.h"
#include "recordeditor/record_history.h"

namespace recordeditortest {
namespace {

using HistoryTest = EditorTest;

TEST_F(HistoryTest, NavigationMenusListTenEntriesAtMostThenOthers)
{
    struct Case
    {
        int size;
        int index;
        QStringList prev;
        QStringList suiv;
    };
    auto keys = [](int from, int to) {
        QStringList list;
        for (int i = from; from > to ? i >= to : i <= to; i += from > to ? -1 : 1)
            list << QString::number(i) + QStringLiteral("-Individus");
        return list;
    };
    auto names = [](const QMenu& menu) {
        QStringList list;
        for (QAction* entry : menu.actions())
            list << entry->objectName();
        return list;
    };
    const QList<Case> cases = {
        {12, 11, keys(10, 1) << QStringLiteral("sepprev") << QStringLiteral("oprev"), {}},
        // Exactly ten earlier entries: "Autres" is listed all the same.
        {11, 10, keys(9, 0) << QStringLiteral("sepprev") << QStringLiteral("oprev"), {}},
        {3, 1, keys(0, 0), keys(2, 2)},
        {13, 0, {}, keys(1, 10) << QStringLiteral("sepsuiv") << QStringLiteral("osuiv")},
    };
    QMenu prev;
    QMenu suiv;
    // What a menu listed before is gone.
    suiv.addAction(QStringLiteral("old"));
    recordeditor::RecordHistory history;
    for (const Case& c : cases) {
        history.Clear();
        for (int i = 0; i < c.size; ++i) {
            int index = -1;
            history.Add(QStringLiteral("Individus"), 12, index);
            EXPECT_EQ(index, i);
        }
        EXPECT_EQ(history.Index(), c.size - 1);
        history.setIndex(c.index);
        history.FillMenus(prev, suiv);
        EXPECT_EQ(names(prev), c.prev) << c.size << "/" << c.index;
        EXPECT_EQ(names(suiv), c.suiv) << c.size << "/" << c.index;
        EXPECT_EQ(history.HasPrevious(), c.index >= 1);
        EXPECT_EQ(history.HasNext(), c.index < c.size - 1);
    }
    // The entry's text is its caption; "Autres" closes a full list.
    EXPECT_EQ(suiv.actions().first()->text(), history.Entry(1).Caption);
    EXPECT_EQ(suiv.actions().first()->text(), QStringLiteral("< Individus > - ") + RecordLabel(QStringLiteral("Individus"), 12));
    EXPECT_EQ(suiv.actions().last()->text(), QStringLiteral("Autres"));
}

// An entry written in place keeps its index; one past the end makes the entries between
// and becomes the current one; removing one outside the history does nothing.
TEST_F(HistoryTest, HistoryEntriesAreWrittenInPlaceOrAddedAtTheEnd)
{
    recordeditor::RecordHistory history;
    int index = -1;
    history.Add(QStringLiteral("Individus"), 12, index);
    index = 3;
    history.Add(QStringLiteral("Individus"), 13, index);
    EXPECT_EQ(history.Count(), 4);
    EXPECT_EQ(history.Index(), 3);
    EXPECT_EQ(history.Entry(1).ID, 0);
    EXPECT_EQ(history.Entry(3).ID, 13);
    index = 0;
    history.Add(QStringLiteral("Individus"), 13, index);
    EXPECT_EQ(history.Entry(0).ID, 13);
    EXPECT_EQ(history.Index(), 3);
    history.Remove(4);
    history.Remove(-1);
    EXPECT_EQ(history.Count(), 4);
    history.Remove(1);
    EXPECT_EQ(history.Count(), 3);
    EXPECT_FALSE(history.Contains(3));
    EXPECT_EQ(history.Entry(7).ID, 0);
    // An index past the end while a new individual is made lists every entry as earlier.
    history.setIndex(history.Count());
    QMenu prev;
    QMenu suiv;
    history.FillMenus(prev, suiv);
    EXPECT_EQ(prev.actions().size(), 3);
    EXPECT_TRUE(suiv.actions().isEmpty());
    EXPECT_FALSE(history.HasNext());
}

} // namespace
} // namespace recordeditortest
