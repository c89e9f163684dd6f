// The query window's commands on its result: the result grid's events, the result menu
// "&Données" (sort, hide, filters, count, merge), the "Sélection" submenu (a new window
// on the selected records, the module's floating selection), the "Affichage" entries
// that switch the mode and refresh, and the splitter bar of the builder. Sorts and
// filters are written into the column list and the condition tree, then the query runs
// again, so that saving the query keeps them.

#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>

#include "common/colours_units.h"
#include "editing/field_services.h"
#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "platform/desktop/message_service.h"
#include "query/components/core/result_header.h"
#include "query/components/module_field_tree.h"
#include "query/components/result_grid.h"
#include "query/window/query_window.h"
#include "query/window/query_menus.h"
#include "query/window/result_views.h"
#include "registry/host_services.h"
#include "registry/selections.h"
#include "widgets/splitter_bar.h"

namespace {

// Names of the run menu and the sort menu, used throughout the column menu code.
const QString kRun = QStringLiteral("mnurun");
const QString kSort = QStringLiteral("mnusort");

// The bar keeps this far from either edge of the window, in twips.
constexpr int kSliderMargin = 1500;

} // namespace

void Form1::connectResultCommands()
{
    // The grid's events pass their arguments by reference, and each is forwarded to its handler.
    connect(Requete1(), &Requete::MouseDown, this, [this](qint16& button, qint16& shift) { Requete1_MouseDown(button, shift); });
    connect(Requete1(), &Requete::ColonneClick, this,
            [this](qint16& button, qint16& shift) { Requete1_ColonneClick(button, shift); });
    connect(Requete1(), &Requete::ColonneMove, this, [this](qint32& from, qint32& to) { Requete1_ColonneMove(from, to); });
    connect(Requete1(), &Requete::DblClick, this, [this] { Requete1_DblClick(); });
    connect(Requete1(), &Requete::SelectionChange, this, [this] { Requete1_SelectionChange(); });

    connect(m_vslider, &SplitterBar::MouseDown, this, [this](Qt::MouseButton button) { VSlider_MouseDown(button); });
    // Splitter offsets arrive in pixels and are turned into twips here, because the move handler
    // works in twips.
    connect(m_vslider, &SplitterBar::MouseMove, this,
            [this](Qt::MouseButtons buttons, int offset) { VSlider_MouseMove(buttons, PixelsToTwipsX(offset)); });
    connect(m_vslider, &SplitterBar::MouseUp, this, [this](Qt::MouseButton button) { VSlider_MouseUp(button); });
}

// ---- the result grid's events ----

void Form1::Requete1_MouseDown(qint16& Button, qint16&)
{
    // An empty grid sets no column and opens no menu.
    if (Requete1()->CountRow() <= 0)
        return;
    // The column under the mouse becomes the current column and the column list's row follows it,
    // so the column menu and later filters act on that column.
    m_currentColumn = Requete1()->MouseCol();
    m_columnList->setCurrentCell(m_currentColumn, 1);
    PrepareColumnMenu();
    if (Button != 2)
        return;
    QMenu* menu = m_menus->Menu(QStringLiteral("MenuRun"));
    // A right press on column 0 with more than one selected record opens the selection menu
    // instead of the run menu.
    if (m_currentColumn == 0 && Requete1()->CountSel() > 1)
        menu = m_menus->Menu(QStringLiteral("MenuSel1"));
    menu->popup(QCursor::pos());
}

void Form1::Requete1_ColonneClick(qint16& Button, qint16&)
{
    // A header press sets the column as a cell press does; only the right button prepares and
    // opens the sort menu.
    m_currentColumn = Requete1()->MouseCol();
    m_columnList->setCurrentCell(m_currentColumn, 1);
    if (Button != 2)
        return;
    PrepareColumnMenu();
    m_menus->Menu(QStringLiteral("MenuSort"))->popup(QCursor::pos());
}

void Form1::Requete1_ColonneMove(qint32& From, qint32& To)
{
    // While the query counts by a column, moving columns changes nothing.
    if (m_definition.CountedRow >= 1)
        return;
    std::vector<query::ColumnRow>& columns = m_definition.Columns();
    const int count = int(columns.size());
    // Positions are 1-based over the definition's column rows; out-of-range positions, or equal
    // ones, change nothing.
    if (From < 1 || From > count || To < 1 || To > count || From == To)
        return;
    // With columns A, B, C, D, moving From 1 To 3 gives B, C, A, D.
    const query::ColumnRow moved = columns[std::size_t(From - 1)];
    columns.erase(columns.begin() + (From - 1));
    columns.insert(columns.begin() + (To - 1), moved);
    // The builder is filled again from the definition, so the column list shows the new order.
    fillBuilder();
    // The grid already shows the new order: only the statement it runs next follows.
    m_currentStatement = SQLStatement();
    Requete1()->SQLRun = m_currentStatement;
}

void Form1::Requete1_DblClick()
{
    toolbarCommand(QStringLiteral("edit"));
}

void Form1::Thumbnails1_DblClick()
{
    images::Thumbnails* thumbnails = m_views->Thumbnails1();
    if (!thumbnails)
        return;
    const QString file = thumbnails->SelectedFile();
    editing::ImageProvider* images = editing::imageProvider();
    // The main window owns the image window (this window's frame sits in its area), so that
    // the image stays open when this window closes.
    if (images && !images->ResolveImageFile(file).isEmpty())
        images->ShowImageWindow(file, window());
    else
        toolbarCommand(QStringLiteral("edit"));
}

void Form1::Requete1_SelectedItemsChange()
{
    m_views->ClearResultStamp();
}

void Form1::Requete1_SelectionChange()
{
    // Only the active window holds the toolbar: another one's grid may change its
    // selection as it runs without taking the toolbar over.
    if (m_recordToolbar)
        Form_Activate();
}

// ---- the result menu ----

int Form1::columnRowOf(const QString& caption) const
{
    // Captions the definition does not know give -1, the value that mnusort treats as the count
    // column.
    const int row = m_definition.ColumnRowFromText(caption);
    return row >= 1 ? row : -1;
}

// Returns 0 for none, 1 for "Croissant" and 2 for "Décroissant", matching the sort menu's entries;
// out-of-range rows and any other text give 0.
int Form1::SortIndexOfRow(int Row) const
{
    if (Row < 1 || Row > int(m_definition.Columns().size()))
        return 0;
    const QString& sort = m_definition.Columns()[std::size_t(Row - 1)].sort;
    if (sort == QLatin1String("Croissant"))
        return 1;
    if (sort == QStringLiteral("Décroissant"))
        return 2;
    return 0;
}

void Form1::PrepareColumnMenu()
{
    // In design mode the column list is on screen and its current row is the column; in
    // run mode the grid's handlers set the column, which the list may hold no row for
    // (the count column).
    if (!m_modeRun)
        m_currentColumn = m_columnList->currentRow();
    const int column = m_currentColumn;
    const int counted = m_definition.CountedRow;
    QString name;
    if (m_modeRun)
        name = Requete1()->HeaderColumn(column);
    else if (const QTableWidgetItem* cell = m_columnList->item(column, 1))
        name = cell->text();

    // In run mode the count entry is ticked whenever CountedRow is 0 or more; in design mode it is
    // ticked only when the counted row is the current column.
    Entry(kRun, 10)->setChecked(m_modeRun ? counted >= 0 : counted == column);
    Entry(kRun, 0)->setText(QStringLiteral("Trier '") + name + QLatin1Char('\''));
    Entry(kRun, 1)->setVisible(false);
    Entry(kRun, 2)->setText(QStringLiteral("Masquer '") + name + QLatin1Char('\''));
    // Hiding is offered only from column 1 upwards, so column 0 cannot be hidden.
    Entry(kRun, 2)->setVisible(column >= 1);
    Entry(kRun, 11)->setChecked(Requete1()->MergeCols(column));
    // The header text, from row 0 of the grid, finds the column's definition row, or -1 when there
    // is none.
    const int row = columnRowOf(Requete1()->TextMatrix(0, column));

    // Every sort tick is cleared first, so at most one stays ticked.
    m_menus->TickOnly(kSort, -1);
    Entry(kRun, 0)->setVisible(true);
    int ticked = -1;
    // Design mode reads the sort of the list's current row. In run mode without a count, column 0
    // uses IDSortOrder and other columns use their row's sort. With a count, column 0 hides
    // sorting, and a column with no row uses CountSortOrder: with CountSortOrder 2, entry 2 is
    // ticked.
    if (!m_modeRun)
        ticked = SortIndexOfRow(m_columnList->currentRow());
    else if (counted < 1)
        ticked = column != 0 ? SortIndexOfRow(row) : m_definition.IDSortOrder;
    else if (column == 0)
        Entry(kRun, 0)->setVisible(false);
    else
        ticked = row >= 1 ? SortIndexOfRow(row) : m_definition.CountSortOrder;
    if (ticked >= 0)
        m_menus->TickOnly(kSort, ticked);

    // Entries 1 and 3 follow the visibility of entries 0 and 2, and the count entry is enabled
    // only where hiding is offered.
    Entry(kRun, 1)->setVisible(Entry(kRun, 0)->isVisible());
    Entry(kRun, 3)->setVisible(Entry(kRun, 2)->isVisible());
    Entry(kRun, 10)->setEnabled(Entry(kRun, 2)->isVisible());
}

void Form1::mnusort_Click(int Index)
{
    // Only entries 0 to 2 are sort orders.
    if (Index < 0 || Index > 2)
        return;
    if (m_modeRun) {
        // Column widths are saved before the query runs again.
        SaveColumnWidths();
        // Column 0 sorts by id; the order is kept in IDSortOrder and the query runs again.
        if (m_currentColumn == 0) {
            m_definition.IDSortOrder = Index;
            setModeRun(true);
            return;
        }
        const int row = columnRowOf(Requete1()->HeaderColumn(m_currentColumn));
        // While counting, a column with no row is the count column and its order goes to
        // CountSortOrder. Sorting another column ascending or descending resets the count's order
        // to 0.
        if (m_definition.CountedRow > 0) {
            if (row == -1) {
                m_definition.CountSortOrder = Index;
                setModeRun(true);
                return;
            }
            if (Index > 0)
                m_definition.CountSortOrder = 0;
        }
        // A column with no definition row keeps its sort unchanged.
        if (row < 1)
            return;
        // The list's current row is moved to the column so that the shared code below writes
        // there.
        m_columnList->setCurrentCell(row, 1);
    }
    const int row = m_columnList->currentRow();
    if (row >= 1 && row <= int(m_definition.Columns().size())) {
        // The stored sort is the entry's own text, or empty for entry 0. It goes into the
        // definition and the list's sort cell, so saving the query keeps it.
        const QString sort = Index == 0 ? QString() : Entry(kSort, Index)->text();
        m_definition.Columns()[std::size_t(row - 1)].sort = sort;
        if (QTableWidgetItem* cell = m_columnList->item(row, 2))
            cell->setText(sort);
    }
    // In design mode the sort is only written; in run mode the query runs again.
    if (m_modeRun)
        setModeRun(true);
}

void Form1::mnurun_Click(int Index)
{
    // Every entry that changes or reruns the grid saves the column widths first.
    if (Index > 0)
        SaveColumnWidths();
    switch (Index) {
    case 2: {
        const int row = m_columnList->currentRow();
        if (row < 1 || row > int(m_definition.Columns().size()))
            return;
        // Hiding removes the grid column, unticks the field in the module tree and lets the page
        // react as it would to the user unticking it.
        Requete1()->RemoveCol(row);
        const QString key = query::QueryDefinition::NodeKey(m_definition.Columns()[std::size_t(row - 1)].node);
        m_cbModule->setChampSelected(key);
        m_cbModule->setChecked(key, false);
        CbModule1_ChampCheck(key);
        // The grid already lacks the column, so in run mode only the statement for its next run is
        // rebuilt.
        if (m_modeRun) {
            m_currentStatement = SQLStatement();
            Requete1()->SQLRun = m_currentStatement;
        }
        return;
    }
    case 4:
    case 5: {
        const QString op = Index == 4 ? QStringLiteral("=") : QStringLiteral("<>");
        // Entry 4 filters with "=" and entry 5 with "<>". With two or more selected records, the
        // filter goes on column 0's caption with IN or NOT IN over the cleaned list of selected
        // ids; otherwise it uses the current cell's stored value.
        if (Requete1()->CountSel() >= 2) {
            // Several records: the filter keeps (or leaves out) the records of the list.
            addFilter(Requete1()->HeaderColumn(0), Index == 4 ? QStringLiteral("IN") : QStringLiteral("NOT IN"),
                      query::QueryDefinition::CleanIdList(Requete1()->SelectedItems(0)));
        } else {
            addFilter(Requete1()->HeaderColumn(m_currentColumn), op,
                      storedCellValue(Requete1()->Row(), m_currentColumn));
        }
        return;
    }
    case 6: {
        const QString caption = Requete1()->HeaderColumn(m_currentColumn);
        // The prompt starts with the cell's text; an empty answer, including a cancelled box, adds
        // nothing, and any other answer adds a LIKE condition.
        const QString answer = desktop::InputBox(QStringLiteral("Filtrer '") + caption + QStringLiteral("' sur :"),
                                                 QStringLiteral("Filtre sur un champ"),
                                                 Requete1()->TextMatrix(Requete1()->Row(), m_currentColumn));
        if (answer.isEmpty())
            return;
        addFilter(caption, QStringLiteral("LIKE"), answer);
        return;
    }
    case 7:
    case 8: {
        // Entries 7 and 8 filter the field "Individus" on the selected individuals; with none
        // selected, no filter is added.
        const QString ids = query::QueryDefinition::CleanIdList(Requete1()->SelectedIndividus());
        if (ids.isEmpty())
            return;
        addFilter(QStringLiteral("Individus"), Index == 7 ? QStringLiteral("IN") : QStringLiteral("NOT IN"), ids);
        return;
    }
    case 10:
        // The count toggles through the page's handling of a double click on the list's current
        // row. In run mode while counting, column 1's row first becomes the counted row.
        if (m_modeRun && m_definition.CountedRow > 0) {
            m_currentColumn = 1;
            m_definition.CountedRow = columnRowOf(Requete1()->HeaderColumn(m_currentColumn));
            m_columnList->setCurrentCell(m_definition.CountedRow, 1);
        }
        MSFlexGrid1_DblClick();
        // The current mode is applied again so the result follows the new count.
        setModeRun(m_modeRun);
        return;
    case 11:
        // Merging toggles for the current column only.
        Requete1()->setMergeCols(m_currentColumn, !Requete1()->MergeCols(m_currentColumn));
        return;
    case 13:
        toolbarCommand(QStringLiteral("edit"));
        return;
    default:
        return;
    }
}

QString Form1::filterFieldKey(const QString& caption) const
{
    // The caption is looked up in the definition first and then read as a module-tree path; a key
    // whose path has no class gives an empty key.
    QString key = m_definition.KeyFromCaption(caption);
    if (key.isEmpty())
        key = m_cbModule->KeyFromPath(caption);
    if (key.isEmpty() || !m_cbModule->ClasseFromPath(key))
        return QString();
    return key;
}

void Form1::addFilter(const QString& caption, const QString& op, const QString& value)
{
    const QString key = filterFieldKey(caption);
    if (key.isEmpty())
        return;
    // Each condition is appended with the link "ET". Refilling the builder and running again puts
    // the filter into the condition tree, where saving the query keeps it.
    m_definition.AddCondition(QString(), QStringLiteral("ET"), key, op, value);
    fillBuilder();
    setModeRun(true);
}

QString Form1::storedCellValue(int row, int column) const
{
    const Requete& grid = *m_views->Requete1();
    // Rows are 1-based over the model's rows, with row 0 the header; anything out of range, or an
    // empty value, gives an empty string.
    if (row < 1 || column < 0 || column >= grid.Cols() || row > grid.Model()->rowCount())
        return QString();
    const ResultPageModel::Row& cells = grid.Model()->row(row - 1);
    // The grid column maps to an item of the model row, which may differ from the column's
    // position.
    const int item = grid.Model()->column(column).item;
    const QVariant value = cells.values.value(item);
    if (!value.isValid() || value.isNull())
        return QString();
    // Booleans give "True" or "False" and floating numbers go through SqlNumberText, whatever the
    // grid displays; other values use the displayed text.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return query::SqlNumberText(value);
    return grid.TextMatrix(row, column);
}

// ---- the selection ----

QString Form1::selectedIds()
{
    return query::QueryDefinition::CleanIdList(SelectedItems());
}

void Form1::mnusel1_Click(int Index)
{
    const QString module = NomModule();
    // Entry 1 opens the selected records in a new window in this window's area; with no selection
    // nothing opens.
    if (Index == 1) {
        const QString ids = selectedIds();
        if (ids.isEmpty())
            return;
        windows::OpenRecordsWindow(queryArea(), module, ids);
        return;
    }
    // Entries 3, 4 and 5 give modes 0, 4 and 2 to SelectionListEdit, which edits the module's
    // selection list with the selected ids before LoadSelections takes it back; other entries do
    // nothing.
    qint16 mode = -1;
    if (Index == 3)
        mode = 0;
    else if (Index == 4)
        mode = 4;
    else if (Index == 5)
        mode = 2;
    if (mode < 0)
        return;
    const QString ids = selectedIds();
    QString list = ModuleSelection(module);
    SelectionListEdit(ids, list, mode);
    LoadSelections(module, list);
}

// ---- "Affichage" ----

void Form1::mnuvue_Click(int Index)
{
    switch (Index) {
    case 0:
        setModeRun(true);
        return;
    case 1:
        setModeRun(false);
        return;
    case 10:
        // A refresh saves widths and clears the result stamp before the query runs again.
        SaveColumnWidths();
        m_views->ClearResultStamp();
        setModeRun(true);
        return;
    case 11: {
        const QString key = resultView();
        // Entry 11 refreshes only the selected items of the view shown; on the map this is done
        // only while the query does not count.
        if (key == QLatin1String("data")) {
            Requete1()->RefreshSelectedItems();
        } else if (key == QLatin1String("picture")) {
            if (m_views->Thumbnails1())
                m_views->Thumbnails1()->RefreshSelectedItems();
        } else if (key == QLatin1String("map") && m_views->Cartographie1() && m_definition.CountedRow < 1) {
            const QString ids = query::QueryDefinition::CleanIdList(Requete1()->SelectedItems(0));
            // Ids "12,40" redraw points 12 and 40.
            for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                m_views->Cartographie1()->PointRefresh(id.toInt());
        }
        return;
    }
    default:
        return;
    }
}

// ---- the splitter ----

void Form1::VSlider_MouseDown(Qt::MouseButton Button)
{
    if (Button != Qt::LeftButton)
        return;
    // The bar is raised so it draws above the page while it is dragged.
    m_vslider->raise();
    m_vslider->setDragging(true);
}

void Form1::VSlider_MouseMove(Qt::MouseButtons Buttons, int X)
{
    if (!(Buttons & Qt::LeftButton))
        return;
    // X is the move in twips. The new left edge must stay at least 1500 twips from both edges: in
    // a window 10000 twips wide, a left of 9000 is refused because it is past 8500.
    const int left = PixelsToTwipsX(m_vslider->x()) + X;
    if (left < kSliderMargin || left > PixelsToTwipsX(width()) - kSliderMargin)
        return;
    m_vslider->move(TwipsToPixelsX(left), m_vslider->y());
}

void Form1::VSlider_MouseUp(Qt::MouseButton Button)
{
    if (Button != Qt::LeftButton)
        return;
    m_vslider->setDragging(false);
    // The layout is redone once on release, not on every move.
    Form_Resize();
}

// ---- the record toolbar and the area ----

QWidget* Form1::queryArea() const
{
    // Null when the form is not inside an MDI subwindow.
    const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    return frame ? frame->mdiArea() : nullptr;
}

void Form1::toolbarCommand(const QString& key)
{
    querywindow::QueryWindowHost* main =
        services::isInstalled<querywindow::QueryWindowHost>() ? services::get<querywindow::QueryWindowHost>() : nullptr;
    // This window's record toolbar is used when it has one, otherwise the main window's; with
    // neither, nothing runs.
    QToolBar* toolbar = m_recordToolbar ? m_recordToolbar.data() : (main ? main->RecordToolbar() : nullptr);
    if (!toolbar)
        return;
    // Buttons are matched by object name, and each button's dropdown entries are searched too. The
    // first match wins; an entry in a dropdown runs as a menu click.
    for (QAction* button : toolbar->actions()) {
        if (button->objectName() == key) {
            tbform1_ButtonClick(button);
            return;
        }
        if (QMenu* menu = button->menu()) {
            for (QAction* entry : menu->actions()) {
                if (entry->objectName() == key) {
                    tbform1_ButtonMenuClick(entry);
                    return;
                }
            }
        }
    }
}
