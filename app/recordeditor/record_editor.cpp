/*
 * Implements the record editor window Form7 and its title strip. Form_Load builds the toolbars,
 * the record tree, the tabbed field grid and image pages, the help line and two splitter bars,
 * then wires the tree, editor and toolbar signals to handler methods. LoadIndividu rebuilds the
 * tree for a record's individual. TreeView1_NodeClick loads a node's field set into Items through
 * LoadNodeEditions and writes its rows with FillGrid. SetCurrentItem then points CurEditions and
 * Query at the set and field of the grid's current row, which PaintItemRow, ShowHelpLine and
 * RefreshNodeState read. Form_Resize places every pane by hand from the bar positions, and closing
 * checks SavedItem first.
 */
#include "recordeditor/record_editor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QPaintEvent>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/colours_units.h"
#include "common/list_helpers.h"
#include "common/text_helpers.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/record_editors.h"
#include "registry/record_lookups.h"
#include "registry/registry_accessors.h"
#include "registry/related_records.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/splitter_bar.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

using registry::kIndividus;

} // namespace

TitleStrip::TitleStrip(QWidget* parent) : QWidget(parent), m_image(new QLabel(this))
{
    m_image->setObjectName(QStringLiteral("Image1"));
    // A 16×16 icon at the strip's origin; paintEvent places the text relative to its width.
    m_image->setGeometry(0, 0, 16, 16);
    // The strip takes the room the toolbar has left, so that the buttons after it stay
    // in the toolbar rather than in its overflow.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TitleStrip::Show(const QIcon& icon, const QString& text)
{
    m_image->setPixmap(icon.pixmap(16, 16));
    m_text = text;
    update();
}

QSize TitleStrip::sizeHint() const
{
    return QSize(100, 18);
}

void TitleStrip::paintEvent(QPaintEvent*)
{
    // The text stands right of the icon, at 1.4 times its width, 3 pixels from the top.
    QPainter painter(this);
    // With the 16-pixel icon, x = int(1.4 × 16) = 22.
    const int x = int(1.4 * m_image->width());
    painter.drawText(QRect(x, 3, qMax(0, width() - x), height() - 3), Qt::AlignLeft | Qt::AlignTop, m_text);
}

Qt::CursorShape PointerOfCode(int code)
{
    // The code comes from the grid's pointerAt. Only 12 and 99 have their own cursor, and every
    // other code gives the arrow.
    switch (code) {
    case 12:
        return Qt::ForbiddenCursor;
    case 99:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

Form7::Form7(QWidget* parent) : QWidget(parent)
{
    // Closing only hides the window; it is kept until it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Propriétés"));
    Form_Load();
}

Form7::~Form7()
{
    // The window leaves the registry of open editors even when it is destroyed without closeEvent.
    registry::OpenRecordEditors().Remove(this);
    // Closed without its close request: the shared pop-up must not die with this window.
    if (Popup && isAncestorOf(Popup)) {
        Popup->hide();
        Popup->setParent(nullptr, Popup->windowFlags());
    }
}

void Form7::Form_Load()
{
    buildToolbars();

    // The tree gets lambdas, not values, so it reads the condensed mode and Busy as they are at
    // each call.
    m_tree = new RecordTree([this] { return IsCondensed(); }, [this] { return Busy; }, this);
    connect(m_tree, &RecordTree::AssignAsked, this, [this] { mnucurrent_Click(1); });
    connect(m_tree, &RecordTree::DeleteAsked, this, [this] { mnudelete_Click(1); });
    connect(m_tree, &RecordTree::DragAsked, this, &Form7::TreeView1_StartDrag);
    connect(m_tree, &RecordTree::DragDropped, this, &Form7::TreeView1_OLEDragDrop);
    connect(m_tree, &RecordTree::MouseMoved, this, &Form7::TreeView1_MouseMove);
    connect(m_tree, &RecordTree::NodeCheck, this, &Form7::TreeView1_NodeCheck);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    auto* itemPage = new QWidget(m_tabs);
    m_grid = new RecordFieldGrid(itemPage);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { MSFlexGrid1_Scroll(); });
    // The in-place editors and the field button, over the value cell of a row.
    m_editors = new RecordInplaceEditors(m_grid, this);
    // A typed text the list refuses, or taken back, shows on the row and the help line. A
    // refused text waits to be mended as a refused date or number does: the record counts as
    // changed, so that "Sauver" refuses it by name and closing asks.
    connect(m_editors, &RecordInplaceEditors::refusalChanged, this, [this] {
        if (Query && !Query->Refusal().isEmpty()) {
            Query->ChpEdition()->Changed = true;
            SetToSave(true);
            // The row and the tree node are refreshed only when the refused field has a row below
            // the fixed rows.
            if (const int row = ItemRow(Query->key()); row >= GridFixedRows())
                RefreshNodeState(RowNodeKey(row));
        }
        PaintItemRow();
        ShowHelpLine(QString());
    });
    connect(m_editors, &RecordInplaceEditors::fieldButtonPressed, this, [this] { Picture2_MouseDown(); });
    connect(m_editors, &RecordInplaceEditors::textEntered, this, [this] {
        if (Popup)
            Popup->hide();
    });
    connect(m_editors, &RecordInplaceEditors::tabStopEntered, this, [this](bool before, Qt::FocusReason reason) {
        if (before)
            TextTabIndexPrev_GotFocus(reason);
        else
            TextTabIndexNext_GotFocus(reason);
    });
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("Picture3"));
    m_help->setWordWrap(true);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* itemLayout = new QVBoxLayout(itemPage);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(m_grid);
    m_tabs->addTab(itemPage, QStringLiteral("Editer les propriétés"));
    m_tabs->tabBar()->setTabData(0, QStringLiteral("Item"));
    auto* viewerPage = new QWidget(m_tabs);
    m_images = new RecordImages(viewerPage);
    connect(m_images, &RecordImages::ThumbnailClicked, this, &Form7::MSFlexGrid2_Click);
    m_tabs->addTab(viewerPage, QStringLiteral("Afficher les Images"));
    m_tabs->tabBar()->setTabData(1, QStringLiteral("Viewer"));
    connect(m_tabs->tabBar(), &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    // The panes are placed by Form_Resize, not by a layout: the bars move them only when
    // let go, within limits of their own.
    m_hslider = new SplitterBar(this, Qt::Horizontal);
    m_hslider->setFixedHeight(TwipsToPixelsY(150));
    m_vslider = new SplitterBar(this, Qt::Vertical);
    m_vslider->setFixedWidth(TwipsToPixelsX(150));
    connect(m_hslider, &SplitterBar::MouseDown, this, &Form7::HSlider_MouseDown);
    connect(m_hslider, &SplitterBar::MouseMove, this, &Form7::HSlider_MouseMove);
    connect(m_hslider, &SplitterBar::MouseUp, this, &Form7::HSlider_MouseUp);
    connect(m_vslider, &SplitterBar::MouseDown, this, &Form7::VSlider_MouseDown);
    connect(m_vslider, &SplitterBar::MouseMove, this, &Form7::VSlider_MouseMove);
    connect(m_vslider, &SplitterBar::MouseUp, this, &Form7::VSlider_MouseUp);
    // Stacking order: the help line and the horizontal bar end up above the tabs and the tree.
    m_tabs->raise();
    m_tree->raise();
    m_help->raise();
    m_hslider->raise();

    setWindowIcon(ModuleImage(QStringLiteral("edit")));

    // One shared edition is reused for every node. LoadNodeEditions and SetCurrentItem rewrite its
    // module, individual, item and lock state each time the shown record changes.
    CurrentItem = std::make_shared<Cl_Edition>();
    CurrentItem->setCtype(ct_lsliens);
    CurrentItem->setMenuFlags(0x40000);
    CurEditions = std::make_shared<Cl_Editions>();
    m_templates = new EntryTemplates(this);

    buildMenu();

    // A node reached by the keyboard is shown as a clicked one, so that the grid, the title
    // and the strip never stay on another record than the highlighted node.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeView1_NodeClick(item); });
    connect(m_tree, &RecordTree::NodeKeyed, this, &Form7::TreeView1_NodeClick);
    m_tree->viewport()->installEventFilter(this);
    // The four node-bar buttons pass their key to Toolbar2_ButtonClick. The wizard button on the
    // command bar goes through Toolbar1_ButtonClick.
    for (const QString& key : {QStringLiteral("ajouter"), QStringLiteral("delete"), QStringLiteral("parent"),
                               QStringLiteral("lock")})
        connect(Button(key), &QAction::triggered, this, [this, key] { Toolbar2_ButtonClick(key); });
    connect(Button(QStringLiteral("wizard")), &QAction::triggered, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("wizard")); });
    // These buttons start disabled; FillGrid disables wizard and refresh again each time it runs.
    for (const QString& key : {QStringLiteral("save"), QStringLiteral("refresh"), QStringLiteral("wizard"),
                               QStringLiteral("lock")})
        Button(key)->setEnabled(false);
    connect(Button(QStringLiteral("modeverticaldisplay")), &QAction::toggled, this, [this] { Form_Resize(); });
    connectToolbar1();

    // Form_Resize takes its top and bottom margins from these two stored values.
    Picture3Height = TwipsToPixelsY(435);
    ToolbarsHeight = m_commandBar->sizeHint().height() + m_nodeBar->sizeHint().height();
    m_vslider->move(TwipsToPixelsX(3360), ToolbarsHeight);
    m_hslider->move(7, TwipsToPixelsY(2640));
    // Wide enough for every button of the record toolbar.
    resize(qMax(640, m_commandBar->sizeHint().width()), 480);
}

void Form7::buildToolbars()
{
    struct ButtonDef
    {
        const char* key;
        const char* caption;
        const char* tip;
        enum { Plain, DropDown, Check, Separator, Placeholder } style;
    };
    // Each action gets its key as object name, which is how Button finds it. Separator and
    // placeholder keys such as "place1", "placeh" or "" are named too.
    auto make = [this](QToolBar* bar, const QList<ButtonDef>& entries, bool captions) {
        for (const ButtonDef& entry : entries) {
            const QString key = QString::fromUtf8(entry.key);
            QAction* action = nullptr;
            if (entry.style == ButtonDef::Separator) {
                action = bar->addSeparator();
            } else if (entry.style == ButtonDef::Placeholder) {
                // The title strip is made by the placeholder entry, which only the node bar has.
                m_title = new TitleStrip(bar);
                m_title->setObjectName(QStringLiteral("Picture1"));
                action = bar->addWidget(m_title);
            } else {
                action = bar->addAction(ModuleImage(key), captions ? QString::fromUtf8(entry.caption) : QString());
                action->setToolTip(QString::fromUtf8(entry.tip));
                action->setCheckable(entry.style == ButtonDef::Check);
                // A button shown by its picture alone is named by its tip to a screen reader.
                if (!captions)
                    bar->widgetForAction(action)->setAccessibleName(action->toolTip());
                if (entry.style == ButtonDef::DropDown) {
                    action->setMenu(new QMenu(bar));
                    // With this popup mode, clicking the button triggers the action and the arrow
                    // opens the menu.
                    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                        button->setPopupMode(QToolButton::MenuButtonPopup);
                }
            }
            action->setObjectName(key);
        }
    };
    m_commandBar = new QToolBar(this);
    m_commandBar->setObjectName(QStringLiteral("Toolbar1"));
    m_commandBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    make(m_commandBar,
         {{"prev", "Précédent", "Individu précédent", ButtonDef::DropDown},
          {"suiv", "Suivant", "Individu suivant", ButtonDef::DropDown},
          {"place1", "", "", ButtonDef::Separator},
          {"add", "Nouveau", "Ajouter depuis la structure en cours", ButtonDef::DropDown},
          {"save", "Sauver", "Sauvegarde les propriétés en cours", ButtonDef::Plain},
          {"place2", "", "", ButtonDef::Separator},
          {"wizard", "Assistant", "Ouvre l'assistant d'édition", ButtonDef::DropDown},
          {"refresh", "Recharger", "Réinitialise les valeurs initiales", ButtonDef::DropDown},
          {"place3", "", "", ButtonDef::Separator},
          {"modeverticaldisplay", "Vertical", "Bascule en mode Vertical/Horizontal", ButtonDef::Check},
          {"modesinglenode", "Unique", "Déployer un Tableau à la fois", ButtonDef::Check},
          {"modecondensed", "Combiner", "Bascule en mode Combiner/Déployer", ButtonDef::Check}},
         true);
    // A "-" text gives a separator. The menu entries are named by key, but Button searches only
    // toolbar actions, so the "save" entry of the add menu does not clash with the "save" button.
    auto addEntries = [this](const QString& button, const QList<QPair<QString, QString>>& entries) {
        QMenu* menu = Button(button)->menu();
        for (const auto& [key, text] : entries) {
            QAction* entry = text == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(text);
            entry->setObjectName(key);
        }
    };
    addEntries(QStringLiteral("add"), {{QStringLiteral("load"), QStringLiteral("Depuis un modèle")},
                                       {QStringLiteral("save"), QStringLiteral("Enregistrer le modèle en cours")}});
    addEntries(QStringLiteral("wizard"), {{QStringLiteral("wzvalid"), QStringLiteral("Les champs invalides")},
                                          {QStringLiteral("wznull"), QStringLiteral("Les champs nuls")},
                                          {QStringLiteral("wztabs"), QStringLiteral("Tous les champs")},
                                          {QString(), QStringLiteral("-")},
                                          {QStringLiteral("import"), QStringLiteral("Importer")}});
    addEntries(QStringLiteral("refresh"), {{QStringLiteral("champ"), QStringLiteral("le Champ")},
                                           {QStringLiteral("record"), QStringLiteral("l'enregistrement")},
                                           {QStringLiteral("indiv"), QStringLiteral("l'individu")}});
    connect(Button(QStringLiteral("prev")), &QAction::triggered, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("prev")); });
    connect(Button(QStringLiteral("suiv")), &QAction::triggered, this,
            [this] { Toolbar1_ButtonClick(QStringLiteral("suiv")); });

    m_nodeBar = new QToolBar(this);
    m_nodeBar->setObjectName(QStringLiteral("Toolbar2"));
    m_nodeBar->setMovable(false);
    make(m_nodeBar,
         {{"ajouter", "", "Nouvel élément au noeud sélectionné", ButtonDef::Plain},
          {"delete", "", "Supprimer le noeud sélectionné", ButtonDef::Plain},
          {"", "", "", ButtonDef::Separator},
          {"parent", "", "Accéder au noeud parent", ButtonDef::Plain},
          {"placeh", "", "", ButtonDef::Placeholder},
          {"lock", "", "Verrouiller/Deverrouiller le noeud sélectionné", ButtonDef::Check}},
         false);
}

void Form7::buildMenu()
{
    m_menuEdit = new QMenu(QStringLiteral("test"), this);
    m_menuEdit->setObjectName(QStringLiteral("MenuEdit"));
    m_menuAdd = m_menuEdit->addMenu(QStringLiteral("Ajouter"));
    m_menuAdd->setObjectName(QStringLiteral("Menuadd"));
    // One entry per module but the individuals; a plug-in module whose library did not
    // connect, or a module without fields, cannot be added to.
    for (size_t i = 1; i < TabAddins.size(); ++i) {
        const QString module = TabAddins[i].NomModule;
        QAction* entry = m_menuAdd->addAction(module);
        entry->setObjectName(QStringLiteral("mnuadd"));
        bool enabled = !ModuleLockable(module);
        if (enabled) {
            const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(module);
            enabled = fields && fields->Count() > 0;
        }
        entry->setEnabled(enabled);
        // The index is the entry's position in m_mnuadd, which is one less than its TabAddins
        // index. For example, TabAddins[3] gives mnuadd_Click(2).
        const int index = int(m_mnuadd.size());
        connect(entry, &QAction::triggered, this, [this, index] { mnuadd_Click(index); });
        m_mnuadd << entry;
    }
    m_menuAdd->addSeparator();
    m_mnuwizard = m_menuAdd->addAction(QStringLiteral("&Ajouter via l'assistant"));
    m_mnuwizard->setObjectName(QStringLiteral("mnuwizard"));
    m_mnuwizard->setCheckable(true);
    m_menuEdit->addSeparator();
    m_mnudelete = m_menuEdit->addAction(QStringLiteral("&Supprimer"));
    m_mnudelete->setObjectName(QStringLiteral("mnudelete"));
    m_mnudelete->setShortcut(QKeySequence::Delete);
    connect(m_mnudelete, &QAction::triggered, this, [this] { mnudelete_Click(1); });
    // "Affecter à" and its separator start hidden.
    m_mnucurrentSeparator = m_menuEdit->addSeparator();
    m_mnucurrentSeparator->setVisible(false);
    m_mnucurrent = m_menuEdit->addAction(QStringLiteral("Affecter à"));
    m_mnucurrent->setVisible(false);
    m_mnucurrent->setObjectName(QStringLiteral("mnucurrent"));
    m_mnucurrent->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(m_mnucurrent, &QAction::triggered, this, [this] { mnucurrent_Click(1); });
}

// Searches the command bar first, then the node bar; the first action with that object name wins,
// and null is returned when none has it.
QAction* Form7::Button(const QString& key) const
{
    for (QToolBar* bar : {m_commandBar, m_nodeBar}) {
        if (!bar)
            continue;
        for (QAction* action : bar->actions())
            if (action->objectName() == key)
                return action;
    }
    return nullptr;
}

bool Form7::buttonChecked(const QString& key) const
{
    QAction* button = Button(key);
    return button && button->isChecked();
}

QTreeWidgetItem* Form7::node(const QString& key) const
{
    return m_tree->Node(key);
}

void Form7::setNodeChecked(QTreeWidgetItem* item, bool checked)
{
    m_tree->SetNodeChecked(item, checked);
}

QTreeWidgetItem* Form7::rootNode() const
{
    return m_tree->Root();
}

FrmPopup* Form7::PopupEditor() const
{
    return Popup;
}

// ---------------------------------------------------------------- opening and history

bool Form7::EditItems(const QString& NomModule, const QString& sIDItems, qint32 IDGabarit)
{
    const QStringList ids = sIDItems.isEmpty() ? QStringList() : sIDItems.split(QLatin1Char(','));
    // New records: from a stored template, or a new individual with, for another module, a
    // new record of that module below it.
    QString newRecords;
    // A template id of 1 or more loads the stored text, and an empty text makes the whole call
    // fail.
    if (IDGabarit >= 1) {
        qint32 id = IDGabarit;
        QString objet, module, nom;
        PropertyByID(id, objet, module, nom, newRecords, false);
        if (newRecords.isEmpty())
            return false;
    } else if (LeadingID(sIDItems.trimmed()) <= 0) {
        // For a module X this gives "1-Individus;1-Individus\2-X", the same head form that
        // EntryTemplates::Text writes.
        newRecords = NomModule == kIndividus
                         ? QStringLiteral("1-Individus")
                         : QStringLiteral("1-Individus;1-Individus\\2-") + NomModule;
    }
    int first = newRecords.isEmpty() ? -1 : 0;
    if (!newRecords.isEmpty())
        NewFromModele(newRecords);
    // The loop stops at the first id that loads. With new records first is already 0, so no listed
    // record is loaded.
    for (int i = 0; i < ids.size() && first < 0; ++i) {
        const qint32 id = LeadingID(ids[i].trimmed());
        if (!RecordHasValue(NomModule, id))
            continue;
        bool ok = false;
        LoadIndividu(NomModule, id, ok);
        if (ok)
            first = i;
    }
    if (first < 0)
        return false;
    show();
    placeInArea();
    QList<qint32> individus;
    // The history gets each record's individual once, in list order, starting from the record that
    // loaded. Individuals that are not positive are skipped.
    for (int i = first; i < ids.size(); ++i) {
        const qint32 individu = RecordIndividu(NomModule, LeadingID(ids[i].trimmed()));
        if (individu > 0 && !individus.contains(individu))
            individus << individu;
    }
    for (qint32 individu : individus) {
        QCoreApplication::processEvents();
        int index = -1;
        AddHistory(kIndividus, individu, index);
    }
    m_history.setIndex(0);
    RefreshNavigation();
    return true;
}

qint32 Form7::CurrentIndividu()
{
    QTreeWidgetItem* root = rootNode();
    if (!root)
        return 0;
    const QString key = NodeKey(root);
    // A root key starting with 'N' marks an individual not yet stored, so 0 is returned.
    return key.startsWith(QLatin1Char('N')) ? 0 : LeadingID(key);
}

void Form7::Activate()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    // Inside an MDI area the subwindow frame is activated and raised; otherwise the widget itself
    // is.
    QWidget* window = frame ? static_cast<QWidget*>(frame) : this;
    window->show();
    window->raise();
    window->activateWindow();
    setFocus();
}

void Form7::LoadIndividu(const QString& module, qint32 id, bool& ok)
{
    Busy = true;
    // Example: id 57 in module "X" gives "57-X", the form of the tree's node keys.
    const QString key = QString::number(id) + QLatin1Char('-') + module;
    // When the record's node is already in the tree, the tree is not rebuilt and the record is
    // only selected.
    if (!node(key)) {
        // A record without individual leaves the individual on screen as it was, so that
        // "Affecter à" and saving still address it.
        const qint32 individu = RecordIndividu(module, id);
        // Busy is cleared on this early return as well as at the end.
        if (individu < 1) {
            ok = false;
            Busy = false;
            return;
        }
        if (Popup)
            Popup->hide();
        IDIndividu = individu;
        Query.reset();
        bindQuery();
        CurrentKey.clear();
        Items.clear();
        QTreeWidgetItem* root = m_tree->NewRoot(IDIndividu);
        const QString rootKey = NodeKey(root);
        LoadChildNodes();
        setNodeChecked(root, true);
        root->setExpanded(true);
        {
            QuietTree quiet(*m_tree);
            root->sortChildren(0, Qt::AscendingOrder);
        }
        m_grid->rows().clear();
        m_grid->setUpdatesEnabled(false);
        QString rootField = rootKey;
        LoadNodeEditions(rootKey);
        FillGrid(rootField, false);
        m_grid->setUpdatesEnabled(true);
        // A record other than the individual also has its node checked.
        if (key != rootKey)
            setNodeChecked(node(key), true);
        m_images->Clear();
    }
    ok = true;
    RefreshCurrentMarks();
    if (QTreeWidgetItem* asked = node(key)) {
        m_tree->setCurrentItem(asked);
        m_tree->scrollToItem(asked);
        asked->setExpanded(true);
        // The click handler fills the grid for the node before TabStrip1_Click runs.
        TreeView1_NodeClick(asked);
        TabStrip1_Click();
    }
    Busy = false;
}

void Form7::AddHistory(const QString& module, qint32 id, int& index)
{
    m_history.Add(module, id, index);
}

void Form7::RemoveHistory(int index)
{
    m_history.Remove(index);
}

// ---------------------------------------------------------------- tree

void Form7::LoadChildNodes()
{
    // Entry 0 of TabAddins is skipped; each other module adds its records linked to the current
    // individual.
    for (size_t i = 1; i < TabAddins.size(); ++i) {
        const QString module = TabAddins[i].NomModule;
        AddChildNodes(module, SQLChildIDs(kIndividus, QString::number(IDIndividu), module, false));
    }
}

void Form7::AddChildNodes(const QString& module, const QString& IDs)
{
    m_tree->AddChildNodes(module, IDs);
}

void Form7::RefreshCurrentMarks()
{
    QTreeWidgetItem* root = rootNode();
    const auto found = root ? Items.find(NodeKey(root)) : Items.end();
    const bool read = found != Items.end() && found->second;
    // Only when the root's field set is loaded does CurEditions switch to it; otherwise the tree's
    // marks are refreshed with null.
    if (read)
        CurEditions = found->second;
    m_tree->MarkLinkedRecords(read ? found->second.get() : nullptr);
}

void Form7::RefreshIndividuLinks()
{
    QTreeWidgetItem* root = rootNode();
    if (!root)
        return;
    const auto found = Items.find(NodeKey(root));
    if (found == Items.end() || !found->second)
        return;
    for (const auto& field : found->second->items()) {
        if (field->ctype() != ct_lsliens)
            continue;
        // Query is set to each link field in turn so that PaintItemRow repaints that field's row.
        // Query is left on the last link field.
        Query = field;
        const qint32 v = IndividuFieldValue(CurrentIndividu(), field->NomModule());
        field->ChpEdition()->setValue(v > 0 ? Variant(v) : Variant::null());
        // The value is read back from the individual, so it is marked as not changed.
        field->ChpEdition()->Changed = false;
        PaintItemRow();
    }
    root->setText(0, NodeText(kIndividus, CurrentIndividu()));
    RefreshCurrentMarks();
}

void Form7::mnucurrent_Click(int)
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (!selected)
        return;
    const QString m = NodeImageKey(selected);
    const QString key = NodeKey(selected);
    // A new record has no identifier yet: the individual's link is cleared.
    const qint32 n = key.startsWith(QLatin1Char('N')) ? 0 : LeadingID(key);
    IndividuFieldsList(IDIndividu, m, n);
    RefreshIndividuLinks();
    TreeView1_NodeClick(m_tree->currentItem());
}

void Form7::TreeView1_NodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    m_tree->setFocus();
    // Outside condensed mode the root node is kept checked.
    if (QTreeWidgetItem* root = rootNode(); root && !IsCondensed()) {
        setNodeChecked(root, true);
    }
    // The module and column are taken before the reload, so the pop-up can look for the same field
    // afterwards.
    const QString module = CurrentItem->NomModule();
    const QString column = Query ? Query->champ() : QString();
    m_tree->setCurrentItem(item);
    m_tree->show();
    m_grid->setUpdatesEnabled(false);
    QString key = NodeKey(item);
    LoadNodeEditions(key);
    FillGrid(key, true);
    m_grid->setUpdatesEnabled(true);
    // The pop-up editor follows to the same field of the record now shown.
    if (Popup && Popup->isVisible()) {
        const std::shared_ptr<Cl_Edition> same =
            CurrentItem->NomModule() == module && CurEditions ? CurEditions->Item(CurEditions->Index(column)) : nullptr;
        if (!same) {
            Popup->hide();
        } else {
            ShowItem(ItemRow(same->key()), false);
            Picture2_MouseDown();
        }
    }
}

void Form7::TreeView1_NodeCheck(QTreeWidgetItem* item)
{
    // The root ignores check changes.
    if (!item || item == rootNode())
        return;
    m_tree->setCurrentItem(item);
    m_grid->setUpdatesEnabled(false);
    QString key = NodeKey(item);
    // Checking a node loads its section into the grid; unchecking removes its header row.
    if (item->checkState(0) == Qt::Checked)
        LoadNodeEditions(key);
    else
        CloseNode(key);
    FillGrid(key, true);
    m_grid->setUpdatesEnabled(true);
}

bool Form7::IsCondensed() const
{
    return buttonChecked(QStringLiteral("modecondensed"));
}

void Form7::RefreshNavigation()
{
    // With an empty history the prev and next buttons and menus are left as they are.
    if (m_history.isEmpty())
        return;
    m_history.FillMenus(*Button(QStringLiteral("prev"))->menu(), *Button(QStringLiteral("suiv"))->menu());
    Button(QStringLiteral("prev"))->setEnabled(m_history.HasPrevious());
    Button(QStringLiteral("suiv"))->setEnabled(m_history.HasNext());
}

void Form7::GoToHistory(int index)
{
    // The save check comes first and may refuse the move; an index not in the history is ignored
    // after it.
    if (!SavedItem(true, QStringLiteral("ALL")))
        return;
    if (!m_history.Contains(index))
        return;
    m_history.setIndex(index);
    const HistoryEntry entry = m_history.Entry(index);
    bool ok = false;
    LoadIndividu(entry.Module, entry.ID, ok);
    RefreshNavigation();
}

// ---------------------------------------------------------------- field sets

void Form7::LoadNodeEditions(const QString& key)
{
    const int found = ItemRow(key);
    // A key that already has a field row past the fixed rows is already shown, so nothing is
    // loaded.
    if (found > GridFixedRows() && RowTag(found) != kHeaderTag)
        return;
    const QString module = ModuleOfKey(key);
    const qint32 id = key.startsWith(QLatin1Char('N')) ? 0 : LeadingID(key);
    CurrentItem->setLocked(false);
    CurrentItem->setNomModule(module);
    CurrentItem->setIDIndividu(IDIndividu);
    CurrentItem->setIDItem(id);
    const auto entry = Items.find(key);
    // A field set already in Items is reused, so unsaved edits survive moving between nodes.
    if (entry != Items.end()) {
        CurEditions = entry->second;
    } else {
        auto tab = std::make_shared<Cl_Editions>();
        // New records, whose id is 0, get ModeEdit 1; FillGrid adds date rows only when ModeEdit
        // is below 1.
        tab->ModeEdit = CurrentItem->IDItem() == 0 ? 1 : 0;
        CurrentItem->GetTabEdition(tab);
        CurEditions = tab;
        // A node whose module yields no fields is closed and removed from the tree, and
        // CurEditions is left as an empty set.
        if (!tab || tab->Count() == 0) {
            CloseNode(key);
            delete node(key);
            CurEditions = std::make_shared<Cl_Editions>();
            return;
        }
        Items[key] = tab;
    }
    CurrentItem->setLocked(IsRecordLocked(module, id));
    QTreeWidgetItem* item = node(key);
    placeSectionHeader(key, item);
    if (item && !IsCondensed()) {
        setNodeChecked(item, true);
    }
    // The lock picture of the header comes with the lock commands; the state is shown now.
    if (CurrentItem->Locked()) {
        const int header = NodeRow(key);
        if (header >= GridFixedRows())
            m_grid->rows().change(header, [](FieldRow& row) { row.cells[1].picture = QStringLiteral("PictLocked"); });
    }
    RefreshNodeState(key);
}

void Form7::RefreshNodeState(const QString& key)
{
    QTreeWidgetItem* item = node(key);
    if (!item)
        return;
    const auto entry = Items.find(key);
    // A node with no set in Items counts as valid and unchanged.
    const bool changed = entry != Items.end() && entry->second && entry->second->Changed();
    const bool valid = entry == Items.end() || !entry->second || entry->second->valid();
    QFont font = item->font(0);
    if (font.bold() != changed) {
        font.setBold(changed);
        item->setFont(0, font);
    }
    QColor colour = QApplication::palette().color(QPalette::WindowText);
    // Red for an invalid set takes precedence over the grey of a locked record; otherwise the
    // window's text colour is used.
    if (valid && IsRecordLocked(NodeImageKey(item), LeadingID(key)))
        colour = QColor(QRgb(kLockedGrey));
    if (!valid)
        colour = QColor(Qt::red);
    // The font and colour are only assigned when they differ.
    if (item->foreground(0).color() != colour)
        item->setForeground(0, colour);
    m_grid->rows().change(ItemRow(key), [changed](FieldRow& header) {
        header.cells[1].bold = changed;
        header.cells[2].bold = changed;
    });
}

void Form7::CopyMarks(const QString& fromKey, const QString& toKey)
{
    const auto to = Items.find(toKey);
    const auto from = Items.find(fromKey);
    if (to == Items.end() || from == Items.end() || !to->second || !from->second)
        return;
    // Only marked fields are copied, and column names are compared without case. Marks are only
    // ever added to the target set, never removed.
    for (const auto& field : from->second->items()) {
        if (!(field->MenuFlags() & cf_Marked))
            continue;
        for (const auto& target : to->second->items()) {
            if (target->champ().compare(field->champ(), Qt::CaseInsensitive) != 0)
                continue;
            Query = target;
            target->setMenuFlags(target->MenuFlags() | cf_Marked);
            PaintItemRow();
            break;
        }
    }
}

// ---------------------------------------------------------------- field grid

int Form7::RowTag(int row) const
{
    return m_grid->tag(row);
}

QString Form7::RowItemKey(int row) const
{
    return m_grid->row(row).key;
}

QString Form7::RowNodeKey(int row) const
{
    return m_grid->row(row).nodeKey;
}

int Form7::ItemRow(const QString& key) const
{
    return m_grid->itemRow(key);
}

int Form7::NodeRow(const QString& key) const
{
    return m_grid->nodeRow(key);
}

int Form7::ModuleRow(const QString& key) const
{
    return m_grid->moduleRow(key);
}

bool Form7::IsCollapsed(const QString& key) const
{
    return m_grid->isCollapsed(key);
}

void Form7::placeSectionHeader(const QString& key, QTreeWidgetItem* item)
{
    // Condensed mode shares one header per module; otherwise each node has its own header.
    int row = IsCondensed() ? ModuleRow(key) : NodeRow(key);
    if (row < 0) {
        // The individual's header is always the top row.
        row = ModuleOfKey(key) == kIndividus ? GridFixedRows() : m_grid->rowCount();
        m_grid->rows().insertRow(row, FieldRow());
    }
    m_grid->writeHeader(row, key, item ? item->text(0) : key, item && item->font(0).bold());
    m_grid->setPicture(row, 0, IsCollapsed(key) ? QStringLiteral("PictPlus") : QStringLiteral("PictMoins"));
    if (m_grid->currentRow() >= 0)
        SetHeaderButtons(key);
    AdjustRowHeights(m_grid->currentRow());
}

// The key is passed by reference because it may be replaced by the header row's item key.
void Form7::FillGrid(QString& key, bool selectFirst)
{
    if (QAction* wizard = Button(QStringLiteral("wizard")))
        wizard->setEnabled(false);
    if (QAction* refresh = Button(QStringLiteral("refresh")))
        refresh->setEnabled(false);
    if (buttonChecked(QStringLiteral("modesinglenode")))
        for (int i = 1; QTreeWidgetItem* item = NodeAtIndex(*m_tree, i); ++i)
            CollapseNode(NodeKey(item));
    HideEditors();
    SetCurrentItem(key);
    int offset = 0;
    // A collapsed section is opened by inserting its fields below the header. Example: with the
    // header at row 5 and three fields, the fields go to rows 6–8, and for a stored record the
    // modification and creation dates go to rows 9 and 10.
    if (IsCollapsed(key)) {
        if (CurEditions && NodeRow(key) >= GridFixedRows()) {
            const int h = NodeRow(key);
            key = RowItemKey(h);
            const int first = h + 1;
            qint32 widest = 0;
            for (int i = 0; i < CurEditions->Count(); ++i) {
                Query = CurEditions->Item(i);
                const int row = first + i;
                widest = qMax(widest, m_grid->insertField(row, *Query, key, i));
                PaintItemRow();
                AdjustRowHeights(row);
            }
            if (CurEditions->ModeEdit < 1) {
                const QString module = CurEditions->NomModule;
                const qint32 id = CurEditions->IDItem;
                const int row = first + CurEditions->Count();
                widest = qMax(widest, m_grid->insertDateRow(row, RowKind::DateModify, key,
                                                            QStringLiteral("Date modification"),
                                                            RecordDateModify(module, id)));
                widest = qMax(widest, m_grid->insertDateRow(row + 1, RowKind::DateCreate, key,
                                                            QStringLiteral("Date création"),
                                                            RecordDateCreate(module, id)));
            }
            m_grid->setWidestCaption(widest);
            // The widest caption, less 200, is converted with TwipsToPixelsX to size column 1.
            m_grid->setColumnWidth(1, qMax(0, TwipsToPixelsX(widest - 200)));
            m_grid->setPicture(h, 0, QStringLiteral("PictMoins"));
            AutoFitColumns();
            // An offset of 1 selects the first row below the header. A collapsed section that
            // could not be opened keeps offset 0, so the header itself is selected.
            offset = 1;
        }
    } else {
        offset = 1;
    }
    if (selectFirst) {
        const int row = ItemRow(key) + offset;
        if (row >= 0 && row < m_grid->rowCount())
            ShowItem(row, false);
    }
}

void Form7::CollapseNode(const QString& key)
{
    // Does nothing for a section that is already collapsed or that has no header row.
    if (IsCollapsed(key))
        return;
    const int h = NodeRow(key);
    if (h < GridFixedRows())
        return;
    m_grid->collapseSection(h);
}

void Form7::CloseNode(const QString& key)
{
    if (NodeRow(key) < GridFixedRows())
        return;
    // Collapsing first removes the field rows, so NodeRow is read again for the header to remove.
    CollapseNode(key);
    m_grid->rows().removeRow(NodeRow(key));
    if (QTreeWidgetItem* item = node(key); item && !IsCondensed()) {
        setNodeChecked(item, false);
    }
}

void Form7::PaintItemRow()
{
    if (!Query)
        return;
    const int row = ItemRow(Query->key());
    // Header rows and rows at or above the first fixed row are skipped.
    if (row <= GridFixedRows() || RowTag(row) == kHeaderTag)
        return;
    m_grid->paintField(row, *Query, CurrentItem->Locked());
}

void Form7::SetHeaderButtons(const QString& key)
{
    const QString picture = IsCondensed() ? QStringLiteral("PictArrows") : QStringLiteral("PictClose");
    // An empty key sets the header buttons for rows 1 through the last row.
    if (key.isEmpty())
        m_grid->setHeaderButtons(1, m_grid->rowCount() - 1, picture);
    else
        m_grid->setHeaderButtons(NodeRow(key), NodeRow(key), picture);
}

void Form7::AutoFitColumns()
{
    m_grid->autoFitColumns();
}

void Form7::FitValueColumn()
{
    m_grid->fitValueColumn();
}

void Form7::AdjustRowHeights(int row)
{
    m_grid->adjustRowHeights(row);
    // Clears Busy as a side effect, so a busy period set by a caller ends at the first row fit.
    Busy = false;
}

void Form7::SetCurrentItem(const QString& key)
{
    // Both are reset first, so they stay null when the key has no row past the fixed rows or no
    // field set.
    CurEditions.reset();
    Query.reset();
    const int row = ItemRow(key);
    if (row < GridFixedRows())
        return;
    m_grid->setCurrentCell(row, qMax(1, m_grid->currentColumn()));
    const QString headerKey = RowItemKey(NodeRow(key));
    // The key's own set is looked up first, then the set of its section header.
    auto entry = Items.find(key);
    if (entry == Items.end())
        entry = Items.find(headerKey);
    if (entry == Items.end() || !entry->second)
        return;
    CurEditions = entry->second;
    if (QTreeWidgetItem* item = node(headerKey); item && !IsCondensed()) {
        setNodeChecked(item, true);
    }
    CurrentItem->setIDIndividu(CurEditions->IDIndividu);
    CurrentItem->setIDItem(CurEditions->IDItem);
    CurrentItem->setNomModule(CurEditions->NomModule);
    CurrentItem->setLocked(IsRecordLocked(CurEditions->NomModule, CurEditions->IDItem));
    // A header row leaves Query null.
    if (RowTag(row) != kHeaderTag)
        Query = CurEditions->Item(RowItemKey(row));
}

void Form7::ShowHelpLine(const QString& key)
{
    // An empty key keeps the current selection.
    if (!key.isEmpty())
        SetCurrentItem(key);
    const HelpLine line = HelpLineOf(Query.get(), CurrentItem->Locked(), RowTag(m_grid->currentRow()),
                                     QApplication::palette().color(QPalette::WindowText));
    QPalette palette = m_help->palette();
    palette.setColor(QPalette::WindowText, line.colour);
    m_help->setPalette(palette);
    m_help->setText(line.text);
}

// ---------------------------------------------------------------- layout

namespace {

// Sets a control's geometry in one move; a negative size leaves it where it was.
void place(QWidget* control, int left, int top, int width, int height)
{
    if (width >= 0 && height >= 0)
        control->setGeometry(left, top, width, height);
}

} // namespace

void Form7::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form7::Form_Resize()
{
    const int SW = width();
    const int SH = height();
    const int TOP = ToolbarsHeight;
    const int BOTTOM = Picture3Height;
    SplitterBar* H = m_hslider;
    SplitterBar* V = m_vslider;
    const int toolbar1 = m_commandBar->sizeHint().height();
    place(m_commandBar, 0, 0, SW, toolbar1);
    place(m_nodeBar, 0, toolbar1, SW, m_nodeBar->sizeHint().height());
    place(V, V->x(), V->y(), V->width(), SH - TOP - BOTTOM);
    place(H, H->x(), H->y(), SW - 2 * H->x(), H->height());
    // Example in vertical mode with SW=800, SH=600, TOP=60, BOTTOM=29, H.x=7 and a 10-pixel V at
    // (224, 60): the tree gets (7, 60, 217, 511) and the tabs get (234, 60, 559, 511).
    const bool vertical = ModeVerticalDisplay();
    V->setVisible(vertical);
    H->setVisible(!vertical);
    if (vertical) {
        place(m_tree, H->x(), TOP, V->x() - H->x(), V->height());
        place(m_tabs, V->x() + V->width(), V->y(), SW - H->x() - V->x() - V->width(), SH - V->y() - BOTTOM);
    } else {
        place(m_tree, H->x(), TOP, H->width(), H->y() - TOP);
        place(m_tabs, H->x(), H->y() + H->height(), H->width(), SH - H->y() - H->height() - BOTTOM);
    }
    place(m_help, H->x(), SH - BOTTOM, SW - 2 * H->x(), BOTTOM);
    // The page layout is activated so that the grid has its new width before that width is read
    // below.
    if (QWidget* page = m_tabs->currentWidget(); page && page->layout())
        page->layout()->activate();
    // Columns and row heights are fitted again only when the grid's width changed.
    const int gridWidth = m_grid->width();
    if (gridWidth == LastGridWidth)
        return;
    LastGridWidth = gridWidth;
    m_grid->setColumnWidth(
        2, qMax(0, gridWidth - m_grid->columnWidth(1) - m_grid->columnWidth(0) - m_grid->columnWidth(3) - 20));
    AdjustRowHeights(0);
}

void Form7::pressBar(SplitterBar* bar, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // The bar is raised so it stays above the panes while it is dragged.
    bar->raise();
    bar->setDragging(true);
}

// The panes follow a bar only when it is let go.
void Form7::releaseBar(SplitterBar* bar, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    bar->setDragging(false);
    Form_Resize();
}

void Form7::HSlider_MouseDown(Qt::MouseButton button)
{
    pressBar(m_hslider, button);
}

void Form7::HSlider_MouseMove(Qt::MouseButtons buttons, int y)
{
    if (!(buttons & Qt::LeftButton))
        return;
    // A move beyond a limit is ignored as a whole: the bar stays where it was.
    const int top = m_hslider->y() + y;
    if (top < TwipsToPixelsY(1500) || top > height() - TwipsToPixelsY(2500))
        return;
    m_hslider->move(m_hslider->x(), top);
}

void Form7::HSlider_MouseUp(Qt::MouseButton button)
{
    releaseBar(m_hslider, button);
}

void Form7::VSlider_MouseDown(Qt::MouseButton button)
{
    pressBar(m_vslider, button);
}

void Form7::VSlider_MouseMove(Qt::MouseButtons buttons, int x)
{
    if (!(buttons & Qt::LeftButton))
        return;
    // x is the pointer offset within the bar; the same rule as the horizontal bar applies to the
    // left edge.
    const int left = m_vslider->x() + x;
    if (left < TwipsToPixelsX(2500) || left > width() - TwipsToPixelsX(3500))
        return;
    m_vslider->move(left, m_vslider->y());
}

void Form7::VSlider_MouseUp(Qt::MouseButton button)
{
    releaseBar(m_vslider, button);
}

// ---------------------------------------------------------------- closing

void Form7::closeEvent(QCloseEvent* event)
{
    // A refused save keeps the window open and does nothing else.
    if (!SavedItem(true, QStringLiteral("ALL"))) {
        event->ignore();
        return;
    }
    SetToSave(false);
    releasePopup();
    registry::OpenRecordEditors().Remove(this);
    event->accept();
}

void Form7::releasePopup()
{
    if (!Popup)
        return;
    Popup->hide();
    // When this window sits inside another, the pop-up moves to that top-level window; otherwise
    // it is given no parent. Its window flags are kept either way.
    QWidget* main = window() != this ? window() : nullptr;
    if (Popup->parentWidget() != main)
        Popup->setParent(main, Popup->windowFlags());
    Popup->hide();
}

void Form7::placeInArea()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || !frame->mdiArea())
        return;
    const QSize area = frame->mdiArea()->viewport()->size();
    // Example: a viewport of 800×600 and a frame of 900×500 at (50, 200) give a size of 800×500
    // and a position of (0, 100).
    const QSize size = frame->size().boundedTo(area);
    if (size != frame->size())
        frame->resize(size);
    frame->move(qBound(0, frame->x(), area.width() - size.width()), qBound(0, frame->y(), area.height() - size.height()));
}

void Form7::MSFlexGrid1_MouseMove(int row, int col)
{
    m_grid->viewport()->setCursor(PointerOfCode(m_grid->pointerAt(row, col, CurrentItem->Locked())));
}

registry::RecordEditorWindow* RecordEditorFactory::NewRecordEditor(QWidget* parent)
{
    // Each call makes a new editor owned by the given parent.
    return new Form7(parent);
}

} // namespace recordeditor
