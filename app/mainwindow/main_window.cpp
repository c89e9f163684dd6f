/*
 * The main window builds its menus, toolbars and panes from the constant tables below, then
 * publishes its tree, images, field-path resolver, query host and itself as services until its
 * destructor withdraws them. Menu and toolbar commands reach their handlers by position or by key:
 * each menu action captures its index in its table, and each button's object name is its key.
 * Closing goes through closeEvent: MDIForm_QueryUnload asks the record editors and then the query
 * windows, and MDIForm_Unload releases the base and quits. m_unloaded keeps the destructor and a
 * second close from repeating that work.
 */
#include "mainwindow/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/colours_units.h"
#include "mainwindow/about_box.h"
#include "mainwindow/program_images.h"
#include "mainwindow/progress_area.h"
#include "widgets/splitter_bar.h"
#include "mainwindow/tree_nodes.h"
#include "platform/db/database.h"
#include "query/components/module_field_tree.h"
#include "query/window/query_window_services.h"
#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/record_editors.h"
#include "session/base_context.h"
#include "widgets/dialogs/frm_popup.h"
#include "mapview/control/form3.h"
#include "widgets/window_placement.h"

namespace {

// One row of a menu table; its position in the table, separators counted, is the index the click
// handler receives.
struct MenuEntry
{
    const char* caption; // UTF-8; "-" is a separator
};

// Indexes 0 to 7 in this order, so "&Modifier la Base de données" is entry 4 and "Optimiser la
// base de données" is entry 6, the numbers mnubase_Click is given.
constexpr MenuEntry kMnubase[] = {
    {"&Nouvelle Base de données"}, {"&Ouvrir une base de données"}, {"Importer une base KRX"}, {"-"},
    {"&Modifier la Base de données"}, {"-"}, {"Optimiser la base de données"}, {"-"},
};

// Entry 2 is the About box, the only index mnuhelp_Click acts on; entry 0 is disabled by
// buildMenus.
constexpr MenuEntry kMnuhelp[] = {{"&Sommaire"}, {"-"}, {"à propos"}};

// One toolbar button; the key becomes the action's object name, by which tbform1Button,
// Toolbar2Button and applyButtonImages find it.
struct ButtonEntry
{
    const char* key;
    const char* caption;
    const char* tip;
    // Drop-down entries as "key|text" joined by ";"; "-" texts are separators.
    const char* entries = "";
};

// Only the keys in kBaseButtons start visible; the rest are shown by whichever window takes the
// toolbar.
constexpr ButtonEntry kTbform1[] = {
    {"new", "Nouvelle Base", ""},
    {"open", "Ouvrir Base", ""},
    {"modif", "Modifier la Base", ""},
    {"mode", "Mode", ""},
    {"save", "Sauvegarder", "", "saveas|Sauvegarder sous"},
    {"prev", "Précédent", ""},
    {"suiv", "Suivant", ""},
    {"parent", "Parent", ""},
    {"add", "Ajouter", "",
     "addchild|Ajouter un Fils;addbrother|Ajouter un frère;sep|-;insertquery|depuis une Requête;"
     "insertselect|depuis une Requête;sep2|-;insertbase|depuis la Base;insertmap|depuis une Carte"},
    {"edit", "Propriétés", ""},
    {"delete", "Supprimer", ""},
    {"up", "Monter", ""},
    {"down", "Descendre", ""},
    {"print", "Imprimer", "", "nlbl|N étiquettes"},
};

// No captions here, so these buttons show only their picture and rely on the tip for a name.
constexpr ButtonEntry kToolbar2[] = {
    {"add", "", "Ajouter un enregistrement"},
    {"open", "", "Ouvrir l'élément sélectionné"},
    {"delete", "", "Supprimer"},
    {"save", "", ""},
};

// The buttons of tbform1 that its base state shows.
const QStringList kBaseButtons = {QStringLiteral("new"), QStringLiteral("open"), QStringLiteral("modif")};

// The tables hold UTF-8 literals with accented letters, so every caption is decoded here rather
// than read as Latin-1.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Each ";"-separated item is split at its first "|": "sep|-" becomes a separator named "sep", and
// "nlbl|N étiquettes" becomes an action named "nlbl".
QAction* addButton(QToolBar* toolbar, const ButtonEntry& entry)
{
    auto* action = new QAction(text(entry.caption), toolbar);
    action->setObjectName(text(entry.key));
    if (*entry.tip)
        action->setToolTip(text(entry.tip));
    if (*entry.entries) {
        auto* menu = new QMenu(toolbar);
        for (const QString& item : text(entry.entries).split(QLatin1Char(';'))) {
            const QString key = item.section(QLatin1Char('|'), 0, 0);
            // Section 1 to the end keeps any further "|" inside the caption.
            const QString caption = item.section(QLatin1Char('|'), 1);
            if (caption == QLatin1String("-"))
                menu->addSeparator()->setObjectName(key);
            else
                menu->addAction(caption)->setObjectName(key);
        }
        action->setMenu(menu);
    }
    toolbar->addAction(action);
    // The toolbar makes its button only in addAction, so the button can be looked up only after
    // that call.
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
    // With a drop-down, a click on the button's face triggers the action itself and the arrow
    // opens the menu.
    if (button && action->menu())
        button->setPopupMode(QToolButton::MenuButtonPopup);
    // A button shown by its picture alone is named by its tip to a screen reader.
    if (button && !*entry.caption)
        button->setAccessibleName(text(entry.tip));
    return action;
}

// Gives null for a null editor, so callers need test only the window.
QWidget* editorWindow(registry::RecordEditorWindow* editor)
{
    return editor ? editor->widget() : nullptr;
}

} // namespace

// What the query windows ask of the main window.
class MainQueryWindowHost : public querywindow::QueryWindowHost
{
public:
    // Holds a reference to the window, so it must not outlive it; the destructor uninstalls it
    // before the members are destroyed.
    explicit MainQueryWindowHost(MDIForm1& window) : m_window(window) {}

    QMdiArea* QueryArea() override { return m_window.MdiArea(); }
    QToolBar* RecordToolbar() override { return m_window.tbform1(); }
    void setActiveForm1(QWidget* query) override { m_window.ActiveForm1 = query; }
    void Refreshtbform1() override { m_window.Refreshtbform1(); }
    // The key is the one under which the query window was stored in ColQueries.
    void RemoveBaseWindow(const QString& key) override { m_window.ColQueries.Remove(key); }
    void ProgressBarInit(bool Initialise) override { m_window.ProgressBarInit(Initialise); }
    void ProgressBar(int value, const QString& Msg) override { m_window.ProgressBar(value, Msg); }
    void mnuhelp_Click(int Index) override { m_window.mnuhelp_Click(Index); }

private:
    MDIForm1& m_window;
};

// The order matters: buildPanes creates TreeView1, which TreeNodes needs, and the field tree must
// exist before its resolver. installServices runs last, so no service is published before its
// object exists.
MDIForm1::MDIForm1(QWidget* parent)
    : QMainWindow(parent), m_images(std::make_unique<ProgramImages>(style()))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Ombrelys"));
    buildMenus();
    buildToolbars();
    buildPanes();
    m_fieldTree = new CbModule(this);
    m_fieldTree->setObjectName(QStringLiteral("CbModule1"));
    m_fieldTree->hide();
    m_fieldPaths = std::make_unique<ModuleTreeResolver>(*m_fieldTree);
    m_tree = std::make_unique<TreeNodes>(*m_treeView, *m_images);
    m_queryHost = std::make_unique<MainQueryWindowHost>(*this);
    connectMainTree();
    connectToolbars();
    resize(1024, 720);
    installServices();
}

// After a normal close MDIForm_Unload has already closed the base and set m_unloaded, so the base
// is closed here only when the window is destroyed without that path.
MDIForm1::~MDIForm1()
{
    if (!m_unloaded)
        CloseBase();
    // The child windows go while the services they call as they close are still here.
    qDeleteAll(m_mdiArea->subWindowList());
    // Each service is uninstalled with the same pointer installServices gave it.
    services::uninstall<registry::MainTree>(m_tree.get());
    services::uninstall<registry::ModuleImages>(m_images.get());
    services::uninstall<registry::MainWindowHost>(this);
    services::uninstall<registry::FieldPathResolver>(m_fieldPaths.get());
    services::uninstall<widgets::BrowserHost>(this);
    services::uninstall<querywindow::QueryWindowHost>(m_queryHost.get());
}

void MDIForm1::installServices()
{
    services::install<registry::MainTree>(m_tree.get());
    services::install<registry::ModuleImages>(m_images.get());
    services::install<registry::MainWindowHost>(this);
    services::install<registry::FieldPathResolver>(m_fieldPaths.get());
    services::install<widgets::BrowserHost>(this);
    services::install<querywindow::QueryWindowHost>(m_queryHost.get());
}

// addSeparator also returns an action, which is appended as well, so each captured index matches
// the entry's position in kMnubase or kMnuhelp.
void MDIForm1::buildMenus()
{
    m_menuFichier = menuBar()->addMenu(QStringLiteral("&Fichier"));
    m_menuFichier->setObjectName(QStringLiteral("MenuFichier"));
    for (const MenuEntry& entry : kMnubase) {
        QAction* action = text(entry.caption) == QLatin1String("-") ? m_menuFichier->addSeparator()
                                                                    : m_menuFichier->addAction(text(entry.caption));
        const int index = int(m_mnubase.size());
        m_mnubase.append(action);
        connect(action, &QAction::triggered, this, [this, index] { mnubase_Click(index); });
    }
    // "&Quitter" is kept outside m_mnubase and has its own handler, so the indexes of the file
    // menu stay 0 to 7.
    m_mnufichier = m_menuFichier->addAction(QStringLiteral("&Quitter"));
    m_mnufichier->setObjectName(QStringLiteral("mnufichier"));
    connect(m_mnufichier, &QAction::triggered, this, [this] { mnufichier_Click(); });

    m_menuHelp = menuBar()->addMenu(QStringLiteral("&?"));
    m_menuHelp->setObjectName(QStringLiteral("MenuHelp"));
    for (const MenuEntry& entry : kMnuhelp) {
        QAction* action = text(entry.caption) == QLatin1String("-") ? m_menuHelp->addSeparator()
                                                                    : m_menuHelp->addAction(text(entry.caption));
        const int index = int(m_mnuhelp.size());
        m_mnuhelp.append(action);
        connect(action, &QAction::triggered, this, [this, index] { mnuhelp_Click(index); });
    }
    // The program has no help to show.
    m_mnuhelp.first()->setEnabled(false);
}

// Every button is made now and hidden rather than added later, so lookups by key always find it;
// icons are set separately by applyButtonImages.
void MDIForm1::buildToolbars()
{
    m_recordToolbar = addToolBar(QStringLiteral("tbform1"));
    m_recordToolbar->setObjectName(QStringLiteral("tbform1"));
    m_recordToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_recordToolbar->setMovable(false);
    for (const ButtonEntry& entry : kTbform1)
        addButton(m_recordToolbar, entry)->setVisible(kBaseButtons.contains(text(entry.key)));
    // Pressed in a query window's builder, released on its results.
    if (QAction* mode = tbform1Button(QStringLiteral("mode")))
        mode->setCheckable(true);
}

// The tree pane's width is fixed and changed only by VSlider_MouseMove; the splitter reports
// pixels, which are turned into twips before the handler sees them.
void MDIForm1::buildPanes()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_vslider = new SplitterBar(central);
    connect(m_vslider, &SplitterBar::MouseMove, this,
            [this](Qt::MouseButtons buttons, int x) { VSlider_MouseMove(buttons, PixelsToTwipsX(x)); });

    m_treePane = new QWidget(central);
    m_treePane->setObjectName(QStringLiteral("Picture1"));
    m_treePane->setFixedWidth(260);
    auto* pane = new QVBoxLayout(m_treePane);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    m_treeToolbar = new QToolBar(QStringLiteral("Toolbar2"), m_treePane);
    m_treeToolbar->setObjectName(QStringLiteral("Toolbar2"));
    for (const ButtonEntry& entry : kToolbar2)
        addButton(m_treeToolbar, entry);
    // The pane's "save" button has no command and no tool tip: it keeps its place among
    // the buttons but is never shown, nor offered.
    if (QAction* save = ToolbarButton(m_treeToolbar, QStringLiteral("save"))) {
        save->setVisible(false);
        save->setEnabled(false);
    }
    m_treeView = new QTreeWidget(m_treePane);
    m_treeView->setObjectName(QStringLiteral("TreeView1"));
    m_treeView->setHeaderHidden(true);
    pane->addWidget(m_treeToolbar);
    pane->addWidget(m_treeView, 1);

    row->addWidget(m_mdiArea, 1);
    row->addWidget(m_vslider);
    row->addWidget(m_treePane);

    // The label is a child of the progress picture, so it shows and hides with it; ProgressBarInit
    // widens it to the picture.
    m_progressBar = new ProgressPicture(central);
    m_progressText = new QLabel(m_progressBar);
    m_progressText->setObjectName(QStringLiteral("Label1"));
    m_progressText->setGeometry(6, 0, 200, m_progressBar->height());
    m_progressBar->hide();

    column->addLayout(row, 1);
    column->addWidget(m_progressBar);
    setCentralWidget(central);

    // Shown only while a base is open.
    m_treePane->hide();
    m_vslider->hide();
    // These are the separator, "&Modifier la Base de données", the separator and "Optimiser la
    // base de données".
    for (int index : {3, 4, 5, 6})
        m_mnubase.at(index)->setVisible(false);
}

// Looks each image up by the action's key; the actions of drop-down menus are not toolbar actions
// and get none here.
void MDIForm1::applyButtonImages(QToolBar* toolbar)
{
    for (QAction* action : toolbar->actions())
        action->setIcon(m_images->Image(action->objectName()));
}

QAction* MDIForm1::tbform1Button(const QString& key) const
{
    return ToolbarButton(m_recordToolbar, key);
}

QAction* MDIForm1::Toolbar2Button(const QString& key) const
{
    return ToolbarButton(m_treeToolbar, key);
}

// value() gives null for an index outside the list instead of failing.
QAction* MDIForm1::mnubase(int index) const
{
    return m_mnubase.value(index);
}

QAction* MDIForm1::mnuhelp(int index) const
{
    return m_mnuhelp.value(index);
}

// The repaint lets the toolbar change show at once, before the long work that follows runs without
// returning to the event loop.
void MDIForm1::ProgressBarInit(bool Initialise)
{
    if (!Initialise) {
        m_progressBar->hide();
        return;
    }
    if (QAction* modif = tbform1Button(QStringLiteral("modif")))
        modif->setVisible(false);
    m_recordToolbar->repaint();
    m_progressBar->Clear();
    m_progressBar->show();
    // The picture spans the window (its layout sees to it); the text takes the rest of
    // the picture's width from its left edge.
    m_progressText->setGeometry(m_progressText->x(), 0, qMax(0, m_progressBar->width() - m_progressText->x()), m_progressBar->height());
}

// The percentage is scaled to pixels: with a width of 800, value 37 fills round(296.0) = 296
// pixels.
void MDIForm1::ProgressBar(int value, const QString& Msg)
{
    const int width = m_progressBar->width();
    m_progressBar->FillBar(qRound(value * width / 100.0));
    if (!Msg.isEmpty()) {
        m_progressText->setText(Msg + QStringLiteral("..."));
        // Repainted at once because the caller is usually in the middle of work that does not
        // return to the event loop.
        m_progressText->repaint();
    }
}

void MDIForm1::ShowStatus(const QString& text)
{
    // The label lies in the progress area: a step shown outside an opening (an import's)
    // brings the area up, and whoever started the work puts it away.
    if (m_progressBar->isHidden())
        ProgressBarInit(true);
    m_progressText->setText(text);
    m_progressText->repaint();
}

// Drags with the left button only; p is the bar's new left edge in twips, relative to the window.
void MDIForm1::VSlider_MouseMove(Qt::MouseButtons Button, int X)
{
    if (Button != Qt::LeftButton)
        return;
    const int p = PixelsToTwipsX(m_vslider->mapTo(this, QPoint(0, 0)).x()) + X;
    const int outer = PixelsToTwipsX(frameGeometry().width());
    // Refuses positions within 1000 twips of either side of the frame, so neither the child area
    // nor the pane can shrink to nothing.
    if (p < 1000 || p > outer - 1000)
        return;
    // The pane takes what is right of p, less twice the bar's width: with outer 15000, p 12060 and
    // a bar of 90, it gets 2760 twips.
    const int paneWidth = outer - p - 2 * PixelsToTwipsX(m_vslider->width());
    m_treePane->setFixedWidth(qMax(0, TwipsToPixelsX(paneWidth)));
}

// ActiveForm1 is a QPointer and reads null once its window is deleted; the extra check keeps a
// query window that is open but no longer active from counting.
QWidget* MDIForm1::ActiveQueryWindow() const
{
    const QMdiSubWindow* active = m_mdiArea->activeSubWindow();
    if (!active || !ActiveForm1 || active->widget() != ActiveForm1)
        return nullptr;
    return ActiveForm1;
}

// The "mode" button is shown only while a query window is the active child.
void MDIForm1::MDIForm_Activate()
{
    if (QAction* mode = tbform1Button(QStringLiteral("mode")))
        mode->setVisible(ActiveQueryWindow() != nullptr);
}

void MDIForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Runs only when the main window gains activation, not when it loses it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

void MDIForm1::mnuhelp_Click(int Index)
{
    if (Index != 2)
        return;
    // The box is created and its module grid filled only once; later calls bring the same box
    // forward while the QPointer still holds it.
    if (!m_aboutBox) {
        auto* box = new frmSplash(this);
        FillModuleGrid(*box->MSFlexGrid1(), TabAddins);
        box->move(frameGeometry().center() - box->rect().center());
        box->show();
        m_aboutBox = box;
    }
    m_aboutBox->raise();
    m_aboutBox->activateWindow();
    m_aboutBox->setFocus();
}

Base* MDIForm1::HostBase()
{
    return this;
}

// The editor is placed in the child area before it is registered under key in the open editors.
registry::RecordEditorWindow* MDIForm1::NewRecordEditor(const QString& key)
{
    registry::RecordEditorFactory* factory = services::get<registry::RecordEditorFactory>();
    if (!factory)
        return nullptr;
    registry::RecordEditorWindow* editor = factory->NewRecordEditor(m_mdiArea);
    QWidget* window = editorWindow(editor);
    if (!window)
        return nullptr;
    OpenChildWindow(m_mdiArea, window);
    registry::OpenRecordEditors().Add(key, editor, window);
    return editor;
}

// The editor leaves the list before its window goes; deleting the frame also deletes the window it
// holds, and the window is deleted without being closed.
void MDIForm1::DiscardRecordEditor(registry::RecordEditorWindow* editor)
{
    registry::OpenRecordEditors().Remove(editor);
    QWidget* window = editorWindow(editor);
    if (!window)
        return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        delete frame;
    else
        delete window;
}

void MDIForm1::UnloadEditor(registry::RecordEditorWindow* editor)
{
    // QPointers, because close() may already delete the window or its frame; deleting a null
    // pointer is then harmless.
    QPointer<QWidget> window = editorWindow(editor);
    registry::OpenRecordEditors().Remove(editor);
    if (!window)
        return;
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    window->close();
    delete frame.data();
    delete window.data();
}

bool MDIForm1::CloseEditors()
{
    // UnloadEditor removes the editor from the list on each pass, so Item(0) walks the whole list
    // and the loop ends when it is empty.
    while (registry::RecordEditorWindow* editor = registry::OpenRecordEditors().Item(0)) {
        if (editor->ToSave()) {
            QWidget* window = editorWindow(editor);
            editor->Activate();
            window->setFocus();
            QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            CenterForm(this, frame ? frame : window);
            // A false answer is the user's cancel: this editor and those after it stay open.
            if (!editor->SavedItem(true, QStringLiteral("ALL")))
                return false;
        }
        UnloadEditor(editor);
    }
    return CloseQueryWindows();
}

bool MDIForm1::CloseChildWindows()
{
    if (!CloseEditors())
        return false;
    // The list is copied first because each close changes the area's own list.
    const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList();
    for (QMdiSubWindow* child : children) {
        if (!child->close())
            return false;
    }
    return true;
}

bool MDIForm1::CloseQueryWindows()
{
    const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList();
    for (QMdiSubWindow* child : children) {
        // Only query windows are asked here; every other child is left to CloseChildWindows.
        if (!dynamic_cast<windows::QueryWindow*>(child->widget()))
            continue;
        // The window asks its own question; a cancel keeps it, and the program with it.
        if (!child->close())
            return false;
    }
    return true;
}

// Returns true to cancel the close and false to let it go on.
bool MDIForm1::MDIForm_QueryUnload()
{
    // From now on a close of the shared pop-up unloads it, even if the user stays.
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->Tag = QStringLiteral("UNLOAD");
    if (!CloseEditors())
        return true;
    FrmPopup::UnloadShared();
    return false;
}

// m_unloaded is set first, so that neither closeEvent nor the destructor runs this work again.
void MDIForm1::MDIForm_Unload()
{
    m_unloaded = true;
    FrmPopup::UnloadShared();
    Form3::Unload();
    CloseBase();
    ColAddin.Clear();
    registry::OpenRecordEditors().Clear();
    ColQueries.Clear();
    ColFileTypes.clear();
    QCoreApplication::quit();
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    // A close that has already unloaded asks nothing and is simply accepted.
    if (!m_unloaded && MDIForm_QueryUnload()) {
        event->ignore();
        return;
    }
    if (!m_unloaded)
        MDIForm_Unload();
    event->accept();
}
