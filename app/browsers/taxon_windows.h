#pragma once

// What the taxonomy's windows give the program: the one taxon browser, opened from the
// main tree.

#include <QPointer>
#include <QWidget>

#include "registry/window_services.h"

class Form2;

class TaxonWindows : public windows::TaxonBrowser
{
public:
    // Shows the one browser (made at first use, and again after it was closed) in the main
    // window's area, brings it forward and gives it the caption.
    void ShowTaxonBrowser(const QString& caption) override;
    // The browser; null while none is open.
    Form2* Browser() const;

private:
    QPointer<QWidget> m_browser;
};
