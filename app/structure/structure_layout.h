#pragma once

// Where the structure editor's parts go, in twips, from the window's inner size and the
// two splitter positions: the tree on the left from below the toolbar to above the status
// bar, the list grid on the right above the horizontal splitter, the tab strip below it
// with the property grid and the help note inside its client area. The window converts
// the boxes to pixels and moves its widgets; nothing here knows a widget.
//
// A step whose result would be a negative size or position (a window made very small) is
// skipped and leaves the value it had; the other steps still run.

namespace structure {

struct Box
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct StructureLayout
{
    // Given by the window before each layout.
    int innerWidth = 0;
    int innerHeight = 0;
    int toolbarHeight = 0;
    int statusHeight = 0;
    int tabBarHeight = 0; // the tabs' own row, above the tab strip's client area

    // The splitters: left and width of the vertical one, top and height of the horizontal
    // one are theirs; the layout computes the rest.
    Box vslider{3720, 0, 120, 0};
    Box hslider{0, 3600, 0, 102};

    Box tree;
    Box list;
    Box tabs;
    // Frame3, on the tab strip's client area.
    Box frame;
    // Inside the frame: the help note Frame4 and the property grid; inside the note, Label3.
    Box note{0, 0, 0, 735};
    Box label{0, 0, 0, 525};
    Box properties{0, 240, 0, 0};
    int column0 = 3000;
    int column1 = 0;

    // The margin m of the property grid, the note and its label (8 pixels in twips).
    void setMargin(int margin);
};

// The opening's placement of the splitters and the tree below the toolbar.
void PlaceBelowToolbar(StructureLayout& layout);
// Lays every part out from the inner size and the splitters.
void LayOut(StructureLayout& layout);

// The bounds of the splitters: the vertical one between 1500 and the inner width less
// 1500, the horizontal one between 1500 and the inner height less 3500. A position
// outside is refused (false) and the splitter stays where it was.
bool MoveVSlider(StructureLayout& layout, int left);
bool MoveHSlider(StructureLayout& layout, int top);

} // namespace structure
