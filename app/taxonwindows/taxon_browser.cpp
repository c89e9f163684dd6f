/*
 * Shows the taxonomy in a window. A tree panel on the left chooses the current taxon, and a grid
 * on the right lists that taxon's direct sub-taxa, with synonyms in red and their final valid
 * name. The toolbar, menus and grid mouse events act on the taxon of whichever side last had focus
 * (m_treeHasFocus), through the shared Cl_Taxon model. The model's signals keep the grid in step:
 * Change adds, refills or removes one row, Delete removes one row, and Refresh locks the tree's
 * edition object during a batch of changes and reloads once the batch ends. Choosing a taxon in
 * the tree records it in the history and reloads the grid, and RefreshState then sets the buttons,
 * the menu items and the three status panels.
 */
#include "taxonwindows/taxon_browser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

#include "common/pass_over.h"
#include "editing/field_services.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "session/query_from_selection.h"
#include "taxonomy/flora_page.h"
#include "taxonomy/taxon_links.h"
#include "taxonomy/taxon_model.h"
#include "taxonomy/taxonomy_log.h"
#include "taxonwindows/taxon_tree.h"
#include "widgets/browser_pieces.h"
#include "widgets/grid_wrapper.h"
#include "widgets/links_menu.h"
#include "widgets/mouse_codes.h"
#include "widgets/splitter_bar.h"

namespace {

// The literals are read as UTF-8, so accented captions such as "Fenêtre" keep their letters.
QStringList texts(std::initializer_list<const char*> utf8)
{
    QStringList list;
    for (const char* text : utf8)
        list << QString::fromUtf8(text);
    return list;
}

const QStringList kShown = texts({"add", "parent", "delete", "edit", "suiv", "prev"});
const QStringList kHidden = texts({"open", "modif", "new", "print", "mode", "insert", "up", "down", "save"});
const QStringList kHeaders = texts({"Taxon", "Auteur", "Date", "Type", "Nom Valide"});
// The index of "Nom Valide" in kHeaders; it holds the valid name of a synonym and selects the
// double-click behaviour.
constexpr int kValidColumn = 4;

// Red marks a synonym in the first column; black marks a valid taxon.
const QColor kSynonym(255, 0, 0);
const QColor kValid(0, 0, 0);

} // namespace

Form2::Form2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Base des Taxons"));
    resize(810, 578);
    // m_lsTaxons is null when the registered names service is not a Cl_Taxon. Most handlers test
    // it and then do nothing.
    m_lsTaxons = dynamic_cast<Cl_Taxon*>(editing::taxonNames());
    if (registry::ModuleImages* images = registry::moduleImages())
        setWindowIcon(images->Image(QStringLiteral("Lstaxons")));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    column->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    // The client area's resizes lay out the tree, the bar and the grid again through eventFilter.
    m_client->installEventFilter(this);
    column->addWidget(m_client, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    column->addWidget(m_statusBar);
    m_panels = new StatusPanels(m_statusBar, texts({"objet", "liste", "count"}));

    m_taxons1 = new Taxons(m_client);
    m_taxons1->setObjectName(QStringLiteral("Taxons1"));
    m_grid = new QTableWidget(m_client);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_vslider = new SplitterBar(m_client);
    // The tree starts 265 pixels wide with the bar overlapping its last pixel; from then on the
    // bar's position sets the tree's width.
    m_taxons1->setGeometry(0, 0, 265, 578);
    m_vslider->setGeometry(264, 0, m_vslider->width(), 578);
    m_splitter = new BrowserSplitter(m_vslider, m_client, [this] { Form_Resize(); });

    m_tbform1 = new BorrowedToolbar(this, kShown, kHidden, texts({"add"}));
    connect(m_tbform1, &BorrowedToolbar::ButtonClick, this, [this](QAction* b) { tbform1_ButtonClick(b->objectName()); });
    connect(m_tbform1, &BorrowedToolbar::Borrowed, this, &Form2::RefreshState);

    // Load.
    m_wrapper = new cl_MSFlexgrid(this);
    m_wrapper->AllowOLEDrop = true;
    m_wrapper->setMSFlexGrid1(m_grid);
    // The drag text is built from the point of the last press on the grid, which eventFilter
    // records.
    m_wrapper->setDragDataHook([this]() -> QMimeData* {
        const QString text = GridDragText(m_gridPress);
        if (text.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    });
    connect(m_wrapper, &cl_MSFlexgrid::SelectionChange, this, &Form2::RefreshState);
    connect(m_wrapper, &cl_MSFlexgrid::OLECompleteDrag, this, &Form2::clMsFlexGrid1_OLECompleteDrag);
    // After the wrapper's own filter, so that this one sees the events first.
    m_grid->viewport()->installEventFilter(this);

    m_cled = new Cl_Edition(this);
    m_cled->setCtype(ct_lstaxons);
    m_cled->setMenuFlags(cf_NoAdd | cf_NoEdit | cf_NoDelete);
    // The flag the edition object passes is ignored; a change of the tree's taxon goes through
    // cled_Change.
    connect(m_cled, &Cl_Edition::Change, this, [this](bool&) { cled_Change(); });
    QString name = QStringLiteral("Taxons1");
    m_cled->CreateCtrl(m_client, name);
    if (m_taxons1->ClParent() != m_cled) {
        // Without the program's control factory the panel is bound directly.
        m_cled->BindControl(m_taxons1);
        m_taxons1->setClParent(m_cled);
    }

    if (m_lsTaxons) {
        connect(m_lsTaxons, &Cl_Taxon::Change, this, &Form2::LsTaxons_Change);
        // qOverload picks the Delete signal out of the two members of that name.
        connect(m_lsTaxons, qOverload<qint32>(&Cl_Taxon::Delete), this, &Form2::LsTaxons_Delete);
        connect(m_lsTaxons, &Cl_Taxon::Refresh, this, &Form2::LsTaxons_Refresh);
    }
    buildMenus();
    setupGrid();
    // Focus changes decide which side, tree or grid, the commands act on.
    connect(qApp, &QApplication::focusChanged, this, &Form2::focusMoved);
    Form_Resize();
}

Form2::~Form2()
{
    // Nothing reaches this window while its parts go.
    disconnect(qApp, nullptr, this, nullptr);
    // The toolbar is given back here only when closeEvent has not already done it.
    if (!m_closed && m_tbform1)
        m_tbform1->GiveBack();
    // The wrapper watches the grid's events: it goes before the grid.
    delete m_wrapper;
    m_wrapper = nullptr;
    delete m_panels;
}

void Form2::buildMenus()
{
    // Each action is named after its array and its index, for example "mnuedition6" for "Créer une
    // Requête". The "-" captions take indices too, which is why the menu handlers skip 2, 5, 7 and
    // so on.
    auto addArray = [this](QMenu* menu, const QString& array, const QStringList& captions) {
        const QList<QAction*> items = AddMenuArray(menu, captions);
        m_menus.insert(array, items);
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setObjectName(array + QString::number(i));
        return items;
    };

    QMenu* fic = m_menuBar->addMenu(QStringLiteral("&Fichier"));
    fic->setObjectName(QStringLiteral("MenuFic"));
    const QList<QAction*> fics = addArray(
        fic, QStringLiteral("mnufic"), texts({"Exporter la Liste", "Importer une Liste", "-", "Générer une liste HTML", "-"}));
    for (int i = 0; i < fics.size(); ++i)
        connect(fics.at(i), &QAction::triggered, this, [this, i] { mnufic_Click(i); });
    // "Importer une Liste" stays disabled.
    m_menus.value(QStringLiteral("mnufic")).at(1)->setEnabled(false);
    const QList<QAction*> ends = addArray(fic, QStringLiteral("mnuend"), texts({"Fermer la Fenêtre", "Quitter"}));
    for (int i = 0; i < ends.size(); ++i)
        connect(ends.at(i), &QAction::triggered, this, [this, i] { mnuend_Click(i); });

    m_menuEdition = m_menuBar->addMenu(QStringLiteral("&Edition"));
    m_menuEdition->setObjectName(QStringLiteral("MenuEdition"));
    const QList<QAction*> edition = addArray(
        m_menuEdition, QStringLiteral("mnuedition"),
        texts({"Copier", "Copier la Sélection", "-", "Sélectionner tout", "Inverser la Sélection", "-",
               "Créer une Requête", "-", "Liens Web", "-", "Supprimer", "-", "Propriétés"}));
    edition.at(0)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    edition.at(1)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    edition.at(3)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edition.at(6)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    edition.at(10)->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QAction* item : edition)
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (int i = 0; i < edition.size(); ++i)
        connect(edition.at(i), &QAction::triggered, this, [this, i] { mnuedition_Click(i); });
    auto* links = new QMenu(this);
    links->setObjectName(QStringLiteral("mnuliens"));
    m_links = new LinksMenu(links, QStringLiteral("Taxons"), TaxonLinkKeywords(),
                            [this]() -> std::optional<QList<LinkValue>> {
                                if (!m_lsTaxons)
                                    return std::nullopt;
                                return TaxonLinkValues(*m_lsTaxons, CurrentTaxonID());
                            },
                            this);
    edition.at(8)->setMenu(links);

    QMenu* vue = m_menuBar->addMenu(QStringLiteral("&Affichage"));
    vue->setObjectName(QStringLiteral("MenuVue"));
    const QList<QAction*> view = addArray(vue, QStringLiteral("MenuView"), texts({"Atteindre", "-"}));
    auto* reach = new QMenu(this);
    const QList<QAction*> reachItems = addArray(
        reach, QStringLiteral("mnureach"),
        texts({"Précédent", "Suivant", "-", "Taxon Parent", "Taxon Valide", "Taxon Valide Absolu"}));
    for (int i = 0; i < reachItems.size(); ++i)
        connect(reachItems.at(i), &QAction::triggered, this, [this, i] { mnureach_Click(i); });
    view.at(0)->setMenu(reach);
    const QList<QAction*> sorts = addArray(vue, QStringLiteral("MenuSort"), texts({"Trier par...", "-"}));
    m_menuSort = new QMenu(this);
    sorts.at(0)->setMenu(m_menuSort);
    m_sort = new SortSubmenu(m_menuSort, m_wrapper);
    QAction* refresh = vue->addAction(QStringLiteral("Actualiser"));
    refresh->setObjectName(QStringLiteral("mnurefresh"));
    m_menus.insert(QStringLiteral("mnurefresh"), {refresh});
    connect(refresh, &QAction::triggered, this, &Form2::mnurefresh_Click);

    m_menuWin = m_menuBar->addMenu(QStringLiteral("Fe&nêtre"));
    m_menuWin->setObjectName(QStringLiteral("mnuwin"));
    m_windowList = new WindowListMenu(m_menuWin, this);

    QMenu* help = m_menuBar->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("Menuhelp"));
    const QList<QAction*> helpItems = addArray(help, QStringLiteral("mnuhelp"), texts({"Sommaire", "-", "à propos"}));
    helpItems.at(0)->setShortcut(QKeySequence(Qt::Key_F1));
}

QAction* Form2::MenuItem(const QString& array, int index) const
{
    // The sort, link and window arrays are held by their own menu objects; an unknown array or an
    // index out of range gives null.
    if (array == QLatin1String("mnusort"))
        return m_sort->mnusort(index);
    if (array == QLatin1String("mnulien"))
        return m_links->mnulien(index);
    if (array == QLatin1String("mnuwin"))
        return index == 0 ? m_menuWin->menuAction() : nullptr;
    const QList<QAction*> items = m_menus.value(array);
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QString Form2::PanelText(const QString& key) const
{
    return m_panels->Text(key);
}

void Form2::setupGrid()
{
    SetUpBrowserGrid(*m_grid, kHeaders);
    // Column 0 is marked as the sorted one before the first load, which sorts on it; the sort
    // submenu is built after the grid has its headers.
    m_wrapper->ColSorted = 0;
    ReloadGrid();
    m_sort->Build();
}

qint32 Form2::CurrentTaxon() const
{
    // The tree's bound identifier, whichever side has focus.
    return BoundID(*m_cled);
}

qint32 Form2::CurrentTaxonID() const
{
    // Returns the tree's taxon while the tree has focus, else the grid's selected row.
    return m_treeHasFocus ? CurrentTaxon() : m_wrapper->IDSelected();
}

QString Form2::SelectedTaxonIDs() const
{
    // From the grid this is its selected identifiers as a key list; from the tree it is the single
    // bound value as text, or "" when Null or empty.
    if (!m_treeHasFocus)
        return m_wrapper->KeySelected();
    const Variant value = m_cled->value();
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

void Form2::setCurrent(qint32 id)
{
    m_cled->setValue(Variant(int(id)));
}

void Form2::selectAndShow(qint32 id)
{
    SelectAndShowRow(*m_wrapper, *m_grid, id);
}

void Form2::tbform1_ButtonClick(const QString& key)
{
    if (!m_lsTaxons)
        return;
    const qint32 id = CurrentTaxonID();
    if (key == QLatin1String("prev") || key == QLatin1String("suiv")) {
        const qint32 current = CurrentTaxon();
        // The history returns the taxon to go back or forward to; a result equal to the current
        // taxon means there is nowhere to go.
        const qint32 target = key == QLatin1String("prev") ? m_history.Back(current) : m_history.Forward(current);
        // Moving onto the current taxon changes nothing.
        if (target != current)
            setCurrent(target);
        else
            RefreshState();
    } else if (key == QLatin1String("parent")) {
        const qint32 current = CurrentTaxon();
        // At the root (0 or below) there is no parent.
        if (current <= 0)
            return;
        // The parent becomes the tree's taxon, and the former taxon is then selected among the
        // parent's sub-taxa in the grid.
        setCurrent(m_lsTaxons->IDparent(current));
        selectAndShow(current);
    } else if (key == QLatin1String("edit")) {
        m_lsTaxons->Edit(id);
    } else if (key == QLatin1String("add")) {
        // Add always works under the tree's taxon, so focus and the flag move there first and the
        // buttons and status follow.
        m_taxons1->TreeView1()->setFocus();
        m_treeHasFocus = true;
        RefreshState();
        m_lsTaxons->Add(CurrentTaxon());
    } else if (key == QLatin1String("delete")) {
        // Deletes the focused side's selection: several grid rows, or the tree's single taxon.
        m_lsTaxons->Delete(SelectedTaxonIDs(), false, QStringLiteral(","));
    }
}

void Form2::RefreshState()
{
    if (!m_lsTaxons || !m_wrapper)
        return;
    const qint32 current = CurrentTaxon();
    const bool parent = current > 0;
    // Edit and delete need a real taxon on the focused side; parent needs a non-root taxon in the
    // tree.
    const bool editable = CurrentTaxonID() >= 1;
    const bool next = m_history.CanForward();
    const bool previous = m_history.CanBack();
    m_tbform1->setButtonEnabled(QStringLiteral("parent"), parent);
    m_tbform1->setButtonEnabled(QStringLiteral("delete"), editable);
    m_tbform1->setButtonEnabled(QStringLiteral("edit"), editable);
    m_tbform1->setButtonEnabled(QStringLiteral("suiv"), next);
    m_tbform1->setButtonEnabled(QStringLiteral("prev"), previous);
    // Indices 0, 1 and 3 are "Précédent", "Suivant" and "Taxon Parent"; index 2 is a separator.
    MenuItem(QStringLiteral("mnureach"), 0)->setEnabled(previous);
    MenuItem(QStringLiteral("mnureach"), 1)->setEnabled(next);
    MenuItem(QStringLiteral("mnureach"), 3)->setEnabled(parent);

    m_panels->setText(QStringLiteral("objet"), m_lsTaxons->NomTaxon(current, 0));
    const int selected = m_wrapper->SelCount();
    m_panels->setText(QStringLiteral("count"),
                      selected > 0 ? QStringLiteral("Sel. ") + QString::number(selected) : QStringLiteral("NULL"));
    const qint32 cursor = m_wrapper->IDSelected();
    const int count = m_wrapper->Count();
    // The "liste" panel shows the grid's selected taxon in format 3 (for a synonym, with " = " and
    // its next valid taxon). With no selection it shows the number of rows, and with no rows it is
    // empty.
    if (cursor >= 1)
        m_panels->setText(QStringLiteral("liste"), m_lsTaxons->NomTaxon(cursor, 3));
    else if (count > 0)
        m_panels->setText(QStringLiteral("liste"), QString::number(count) + QStringLiteral(" sous-taxon(s)"));
    else
        m_panels->setText(QStringLiteral("liste"), QString());
}

void Form2::mnufic_Click(int index)
{
    if (index == 0) {
        QString file;
        m_wrapper->ExportCSV(file);
        return;
    }
    // Index 3 is "Générer une liste HTML"; the other indices, separators and the disabled import
    // do nothing.
    const std::shared_ptr<db::Database> base = MainDB();
    if (index != 3 || !m_lsTaxons || !base)
        return;
    FloraProgress progress;
    // Progress goes to the host's progress bar only when the host service is registered.
    if (widgets::BrowserHost* host = services::get<widgets::BrowserHost>()) {
        progress.show = [host](bool show) { host->ProgressBarInit(show); };
        progress.report = [host](int percent, const QString& text) { host->ProgressBar(percent, text); };
    }
    FloraPage flora(*m_lsTaxons, *base);
    ExportFlora(flora, CurrentTaxonID(), CurrentFloraFacts(BaseContext::current().path()), progress);
}

void Form2::mnuedition_Click(int index)
{
    switch (index) {
    case 0:
        // On the tree side the taxon's own name (format 1) is copied, and nothing when the tree
        // has no value; on the grid side the current cell is copied.
        if (m_treeHasFocus) {
            if (m_cled->value().isNull() || !m_lsTaxons)
                return;
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(m_lsTaxons->NomTaxon(CurrentTaxon(), 1));
        } else {
            m_wrapper->CopyCell();
        }
        break;
    case 1:
        m_wrapper->CopyRowSel();
        break;
    case 3:
        m_wrapper->SelectAll();
        break;
    case 4:
        m_wrapper->SelectInverse();
        break;
    case 6: {
        // The query is built from the focused side's selection, and not at all when it is empty.
        const QString ids = SelectedTaxonIDs();
        if (!ids.isEmpty())
            QueryFromSelection(*m_cled, ids);
        break;
    }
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

void Form2::mnureach_Click(int index)
{
    if (!m_lsTaxons)
        return;
    switch (index) {
    case 0:
        tbform1_ButtonClick(QStringLiteral("prev"));
        break;
    case 1:
        tbform1_ButtonClick(QStringLiteral("suiv"));
        break;
    case 3:
        tbform1_ButtonClick(QStringLiteral("parent"));
        break;
    case 4:
        // "Taxon Valide" takes one step from the focused side's taxon, while "Taxon Valide Absolu"
        // follows the chain from the tree's taxon. Both clear the grid's selection.
        setCurrent(m_lsTaxons->IDValid(CurrentTaxonID(), false));
        m_wrapper->setKeySelected(QString());
        break;
    case 5:
        setCurrent(m_lsTaxons->IDValid(CurrentTaxon(), true));
        m_wrapper->setKeySelected(QString());
        break;
    default:
        break;
    }
}

void Form2::mnuend_Click(int index)
{
    if (index == 0) {
        // Inside an MDI area the sub-window is closed, else the form itself. "Quitter" closes the
        // top-level window unless that window is this form.
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
            window->close();
        else
            close();
    } else if (index == 1) {
        if (QWidget* main = window(); main && main != this)
            main->close();
    }
}

void Form2::mnurefresh_Click()
{
    ReloadGrid();
}

void Form2::ReloadGrid()
{
    // The tree's edition object is locked between Refresh(false) and Refresh(true), so the grid is
    // reloaded once the batch ends.
    if (m_cled->Locked())
        return;
    m_grid->setRowCount(0);
    RefreshState();
    if (!m_lsTaxons)
        return;
    const qint32 current = CurrentTaxon();
    const int rank = m_lsTaxons->OrdreTaxon(current);
    // An infraspecific taxon has no sub-taxa, so its grid stays empty.
    if (rank >= 4)
        return;
    // A row is of rank r when its own identifier is in the rank-r column. For a genus 12 (rank 2),
    // this selects rows whose rank-3 column holds their identifier and whose rank-2 column is 12,
    // which are its species. For rank 0, a missing or root taxon, it selects every family.
    QString sql = QStringLiteral("SELECT [ID Taxons],[Nom Complet],[Auteurs],[DateOriginal],[TypeSpecimen],[ID Valid] "
                                 "FROM [Taxons] WHERE [ID Taxons] =")
                  + Cl_Taxon::champ(rank + 1);
    if (rank > 0)
        sql += QStringLiteral(" AND ") + Cl_Taxon::champ(rank) + QStringLiteral(" = ") + QString::number(current);
    const db::DatabasePtr base = ::MainDB();
    if (!base)
        return;
    m_grid->setUpdatesEnabled(false);
    passOver(lcTaxonomy, "listing the sub-taxa of a taxon", [&] {
        const db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
        if (rows->IsEOF())
            return;
        // A dynaset counts only the rows already visited, so the count is read after MoveLast, and
        // MoveFirst returns for the fill.
        rows->MoveLast();
        const int n = rows->RecordCount();
        rows->MoveFirst();
        m_grid->setRowCount(n);
        for (int i = 1; i <= n && !rows->IsEOF(); ++i) {
            auto* first = new QTableWidgetItem;
            // Each row carries its taxon's identifier in RowDataRole, which the drag text, the
            // double-click and the wrapper read. FillRow takes 1-based rows.
            first->setData(RowDataRole, rows->Fields(0).Value().toInt());
            m_grid->setItem(i - 1, 0, first);
            FillRow(i, *rows);
            rows->MoveNext();
        }
    });
    m_wrapper->ColSort(0);
    // The cursor goes back to the header row: no row is the current one.
    m_grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_wrapper->ColAutoSize(-1);
    m_grid->setUpdatesEnabled(true);
    RefreshState();
}

void Form2::FillRow(int Row, db::Recordset& Rs)
{
    // Row is 1-based; a row outside the grid is ignored.
    if (Row < 1 || Row > m_grid->rowCount())
        return;
    const int r = Row - 1;
    static const QStringList kColumns = texts({"Nom Complet", "Auteurs", "DateOriginal", "TypeSpecimen"});
    // Every field is read before IDValid and NomTaxon below move the model's recordset, which is
    // the recordset LsTaxons_Change passes in.
    QVariantList values;
    for (const QString& column : kColumns)
        values << Rs.Fields(column).Value();
    const QVariant valid = Rs.Fields(QStringLiteral("ID Valid")).Value();
    const qint32 id = Rs.Fields(QStringLiteral("ID Taxons")).Value().toInt();
    for (int c = 0; c <= kValidColumn; ++c) {
        // The five cells are created when missing, so a row appended by LsTaxons_Change can be
        // filled.
        if (!m_grid->item(r, c))
            m_grid->setItem(r, c, new QTableWidgetItem);
    }
    for (int c = 0; c < int(kColumns.size()); ++c) {
        if (!values.at(c).isNull())
            m_grid->item(r, c)->setText(values.at(c).toString());
    }
    m_grid->item(r, kValidColumn)->setText(QString());
    m_grid->setCurrentCell(r, 0, QItemSelectionModel::NoUpdate);
    m_grid->item(r, 0)->setForeground(kValid);
    if (!valid.isNull() && m_lsTaxons) {
        m_grid->item(r, 0)->setForeground(kSynonym);
        // A synonym shows the end of its valid chain in format 0, the full name.
        m_grid->item(r, kValidColumn)->setText(m_lsTaxons->NomTaxon(m_lsTaxons->IDValid(id, true), 0));
    }
}

QString Form2::GridDragText(const QPoint& at) const
{
    const QString ids = m_wrapper->KeySelected();
    const int row = m_grid->rowAt(at.y());
    if (ids.isEmpty() || row < 0 || !m_lsTaxons || !m_grid->item(row, 0))
        return QString();
    const qint32 id = m_grid->item(row, 0)->data(RowDataRole).toInt();
    // Gives "<rank of the pressed row>-<selected identifiers>-Tax", for example "3-40,41-Tax" when
    // pressing a species row with 40 and 41 selected. The rank is that of the pressed row only,
    // and nothing is dragged without a selection.
    return QString::number(m_lsTaxons->OrdreTaxon(id)) + QLatin1Char('-') + ids + QStringLiteral("-Tax");
}

void Form2::clMsFlexGrid1_OLECompleteDrag(Qt::DropAction effect)
{
    // When the drop was not accepted anywhere, the tree panel is refreshed.
    if (effect == Qt::IgnoreAction)
        m_taxons1->Refresh();
}

void Form2::cled_Change()
{
    // The new taxon enters the history before the grid lists its sub-taxa.
    m_history.Changed(CurrentTaxon());
    ReloadGrid();
}

void Form2::LsTaxons_Change(qint32 ID)
{
    if (!m_lsTaxons)
        return;
    // RowIDItem gives a 1-based row, below 1 when the taxon is not listed. A taxon that is not
    // listed is appended when it now sits under the tree's taxon. A listed taxon whose parent is
    // no longer the tree's taxon, for example one moved from genus 12 to genus 13 while 12 is
    // shown, is removed. Any other listed taxon is refilled.
    int row = m_wrapper->RowIDItem(ID, 1);
    const qint32 parent = m_lsTaxons->IDparent(ID);
    const qint32 current = CurrentTaxon();
    m_grid->setUpdatesEnabled(false);
    if (row < 1) {
        if (current == parent) {
            const int r = m_grid->rowCount();
            m_grid->setRowCount(r + 1);
            // The identifier is a first text only; FillRow replaces it with the full name unless
            // that name is Null.
            auto* first = new QTableWidgetItem(QString::number(ID));
            first->setData(RowDataRole, ID);
            m_grid->setItem(r, 0, first);
            row = r + 1;
            // Positions the model's recordset on the taxon so that RefrsTaxon reads that row.
            m_lsTaxons->setIDctaxon(ID);
            if (const db::RecordsetPtr rs = m_lsTaxons->RefrsTaxon(); rs && !rs->IsEOF())
                FillRow(row, *rs);
        }
    } else if (current != parent) {
        m_wrapper->Remove(row);
    } else {
        m_lsTaxons->setIDctaxon(ID);
        if (const db::RecordsetPtr rs = m_lsTaxons->RefrsTaxon(); rs && !rs->IsEOF())
            FillRow(row, *rs);
    }
    m_grid->setUpdatesEnabled(true);
}

void Form2::LsTaxons_Delete(qint32 ID)
{
    m_wrapper->Remove(m_wrapper->RowIDItem(ID, 1));
}

void Form2::LsTaxons_Refresh(bool Done)
{
    // The lock holds back ReloadGrid until the batch ends. The grid is then reloaded as for a new
    // tree taxon, and its selection is narrowed to the row under the cursor.
    m_cled->setLocked(!Done);
    if (!Done)
        return;
    cled_Change();
    m_wrapper->setKeySelected(QString::number(m_wrapper->IDSelected()));
    RefreshState();
}

void Form2::gridDoubleClick(const QPoint& at)
{
    if (m_lastGridButton >= 2 || !m_lsTaxons)
        return;
    const int r = m_grid->rowAt(at.y());
    if (r < 0 || !m_grid->item(r, 0))
        return;
    const qint32 id = m_grid->item(r, 0)->data(RowDataRole).toInt();
    // Off the valid-name column the double-clicked taxon becomes the tree's taxon. On that column,
    // for a synonym, the valid taxon's parent becomes the tree's taxon and the valid taxon is
    // selected and scrolled into view, two rows below the top when possible.
    if (m_grid->columnAt(at.x()) != kValidColumn) {
        setCurrent(id);
    } else {
        const qint32 valid = m_lsTaxons->IDValid(id, true);
        setCurrent(valid != id ? m_lsTaxons->IDparent(valid) : id);
        m_wrapper->setKeySelected(QString::number(valid));
        const QModelIndex cursor = m_grid->model()->index(m_grid->currentRow(), 0);
        if (cursor.isValid() && !m_grid->viewport()->rect().contains(m_grid->visualRect(cursor)))
            m_grid->scrollTo(m_grid->model()->index(std::max(m_grid->currentRow() - 2, 0), 0),
                             QAbstractItemView::PositionAtTop);
    }
    // The -1 marks the double-click as handled, so the next release opens no menu.
    m_lastGridButton = -1;
}

void Form2::gridMouseUp(Qt::MouseButton button)
{
    const qint16 code = qint16(ButtonCode(button));
    // The menu opens on a release coded 2 over a selected, real taxon, unless the previous step
    // was a double-click.
    const bool handled = m_lastGridButton < 0;
    m_lastGridButton = code;
    if (!handled && code == 2 && m_wrapper->Count() > 0 && m_wrapper->IDSelected() >= 1)
        m_menuEdition->popup(QCursor::pos());
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (m_grid && watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Recorded for the drag text of a drag that starts from this press.
            m_gridPress = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                gridDoubleClick(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease:
            gridMouseUp(static_cast<QMouseEvent*>(event)->button());
            break;
        default:
            break;
        }
    }
    // Every event goes on to its target; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

void Form2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form2::closeEvent(QCloseEvent* event)
{
    // m_closed makes the toolbar go back once, whether through close or through the destructor.
    if (!m_closed) {
        m_closed = true;
        m_tbform1->GiveBack();
    }
    QWidget::closeEvent(event);
}

void Form2::Form_Resize()
{
    if (!m_wrapper)
        return; // still being made
    const int height = m_client->height();
    m_vslider->setGeometry(m_vslider->x(), 0, m_vslider->width(), height);
    // The tree fills the space left of the bar, and the grid the space right of it, never with a
    // negative width.
    m_taxons1->setGeometry(0, 0, m_vslider->x(), height);
    const int left = m_vslider->x() + m_vslider->width();
    m_grid->setGeometry(left, 0, std::max(m_client->width() - left, 0), height);
    m_wrapper->AjustColWidth();
}

void Form2::focusMoved(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    if (!now || !m_wrapper)
        return;
    // Focus entering the grid gives it a box frame and makes the grid the acting side. Focus on
    // the tree makes the tree the acting side. Focus on any other widget removes the grid's frame
    // but leaves the acting side as it was.
    if (now == m_grid || m_grid->isAncestorOf(now)) {
        m_grid->setFrameShape(QFrame::Box);
        m_treeHasFocus = false;
        RefreshState();
    } else {
        m_grid->setFrameShape(QFrame::NoFrame);
        if (now == m_taxons1 || m_taxons1->isAncestorOf(now)) {
            m_treeHasFocus = true;
            RefreshState();
        }
    }
}
