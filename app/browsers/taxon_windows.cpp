/*
 * Opens the single taxon browser and gives typed access to it while it is open.
 */
#include "browsers/taxon_windows.h"

#include "browsers/taxon_browser.h"
#include "widgets/browsers/browser_pieces.h"

void TaxonWindows::ShowTaxonBrowser(const QString& caption)
{
    ShowSingleBrowser(m_browser, [] { return new Form2; }, caption);
}

Form2* TaxonWindows::Browser() const
{
    return qobject_cast<Form2*>(m_browser.data());
}
