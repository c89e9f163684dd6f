#pragma once

// The mouse wheel pages through whichever grid holds the keyboard focus: while a grid is
// hooked, each notch of the wheel (120 units; smaller steps, as a touchpad gives, are
// added up) moves its first visible row by one page, the number of rows it shows but at
// least 10: up stops at the first row, down at the last. The grid's own scrolling of a
// few lines is replaced, not added to. Wheel events that reach the hooked form from its
// other children scroll the grid too, and still reach the form.
//
// One hook exists at a time for the whole program. A grid's owner unhooks, then hooks,
// whenever the grid gets the focus or is clicked, and unhooks when it loses the focus and
// when the owner ends.

class QTableView;
class QWidget;

// Replaces any earlier hook. A null grid hooks nothing; a null form hooks the grid alone.
void HookMouseWheel(QWidget* form, QTableView* grid);
// Ends the hook; nothing happens when none is set.
void UnhookMouseWheel();
// The grid that the hook scrolls; null when none is hooked.
QTableView* MouseWheelGrid();
