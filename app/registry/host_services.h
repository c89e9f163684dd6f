#pragma once

// What the registry and the record services ask of the main window and of the shared
// models: the open database, the main tree by node key, the image list of module icons,
// the module-and-field tree that resolves field paths, the record editor, the shared
// tables of collectors, localities and taxa, and the thumbnail store. Each is a slot of
// the service registry: the main window installs its tree, images and itself while it
// lives, the shared models their tables while a base is open, the record editor's library
// its factory, the query components the field paths, the images subsystem the thumbnail
// store; tests install fakes with services::Installed. A service that is not installed
// is passed over: the caller gets the empty value of its type (empty text, false, 0, no
// object), as for any failed step, and the miss is logged.

#include <memory>

#include <QIcon>
#include <QString>

#include "contract/enumerations.h"
#include "platform/services/service_registry.h"

class Base;
class Cl_Edition;
class Cl_Editions;
class QWidget;

namespace db {
class Database;
class Recordset;
}

namespace registry {

// The main tree (MDIForm1.TreeView1): one node per module keyed by its name, the
// shared tables "Botanistes", "Localités", "Taxons", "Sélections" with its "<module>-self"
// children, and the parents "Requête" and "Modèle" of stored queries and templates.
// A key the tree does not hold changes nothing.
class MainTree
{
public:
    virtual ~MainTree();
    virtual bool HasNode(const QString& key) = 0;
    // Adds a child of parentKey; false when the parent is missing or the key is taken.
    virtual bool AddNode(const QString& parentKey, const QString& key, const QString& text) = 0;
    virtual void RemoveNode(const QString& key) = 0;
    virtual void SetNodeText(const QString& key, const QString& text) = 0;
    // The node's picture: the image of that key in ModuleImages.
    virtual void SetNodeImage(const QString& key, const QString& imageKey) = 0;
    virtual void SetNodeBold(const QString& key, bool bold) = 0;
    virtual void SetNodeExpanded(const QString& key, bool expanded) = 0;
};

// The image list of the program's icons (MDIForm1.ImageList3), keyed by text: module
// names, "module", "Individuss", "Déterminationss", "Requête", "Modèle".
class ModuleImages
{
public:
    virtual ~ModuleImages();
    virtual bool HasImage(const QString& key) = 0;
    // A null icon when the key is missing.
    virtual QIcon Image(const QString& key) = 0;
    // False when the key is taken.
    virtual bool AddImage(const QString& key, const QIcon& icon) = 0;
    // Files the image of oldKey under newKey; false when oldKey is missing or newKey taken.
    virtual bool RenameImage(const QString& oldKey, const QString& newKey) = 0;
};

// The module-and-field tree of the main window (MDIForm1.CbModule1): turns field paths
// ("Module.Column.Column") into fields, stable names, SQL expressions and joins.
class FieldPathResolver
{
public:
    virtual ~FieldPathResolver();
    // Fills the tree with the modules and fields below the module; with fromRegistry the
    // list of modules is every slot of the registry.
    virtual void LoadStructure(const QString& module, bool fromRegistry) = 0;
    // The field of a path; null when the tree has no such node.
    virtual std::shared_ptr<Cl_Edition> ClasseFromPath(const QString& path) = 0;
    virtual QString PermanentFieldName(const QString& path) = 0;
    virtual QString PathFromKey(const QString& key) = 0;
    // The root module from which TablesJoin and ChampsFromPath build their SQL.
    virtual void setNomModule(const QString& module) = 0;
    virtual QString TablesJoin(const QString& path, qint16 flag) = 0;
    virtual QString ChampsFromPath(const QString& path, qint16 flag) = 0;
    // Paths of every field of that type (and column name, when champ is given), joined by ";".
    virtual QString LsChampsType(TypeChamp ctype, const QString& champ = QString()) = 0;
};

// One record editor window (Form7). The main window owns it.
class RecordEditorWindow
{
public:
    virtual ~RecordEditorWindow();
    // The window itself, a child window of the main window's area.
    virtual QWidget* widget() = 0;
    // The key under which the editor is filed among the open editors.
    virtual void setEditorKey(const QString& key) = 0;
    // Loads the records IDs (separated by ",") of the module; templateID >= 1 names an
    // entry template. False when the editor was not filled.
    virtual bool EditItems(const QString& module, const QString& IDs, qint32 templateID) = 0;
    virtual qint32 CurrentIndividu() = 0;
    // Brings the editor to the front of the main window's child windows.
    virtual void Activate() = 0;
    // Whether the editor holds changes not saved yet.
    virtual bool ToSave() = 0;
    // Saves the changed records (key "ALL": every one); with ask, asks first whether to
    // save them (yes, no, cancel). False on cancel or when saving failed; true on no.
    virtual bool SavedItem(bool ask, const QString& key) = 0;
};

// Makes record editor windows; the record editor's library installs it.
class RecordEditorFactory
{
public:
    virtual ~RecordEditorFactory();
    // A new editor whose window is a child of parent; null when none can be made.
    virtual RecordEditorWindow* NewRecordEditor(QWidget* parent) = 0;
};

// The main window itself.
class MainWindowHost
{
public:
    virtual ~MainWindowHost();
    // The host that plug-ins receive when they connect.
    virtual Base* HostBase() = 0;
    // A new record editor window among the main window's child windows, filed under key
    // among the open record editors (record_editors.h); null when none can be made.
    virtual RecordEditorWindow* NewRecordEditor(const QString& key) = 0;
    // Takes an editor that could not show its records out of the open editors and
    // destroys its window without asking anything.
    virtual void DiscardRecordEditor(RecordEditorWindow* editor) = 0;
    // The "Module.Field" that a module registered for a file type (an extension without
    // its dot, in any letter case); empty when none did.
    virtual QString FileTypeField(const QString& fileType) = 0;
    // Closes the main window's child windows as opening another base does: each record
    // editor with unsaved changes is asked first, then the query windows and the browsers
    // close. False when the user cancels, the windows from that one on staying.
    virtual bool CloseChildWindows() = 0;
    // Rebuilds the main window's tree and caption from the registry.
    virtual void LoadAddinGDI() = 0;
    // Shows a step's text in the status label as it stands (no "...", no percentage).
    virtual void ShowStatus(const QString& text) = 0;
};

// The open tables of the shared models of collectors, localities and taxa, and the
// writing of a record tab of each (confirm: the model asks the user first). A save
// answers the model's own result.
class SharedTables
{
public:
    virtual ~SharedTables();
    virtual std::shared_ptr<db::Recordset> RefrsColl() = 0;
    virtual std::shared_ptr<db::Recordset> RefrsLocs() = 0;
    virtual std::shared_ptr<db::Recordset> RefrsTaxon() = 0;
    virtual bool SaveCollecteur(Cl_Editions& tab, bool confirm) = 0;
    virtual bool SaveLocalite(Cl_Editions& tab, bool confirm) = 0;
    virtual bool SaveTaxon(Cl_Editions& tab, bool confirm) = 0;
};

// The thumbnail store.
class ThumbnailStore
{
public:
    virtual ~ThumbnailStore();
    // Closes the thumbnail recordset and, when it is a side file, its database.
    virtual void CloseThumbnailBase() = 0;
};

// The services in use; null when none is installed.
inline MainTree* mainTree() { return services::get<MainTree>(); }
inline ModuleImages* moduleImages() { return services::get<ModuleImages>(); }
inline FieldPathResolver* fieldPathResolver() { return services::get<FieldPathResolver>(); }
inline MainWindowHost* mainWindowHost() { return services::get<MainWindowHost>(); }
inline SharedTables* sharedTables() { return services::get<SharedTables>(); }
inline ThumbnailStore* thumbnailStore() { return services::get<ThumbnailStore>(); }

} // namespace registry

OMBREL_DECLARE_SERVICE(registry::MainTree, )
OMBREL_DECLARE_SERVICE(registry::ModuleImages, )
OMBREL_DECLARE_SERVICE(registry::FieldPathResolver, )
OMBREL_DECLARE_SERVICE(registry::RecordEditorFactory, )
OMBREL_DECLARE_SERVICE(registry::MainWindowHost, )
OMBREL_DECLARE_SERVICE(registry::SharedTables, )
OMBREL_DECLARE_SERVICE(registry::ThumbnailStore, )

// The open database of the project; null while no base is open. The base context owns
// it and names it here when it opens a base (a test may name one of its own); only a
// weak reference is kept, so that the base is released with its owner.
std::shared_ptr<db::Database> MainDB();
void SetMainDB(const std::shared_ptr<db::Database>& database);

// The values of the column at `column` (from 0) of every row of the SQL text run on the
// open database, joined by `sep` (JoinColumnValues on MainDB()); the empty text while no
// base is open.
QString FillFromRecordset(const QString& sql, int column, const QString& sep);
