/*
 * Checks two column helpers on a QTableWidget and a list of menu actions. SetChecked unchecks
 * every action of a list and passes over a null entry. AutoSizeColumns widens one column, or every
 * column for -1, to the text with the most characters plus kGridTextMargin. It never narrows a
 * column, ignores an index past the last, and reports a width taken from a header through its last
 * argument.
 */
#include <QAction>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

#include "widgets/grids/grid_columns.h"

namespace {

TEST(SetChecked, UnchecksEveryActionOfTheList)
{
    std::vector<std::unique_ptr<QAction>> owned;
    QList<QAction*> menu;
    for (int i = 0; i < 5; ++i) {
        owned.push_back(std::make_unique<QAction>());
        owned.back()->setCheckable(true);
        owned.back()->setChecked(i % 2 == 0);
        menu.append(owned.back().get());
    }
    // Actions 0, 2 and 4 start checked; SetChecked must pass over the null now at index 2.
    menu.insert(2, nullptr); // an entry missing in between
    SetChecked(menu);
    for (const auto& action : owned)
        EXPECT_FALSE(action->isChecked());
}

class AutoSize : public ::testing::Test
{
protected:
    AutoSize()
    {
        grid.setColumnCount(2);
        grid.setHorizontalHeaderLabels({QStringLiteral("ab"), QStringLiteral("Nom")});
        const char* cells[] = {"abcdef", "WWWW"};
        grid.setRowCount(2);
        for (int r = 0; r < 2; ++r) {
            grid.setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(cells[r])));
            grid.setItem(r, 1, new QTableWidgetItem(QStringLiteral("x")));
        }
        // As narrow as the header lets a column be.
        grid.setColumnWidth(0, 1);
        grid.setColumnWidth(1, 1);
        // The width is read back rather than assumed to be 1, since the header may keep the column
        // wider.
        initial = grid.columnWidth(1);
    }

    int advance(const char* text) const { return grid.fontMetrics().horizontalAdvance(QString::fromUtf8(text)); }

    QTableWidget grid;
    int initial = 0;
};

TEST_F(AutoSize, TheTextWithTheMostCharactersSetsTheWidthNotTheWidestOnScreen)
{
    int width = 0;
    AutoSizeColumns(grid, 0, width);
    // "abcdef" has six characters against four for "WWWW", so it sets the width even where "WWWW"
    // draws wider.
    EXPECT_EQ(grid.columnWidth(0), advance("abcdef") + kGridTextMargin);
    EXPECT_EQ(width, advance("ab") + kGridTextMargin);
    EXPECT_EQ(grid.columnWidth(1), initial); // only the column asked for

    // All columns; the header is the longest text of column 1.
    AutoSizeColumns(grid, -1, width);
    EXPECT_EQ(grid.columnWidth(1), advance("Nom") + kGridTextMargin);
    EXPECT_EQ(width, advance("Nom") + kGridTextMargin);
}

TEST_F(AutoSize, AColumnNeverNarrowsAndOnePastTheLastChangesNothing)
{
    grid.setColumnWidth(0, 400);
    int width = 0;
    AutoSizeColumns(grid, 0, width);
    EXPECT_EQ(grid.columnWidth(0), 400);
    // The value -7 shows that column 2, one past the last, leaves the reported width untouched.
    width = -7;
    AutoSizeColumns(grid, 2, width);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(grid.columnWidth(1), initial);
}

} // namespace
