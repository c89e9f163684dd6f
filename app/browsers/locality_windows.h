#pragma once

// What the locality windows give the program: the one locality browser, opened from the
// main tree.

#include <QPointer>
#include <QWidget>

#include "registry/window_services.h"

class Form9;

class LocalityWindows : public windows::LocalityBrowser
{
public:
    // Shows the one browser (made at first use, and again after it was closed) in the main
    // window's area, brings it forward and gives it the caption.
    void ShowLocalityBrowser(const QString& caption) override;
    // The browser; null while none is open.
    Form9* Browser() const;

private:
    QPointer<QWidget> m_browser;
};
