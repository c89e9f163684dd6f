#pragma once

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Places `child` over `parent`: half the difference of their sizes in from the parent's
// left and top edges (a child larger than its parent lies half the excess to the right
// of and below them), plus 14 pixels. Only the child's position changes.
void CenterForm(QWidget* parent, QWidget* child);

// Puts `window` in a frame of the work area `area` and gives the frame its opening size
// and place: the size the window gave itself (or the whole work area when it gave none),
// never below the frame's minimum nor, room allowing, beyond the work area,
// centred in the work area and moved down and right by one title bar for each window
// already open, so that none hides another whole. The frame stays hidden until shown.
QMdiSubWindow* OpenChildWindow(QMdiArea* area, QWidget* window);
