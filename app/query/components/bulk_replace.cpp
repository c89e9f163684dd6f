/*
 * Form4 shows one grid row per field of the linked query window's module: the field's caption,
 * then a value text. The dialog's own row helpers count from 1, with 0 standing for the header,
 * and shift by one into QTableWidget rows; m_ops holds each row's operator in step with the rows.
 * An event filter turns clicks on the caption column into row selection and the operator menu,
 * releases on a cell into editing, and releases on the two bottom labels into closing or
 * replacing. A change to the current field reaches Query_Change, which rewrites that row's text.
 * Replace gathers the rows with a value text into one statement built by bulk_replace_sql, asks
 * for confirmation, runs it on the main database and reports the count; BulkReplaceService creates
 * the dialog on first use.
 */
#include "query/components/bulk_replace.h"

#include <QCursor>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>

#include "common/colours_units.h"
#include "common/dates.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/desktop/message_service.h"
#include "query/components/core/bulk_replace_sql.h"
#include "query/components/result_grid.h"
#include "registry/host_services.h"
#include "registry/registry_accessors.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/user_text.h"

namespace {

// The flag of a text field whose rows start as "add in front".
constexpr qint32 kPrefixFlag = 0x20;
// Width left free to the right of the value column when resizeEvent lays out the grid.
constexpr int kGridMargin = 20;

} // namespace

// Builds every child once: the two-column grid, the hidden in-place editor, the bottom panel with
// its two labels, and the operator menu. The grid's own editing and selection are switched off;
// clicks and keys reach eventFilter instead.
Form4::Form4(QWidget* owner)
    : QDialog(owner), m_grid(new QTableWidget(this)), m_userText(new UserText(this)), m_panel(new QWidget(this)),
      m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("Form4"));
    setModal(false);
    resize(480, 360);

    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Nom du champ"), QStringLiteral("Nouvelle Valeur")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    m_grid->horizontalHeader()->setFont(bold);
    QPalette headerColours = m_grid->horizontalHeader()->palette();
    headerColours.setColor(QPalette::ButtonText, QColor(255, 255, 0));
    headerColours.setColor(QPalette::Button, QColor(0x80, 0x80, 0x80));
    m_grid->horizontalHeader()->setPalette(headerColours);
    if (QTableWidgetItem* valueHeader = m_grid->horizontalHeaderItem(1))
        valueHeader->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Both are filtered because mouse presses and releases arrive at the viewport, while key
    // presses arrive at the grid itself.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);

    m_userText->setObjectName(QStringLiteral("UserText1"));
    m_userText->hide();

    m_panel->setObjectName(QStringLiteral("Picture1"));
    // Mouse tracking lets MouseMove reach the filter with no button held, which clears the labels'
    // underline as the pointer crosses the panel.
    m_panel->setMouseTracking(true);
    m_panel->installEventFilter(this);
    // Label 0 closes the dialog and label 1 runs the replacement; refreshCaption later replaces
    // label 1's text with the selection count and module.
    const char* captions[] = {"< &Fermer >", "&Remplacer"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromUtf8(captions[i]), m_panel);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        m_labels[std::size_t(i)] = label;
    }

    m_menu->setObjectName(QStringLiteral("MenuOrdre"));
    // Entry k stands for operator k, and the lambda captures k so each entry calls mnuordre_Click
    // with its own index; m_entries has room for 10, so kOperatorCount must not exceed 10.
    for (int k = 0; k < query::kOperatorCount; ++k) {
        QAction* entry = m_menu->addAction(query::OperatorCaption(k));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, k] { mnuordre_Click(k); });
        m_entries[std::size_t(k)] = entry;
    }
    m_grid->setRowCount(0);
}

Form4::~Form4() = default;

// ---------------------------------------------------------------------------------------
// Layout and rows

void Form4::resizeEvent(QResizeEvent* event)
{
    // The panel takes the label's height plus 8 pixels at the bottom and the grid takes the rest.
    // Example: at width 480, column 0 gets 160 and column 1 gets 480 - 160 - 20 = 300, clamped at
    // 0 on a narrow grid.
    QDialog::resizeEvent(event);
    const int panelHeight = m_labels[0]->sizeHint().height() + 8;
    m_panel->setGeometry(0, height() - panelHeight, width(), panelHeight);
    m_labels[0]->move(8, 4);
    // The second label starts at a third of the width, or just past the first label when that
    // label is wider.
    m_labels[1]->move(std::max(m_labels[0]->sizeHint().width() + 24, width() / 3), 4);
    m_labels[1]->adjustSize();
    m_grid->setGeometry(0, 0, width(), height() - panelHeight);
    m_grid->setColumnWidth(0, width() / 3);
    m_grid->setColumnWidth(1, std::max(0, m_grid->width() - m_grid->columnWidth(0) - kGridMargin));
}

int Form4::Rows() const
{
    // The header counts as row 0, so data rows run from 1 to Rows() - 1; an empty grid gives 1.
    return m_grid->rowCount() + 1;
}

int Form4::currentRow() const
{
    // QTableWidget answers -1 when no cell is current, which becomes 0 here (the header), so
    // callers that test row < 1 see no current row.
    return m_grid->currentRow() + 1;
}

void Form4::setCurrentCell(int row, int column)
{
    // Rows outside 1 to Rows() - 1 are ignored; the column is passed through unchanged.
    if (row >= 1 && row < Rows())
        m_grid->setCurrentCell(row - 1, column);
}

QString Form4::TextMatrix(int row, int column) const
{
    // Row 0 reads the header labels, so TextMatrix(0, 1) gives the value column's caption.
    if (row == 0) {
        const QTableWidgetItem* header = m_grid->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = m_grid->item(row - 1, column);
    return item ? item->text() : QString();
}

void Form4::setText(int row, int column, const QString& text)
{
    // Writes to the header or past the last row do nothing; a missing cell item is created on the
    // first write.
    if (row < 1 || row >= Rows())
        return;
    QTableWidgetItem* item = m_grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem();
        m_grid->setItem(row - 1, column, item);
    }
    item->setText(text);
}

int Form4::RowData(int row) const
{
    // Row r's operator is m_ops[r - 1]; a row out of range reads 0, the replace operator.
    return row >= 1 && row <= int(m_ops.size()) ? m_ops[std::size_t(row - 1)] : 0;
}

void Form4::setRowData(int row, int op)
{
    // Rows outside m_ops are ignored, so operators can only be set after LinkForm1 has sized
    // m_ops.
    if (row >= 1 && row <= int(m_ops.size()))
        m_ops[std::size_t(row - 1)] = op;
}

Cl_Edition* Form4::fieldOfRow(int row) const
{
    // Row r shows field r - 1 of m_fields; null before a module is linked or past its field count.
    if (!m_fields || row < 1 || row > m_fields->Count())
        return nullptr;
    return m_fields->Item(row - 1).get();
}

void Form4::setQuery(Cl_Edition* field)
{
    // One field is listened to at a time. The previous field's Change link to this dialog is
    // dropped before the new one is made, so a former field's change never writes into the current
    // row.
    if (m_query == field)
        return;
    if (m_query)
        disconnect(m_query, &Cl_Edition::Change, this, nullptr);
    m_query = field;
    if (field)
        connect(field, &Cl_Edition::Change, this, [this](bool& cancel) { Query_Change(cancel); });
}

// ---------------------------------------------------------------------------------------
// Linking

void Form4::refreshCaption()
{
    // Called on each link and on each SelectionChange of the linked grid; without a grid the
    // caption stays as it was.
    if (!m_objQuery)
        return;
    m_labels[1]->setText(QStringLiteral("< Remplacer dans ") + QString::number(m_objQuery->CountSel()) + QLatin1Char(' ')
                         + m_objQuery->NomModule() + QStringLiteral(" >"));
    m_labels[1]->adjustSize();
}

void Form4::LinkForm1(windows::QueryWindow* window)
{
    // Both are kept: changeEvent tests m_link, and m_linkWidget finds the window's sub-window to
    // bring forward.
    m_link = window;
    m_linkWidget = windows::WindowOf(window);
    if (!window)
        return;
    Requete* grid = window->Requete1();
    // SelectionChange is reconnected only when the grid differs, so linking the same window twice
    // does not add a second connection.
    if (m_objQuery != grid) {
        if (m_objQuery)
            disconnect(m_objQuery, &Requete::SelectionChange, this, nullptr);
        m_objQuery = grid;
        if (grid)
            connect(grid, &Requete::SelectionChange, this, &Form4::refreshCaption);
    }
    if (!grid)
        return;
    refreshCaption();
    // For the same module, compared case-insensitively, the rows, values and operators the user
    // has set are kept; only the caption is refreshed.
    if (grid->NomModule().compare(m_module, Qt::CaseInsensitive) == 0)
        return;

    m_module = grid->NomModule();
    setWindowTitle(QStringLiteral("Remplacer dans la base ") + m_module);
    // The current field and the in-place editor are released before the rows are rebuilt, since
    // both may belong to the previous module's fields.
    m_fields = ModuleTabEditionCopy(m_module);
    setQuery(nullptr);
    m_userText->hide();
    m_userText->setClParent(nullptr);
    if (!m_fields || m_fields->Count() == 0) {
        m_grid->setRowCount(0);
        m_ops.clear();
        return;
    }
    // The operators start afresh with the rows: one belongs to a row, not to a field.
    m_grid->setRowCount(m_fields->Count());
    m_ops.assign(std::size_t(m_fields->Count()), 0);
    for (int r = 1; r < Rows(); ++r) {
        Cl_Edition* field = fieldOfRow(r);
        // Each row's field becomes current while its row is filled, so the loop leaves m_query on
        // the last row's field.
        setQuery(field);
        // Both cells are cleared first so that a row without a field shows nothing.
        setText(r, 0, QString());
        setText(r, 1, QString());
        if (!field)
            continue;
        setText(r, 0, field->Caption());
        // A Null value leaves the value text empty, so the row takes no part until the user gives
        // it a value.
        if (!field->value().isNull())
            setText(r, 1, field->FormatedValue().toString());
        // Text fields whose menu flags carry kPrefixFlag start with operator 1, add in front.
        if (field->ctype() == ct_texte && (field->MenuFlags() & kPrefixFlag))
            setRowData(r, 1);
    }
}

void Form4::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Acts only when the dialog becomes the active window, not when it loses activation.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Without a linked window there is nothing to work on, so the dialog removes itself;
    // deleteLater lets the current event finish first.
    if (!m_link) {
        hide();
        deleteLater();
        return;
    }
    // The linked query window comes to the front of the main window's area; the focus
    // comes back here.
    if (m_linkWidget) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_linkWidget->parentWidget())) {
            if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub) {
                area->setActiveSubWindow(sub);
                activateWindow();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The field's SQL and its row

QString Form4::SQLEdition(const QString& value, const QString& marker)
{
    // Copies the current field's type, column, value and numeric flag into a ReplaceField, and
    // query::SetItem builds a "target = expression" item from it.
    if (!m_query)
        return QString();
    query::ReplaceField field;
    field.type = m_query->ctype();
    field.column = m_query->champ();
    field.value = m_query->value();
    field.isNumber = m_query->IsNombre();
    return query::SetItem(m_module, field, value, marker);
}

void Form4::Query_Change(bool& Cancel)
{
    const int row = currentRow();
    // With an empty value, SetItem is tried on the field's own value. An empty result means no
    // current field, or a module or column name that db::bracketJetName rejects; the change is
    // then refused and the row left out.
    if (SQLEdition(QString()).isEmpty()) {
        Cancel = true;
        setText(row, 1, QString());
        return;
    }
    const Variant value = m_query->value();
    // The row text joins operator, caption and formatted value. Example: operator 3 on caption
    // Altitude with value 10 gives "< Altitude > + 10".
    setText(row, 1, query::RowText(RowData(row), TextMatrix(row, 0), m_query->FormatedValue().toString(),
                                   value.isNull(), m_query->valid()));
}

void Form4::SelectRow()
{
    const int r = currentRow();
    // Passing the grid's own row index keeps a current row of -1 as "no current cell".
    m_grid->setCurrentCell(m_grid->currentRow(), 0);
    // Every caption goes back to a plain font and the default background before the current one is
    // marked, so at most one caption is bold and italic.
    for (int row = 1; row < Rows(); ++row) {
        if (QTableWidgetItem* caption = m_grid->item(row - 1, 0)) {
            QFont plain = caption->font();
            plain.setBold(false);
            plain.setItalic(false);
            caption->setFont(plain);
            caption->setBackground(QBrush());
        }
    }
    // With no current row, nothing is marked, and the current field and the menu checks stay as
    // they were.
    if (r < 1)
        return;
    if (QTableWidgetItem* caption = m_grid->item(r - 1, 0)) {
        QFont marked = caption->font();
        marked.setBold(true);
        marked.setItalic(true);
        caption->setFont(marked);
        caption->setBackground(m_grid->palette().color(QPalette::Base));
    }
    setCurrentCell(r, 1);
    setQuery(fieldOfRow(r));
    // The menu's checks follow the row: only the row's operator is checked.
    for (QAction* entry : m_entries)
        entry->setChecked(false);
    const int op = RowData(r);
    if (op >= 0 && op < query::kOperatorCount)
        m_entries[std::size_t(op)]->setChecked(true);
}

void Form4::ShowOperatorMenu()
{
    if (!m_query)
        return;
    // Entries not offered for the field's type are hidden, while entry 0 (replace) stays visible;
    // a type with no operators gets no menu. Example: a ct_double field shows entries 0 and 3 to
    // 8.
    const QList<int> offered = query::OperatorsOfType(m_query->ctype());
    for (int k = 0; k < query::kOperatorCount; ++k)
        m_entries[std::size_t(k)]->setVisible(k == 0 || offered.contains(k));
    if (offered.isEmpty())
        return;
    m_menu->popup(QCursor::pos());
}

void Form4::mnuordre_Click(int k)
{
    // Stores k as the current row's operator, then rebuilds the row text through Query_Change, as
    // a field change would.
    const int row = currentRow();
    setRowData(row, k);
    if (m_query && m_query->ctype() == ct_lstaxons) {
        // Set on the stored value itself, so that no change is raised.
        const std::shared_ptr<ChampEdition>& stored = m_query->ChpEdition();
        // Choosing valid taxon stores kValidTaxonValue, which SetItem and BuildReplaceStatement
        // recognise; any other choice clears a stored value of zero or less.
        if (k == query::kValidTaxon)
            stored->setValue(Variant(query::kValidTaxonValue));
        else if (stored->value().hasValue() && stored->value().toDouble() <= 0)
            stored->setValue(Variant::null());
    }
    bool cancel = false;
    Query_Change(cancel);
}

void Form4::EditValue()
{
    // The current field follows the row even on a caption click; editing only starts on the value
    // column.
    const int row = currentRow();
    if (row < 1)
        return;
    setQuery(fieldOfRow(row));
    if (m_grid->currentColumn() != 1 || !m_query)
        return;
    SelectRow();
    // Plain fields get UserText laid over the cell. The cell's position is mapped from viewport to
    // dialog coordinates because UserText is the dialog's child. Other fields open the shared
    // pop-up editor.
    if (m_query->IsUserText()) {
        const QRect cell = m_grid->visualRect(m_grid->model()->index(row - 1, 1));
        const QPoint origin = m_grid->viewport()->mapTo(this, cell.topLeft());
        m_userText->setGeometry(QRect(origin, cell.size()));
        m_userText->show();
        m_userText->raise();
        m_userText->setClParent(m_query);
        m_userText->setFocus();
    } else {
        ShowPopupEdition(m_query, this, false);
    }
}

// ---------------------------------------------------------------------------------------
// The replacement

query::ReplaceStatement Form4::PendingStatement() const
{
    // Only rows with a value text are kept, so a row cleared with Delete or refused by
    // Query_Change stays out. The statement takes the field's current value, not the displayed
    // text.
    QList<query::ReplaceRow> rows;
    for (int r = 1; r < Rows(); ++r) {
        Cl_Edition* field = fieldOfRow(r);
        if (!field || TextMatrix(r, 1).isEmpty())
            continue;
        query::ReplaceRow row;
        row.field.type = field->ctype();
        row.field.column = field->champ();
        row.field.value = field->value();
        row.field.isNumber = field->IsNombre();
        row.op = RowData(r);
        row.caption = field->Caption();
        rows << row;
    }
    // BuildReplaceStatement splits this text on commas; without a linked grid it is empty, which
    // widens the update to every unlocked record of the module.
    const QString ids = m_objQuery ? m_objQuery->SelectedItems(0) : QString();
    return query::BuildReplaceStatement(m_module, rows, ids, NowStamp());
}

void Form4::Replace()
{
    m_grid->setFocus();
    const query::ReplaceStatement statement = PendingStatement();
    if (statement.sql.isEmpty())
        return;
    // No is the default button; any answer but Yes stops before the database is touched.
    if (desktop::MsgBox(statement.question, desktop::vbYesNo | desktop::vbQuestion | desktop::vbDefaultButton2,
                        statement.title)
        != desktop::vbYes)
        return;
    std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return;
    int changed = 0;
    // A db::Error from Execute is reported with the statement's text and ends the replacement with
    // nothing counted.
    try {
        base->Execute(statement.sql, db::dbFailOnError);
        changed = base->RecordsAffected();
    } catch (const db::Error& error) {
        desktop::MsgBox(m_module + QStringLiteral(": Erreur dans la requête de mise à jour...!\n") + error.description()
                            + QLatin1Char('\n') + statement.sql,
                        desktop::vbCritical, QStringLiteral("Erreur mise à jour "));
        return;
    }
    desktop::MsgBox(QString::number(changed) + QStringLiteral(" enregistrement(s) mis à jour"), desktop::vbInformation);
    // The grid's selected rows are refreshed only when records changed.
    if (changed > 0 && m_objQuery)
        m_objQuery->RefreshSelectedItems();
}

// ---------------------------------------------------------------------------------------
// Mouse and keys

void Form4::resetLabels()
{
    // Removes the underline from both labels; the filter then underlines the one under the
    // pointer.
    for (QLabel* label : m_labels) {
        QFont font = label->font();
        font.setUnderline(false);
        label->setFont(font);
    }
}

bool Form4::eventFilter(QObject* watched, QEvent* event)
{
    // The labels are told apart by pointer; -1 means the event belongs to no label.
    const int labelIndex = watched == m_labels[0] ? 0 : watched == m_labels[1] ? 1 : -1;
    if (labelIndex >= 0) {
        QLabel* label = m_labels[std::size_t(labelIndex)];
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
            // The fonts are reset only when this label is not yet underlined, so repeated moves
            // over it do not redo the work.
            if (!label->font().underline()) {
                resetLabels();
                QFont font = label->font();
                font.setUnderline(true);
                label->setFont(font);
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A release on label 0 only hides the dialog, which stays alive for later use.
            if (labelIndex == 0)
                hide();
            else
                Replace();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == m_panel && event->type() == QEvent::MouseMove) {
        resetLabels();
        return QDialog::eventFilter(watched, event);
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            // The row leaves the replacement; its field keeps its value and operator.
            setText(currentRow(), 1, QString());
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press on the caption column selects the row and opens the operator menu. Presses
            // elsewhere are swallowed, so the grid never starts its own selection or editing.
            m_grid->raise();
            const int row = m_grid->rowAt(int(mouse->position().y()));
            const int column = m_grid->columnAt(int(mouse->position().x()));
            if (row < 0 || column != 0)
                return true;
            m_grid->setCurrentCell(row, column);
            SelectRow();
            ShowOperatorMenu();
            return true;
        }
        // A release on any cell makes it current and starts editing, which EditValue limits to the
        // value column.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = m_grid->rowAt(int(mouse->position().y()));
            const int column = m_grid->columnAt(int(mouse->position().x()));
            if (row < 0 || column < 0)
                return true;
            m_grid->setCurrentCell(row, column);
            EditValue();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// The service

BulkReplaceService::~BulkReplaceService()
{
    // QPointer reads null once the dialog has deleted itself, and deleting null does nothing.
    delete m_dialog.data();
}

Form4* BulkReplaceService::Dialog()
{
    // Created once, hidden, as a tool window of the owner; the QPointer lets a new one be created
    // after changeEvent has deleted the old one.
    if (!m_dialog) {
        m_dialog = new Form4(m_owner);
        m_dialog->setWindowFlag(Qt::Tool, true);
        m_dialog->hide();
    }
    return m_dialog;
}

void BulkReplaceService::HideBulkReplace()
{
    Dialog()->hide();
}

Form4* BulkReplaceDialog()
{
    // The installed service must be this class; any other implementation gives null.
    auto* service = dynamic_cast<BulkReplaceService*>(services::get<windows::BulkReplace>());
    return service ? service->Dialog() : nullptr;
}
