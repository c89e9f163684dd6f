#pragma once

// MDIForm1: the program's main window and first object. It finds the base to open at
// start-up, runs the opening sequence with its progress area, keeps the open base's
// child windows, and closes the program after asking each record editor with unsaved
// changes; the base itself is the base context's (session/base_context.h), whose progress
// it shows. It is the host that plug-ins and the record services call: it installs
// itself as their main tree, image list, main window and record editor opener while it
// lives.
//
// Layout: the child windows' area on the left; docked on the right the splitter bar
// VSlider and the tree pane Picture1 (Toolbar2 above TreeView1); the progress area
// Picture2 with its text Label1 along the bottom; the record toolbar tbform1 on top.

#include <array>
#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "contract/host_interface.h"
#include "mainwindow/base_compaction.h"
#include "mainwindow/child_windows.h"
#include "registry/host_services.h"
#include "registry/window_services.h"
#include "widgets/browsers/browser_pieces.h"

class CbModule;
class MainQueryWindowHost;
class CL_Identification;
class Cl_Individu;
class ModuleTreeResolver;
class ProgramImages;
class ProgressPicture;
class SharedModels;
class SplitterBar;
class TreeNodes;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class MDIForm1 : public QMainWindow,
                public Base,
                public registry::MainWindowHost,
                public widgets::BrowserHost
{
    Q_OBJECT

public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // Start-up: the row unit, the add-ins folder, the toolbars' images, the window
    // shown, then the base named by the command line (arguments after the program's
    // name, joined by blanks, double quotes removed), or else, after the check of the
    // file association, the last base of the settings file; then LoadDataBase.
    void MDIForm_Load(const QStringList& arguments);

    // Asks the record editors with unsaved changes (a cancel keeps the open base), then
    // opens BaseFile through the base context, showing its steps on the progress area,
    // and rebuilds the window for it. True when the file opened and the registry holds at
    // least one module at the end.
    bool LoadDataBase();

    // True clears and shows the progress area (and hides "modif"); false hides it.
    void ProgressBarInit(bool Initialise) override;
    // Draws the bar to value percent of the progress area's width, over what is drawn;
    // a non-empty Msg shows as Msg followed by "...".
    void ProgressBar(int value, const QString& Msg) override;

    // Rebuilds the main window's state for the open base: caption, tree, the parts shown
    // only with a base.
    void LoadAddinGDI() override;
    // Sets Label1 to the text as it stands.
    void ShowStatus(const QString& text) override;

    // The main tree's events. A click sets Toolbar2's "add", "open" and "delete" for the
    // node's kind; a double click runs "open" and the Delete key "delete" on the selected
    // node; F2 (KeyCode Qt::Key_F2) edits the label of a stored query or template, whose
    // new name goes to its row of the properties table.
    void TreeView1_NodeClick(QTreeWidgetItem* Node);
    void TreeView1_DblClick();
    void TreeView1_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void TreeView1_BeforeLabelEdit(int& Cancel);
    void TreeView1_AfterLabelEdit(int& Cancel, const QString& NewString);

    // Toolbar2's commands on the node selected in the main tree.
    void Toolbar2_ButtonClick(QAction* Button);
    // The record toolbar's "new", "open" and "modif" run the file menu's entries 0, 1 and
    // 4; the child windows answer the other buttons.
    void tbform1_ButtonClick(QAction* Button);
    // Puts the record toolbar back to its base state, as a child window closes.
    void Refreshtbform1() override;
    QToolBar* RecordToolbar() override { return m_recordToolbar; }
    QMdiArea* ChildArea() override { return m_mdiArea; }

    // A move over the splitter bar; X in twips from the bar's left edge.
    void VSlider_MouseMove(Qt::MouseButtons Button, int X);
    // The active child window when it is the query window activated last; else null.
    QWidget* ActiveQueryWindow() const;
    void MDIForm_Activate();
    // The "&?" menu: 2 shows the About box, centred over the main window (one at a time:
    // asked again, the box already shown comes to the front); other entries do nothing,
    // and the menu's entry 0 (the contents) stays disabled, as there is no help to show.
    void mnuhelp_Click(int Index) override;

    // Asks each record editor with unsaved changes, in order, and unloads each; true
    // (cancel) when one answer keeps the program open, the editors from it on staying.
    bool MDIForm_QueryUnload();
    // Closes the base, releases the base's objects and ends the program.
    void MDIForm_Unload();

    // The base file to open, or open; one value per run. The plug-ins' folder is the
    // registry's AddinsFolder(), which the start-up sets.
    QString BaseFile;
    // The query window activated last; cleared when that window closes.
    QPointer<QWidget> ActiveForm1;
    // Files of a type to the file field "Module.Champ" that takes them.
    QHash<QString, QString> ColFileTypes;
    QueryCollection ColQueries;

    // The shared objects of the open base (the base context's); null while none is open.
    SharedModels* SharedObjects() const;
    std::shared_ptr<Cl_Individu> SharedIndividu() const;
    std::shared_ptr<CL_Identification> SharedIdentification() const;

    // The parts of the frame.
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QWidget* Picture1() const { return m_treePane; }
    SplitterBar* VSlider() const { return m_vslider; }
    QToolBar* Toolbar2() const { return m_treeToolbar; }
    QTreeWidget* TreeView1() const { return m_treeView; }
    ProgressPicture* Picture2() const { return m_progressBar; }
    QLabel* Label1() const { return m_progressText; }
    QToolBar* tbform1() const { return m_recordToolbar; }
    // A button of tbform1 or Toolbar2 by its key; null when there is none.
    QAction* tbform1Button(const QString& key) const;
    QAction* Toolbar2Button(const QString& key) const;
    // Entries of the menus by index: mnubase 0 to 7, mnuhelp 0 to 2.
    QAction* mnubase(int index) const;
    QAction* mnuhelp(int index) const;
    QAction* mnufichier() const { return m_mnufichier; }
    ProgramImages& ImageList3() const { return *m_images; }
    // The hidden module-and-field tree over every module, which resolves the field paths
    // of the whole program; the module loading fills it when it connects the modules.
    CbModule* CbModule1() const { return m_fieldTree; }

    // Base: what modules ask of their host (host_base.cpp). Each answers for the base open
    // at the time of the call and gives its empty value when it cannot answer.
    QString PropertyGet(const QString& module, const QString& nom, const QString& objet) override;
    bool PropertyLet(const QString& module, const QString& nom, const QString& objet, const QString& value) override;
    qint32 EditItem(const QString& module, qint32 IDItem) override;
    QString OLEFiletype(const QString& ModuleChamp, const QString& sFileType) override;
    QObject* GetEditObject(const QString& module, const QString& IDItems) override;
    std::shared_ptr<db::Database> mdbase() override;
    bool Wizard(const std::shared_ptr<Tabedition>& TabEdition) override;
    Variant Valeur(qint32 IDItem, const QString& Champ) override;
    QString Botaniste(qint32 IDBotaniste, fbotaniste formatb = fbnom) override;
    QString Taxon(qint32 IDTaxon, ftaxon formatt = ftnom) override;
    QString Determination(qint32 IDDet, fdetermination formatd = fdnomcomplet) override;
    QString Localite(qint32 IDLocalite, flocalite formatl = fllocalite) override;
    QString Individu(qint32 IDIndividu, findividu formati = fiCode) override;
    QString GetFileName(const QString& FicName = QString(), const QString& FicType = QString()) override;
    bool UpdateBase(const QString& nmodule) override;
    QString CurrentSQL() override;
    QString SelectedIDItems() override;
    QString AllIDItems() override;
    QString SelectedIDIndividu() override;
    QString ActiveModule() override;
    qint32 CountSel() override;
    bool ModeRun() override;
    WId Hwnd() override;

    // The file menu (database_menu.cpp): entry 0 a new base, 1 another base, 2 the import
    // of an older base, 4 the structure editor, 6 the optimisation; tbform1's "new",
    // "open" and "modif" call it with 0, 1 and 4.
    void mnubase_Click(int Index);
    // "&Quitter": closes the main window, which asks its record editors first.
    void mnufichier_Click();
    // Repairs links and names, keeps a copy of the open base beside it, compacts it and
    // opens it again; a failed compaction leaves the base as it was and says so.
    void OptimiseBase();
    // The compaction the optimisation runs; an empty function (the default) is the
    // engine's own.
    void setCompaction(const mainwindow::CompactFunction& compact) { m_compaction = compact; }
    const mainwindow::CompactFunction& compaction() const { return m_compaction; }
    void VerifLocalites();
    void VerifTaxons();
    void VerifLiensIndirects();

    // The main window's services to the registry.
    Base* HostBase() override;
    // While no record editor factory is installed, no editor is made.
    registry::RecordEditorWindow* NewRecordEditor(const QString& key) override;
    void DiscardRecordEditor(registry::RecordEditorWindow* editor) override;
    // The field that a module registered for the file type through OLEFiletype.
    QString FileTypeField(const QString& fileType) override;
    // The record editors (asked first), the query windows, then every other child window.
    bool CloseChildWindows() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    void buildPanes();
    void installServices();
    void applyButtonImages(QToolBar* toolbar);
    // tbform1 with its base buttons alone, the focus left where it is.
    void ShowBaseButtons();
    bool IsRecordEditor(const QWidget* window) const;
    void connectMainTree();
    void connectToolbars();

    // Shows a step of the base context's opening on the progress area.
    void ShowOpeningStep(int percent, const QString& text);

    // Asks every record editor, then every query window, as the closing does, and unloads
    // each; false on cancel, the windows from the one that cancelled on staying.
    bool CloseEditors();
    bool CloseQueryWindows();
    void UnloadEditor(registry::RecordEditorWindow* editor);

    QMdiArea* m_mdiArea = nullptr;
    QWidget* m_treePane = nullptr;
    SplitterBar* m_vslider = nullptr;
    QToolBar* m_treeToolbar = nullptr;
    QTreeWidget* m_treeView = nullptr;
    ProgressPicture* m_progressBar = nullptr;
    QLabel* m_progressText = nullptr;
    QToolBar* m_recordToolbar = nullptr;
    QMenu* m_menuFichier = nullptr;
    QMenu* m_menuHelp = nullptr;
    QList<QAction*> m_mnubase;
    QList<QAction*> m_mnuhelp;
    QAction* m_mnufichier = nullptr;

    QPointer<QWidget> m_aboutBox;
    CbModule* m_fieldTree = nullptr;
    std::unique_ptr<ModuleTreeResolver> m_fieldPaths;

    std::unique_ptr<ProgramImages> m_images;
    std::unique_ptr<TreeNodes> m_tree;
    std::unique_ptr<MainQueryWindowHost> m_queryHost;
    bool m_unloaded = false;
    mainwindow::CompactFunction m_compaction;
};
