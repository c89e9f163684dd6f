/*
 * Builds the botanist browser: a tree of collector groups beside a list control made by a
 * Cl_Edition of type ct_lsbotanistes, with a splitter, a status bar and menus. Clicking a node
 * stores its list query in the edition's field and refreshes the list; selection changes in the
 * grid update the toolbar buttons and the two status panels. The toolbar's add, edit and delete
 * buttons and the Edition menu's delete and properties entries all end in tbform1_ButtonClick,
 * which calls the collector model. layoutParts places the menu bar, status bar, tree, splitter and
 * list from the bars' heights and the splitter's x, on each resize and each splitter move.
 */
#include "browsers/botanist_browser.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

#include "collectors/collector_links.h"
#include "collectors/collector_model.h"
#include "common/colours_units.h"
#include "common/file_dialog.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "session/query_from_selection.h"
#include "widgets/browsers/browser_pieces.h"
#include "widgets/browsers/links_menu.h"
#include "widgets/fieldcontrols/botanist_list.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/splitter_bar.h"

namespace {

// Each tree node keeps its key in this role of column 0; RefreshBotanistes reads it back with the
// node's text for ListQuery.
constexpr int KeyRole = Qt::UserRole;

// The text of the node for organisations that are Null or empty; ListQuery turns it into an IS
// NULL test.
const QString kUndefined = QStringLiteral("< Indéfini >");
// The keys of the two roots; ListQuery gives no filter for either.
const QString kAllCollectors = QStringLiteral("0-Col");
const QString kAllOrganisations = QStringLiteral("0-Org");
// The kind of file of the export: CSV.
constexpr int kCsvKind = 3;

QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                         const QString& image)
{
    // Without a parent the node becomes a top-level item of the tree.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    // Without the image registry the node simply has no icon.
    if (registry::ModuleImages* images = registry::moduleImages())
        node->setIcon(0, images->Image(image));
    return node;
}

QAction* entry(const QList<QAction*>& items, int index)
{
    // An index out of range, negative included, gives nullptr instead of failing.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

// A command of the browser's menus: its keys act while the focus is in the browser only.
void keyOf(QWidget* browser, QAction* action, const QKeySequence& keys)
{
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the browser is what makes its shortcut live at all.
    browser->addAction(action);
}

} // namespace

Form10::Form10(QWidget* parent)
    : QWidget(parent),
      m_cled(std::make_unique<Cl_Edition>()),
      m_menuBar(new QMenuBar(this)),
      m_tree(new QTreeWidget(this)),
      m_slider(new SplitterBar(this)),
      m_statusBar(new QStatusBar(this)),
      m_toolbar(new BorrowedToolbar(this, {QStringLiteral("add"), QStringLiteral("delete"), QStringLiteral("edit")},
                                    {QStringLiteral("modif"), QStringLiteral("new"), QStringLiteral("suiv"),
                                     QStringLiteral("prev"), QStringLiteral("open"), QStringLiteral("parent"),
                                     QStringLiteral("print"), QStringLiteral("mode"), QStringLiteral("insert"),
                                     QStringLiteral("up"), QStringLiteral("down"), QStringLiteral("save")},
                                    {QStringLiteral("add")}))
{
    setObjectName(QStringLiteral("Form10"));
    // The first size, like the splitter's first place, is given in twips and turned into pixels.
    resize(TwipsToPixelsX(12735), TwipsToPixelsY(9375));
    if (registry::ModuleImages* images = registry::moduleImages())
        setWindowIcon(images->Image(QStringLiteral("Lsbotanistes")));

    m_cled->setCtype(ct_lsbotanistes);
    m_cled->setMenuFlags(28);
    QString name = QStringLiteral("Botaniste1");
    // When the control made is not a Botaniste, m_list and m_grid stay null and every grid feature
    // below is skipped.
    m_cled->CreateCtrl(this, name);
    m_list = qobject_cast<Botaniste*>(m_cled->Control());
    if (m_list) {
        m_list->show();
        m_grid = m_list->clMsFlexGrid();
        connect(m_grid, &cl_MSFlexgrid::SelectionChange, this, &Form10::RefreshStatus);
        // The Edition menu pops up only over a selected collector, an ID of 1 or more.
        connect(m_grid, &cl_MSFlexgrid::RightClick, this, [this] {
            if (m_grid->IDSelected() >= 1)
                m_menuEdition->popup(QCursor::pos());
        });
    }
    // Any change of the edition's value refreshes the toolbar and panels; the flag argument is not
    // used.
    connect(m_cled.get(), &Cl_Edition::Change, this, [this](bool&) { RefreshStatus(); });

    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { SelectNode(node); });
    buildTree();

    m_slider->setObjectName(QStringLiteral("VSlider"));
    m_slider->setGeometry(TwipsToPixelsX(3960), 0, TwipsToPixelsX(120), height());
    m_slider->setCursor(Qt::SizeHorCursor);
    // The splitter helper gets the bar and a callback, so each move of the bar lays the parts out
    // again.
    new BrowserSplitter(m_slider, this, [this] { layoutParts(); });

    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    // The panel keys "liste" and "count" are the ones RefreshStatus and Panel use.
    m_panels = std::make_unique<StatusPanels>(m_statusBar, QStringList{QStringLiteral("liste"), QStringLiteral("count")});

    buildMenus();
    connect(m_toolbar, &BorrowedToolbar::ButtonClick, this,
            [this](QAction* button) { tbform1_ButtonClick(button ? button->objectName() : QString()); });
    connect(m_toolbar, &BorrowedToolbar::Borrowed, this, &Form10::RefreshStatus);
    // Laid out last, once the menu bar and status bar have their contents and so their heights.
    layoutParts();
}

Form10::~Form10() = default;

Cl_Collecteur* Form10::model() const
{
    // Null when the program's collector names are missing or not a Cl_Collecteur; each caller here
    // tests for it.
    return dynamic_cast<Cl_Collecteur*>(editing::collectorNames());
}

void Form10::buildTree()
{
    // The root and its 22 children: A to T, one per letter, then [U-V] and [W-Z]; each child's
    // text is also its LIKE pattern in ListQuery.
    QTreeWidgetItem* all = addNode(m_tree, nullptr, kAllCollectors, QStringLiteral("Botanistes"), QStringLiteral("Botanistes"));
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    for (const QChar letter : letters)
        addNode(m_tree, all, QString(letter) + QStringLiteral("-Col"), QString(letter), QStringLiteral("Lsbotanistes"));
    addNode(m_tree, all, QStringLiteral("U-Col"), QStringLiteral("[U-V]"), QStringLiteral("Lsbotanistes"));
    addNode(m_tree, all, QStringLiteral("W-Col"), QStringLiteral("[W-Z]"), QStringLiteral("Lsbotanistes"));
    all->setExpanded(true);
    m_tree->setCurrentItem(all);
    FillOrganismes();
}

void Form10::FillOrganismes()
{
    Cl_Collecteur* collectors = model();
    const QList<QVariant> values = collectors ? collectors->Organismes() : QList<QVariant>();
    // Without organisations no "Organismes" root is made.
    if (values.isEmpty())
        return;
    QTreeWidgetItem* root =
        addNode(m_tree, nullptr, kAllOrganisations, QStringLiteral("Organismes"), QStringLiteral("Organismes"));
    QSet<QString> keys;
    for (const QVariant& value : values) {
        // Each organisation's name is both key and text; e.g. Null, "" and "Herbier" give two
        // children, "< Indéfini >" and "Herbier".
        const QString text = value.isNull() || value.toString().isEmpty() ? kUndefined : value.toString();
        // Null and an empty text are one node.
        if (keys.contains(text))
            continue;
        keys.insert(text);
        addNode(m_tree, root, text, text, QStringLiteral("Organisme"));
    }
    root->setExpanded(false);
}

void Form10::buildMenus()
{
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&Fichier"));
    // The file menu's array starts at 1.
    m_fic = AddMenuArray(file, {QStringLiteral("-"), QStringLiteral("Importer une Liste"), QStringLiteral("-"),
                                QStringLiteral("Exporter..."), QStringLiteral("-")});
    // Entry 0 is a hidden separator and entry 1, the import, stays disabled; only entry 3, the
    // export, acts in mnufic_Click.
    m_fic.at(0)->setVisible(false);
    m_fic.at(1)->setEnabled(false);
    m_end = AddMenuArray(file, {QStringLiteral("Fermer la Fenêtre"), QStringLiteral("Quitter")});
    for (int i = 0; i < m_fic.size(); ++i)
        connect(m_fic.at(i), &QAction::triggered, this, [this, i] { mnufic_Click(i); });
    for (int i = 0; i < m_end.size(); ++i)
        connect(m_end.at(i), &QAction::triggered, this, [this, i] { mnuend_Click(i); });

    m_menuEdition = m_menuBar->addMenu(QStringLiteral("&Edition"));
    m_menuEdition->setObjectName(QStringLiteral("MenuEdition"));
    m_edition = AddMenuArray(m_menuEdition,
                             {QStringLiteral("Copier"), QStringLiteral("Copier la Sélection"), QStringLiteral("-"),
                              QStringLiteral("Sélectionner tout"), QStringLiteral("Inverser la Sélection"),
                              QStringLiteral("-"), QStringLiteral("Créer une Requête"), QStringLiteral("-"),
                              QStringLiteral("Liens Web"), QStringLiteral("-"), QStringLiteral("Supprimer"),
                              QStringLiteral("-"), QStringLiteral("Propriétés")});
    // These indices follow the array above: 0 Copier, 1 Copier la Sélection, 3 Sélectionner tout,
    // 6 Créer une Requête, 10 Supprimer; inserting an entry shifts them and the cases of
    // mnuedition_Click.
    keyOf(this, m_edition.at(0), QKeySequence(Qt::CTRL | Qt::Key_C));
    keyOf(this, m_edition.at(1), QKeySequence(Qt::CTRL | Qt::Key_Q));
    keyOf(this, m_edition.at(3), QKeySequence(Qt::CTRL | Qt::Key_A));
    keyOf(this, m_edition.at(6), QKeySequence(Qt::CTRL | Qt::Key_R));
    keyOf(this, m_edition.at(10), QKeySequence(Qt::Key_Delete));
    for (int i = 0; i < m_edition.size(); ++i)
        connect(m_edition.at(i), &QAction::triggered, this, [this, i] { mnuedition_Click(i); });
    auto* links = new QMenu(QStringLiteral("Liens Web"), this);
    // Entry 8 becomes the links submenu; its values come from the selected collector, or are none
    // without model or grid.
    m_edition.at(8)->setMenu(links);
    m_links = new LinksMenu(links, QStringLiteral("Botanistes"), CollectorLinkKeywords(), [this] {
        Cl_Collecteur* collectors = model();
        return collectors && m_grid ? CollectorLinkValues(*collectors, m_grid->IDSelected())
                                    : std::optional<QList<LinkValue>>();
    }, this);

    QMenu* view = m_menuBar->addMenu(QStringLiteral("&Affichage"));
    m_menuSort = view->addMenu(QStringLiteral("Trier par..."));
    view->addSeparator();
    QAction* refresh = view->addAction(QStringLiteral("Actualiser"));
    refresh->setObjectName(QStringLiteral("mnurefresh"));
    connect(refresh, &QAction::triggered, this, &Form10::RefreshBotanistes);
    if (m_grid) {
        // The first column is marked sorted before the sort submenu is built from the grid.
        m_grid->ColSorted = 0;
        m_sort = new SortSubmenu(m_menuSort, m_grid);
        m_sort->Build();
    }

    new WindowListMenu(m_menuBar->addMenu(QStringLiteral("Fe&nêtre")), this);
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&?"));
    ConnectHelpMenu(AddMenuArray(help, {QStringLiteral("Sommaire"), QStringLiteral("-"), QStringLiteral("à propos")}));
}

QAction* Form10::mnufic(int index) const
{
    return entry(m_fic, index);
}

QAction* Form10::mnuedition(int index) const
{
    return entry(m_edition, index);
}

QAction* Form10::mnulien(int index) const
{
    return m_links ? m_links->mnulien(index) : nullptr;
}

QString Form10::Panel(const QString& key) const
{
    return m_panels->Text(key);
}

QString Form10::ListQuery(const QString& key, const QString& text)
{
    const QString base =
        QStringLiteral("SELECT [ID Collecteurs],[Collecteur],[Initiales],[Bot],[Organisme] FROM [Collecteurs]");
    // Letter nodes: the node text plus "*" is quoted and matched with LIKE; e.g. "[U-V]" gives
    // "[U-V]*", the names starting with U or V.
    if (key.endsWith(QStringLiteral("-Col"))) {
        if (key == kAllCollectors)
            return QString();
        // The letter nodes' texts are patterns: "B", "[U-V]".
        return base + QStringLiteral(" WHERE [Collecteur] LIKE ") + db::quoteJetText(text + QLatin1Char('*'));
    }
    if (key == kAllOrganisations)
        return QString();
    if (text == kUndefined)
        return base + QStringLiteral(" WHERE [Organisme] IS NULL");
    // An organisation's name is a value of the statement, never SQL.
    return base + QStringLiteral(" WHERE [Organisme] = ") + db::quoteJetText(text);
}

void Form10::SelectNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Made current even when reached without a click, because RefreshBotanistes reads the current
    // item.
    m_tree->setCurrentItem(node);
    node->setExpanded(true);
    RefreshBotanistes();
    // The value is cleared after the refresh, so it no longer names a collector of the former
    // list.
    m_cled->setValue(Variant::null());
}

void Form10::RefreshBotanistes()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    if (!node)
        return;
    // The query is stored in the edition's field before Refresh reloads the list from it.
    m_cled->ChpEdition()->SQLlsItems = ListQuery(node->data(0, KeyRole).toString(), node->text(0));
    m_cled->Refresh();
    RefreshStatus();
}

void Form10::RefreshStatus()
{
    // Delete and edit are enabled only while at least one collector is selected.
    const bool any = !m_cled->SelectedItems().isEmpty();
    m_toolbar->setButtonEnabled(QStringLiteral("delete"), any);
    m_toolbar->setButtonEnabled(QStringLiteral("edit"), any);
    if (!m_grid)
        return;
    m_panels->setText(QStringLiteral("count"), SelectionCountText(m_grid->SelCount()));
    const qint32 id = m_grid->IDSelected();
    QString liste;
    // The "liste" panel shows the selected collector's name, else the row count (e.g. 12 rows give
    // "12 botaniste(s)"), else nothing.
    if (id >= 1) {
        if (Cl_Collecteur* collectors = model())
            liste = collectors->NomBotaniste(id, 0);
    } else if (m_grid->Count() >= 1) {
        liste = QString::number(m_grid->Count()) + QStringLiteral(" botaniste(s)");
    }
    m_panels->setText(QStringLiteral("liste"), liste);
}

void Form10::tbform1_ButtonClick(const QString& key)
{
    Cl_Collecteur* collectors = model();
    if (!collectors)
        return;
    if (key == QStringLiteral("edit")) {
        const Variant value = m_cled->value();
        // A Null value is edited as key 0.
        collectors->Edit(value.isNull() ? 0 : value.value().toInt());
    } else if (key == QStringLiteral("add")) {
        collectors->Add();
    } else if (key == QStringLiteral("delete")) {
        QString ids = m_cled->SelectedItems();
        collectors->Delete(ids);
    }
    // Focus goes back to the list after any command, known or not, once the model exists.
    if (m_list)
        m_list->setFocus();
}

void Form10::mnufic_Click(int index)
{
    // Only the export acts; an empty path writes nothing.
    if (index == 3 && m_grid) {
        QString path = ShowFileDialog(true, kCsvKind);
        if (!path.isEmpty())
            m_grid->ExportCSV(path);
    }
}

void Form10::mnuend_Click(int index)
{
    if (index == 0) {
        // With a parent widget, that parent is closed rather than this widget alone.
        if (QWidget* frame = parentWidget())
            frame->close();
        else
            close();
    } else if (index == 1) {
        window()->close();
    }
}

void Form10::mnuedition_Click(int index)
{
    // Cases follow the Edition array; separators and entry 8, the links submenu, fall to default
    // and do nothing.
    switch (index) {
    case 0:
        if (m_grid)
            m_grid->CopyCell();
        break;
    case 1:
        if (m_grid)
            m_grid->CopyRowSel();
        break;
    case 3:
        if (m_grid)
            m_grid->SelectAll();
        break;
    case 4:
        if (m_grid)
            m_grid->SelectInverse();
        break;
    case 6:
        if (m_grid)
            QueryFromSelection(*m_cled, m_grid->KeySelected());
        break;
    case 10:
        tbform1_ButtonClick(QStringLiteral("delete"));
        break;
    case 12:
        tbform1_ButtonClick(QStringLiteral("edit"));
        break;
    default:
        break;
    }
}

void Form10::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void Form10::closeEvent(QCloseEvent* event)
{
    // The borrowed toolbar is given back before the close goes on.
    m_toolbar->GiveBack();
    QWidget::closeEvent(event);
}

void Form10::layoutParts()
{
    const int top = m_menuBar->sizeHint().height();
    const int statusHeight = m_statusBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), top);
    m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // The height between the two bars, clamped at 0 for a window smaller than both.
    const int h = qMax(0, height() - statusHeight - top);
    // The splitter keeps its x, so a dragged position survives resizes; the tree takes the width
    // left of it.
    const int left = m_slider->x();
    m_slider->setGeometry(left, top, m_slider->width(), h);
    m_tree->setGeometry(0, top, left, h);
    if (m_list) {
        const int listLeft = left + m_slider->width();
        // E.g. a width of 850 with the splitter at 264, 8 wide, puts the list from 272 to 850, 578
        // wide.
        m_list->setGeometry(listLeft, top, qMax(0, width() - listLeft), h);
    }
}

void BotanistBrowserService::ShowBotanistBrowser(const QString& caption)
{
    // m_instance is a guarded pointer and turns null once the window is destroyed;
    // ShowSingleBrowser gets a factory for a new Form10.
    ShowSingleBrowser(m_instance, [] { return new Form10(); }, caption);
}
