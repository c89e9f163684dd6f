/*
 * Forwards each entry point to the std::function held in one file-wide LaterWindows set, answering
 * nullptr, 0 or nothing while that entry is empty, and SetLaterWindows swaps the whole set at
 * once. ShowObjectProperties alone falls back, to the global function of that name. The
 * floating-selection pair reads and writes the Selection field of the registry slot that
 * AddinIndex finds for a module, and LoadSelections then relabels that module's node on the main
 * tree.
 */
#include "mainwindow/later_windows.h"

#include <QWidget>

#include "common/list_helpers.h"
#include "mainwindow/record_editor_opening.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"

namespace later {

namespace {

// Default-constructed, so every entry starts empty until SetLaterWindows installs one.
LaterWindows g_windows;

} // namespace

QueryWindow::~QueryWindow() = default;

QWidget* WindowOf(QueryWindow* query)
{
    // Null both for a null query and for an object that is not also a QWidget.
    return dynamic_cast<QWidget*>(query);
}

LaterWindows SetLaterWindows(const LaterWindows& windows)
{
    // Handing back the replaced set lets a caller, a test for one, put it back afterwards.
    LaterWindows previous = g_windows;
    g_windows = windows;
    return previous;
}

QueryWindow* NewQueryWindow(QWidget* parent)
{
    return g_windows.NewQueryWindow ? g_windows.NewQueryWindow(parent) : nullptr;
}

void ShowTaxonBrowser(const QString& caption)
{
    if (g_windows.ShowTaxonBrowser)
        g_windows.ShowTaxonBrowser(caption);
}

void ShowLocalityBrowser(const QString& caption)
{
    if (g_windows.ShowLocalityBrowser)
        g_windows.ShowLocalityBrowser(caption);
}

void ShowBotanistBrowser(const QString& caption)
{
    if (g_windows.ShowBotanistBrowser)
        g_windows.ShowBotanistBrowser(caption);
}

qint32 AddTaxon(qint32 ID)
{
    return g_windows.AddTaxon ? g_windows.AddTaxon(ID) : 0;
}

qint32 AddLocalite(qint32 ID)
{
    return g_windows.AddLocalite ? g_windows.AddLocalite(ID) : 0;
}

bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID)
{
    if (g_windows.ShowObjectProperties)
        return g_windows.ShowObjectProperties(module, IDs, templateID);
    // With no entry installed, the main window's own opening of editors answers.
    return ::ShowObjectProperties(module, IDs, templateID);
}

void HideBulkReplace()
{
    if (g_windows.HideBulkReplace)
        g_windows.HideBulkReplace();
}

QString ModuleSelection(const QString& module)
{
    const qint16 slot = AddinIndex(module);
    // AddinIndex gives a negative slot for a module the registry does not hold; both bounds are
    // checked before indexing.
    if (slot < 0 || std::size_t(slot) >= TabAddins.size())
        return QString();
    return TabAddins[std::size_t(slot)].Selection;
}

void LoadSelections(const QString& module, const QString& IDs)
{
    const qint16 slot = AddinIndex(module);
    if (slot >= 0 && std::size_t(slot) < TabAddins.size())
        TabAddins[std::size_t(slot)].Selection = IDs;
    // The selection is already stored at this point; without a main tree only the relabelling is
    // skipped.
    registry::MainTree* tree = registry::mainTree();
    if (!tree)
        return;
    const int count = ListCount(IDs, QStringLiteral(","));
    const QString key = module + QStringLiteral("-self");
    tree->SetNodeText(key, module + QStringLiteral(" < ") + QString::number(count) + QStringLiteral(" >"));
    // Bold marks a non-empty selection: an empty IDs string (count 0) reads "< 0 >" in plain text.
    tree->SetNodeBold(key, count > 0);
    tree->SetNodeExpanded(QStringLiteral("Sélections"), true);
}

} // namespace later
