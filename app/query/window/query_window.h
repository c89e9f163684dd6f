#pragma once

// Form1: the query window, a child window of the main window's area. One window per query
// the user builds or runs; a module's stored base view has at most one, its base window.
// In design mode it shows the query builder: the module's field tree, the splitter bar
// and the pages "fields" (the column list) and "query" (the condition tree). In run mode it
// shows the result views on the tab strip TabStrip2: "data" (the result grid), and, when
// the field tree offers picture or locality fields and their subsystems are installed,
// "picture" (thumbnails) and "map". A view is built again only when the result stamp has
// changed since it was built.
//
// The query itself (columns, conditions, stored text, SQL) is query::QueryDefinition; the
// window holds one over its field tree, which the builder page querywindow::BuilderPage
// shows and edits. Saved queries live in the properties table, rows
// "Requête" (module "Individus") and "Base".
//
// While the window is active the main window's record toolbar tbform1 reaches it; closing
// an unsaved query asks whether to save it. Tabs and menu entries are found by key and by
// index, never by position on screen.
//
// The window is the shell of its parts: the result views (querywindow::ResultViews), the
// menus (querywindow::QueryMenus) and the stored query with its exports
// (querywindow::QueryFile); its entry points forward to them.

#include <memory>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "query/window/core/query_definition.h"
#include "query/window/query_window_services.h"
#include "registry/window_services.h"

class CbModule;
class Cl_Edition;
class Cl_Editions;
class FlexGridH;
class QAction;
class QFrame;
class QLineEdit;
class QLabel;
class QMenu;
class QMenuBar;
class QTabBar;
class QTableWidget;
class Requete;
class SearchCombo;
class SplitterBar;

namespace querywindow {
class BuilderPage;
class QueryFile;
class QueryMenus;
class ResultViews;
}

class Form1 : public QWidget, public windows::QueryWindow, public QueryWindowSelection
{
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // windows::QueryWindow
    QWidget* widget() override { return this; }
    void LoadRequete(qint32& IDQueryBase, QString& NomModule) override;
    void LoadBase(qint32& IDBase, QString& module) override;
    void setModeRun(bool isRun) override;
    void setTextSQLSelect(const QString& text) override;
    void setTextSQLWhere(const QString& text) override;
    QString key() const override { return m_key; }
    void setKey(const QString& newKey) override { m_key = newKey; }
    Requete* Requete1() override;

    // QueryWindowSelection
    QString SelectedItems() override;
    QString SelectedIndividus() override;
    qint32 CountSel() override;

    bool ModeRun() const { return m_modeRun; }
    QString NomQuery() const;
    // The module whose records the selected view shows.
    QString NomModule() const;
    // Writes the query into its row of the properties table, asking a name for a new one.
    void SaveQuery();
    // The query changed since it was loaded or saved.
    bool ToSave();
    QString TextSQLSelect() const;
    QString TextSQLWhere();
    QString TextSQLStatement();
    QString SQLStatement();

    // The close request: true cancels the close. Asks to save a changed query.
    bool Form_QueryUnload();
    void Form_Activate();
    void Form_Deactivate();
    void Form_Resize();
    void TabStrip1_Click();
    // The view switch.
    void TabStrip2_Click();
    void RestoreColumnWidths();
    void SaveColumnWidths();

    // The record toolbar's commands while the window is active.
    void tbform1_ButtonClick(QAction* Button);
    void tbform1_ButtonMenuClick(QAction* ButtonMenu);
    // The button states the window's mode and page call for.
    void SetToolbarStates();

    // The column list and the field tree.
    void MSFlexGrid1_SelChange();
    // Puts the count mark on the current row, or takes it away.
    void MSFlexGrid1_DblClick();
    void CbModule1_ChampClick();
    void CbModule1_ChampCheck(const QString& Path);
    // Leaving the caption editor: true (cancel) keeps it open on a caption refused.
    bool Text2_Validate();
    // Another module for the data view.
    void Combo1_Click();

    // The menus of the view submenus.
    void mnulsChamps_Click(int Index);
    void mnulsChampsModule_Click(int Index);
    void mnulsChampsPicture_Click(int Index);
    void mnulsChampsCarte_Click(int Index);
    void mnunav_Click(int Index);
    void Check1_Click();

    // The map pane: its menu, its strip and the map's own events.
    void MnuNode_Click(int Index);
    void MnuZoom_Click(int Index);
    void mnucouleur_Click(int Index);
    void mnupts_Click(int Index);
    void Cartographie1_ClipRegion(float X1, float X2, float Y1, float Y2);
    void Cartographie1_ToolbarClick();
    void Cartographie1_PictureMouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void Cartographie1_GridMouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void Slider1_Scroll();
    void Text3_Change();
    void Check2_Click();
    void connectMapPane();
    void connectMap();

    // State, for the main window and the tests.
    bool Busy() const { return m_busy; }
    bool BaseMode() const { return m_definition.BaseMode; }
    qint32 QueryID() const;
    QString QueryModule() const { return m_definition.QueryModule; }
    QString CurrentStatement() const { return m_currentStatement; }
    QString ResultStamp() const;
    // Whatever changes the result empties the stamp.
    void clearResultStamp();
    query::QueryDefinition& Definition() { return m_definition; }

    // The parts.
    QWidget* Frame1() const;
    CbModule* CbModule1() const { return m_cbModule; }
    SplitterBar* VSlider() const { return m_vslider; }
    QTabBar* TabStrip1() const { return m_pageTabs; }
    QTableWidget* MSFlexGrid1() const { return m_columnList; }
    FlexGridH* FlexGridH1() const { return m_conditionTree; }
    QFrame* Picture1() const { return m_editorStrip; }
    QLineEdit* Text2() const;
    int CountedRow() const { return m_definition.CountedRow; }
    // A top menu or popup by name ("MenuFic", "MenuRun"...); null when none.
    QMenu* Menu(const QString& name) const;
    // Entry index of a menu array ("mnufic", "mnurun", "mnulsChampsPicture"...); null when none.
    QAction* Entry(const QString& array, int index) const;
    int EntryCount(const QString& array) const;
    // The index of the tab of that key on a strip; -1 when none.
    static int TabIndex(const QTabBar* strip, const QString& key);
    // The tag of each view: the stamp it was built for.
    QString ViewTag(const QString& tabKey) const;

    // Toolbar commands, Edit menu and statistics.
    // The Edit menu (mnuedition), the File menu's closing entries (mnuend), the Help menu.
    void mnuedition_Click(int Index);
    void mnuend_Click(int Index);
    void mnuhelp_Click(int Index);
    // The statistics of the result grid's rows in one message.
    void ShowStatistics();
    // The condition tree's popups: the link word and the operator of the selected row.
    void mnuOp_Click(int Index);
    void mnulien_Click(int Index);
    void Picture2_Click();
    // The field editor of the selected condition row.
    std::shared_ptr<Cl_Edition> Query() const;
    QString LastConditionKey() const;
    SearchCombo* SearchCombo1() const;
    QWidget* Picture2() const;
    // The link word and the operator label the strip shows.
    QString Picture1Link() const;
    QString Picture1Operator() const;
    // Result grid commands, the "Sélection" and "Affichage" menus and the splitter bar.
    void Requete1_MouseDown(qint16& Button, qint16& Shift);
    void Requete1_ColonneClick(qint16& Button, qint16& Shift);
    void Requete1_ColonneMove(qint32& From, qint32& To);
    void Requete1_DblClick();
    // Opens the current thumbnail's image in an image window; a file found in no image
    // folder opens its record instead.
    void Thumbnails1_DblClick();
    void Requete1_SelectedItemsChange();
    void Requete1_SelectionChange();
    // Brings the result menu into line with the current column.
    void PrepareColumnMenu();
    // The sort cell of a column list row: 1 "Croissant", 2 "Décroissant", else 0.
    int SortIndexOfRow(int Row) const;
    void mnusort_Click(int Index);
    void mnurun_Click(int Index);
    void mnusel1_Click(int Index);
    void mnuvue_Click(int Index);
    // The splitter's drag; X is the pointer's distance from the bar's left edge in twips.
    void VSlider_MouseDown(Qt::MouseButton Button);
    void VSlider_MouseMove(Qt::MouseButtons Buttons, int X);
    void VSlider_MouseUp(Qt::MouseButton Button);
    int CurrentColumn() const { return m_currentColumn; }
    // The File and image menus and the CSV export of the result.
    void mnufic_Click(int Index);
    void mnupicture_Click(int Index);
    // Writes the whole result as CSV; an empty name asks for one first.
    void ExportResultCSV(const QString& FileName);
    // The image folders' editor: a one-page wizard over the folder list field ClPaths,
    // whose add, delete and edit commands rewrite its two lists. Finishing stores them.
    void EditImageFolders();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The folder list field of the image folders' editor while it is shown; its commands
    // reach the window alone.
    QPointer<Cl_Edition> ClPaths;
    void ClPaths_Add(bool& Cancel);
    void ClPaths_Delete(bool& Cancel);
    void ClPaths_Edit(bool& Cancel);
    // One command of the image folders' list on ClPaths: 1 add, -1 delete, 0 edit.
    void editImagePaths(qint16 action);
    void Form_Load();
    void Form_Unload();
    void buildParts();
    void buildMenus();
    void LoadPictureView();
    void LoadMapView();
    void loadFieldViews(int ctype, const QString& tabKey, const QString& caption, const QString& array);
    void fillBuilder();
    void bindToolbar(bool bind);
    void frameActivation(bool active);
    void chooseField(const QString& array, const QString& tab, int Index);
    // The result grid's events and the splitter's drag.
    void connectResultCommands();
    // Runs a record toolbar command as its button (or its drop-down entry) does.
    void toolbarCommand(const QString& key);
    // The area holding the window; null when it stands alone.
    QWidget* queryArea() const;
    // The column list row whose caption is the text; -1 when none.
    int columnRowOf(const QString& caption) const;
    // The node key of the field a result column's caption designates; empty when none.
    QString filterFieldKey(const QString& caption) const;
    void addFilter(const QString& caption, const QString& op, const QString& value);
    // The cell's value as its field stores it: numbers with ".", yes/no True or False.
    QString storedCellValue(int row, int column) const;
    // The selected record identifiers as whole numbers joined by ",".
    QString selectedIds();
    int m_currentColumn = 0;

    // Toolbar commands and Edit menu.
    QString builderPage() const;
    QString resultView() const;
    void editSelectedRecords();
    void deleteSelectedRecords();
    void addColumnOfTree();
    void deleteColumnOfTree();
    void tickColumnOfTree(bool on);
    void addChildCondition();
    void addBrotherCondition();
    void addCondition(bool child);
    void deleteCondition();
    void moveConditionUp();
    void moveConditionDown();
    void moveColumnUp();
    void moveColumnDown();
    void moveColumnRow(bool up);
    void SaveQueryAs();
    void insertSavedConditions();
    // The column part of one saved query the user picks; empty when none is picked.
    QString PickQuerySelect();
    // Adds the conditions that keep the records inside a region; without one, asks the
    // region dialog for it.
    void InsertRegionQuery(const Cl_Editions* region = nullptr);
    void copyCurrent();
    void copySelection();
    void selectAllOfView();
    void showReplaceDialog();
    void openTypedIdentifiers();
    // The builder page's requests.
    void buildBuilderPage();
    void showOperators(const QStringList& labels);
    void fitConditionColumns();
    void SelectCondition(QString& Key);
    void StoreConditionEdition();

    // Made first: the definition works on its field paths. The builder page adopts it.
    CbModule* m_cbModule;
    query::QueryDefinition m_definition;
    QString m_key;
    QString m_currentStatement;
    bool m_modeRun = false;
    bool m_busy = false;
    bool m_unloaded = false;
    // The result grid's column widths as it showed the statement, before the user's changes.
    QList<qint32> m_shownWidths;
    std::unique_ptr<querywindow::QueryFile> m_file;
    std::unique_ptr<querywindow::ResultViews> m_views;
    std::unique_ptr<querywindow::QueryMenus> m_menus;

    // The builder page, and the parts of it the window's commands reach.
    querywindow::BuilderPage* m_builder = nullptr;
    SplitterBar* m_vslider = nullptr;
    QTabBar* m_pageTabs = nullptr;
    QTableWidget* m_columnList = nullptr;
    QFrame* m_editorStrip = nullptr;
    FlexGridH* m_conditionTree = nullptr;
    QMenuBar* m_menuBar = nullptr;

    QPointer<QToolBar> m_recordToolbar;
    std::vector<QMetaObject::Connection> m_toolbarLinks;
};

// The program's query window factory: a new Form1 in the host's area, or in parent's
// when parent is an area.
class QueryWindowFactory : public windows::QueryWindowFactory
{
public:
    windows::QueryWindow* NewQueryWindow(QWidget* parent) override;
};
