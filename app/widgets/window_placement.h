#pragma once

class QWidget;

// Places `child` over `parent`: half the difference of their sizes in from the parent's
// left and top edges (a child larger than its parent lies half the excess to the right
// of and below them), plus 14 pixels. Only the child's position changes.
void CenterForm(QWidget* parent, QWidget* child);
