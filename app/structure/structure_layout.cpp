/*
 * Pure arithmetic on a StructureLayout. setMargin and PlaceBelowToolbar set the fixed offsets.
 * LayOut derives every box from the inner size and the splitters in a fixed order in which later
 * steps read earlier results. The Move functions accept a splitter position only within its
 * bounds.
 */
#include "structure/structure_layout.h"

namespace structure {
namespace {

// One step of the layout: a negative result is not applied.
void set(int& target, int value)
{
    // Zero is applied; only negative values are skipped.
    if (value >= 0)
        target = value;
}

} // namespace

void StructureLayout::setMargin(int margin)
{
    // The margin is a left offset for the grid, the note and the label, and also the label's top
    // inside the note.
    properties.left = margin;
    note.left = margin;
    label.left = margin;
    label.top = margin;
}

void PlaceBelowToolbar(StructureLayout& layout)
{
    // The tree and the list start at the vertical splitter's top, so LayOut measures both from
    // there.
    layout.vslider.top = layout.toolbarHeight;
    layout.tree.top = layout.vslider.top;
    layout.list.top = layout.vslider.top;
}

// The order matters because each step reads values set above it. Example with inner height 9000,
// status 300, toolbar 420 and the horizontal splitter at 3600: the vertical splitter and the tree
// get height 8280, the list gets 3600-420=3180, and the tabs get 8280-(3180+102)=4998.
void LayOut(StructureLayout& l)
{
    set(l.vslider.height, l.innerHeight - l.statusHeight - l.toolbarHeight);
    set(l.hslider.left, l.vslider.left + l.vslider.width);
    set(l.hslider.width, l.innerWidth - l.hslider.left);
    set(l.tree.height, l.vslider.height);
    set(l.tree.width, l.vslider.left);
    set(l.list.left, l.hslider.left);
    set(l.list.width, l.hslider.width);
    set(l.list.height, l.hslider.top - l.vslider.top);
    set(l.tabs.width, l.list.width);
    set(l.tabs.left, l.list.left);
    set(l.tabs.top, l.hslider.top + l.hslider.height);
    set(l.tabs.height, l.vslider.height - (l.list.height + l.hslider.height));
    set(l.frame.left, l.tabs.left);
    set(l.frame.top, l.tabs.top + l.tabBarHeight);
    set(l.frame.width, l.tabs.width);
    set(l.frame.height, l.tabs.height - l.tabBarHeight);
    set(l.note.top, l.frame.height - l.note.height - 2 * l.note.left);
    set(l.note.width, l.frame.width - 2 * l.note.left);
    set(l.label.width, l.note.width - l.label.left);
    set(l.properties.height, l.note.top - l.properties.top);
    set(l.properties.width, l.frame.width - 2 * l.properties.left);
    set(l.column1, l.properties.width - l.column0);
}

bool MoveVSlider(StructureLayout& layout, int left)
{
    // With an inner width of 12000, positions from 1500 to 10500 are accepted.
    if (left < 1500 || left > layout.innerWidth - 1500)
        return false;
    layout.vslider.left = left;
    return true;
}

bool MoveHSlider(StructureLayout& layout, int top)
{
    // The larger margin at the bottom keeps room below the splitter for the tabs and the property
    // grid.
    if (top < 1500 || top > layout.innerHeight - 3500)
        return false;
    layout.hslider.top = top;
    return true;
}

} // namespace structure
