#pragma once

// The windows that the program opens from its tree, toolbars and fields, and that live in
// libraries of their own: the query window, the record editor, the taxon, locality and
// botanist browsers, the entry of a new locality, the bulk-replace dialog, the
// structure editor and the import of an older base. Each library installs its opener
// through the service registry at start-up; the functions below call the installed one,
// and without one they show nothing and answer the empty value of their type (the miss
// is logged).

#include <QString>
#include <QtGlobal>

#include "platform/services/service_registry.h"

class QWidget;
class Requete;

namespace windows {

// What the main window asks of a query window (Form1).
class QueryWindow
{
public:
    virtual ~QueryWindow();
    // The window itself, a child window of the main window's area.
    virtual QWidget* widget() = 0;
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
    // The window's result grid; the bulk-replace dialog reads its module and selection.
    virtual Requete* Requete1() = 0;
};

} // namespace windows

// What the main window, as the modules' host (Base), reads of the query window that was
// activated last (MDIForm1::ActiveForm1): the records chosen in its current view and the
// selected rows of its result grid. The query window implements it; the host finds it on
// the window it holds and answers empty values while there is none.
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

namespace windows {

// Makes query windows.
class QueryWindowFactory
{
public:
    virtual ~QueryWindowFactory();
    // A new query window, a child window of parent's area that shows itself once its
    // first operation has loaded it.
    virtual QueryWindow* NewQueryWindow(QWidget* parent) = 0;
};

// The browsers: each shows its one window (made on first use), gives it the focus and
// sets its caption; the locality browser also zooms its map to the full extent when
// maximized.
class TaxonBrowser
{
public:
    virtual ~TaxonBrowser();
    virtual void ShowTaxonBrowser(const QString& caption) = 0;
};

class LocalityBrowser
{
public:
    virtual ~LocalityBrowser();
    virtual void ShowLocalityBrowser(const QString& caption) = 0;
};

class BotanistBrowser
{
public:
    virtual ~BotanistBrowser();
    virtual void ShowBotanistBrowser(const QString& caption) = 0;
};

// The record editor as the program opens it: on records of a module (identifiers joined
// by ","; "0" for a new record), or on a new individual made from an entry template
// (empty identifiers and the template's identifier). The registry's record services
// answer it for the whole run.
class RecordEditorOpener
{
public:
    virtual ~RecordEditorOpener();
    // False when no editor could show the records.
    virtual bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID) = 0;
};

class BulkReplace
{
public:
    virtual ~BulkReplace();
    virtual void HideBulkReplace() = 0;
};

class StructureEditor
{
public:
    virtual ~StructureEditor();
    // Shows the structure editor without waiting, owned by owner.
    virtual void ShowStructureEditor(QWidget* owner) = 0;
};

class OldBaseImport
{
public:
    virtual ~OldBaseImport();
    // Imports a database of the older layout, which it asks for, into the open base; the
    // open base's path when the import went through, an empty text otherwise.
    virtual QString ImportOldBase() = 0;
};

// Through the installed opener; null, nothing, 0, false or an empty text without one.
QueryWindow* NewQueryWindow(QWidget* parent);
// A new query window in run mode on the module's records of the identifiers (joined by
// ","), showing the module's own columns; null when none can be made.
QueryWindow* OpenRecordsWindow(QWidget* parent, const QString& module, const QString& IDs);
void ShowTaxonBrowser(const QString& caption);
void ShowLocalityBrowser(const QString& caption);
void ShowBotanistBrowser(const QString& caption);
bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID);
void HideBulkReplace();
void ShowStructureEditor(QWidget* owner);
QString ImportOldBase();

// The window of a query window; null for none.
QWidget* WindowOf(QueryWindow* query);

} // namespace windows

OMBREL_DECLARE_SERVICE(windows::QueryWindowFactory, )
OMBREL_DECLARE_SERVICE(windows::TaxonBrowser, )
OMBREL_DECLARE_SERVICE(windows::LocalityBrowser, )
OMBREL_DECLARE_SERVICE(windows::BotanistBrowser, )
OMBREL_DECLARE_SERVICE(windows::RecordEditorOpener, )
OMBREL_DECLARE_SERVICE(windows::BulkReplace, )
OMBREL_DECLARE_SERVICE(windows::StructureEditor, )
OMBREL_DECLARE_SERVICE(windows::OldBaseImport, )
