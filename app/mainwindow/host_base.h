#pragma once

// What the main window, as the modules' host (Base), reads of the query window that was
// activated last (MDIForm1::ActiveForm1): the records chosen in its current view and the
// selected rows of its result grid. The query window implements it; the host finds it on
// the window it holds and answers empty values while there is none.

#include <QString>

class QueryWindowSelection
{
public:
    virtual ~QueryWindowSelection();
    // The SQL text that selects, by their identifiers, the records chosen in the current view.
    virtual QString SelectedItems() = 0;
    // The record identifiers of the result grid's selected rows, joined by ",".
    virtual QString SelectedIndividus() = 0;
    // The number of selected rows of the result grid.
    virtual qint32 CountSel() = 0;
};
