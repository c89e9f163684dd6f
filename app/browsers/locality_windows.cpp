/*
 * Opens the single locality browser and gives typed access to it while it is open.
 */
#include "browsers/locality_windows.h"

#include "browsers/locality_browser.h"
#include "widgets/browsers/browser_pieces.h"

void LocalityWindows::ShowLocalityBrowser(const QString& caption)
{
    ShowSingleBrowser(m_browser, [] { return new Form9; }, caption);
}

Form9* LocalityWindows::Browser() const
{
    return qobject_cast<Form9*>(m_browser.data());
}
