/*
 * Builds and runs the structure editor window: toolbar, status panels, module tree, two splitters,
 * the list and property grids, the tab bar and the in-place editors laid over the property grid,
 * plus the file and pop-up menus. Layout is kept in twips in m_layout and turned into pixels each
 * time the client area resizes or a splitter is released. Form_Load must run before the window
 * shows: it fills the tree and the add-field menu, takes the owner's place and hides it. Closing
 * asks about unsaved changes, may reload the registry, and brings the owner back. The service
 * keeps at most one editor open.
 */
#include "structure/window/structure_editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "common/colours_units.h"
#include "common/pass_over.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"
#include "structure/field_type_table.h"
#include "structure/structure_log.h"
#include "widgets/splitter_bar.h"
#include "widgets/tree_helpers.h"

namespace structure {
namespace {

// A toolbar button: key is stored as both the action's object name and its data, and caption is
// the shown text.
struct Button
{
    const char* key;
    const char* caption;
};

// Order of the toolbar's buttons; Toolbar1Button finds them again by the key kept in each action's
// data.
constexpr Button kButtons[] = {
    {"save", "Enregistrer"}, {"add", "Nouveau"},   {"delete", "Supprimer"},  {"icon", "Icone"},
    {"up", "Monter"},        {"down", "Descendre"}, {"wizard", "Interface"},
};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Draws the picture of a cell without text in the middle of the cell, as the list's flag
// cells show their ticks.
class CentredPictureDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Cells with text or without a picture paint normally; otherwise the background and selection
    // are drawn without the picture, which is then drawn centred. For example, a 60 by 20 cell
    // with a 16 by 16 decoration size gets the picture at x 22 to 38, y 2 to 18.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (!cell.text.isEmpty() || cell.icon.isNull()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QIcon icon = cell.icon;
        cell.icon = QIcon();
        // Clearing the decoration flag stops the style from drawing the picture at the cell's left
        // or reserving room for it.
        cell.features &= ~QStyleOptionViewItem::HasDecoration;
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        QRect target(QPoint(), cell.decorationSize);
        target.moveCenter(cell.rect.center());
        // A disabled view, as the inactive module's grey grid, draws the picture in its disabled
        // mode.
        icon.paint(painter, target, Qt::AlignCenter,
                   cell.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

// The hooks let the property setter call back into this window: refresh redraws the page,
// enableSave toggles saving, and renames go through m_naming. They are set before any widget
// exists. WA_DeleteOnClose deletes the window after an accepted close, which clears the service's
// QPointer.
Form12::Form12(QWidget* owner) : QMainWindow(owner, Qt::Window), m_owner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    StructureProperties::Hooks hooks;
    hooks.refresh = [this] { refreshPage(); };
    hooks.enableSave = [this](bool enabled) { enableSave(enabled); };
    hooks.renameModule = [this](QString& module, QString& newName) { m_naming.RenameModule(module, newName); };
    m_setter.setHooks(std::move(hooks));
    buildControls();
    buildMenus();
    connectSplitters();
    connectEditors();
}

Form12::~Form12() = default;

void Form12::buildControls()
{
    m_client = new QWidget(this);
    setCentralWidget(m_client);
    // The filter routes the client's resize events to Form_Resize and gives editorEvent its turn.
    m_client->installEventFilter(this);

    m_toolbar = new QToolBar(m_client);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Button& button : kButtons) {
        QAction* action = m_toolbar->addAction(text(button.caption));
        action->setObjectName(text(button.key));
        action->setData(text(button.key));
    }
    connect(m_toolbar, &QToolBar::actionTriggered, this, &Form12::Toolbar1_ButtonClick);

    m_statusBar = new QStatusBar(m_client);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    // Panel finds these labels by their key through findChild, so the object names must stay
    // unique.
    for (const char* key : {"nmodule", "nchamp"}) {
        auto* panel = new QLabel(m_statusBar);
        panel->setObjectName(text(key));
        m_statusBar->addWidget(panel, 1);
    }

    m_tree = new QTreeWidget(m_client);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1_NodeClick(node); });

    m_vslider = new SplitterBar(m_client, Qt::Vertical);
    m_vslider->setFixedWidth(TwipsToPixelsX(m_layout.vslider.width));
    m_hslider = new SplitterBar(m_client, Qt::Horizontal);
    // At least one pixel high, so the bar stays on screen even when the twips height converts to
    // zero.
    m_hslider->setFixedHeight(qMax(1, TwipsToPixelsY(m_layout.hslider.height)));

    // The grids' title rows are rows of their own, so that row numbers are the grid's.
    const auto makeGrid = [this](QWidget* parent, const char* name, int columns) {
        // One row from the start, which becomes the title row, so data rows begin at 1.
        auto* grid = new QTableWidget(1, columns, parent);
        grid->setObjectName(text(name));
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        return grid;
    };
    // Seven list columns, whose flag cells are drawn by the centring delegate.
    m_list = makeGrid(m_client, "MSFlexGrid2", 7);
    m_list->setItemDelegate(new CentredPictureDelegate(m_list));

    m_tabs = new QTabBar(m_client);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setExpanding(false);
    // The one starting tab has no text; it is found by its "module" key through TabIndex, never by
    // position.
    m_tabs->addTab(QString());
    m_tabs->setTabData(0, QStringLiteral("module"));
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int) { TabStrip1_Click(); });

    m_frame = new QFrame(m_client);
    m_frame->setObjectName(QStringLiteral("Frame3"));
    m_properties = makeGrid(m_frame, "MSFlexGrid3", 2);
    m_properties->setFrameShape(QFrame::NoFrame);
    m_text3 = new QLineEdit(m_frame);
    m_text3->setObjectName(QStringLiteral("Text3"));
    m_combo1 = new QComboBox(m_frame);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_picture3 = new QToolButton(m_frame);
    m_picture3->setObjectName(QStringLiteral("Picture3"));
    m_picture3->setText(QStringLiteral("..."));
    m_picture3->setFocusPolicy(Qt::NoFocus);
    connect(m_picture3, &QToolButton::clicked, this, &Form12::Picture3_Click);
    // The editors keep their own height, which the property rows take, so that an editor
    // covers the value cell it is laid over.
    m_picture3->setFixedSize(m_picture3->sizeHint());
    // Both editors take the taller of the two heights, and so does every property row. For
    // example, a 22 pixel text box and a 24 pixel combo box give 24 for all three.
    const int editorHeight = qMax(m_text3->sizeHint().height(), m_combo1->sizeHint().height());
    m_text3->resize(m_text3->width(), editorHeight);
    m_combo1->resize(m_combo1->width(), editorHeight);
    m_properties->verticalHeader()->setDefaultSectionSize(editorHeight);
    m_note = new QFrame(m_frame);
    m_note->setObjectName(QStringLiteral("Frame4"));
    m_note->setFrameShape(QFrame::StyledPanel);
    m_label = new QLabel(QStringLiteral("Note"), m_note);
    m_label->setObjectName(QStringLiteral("Label3"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The editors start closed, so none shows until a property row is selected.
    HideEditors();

    // One alignment code per list column, all 0 at first; ListColumnAlignment also gives 0 for any
    // column out of range.
    m_listAlignment = QList<int>(7, 0);
}

void Form12::buildMenus()
{
    m_menuFichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    m_menuFichier->setObjectName(QStringLiteral("MenuFichier"));
    QAction* save = m_menuFichier->addAction(QStringLiteral("Enregistrer"));
    save->setObjectName(QStringLiteral("mnusave"));
    // The menu's save goes through the toolbar handler with the toolbar's own save action, so both
    // paths run the same code.
    connect(save, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(Toolbar1Button(QStringLiteral("save"))); });
    QAction* exportStructure = m_menuFichier->addAction(QStringLiteral("Exporter la structure"));
    exportStructure->setObjectName(QStringLiteral("mnuexport"));
    connect(exportStructure, &QAction::triggered, this, [this] { mnuexport_Click(0); });
    m_menuFichier->addSeparator();
    const char* const ends[] = {"Fermer", "Quitter"};
    // Index 0 only closes the editor and index 1 also closes the owner; see mnuend_Click.
    for (int index = 0; index < 2; ++index) {
        QAction* end = m_menuFichier->addAction(text(ends[index]));
        end->setObjectName(QStringLiteral("mnuend%1").arg(index));
        connect(end, &QAction::triggered, this, [this, index] { mnuend_Click(index); });
    }

    // The pop-up menus are not in the menu bar.
    m_menuGrid = new QMenu(QStringLiteral("Grille"), this);
    m_menuGrid->setObjectName(QStringLiteral("MenuGrid"));
    m_menuAdd = m_menuGrid->addMenu(QStringLiteral("Ajouter"));
    m_menuAdd->setObjectName(QStringLiteral("mnugrid"));
    // A single placeholder item; Form_Load adds more and fills them from the type table.
    m_mnuadd.append(m_menuAdd->addAction(QString()));
    m_mnuadd.first()->setObjectName(QStringLiteral("mnuadd"));
    m_menuLinks = m_menuAdd->addMenu(QStringLiteral("Lien courant"));
    m_menuLinks->setObjectName(QStringLiteral("mnuaddlien"));
    m_mnuliens.append(m_menuLinks->addAction(QString()));
    // Item 0 of the link submenu has data 0, and mnuliens_Click does nothing for it.
    m_mnuliens.first()->setData(0);
    // QMenu::triggered also fires on the parent menu for actions of its submenus, so this one
    // connection receives both add-field and link items.
    connect(m_menuAdd, &QMenu::triggered, this, &Form12::addMenuTriggered);

    m_menuListe = new QMenu(QStringLiteral("ListeRefresh"), this);
    m_menuListe->setObjectName(QStringLiteral("MenuListe"));
    QAction* synchronise = m_menuListe->addAction(QStringLiteral("Synchroniser depuis la base"));
    synchronise->setObjectName(QStringLiteral("mnulssynchro"));
    connect(synchronise, &QAction::triggered, this, &Form12::mnulssynchro_Click);
}

void Form12::connectSplitters()
{
    // Presses start a drag, moves shift the bar, and releases end the drag and lay the window out
    // again.
    connect(m_vslider, &SplitterBar::MouseDown, this, [this](Qt::MouseButton b) { Slider_MouseDown(m_vslider, b); });
    connect(m_hslider, &SplitterBar::MouseDown, this, [this](Qt::MouseButton b) { Slider_MouseDown(m_hslider, b); });
    connect(m_vslider, &SplitterBar::MouseMove, this, &Form12::VSlider_MouseMove);
    connect(m_hslider, &SplitterBar::MouseMove, this, &Form12::HSlider_MouseMove);
    connect(m_vslider, &SplitterBar::MouseUp, this, [this](Qt::MouseButton b) { Slider_MouseUp(m_vslider, b); });
    connect(m_hslider, &SplitterBar::MouseUp, this, [this](Qt::MouseButton b) { Slider_MouseUp(m_hslider, b); });
}

QAction* Form12::Toolbar1Button(const QString& key) const
{
    // A linear search over the actions' data; unknown keys give null.
    for (QAction* action : m_toolbar->actions()) {
        if (action->data().toString() == key)
            return action;
    }
    return nullptr;
}

QLabel* Form12::Panel(const QString& key) const
{
    return m_statusBar->findChild<QLabel*>(key);
}

int Form12::TabIndex(const QString& key) const
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (m_tabs->tabData(index).toString() == key)
            return index;
    }
    return -1;
}

int Form12::ListColumnAlignment(int column) const
{
    return column >= 0 && column < m_listAlignment.size() ? m_listAlignment.at(column) : 0;
}

bool Form12::HasChanges() const
{
    return m_setter.HasChanges();
}

void Form12::Form_Load()
{
    registry::ModuleImages* images = registry::moduleImages();
    // Without the image service the buttons keep no icon.
    for (QAction* button : m_toolbar->actions()) {
        if (images)
            button->setIcon(images->Image(button->data().toString()));
    }
    m_properties->setColumnWidth(0, TwipsToPixelsX(m_layout.column0));
    // An 8 pixel margin and the toolbar's height, both in twips, which PlaceBelowToolbar uses
    // before the first resize.
    m_layout.setMargin(PixelsToTwipsY(8));
    m_layout.toolbarHeight = PixelsToTwipsY(m_toolbar->sizeHint().height());
    PlaceBelowToolbar(m_layout);

    // Each add-in slot's module is added to the tree; the first call also creates the root.
    for (const AddinInfo& slot : TabAddins)
        FillTree(slot.NomModule);

    // BuildTypeTable fills TypeNames and TypeCodes, which the loop below reads by index up to
    // AddFieldMenuCount.
    BuildTypeTable(m_state);
    const int items = AddFieldMenuCount(m_state);
    for (int index = 0; index < items; ++index) {
        // Existing actions are reused and missing ones are added before the link submenu, which
        // stays last. For example, a count of 16 with one placeholder creates 15 actions.
        if (index >= m_mnuadd.size()) {
            QAction* item = new QAction(m_menuAdd);
            item->setObjectName(QStringLiteral("mnuadd"));
            m_menuAdd->insertAction(m_menuLinks->menuAction(), item);
            m_mnuadd.append(item);
        }
        QAction* item = m_mnuadd.at(index);
        item->setVisible(true);
        item->setText(m_state.TypeNames.at(index));
        // The type code is kept as text in the action's data for the add handler.
        item->setData(QString::number(m_state.TypeCodes.at(index)));
    }

    // Selecting the expanded "Bases" root and running its click handler shows the module list on
    // opening.
    if (QTreeWidgetItem* root = FindNode(*m_tree, QStringLiteral("Bases"))) {
        root->setExpanded(true);
        m_tree->setCurrentItem(root);
        TreeView1_NodeClick(root);
    }

    if (m_owner) {
        // The editor takes the owner's geometry and hides it; Form_Unload puts the owner back
        // where the editor then is.
        setGeometry(m_owner->geometry());
        m_owner->hide();
        setWindowIcon(m_owner->windowIcon());
        setWindowTitle(m_owner->windowTitle() + QStringLiteral(" - < Structure >"));
    }
    placeControls();
}

void Form12::Form_Resize()
{
    // Editors are closed first because they sit over cells whose places the new layout moves.
    HideEditors();
    m_layout.innerWidth = PixelsToTwipsX(m_client->width());
    m_layout.innerHeight = PixelsToTwipsY(m_client->height());
    m_layout.toolbarHeight = PixelsToTwipsY(m_toolbar->sizeHint().height());
    m_layout.statusHeight = PixelsToTwipsY(m_statusBar->sizeHint().height());
    m_layout.tabBarHeight = PixelsToTwipsY(m_tabs->sizeHint().height());
    // LayOut computes every box from these twips sizes, and placeControls then applies them.
    LayOut(m_layout);
    placeControls();
}

// Moves every widget to its box of the layout.
void Form12::placeControls()
{
    // Converts a box from twips to a pixel geometry.
    const auto place = [](QWidget* widget, const Box& box) {
        widget->setGeometry(TwipsToPixelsX(box.left), TwipsToPixelsY(box.top), TwipsToPixelsX(box.width),
                            TwipsToPixelsY(box.height));
    };
    const int width = m_client->width();
    const int toolbarHeight = m_toolbar->sizeHint().height();
    const int statusHeight = m_statusBar->sizeHint().height();
    m_toolbar->setGeometry(0, 0, width, toolbarHeight);
    // Clamped at 0 so the status bar never gets a negative top on a very short window.
    m_statusBar->setGeometry(0, qMax(0, m_client->height() - statusHeight), width, statusHeight);
    place(m_tree, m_layout.tree);
    m_vslider->move(TwipsToPixelsX(m_layout.vslider.left), TwipsToPixelsY(m_layout.vslider.top));
    m_vslider->setFixedHeight(TwipsToPixelsY(m_layout.vslider.height));
    m_hslider->move(TwipsToPixelsX(m_layout.hslider.left), TwipsToPixelsY(m_layout.hslider.top));
    m_hslider->setFixedWidth(TwipsToPixelsX(m_layout.hslider.width));
    place(m_list, m_layout.list);
    m_tabs->setGeometry(TwipsToPixelsX(m_layout.tabs.left), TwipsToPixelsY(m_layout.tabs.top),
                        TwipsToPixelsX(m_layout.tabs.width), m_tabs->sizeHint().height());
    place(m_frame, m_layout.frame);
    place(m_note, m_layout.note);
    place(m_label, m_layout.label);
    place(m_properties, m_layout.properties);
    m_properties->setColumnWidth(1, TwipsToPixelsX(m_layout.column1));
}

// A resize of the client is laid out and still passes on; editorEvent may consume the event before
// the default filter runs.
bool Form12::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        Form_Resize();
    if (editorEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void Form12::Slider_MouseDown(SplitterBar* slider, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // Raising keeps the bar above the grids while it is dragged.
    slider->raise();
    slider->setDragging(true);
}

void Form12::VSlider_MouseMove(Qt::MouseButtons buttons, int offset)
{
    // Only a pure left-button drag moves the bar; any other held button leaves it.
    if (buttons != Qt::LeftButton)
        return;
    // The pixel offset is added, in twips, to the splitter's current place; only the bar moves, to
    // the place the layout then holds, and the other widgets follow on release.
    if (MoveVSlider(m_layout, m_layout.vslider.left + PixelsToTwipsX(offset)))
        m_vslider->move(TwipsToPixelsX(m_layout.vslider.left), m_vslider->y());
}

void Form12::HSlider_MouseMove(Qt::MouseButtons buttons, int offset)
{
    if (buttons != Qt::LeftButton)
        return;
    if (MoveHSlider(m_layout, m_layout.hslider.top + PixelsToTwipsY(offset)))
        m_hslider->move(m_hslider->x(), TwipsToPixelsY(m_layout.hslider.top));
}

void Form12::Slider_MouseUp(SplitterBar* slider, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    slider->setDragging(false);
    // The full layout runs again from the splitter's new place.
    Form_Resize();
    if (slider == m_hslider)
        m_properties->viewport()->update();
}

void Form12::mnuend_Click(int Index)
{
    // The owner is held before closing, so Quit (index 1) closes it only after the editor's close
    // was accepted and only while the owner still exists.
    QPointer<QWidget> owner = m_owner;
    if (!close())
        return;
    if (Index == 1 && owner)
        owner->close();
}

void Form12::closeEvent(QCloseEvent* event)
{
    // True means the user cancelled, so the editor stays open.
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool Form12::Form_QueryUnload()
{
    // Focus moves to the tree, away from any open editor, before the editors close and the change
    // record is read.
    m_tree->setFocus();
    HideEditors();
    if (HasChanges()) {
        const int answer =
            desktop::MsgBox(QStringLiteral("Voulez-vous enregistrer les modifications apportées à la structure de la base ?"),
                            desktop::vbYesNoCancel + desktop::vbExclamation, QStringLiteral("Ombrelys"));
        // Cancel keeps the editor open, Yes saves first, and No goes straight on to the reload
        // below.
        if (answer == desktop::vbCancel)
            return true;
        // A refused save keeps the editor open with its edits, rather than reloading
        // the registry over them.
        if (answer == desktop::vbYes && !saveStructure())
            return true;
    }
    // No reload when there are no changes left and nothing was saved. Answering No with changes
    // reloads with StructureSaved false; a successful save reloads with it true.
    if (!HasChanges() && !m_state.StructureSaved)
        return false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LoadModules(m_state.StructureSaved);
    // Tells Form_Unload that the registry was read again, so the main window's tree must be
    // rebuilt.
    m_reloaded = true;
    return false;
}

void Form12::Form_Unload()
{
    // The change record and the type table are emptied, so a later editor starts from nothing.
    m_state.ChangedModules.reset();
    m_state.TypeNames.clear();
    m_state.TypeCodes.clear();
    if (m_owner) {
        m_owner->setGeometry(geometry());
        m_owner->show();
    }
    // Closed without saving, the registry holds the base's structure again, while the main
    // tree may still show what the editing and a refused save changed in it.
    if (m_state.StructureSaved || m_reloaded) {
        if (registry::MainWindowHost* host = registry::mainWindowHost())
            host->LoadAddinGDI();
    }
    // Both flags are reset for the next opening.
    m_state.StructureSaved = false;
    m_reloaded = false;
}

} // namespace structure

void StructureEditorService::ShowStructureEditor(QWidget* owner)
{
    // Only one editor at a time; the QPointer becomes null once a closed editor is deleted.
    if (m_editor) {
        m_editor->raise();
        m_editor->activateWindow();
        return;
    }
    if (!MainDB())
        return;
    registry::MainWindowHost* host = registry::mainWindowHost();
    // Without a host, the closing of child windows is skipped; a refusal there opens nothing.
    if (host && !host->CloseChildWindows())
        return;
    // Another program saved the structure since this one read it: the editor opens on the
    // structure as it now stands, so that its save is not refused for a stale one.
    const std::shared_ptr<db::Database> base = MainDB();
    // When the check yields no value it counts as unchanged, and the editor opens on the registry
    // as it is.
    if (passOverValue(lcStructure, "comparing the structure with the one read",
                      [&] { return registry::StructureChangedSinceRead(*base); })
            .value_or(false)) {
        LoadModules(true);
        if (host)
            host->LoadAddinGDI();
    }
    // Form_Load runs before show; the resize that show causes then lays the window out.
    m_editor = new structure::Form12(owner);
    m_editor->Form_Load();
    m_editor->show();
}
