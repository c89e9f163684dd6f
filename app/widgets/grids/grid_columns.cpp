/*
 * Two grid helpers: one clears a menu's check marks, and the other widens columns from texts
 * measured with the grid's font.
 */
#include "widgets/grids/grid_columns.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFontMetrics>
#include <QTableView>

#include <algorithm>

void SetChecked(const QList<QAction*>& menu)
{
    for (QAction* action : menu) {
        if (action)
            action->setChecked(false);
    }
}

void AutoSizeColumns(QTableView& grid, int column, int& width)
{
    const QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    // A negative column covers all columns. A table with no columns gives last -1, and the loop
    // does nothing.
    if (column >= columns)
        return;
    const int first = column < 0 ? 0 : column;
    const int last = column < 0 ? columns - 1 : column;
    const QFontMetrics metrics = grid.fontMetrics();
    for (int c = first; c <= last; ++c) {
        const QString header = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int headerWidth = metrics.horizontalAdvance(header) + kGridTextMargin;
        width = headerWidth;
        // Only the texts' lengths are compared; two texts are measured per column.
        QString longest = header;
        for (int r = 0; r < rows; ++r) {
            const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
            if (text.size() > longest.size())
                longest = text;
        }
        const int longestWidth = metrics.horizontalAdvance(longest) + kGridTextMargin;
        // Takes the widest of the current width, the header and the longest text. A current width
        // of 80, a header of 60 and a longest text of 95 give 95.
        grid.setColumnWidth(c, std::max({grid.columnWidth(c), headerWidth, longestWidth}));
    }
}
