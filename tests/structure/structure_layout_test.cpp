// The structure editor's layout in twips, and the bounds of its two splitters.
#include <gtest/gtest.h>

#include "structure/structure_layout.h"

namespace {

using structure::Box;
using structure::StructureLayout;

StructureLayout sized(int width, int height)
{
    StructureLayout layout;
    layout.innerWidth = width;
    layout.innerHeight = height;
    layout.toolbarHeight = 600;
    layout.statusHeight = 300;
    layout.tabBarHeight = 360;
    layout.setMargin(120);
    structure::PlaceBelowToolbar(layout);
    return layout;
}

void expectBox(const Box& box, const Box& expected, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(box.left, expected.left);
    EXPECT_EQ(box.top, expected.top);
    EXPECT_EQ(box.width, expected.width);
    EXPECT_EQ(box.height, expected.height);
}

TEST(StructureLayout, FillsTheWindowAroundTheSplitters)
{
    StructureLayout layout = sized(12000, 9000);
    structure::LayOut(layout);
    // The tree from below the toolbar to above the status bar, as wide as the splitter's left.
    expectBox(layout.vslider, {3720, 600, 120, 8100}, "vslider");
    expectBox(layout.tree, {0, 600, 3720, 8100}, "tree");
    expectBox(layout.hslider, {3840, 3600, 8160, 102}, "hslider");
    expectBox(layout.list, {3840, 600, 8160, 3000}, "list");
    expectBox(layout.tabs, {3840, 3702, 8160, 8100 - 3102}, "tabs");
    expectBox(layout.frame, {3840, 3702 + 360, 8160, 4998 - 360}, "frame");
    // Inside the frame: the note at its bottom, the property grid above it.
    expectBox(layout.note, {120, 4638 - 735 - 240, 8160 - 240, 735}, "note");
    expectBox(layout.label, {120, 120, 7920 - 120, 525}, "label");
    expectBox(layout.properties, {120, 240, 8160 - 240, 3663 - 240}, "properties");
    EXPECT_EQ(layout.column1, 7920 - 3000);
}

// A window too small for a part keeps that part's last value; the other steps still run.
TEST(StructureLayout, SkipsEveryStepThatWouldGoNegative)
{
    StructureLayout layout = sized(12000, 9000);
    structure::LayOut(layout);
    const StructureLayout before = layout;
    layout.innerWidth = 3000;
    layout.innerHeight = 800;
    structure::LayOut(layout);
    // Height: 800 - 300 - 600 < 0 is skipped, and so is what follows from it.
    EXPECT_EQ(layout.vslider.height, before.vslider.height);
    EXPECT_EQ(layout.tree.height, before.tree.height);
    // Width: 3000 - 3840 < 0 is skipped; the tree's width still follows the splitter.
    EXPECT_EQ(layout.hslider.width, before.hslider.width);
    EXPECT_EQ(layout.tree.width, 3720);
    for (const Box* box : {&layout.vslider, &layout.hslider, &layout.tree, &layout.list, &layout.tabs, &layout.frame,
                           &layout.note, &layout.label, &layout.properties}) {
        EXPECT_GE(box->left, 0);
        EXPECT_GE(box->top, 0);
        EXPECT_GE(box->width, 0);
        EXPECT_GE(box->height, 0);
    }
    EXPECT_GE(layout.column1, 0);

    // A frame narrower than the first property column keeps the second column's width.
    layout = sized(6000, 9000);
    structure::LayOut(layout);
    EXPECT_EQ(layout.column1, 0);
    EXPECT_EQ(layout.properties.width, 6000 - 3840 - 240);
}

TEST(StructureLayout, SplittersMoveOnlyWithinTheirBounds)
{
    const struct
    {
        bool vertical;
        int position;
        bool moved;
    } cases[] = {
        {true, 1499, false}, {true, 1500, true}, {true, 12000 - 1500, true}, {true, 12000 - 1499, false},
        {false, 1499, false}, {false, 1500, true}, {false, 9000 - 3500, true}, {false, 9000 - 3499, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical " : "horizontal ") << c.position);
        StructureLayout layout = sized(12000, 9000);
        const bool moved = c.vertical ? structure::MoveVSlider(layout, c.position)
                                      : structure::MoveHSlider(layout, c.position);
        EXPECT_EQ(moved, c.moved);
        // Refused: the splitter stays where it was, not at the bound.
        EXPECT_EQ(c.vertical ? layout.vslider.left : layout.hslider.top,
                  c.moved ? c.position : (c.vertical ? 3720 : 3600));
    }
}

} // namespace
