/*
 * Shows the localities database in one window: the tree panel on the left sets the current
 * locality, the grid on the right lists that locality's direct children read by SQL, and an
 * optional map pane below the grid plots them. A change in the tree records history and reloads
 * the grid; a grid selection updates the map and the status panels. Toolbar buttons, menus and
 * mouse events lead to tbform1_ButtonClick and its Cl_Localite calls, whose Change, Delete and
 * Refresh signals patch the grid back. m_treeHasFocus, kept by focusMoved, decides whether a
 * command takes the tree's locality or the grid's selection.
 */
#include "localitywindows/locality_browser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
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

#include <algorithm>

#include "common/colours_units.h"
#include "common/file_dialog.h"
#include "common/pass_over.h"
#include "editing/field_services.h"
#include "localities/localities_log.h"
#include "localities/locality_export.h"
#include "localities/locality_links.h"
#include "localities/locality_model.h"
#include "localitywindows/locality_map.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "session/query_from_selection.h"
#include "widgets/browser_pieces.h"
#include "widgets/grid_wrapper.h"
#include "widgets/links_menu.h"
#include "widgets/locality_tree.h"
#include "widgets/mouse_codes.h"
#include "widgets/splitter_bar.h"

namespace {

QStringList texts(std::initializer_list<const char*> utf8)
{
    QStringList list;
    for (const char* text : utf8)
        list << QString::fromUtf8(text);
    return list;
}

// Toolbar keys by object name; of these, only add, parent, delete, edit, suiv and prev are acted
// on in tbform1_ButtonClick.
const QStringList kShown = texts({"add", "parent", "delete", "edit", "suiv", "prev"});
const QStringList kHidden = texts({"open", "modif", "new", "print", "mode", "insert", "up", "down", "save"});
// The grid columns, in the order FillRow writes them.
const QStringList kHeaders = texts({"Localité", "Longitude", "Latitude", "Altitude", "Référence GPS"});

} // namespace

Form9::Form9(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QString::fromUtf8("Base des Localités"));
    resize(846, 650);
    // Null when the shared locality names are not a Cl_Localite; most actions check for it and
    // then do nothing.
    m_lsLocs = dynamic_cast<Cl_Localite*>(editing::localityNames());
    if (registry::ModuleImages* images = registry::moduleImages())
        setWindowIcon(images->Image(QString::fromUtf8("Lslocalités")));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    column->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    // Resizes of the client area come back through eventFilter to Form_Resize.
    m_client->installEventFilter(this);
    column->addWidget(m_client, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    column->addWidget(m_statusBar);
    m_panels = new StatusPanels(m_statusBar, texts({"objet", "liste", "count"}));

    const QString panelName = QString::fromUtf8("Localités1");
    m_localites1 = new Localites(m_client);
    m_localites1->setObjectName(panelName);
    m_grid = new QTableWidget(m_client);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_vslider = new SplitterBar(m_client);
    m_localites1->setGeometry(0, 0, 265, 578);
    m_vslider->setGeometry(264, 0, m_vslider->width(), 578);
    m_splitter = new BrowserSplitter(m_vslider, m_client, [this] { Form_Resize(); });
    m_hslider = new SplitterBar(m_client, Qt::Horizontal);
    m_hslider->setObjectName(QStringLiteral("HSlider"));
    // The map pane is optional: without a factory service there is none, and each use of m_map
    // checks for it.
    if (auto* factory = services::get<localitywindows::LocalityMapFactory>())
        m_map = factory->NewLocalityMap(m_client);
    if (m_map) {
        m_map->setParent(this);
        m_map->widget()->setParent(m_client);
        m_map->widget()->setObjectName(QStringLiteral("Cartographie1"));
        m_hslider->setGeometry(270, 300, 500, m_hslider->height());
        connect(m_hslider, &SplitterBar::MouseMove, this, &Form9::moveHSlider);
        connect(m_hslider, &SplitterBar::MouseUp, this, [this] { Form_Resize(); });
        connect(m_map, &localitywindows::LocalityMap::Click, this, &Form9::Cartographie1_Click);
        // The map opens on the world, identifier 0.
        m_map->LoadCarte(0);
    } else {
        // Without a map control the grid takes the whole height.
        m_hslider->hide();
    }

    m_tbform1 = new BorrowedToolbar(this, kShown, kHidden, texts({"add"}));
    connect(m_tbform1, &BorrowedToolbar::ButtonClick, this, [this](QAction* b) { tbform1_ButtonClick(b->objectName()); });
    // Whenever the toolbar is borrowed, its buttons are set again from the window's state.
    connect(m_tbform1, &BorrowedToolbar::Borrowed, this, &Form9::RefreshState);

    m_wrapper = new cl_MSFlexgrid(this);
    m_wrapper->AllowOLEDrop = true;
    m_wrapper->setMSFlexGrid1(m_grid);
    // The drag carries the selected identifiers as text, and no data at all when nothing is
    // selected.
    m_wrapper->setDragDataHook([this]() -> QMimeData* {
        const QString text = GridDragText();
        if (text.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    });
    connect(m_wrapper, &cl_MSFlexgrid::SelectionChange, this, &Form9::clMsFlexGrid1_SelectionChange);
    connect(m_wrapper, &cl_MSFlexgrid::OLECompleteDrag, this, &Form9::clMsFlexGrid1_OLECompleteDrag);
    // Double clicks and button releases on the grid are caught by eventFilter.
    m_grid->viewport()->installEventFilter(this);

    m_cled = new Cl_Edition(this);
    m_cled->setCtype(ct_lslocalites);
    m_cled->setMenuFlags(cf_NoAdd | cf_NoEdit | cf_NoDelete);
    connect(m_cled, &Cl_Edition::Change, this, [this](bool&) { cled_Change(); });
    QString name = panelName;
    m_cled->CreateCtrl(m_client, name);
    if (m_localites1->ClParent() != m_cled) {
        // Without the program's control factory the panel is bound directly.
        m_cled->BindControl(m_localites1);
        m_localites1->setClParent(m_cled);
    }

    if (m_lsLocs) {
        connect(m_lsLocs, &Cl_Localite::Change, this, &Form9::LsLocalites_Change);
        connect(m_lsLocs, qOverload<qint32>(&Cl_Localite::Delete), this, &Form9::LsLocalites_Delete);
        connect(m_lsLocs, &Cl_Localite::Refresh, this, &Form9::LsLocalites_Refresh);
    }
    buildMenus();
    setupGrid();
    // Focus moves across the application decide which pane the commands act on.
    connect(qApp, &QApplication::focusChanged, this, &Form9::focusMoved);
    // Form_Resize returns early until m_wrapper exists, so this is the first full layout.
    Form_Resize();
}

Form9::~Form9()
{
    // Nothing reaches this window while its parts go.
    disconnect(qApp, nullptr, this, nullptr);
    // closeEvent may already have given the toolbar back; m_closed keeps it to one return.
    if (!m_closed && m_tbform1)
        m_tbform1->GiveBack();
    // The wrapper watches the grid's events: it goes before the grid.
    delete m_wrapper;
    m_wrapper = nullptr;
    delete m_panels;
}

void Form9::buildMenus()
{
    // Each action is named after its array and index and stored, so MenuItem can find it by that
    // pair; separators count in the index.
    auto addArray = [this](QMenu* menu, const QString& array, const QStringList& captions) {
        const QList<QAction*> items = AddMenuArray(menu, captions);
        m_menus.insert(array, items);
        for (int i = 0; i < items.size(); ++i)
            items.at(i)->setObjectName(array + QString::number(i));
        return items;
    };

    QMenu* fic = m_menuBar->addMenu(QStringLiteral("&Fichier"));
    fic->setObjectName(QStringLiteral("MenuFic"));
    const QList<QAction*> ficItems = addArray(
        fic, QStringLiteral("mnufic"),
        texts({"Exporter la Liste", "Importer une Liste", "-", "Exporter...", "-"}));
    // Of the file array, only index 3 does anything in mnufic_Click.
    ficItems.at(0)->setVisible(false);
    ficItems.at(1)->setEnabled(false);
    for (int i = 0; i < ficItems.size(); ++i)
        connect(ficItems.at(i), &QAction::triggered, this, [this, i] { mnufic_Click(i); });
    const QList<QAction*> ends = addArray(fic, QStringLiteral("mnuend"), texts({"Fermer la Fenêtre", "Quitter"}));
    for (int i = 0; i < ends.size(); ++i)
        connect(ends.at(i), &QAction::triggered, this, [this, i] { mnuend_Click(i); });

    m_menuEdition = m_menuBar->addMenu(QStringLiteral("&Edition"));
    m_menuEdition->setObjectName(QStringLiteral("MenuEdition"));
    const QList<QAction*> edition = addArray(
        m_menuEdition, QStringLiteral("mnuedition"),
        texts({"Copier", "Copier la Sélection", "-", "Sélectionner tout", "Inverser la Sélection", "-",
               "Créer une Requête", "-", "Liens Web", "-", "Supprimer", "-", "Propriétés"}));
    // The indices count separators: 0 copies, 1 copies the selection, 3 selects all, 6 makes a
    // query and 10 deletes, as in mnuedition_Click.
    edition.at(0)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    edition.at(1)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    edition.at(3)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edition.at(6)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    edition.at(10)->setShortcut(QKeySequence(Qt::Key_Delete));
    // Shortcuts fire only while focus is inside this window, so several open browsers do not share
    // them.
    for (QAction* item : edition)
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (int i = 0; i < edition.size(); ++i)
        connect(edition.at(i), &QAction::triggered, this, [this, i] { mnuedition_Click(i); });
    auto* links = new QMenu(this);
    links->setObjectName(QStringLiteral("mnuliens"));
    edition.at(8)->setMenu(links);
    // The links submenu is filled for the locality the commands would act on, and gets no values
    // without the model.
    m_links = new LinksMenu(links, QString::fromUtf8("Localités"), LocalityLinkKeywords(), [this] {
        return m_lsLocs ? LocalityLinkValues(*m_lsLocs, CurrentLocalityID()) : std::optional<QList<LinkValue>>();
    }, this);

    QMenu* vue = m_menuBar->addMenu(QStringLiteral("&Affichage"));
    vue->setObjectName(QStringLiteral("MenuVue"));
    const QList<QAction*> colsel = addArray(vue, QStringLiteral("mnucolsel"), texts({"Afficher la sélection", "Couleur de la sélection", "-"}));
    colsel.at(0)->setCheckable(true);
    // Without a map both items stay disabled.
    colsel.at(0)->setChecked(m_map ? m_map->ShowSelection() : true);
    colsel.at(0)->setEnabled(m_map != nullptr);
    colsel.at(1)->setEnabled(m_map != nullptr);
    // Only the first two items are connected; the third is a separator.
    for (int i = 0; i < 2; ++i)
        connect(colsel.at(i), &QAction::triggered, this, [this, i] { mnucolsel_Click(i); });
    const QList<QAction*> view = addArray(vue, QStringLiteral("MenuView"), texts({"Atteindre", "-"}));
    auto* reach = new QMenu(this);
    const QList<QAction*> reachItems =
        addArray(reach, QStringLiteral("mnureach"), texts({"Précédente", "Suivante", "-", "Localité Parente"}));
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
    connect(refresh, &QAction::triggered, this, &Form9::ReloadGrid);

    m_menuWin = m_menuBar->addMenu(QStringLiteral("Fe&nêtre"));
    m_menuWin->setObjectName(QStringLiteral("mnuwin"));
    m_windowList = new WindowListMenu(m_menuWin, this);

    QMenu* help = m_menuBar->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("Menuhelp"));
    const QList<QAction*> helpItems = addArray(help, QStringLiteral("mnuhelp"), texts({"Sommaire", "-", "à propos"}));
    helpItems.at(0)->setShortcut(QKeySequence(Qt::Key_F1));
}

// Sort and link items live in their own submenu objects; other arrays come from m_menus, and an
// index out of range gives null.
QAction* Form9::MenuItem(const QString& array, int index) const
{
    if (array == QLatin1String("mnusort"))
        return m_sort->mnusort(index);
    if (array == QLatin1String("mnulien"))
        return m_links->mnulien(index);
    const QList<QAction*> items = m_menus.value(array);
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QString Form9::PanelText(const QString& key) const
{
    return m_panels->Text(key);
}

void Form9::setupGrid()
{
    SetUpBrowserGrid(*m_grid, kHeaders);
    m_wrapper->ColSorted = 0;
    ReloadGrid();
    m_sort->Build();
}

qint32 Form9::CurrentLocality() const
{
    return BoundID(*m_cled);
}

// With the tree focused this is the tree's locality, otherwise the grid's selected row.
qint32 Form9::CurrentLocalityID() const
{
    return m_treeHasFocus ? CurrentLocality() : m_wrapper->IDSelected();
}

// From the grid a list of the selected identifiers; from the tree the single bound value as text,
// or empty when it is null.
QString Form9::SelectedLocalityIDs() const
{
    if (!m_treeHasFocus)
        return m_wrapper->KeySelected();
    const Variant value = m_cled->value();
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

void Form9::setCurrent(qint32 id)
{
    m_cled->setValue(Variant(int(id)));
}

void Form9::selectAndShow(qint32 id)
{
    SelectAndShowRow(*m_wrapper, *m_grid, id);
}

void Form9::tbform1_ButtonClick(const QString& key)
{
    if (!m_lsLocs)
        return;
    if (key == QLatin1String("prev") || key == QLatin1String("suiv")) {
        const qint32 current = CurrentLocality();
        // m_history hands back the locality before or after the current one.
        const qint32 target = key == QLatin1String("prev") ? m_history.Back(current) : m_history.Forward(current);
        // Moving onto the current locality changes nothing.
        if (target != current)
            setCurrent(target);
        else
            RefreshState();
    } else if (key == QLatin1String("parent")) {
        const qint32 current = CurrentLocality();
        if (current <= 0)
            return;
        // The parent becomes current, and the locality just left is then sought and shown in the
        // parent's list.
        setCurrent(m_lsLocs->IDparent(current));
        selectAndShow(current);
    } else if (key == QLatin1String("edit")) {
        m_lsLocs->Edit(CurrentLocalityID());
    } else if (key == QLatin1String("add")) {
        // The tree is focused first, so the new locality goes under the tree's current one.
        m_localites1->TreeView1()->setFocus();
        m_treeHasFocus = true;
        RefreshState();
        m_lsLocs->Add(CurrentLocality());
    } else if (key == QLatin1String("delete")) {
        // The tree gives one identifier, the grid a comma-separated list; Delete asks the user
        // before removing anything.
        const QString ids = m_treeHasFocus ? QString::number(CurrentLocalityID()) : m_wrapper->KeySelected();
        m_lsLocs->Delete(ids, false, QStringLiteral(","));
    }
}

void Form9::RefreshState()
{
    if (!m_lsLocs || !m_wrapper)
        return;
    const qint32 current = CurrentLocality();
    // Parent needs a locality above 0; edit and delete need a locality at 1 or above from the
    // focused pane.
    const bool parent = current > 0;
    const bool editable = CurrentLocalityID() >= 1;
    const bool next = m_history.CanForward();
    const bool previous = m_history.CanBack();
    m_tbform1->setButtonEnabled(QStringLiteral("parent"), parent);
    m_tbform1->setButtonEnabled(QStringLiteral("delete"), editable);
    m_tbform1->setButtonEnabled(QStringLiteral("edit"), editable);
    m_tbform1->setButtonEnabled(QStringLiteral("suiv"), next);
    m_tbform1->setButtonEnabled(QStringLiteral("prev"), previous);
    // Indices 0, 1 and 3 of the reach menu mirror prev, suiv and parent; 2 is a separator.
    MenuItem(QStringLiteral("mnureach"), 0)->setEnabled(previous);
    MenuItem(QStringLiteral("mnureach"), 1)->setEnabled(next);
    MenuItem(QStringLiteral("mnureach"), 3)->setEnabled(parent);

    m_panels->setText(QStringLiteral("objet"), m_lsLocs->NomLocalite(current, 0));
    const int selected = m_wrapper->SelCount();
    m_panels->setText(QStringLiteral("count"),
                      selected > 0 ? QStringLiteral("Sel. ") + QString::number(selected) : QStringLiteral("NULL"));
    const qint32 cursor = m_wrapper->IDSelected();
    const int count = m_wrapper->Count();
    // The list panel names the grid's selected row, else counts the rows, else is blank; the count
    // panel shows "NULL" when nothing is selected.
    if (cursor >= 1)
        m_panels->setText(QStringLiteral("liste"), m_lsLocs->NomLocalite(cursor, 0));
    else if (count > 0)
        m_panels->setText(QStringLiteral("liste"), QString::number(count) + QString::fromUtf8(" sous-localité(s)"));
    else
        m_panels->setText(QStringLiteral("liste"), QString());
}

void Form9::mnufic_Click(int index)
{
    if (index != 3)
        return;
    LocalityExport source;
    source.map = m_map;
    // The export gets the grid's selection only when a row is selected, else an empty string.
    source.selection = [this] { return m_wrapper->IDSelected() >= 1 ? m_wrapper->KeySelected() : QString(); };
    source.exportCSV = [this](const QString& file) {
        // ExportCSV takes its path by non-const reference, so a copy is passed.
        QString path = file;
        m_wrapper->ExportCSV(path);
    };
    ExportLocalities(source);
}

void Form9::mnuedition_Click(int index)
{
    switch (index) {
    case 0:
        // The tree copies the current locality's name in form 1; nothing is copied when the tree
        // has no value.
        if (m_treeHasFocus) {
            if (m_cled->value().isNull() || !m_lsLocs)
                return;
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(m_lsLocs->NomLocalite(CurrentLocality(), 1));
        } else {
            m_wrapper->CopyCell();
        }
        if (m_map) {
            // One piece of data with both, so that the picture does not replace the text.
            auto* data = new QMimeData;
            data->setText(QApplication::clipboard()->text());
            data->setImageData(m_map->PictureView());
            QApplication::clipboard()->setMimeData(data);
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
        const QString ids = SelectedLocalityIDs();
        if (!ids.isEmpty())
            QueryFromSelection(*m_cled, ids);
        break;
    }
    // Delete and Properties take the toolbar's path, so they act on the focused pane.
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

void Form9::mnureach_Click(int index)
{
    // Index 2 is the separator, whose empty key is skipped.
    static const QStringList keys = texts({"prev", "suiv", "", "parent"});
    if (index >= 0 && index < keys.size() && !keys.at(index).isEmpty())
        tbform1_ButtonClick(keys.at(index));
}

void Form9::mnuend_Click(int index)
{
    // Index 0 closes the MDI subwindow holding this form, or the form itself; index 1 closes the
    // top-level window when this form is not it.
    if (index == 0) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
            window->close();
        else
            close();
    } else if (index == 1) {
        if (QWidget* main = window(); main && main != this)
            main->close();
    }
}

void Form9::ReloadGrid()
{
    // While the model is deleting or moving, the tree is locked and the grid waits for
    // Refresh(true).
    if (m_cled->Locked())
        return;
    m_grid->setRowCount(0);
    const qint32 current = CurrentLocality();
    if (m_map) {
        m_map->ClearPoints();
        m_map->setIDParentLocalite(current);
    }
    if (!m_lsLocs)
        return;
    // ID Type at 0 or above leaves maps out.
    QString sql = QStringLiteral("SELECT [ID Localités],[Localité],[LongDD],[LatDD],[Altitude],[GPSRef] "
                                 "FROM [Localités] WHERE [ID Type]>=0 ");
    // A child's path is its parent's path, a slash and its own identifier: under "5/12" the child
    // 40 is listed when its path equals "5/12/40".
    if (current > 0)
        sql += QStringLiteral(" AND [CodeRegion] = ") + db::quoteJetText(m_lsLocs->CodeLocalite(current) + u'/')
               + QStringLiteral("&[ID Localités]");
    else if (current == 0)
        sql += QStringLiteral("  AND [ID Localités] &") + db::quoteJetText(QString()) + QStringLiteral("=[CodeRegion]");
    sql += QStringLiteral(" ORDER BY [Localité]");
    const db::DatabasePtr base = ::MainDB();
    if (!base)
        return;
    RefreshState();
    m_grid->setUpdatesEnabled(false);
    passOver(lcLocalities, "listing the sub-localities of a locality", [&] {
        const db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
        if (rows->IsEOF())
            return;
        if (m_map)
            m_map->setTimeInfo(0);
        // Moving to the last row first makes RecordCount the full count of the dynaset.
        rows->MoveLast();
        const int n = rows->RecordCount();
        rows->MoveFirst();
        QElapsedTimer timer;
        timer.start();
        m_grid->setRowCount(n);
        // Rows count from 1 as FillRow expects, the grid from 0; the identifier goes on the first
        // cell for later lookups.
        for (int i = 1; i <= n && !rows->IsEOF(); ++i) {
            const qint32 id = rows->Fields(0).Value().toInt();
            auto* first = new QTableWidgetItem;
            first->setData(RowDataRole, id);
            m_grid->setItem(i - 1, 0, first);
            FillRow(i, *rows);
            if (m_map)
                m_map->PointAdd(id);
            rows->MoveNext();
        }
        if (m_map) {
            m_map->Refresh(true);
            // The map is told how long filling took, in seconds.
            m_map->setTimeInfo(float(timer.elapsed()) / 1000.0F);
        }
    });
    // The list is sorted by its first column once it is full.
    m_wrapper->ColSort(0);
    // The cursor goes back to the header row: no row is the current one.
    m_grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    m_wrapper->ColAutoSize(-1);
    m_grid->setUpdatesEnabled(true);
    RefreshState();
}

void Form9::FillRow(int Row, db::Recordset& Rs)
{
    // Row counts from 1; a row outside the grid is ignored, and missing cells are made before
    // writing.
    if (Row < 1 || Row > m_grid->rowCount())
        return;
    const int r = Row - 1;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        if (!m_grid->item(r, c))
            m_grid->setItem(r, c, new QTableWidgetItem);
    }
    // Each cell by itself: a Null column leaves its own cell as it was.
    auto write = [&](int c, const char* column, auto&& text) {
        const QVariant value = Rs.Fields(QString::fromUtf8(column)).Value();
        if (!value.isNull())
            m_grid->item(r, c)->setText(text(value));
    };
    editing::CoordinateConversions* formats = editing::coordinateConversions();
    auto plain = [](const QVariant& v) { return v.toString(); };
    write(0, "Localité", plain);
    // Coordinates show in degrees, minutes and seconds when conversions are available, else as
    // stored.
    write(1, "LongDD", [formats](const QVariant& v) { return formats ? formats->LongDDToDMS(v.toDouble()) : v.toString(); });
    write(2, "LatDD", [formats](const QVariant& v) { return formats ? formats->LatDDToDMS(v.toDouble()) : v.toString(); });
    write(3, "Altitude", plain);
    write(4, "GPSRef", plain);
}

QString Form9::GridDragText() const
{
    const QString ids = m_wrapper->KeySelected();
    // Rows 3 and 7 give "3,7-Loc"; nothing selected gives an empty text and no drag data.
    return ids.isEmpty() ? QString() : ids + QStringLiteral("-Loc");
}

void Form9::clMsFlexGrid1_OLECompleteDrag(Qt::DropAction effect)
{
    // A drop that was ignored makes the tree panel refresh.
    if (effect == Qt::IgnoreAction)
        m_localites1->Refresh();
}

void Form9::clMsFlexGrid1_SelectionChange()
{
    if (m_map) {
        // The map highlights the grid's selected row.
        m_map->setIDlocalite(m_wrapper->IDSelected());
        m_map->Refresh(false);
    }
    RefreshState();
}

void Form9::Cartographie1_Click()
{
    if (!m_map)
        return;
    const qint32 picked = m_map->IDlocalite();
    // A pick that already matches the grid's selection changes nothing.
    if (picked == m_wrapper->IDSelected())
        return;
    m_wrapper->setKeySelected(QString::number(picked));
    // The picked row comes into view as the third visible row.
    const QModelIndex cursor = m_grid->model()->index(m_grid->currentRow(), 0);
    // Scrolls only when the row is out of view; the row two above it goes to the top, held at row
    // 0.
    if (cursor.isValid() && !m_grid->viewport()->rect().contains(m_grid->visualRect(cursor)))
        m_grid->scrollTo(m_grid->model()->index(std::max(m_grid->currentRow() - 2, 0), 0),
                         QAbstractItemView::PositionAtTop);
}

void Form9::mnucolsel_Click(int index)
{
    if (!m_map)
        return;
    if (index == 1) {
        if (const std::optional<QColor> colour = ShowColourDialog()) {
            m_map->setPointSelectedColor(*colour);
            m_map->Refresh(false);
        }
        return;
    }
    if (index != 0)
        return;
    QAction* item = MenuItem(QStringLiteral("mnucolsel"), 0);
    // The check is set back from the map, so the menu shows what the map accepted.
    m_map->setShowSelection(item->isChecked());
    item->setChecked(m_map->ShowSelection());
    m_map->Refresh(false);
}

void Form9::moveHSlider(Qt::MouseButtons buttons, int offset)
{
    // Only a left-button drag moves the bar; the layout follows on release through Form_Resize.
    if (!buttons.testFlag(Qt::LeftButton))
        return;
    const int top = m_hslider->y() + offset;
    // The bar's new top and the client height are checked in twips before the bar moves.
    if (SplitterAccepts(PixelsToTwipsY(top), PixelsToTwipsY(m_client->height())))
        m_hslider->move(m_hslider->x(), top);
}

void Form9::cled_Change()
{
    // The history records the new current locality before the grid is reloaded for it.
    m_history.Changed(CurrentLocality());
    ReloadGrid();
}

void Form9::LsLocalites_Change(qint32 ID)
{
    if (!m_lsLocs)
        return;
    int row = m_wrapper->RowIDItem(ID, 1);
    const qint32 parent = m_lsLocs->IDparent(ID);
    // The world counts as 0, so that a new top-level locality gets its row at once.
    const qint32 current = CurrentLocality();
    m_grid->setUpdatesEnabled(false);
    // Not listed and now a child of the current locality: a row is added at the end, showing the
    // identifier until FillRow; listed but no longer a child, as after a move elsewhere: removed;
    // otherwise its cells are rewritten.
    if (row < 1) {
        if (current == parent) {
            const int r = m_grid->rowCount();
            m_grid->setRowCount(r + 1);
            auto* first = new QTableWidgetItem(QString::number(ID));
            first->setData(RowDataRole, ID);
            m_grid->setItem(r, 0, first);
            row = r + 1;
            // The model is pointed at the locality so RefrsLocs reads its row.
            m_lsLocs->setIDcLocalite(ID);
            if (const db::RecordsetPtr rs = m_lsLocs->RefrsLocs(); rs && !rs->IsEOF())
                FillRow(row, *rs);
        }
    } else if (current != parent) {
        m_wrapper->Remove(row);
    } else {
        m_lsLocs->setIDcLocalite(ID);
        if (const db::RecordsetPtr rs = m_lsLocs->RefrsLocs(); rs && !rs->IsEOF())
            FillRow(row, *rs);
    }
    m_grid->setUpdatesEnabled(true);
}

void Form9::LsLocalites_Delete(qint32 ID)
{
    // Only the row of the signalled identifier is removed.
    m_wrapper->Remove(m_wrapper->RowIDItem(ID, 1));
}

void Form9::LsLocalites_Refresh(bool Done)
{
    // The tree stays locked from Refresh(false) until Refresh(true), when the grid is rebuilt and
    // the selection set again.
    m_cled->setLocked(!Done);
    if (!Done)
        return;
    cled_Change();
    m_wrapper->setKeySelected(QString::number(m_wrapper->IDSelected()));
    RefreshState();
}

void Form9::gridDoubleClick(const QPoint& at)
{
    // A double click after a button code of 2 or above is ignored; a left double click on a row
    // makes that locality current, so the grid descends into it.
    if (m_lastGridButton >= 2)
        return;
    const int r = m_grid->rowAt(at.y());
    if (r < 0 || !m_grid->item(r, 0))
        return;
    setCurrent(m_grid->item(r, 0)->data(RowDataRole).toInt());
    // -1 marks the click as handled, so the release that follows it does not open the menu.
    m_lastGridButton = -1;
}

void Form9::gridMouseUp(Qt::MouseButton button)
{
    const qint16 code = qint16(ButtonCode(button));
    const bool handled = m_lastGridButton < 0;
    m_lastGridButton = code;
    // The edition menu pops up on a release with code 2 over a grid with a selected row, unless a
    // double click just before took the release.
    if (!handled && code == 2 && m_wrapper->Count() > 0 && m_wrapper->IDSelected() >= 1)
        m_menuEdition->popup(QCursor::pos());
}

bool Form9::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (m_grid && watched == m_grid->viewport()) {
        switch (event->type()) {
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
    // Events are never swallowed; they always go on to QWidget's own filter.
    return QWidget::eventFilter(watched, event);
}

void Form9::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form9::closeEvent(QCloseEvent* event)
{
    // m_closed keeps the toolbar from being given back twice, here and in the destructor.
    if (!m_closed) {
        m_closed = true;
        m_tbform1->GiveBack();
    }
    QWidget::closeEvent(event);
}

void Form9::Form_Resize()
{
    if (!m_wrapper)
        return; // still being made
    const int height = m_client->height();
    m_vslider->setGeometry(m_vslider->x(), 0, m_vslider->width(), height);
    // The tree fills the client height up to the vertical bar's x.
    m_localites1->setGeometry(0, 0, m_vslider->x(), height);
    const int left = m_vslider->x() + m_vslider->width();
    const int width = std::max(m_client->width() - left, 0);
    if (!m_map) {
        // Without a map pane the grid reaches the bottom.
        m_grid->setGeometry(left, 0, width, height);
    } else {
        // The horizontal bar is kept within the client: with height 600, a bar 5 high at y 700
        // goes to 595, and the map gets 0.
        const int bar = std::clamp(m_hslider->y(), 0, std::max(height - m_hslider->height(), 0));
        m_grid->setGeometry(left, 0, width, bar);
        m_hslider->setGeometry(left, bar, width, m_hslider->height());
        const int below = bar + m_hslider->height();
        m_map->widget()->setGeometry(left, below, width, std::max(height - below, 0));
    }
    m_wrapper->AjustColWidth();
}

void Form9::focusMoved(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    if (!now || !m_wrapper)
        return;
    // Only the tree's focus sets m_treeHasFocus and only the grid's clears it; focus on any other
    // widget leaves it as it was.
    if (now == m_grid || m_grid->isAncestorOf(now)) {
        m_grid->setFrameShape(QFrame::Box);
        m_treeHasFocus = false;
        RefreshState();
    } else {
        m_grid->setFrameShape(QFrame::NoFrame);
        if (now == m_localites1 || m_localites1->isAncestorOf(now)) {
            m_treeHasFocus = true;
            RefreshState();
        }
    }
}
