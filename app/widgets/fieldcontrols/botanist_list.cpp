/*
 * Implements a field control that lists collectors from the open base's collector model in a
 * table, under a toolbar holding a search box. The field's value is the id of the selected
 * collector. setClParent binds a field, connects the model's Change, Delete and Refresh signals
 * and loads the rows, and Refresh selects the row for the field's value, while a user's selection
 * writes its id back. m_showing marks selections made by code so they are not written to the
 * field. F2 on the table opens a line edit over the first column, and losing focus saves the new
 * name through the model.
 */
#include "widgets/fieldcontrols/botanist_list.h"

#include <array>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>

#include "collectors/collector_model.h"
#include "editing/field_services.h"
#include "editing/fields.h"
#include "widgets/fieldcontrols/control_toolbar.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/grids/grid_wrapper.h"

namespace {

// The keys are matched against the action's object name in Toolbar1_ButtonClick and looked up
// through Button in enableButtons.
constexpr std::array<ToolButtonDef, 4> kButtons = {{
    {"sup", "Options supplémentaires"},
    {"add", "Ajouter un élément dans la liste"},
    {"edit", "Modifie le nom d'un botaniste"},
    {"delete", "", "Supprimer"},
}};

// The column order matches FillRow: cell 0 holds the name and the row id, and cell 3 the
// organisation.
constexpr std::array<const char*, 4> kHeaders = {"Nom", "Initiales", "Botaniste", "Organisme"};

// The open base's collector model, installed as the field model's collector names.
Cl_Collecteur* sharedCollecteur()
{
    // Null when the installed collector names are not a Cl_Collecteur, which leaves the control
    // with no model, so loading and the toolbar actions do nothing.
    return dynamic_cast<Cl_Collecteur*>(editing::collectorNames());
}

// A boolean column as the field model's first boolean format shows it.
QString boolText(const QVariant& value)
{
    // Any value that converts to true shows as "Vrai"; everything else shows as "Faux".
    return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
}

} // namespace

Botaniste::Botaniste(QWidget* parent)
    : QFrame(parent),
      m_toolbar(new QToolBar(this)),
      m_search(new SearchCombo(this)),
      m_grid(new QTableWidget(this)),
      m_renameEdit(new QLineEdit(this)),
      m_wrapper(new cl_MSFlexgrid(this))
{
    setFrameShape(QFrame::NoFrame);
    m_search->setObjectName(QStringLiteral("SearchCombo1"));
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_renameEdit->setObjectName(QStringLiteral("Text2"));

    AddToolButtons(*m_toolbar, kButtons);
    connect(m_toolbar, &QToolBar::actionTriggered, this, &Botaniste::Toolbar1_ButtonClick);

    m_grid->verticalHeader()->hide();
    m_grid->setColumnCount(int(kHeaders.size()));
    QStringList headers;
    for (const char* header : kHeaders)
        headers << QString::fromUtf8(header);
    m_grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wrapper->setMSFlexGrid1(m_grid);
    // Column 0 starts as the sorted column, the one LoadList sorts on.
    m_wrapper->ColSorted = 0;
    connect(m_wrapper, &cl_MSFlexgrid::SelectionChange, this, &Botaniste::selectionChanged);
    m_grid->installEventFilter(this);
    // Scrolling moves the cell from under the rename box, so the box is closed by taking the focus
    // to the grid.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &Botaniste::hideRename);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &Botaniste::hideRename);

    m_renameEdit->hide();
    m_renameEdit->installEventFilter(this);
    m_grid->raise();

    m_search->setText(QString());
    m_search->setBorderStyle(false);
    connect(m_search, &SearchCombo::Click, this, [this] { m_grid->setFocus(); });
    // Focus changes anywhere in the application reach focusMoved.
    connect(qApp, &QApplication::focusChanged, this, &Botaniste::focusMoved);
    layoutParts();
}

Botaniste::~Botaniste()
{
    // The children go after this body: their loss of the focus must not reach a control
    // that is half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

QAction* Botaniste::Button(const QString& key) const
{
    return ToolbarButton(m_toolbar, key);
}

QString Botaniste::SelectedItems() const
{
    return m_wrapper->KeySelected();
}

void Botaniste::setClParent(Cl_Edition* field)
{
    if (!field)
        return;
    setFrameShape(QFrame::NoFrame);
    // The toolbar images are taken once, on the first field bound.
    if (!m_imagesTaken)
        m_imagesTaken = TakeToolImages(*m_toolbar);

    Cl_Collecteur* model = sharedCollecteur();
    // Connections change only when the model does, so binding fields again does not connect the
    // same slots twice.
    if (model != m_model) {
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (model) {
            connect(model, &Cl_Collecteur::Change, this, &Botaniste::LsBotanistes_Change);
            connect(model, qOverload<qint32>(&Cl_Collecteur::Delete), this, &Botaniste::LsBotanistes_Delete);
            connect(model, &Cl_Collecteur::Refresh, this, &Botaniste::LsBotanistes_Refresh);
        }
    }
    m_field = field;
    m_search->setQuery(field);
    m_wrapper->FormParent = window();

    LoadList();

    ShowFieldButtons(*m_toolbar, *field);
    layoutParts();
    Refresh();
}

void Botaniste::releaseClParent()
{
    m_field = nullptr;
    m_search->setQuery(nullptr);
}

void Botaniste::LoadList()
{
    {
        // The selection is cleared under m_showing, so selectionChanged does not write a null
        // value into the field.
        const QScopedValueRollback showing(m_showing, true);
        m_wrapper->setKeySelected(QString());
    }
    if (!m_field || !m_model)
        return;
    const QString query = m_field->ChpEdition()->SQLlsItems;
    // An empty query already loaded is normally skipped. When the model's row count differs from
    // the grid's, m_loadedQuery becomes "Refresh", which the empty query does not match, and this
    // forces a reload.
    if (query.isEmpty() && m_model->Count() != m_wrapper->Count())
        m_loadedQuery = QStringLiteral("Refresh");
    // The same query as last loaded keeps the rows already in the grid.
    if (query == m_loadedQuery)
        return;
    m_loadedQuery = query;

    std::vector<CollectorRow> rows;
    m_model->ListRows(query, rows);
    // The grid is emptied even when the query returns nothing.
    m_grid->setRowCount(0);
    if (rows.empty())
        return;
    m_grid->setUpdatesEnabled(false);
    m_grid->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i)
        FillRow(i + 1, rows[size_t(i)]);
    // Once filled, rows are sorted on the first column and all columns are sized to fit, with
    // painting off until done.
    m_wrapper->ColSort(0);
    m_wrapper->ColAutoSize(-1);
    m_grid->setUpdatesEnabled(true);
}

void Botaniste::FillRow(int row, const CollectorRow& record)
{
    // Example: row 1 is the grid's row index 0.
    const int r = row - 1;
    auto cell = [&](int column) {
        QTableWidgetItem* item = m_grid->item(r, column);
        if (!item) {
            item = new QTableWidgetItem();
            m_grid->setItem(r, column, item);
        }
        return item;
    };
    for (int c = 0; c < m_grid->columnCount(); ++c)
        cell(c);
    // The id sits in the first cell under RowDataRole, where endRename reads it back.
    cell(0)->setData(RowDataRole, record.id);
    // A Null column leaves its cell as it was.
    if (!record.name.isNull())
        cell(0)->setText(record.name.toString());
    if (!record.initials.isNull())
        cell(1)->setText(record.initials.toString());
    if (!record.bot.isNull())
        cell(2)->setText(boolText(record.bot));
    if (!record.organisme.isNull())
        cell(3)->setText(record.organisme.toString());
}

void Botaniste::Refresh()
{
    if (!m_field)
        return;
    const Variant value = m_field->value();
    // A null value counts as id 0, meaning no collector.
    const qint32 id = value.isNull() ? 0 : value.value().toInt();
    bool shown = false;
    {
        const QScopedValueRollback showing(m_showing, true);
        if (id != 0) {
            if (m_wrapper->IDSelected() == id) {
                shown = true;
            } else {
                const int top = m_grid->rowAt(0);
                // rowAt gives -1 where no row lies, so top is -1 on an empty view and bottom is -1
                // when the rows end above the viewport's bottom.
                const int bottom = m_grid->rowAt(m_grid->viewport()->height() - 1);
                m_wrapper->setKeySelected(QString::number(id));
                if (m_wrapper->IDSelected() > 0) {
                    shown = true;
                    // A row out of sight comes with two rows above it, when there are.
                    const int row = m_grid->currentRow();
                    if (row < top || (bottom >= 0 && row > bottom) || top < 0)
                        m_grid->scrollTo(m_grid->model()->index(qMax(0, row - 2), 0), QAbstractItemView::PositionAtTop);
                }
            }
        }
        if (!shown)
            m_wrapper->setKeySelected(QString());
    }
    // Edit and delete need a shown selection; add is always available.
    enableButtons(shown);
}

void Botaniste::enableButtons(bool edit)
{
    Button(QStringLiteral("edit"))->setEnabled(edit);
    Button(QStringLiteral("add"))->setEnabled(true);
    Button(QStringLiteral("delete"))->setEnabled(edit);
}

void Botaniste::selectionChanged()
{
    // Only selections made by the user reach the field, and an id of 0 or less writes null.
    if (!m_showing && m_field) {
        const qint32 id = m_wrapper->IDSelected();
        m_field->setValue(id > 0 ? Variant(id) : Variant::null());
    }
    // Refreshed is emitted on every selection change, whether made by code or by the user.
    emit Refreshed();
}

void Botaniste::LsBotanistes_Change(qint32 IDBotaniste)
{
    if (!m_model)
        return;
    // A result below 1 means the id has no row in the grid.
    const int row = m_wrapper->RowIDItem(IDBotaniste, 1);
    CollectorRow record;
    const bool exists = m_model->RowOf(IDBotaniste, record);
    m_grid->setUpdatesEnabled(false);
    // Three cases apply. An id in the model but not the grid adds a row, one in the grid but gone
    // from the model removes it, and one in both has its row refilled; an id absent from both does
    // nothing.
    if (row < 1 && exists) {
        // A new collector comes at the end, whatever the list's query and order.
        m_grid->setRowCount(m_grid->rowCount() + 1);
        FillRow(m_grid->rowCount(), record);
    } else if (row >= 1 && !exists) {
        m_wrapper->Remove(row);
    } else if (row >= 1) {
        FillRow(row, record);
    }
    m_grid->setUpdatesEnabled(true);
}

void Botaniste::LsBotanistes_Delete(qint32 IDItem)
{
    m_wrapper->Remove(m_wrapper->RowIDItem(IDItem, 1));
}

void Botaniste::LsBotanistes_Refresh(bool Redraw)
{
    // false stops painting, which stays off until a call with true.
    if (!Redraw) {
        m_grid->setUpdatesEnabled(false);
        return;
    }
    m_grid->setUpdatesEnabled(true);
    {
        const QScopedValueRollback showing(m_showing, true);
        const qint32 current = m_wrapper->IDSelected();
        // The same id is selected again under m_showing, so the field is not written; Refresh then
        // aligns the selection with the field's value.
        m_wrapper->setKeySelected(current > 0 ? QString::number(current) : QString());
    }
    Refresh();
}

void Botaniste::Toolbar1_ButtonClick(QAction* button)
{
    // Disabled buttons and a missing model do nothing.
    if (!button || !button->isEnabled() || !m_model)
        return;
    const qint32 current = m_wrapper->IDSelected();
    const QString key = button->objectName();
    if (key == QStringLiteral("delete")) {
        QString items = SelectedItems();
        // The keys of the selection go to the model separated by commas.
        m_model->Delete(items, false, QStringLiteral(","));
    } else if (key == QStringLiteral("edit")) {
        m_model->Edit(current);
        emit Refreshed();
    } else if (key == QStringLiteral("add")) {
        // A new collector's id above 0 becomes the field's value.
        const qint32 id = m_model->Add();
        if (id > 0 && m_field)
            m_field->setValue(Variant(id));
    } else if (key == QStringLiteral("sup")) {
        // The extra options open as the field's submenu at the pointer, when the field has one and
        // it is a QMenu.
        if (auto* menu = qobject_cast<QMenu*>(m_field ? m_field->SubMenu() : nullptr))
            menu->popup(QCursor::pos());
    }
}

void Botaniste::startRename()
{
    const int row = m_grid->currentRow();
    // Moves to the first column and scrolls fully left so that the name cell is in view.
    m_grid->setCurrentCell(row, 0);
    m_grid->horizontalScrollBar()->setValue(0);
    QRect cell;
    QString text;
    if (row >= 0) {
        cell = m_grid->visualRect(m_grid->model()->index(row, 0));
        // The cell rect is in viewport coordinates; adding the viewport's position and then the
        // grid's gives coordinates in this frame, where the edit lives.
        cell.translate(m_grid->viewport()->pos());
        const QTableWidgetItem* item = m_grid->item(row, 0);
        text = item ? item->text() : QString();
    } else {
        // No data row is current: the box opens on the header's cell.
        const QHeaderView* header = m_grid->horizontalHeader();
        cell = QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
        cell.translate(header->pos());
        text = m_wrapper->Header(0);
    }
    // Set before the edit takes the focus, so its later loss of focus ends the rename.
    m_renaming = true;
    m_renameEdit->setGeometry(cell.translated(m_grid->pos()));
    m_renameEdit->setText(text);
    m_renameEdit->show();
    m_renameEdit->raise();
    m_renameEdit->setFocus();
    m_renameEdit->selectAll();
}

void Botaniste::endRename()
{
    // Runs once per rename: hiding the focused edit below sends another focus loss, which finds
    // the flag already cleared.
    if (!std::exchange(m_renaming, false))
        return;
    const int row = m_grid->currentRow();
    const QTableWidgetItem* item = row >= 0 ? m_grid->item(row, 0) : nullptr;
    // With no current row, as when the header was edited, the id is 0.
    const qint32 id = item ? item->data(RowDataRole).toInt() : 0;
    const QString text = m_renameEdit->text();
    m_renameEdit->hide();
    m_grid->raise();
    if (!m_model)
        return;
    Cl_Editions tab;
    tab.ModeEdit = 0;
    tab.IDItem = id;
    m_model->FillTabEdit(tab);
    // The first field of the filled edit table takes the typed name.
    if (const Cl_Editions::Field name = tab.Item(0))
        name->setValue(Variant(text));
    // The grid shows the new name only when the model saved it.
    if (m_model->Save(tab, false) && row >= 0) {
        if (QTableWidgetItem* cell = m_grid->item(row, 0))
            cell->setText(text);
    }
}

void Botaniste::hideRename()
{
    if (m_renameEdit->isVisible())
        m_grid->setFocus(); // leaving the box ends the entry
}

void Botaniste::focusMoved(QWidget* old, QWidget* now)
{
    if (FollowFocus(*this, m_field, old, now))
        layoutParts();
}

bool Botaniste::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // F2 is consumed here so the grid does not act on it too.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            startRename();
            return true;
        }
    } else if (watched == m_renameEdit && event->type() == QEvent::FocusIn) {
        // Each return into the box selects its whole text again.
        m_renameEdit->selectAll();
    } else if (watched == m_renameEdit && event->type() == QEvent::FocusOut) {
        endRename();
    }
    return QFrame::eventFilter(watched, event);
}

void Botaniste::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

void Botaniste::layoutParts()
{
    const QRect inner = contentsRect();
    const int toolbarHeight = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(inner.left(), inner.top(), inner.width(), toolbarHeight);
    // The grid takes all the height below the toolbar.
    m_grid->setGeometry(inner.left(), inner.top() + toolbarHeight, inner.width(), inner.height() - toolbarHeight);
    PlaceSearchBox(*m_toolbar, *m_search, inner);
    // Column widths follow the grid's new width.
    m_wrapper->AjustColWidth();
}
