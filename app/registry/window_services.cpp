/*
 * Binds the window interfaces to names in the service registry and gives each interface its
 * destructor. It also provides free functions that look up the installed implementation on every
 * call and forward to it. With nothing installed, each function does nothing or returns null,
 * false or an empty text. OpenRecordsWindow chains a new query window through its loading and its
 * query setup.
 */
#include "registry/window_services.h"

#include "registry/registry_accessors.h"

OMBREL_DEFINE_SERVICE(windows::QueryWindowFactory, "windows.QueryWindowFactory")
OMBREL_DEFINE_SERVICE(windows::TaxonBrowser, "windows.TaxonBrowser")
OMBREL_DEFINE_SERVICE(windows::LocalityBrowser, "windows.LocalityBrowser")
OMBREL_DEFINE_SERVICE(windows::BotanistBrowser, "windows.BotanistBrowser")
OMBREL_DEFINE_SERVICE(windows::RecordEditorOpener, "windows.RecordEditorOpener")
OMBREL_DEFINE_SERVICE(windows::BulkReplace, "windows.BulkReplace")
OMBREL_DEFINE_SERVICE(windows::StructureEditor, "windows.StructureEditor")
OMBREL_DEFINE_SERVICE(windows::OldBaseImport, "windows.OldBaseImport")

QueryWindowSelection::~QueryWindowSelection() = default;

namespace windows {

// Defining the virtual destructors out of line gives each interface one home for its virtual
// table.
QueryWindow::~QueryWindow() = default;
QueryWindowFactory::~QueryWindowFactory() = default;
TaxonBrowser::~TaxonBrowser() = default;
LocalityBrowser::~LocalityBrowser() = default;
BotanistBrowser::~BotanistBrowser() = default;
RecordEditorOpener::~RecordEditorOpener() = default;
BulkReplace::~BulkReplace() = default;
StructureEditor::~StructureEditor() = default;
OldBaseImport::~OldBaseImport() = default;

QueryWindow* NewQueryWindow(QWidget* parent)
{
    QueryWindowFactory* factory = services::get<QueryWindowFactory>();
    return factory ? factory->NewQueryWindow(parent) : nullptr;
}

QueryWindow* OpenRecordsWindow(QWidget* parent, const QString& module, const QString& IDs)
{
    QueryWindow* query = NewQueryWindow(parent);
    if (!query)
        return nullptr;
    // These are copies, since LoadRequete takes references and may rewrite them; an id of 0 asks
    // for a new query on the module.
    qint32 id = 0;
    QString queried = module;
    query->LoadRequete(id, queried);
    query->setTextSQLSelect(ModuleDisplaySQL(module));
    // This is one top-level condition: module "Individus" with IDs "3,7" gives ET, tab, Individus,
    // tab, IN, tab, 3,7.
    query->setTextSQLWhere(QStringLiteral("ET\t") + module + QStringLiteral("\tIN\t") + IDs);
    // Switched to results last, once the columns and conditions are set.
    query->setModeRun(true);
    return query;
}

void ShowTaxonBrowser(const QString& caption)
{
    if (TaxonBrowser* browser = services::get<TaxonBrowser>())
        browser->ShowTaxonBrowser(caption);
}

void ShowLocalityBrowser(const QString& caption)
{
    if (LocalityBrowser* browser = services::get<LocalityBrowser>())
        browser->ShowLocalityBrowser(caption);
}

void ShowBotanistBrowser(const QString& caption)
{
    if (BotanistBrowser* browser = services::get<BotanistBrowser>())
        browser->ShowBotanistBrowser(caption);
}

bool ShowObjectProperties(const QString& module, const QString& IDs, qint32 templateID)
{
    RecordEditorOpener* opener = services::get<RecordEditorOpener>();
    // False both when no opener is installed and when the installed one could show nothing.
    return opener && opener->ShowObjectProperties(module, IDs, templateID);
}

void HideBulkReplace()
{
    if (BulkReplace* dialog = services::get<BulkReplace>())
        dialog->HideBulkReplace();
}

void ShowStructureEditor(QWidget* owner)
{
    if (StructureEditor* editor = services::get<StructureEditor>())
        editor->ShowStructureEditor(owner);
}

QString ImportOldBase()
{
    OldBaseImport* import = services::get<OldBaseImport>();
    return import ? import->ImportOldBase() : QString();
}

QWidget* WindowOf(QueryWindow* query)
{
    return query ? query->widget() : nullptr;
}

} // namespace windows
