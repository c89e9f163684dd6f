#pragma once

// The entry points through which the main window's tree and toolbars reach windows and
// services of subsystems that come later: the query window, the record editor, the
// taxon, locality and botanist browsers, the bulk-replace dialog, the entry of a new
// taxon or locality, and the floating selections of the modules. Until its subsystem
// installs its own, an entry point shows nothing and answers the empty value of its
// type; a subsystem (or a test) installs its entry through SetLaterWindows.
//
// Two entries work already: the record editor is opened through the main window's own
// opening of editors (which shows nothing while the program has no editor window) unless
// an entry is installed, and the floating selections, which need no window, live on the
// registry's slots and the main tree.

#include <functional>

#include <QString>
#include <QtGlobal>

class QWidget;

namespace later {

// What the main window asks of a query window (Form1). The window is the QWidget that
// implements this interface.
class QueryWindow
{
public:
    virtual ~QueryWindow();
    // With 0, or an identifier that is not a stored query, a new query on the module
    // ("Individus" when empty); else the stored query, its module taken from its row.
    virtual void LoadRequete(qint32& ID, QString& module) = 0;
    // Makes the window the base window of the module, loads its stored base selection
    // (ID, 0 for none) and shows the results; nothing for a module not in the registry.
    virtual void LoadBase(qint32& ID, QString& module) = 0;
    // True shows the results, false the query builder.
    virtual void setModeRun(bool run) = 0;
    // The column list, in the stored query-text form.
    virtual void setTextSQLSelect(const QString& text) = 0;
    // The conditions: one line per condition, one tab per level, "ET" or "OU", a tab, the
    // field path, a tab, the operator, a tab, the value.
    virtual void setTextSQLWhere(const QString& text) = 0;
    virtual QString key() const = 0;
    virtual void setKey(const QString& key) = 0;
};

// The window of a query window (null when it is no widget).
QWidget* WindowOf(QueryWindow* query);

struct LaterWindows
{
    // A new query window, a child window of the main window's area that shows itself once
    // its first operation has loaded it.
    std::function<QueryWindow*(QWidget* parent)> NewQueryWindow;
    // Shows the browser (one instance, made on first use), gives it the focus and sets its
    // caption; the locality browser also zooms its map to the full extent when maximized.
    std::function<void(const QString& caption)> ShowTaxonBrowser;
    std::function<void(const QString& caption)> ShowLocalityBrowser;
    std::function<void(const QString& caption)> ShowBotanistBrowser;
    // The entry of a new taxon or locality; the new identifier, 0 when none was made.
    std::function<qint32(qint32 ID)> AddTaxon;
    std::function<qint32(qint32 ID)> AddLocalite;
    // The record editor on records of a module (identifiers joined by ","; "0" for a new
    // record), or on a new individual made from an entry template (empty identifiers and
    // the template's identifier). False when it could not be opened. Left empty, the
    // main window's ShowObjectProperties answers.
    std::function<bool(const QString& module, const QString& IDs, qint32 templateID)> ShowObjectProperties;
    // Hides the bulk-replace dialog.
    std::function<void()> HideBulkReplace;
};

// Installs the set (an entry left empty does nothing) and returns the one it replaces.
LaterWindows SetLaterWindows(const LaterWindows& windows);

QueryWindow* NewQueryWindow(QWidget* parent);
void ShowTaxonBrowser(const QString& caption);
void ShowLocalityBrowser(const QString& caption);
void ShowBotanistBrowser(const QString& caption);
qint32 AddTaxon(qint32 ID);
qint32 AddLocalite(qint32 ID);
bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID);
void HideBulkReplace();

// The identifiers of the module's floating selection, joined by ","; empty for a module
// that the registry does not hold.
QString ModuleSelection(const QString& module);
// Makes IDs the module's floating selection and shows it on the main tree: the node
// module + "-self" reads the module, " < ", the number of identifiers and " >", in bold
// when it holds any; the node "Sélections" is expanded.
void LoadSelections(const QString& module, const QString& IDs);

} // namespace later
