/*
 * Implements the shared machinery of a hierarchy browser window. The constructor lays out the menu
 * bar, client area and status bar and makes the borrowed toolbar; setUp, which the subclass calls
 * once its panel exists, adds the edit field, grid wrapper, splitter and menus and loads the grid.
 * A change of the current node runs cled_Change, which records it in the history and reloads the
 * grid; ReloadGrid and most commands end in RefreshState, which sets the toolbar, the reach menu
 * and the status panels. The application's focus changes set m_treeHasFocus, which decides whether
 * commands act on the current node or on the grid's rows.
 */
#include "widgets/browsers/hierarchy_browser.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "editing/editor_control.h"
#include "registry/host_services.h"
#include "session/query_from_selection.h"
#include "widgets/browsers/browser_pieces.h"
#include "widgets/browsers/links_menu.h"
#include "widgets/grids/grid_wrapper.h"
#include "widgets/mouse_codes.h"
#include "widgets/splitter_bar.h"

// Each caption is read as UTF-8 so that accented captions such as "Sélectionner tout" keep their
// letters; the order of the list is the order given.
QStringList HierarchyBrowser::texts(std::initializer_list<const char*> utf8)
{
    QStringList list;
    for (const char* text : utf8)
        list << QString::fromUtf8(text);
    return list;
}

HierarchyBrowser::HierarchyBrowser(QWidget* parent) : QWidget(parent)
{
    // The menu bar sits above the client area, which takes all the stretch; the status bar sits
    // below it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    column->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    // The filter lets a resize of the client area run Form_Resize.
    m_client->installEventFilter(this);
    column->addWidget(m_client, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    column->addWidget(m_statusBar);
    // The three panels that RefreshState fills, in this order on the bar.
    m_panels = new StatusPanels(m_statusBar, texts({"objet", "liste", "count"}));

    // Six keys are shown, nine are hidden, and "add" is shown without a drop-down part.
    m_toolbar = new BorrowedToolbar(this, texts({"add", "parent", "delete", "edit", "suiv", "prev"}),
                                    texts({"open", "modif", "new", "print", "mode", "insert", "up", "down", "save"}),
                                    texts({"add"}));
    // Clicks come back as the button's object name, which is its key.
    connect(m_toolbar, &BorrowedToolbar::ButtonClick, this, [this](QAction* b) { tbform1_ButtonClick(b->objectName()); });
    // Each time the window takes the toolbar, the buttons' enabled states are set for the current
    // node.
    connect(m_toolbar, &BorrowedToolbar::Borrowed, this, &HierarchyBrowser::RefreshState);
}

HierarchyBrowser::~HierarchyBrowser()
{
    // Nothing reaches this window while its parts go.
    disconnect(qApp, nullptr, this, nullptr);
    // closeEvent sets m_closed when it gives the toolbar back; this covers a window destroyed
    // without being closed, so the toolbar is given back only once.
    if (!m_closed && m_toolbar)
        m_toolbar->GiveBack();
    // The wrapper watches the grid's events: it goes before the grid.
    delete m_wrapper;
    // Form_Resize, RefreshState and focusMoved return early on a null wrapper, so anything
    // reaching them during teardown does nothing.
    m_wrapper = nullptr;
    // StatusPanels is not a QObject child, so it is deleted here.
    delete m_panels;
}

void HierarchyBrowser::setUp(const Setup& setup, QWidget* panel, EditorControl* control, QWidget* tree)
{
    m_setup = setup;
    m_panel = panel;
    m_control = control;
    m_tree = tree;
    panel->setObjectName(setup.panelName);
    // This first size and the bar's first position hold only until Form_Resize at the end of setUp
    // gives the panel the bar's x as width and the client's height.
    panel->setGeometry(0, 0, 265, 578);
    // Made after the panel, which comes first when the window takes the focus.
    m_grid = new QTableWidget(m_client);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_vslider = new SplitterBar(m_client);
    m_vslider->setGeometry(264, 0, m_vslider->width(), 578);
    // After a drag of the bar, the layout is run again.
    m_splitter = new BrowserSplitter(m_vslider, m_client, [this] { Form_Resize(); });

    m_wrapper = new cl_MSFlexgrid(this);
    m_wrapper->AllowOLEDrop = true;
    m_wrapper->setMSFlexGrid1(m_grid);
    // The drag data comes from the point of the last press in the grid viewport, recorded by
    // eventFilter; an empty text gives no data.
    m_wrapper->setDragDataHook([this]() -> QMimeData* {
        const QString text = gridDragText(m_gridPress);
        if (text.isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setText(text);
        return data;
    });
    connect(m_wrapper, &cl_MSFlexgrid::SelectionChange, this, [this] { clMsFlexGrid1_SelectionChange(); });
    connect(m_wrapper, &cl_MSFlexgrid::OLECompleteDrag, this, &HierarchyBrowser::clMsFlexGrid1_OLECompleteDrag);
    // After the wrapper's own filter, so that this one sees the events first.
    m_grid->viewport()->installEventFilter(this);

    m_cled = new Cl_Edition(this);
    m_cled->setCtype(setup.ctype);
    // The field's menu lacks add, edit and delete.
    m_cled->setMenuFlags(cf_NoAdd | cf_NoEdit | cf_NoDelete);
    connect(m_cled, &Cl_Edition::Change, this, [this](bool&) { cled_Change(); });
    QString name = setup.panelName;
    m_cled->CreateCtrl(m_client, name);
    // CreateCtrl did not give the control this field as parent, so the panel is bound here
    // instead.
    if (control->ClParent() != m_cled) {
        // Without the program's control factory the panel is bound directly.
        m_cled->BindControl(panel);
        control->setClParent(m_cled);
    }

    // The menus must exist before ReloadGrid: RefreshState reaches entries 0, 1 and 3 of
    // "mnureach" through MenuItem and uses them without a null check, so setup.reachCaptions needs
    // at least four entries.
    buildMenus(setup);
    SetUpBrowserGrid(*m_grid, setup.headers);
    m_wrapper->ColSorted = 0;
    ReloadGrid();
    // Built after SetUpBrowserGrid has made the columns, so that there is one sort entry per
    // header.
    m_sort->Build();
    // Disconnected again in the destructor.
    connect(qApp, &QApplication::focusChanged, this, &HierarchyBrowser::focusMoved);
    Form_Resize();
}

QList<QAction*> HierarchyBrowser::addArray(QMenu* menu, const QString& array, const QStringList& captions)
{
    const QList<QAction*> items = AddMenuArray(menu, captions);
    // The list is stored under its array name for MenuItem, and each action is named with the
    // array and its index, e.g. "mnuedition10" for "Supprimer".
    m_menus.insert(array, items);
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setObjectName(array + QString::number(i));
    return items;
}

void HierarchyBrowser::buildMenus(const Setup& setup)
{
    QMenu* fic = m_menuBar->addMenu(QStringLiteral("&Fichier"));
    fic->setObjectName(QStringLiteral("MenuFic"));
    const QList<QAction*> fics = addArray(fic, QStringLiteral("mnufic"), setup.ficCaptions);
    for (int i = 0; i < fics.size(); ++i)
        connect(fics.at(i), &QAction::triggered, this, [this, i] { mnufic_Click(i); });
    // Importing a list is not offered.
    if (fics.size() > 1)
        fics.at(1)->setEnabled(false);
    // The closing entries are a second array in the same File menu, after the subclass's entries.
    const QList<QAction*> ends = addArray(fic, QStringLiteral("mnuend"), texts({"Fermer la Fenêtre", "Quitter"}));
    for (int i = 0; i < ends.size(); ++i)
        connect(ends.at(i), &QAction::triggered, this, [this, i] { mnuend_Click(i); });

    m_menuEdition = m_menuBar->addMenu(QStringLiteral("&Edition"));
    m_menuEdition->setObjectName(QStringLiteral("MenuEdition"));
    // These indices are the cases of mnuedition_Click: 0 copy, 1 copy selection, 3 select all, 4
    // invert, 6 query, 8 web links, 10 delete, 12 properties; the "-" entries keep their indices.
    const QList<QAction*> edition = addArray(
        m_menuEdition, QStringLiteral("mnuedition"),
        texts({"Copier", "Copier la Sélection", "-", "Sélectionner tout", "Inverser la Sélection", "-",
               "Créer une Requête", "-", "Liens Web", "-", "Supprimer", "-", "Propriétés"}));
    edition.at(0)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    edition.at(1)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    edition.at(3)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edition.at(6)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    edition.at(10)->setShortcut(QKeySequence(Qt::Key_Delete));
    // The shortcuts fire only while the focus is inside this browser, so several open browsers do
    // not take the same keys.
    for (QAction* item : edition)
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (int i = 0; i < edition.size(); ++i)
        connect(edition.at(i), &QAction::triggered, this, [this, i] { mnuedition_Click(i); });
    auto* links = new QMenu(this);
    links->setObjectName(QStringLiteral("mnuliens"));
    edition.at(8)->setMenu(links);
    m_links = new LinksMenu(links, setup.linksModule, setup.linkKeywords, setup.linkValues, this);

    QMenu* vue = m_menuBar->addMenu(QStringLiteral("&Affichage"));
    vue->setObjectName(QStringLiteral("MenuVue"));
    // The subclass's entries come first in the display menu.
    addViewEntries(vue);
    const QList<QAction*> view = addArray(vue, QStringLiteral("MenuView"), texts({"Atteindre", "-"}));
    auto* reach = new QMenu(this);
    const QList<QAction*> reachItems = addArray(reach, QStringLiteral("mnureach"), setup.reachCaptions);
    for (int i = 0; i < reachItems.size(); ++i)
        connect(reachItems.at(i), &QAction::triggered, this, [this, i] { mnureach_Click(i); });
    view.at(0)->setMenu(reach);
    const QList<QAction*> sorts = addArray(vue, QStringLiteral("MenuSort"), texts({"Trier par...", "-"}));
    m_menuSort = new QMenu(this);
    sorts.at(0)->setMenu(m_menuSort);
    // m_wrapper exists already: setUp makes it before calling buildMenus.
    m_sort = new SortSubmenu(m_menuSort, m_wrapper);
    QAction* refresh = vue->addAction(QStringLiteral("Actualiser"));
    refresh->setObjectName(QStringLiteral("mnurefresh"));
    // A one-entry array, so that MenuItem("mnurefresh", 0) finds it.
    m_menus.insert(QStringLiteral("mnurefresh"), {refresh});
    connect(refresh, &QAction::triggered, this, &HierarchyBrowser::mnurefresh_Click);

    m_menuWin = m_menuBar->addMenu(QStringLiteral("Fe&nêtre"));
    m_menuWin->setObjectName(QStringLiteral("mnuwin"));
    m_windowList = new WindowListMenu(m_menuWin, this);

    QMenu* help = m_menuBar->addMenu(QStringLiteral("&?"));
    help->setObjectName(QStringLiteral("Menuhelp"));
    ConnectHelpMenu(addArray(help, QStringLiteral("mnuhelp"), texts({"Sommaire", "-", "à propos"})));
}

QAction* HierarchyBrowser::MenuItem(const QString& array, int index) const
{
    // The sort and link entries belong to their submenu objects, which make them, so they are
    // asked directly; "mnuwin" answers only index 0 with the menu's own action.
    if (array == QLatin1String("mnusort"))
        return m_sort->mnusort(index);
    if (array == QLatin1String("mnulien"))
        return m_links->mnulien(index);
    if (array == QLatin1String("mnuwin"))
        return index == 0 ? m_menuWin->menuAction() : nullptr;
    const QList<QAction*> items = m_menus.value(array);
    // A name not in the hash gives an empty list, and so null for any index.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QString HierarchyBrowser::PanelText(const QString& key) const
{
    return m_panels->Text(key);
}

qint32 HierarchyBrowser::CurrentNode() const
{
    return BoundID(*m_cled);
}

qint32 HierarchyBrowser::CurrentNodeID() const
{
    return m_treeHasFocus ? CurrentNode() : m_wrapper->IDSelected();
}

QString HierarchyBrowser::SelectedNodeIDs() const
{
    if (!m_treeHasFocus)
        return m_wrapper->KeySelected();
    const Variant value = m_cled->value();
    // With the panel focused, the field's value as text; a null or empty value gives the empty
    // string.
    return value.isNull() || value.isEmpty() ? QString() : value.toString();
}

void HierarchyBrowser::setCurrent(qint32 id)
{
    m_cled->setValue(Variant(int(id)));
}

void HierarchyBrowser::selectAndShow(qint32 id)
{
    SelectAndShowRow(*m_wrapper, *m_grid, id);
}

void HierarchyBrowser::tbform1_ButtonClick(const QString& key)
{
    if (!hasModel())
        return;
    // Back and Forward get the current node so the history can answer from it.
    if (key == QLatin1String("prev") || key == QLatin1String("suiv")) {
        const qint32 current = CurrentNode();
        const qint32 target = key == QLatin1String("prev") ? m_history.Back(current) : m_history.Forward(current);
        // Moving onto the current node changes nothing.
        if (target != current)
            setCurrent(target);
        else
            RefreshState();
    } else if (key == QLatin1String("parent")) {
        const qint32 current = CurrentNode();
        // The root (0) or no node has no parent to go to.
        if (current <= 0)
            return;
        // The parent becomes current, then the row of the node just left is selected and scrolled
        // in: at node 12 under node 5, node 5 becomes current and row 12 is selected.
        setCurrent(parentOf(current));
        selectAndShow(current);
    } else if (key == QLatin1String("edit")) {
        editNode(CurrentNodeID());
    } else if (key == QLatin1String("add")) {
        // The flag is set at once rather than waiting for focusChanged, so CurrentNode is passed
        // as the new node's parent while the state already shows panel mode.
        m_tree->setFocus();
        m_treeHasFocus = true;
        RefreshState();
        addNode(CurrentNode());
    } else if (key == QLatin1String("delete")) {
        // From the panel the current node goes to the model, the root too: the model
        // answers it.
        deleteNodes(m_treeHasFocus ? QString::number(CurrentNodeID()) : m_wrapper->KeySelected());
    }
}

void HierarchyBrowser::RefreshState()
{
    // Before setUp and during teardown the wrapper is null.
    if (!hasModel() || !m_wrapper)
        return;
    const qint32 current = CurrentNode();
    const bool parent = current > 0;
    // The root (0) and an empty grid's cursor (-1) can neither be edited nor deleted.
    const bool editable = CurrentNodeID() >= 1;
    const bool next = m_history.CanForward();
    const bool previous = m_history.CanBack();
    m_toolbar->setButtonEnabled(QStringLiteral("parent"), parent);
    m_toolbar->setButtonEnabled(QStringLiteral("delete"), editable);
    m_toolbar->setButtonEnabled(QStringLiteral("edit"), editable);
    m_toolbar->setButtonEnabled(QStringLiteral("suiv"), next);
    m_toolbar->setButtonEnabled(QStringLiteral("prev"), previous);
    // The reach entries mirror the prev, suiv and parent buttons, as mnureach_Click maps them.
    MenuItem(QStringLiteral("mnureach"), 0)->setEnabled(previous);
    MenuItem(QStringLiteral("mnureach"), 1)->setEnabled(next);
    MenuItem(QStringLiteral("mnureach"), 3)->setEnabled(parent);

    m_panels->setText(QStringLiteral("objet"), nodeName(current, 0));
    m_panels->setText(QStringLiteral("count"), SelectionCountText(m_wrapper->SelCount()));
    const qint32 cursor = m_wrapper->IDSelected();
    const int count = m_wrapper->Count();
    // The cursor row's name when there is one; otherwise the row count followed by childrenWord,
    // e.g. 7 rows give "7" and the word; an empty grid shows nothing.
    if (cursor >= 1)
        m_panels->setText(QStringLiteral("liste"), nodeName(cursor, m_setup.rowNameForm));
    else if (count > 0)
        m_panels->setText(QStringLiteral("liste"), QString::number(count) + m_setup.childrenWord);
    else
        m_panels->setText(QStringLiteral("liste"), QString());
}

void HierarchyBrowser::mnuedition_Click(int index)
{
    switch (index) {
    case 0:
        // From the panel, name form 1 of the current node replaces the clipboard; nothing is
        // copied without a value or a model, and copied() is not called then.
        if (m_treeHasFocus) {
            if (m_cled->value().isNull() || !hasModel())
                return;
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(nodeName(CurrentNode(), 1));
        } else {
            m_wrapper->CopyCell();
        }
        copied();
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
        const QString ids = SelectedNodeIDs();
        // No query is made when nothing is selected.
        if (!ids.isEmpty())
            QueryFromSelection(*m_cled, ids);
        break;
    }
    // Delete and Properties run the toolbar's commands, so they follow the same focus rule.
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

void HierarchyBrowser::mnureach_Click(int index)
{
    // Index 2 has the empty key and does nothing, as does any index past 3.
    static const QStringList keys = texts({"prev", "suiv", "", "parent"});
    if (index >= 0 && index < keys.size() && !keys.at(index).isEmpty())
        tbform1_ButtonClick(keys.at(index));
}

void HierarchyBrowser::mnuend_Click(int index)
{
    if (index == 0) {
        // Closes the child window holding the browser, or the browser itself when it is not in
        // one.
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
            window->close();
        else
            close();
    } else if (index == 1) {
        // Quitting closes the top-level window only when that is not this browser.
        if (QWidget* main = window(); main && main != this)
            main->close();
    }
}

void HierarchyBrowser::ReloadGrid()
{
    // While the field is locked (NodesRefreshed with false) the grid is not reloaded.
    if (m_cled->Locked())
        return;
    // The grid is emptied before the first RefreshState, so the status never counts old rows.
    m_grid->setRowCount(0);
    const qint32 current = CurrentNode();
    reloadStarting(current);
    RefreshState();
    // No model, an empty statement or no main database leaves the grid empty.
    const QString sql = hasModel() ? gridStatement(current) : QString();
    const db::DatabasePtr base = ::MainDB();
    if (sql.isEmpty() || !base)
        return;
    m_grid->setUpdatesEnabled(false);
    passOver(m_setup.log, m_setup.listing, [&] {
        const db::RecordsetPtr rows = base->OpenRecordset(sql, db::dbOpenDynaset);
        if (rows->IsEOF())
            return;
        // Moving to the last record before RecordCount makes the count cover every row; then
        // reading starts again from the first.
        rows->MoveLast();
        const int n = rows->RecordCount();
        rows->MoveFirst();
        rowsStarting();
        m_grid->setRowCount(n);
        // i counts rows from 1, as FillRow takes them; grid row i - 1 gets a column-0 item holding
        // the identifier in RowDataRole, and the loop also stops if the records end before the
        // count.
        for (int i = 1; i <= n && !rows->IsEOF(); ++i) {
            const qint32 id = rows->Fields(0).Value().toInt();
            auto* first = new QTableWidgetItem;
            first->setData(RowDataRole, id);
            m_grid->setItem(i - 1, 0, first);
            FillRow(i, *rows);
            rowLoaded(id);
            rows->MoveNext();
        }
        rowsLoaded();
    });
    m_wrapper->ColSort(0);
    // The cursor goes back to the header row: no row is the current one.
    m_grid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // The second RefreshState sees the loaded rows and the cleared cursor.
    m_wrapper->ColAutoSize(-1);
    m_grid->setUpdatesEnabled(true);
    RefreshState();
}

void HierarchyBrowser::clMsFlexGrid1_OLECompleteDrag(Qt::DropAction effect)
{
    // A drag of rows that was not accepted has the control shown again.
    if (effect == Qt::IgnoreAction)
        m_control->Refresh();
}

void HierarchyBrowser::cled_Change()
{
    // The node is recorded in the history before the grid is reloaded for it.
    m_history.Changed(CurrentNode());
    ReloadGrid();
}

void HierarchyBrowser::NodeChanged(qint32 ID)
{
    if (!hasModel())
        return;
    // Rows are numbered from 1 here; below 1 means the node has no row.
    int row = m_wrapper->RowIDItem(ID, 1);
    const qint32 parent = parentOf(ID);
    // The root counts as 0, so that a new top-level node gets its row at once.
    const qint32 current = CurrentNode();
    m_grid->setUpdatesEnabled(false);
    if (row < 1) {
        // A node with no row gets one at the end only when it is a child of the current node; its
        // row is filled from nodeRecord when that returns a record.
        if (current == parent) {
            const int r = m_grid->rowCount();
            m_grid->setRowCount(r + 1);
            auto* first = new QTableWidgetItem(QString::number(ID));
            first->setData(RowDataRole, ID);
            m_grid->setItem(r, 0, first);
            if (const db::RecordsetPtr rs = nodeRecord(ID); rs && !rs->IsEOF())
                FillRow(r + 1, *rs);
        }
    } else if (current != parent) {
        // A node whose parent is no longer the current one loses its row: node 40 moved from node
        // 5 to node 9 while 5 is current.
        m_wrapper->Remove(row);
    } else if (const db::RecordsetPtr rs = nodeRecord(ID); rs && !rs->IsEOF()) {
        FillRow(row, *rs);
    }
    m_grid->setUpdatesEnabled(true);
    // The status counts the rows and names the cursor's: both may have changed.
    RefreshState();
}

void HierarchyBrowser::NodeDeleted(qint32 ID)
{
    m_wrapper->Remove(m_wrapper->RowIDItem(ID, 1));
    RefreshState();
}

void HierarchyBrowser::NodesRefreshed(bool Done)
{
    // Locked while the model refreshes, so ReloadGrid does nothing until Done.
    m_cled->setLocked(!Done);
    if (!Done)
        return;
    // Reloads the grid and records the current node in the history again.
    cled_Change();
    m_wrapper->setKeySelected(QString::number(m_wrapper->IDSelected()));
    RefreshState();
}

void HierarchyBrowser::rowDoubleClicked(int row, int column)
{
    Q_UNUSED(column);
    // The caller has checked that the row has a column-0 item.
    setCurrent(m_grid->item(row, 0)->data(RowDataRole).toInt());
}

void HierarchyBrowser::gridMouseUp(Qt::MouseButton button)
{
    const qint16 code = qint16(ButtonCode(button));
    // A double click sets m_lastGridButton to -1, so the release that follows it opens no menu.
    const bool handled = m_lastGridButton < 0;
    m_lastGridButton = code;
    // The Edition menu pops up at the pointer only for code 2, on a grid with rows whose cursor
    // row is a node (1 or above).
    if (!handled && code == 2 && m_wrapper->Count() > 0 && m_wrapper->IDSelected() >= 1)
        m_menuEdition->popup(QCursor::pos());
}

bool HierarchyBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        Form_Resize();
    } else if (m_grid && watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Kept for the drag data hook set in setUp.
            m_gridPress = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const int row = m_grid->rowAt(at.y());
            // Acts only on a left double click over a row with an item, when the last release's
            // code was below 2 and a model exists.
            if (mouse->button() == Qt::LeftButton && m_lastGridButton < 2 && hasModel() && row >= 0
                && m_grid->item(row, 0)) {
                rowDoubleClicked(row, m_grid->columnAt(at.x()));
                m_lastGridButton = -1;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            gridMouseUp(static_cast<QMouseEvent*>(event)->button());
            break;
        default:
            break;
        }
    }
    // Events go on to the grid and the wrapper; none is consumed here.
    return QWidget::eventFilter(watched, event);
}

void HierarchyBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void HierarchyBrowser::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_closed = true;
        m_toolbar->GiveBack();
    }
    QWidget::closeEvent(event);
}

void HierarchyBrowser::Form_Resize()
{
    if (!m_wrapper)
        return; // still being made
    const int height = m_client->height();
    // The bar keeps the x the splitter gave it and takes the client's full height.
    m_vslider->setGeometry(m_vslider->x(), 0, m_vslider->width(), height);
    m_panel->setGeometry(0, 0, m_vslider->x(), height);
    const int left = m_vslider->x() + m_vslider->width();
    // The grid starts at the bar's right edge and takes the rest, never a negative width: a client
    // 800 wide with a 4-pixel bar at 264 gives left 268 and width 532.
    layoutGrid(left, std::max(m_client->width() - left, 0), height);
    m_wrapper->AjustColWidth();
}

void HierarchyBrowser::layoutGrid(int left, int width, int height)
{
    // By default the grid fills the right part; a subclass can place it otherwise.
    m_grid->setGeometry(left, 0, width, height);
}

void HierarchyBrowser::focusMoved(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    if (!now || !m_wrapper)
        return;
    // Focus in the grid draws a box around it and turns commands to the rows.
    if (now == m_grid || m_grid->isAncestorOf(now)) {
        m_grid->setFrameShape(QFrame::Box);
        m_treeHasFocus = false;
        RefreshState();
    } else {
        m_grid->setFrameShape(QFrame::NoFrame);
        // Focus elsewhere, in a menu or the toolbar, keeps the last mode, so commands still act on
        // what had the focus last.
        if (now == m_panel || m_panel->isAncestorOf(now)) {
            m_treeHasFocus = true;
            RefreshState();
        }
    }
}
