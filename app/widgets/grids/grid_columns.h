#pragma once

// Column widths of the program's grids and check marks of its menus.

#include <QList>

class QAction;
class QTableView;

// Pixels added to a measured text so that it does not touch the column's borders.
inline constexpr int kGridTextMargin = 13;

// Unchecks every action of a menu's list, so that the caller can then check the current
// one. Null entries are passed over.
void SetChecked(const QList<QAction*>& menu);

// Widens the column (every column when `column` is negative) so that its header and its
// longest cell fit: the longest text is the one with the most characters (the first of
// equals, the header counting first), measured with the grid's own font. A column never
// becomes narrower. `width` receives the header's width plus the margin, of the last
// column treated. A column past the last one changes nothing. Widths are in pixels.
void AutoSizeColumns(QTableView& grid, int column, int& width);
