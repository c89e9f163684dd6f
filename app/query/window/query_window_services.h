#pragma once

// What a query window asks of the program around it: the main window (its child windows'
// area, its record toolbar tbform1, its reference to the active query window, its
// progress area and its collection of base windows). The main window installs the host
// as it is made; without a host a query window is a window of its own.

#include <QString>

#include "platform/services/service_registry.h"

class QMdiArea;
class QToolBar;
class QWidget;

namespace querywindow {

class QueryWindowHost
{
public:
    virtual ~QueryWindowHost();
    // The area that holds the query windows; null for none.
    virtual QMdiArea* QueryArea() = 0;
    // The record toolbar tbform1; its buttons and their drop-down entries are keyed by
    // object name.
    virtual QToolBar* RecordToolbar() = 0;
    // The query window activated last (ActiveForm1).
    virtual void setActiveForm1(QWidget* window) = 0;
    // The toolbar back to the main window's own buttons, as a query window unloads.
    virtual void Refreshtbform1() = 0;
    // Takes a base window's key out of the open base windows; an unknown key is ignored.
    virtual void RemoveBaseWindow(const QString& key) = 0;
    virtual void ProgressBarInit(bool Initialise) = 0;
    virtual void ProgressBar(int value, const QString& Msg) = 0;
    // The main window's Help menu entry of that index.
    virtual void mnuhelp_Click(int Index) = 0;
};

} // namespace querywindow

OMBREL_DECLARE_SERVICE(querywindow::QueryWindowHost, )
