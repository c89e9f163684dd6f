#pragma once

// Form12: the structure editor, the window in which the user sees the open base as a
// tree of its modules and their fields, lists the modules or the fields of one module,
// and edits their properties. It is a top-level window owned by the main window: while
// it is open it takes the main window's place, size and icon and the main window is
// hidden; when it closes the main window comes back where the editor was. It edits the
// module registry in place; closing after changes reloads the registry from the
// structure table (creating tables only after a save).
//
// Layout (structure/structure_layout.h): Toolbar1 on top, StatusBar1 at the bottom,
// TreeView1 on the left of the splitter VSlider, the list grid MSFlexGrid2 above the
// splitter HSlider, the tab strip TabStrip1 below it with Frame3 on its client area
// holding the property grid MSFlexGrid3 and the help note Frame4 with Label3.
//
// The list grid's row 0 is its title row: its row data (kRowDataRole of column 0) is
// 100 while it lists the modules (row r stands for registry slot r - 1) and 200 while it
// lists the fields of CurrentModule (row r for field r - 1).

#include <QMainWindow>
#include <QPointer>

#include "registry/window_services.h"
#include "structure/structure_layout.h"
#include "structure/structure_naming.h"
#include "structure/structure_properties.h"
#include "structure/structure_state.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QLineEdit;
class QStatusBar;
class QTabBar;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SplitterBar;

namespace structure {

// The row data of a grid row, in its column 0.
inline constexpr int kRowDataRole = Qt::UserRole + 20;
// The image key of a flag cell's picture; empty for none.
inline constexpr int kPictureKeyRole = Qt::UserRole + 21;
inline constexpr int kModuleListMarker = 100;
inline constexpr int kFieldListMarker = 200;

// The text form of a Yes/No value on the property pages, in the words the rest of the
// program shows ("Vrai", "Faux"), which the flag rows' combo box offers and reads back.
QString BooleanText(bool value);

// The expression evaluated on the record the module's recordset stands on, else on its
// first record (moving the recordset there); the expression itself for a module without
// records.
QString ExpressionExample(const QString& module, const QString& expression);

class Form12 : public QMainWindow
{
    Q_OBJECT

public:
    // A top-level window owned by owner (the main window); nothing is shown until Form_Load.
    explicit Form12(QWidget* owner);
    ~Form12() override;

    // The opening: images, the tree of every registry slot, the field-type table and the
    // add-field menu, the root selected, then the main window's place and icon taken, the
    // main window hidden and the caption set.
    void Form_Load();
    // Lays the window out from its inner size and the splitters.
    void Form_Resize();

    // Adds a module of the registry and its fields to the tree (the root on the first
    // call); existing nodes stay.
    void FillTree(const QString& module);
    // Shows what a node stands for: the module list for the root, the field list of the
    // module for a module or field node.
    void TreeView1_NodeClick(QTreeWidgetItem* Node);
    // The n-th child (from 1) of the node; the first for n of 1 or less; null when the
    // node is null or has fewer children.
    QTreeWidgetItem* ChildAt(QTreeWidgetItem* node, int n) const;
    // Exchanges what the node and its sibling at position (from 1) show: key, text,
    // image, selection and bold; the node objects keep their places.
    void SwapNodes(QTreeWidgetItem* node, int position);
    // Shows the module page or the field page, by the selected tab's key.
    void TabStrip1_Click();
    // Rebuilds the link submenu: item s for registry slot s, item 0 hidden.
    void BuildLinkMenu();
    // Adds a field to the current module's list: an index of the add-field menu (0 to 15)
    // a field of that type, a negative one a link field of "Individus" to the module of
    // that link-menu item; any other index nothing.
    void mnuadd_Click(int Index);
    // A link field to the module of the link-menu item; nothing for item 0.
    void mnuliens_Click(int Index);
    // The enabled state of the toolbar's buttons for CurrentModule and CurrentField.
    void RefreshToolbar();
    // Closes the editor; index 1 then closes the main window.
    void mnuend_Click(int Index);
    // The "..." button of the property grid: the display-expression editor on the row of
    // code 12, the descriptor dialog of the current field on any other.
    void Picture3_Click();
    // Rebuilds the current list field's descriptors from the module's records, after the
    // user's confirmation; nothing for a field that is not a list.
    void mnulssynchro_Click();
    // Writes the saved structure table to a new base the user names.
    void mnuexport_Click(int Index);

    // True while the change record holds a module.
    bool HasChanges() const;
    // The setter through which every property of the structure is written.
    StructureProperties& Properties() { return m_setter; }
    // The names of modules and fields, their renames and deletions, on this editor's tree.
    StructureNaming& Naming() { return m_naming; }

    // Redraws the list row of one module (an empty name: CurrentModule, written back
    // into the name) while the list grid lists the modules.
    void ShowModuleList(QString& module);
    // Redraws the list row of one field of CurrentModule, named by key, column or caption
    // (empty: CurrentField, written back), while the list grid lists the fields; the row
    // becomes the current row.
    void ShowFieldList(QString& field);
    // The picture of a flag cell of the list grid's current row: none unless ticked,
    // "checklock" when locked (always while the module is inactive, which the caller's
    // variable then says too), else "check".
    void SetCheckCell(qint32 column, bool ticked, bool& locked);
    // The property grid's module page of CurrentModule; it sets ModuleInactive.
    void ShowModulePage();
    // The property grid's field page of CurrentField; nothing while there is none.
    void ShowFieldPage();
    // The help of the property grid's current row in the help note.
    void ShowPropertyHelp();
    // The display of the record the module's recordset stands on, else of its first
    // record (moving the recordset there); the display expression itself for a module
    // without records.
    QString ExampleLabel(const QString& module);
    // The page title kept with the help note while the field page is shown.
    QString Label3PageTitle() const { return m_pageTitle; }

    // In-place editing. Opens the editor of the property grid's selected row over its
    // value cell: a text box, a Yes/No combo box, or the locked text box with its "..."
    // button for the rows edited in dialogs; nothing but a grey, disabled grid while the
    // module is inactive.
    void MSFlexGrid3_SelChange();
    // Closes every in-place editor; the help note shows the page title again.
    void HideEditors();
    // The selection of a list row: the module or field it stands for becomes current and
    // its page shows; a press on a field's cell opens the editor of that property.
    void MSFlexGrid2_SelChange();
    // True when the open base has no table of that name, letter case ignored.
    bool TableMissing(const QString& table) const;
    // The property grid's row over which the editor was last opened.
    int EditRow() const { return m_editRow; }
    // The button of the last release over the list grid (1 left, 2 right, 4 middle); -1
    // after a handled double click.
    int ListMouseButton() const { return m_listMouseButton; }
    // Whether the list grid redraws; off while its rows are repainted.
    bool ListRedraw() const { return m_listRedraw; }

    const EditorState& state() const { return m_state; }
    EditorState& state() { return m_state; }
    const StructureLayout& layout() const { return m_layout; }

    // The parts of the window.
    QToolBar* Toolbar1() const { return m_toolbar; }
    // A toolbar button by its key; null for none.
    QAction* Toolbar1Button(const QString& key) const;
    QStatusBar* StatusBar1() const { return m_statusBar; }
    // A status panel by its key ("nmodule", "nchamp"); null for none.
    QLabel* Panel(const QString& key) const;
    QTreeWidget* TreeView1() const { return m_tree; }
    QTableWidget* MSFlexGrid2() const { return m_list; }
    QTableWidget* MSFlexGrid3() const { return m_properties; }
    QTabBar* TabStrip1() const { return m_tabs; }
    // The tab of that key; -1 for none.
    int TabIndex(const QString& key) const;
    QFrame* Frame3() const { return m_frame; }
    QFrame* Frame4() const { return m_note; }
    QLabel* Label3() const { return m_label; }
    QLineEdit* Text3() const { return m_text3; }
    QComboBox* Combo1() const { return m_combo1; }
    QToolButton* Picture3() const { return m_picture3; }
    SplitterBar* VSlider() const { return m_vslider; }
    SplitterBar* HSlider() const { return m_hslider; }
    QMenu* MenuFichier() const { return m_menuFichier; }
    QMenu* MenuGrid() const { return m_menuGrid; }
    QMenu* MenuListe() const { return m_menuListe; }
    QMenu* mnuaddlien() const { return m_menuLinks; }
    QList<QAction*> mnuadd() const { return m_mnuadd; }
    QList<QAction*> mnuliens() const { return m_mnuliens; }
    // The alignment code of a column of the list grid's rows (1 left, 4 centred).
    int ListColumnAlignment(int column) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectSplitters();
    void placeControls();

    // The closing question and the registry reload; true when the user cancels.
    bool Form_QueryUnload();
    void Form_Unload();

    void Toolbar1_ButtonClick(QAction* Button);
    // The save command: false when the base refused it or could not take it, the edits
    // and the change record then kept.
    bool saveStructure();
    // Moves the current row's field one place up (-1) or down (1) in its module's list,
    // with its list row and its tree node.
    void moveField(int step);
    // Shows the current module's fields as the entry wizard presents them; leaves the
    // field list as it was.
    void previewWizard();
    // A new module on the root; on any other node the add-field menu under the button.
    void addCommand(QAction* Button);
    // Deletes the selected field, or the current module, after the user's confirmation.
    void deleteCommand();
    // An item of the add-field menu or of its link submenu chosen.
    void addMenuTriggered(QAction* item);
    // Gives the current module the icon of a picture file the user chooses.
    void chooseIcon();
    // Form14 over the current module's display expression, stored on confirmation.
    void editDisplayExpression();
    // The current field alone in the entry wizard, with its list editor and the list menu.
    void editDescriptors();
    // The open text box of a row edited in a dialog shows the row's value again.
    void showEditedValue();
    // Redraws the page shown with its list row, after a property was written.
    void refreshPage();
    void enableSave(bool enabled);
    void setListTitles(const char* const* titles, int alignment);
    void removeTab(const QString& key);

    void connectEditors();
    // The mouse and keys of the editors and the two grids; true when handled here.
    bool editorEvent(QObject* watched, QEvent* event);
    void MSFlexGrid3_MouseDown(const QPoint& position);
    void Text3_Change();
    void Text3_KeyDown(int key);
    void Text3_Validate(bool& cancel);
    // Writes the text box's value for the row code of EditRow, as its validation does.
    void commitText(const QString& text, bool& cancel);
    void Combo1_Click();
    void Combo1_KeyDown(int key);
    void Combo1_Validate();
    // True when the press selected another row.
    bool MSFlexGrid2_MouseDown(const QPoint& position);
    void MSFlexGrid2_MouseUp(Qt::MouseButton button);
    void MSFlexGrid2_DblClick(const QPoint& position);
    void setListRedraw(bool redraw);
    // Paints every list row plainly and the row given in the selection colours.
    void paintListSelection(int row);
    // Enables the property grid in the window-text colour, or disables it in grey.
    void setPropertyGridActive(bool active);
    // The row code of a property-grid row; 0 for none.
    int propertyCode(int row) const;

    void VSlider_MouseMove(Qt::MouseButtons buttons, int offset);
    void HSlider_MouseMove(Qt::MouseButtons buttons, int offset);
    void Slider_MouseDown(SplitterBar* slider, Qt::MouseButton button);
    void Slider_MouseUp(SplitterBar* slider, Qt::MouseButton button);

    QPointer<QWidget> m_owner;
    EditorState m_state;
    // The closing read the registry again from the base: the main tree follows it.
    bool m_reloaded = false;
    StructureProperties m_setter{m_state};
    StructureNaming m_naming{m_state, m_setter};
    StructureLayout m_layout;
    QString m_pageTitle;
    int m_editRow = 0;
    int m_listMouseButton = 0;
    // The list column under the last press, which the selection it causes opens on the
    // field page; -1 once used, and for a selection not made by a press.
    int m_listMouseColumn = -1;
    bool m_listRedraw = true;
    // The text each editor showed when it was last opened.
    QString m_text3Opening;
    QString m_combo1Opening;
    // Set while the text box validates, so that the focus a message box takes does not
    // validate it a second time.
    bool m_validatingText = false;
    QList<int> m_listAlignment;

    QWidget* m_client = nullptr;
    QToolBar* m_toolbar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QTreeWidget* m_tree = nullptr;
    SplitterBar* m_vslider = nullptr;
    SplitterBar* m_hslider = nullptr;
    QTableWidget* m_list = nullptr;
    QTabBar* m_tabs = nullptr;
    QFrame* m_frame = nullptr;
    QTableWidget* m_properties = nullptr;
    QLineEdit* m_text3 = nullptr;
    QComboBox* m_combo1 = nullptr;
    QToolButton* m_picture3 = nullptr;
    QFrame* m_note = nullptr;
    QLabel* m_label = nullptr;

    QMenu* m_menuFichier = nullptr;
    QMenu* m_menuGrid = nullptr;
    QMenu* m_menuAdd = nullptr;
    QMenu* m_menuLinks = nullptr;
    QMenu* m_menuListe = nullptr;
    QList<QAction*> m_mnuadd;
    QList<QAction*> m_mnuliens;
};

} // namespace structure

// The one structure editor of the program, installed as windows::StructureEditor by the
// program's start-up.
class StructureEditorService : public windows::StructureEditor
{
public:
    // Nothing while no base is open. A second call brings the open editor forward. Before
    // a new editor opens, the main window closes its child windows, whose recordsets and
    // field lists the editor's changes would leave behind; a cancel there opens nothing.
    // When another program saved the structure since the registry read it, the registry
    // is read again (with the main window's tree) before the editor opens.
    void ShowStructureEditor(QWidget* owner) override;
    // The open editor; null while none is.
    structure::Form12* Editor() const { return m_editor; }

private:
    QPointer<structure::Form12> m_editor;
};
