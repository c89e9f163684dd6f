#pragma once

// Form7: the record editor, one child window of the main window per individual. On the
// left the tree of the individual and of every record attached to it, each under its
// parent record; on the right a tab with the field grid, where each checked record of the
// tree is a section (a header row, its field rows, and for a stored record its two date
// rows), and a help line under it. The window also keeps the individuals it has shown
// (History) and walks them with the buttons "prev" and "suiv".
//
// The window holds its parts and forwards to them: the record tree (record_tree.h), the
// history (record_history.h), the image tab (record_images.h) and the entry templates
// (entry_templates.h).
//
// Node keys are the record's identifier, "-" and its module ("N" and a sequence number
// for a record not stored yet). The grid's rows are typed (record_field_grid.h): each
// knows the key of its field or node, the node key of its record and its pointer code.

#include <map>
#include <memory>

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "editing/field.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "recordeditor/entry_templates.h"
#include "recordeditor/record_field_grid.h"
#include "recordeditor/record_history.h"
#include "recordeditor/record_images.h"
#include "recordeditor/record_inplace_editors.h"
#include "recordeditor/record_tree.h"
#include "registry/host_services.h"
#include "widgets/dialogs/entry_wizard.h"

class FrmPopup;
class SearchCombo;
class UserText;
class QAction;
class QDropEvent;
class QLineEdit;
class QMimeData;
class QToolButton;
class SplitterBar;
class QLabel;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace recordeditor {

// The title strip of the current record (Picture1 with its module icon Image1), placed in
// the tree toolbar over the button "placeh", whose room it takes.
class TitleStrip : public QWidget
{
public:
    explicit TitleStrip(QWidget* parent = nullptr);
    QLabel* Image1() const { return m_image; }
    QString Text() const { return m_text; }
    // Shows a record: its module icon and its tree text.
    void Show(const QIcon& icon, const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_image;
    QString m_text;
};

// The pointer of a grid row's code: 0 the arrow, 12 no-drop, 99 a pointing hand.
Qt::CursorShape PointerOfCode(int code);

class Form7 : public QWidget, public registry::RecordEditorWindow
{
    Q_OBJECT

public:
    explicit Form7(QWidget* parent = nullptr);
    ~Form7() override;

    // registry::RecordEditorWindow
    QWidget* widget() override { return this; }
    void setEditorKey(const QString& key) override { KeyForm = key; }
    bool EditItems(const QString& NomModule, const QString& sIDItems, qint32 IDGabarit) override;
    qint32 CurrentIndividu() override;
    void Activate() override;
    bool ToSave() override;
    bool SavedItem(bool WithAlert, const QString& key) override;

    // The field sets of the nodes the window has read, by node key.
    const NodeFieldSets& FieldSets() const { return Items; }
    // The current record (module, identifier, lock) and the field being edited; null when
    // no field is.
    const Cl_Edition& CurrentRecord() const { return *CurrentItem; }
    std::shared_ptr<Cl_Edition> CurrentField() const { return Query; }
    // The pop-up field editor this window opened, if any: the program's shared one.
    FrmPopup* PopupEditor() const;
    const RecordHistory& History() const { return m_history; }
    const EntryTemplates& Templates() const { return *m_templates; }

    // Controls.
    RecordTree* TreeView1() const { return m_tree; }
    RecordFieldGrid* MSFlexGrid1() const { return m_grid; }
    QToolBar* Toolbar1() const { return m_commandBar; }
    QToolBar* Toolbar2() const { return m_nodeBar; }
    QTabWidget* TabStrip1() const { return m_tabs; }
    QLabel* Picture3() const { return m_help; }
    TitleStrip* Picture1() const { return m_title; }
    QMenu* MenuEdit() const { return m_menuEdit; }
    // A button of a toolbar, found by key; null when none has that key.
    QAction* Button(const QString& key) const;
    // The entries of the "Ajouter" menu, one per module.
    QList<QAction*> mnuadd() const { return m_mnuadd; }
    QAction* mnucurrent() const { return m_mnucurrent; }
    QAction* mnudelete() const { return m_mnudelete; }
    QMenu* Menuadd() const { return m_menuAdd; }

    // Loading and history.
    void LoadIndividu(const QString& module, qint32 id, bool& ok);
    void AddHistory(const QString& module, qint32 id, int& index);
    void RemoveHistory(int index);
    void RefreshNavigation();
    void GoToHistory(int index);

    // Tree.
    void LoadChildNodes();
    void AddChildNodes(const QString& module, const QString& IDs);
    void RefreshCurrentMarks();
    void RefreshIndividuLinks();
    void mnucurrent_Click(int Index);
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    bool IsCondensed() const;

    // Field sets of the nodes.
    void LoadNodeEditions(const QString& key);
    void RefreshNodeState(const QString& key);
    void CopyMarks(const QString& fromKey, const QString& toKey);

    // Field grid.
    int GridFixedRows() const { return 0; }
    int RowTag(int row) const;
    QString RowItemKey(int row) const;
    QString RowNodeKey(int row) const;
    int ItemRow(const QString& key) const;
    int NodeRow(const QString& key) const;
    int ModuleRow(const QString& key) const;
    bool IsCollapsed(const QString& key) const;
    void FillGrid(QString& key, bool selectFirst);
    void CollapseNode(const QString& key);
    void CloseNode(const QString& key);
    void PaintItemRow();
    void SetHeaderButtons(const QString& key);
    void AutoFitColumns();
    // The value column takes what the other columns leave of the grid's width.
    void FitValueColumn();
    void AdjustRowHeights(int row);
    void SetCurrentItem(const QString& key);
    void ShowHelpLine(const QString& key);
    // The grid's pointer over a cell, by the row's pointer code.
    void MSFlexGrid1_MouseMove(int row, int col);

    // In-place editing. The editors live on the grid's viewport, over the value cell.
    UserText* UserText1() const { return m_editors->text(); }
    SearchCombo* SearchCombo1() const { return m_editors->list(); }
    QToolButton* Picture2() const { return m_editors->fieldButton(); }
    QLineEdit* TextTabIndexPrev() const { return m_editors->tabStopBefore(); }
    QLineEdit* TextTabIndexNext() const { return m_editors->tabStopAfter(); }
    void ShowItem(int Row, bool Activate);
    void HideEditors();
    void MSFlexGrid1_MouseDown(Qt::MouseButton button, int row, int col, int x);
    void MSFlexGrid1_DblClick(int row, int col);
    void MSFlexGrid1_KeyDown(int key);
    void MSFlexGrid1_Scroll();
    // The tab stops around the text editor act only when Tab or Shift+Tab brought the focus.
    void TextTabIndexPrev_GotFocus(Qt::FocusReason reason);
    void TextTabIndexNext_GotFocus(Qt::FocusReason reason);
    void Picture2_MouseDown();
    void Query_Change(bool& cancel);
    void Query_Refresh();
    void Wizard_ChampActif(qint16 Index);
    // The lock picture of a record's header and the buttons that follow it.
    void ShowLockState(const QString& key);

    // Saving.
    void SetToSave(bool enable);
    void RefreshToSave();
    void RefreshItem(const QString& key);
    // Writes a record's parent link; true when it was written.
    bool ChangeParent(QString parentModule, qint32 parentID, QString module, qint32 ID);

    // Adding, deleting and locking records.
    void TreeView1_MouseDown(Qt::MouseButton button, const QPoint& at);
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar2_ButtonClick(const QString& key);
    void mnuadd_Click(int Index);
    void mnudelete_Click(int Index);
    void CloseIndividu();
    void PurgeItems();
    void NewFromModele(const QString& text);
    QAction* mnuwizard() const { return m_mnuwizard; }
    // The entry wizard while one runs over the window's fields.
    Cl_Wizard* wizard() const { return m_wizard; }
    // Set by an add of the last pop-up of the tree's menu.
    bool RecordAdded() const { return m_recordAdded; }

    // Layout: the tree above the tabs (HSlider between them), or left of them in the
    // vertical display (VSlider). Lengths in pixels.
    SplitterBar* HSlider() const { return m_hslider; }
    SplitterBar* VSlider() const { return m_vslider; }
    bool ModeVerticalDisplay() const { return buttonChecked(QStringLiteral("modeverticaldisplay")); }
    void Form_Resize();
    void HSlider_MouseDown(Qt::MouseButton button);
    void HSlider_MouseMove(Qt::MouseButtons buttons, int y);
    void HSlider_MouseUp(Qt::MouseButton button);
    void VSlider_MouseDown(Qt::MouseButton button);
    void VSlider_MouseMove(Qt::MouseButtons buttons, int x);
    void VSlider_MouseUp(Qt::MouseButton button);

    // Toolbar commands, display modes and entry templates.
    // ButtonMenu: a drop-down entry of a Toolbar1 button; its parent button is the one
    // whose menu holds it.
    void Toolbar1_ButtonMenuClick(QAction* ButtonMenu);
    // Run before a button's menu opens; acts only for "refresh".
    void Toolbar1_ButtonDropDown(const QString& key);
    void Toolbar1_Click();
    void setModeVerticalDisplay(bool value);
    bool ModeSingleNode() const { return buttonChecked(QStringLiteral("modesinglenode")); }
    void setModeSingleNode(bool value);
    // The template text of the individual on screen.
    QString GetModeleText();
    void CLGabarit_Delete(bool& cancel);
    void CLGabarit_Edit(bool& cancel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void buildToolbars();
    void buildMenu();
    void placeSectionHeader(const QString& key, QTreeWidgetItem* node);
    QTreeWidgetItem* node(const QString& key) const;
    QTreeWidgetItem* rootNode() const;
    // Checks or unchecks a node as the window does, which is no user's check.
    void setNodeChecked(QTreeWidgetItem* item, bool checked);
    bool buttonChecked(const QString& key) const;
    void pressBar(SplitterBar* bar, Qt::MouseButton button);
    void releaseBar(SplitterBar* bar, Qt::MouseButton button);
    // Puts the window inside the main window's work area, its right and bottom edges
    // towards the area's extent.
    void placeInArea();
    // The module's veto on the editing of the current field (state 0 before, 1 after a
    // change); a module without object accepts.
    bool moduleRefuses(qint16 state);
    // Listens to the changes of the current field.
    void bindQuery();
    void tabMove(bool forward);
    // Shows a menu at a point and waits until it closes.
    void popupMenu(QMenu* menu, const QPoint& globalAt);
    void afterAddMenu();
    void removeNodeAndItems(const QString& key);
    // Hands the shared pop-up over to the main window, hidden, so that it outlives this one.
    void releasePopup();
    // Toolbar commands, display modes and entry templates.
    void connectToolbar1();
    void condenseSections();
    void reloadField();
    void reloadRecord(QAction* entry);
    void reloadIndividu();
    void wizardOverAll(QAction* entry);

    QString KeyForm;
    qint32 IDIndividu = 0;
    // The field sets of the nodes the window has read, by node key.
    NodeFieldSets Items;
    // The field set of the current record.
    std::shared_ptr<Cl_Editions> CurEditions;
    // The current record: its module, identifier, individual and lock.
    std::shared_ptr<Cl_Edition> CurrentItem;
    // The field being edited.
    std::shared_ptr<Cl_Edition> Query;
    // Set while the window loads an individual or shows an image: the tree's checks are not
    // the user's and the viewer stays as it is.
    bool Busy = false;
    QPointer<FrmPopup> Popup;
    // The header row of the record whose field is being edited, and the key of the
    // highlighted field row.
    int CurrentItemRow = -1;
    QString CurrentKey;
    int ToolbarsHeight = 0;
    int Picture3Height = 0;
    int LastGridWidth = 0;

    RecordHistory m_history;
    EntryTemplates* m_templates = nullptr;
    RecordImages* m_images = nullptr;
    QToolBar* m_commandBar = nullptr;
    QToolBar* m_nodeBar = nullptr;
    RecordTree* m_tree = nullptr;
    QTabWidget* m_tabs = nullptr;
    RecordFieldGrid* m_grid = nullptr;
    QLabel* m_help = nullptr;
    TitleStrip* m_title = nullptr;
    SplitterBar* m_hslider = nullptr;
    SplitterBar* m_vslider = nullptr;
    QMenu* m_menuEdit = nullptr;
    QMenu* m_menuAdd = nullptr;
    QList<QAction*> m_mnuadd;
    QAction* m_mnucurrent = nullptr;
    QAction* m_mnudelete = nullptr;
    RecordInplaceEditors* m_editors = nullptr;
    QAction* m_mnuwizard = nullptr;
    QAction* m_mnucurrentSeparator = nullptr;
    bool m_recordAdded = false;
    QPointer<Cl_Wizard> m_wizard;
    // The field whose changes this window answers.
    std::shared_ptr<Cl_Edition> m_bound;
    QMetaObject::Connection m_boundChange;
    QMetaObject::Connection m_boundRefresh;

    // Field and image tabs; drag and drop on the tree and the batch add of dropped files.
public:
    // Selects the tab of that key ("Item", "Viewer") and runs its click handler.
    void SelectTab(const QString& key);
    // The key of the selected tab.
    QString SelectedTab() const;
    void TabStrip1_Click();
    // Rebuilds the thumbnail strip: one row per image field with a thumbnail, in tree
    // order then field order; column 1 the field's column, column 2 its node key.
    void FillThumbnails();
    // On the tab "Viewer": marks the first strip row of the key (a node key or a column)
    // and shows its record's image.
    void RefreshViewer(const QString& key);
    // A click on a thumbnail selects the record that owns it.
    void MSFlexGrid2_Click(int row);
    QTableWidget* MSFlexGrid2() const { return m_images->MSFlexGrid2(); }
    // The image provider's viewer; null while there is none (the pane stays empty).
    editing::ImageViewer* Viewer1() const { return m_images->Viewer1(); }

    // The drag payload of the selected node (its key as text), which the tree's Tag keeps
    // too; null when no drag may start (no node, the individual).
    QMimeData* TreeView1_OLEStartDrag();
    // Runs a drag from the tree: QDrag::exec, then the end of the drag.
    void TreeView1_StartDrag();
    // A refused effect puts the selection back on the dragged node.
    void TreeView1_OLEGiveFeedback(Qt::DropAction effect);
    void TreeView1_OLEDragDrop(QDropEvent* event);
    // In the source window once the drag is over: a record now in another individual
    // leaves this window with its subtree.
    void TreeView1_OLECompleteDrag();
    // The batch add of the files of the last drop, on the next mouse move over the tree.
    void TreeView1_MouseMove();
};

// Makes the record editors of the main window; the program installs one at start-up.
class RecordEditorFactory : public registry::RecordEditorFactory
{
public:
    registry::RecordEditorWindow* NewRecordEditor(QWidget* parent) override;
};

} // namespace recordeditor
