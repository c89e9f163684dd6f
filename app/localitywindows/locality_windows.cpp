/*
 * Opens the locality browser as its single window and returns it as a Form9.
 */
#include "localitywindows/locality_windows.h"

#include "localitywindows/locality_browser.h"
#include "widgets/browser_pieces.h"

void LocalityWindows::ShowLocalityBrowser(const QString& caption)
{
    ShowSingleBrowser(m_browser, [] { return new Form9; }, caption);
}

Form9* LocalityWindows::Browser() const
{
    // qobject_cast yields null when no browser is open or the stored window is not a Form9.
    return qobject_cast<Form9*>(m_browser.data());
}
