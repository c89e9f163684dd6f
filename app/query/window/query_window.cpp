#include "query/window/query_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/colours_units.h"
#include "common/messages.h"
#include "common/list_helpers.h"
#include "editing/field.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "query/components/bulk_replace.h"
#include "query/components/module_field_tree.h"
#include "query/components/result_grid.h"
#include "query/components/tree_grid.h"
#include "query/window/builder_page.h"
#include "registry/host_services.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "widgets/browser_pieces.h"
#include "widgets/control_toolbar.h"
#include "widgets/frm_popup.h"
#include "widgets/search_combo.h"
#include "widgets/splitter_bar.h"
#include "widgets/window_placement.h"

namespace {

const QString kRequete = QStringLiteral("Requête");
const QString kBase = QStringLiteral("Base");
using registry::kIndividus;
const QString kData = QStringLiteral("data");
const QString kPicture = QStringLiteral("picture");
const QString kMap = QStringLiteral("map");
const QString kNewQuery = QStringLiteral("Nouvelle Requête");

querywindow::QueryWindowHost* host()
{
    return services::isInstalled<querywindow::QueryWindowHost>() ? services::get<querywindow::QueryWindowHost>()
                                                                 : nullptr;
}

QString tabKey(const QTabBar* strip, int index)
{
    return index < 0 ? QString() : strip->tabData(index).toString();
}

} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent), m_cbModule(new CbModule), m_definition(m_cbModule->Paths(), FlexGridH::NewStore())
{
    buildParts();
    buildBuilderPage();
    buildMenus();
    connectBuilderMenus();
    Form_Load();
}

Form1::~Form1()
{
    bindToolbar(false);
    // The builder page goes before the query it edits.
    delete m_builder;
}

// ---- parts and menus ----

void Form1::buildParts()
{
    setObjectName(QStringLiteral("Form1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false);
    layout->setMenuBar(m_menuBar);

    m_tabStrip2 = new QTabBar(this);
    m_tabStrip2->setObjectName(QStringLiteral("TabStrip2"));
    m_tabStrip2->setTabData(m_tabStrip2->addTab(QStringLiteral("Données")), kData);
    connect(m_tabStrip2, &QTabBar::currentChanged, this, [this] { TabStrip2_Click(); });

    m_requete = new Requete(this);
    m_requete->setObjectName(QStringLiteral("Requete1"));
    // Records changed or deleted elsewhere: every view is built again when next shown.
    connect(m_requete, &Requete::SelectedItemsChange, this, [this] { Requete1_SelectedItemsChange(); });

    m_tbData = new QWidget(this);
    m_tbData->setObjectName(QStringLiteral("tbData"));
    m_tbData->setAutoFillBackground(true);
    m_tbData->resize(600, 26);
    m_lblData = new QLabel(QStringLiteral("Afficher les:"), m_tbData);
    m_lblData->setGeometry(4, 4, 80, 20);
    m_combo1 = new QComboBox(m_tbData);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setGeometry(88, 2, 200, 22);
    m_check1 = new QCheckBox(QStringLiteral("Figer les champs"), m_tbData);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setGeometry(300, 2, 140, 22);
    connect(m_check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    m_tbPicture = new QWidget(this);
    m_tbPicture->setObjectName(QStringLiteral("tbPicture"));
    m_tbPicture->setAutoFillBackground(true);
    m_tbPicture->resize(600, 26);
    auto* label2 = new QLabel(QStringLiteral("Trier sur :"), m_tbPicture);
    label2->setGeometry(4, 4, 70, 20);
    m_combo2 = new QComboBox(m_tbPicture);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    m_combo2->setGeometry(78, 2, 200, 22);
    m_combo3 = new QComboBox(m_tbPicture);
    m_combo3->setObjectName(QStringLiteral("Combo3"));
    m_combo3->addItems({QStringLiteral("Croissant"), QStringLiteral("Décroissant")});
    m_combo3->setGeometry(284, 2, 120, 22);
    m_tbPicture->hide();

    m_tbMap = new QWidget(this);
    m_tbMap->setObjectName(QStringLiteral("tbMap"));
    m_tbMap->setAutoFillBackground(true);
    m_tbMap->resize(600, 26);
    m_tbMap->hide();

    connect(m_combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(m_combo2, &QComboBox::activated, this, [this] { LoadPictureView(); });
    connect(m_combo3, &QComboBox::activated, this, [this] { LoadPictureView(); });
}

QMenu* Form1::addTopMenu(const QString& name, const QString& caption)
{
    QMenu* menu = m_menuBar->addMenu(caption);
    menu->setObjectName(name);
    m_menus.insert(name, menu);
    return menu;
}

// Flags: h hidden, o off, t ticked, c can be ticked.
QAction* Form1::addEntry(QMenu* menu, const QString& array, const QString& caption, const char* flags,
                         const QKeySequence& shortcut)
{
    QAction* entry = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    const QByteArray marks(flags);
    entry->setVisible(!marks.contains('h'));
    entry->setEnabled(!marks.contains('o'));
    if (marks.contains('t') || marks.contains('c')) {
        entry->setCheckable(true);
        entry->setChecked(marks.contains('t'));
    }
    if (!shortcut.isEmpty()) {
        entry->setShortcut(shortcut);
        entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    m_arrays[array].append(entry);
    return entry;
}

QMenu* Form1::addSubmenu(QMenu* parent, const QString& array, const QString& caption, const QString& name)
{
    auto* submenu = new QMenu(caption, parent);
    submenu->setObjectName(name);
    QAction* entry = addEntry(parent, array, caption);
    entry->setMenu(submenu);
    m_menus.insert(name, submenu);
    return submenu;
}

void Form1::buildMenus()
{
    QMenu* lock = addTopMenu(QStringLiteral("MenuqLock"), QString());
    lock->menuAction()->setVisible(false);
    addEntry(lock, QStringLiteral("mnuqlock"), QStringLiteral("'Locked' uniquement"), "c");
    addEntry(lock, QStringLiteral("mnuqlock"), QStringLiteral("'UnLocked' uniquement"), "c");
    addEntry(lock, QStringLiteral("mnuqlock"), QStringLiteral("Etat indifférent"), "t");

    const QString fic = QStringLiteral("mnufic");
    QMenu* file = addTopMenu(QStringLiteral("MenuFic"), QStringLiteral("&Fichier"));
    addEntry(file, fic, QStringLiteral("&Nouvelle Requête"));
    addEntry(file, fic, QStringLiteral("Ouvrir une Requête"));
    addEntry(file, fic, QStringLiteral("-"));
    addEntry(file, fic, QStringLiteral("Enregistrer la Requête"));
    addEntry(file, fic, QStringLiteral("Enregistrer la Requête sous..."));
    addEntry(file, fic, QStringLiteral("-"));
    addEntry(file, fic, QStringLiteral("Exporter..."));
    addEntry(file, fic, QStringLiteral("-"));
    addEntry(file, fic, QStringLiteral("Répertoire des Images"));
    addEntry(file, fic, QStringLiteral("-"));
    addEntry(file, fic, QStringLiteral("Exporter la Carte"), "h");
    addEntry(file, fic, QStringLiteral("-"), "h");
    addEntry(file, fic, QStringLiteral("Mise en Page"), "o");
    QMenu* print = addSubmenu(file, fic, QStringLiteral("&Imprimer"), QStringLiteral("MenuPrint"));
    m_arrays[fic].last()->setEnabled(false);
    addEntry(print, QStringLiteral("mnuprint"), QStringLiteral("1 exemplaire par étiquette"));
    addEntry(print, QStringLiteral("mnuprint"), QStringLiteral("2 exemplaires"));
    addEntry(print, QStringLiteral("mnuprint"), QStringLiteral("N exemplaires"));
    addEntry(print, QStringLiteral("mnuprint"), QStringLiteral("-"), "h");
    addEntry(file, QStringLiteral("mnuend"), QStringLiteral("-"));
    addEntry(file, QStringLiteral("mnuend"), QStringLiteral("&Fermer la Requête"));
    addEntry(file, QStringLiteral("mnuend"), QStringLiteral("&Quitter"));

    const QString edition = QStringLiteral("mnuedition");
    QMenu* edit = addTopMenu(QStringLiteral("MenuEdition"), QStringLiteral("&Edition"));
    addEntry(edit, edition, QStringLiteral("&Copier"), "", QKeySequence(Qt::CTRL | Qt::Key_C));
    addEntry(edit, edition, QStringLiteral("Copier la &sélection"), "", QKeySequence(Qt::CTRL | Qt::Key_Q));
    addEntry(edit, edition, QStringLiteral("Copier &mise en forme"), "ho", QKeySequence(Qt::CTRL | Qt::Key_K));
    addEntry(edit, edition, QStringLiteral("-"));
    QMenu* selection = addSubmenu(edit, edition, QStringLiteral("Sélection"), QStringLiteral("MenuSel1"));
    const QString sel = QStringLiteral("mnusel1");
    addEntry(selection, sel, QStringLiteral("Créer un &raccourci"), "h");
    addEntry(selection, sel, QStringLiteral("&Ouvrir la sélection"), "", QKeySequence(Qt::CTRL | Qt::Key_O));
    addEntry(selection, sel, QStringLiteral("-"));
    addEntry(selection, sel, QStringLiteral("&Nouvelle sélection flottante"), "", QKeySequence(Qt::CTRL | Qt::Key_N));
    addEntry(selection, sel, QStringLiteral("&Ajouter à la sélection flottante"), "", QKeySequence(Qt::CTRL | Qt::Key_P));
    addEntry(selection, sel, QStringLiteral("&Soustraire de la sélection flottante"), "",
             QKeySequence(Qt::CTRL | Qt::Key_M));
    addEntry(edit, edition, QStringLiteral("Sélectionner &tout"), "", QKeySequence(Qt::CTRL | Qt::Key_A));
    addEntry(edit, edition, QStringLiteral("-"));
    addEntry(edit, edition, QStringLiteral("&Remplacer"));
    addEntry(edit, edition, QStringLiteral("&Atteindre"));
    addEntry(edit, edition, QStringLiteral("-"));
    addEntry(edit, edition, QStringLiteral("Statistiques"));

    const QString vue = QStringLiteral("mnuvue");
    QMenu* view = addTopMenu(QStringLiteral("MenuVue"), QStringLiteral("&Affichage"));
    addEntry(view, vue, QStringLiteral("Mode &Exécution"), "c");
    addEntry(view, vue, QStringLiteral("Mode &Création"), "c");
    addEntry(view, vue, QStringLiteral("-"));
    QMenu* explore = addSubmenu(view, vue, QStringLiteral("Exploration"), QStringLiteral("MenuNav"));
    addEntry(explore, QStringLiteral("mnunav"), QStringLiteral("Données"), "c");
    addEntry(view, vue, QStringLiteral("-"));
    QMenu* fields = addSubmenu(view, vue, QStringLiteral("&Charger les champs..."), QStringLiteral("MenuLsChamps"));
    addEntry(fields, QStringLiteral("mnulsChamps"), QStringLiteral("Depuis une &Requête"));
    addEntry(fields, QStringLiteral("mnulsChampsModule"), QStringLiteral("-"));
    addEntry(fields, QStringLiteral("mnulsChampsModule"), QStringLiteral("depuis la &Base"));
    addEntry(fields, QStringLiteral("mnulsChampsPicture"), QString(), "hc");
    addEntry(fields, QStringLiteral("mnulsChampsCarte"), QString(), "hc");
    addEntry(fields, QStringLiteral("septmp"), QStringLiteral("-"));
    addEntry(view, vue, QStringLiteral("-"));
    addEntry(view, vue, QStringLiteral("Modèles des fiches"), "h");
    addEntry(view, vue, QStringLiteral("Cartes de Distribution"), "h");
    addEntry(view, vue, QStringLiteral("-"), "h");
    addEntry(view, vue, QStringLiteral("&Rafraîchir"));
    addEntry(view, vue, QStringLiteral("Rafraïchir la &Sélection"));

    QMenu* map = addTopMenu(QStringLiteral("MenuMap"), QStringLiteral("&Carte"));
    const QString node = QStringLiteral("MnuNode");
    addEntry(map, node, QStringLiteral("Afficher les &Localités"), "t");
    addEntry(map, node, QStringLiteral("Afficher la &sélection"), "t");
    addEntry(map, node, QStringLiteral("-"));
    QMenu* zoom = addSubmenu(map, node, QStringLiteral("Zoom"), QStringLiteral("MenuZoom"));
    addEntry(zoom, QStringLiteral("MnuZoom"), QStringLiteral("Zoom A&rrière"));
    addEntry(zoom, QStringLiteral("MnuZoom"), QStringLiteral("Zoom A&vant"));
    addEntry(zoom, QStringLiteral("MnuZoom"), QStringLiteral("Zoom &Fenêtre"), "h");
    addEntry(zoom, QStringLiteral("MnuZoom"), QStringLiteral("Zoom &Carte"));
    addEntry(zoom, QStringLiteral("MnuZoom"), QStringLiteral("Zoom &Région"));
    addEntry(map, node, QStringLiteral("-"));
    QMenu* colours = addSubmenu(map, node, QStringLiteral("&Couleurs"), QStringLiteral("MenuCouleur"));
    addEntry(colours, QStringLiteral("mnucouleur"), QStringLiteral("des &points"));
    addEntry(colours, QStringLiteral("mnucouleur"), QStringLiteral("des &bordures"), "h");
    addEntry(colours, QStringLiteral("mnucouleur"), QStringLiteral("de la &sélection"));
    QMenu* points = addSubmenu(map, node, QStringLiteral("&Points"), QStringLiteral("MenuPts"));
    addEntry(points, QStringLiteral("mnupts"), QStringLiteral("Croix"), "t");
    addEntry(points, QStringLiteral("mnupts"), QStringLiteral("Cercle"), "c");
    addEntry(points, QStringLiteral("mnupts"), QStringLiteral("Carré"), "c");
    addEntry(points, QStringLiteral("mnupts"), QStringLiteral("Triangle"), "c");
    addEntry(points, QStringLiteral("mnupts"), QStringLiteral("Losange"), "c");
    addEntry(map, node, QStringLiteral("-"), "h");
    addEntry(map, node, QStringLiteral("&Carte"), "ho");

    const QString run = QStringLiteral("mnurun");
    QMenu* data = addTopMenu(QStringLiteral("MenuRun"), QStringLiteral("&Données"));
    QMenu* sort = addSubmenu(data, run, QStringLiteral("Trier"), QStringLiteral("MenuSort"));
    addEntry(sort, QStringLiteral("mnusort"), QStringLiteral("< Aucun Tri >"), "c");
    addEntry(sort, QStringLiteral("mnusort"), QStringLiteral("Croissant"), "c");
    addEntry(sort, QStringLiteral("mnusort"), QStringLiteral("Décroissant"), "c");
    for (const char* caption : {"-", "Masquer le champ", "-", "Filtrer sur sélection", "Filtrer hors sélection",
                                "Filtrer sur...", "Filtrer sur l'&individu", "Filtrer hors individu", "-",
                                "Dénombrer le champ", "Fusionner le champ", "-", "&Propriétés"})
        addEntry(data, run, QString::fromUtf8(caption));

    QMenu* picture = addTopMenu(QStringLiteral("MenuPicture"), QStringLiteral("&Images"));
    const QString pictures = QStringLiteral("mnupicture");
    addEntry(picture, pictures, QStringLiteral("Afficher les &ID"), "t");
    addEntry(picture, pictures, QStringLiteral("Afficher les &Noms"), "t");
    for (const char* caption : {"-", "Nombre de &Colonnes", "Nombre de &Lignes", "-", "&Couleur de Fond", "-",
                                "Créer un &Dossier Raccourcis"})
        addEntry(picture, pictures, QString::fromUtf8(caption));
    addEntry(picture, pictures, QStringLiteral("&Intérioriser les vignettes"), "h");
    addEntry(picture, pictures, QStringLiteral("-"));
    addEntry(picture, pictures, QStringLiteral("&Propriétés"));

    QMenu* links = addTopMenu(QStringLiteral("MenuLiens"), QString());
    links->menuAction()->setVisible(false);
    addEntry(links, QStringLiteral("mnulien"), QStringLiteral("ET"));
    addEntry(links, QStringLiteral("mnulien"), QStringLiteral("OU"));
    QMenu* ops = addTopMenu(QStringLiteral("MenuOps"), QString());
    ops->menuAction()->setVisible(false);
    addEntry(ops, QStringLiteral("mnuOp"), QString());

    new WindowListMenu(addTopMenu(QStringLiteral("mnuwin"), QStringLiteral("Fe&nêtre")), this);

    QMenu* help = addTopMenu(QStringLiteral("MenuHelp"), QStringLiteral("&?"));
    addEntry(help, QStringLiteral("mnuhelp"), QStringLiteral("&Sommaire"), "", QKeySequence(Qt::Key_F1));
    addEntry(help, QStringLiteral("mnuhelp"), QStringLiteral("-"));
    addEntry(help, QStringLiteral("mnuhelp"), QStringLiteral("à Propos"));

    connectMenus();
    connectResultCommands();
    connectFileCommands();
}

void Form1::connectMenus()
{
    const struct {
        const char* array;
        void (Form1::*handler)(int);
    } handlers[] = {
        {"mnulsChamps", &Form1::mnulsChamps_Click},
        {"mnulsChampsModule", &Form1::mnulsChampsModule_Click},
        {"mnunav", &Form1::mnunav_Click},
        {"mnuedition", &Form1::mnuedition_Click},
        {"mnuend", &Form1::mnuend_Click},
        {"mnuhelp", &Form1::mnuhelp_Click},
    };
    for (const auto& entry : handlers) {
        const QList<QAction*>& entries = m_arrays[QString::fromUtf8(entry.array)];
        for (int i = 0; i < entries.size(); ++i)
            connect(entries[i], &QAction::triggered, this, [this, i, handler = entry.handler] { (this->*handler)(i); });
    }
    // The field entries are made as the fields come; the first exists from the start.
    connect(Entry(QStringLiteral("mnulsChampsPicture"), 0), &QAction::triggered, this,
            [this] { mnulsChampsPicture_Click(0); });
    connect(Entry(QStringLiteral("mnulsChampsCarte"), 0), &QAction::triggered, this,
            [this] { mnulsChampsCarte_Click(0); });
}

QAction* Form1::Entry(const QString& array, int index) const
{
    const auto found = m_arrays.constFind(array);
    return found == m_arrays.constEnd() ? nullptr : found->value(index);
}

int Form1::EntryCount(const QString& array) const
{
    return int(m_arrays.value(array).size());
}

int Form1::TabIndex(const QTabBar* strip, const QString& key)
{
    for (int i = 0; i < strip->count(); ++i) {
        if (tabKey(strip, i) == key)
            return i;
    }
    return -1;
}

// ---- load, caption, mode ----

void Form1::Form_Load()
{
    m_builder->Reset();

    for (const AddinInfo& slot : TabAddins)
        m_combo1->addItem(slot.NomModule);
    m_modeRun = true;

    m_key = QString::number(NextSequence()) + QStringLiteral("-Form1");
    m_definition.CountedRow = -1;
}

void Form1::SetQueryName(const QString& name)
{
    m_queryName = name;
    registry::ModuleImages* images =
        services::isInstalled<registry::ModuleImages>() ? registry::moduleImages() : nullptr;
    if (m_definition.BaseMode) {
        if (images)
            setWindowIcon(images->Image(name));
        setWindowTitle(QStringLiteral("Base < ") + name + QStringLiteral(" >"));
    } else {
        if (images)
            setWindowIcon(images->Image(kRequete));
        setWindowTitle(QStringLiteral("Requête < ") + name + QStringLiteral(" >"));
    }
}

void Form1::setModeRun(bool isRun)
{
    m_busy = true;
    m_modeRun = isRun;
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
    m_builder->setVisible(!isRun);

    Entry(QStringLiteral("mnuvue"), 0)->setChecked(isRun);
    Entry(QStringLiteral("mnuvue"), 1)->setChecked(!isRun);
    for (int i : {2, 3, 6, 10, 11})
        Entry(QStringLiteral("mnuvue"), i)->setVisible(isRun);
    Entry(QStringLiteral("mnufic"), 6)->setEnabled(isRun);
    for (int i : {4, 5, 6, 7, 8, 9, 10, 12, 13})
        Entry(QStringLiteral("mnurun"), i)->setVisible(isRun);
    m_menus.value(QStringLiteral("MenuEdition"))->menuAction()->setVisible(isRun);

    if (isRun) {
        m_tabStrip2->show();
        if (QAction* mode = ToolbarButton(m_tbform1, QStringLiteral("mode")))
            mode->setChecked(false);
        m_cbModule->setNomModule(m_definition.QueryModule);
        const QString statement = SQLStatement();
        if (statement != m_currentStatement) {
            m_requete->setNomModule(m_definition.QueryModule);
            m_currentStatement = statement;
            m_resultStamp.clear();
        }
        TabStrip2_Click();
    } else {
        fillBuilder();
        {
            const QSignalBlocker quiet(m_tabStrip2);
            m_tabStrip2->setCurrentIndex(TabIndex(m_tabStrip2, kData));
        }
        TabStrip2_Click();
        // The builder covers the window: the result pages behind it are hidden, so that
        // nothing but the builder is shown, to the eye or to a screen reader.
        for (QWidget* behind : {static_cast<QWidget*>(m_tabStrip2), currentView(), m_tbData, m_tbPicture, m_tbMap}) {
            if (behind)
                behind->hide();
        }
        m_builder->raise();
    }
    SetToolbarStates();
    m_busy = false;
}

// The builder's grids show the definition.
void Form1::fillBuilder()
{
    m_builder->Fill();
}

void Form1::Combo1_Click()
{
    SaveColumnWidths();
    m_definition.QueryModule = m_combo1->currentText();
    Entry(QStringLiteral("mnulsChampsModule"), 1)->setText(QStringLiteral("La Base ") + m_definition.QueryModule);
    if (!m_combo1->isEnabled())
        return;
    if (!m_check1->isChecked()) {
        m_definition.setTextSQLSelect(ModuleDisplaySQL(m_definition.QueryModule));
        m_definition.CountedRow = -1;
    }
    setModeRun(m_modeRun);
    if (Form4* dialog = BulkReplaceDialog())
        dialog->LinkForm1(this);
    m_requete->setFocus();
}

// ---- the toolbar and the activation ----

void Form1::bindToolbar(bool bind)
{
    for (const QMetaObject::Connection& link : m_toolbarLinks)
        disconnect(link);
    m_toolbarLinks.clear();
    if (!bind) {
        m_tbform1 = nullptr;
        return;
    }
    querywindow::QueryWindowHost* main = host();
    m_tbform1 = main ? main->RecordToolbar() : nullptr;
    if (!m_tbform1)
        return;
    for (QAction* button : m_tbform1->actions()) {
        m_toolbarLinks.push_back(
            connect(button, &QAction::triggered, this, [this, button] { tbform1_ButtonClick(button); }));
        if (QMenu* menu = button->menu()) {
            for (QAction* entry : menu->actions())
                m_toolbarLinks.push_back(
                    connect(entry, &QAction::triggered, this, [this, entry] { tbform1_ButtonMenuClick(entry); }));
        }
    }
}

void Form1::Form_Activate()
{
    if (m_unloaded)
        return;
    bindToolbar(true);
    if (m_tbform1) {
        m_tbform1->setEnabled(true);
        for (const char* key : {"modif", "open", "new", "parent", "suiv", "prev"}) {
            if (QAction* button = ToolbarButton(m_tbform1, QString::fromUtf8(key)))
                button->setVisible(false);
        }
        if (QAction* mode = ToolbarButton(m_tbform1, QStringLiteral("mode")))
            mode->setVisible(true);
    }
    SetToolbarStates();
    if (querywindow::QueryWindowHost* main = host())
        main->setActiveForm1(this);
    if (Form4* dialog = BulkReplaceDialog())
        dialog->LinkForm1(this);
}

void Form1::Form_Deactivate()
{
    bindToolbar(false);
    if (services::isInstalled<windows::BulkReplace>()) {
        if (auto* service = dynamic_cast<BulkReplaceService*>(services::get<windows::BulkReplace>());
            service && service->DialogIfLoaded())
            service->DialogIfLoaded()->LinkForm1(nullptr);
    }
}

void Form1::frameActivation(bool active)
{
    if (active)
        Form_Activate();
    else
        Form_Deactivate();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            connect(frame, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        if ((before ^ now) & Qt::WindowActive)
                            frameActivation(now & Qt::WindowActive);
                    });
        }
    } else if (event->type() == QEvent::ActivationChange && isWindow()) {
        frameActivation(isActiveWindow());
    }
}

// ---- closing ----

bool Form1::Form_QueryUnload()
{
    if (m_busy)
        return true;
    SaveColumnWidths();
    if (!ToSave())
        return false;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    raise();
    const bool base = m_definition.BaseMode;
    const QString prompt = base ? QStringLiteral("Voulez-vous enregistrez les modifications apportées à la structure de la base : '")
                                : QStringLiteral("Voulez-vous enregistrez les modifications apportées à la requête: '");
    const int answer = desktop::MsgBox(prompt + m_queryName + QStringLiteral("' ?"),
                                       desktop::vbYesNoCancel + desktop::vbExclamation,
                                       QStringLiteral("Enregistrement de la ") + (base ? kBase : kRequete));
    if (answer == desktop::vbYes) {
        SaveQuery();
        return ToSave();
    }
    return answer != desktop::vbNo;
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (Form_QueryUnload()) {
        event->ignore();
        return;
    }
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
    Form_Unload();
    event->accept();
}

void Form1::Form_Unload()
{
    m_unloaded = true;
    bindToolbar(false);
    Form_Deactivate();
    if (querywindow::QueryWindowHost* main = host()) {
        main->RemoveBaseWindow(m_key);
        main->Refreshtbform1();
    }
    // The frame goes with its window, whoever asked the close.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->deleteLater();
    else
        deleteLater();
}

// ---- layout ----

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

QWidget* Form1::currentView() const
{
    const QString key = tabKey(m_tabStrip2, m_tabStrip2->currentIndex());
    if (key == kMap)
        return m_map ? m_map->widget() : nullptr;
    if (key == kPicture)
        return m_thumbnails ? m_thumbnails->widget() : nullptr;
    return m_requete;
}

void Form1::Form_Resize()
{
    m_picture1->hide();
    const int top = m_menuBar->isVisible() ? m_menuBar->height() : 0;
    const int W = width();
    const int H = height() - top;
    if (W <= 0 || H <= 0)
        return;
    const int h = m_tbData->height();
    m_tabStrip2->setGeometry(0, top + h, W, std::max(0, H - h));
    const int tabs = m_tabStrip2->sizeHint().height();
    if (m_modeRun) {
        m_combo1->resize(std::max(40, W - m_combo1->x() - m_check1->width() - 7), m_combo1->height());
        m_check1->move(m_combo1->x() + m_combo1->width() + 10, m_check1->y());
        if (QWidget* view = currentView())
            view->setGeometry(2, top + h + tabs + 2, std::max(0, W - 4),
                              std::max(0, H - h - tabs - 4));
        for (QWidget* strip : {m_tbData, m_tbPicture, m_tbMap})
            strip->setGeometry(0, top, W, h);
    } else {
        m_builder->setGeometry(0, top, W, H);
        m_builder->Layout();
    }
}

void Form1::TabStrip1_Click()
{
    m_builder->TabStrip1_Click();
}

// ---- result column widths ----

void Form1::RestoreColumnWidths()
{
    for (qint32 i = 1; i < m_requete->Cols(); ++i) {
        const QString caption = m_requete->TextMatrix(0, i);
        for (const query::ColumnRow& column : m_definition.Columns()) {
            if (column.caption.compare(caption, Qt::CaseInsensitive) != 0)
                continue;
            if (const std::shared_ptr<Cl_Edition> field =
                    m_cbModule->ClasseFromPath(query::QueryDefinition::NodeKey(column.node));
                field && field->WidthCol > 0)
                m_requete->setColWidth(i, field->WidthCol);
            break;
        }
    }
}

void Form1::SaveColumnWidths()
{
    // Only widths the user changed are recorded: the grid rounds the recorded ones to its
    // pixels and widens the narrow ones, which would make every shown query look changed.
    for (qint32 i = 1; i < m_requete->Cols() && i < m_shownWidths.size(); ++i) {
        if (m_requete->ColWidth(i) == m_shownWidths[i])
            continue;
        const QString caption = m_requete->TextMatrix(0, i);
        for (const query::ColumnRow& column : m_definition.Columns()) {
            if (column.caption.compare(caption, Qt::CaseInsensitive) != 0)
                continue;
            if (const std::shared_ptr<Cl_Edition> field =
                    m_cbModule->ClasseFromPath(query::QueryDefinition::NodeKey(column.node)))
                field->WidthCol = m_requete->ColWidth(i);
            break;
        }
    }
}

// ---- opening and saving ----

void Form1::LoadRequete(qint32& IDQueryBase, QString& NomModule)
{
    show();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->show();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    m_busy = true;
    m_combo1->setEnabled(false);
    m_definition.QueryModule = NomModule;
    m_queryID = IDQueryBase;
    QString text;
    if (m_definition.BaseMode) {
        SetQueryName(NomModule);
        m_cbModule->LoadStructure(NomModule, true, -1, true);
        m_definition.ClearConditions();
        m_combo1->setVisible(true);
    } else {
        m_combo1->setVisible(true);
        m_cbModule->LoadStructure(NomModule, false);
        Form_Resize();
        if (IDQueryBase > 0) {
            QString objet;
            m_definition.QueryModule.clear();
            m_queryName.clear();
            PropertyByID(IDQueryBase, objet, m_definition.QueryModule, m_queryName, text, true);
        }
        if (text.isEmpty()) {
            m_queryID = 0;
            m_definition.QueryModule = NomModule.isEmpty() ? kIndividus : NomModule;
            SetQueryName(kNewQuery);
            text = ModuleDisplaySQL(m_definition.QueryModule);
            m_definition.ClearConditions();
            m_check1->setChecked(false);
        } else {
            SetQueryName(m_queryName);
            m_queryID = IDQueryBase;
            const query::QueryTextParts parts = query::QueryDefinition::SplitQueryText(text);
            text = parts.select;
            if (!parts.where.isEmpty())
                m_definition.setTextSQLWhere(parts.where);
            m_check1->setChecked(true);
        }
    }
    loadFieldViews(ct_image, kPicture, QStringLiteral("Images"), QStringLiteral("mnulsChampsPicture"));
    loadFieldViews(ct_lslocalites, kMap, QStringLiteral("Carte"), QStringLiteral("mnulsChampsCarte"));
    if (text.trimmed().isEmpty())
        text = ModuleDisplaySQL(NomModule);
    m_definition.setTextSQLSelect(text);
    m_combo1->setCurrentText(m_definition.QueryModule);
    m_savedText = m_definition.TextSQLStatement();
    m_combo1->setEnabled(!m_definition.BaseMode);
    m_check1->setVisible(m_combo1->isEnabled());
    fillBuilder();
    Form_Resize();
}

// Adds the view of a field type when the tree offers such fields and its subsystem makes
// views; its tab, its "Exploration" entry and one entry per field, the first ticked.
void Form1::loadFieldViews(int ctype, const QString& key, const QString& caption, const QString& array)
{
    const QString fields = m_cbModule->LsChampsType(ctype).trimmed();
    const bool picture = key == kPicture;
    const bool factory = picture ? services::isInstalled<querywindow::ThumbnailViewFactory>()
                                 : services::isInstalled<querywindow::MapViewFactory>();
    if (fields.isEmpty() || !factory) {
        if (const int index = TabIndex(m_tabStrip2, key); index >= 0) {
            const QSignalBlocker quiet(m_tabStrip2);
            m_tabStrip2->removeTab(index);
        }
        return;
    }
    if (picture && !m_thumbnails) {
        m_thumbnails.reset(services::get<querywindow::ThumbnailViewFactory>()->NewThumbnailView(this));
        if (m_thumbnails) {
            m_thumbnails->widget()->hide();
            // A right press offers the selection commands.
            m_thumbnails->setOnMouseDown([this](int button, int, float, float) {
                if (button == 2)
                    m_menus.value(QStringLiteral("MenuSel1"))->popup(QCursor::pos());
            });
        }
    } else if (!picture && !m_map) {
        m_map.reset(services::get<querywindow::MapViewFactory>()->NewMapView(this));
        if (m_map) {
            m_map->setAllowAddLocalite(false);
            m_map->widget()->hide();
        }
    }
    if (TabIndex(m_tabStrip2, key) < 0) {
        const QSignalBlocker quiet(m_tabStrip2);
        const int index = m_tabStrip2->addTab(caption);
        m_tabStrip2->setTabData(index, key);
        QList<QAction*>& nav = m_arrays[QStringLiteral("mnunav")];
        while (nav.size() <= index) {
            QAction* entry = addEntry(m_menus.value(QStringLiteral("MenuNav")), QStringLiteral("mnunav"), caption, "c");
            const int at = int(nav.size()) - 1;
            connect(entry, &QAction::triggered, this, [this, at] { mnunav_Click(at); });
        }
        nav[index]->setText(caption);
        nav[index]->setVisible(true);
    }
    const QStringList paths = fields.split(QLatin1Char(';'));
    QMenu* submenu = m_menus.value(QStringLiteral("MenuLsChamps"));
    for (int i = 0; i < paths.size(); ++i) {
        QAction* entry = Entry(array, i);
        if (!entry) {
            entry = new QAction(submenu);
            entry->setCheckable(true);
            entry->setVisible(false);
            // After the array's last entry, so that the submenu keeps its order.
            const QList<QAction*> all = submenu->actions();
            submenu->insertAction(all.value(all.indexOf(Entry(array, i - 1)) + 1), entry);
            m_arrays[array].append(entry);
            connect(entry, &QAction::triggered, this, [this, i, picture] {
                picture ? mnulsChampsPicture_Click(i) : mnulsChampsCarte_Click(i);
            });
        }
        entry->setText(TrimChar(paths[i].trimmed(), QStringLiteral(";")));
        entry->setChecked(false);
    }
    Entry(array, 0)->setChecked(true);
}

void Form1::LoadBase(qint32& IDBase, QString& module)
{
    if (!ModuleExists(module))
        return;
    m_definition.BaseMode = true;
    LoadRequete(IDBase, module);
    setModeRun(true);
}

void Form1::SaveQuery()
{
    QString objet = kRequete;
    QString module = kIndividus;
    QString name;
    if (m_definition.BaseMode) {
        name = m_definition.QueryModule;
        objet = kBase;
        module = m_definition.QueryModule;
    }
    if (m_queryID != 0) {
        name = m_queryName;
        // The main tree may have renamed the stored query since it was opened: its row
        // keeps the name it has now.
        if (!m_definition.BaseMode) {
            qint32 id = m_queryID;
            QString storedObjet;
            QString storedModule;
            QString storedName;
            QString storedValue;
            if (PropertyByID(id, storedObjet, storedModule, storedName, storedValue, true) && id != 0
                && !storedName.isEmpty())
                name = storedName;
            else
                m_queryID = 0;
        }
    }
    QString text = m_definition.TextSQLStatement();
    const bool ok = PropertyByID(m_queryID, objet, module, name, text, true);
    if (ok && !name.isEmpty()) {
        SetQueryName(name);
        m_savedText = m_definition.TextSQLStatement();
    }
}

bool Form1::ToSave()
{
    return m_definition.TextSQLStatement() != m_savedText;
}

QString Form1::NomModule() const
{
    if (tabKey(m_tabStrip2, m_tabStrip2->currentIndex()) == kPicture && m_thumbnails)
        return m_thumbnails->NomModule();
    return m_definition.QueryModule;
}

QString Form1::TextSQLSelect() const
{
    return m_definition.TextSQLSelect();
}

QString Form1::TextSQLWhere()
{
    return m_definition.TextSQLWhere();
}

QString Form1::TextSQLStatement()
{
    return m_definition.TextSQLStatement();
}

void Form1::setTextSQLSelect(const QString& text)
{
    m_definition.setTextSQLSelect(text);
    fillBuilder();
}

void Form1::setTextSQLWhere(const QString& text)
{
    m_definition.setTextSQLWhere(text);
    fillBuilder();
}

QString Form1::SQLStatement()
{
    return m_definition.SQLStatement();
}

// ---- selection ----

QString Form1::SelectedItems()
{
    query::ViewSelection view;
    view.tab = tabKey(m_tabStrip2, m_tabStrip2->currentIndex());
    view.thumbnails = m_thumbnails ? m_thumbnails->SelectedItems() : QString();
    view.gridItems = m_requete->SelectedItems(0);
    view.gridHeader1 = m_requete->HeaderColumn(1);
    view.gridColumnValues = [this](int column) { return m_requete->SelectedItems(column); };
    view.mapItems = m_map ? m_map->SelectedItems() : QString();
    return m_definition.SelectedItems(view);
}

QString Form1::SelectedIndividus()
{
    return m_requete->SelectedIndividus();
}

qint32 Form1::CountSel()
{
    return m_requete->CountSel();
}

// ---- result views ----

QString Form1::newStamp()
{
    // Any number the window has not given yet: only the difference matters.
    return QString::number(++m_stampCount);
}

int Form1::tickedEntry(const QString& array) const
{
    const QList<QAction*> entries = m_arrays.value(array);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i]->isChecked())
            return i;
    }
    return -1;
}

void Form1::tickOnly(const QString& array, int Index)
{
    const QList<QAction*> entries = m_arrays.value(array);
    for (int i = 0; i < entries.size(); ++i)
        entries[i]->setChecked(i == Index);
}

void Form1::TabStrip2_Click()
{
    Entry(QStringLiteral("septmp"), 0)->setVisible(true);
    Entry(QStringLiteral("mnulsChamps"), 0)->setVisible(false);
    for (const QString& array :
         {QStringLiteral("mnulsChampsModule"), QStringLiteral("mnulsChampsPicture"), QStringLiteral("mnulsChampsCarte")}) {
        for (QAction* entry : m_arrays.value(array))
            entry->setVisible(false);
    }
    for (QAction* entry : m_arrays.value(QStringLiteral("mnunav")))
        entry->setChecked(false);
    for (const char* name : {"MenuRun", "MenuPicture", "MenuMap"})
        m_menus.value(QString::fromUtf8(name))->menuAction()->setVisible(false);
    Form_Resize();
    if (m_resultStamp.isEmpty())
        m_resultStamp = newStamp();

    const QString key = tabKey(m_tabStrip2, m_tabStrip2->currentIndex());
    if (key == kData) {
        m_menus.value(QStringLiteral("MenuRun"))->menuAction()->setVisible(true);
        Entry(QStringLiteral("mnulsChamps"), 0)->setVisible(true);
        for (QAction* entry : m_arrays.value(QStringLiteral("mnulsChampsModule")))
            entry->setVisible(true);
        showView(kData, m_requete, m_tbData, [this] {
            m_requete->setSQLHeader(m_currentStatement);
            RestoreColumnWidths();
            // A refused statement shows no record, rather than the last result.
            if (m_currentStatement.isEmpty())
                m_requete->Clear();
            else
                m_requete->Refresh();
            m_shownWidths.clear();
            for (qint32 i = 0; i < m_requete->Cols(); ++i)
                m_shownWidths.append(m_requete->ColWidth(i));
        });
    } else if (key == kPicture && m_thumbnails) {
        m_menus.value(QStringLiteral("MenuPicture"))->menuAction()->setVisible(true);
        for (QAction* entry : m_arrays.value(QStringLiteral("mnulsChampsPicture")))
            entry->setVisible(true);
        showView(kPicture, m_thumbnails->widget(), m_tbPicture, [this] { LoadPictureView(); });
    } else if (key == kMap && m_map) {
        for (QAction* entry : m_arrays.value(QStringLiteral("mnulsChampsCarte")))
            entry->setVisible(true);
        showView(kMap, m_map->widget(), m_tbMap, [this] { LoadMapView(); });
        m_menus.value(QStringLiteral("MenuMap"))->menuAction()->setVisible(true);
    }
    Form_Resize();
    if (QAction* entry = Entry(QStringLiteral("mnunav"), m_tabStrip2->currentIndex()))
        entry->setChecked(true);
    Entry(QStringLiteral("septmp"), 0)->setVisible(false);
}

// Shows a view and its strip in front of the others; builds it when it was built for
// another result. The picture view lets the window repaint before its long load.
void Form1::showView(const QString& key, QWidget* view, QWidget* strip, const std::function<void()>& build)
{
    for (QWidget* other : {static_cast<QWidget*>(m_requete), m_thumbnails ? m_thumbnails->widget() : nullptr,
                           m_map ? m_map->widget() : nullptr, m_tbData, m_tbPicture, m_tbMap}) {
        if (other && other != view && other != strip)
            other->hide();
    }
    view->show();
    view->raise();
    strip->show();
    strip->raise();
    if (key == kPicture)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_viewTags.value(key) != m_resultStamp) {
        build();
        m_viewTags.insert(key, m_resultStamp);
    }
}

void Form1::LoadPictureView()
{
    const int ticked = tickedEntry(QStringLiteral("mnulsChampsPicture"));
    const QString P = ticked < 0 ? QString() : Entry(QStringLiteral("mnulsChampsPicture"), ticked)->text();
    if (P.trimmed().isEmpty() || !m_thumbnails)
        return;
    const std::shared_ptr<Cl_Edition> F = m_cbModule->ClasseFromPath(P);
    if (!F)
        return;
    if (m_combo2->count() == 0) {
        const QSignalBlocker quiet2(m_combo2);
        const QSignalBlocker quiet3(m_combo3);
        m_combo2->addItems(m_definition.PictureSortCaptions());
        m_combo2->setCurrentIndex(0);
        m_combo3->setCurrentIndex(0);
    }
    m_definition.PictureFieldPath = P;
    m_thumbnails->setNomModule(F->NomBase());
    const QString sort = m_combo2->currentIndex() <= 0 ? QString() : m_combo2->currentText();
    const QString sql = m_definition.PictureStatement(sort, m_combo3->currentIndex() == 1);
    if (sql.isEmpty())
        return;
    m_thumbnails->setSQL(sql);
    m_thumbnails->setShowIDPicture(Entry(QStringLiteral("mnupicture"), 0)->isChecked());
    m_thumbnails->setShowNamePicture(Entry(QStringLiteral("mnupicture"), 1)->isChecked());
}

void Form1::LoadMapView()
{
    const int ticked = tickedEntry(QStringLiteral("mnulsChampsCarte"));
    const QString P = ticked < 0 ? QString() : Entry(QStringLiteral("mnulsChampsCarte"), ticked)->text();
    if (P.trimmed().isEmpty() || !m_map)
        return;
    m_definition.MapFieldPath = P;
    m_cbModule->setNomModule(m_definition.QueryModule);
    const QString sql = m_definition.MapStatement();
    QElapsedTimer started;
    started.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<query::MapPoint> points;
    if (!sql.isEmpty()) {
        try {
            if (const db::DatabasePtr base = MainDB()) {
                db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
                points = query::GroupMapPoints(*rows);
            }
        } catch (const db::Error&) {
            points.clear();
        }
    }
    if (points.empty()) {
        QApplication::restoreOverrideCursor();
        desktop::MsgBox(QStringLiteral("Il n'y a aucun point géoréférencé à afficher dans la requête en cours"),
                        desktop::vbInformation + desktop::vbOKOnly);
        return;
    }
    m_map->ClearPoints();
    if (m_map->CarteCourante().isEmpty())
        m_map->LoadCarte(0, 0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    querywindow::QueryWindowHost* main = host();
    if (main)
        main->ProgressBarInit(true);
    const int count = int(points.size());
    for (int r = 0; r < count; ++r) {
        const query::MapPoint& point = points[std::size_t(r)];
        m_map->PointAdd(point.id, point.name, float(point.longitude), float(point.latitude), point.count);
        if (main)
            main->ProgressBar(qRound(r * 100.0 / count), QStringLiteral("Chargements des points"));
    }
    m_map->setTimeInfo(float(started.elapsed() / 1000.0));
    m_map->Refresh(false);
    if (main)
        main->ProgressBarInit(false);
    QApplication::restoreOverrideCursor();
}

// ---- menus of the views ----

void Form1::mnulsChampsModule_Click(int Index)
{
    if (Index != 1)
        return;
    m_definition.setTextSQLSelect(ModuleDisplaySQL(m_definition.QueryModule));
    setModeRun(m_modeRun);
}

void Form1::mnulsChampsPicture_Click(int Index)
{
    chooseField(QStringLiteral("mnulsChampsPicture"), kPicture, Index);
}

void Form1::mnulsChampsCarte_Click(int Index)
{
    chooseField(QStringLiteral("mnulsChampsCarte"), kMap, Index);
}

// Ticks the field entry; its view is built again when it is next shown, now if it is.
void Form1::chooseField(const QString& array, const QString& tab, int Index)
{
    if (tickedEntry(array) == Index)
        return;
    tickOnly(array, Index);
    m_viewTags.remove(tab);
    TabStrip2_Click();
}

void Form1::mnunav_Click(int Index)
{
    setModeRun(true);
    {
        const QSignalBlocker quiet(m_tabStrip2);
        m_tabStrip2->setCurrentIndex(Index);
    }
    TabStrip2_Click();
}

void Form1::Check1_Click()
{
    m_requete->setFocus();
}

// ---- the factory ----

windows::QueryWindow* QueryWindowFactory::NewQueryWindow(QWidget* parent)
{
    QMdiArea* area = qobject_cast<QMdiArea*>(parent);
    if (!area) {
        querywindow::QueryWindowHost* main = host();
        area = main ? main->QueryArea() : nullptr;
    }
    auto* window = new Form1;
    if (area) {
        QMdiSubWindow* frame = OpenChildWindow(area, window);
        frame->hide();
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}
