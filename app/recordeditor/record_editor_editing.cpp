// The record editor's in-place editing: the active field of a grid row, its editor over
// the value cell with the field button at the cell's right end, the grid's mouse and keys,
// Tab movement and the answer to a changed value.

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>

#include "common/busy_cursor.h"
#include "common/text_helpers.h"
#include "contract/module_interface.h"
#include "editing/field_services.h"
#include "recordeditor/record_editor.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "widgets/dialogs/entry_wizard.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/fieldcontrols/user_text.h"
#include "widgets/tree_helpers.h"

namespace recordeditor {
namespace {

using registry::kIndividus;

} // namespace

// Ties the grid to the field being edited. ShowItem makes a row's field current, highlights the
// row, and opens the in-place editor unless the record, the field or its module refuses. bindQuery
// routes that field's Change and Refreshed signals to Query_Change and Query_Refresh. Query_Change
// asks the module's veto, marks the window to save, repaints the row, and for an image spreads its
// shooting date over the record's date fields. The grid viewport's mouse and resize events, the
// Delete key and right clicks on the tree reach their handlers through eventFilter.
void Form7::bindQuery()
{
    // Binding the same field again would connect its signals twice; the old connections are
    // dropped before a new field is bound.
    if (m_bound == Query)
        return;
    disconnect(m_boundChange);
    disconnect(m_boundRefresh);
    m_bound = Query;
    // A null Query leaves no field bound, so no change reaches this window.
    if (!m_bound)
        return;
    Cl_Edition* field = m_bound.get();
    m_boundChange = connect(
        field, &Cl_Edition::Change, this,
        [this, field](bool& cancel) {
            // The change belongs to the field that raised it, whatever is current now.
            if (m_bound.get() == field)
                Query = m_bound;
            Query_Change(cancel);
        },
        Qt::DirectConnection);
    m_boundRefresh = connect(field, &Cl_Edition::Refreshed, this, [this, field] {
        if (m_bound.get() == field)
            Query = m_bound;
        Query_Refresh();
    });
}

bool Form7::moduleRefuses(qint16 state)
{
    if (!CurEditions || !Query)
        return false;
    const std::shared_ptr<cxAddin> object = AddinObject(CurEditions->NomModule);
    if (!object)
        return false;
    qint16 index = qint16(CurEditions->Index(Query->key()));
    // The module's add-in gets the whole field table and the field's index in it; a true answer is
    // a refusal.
    return object->CancelEdition(CurEditions->Tabedition(), index, state);
}

void Form7::HideEditors()
{
    m_editors->hideAll();
    // Hiding the editors also takes the highlight off their row: a header goes back to the button
    // colour, a field row to the grid's base colour.
    const int row = ItemRow(CurrentKey);
    if (row >= GridFixedRows()) {
        const QBrush back = RowTag(row) == kHeaderTag ? QApplication::palette().brush(QPalette::Button)
                                                     : m_grid->palette().brush(QPalette::Base);
        m_grid->rows().change(row, [&back](FieldRow& shown) {
            shown.cells[0].background = back;
            shown.cells[1].background = back;
        });
    }
    // With no field active, the wizard and lock buttons are off and refresh follows ToSave.
    Button(QStringLiteral("wizard"))->setEnabled(false);
    Button(QStringLiteral("refresh"))->setEnabled(ToSave());
    QAction* lock = Button(QStringLiteral("lock"));
    lock->setEnabled(false);
    lock->setChecked(false);
}

void Form7::ShowItem(int Row, bool Activate)
{
    // Each call starts from a clean state: editors hidden and the old row no longer highlighted.
    HideEditors();
    if (Activate && Popup)
        Popup->hide();
    SetCurrentItem(RowItemKey(Row));
    if (QTreeWidgetItem* item = node(RowNodeKey(Row)))
        m_tree->setCurrentItem(item);
    if (QTreeWidgetItem* selected = m_tree->currentItem()) {
        const QString key = NodeKey(selected);
        // A node key starting with "N" is a record not stored yet, shown as ID0 in the title.
        const qint32 id = key.startsWith(QLatin1Char('N')) ? 0 : LeadingID(key);
        setWindowTitle(QStringLiteral("Propriétés < ") + ModuleObjectName(NodeImageKey(selected)) +
                       QStringLiteral(" - ID") + QString::number(id) + QLatin1Char('>'));
        // The individual has no parent to change.
        Button(QStringLiteral("parent"))->setEnabled(NodeImageKey(selected) != kIndividus);
        m_title->Show(ModuleImage(NodeImageKey(selected)), selected->text(0));
        RefreshViewer(key);
    }
    // CurrentItemRow is the header row of the section that holds Row.
    CurrentItemRow = NodeRow(RowItemKey(Row));
    if (Row < GridFixedRows() || Row >= m_grid->rowCount())
        return;
    QAction* lock = Button(QStringLiteral("lock"));
    // Lock applies only to a stored record (IDItem of 1 or more); a locked record disables the
    // wizard and shows lock checked.
    lock->setEnabled(CurEditions && CurEditions->IDItem >= 1);
    const bool locked = CurrentItem->Locked();
    Button(QStringLiteral("wizard"))->setEnabled(!locked);
    if (locked)
        lock->setChecked(true);
    m_grid->setCurrentCell(Row, qMax(0, m_grid->currentColumn()));
    // A row with a negative tag stops here: it gets neither the highlight nor an editor.
    if (RowTag(Row) < 0)
        return;
    // The next row out of view: the record's section is scrolled to the top.
    const QRect next = m_grid->visualRect(m_grid->model()->index(Row + 1, 0));
    // When the row below is not in view, the record's header row is scrolled to the top.
    if (Row + 1 >= m_grid->rowCount() || !m_grid->viewport()->rect().contains(next)) {
        m_grid->scrollRowToTop(qMax(CurrentItemRow, 0));
    }
    CurrentKey = RowItemKey(Row);
    const QBrush highlight = m_grid->palette().brush(QPalette::Highlight);
    // The caption cell takes the highlight colour and the mark cell turns red.
    m_grid->rows().change(Row, [&highlight](FieldRow& shown) {
        shown.cells[1].background = highlight;
        shown.cells[0].background = QColor(Qt::red);
    });
    // The value column becomes current.
    m_grid->setCurrentCell(Row, 2);
    ShowHelpLine(QString());
    if (!Query)
        return;
    bindQuery();
    // The module may veto editing before any change (state 0); the row stays highlighted but gets
    // no editor.
    if (moduleRefuses(0))
        return;
    // Without Activate only the highlight and the binding are set; a locked record or field opens
    // no editor either.
    if (!Activate || locked || Query->Locked())
        return;
    Query->setMenuVisible(true);
    m_editors->open(*Query, Row);
}

void Form7::Query_Change(bool& cancel)
{
    if (!Query)
        return;
    const int r = ItemRow(Query->key());
    // A row at or above the fixed rows, or a field that is not in the grid, is ignored.
    if (r <= GridFixedRows())
        return;
    const QString nodeKey = RowNodeKey(r);
    // The field's own section sets CurEditions, so the veto is asked of the module of the record
    // that changed, not of the last one shown.
    if (const auto set = Items.find(nodeKey); set != Items.end() && set->second)
        CurEditions = set->second;
    cancel = moduleRefuses(1);
    if (cancel) {
        // The field takes its old value back only after this answer: the row keeps the
        // text it showed.
        const QString shown = m_grid->row(r).cells[2].text;
        PaintItemRow();
        m_grid->rows().change(r, [&shown](FieldRow& field) { field.cells[2].text = shown; });
        ShowHelpLine(QString());
        return;
    }
    // A header row's change only repaints it and the help line.
    SetToSave(true);
    if (RowTag(r) == kHeaderTag) {
        PaintItemRow();
        ShowHelpLine(QString());
        return;
    }
    m_editors->list()->setText(RecordInplaceEditors::DisplayedValue(*Query));
    // Painting is held off while the row, the dates and the heights change; the former state comes
    // back at the end, so a caller that had it off keeps it off.
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    const QString value = RecordFieldGrid::ValueText(*Query);
    // The row keeps its value's text width; a thumbnail or rich text sets it to 0 below.
    m_grid->rows().change(r, [&](FieldRow& field) {
        field.cells[1].text = Query->Caption();
        field.cells[2].text = value;
        field.valueWidth = m_grid->textWidth(value);
    });
    QString shootingDate;
    // An image field shows its thumbnail in the value cell, the text editor is narrowed by the
    // thumbnail's width, and the shooting date is read only when a thumbnail exists.
    if (Query->ctype() == ct_image) {
        m_grid->setPicture(r, 2, QString());
        const QString file = Query->value().toString();
        bool refresh = false;
        editing::ImageProvider* images = editing::imageProvider();
        const QImage thumbnail = images ? images->GetThumbnail(file, QString(), refresh) : QImage();
        if (!thumbnail.isNull()) {
            m_grid->rows().change(r, [&thumbnail](FieldRow& field) {
                field.valueWidth = 0;
                field.cells[2].picture = QStringLiteral("thumbnail");
                field.cells[2].icon = QIcon(QPixmap::fromImage(thumbnail));
            });
            shootingDate = images->ImageDate(file);
            UserText* text = m_editors->text();
            text->resize(qMax(0, text->width() - thumbnail.width()), text->height());
        }
    }
    // A change of link field redraws the marks of the tree.
    if (Query->ctype() == ct_lsliens)
        RefreshCurrentMarks();
    if (Query->ctype() == ct_textRTF)
        m_grid->rows().change(r, [](FieldRow& field) { field.valueWidth = 0; });
    AdjustRowHeights(r);
    // An open editor stays over the row of the field it edits, which is not always the field
    // that changed (an image's shooting date fills the record's dates below).
    if (Cl_Edition* edited = m_editors->editedField(); edited && ItemRow(edited->key()) >= GridFixedRows())
        m_editors->followRow(ItemRow(edited->key()));
    PaintItemRow();
    ShowHelpLine(QString());
    // An image's shooting date goes into every date field of the record, each through
    // its own change; the field the user is on stays the active one, so that its editor,
    // its field button and Delete keep acting on it.
    const std::shared_ptr<Cl_Edition> active = Query;
    const std::shared_ptr<Cl_Editions> set = CurEditions;
    const int header = NodeRow(nodeKey);
    const QList<std::shared_ptr<Cl_Edition>> fields = set ? set->items() : QList<std::shared_ptr<Cl_Edition>>();
    // Every field row of the section is redrawn. Row header + i + 1 must carry tag i before it is
    // written: with the header on row 10, field 2 goes to row 13 only if that row's tag is 2.
    for (int i = 0; i < fields.size(); ++i) {
        if (!shootingDate.isEmpty() && fields[i]->ctype() == ct_date) {
            // Each date field becomes Query and is bound before setValue, so its Change enters
            // Query_Change for that field; that nested call finds no image and sets no further
            // dates.
            Query = fields[i];
            bindQuery();
            Query->setValue(Variant(shootingDate));
        }
        const int row = header + i + 1;
        if (header >= GridFixedRows() && row < m_grid->rowCount() && RowTag(row) == i)
            m_grid->setFieldText(row, fields[i]->Caption(), RecordFieldGrid::ValueText(*fields[i]));
    }
    if (Query != active) {
        // Each date's own change named that date on the help line: the line names again the
        // field that the highlight and the editor are on, which takes what is typed next.
        Query = active;
        bindQuery();
        PaintItemRow();
        ShowHelpLine(QString());
    }
    // The node's state is refreshed from the record's fields.
    RefreshNodeState(nodeKey);
    m_grid->setUpdatesEnabled(updates);
}

void Form7::Query_Refresh()
{
    if (!Query)
        return;
    // Redraws the row from the field without marking the window to save.
    const int r = ItemRow(Query->key());
    if (r >= GridFixedRows()) {
        m_grid->setFieldText(r, Query->Caption(), RecordFieldGrid::ValueText(*Query));
        PaintItemRow();
        ShowHelpLine(QString());
    }
    m_editors->list()->setText(RecordInplaceEditors::DisplayedValue(*Query));
}

void Form7::MSFlexGrid1_MouseDown(Qt::MouseButton, int row, int col, int x)
{
    // Any click first closes the editors and the shared pop-up, even one opened by another window.
    m_editors->hideAll();
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
    if (row < GridFixedRows() || row >= m_grid->rowCount())
        return;
    // The row's field key leads to its section's header row, and that row's key is the record's
    // node key.
    const QString headerKey = RowItemKey(NodeRow(RowItemKey(row)));
    m_tree->clearSelection();
    if (QTreeWidgetItem* item = node(headerKey))
        m_tree->setCurrentItem(item);
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    const bool header = RowTag(row) == kHeaderTag;
    // Column 0 toggles a header's section like a double click on its caption, and only selects a
    // field row; column 1 selects, and for a link field also checks the linked record's node so
    // that its section enters the grid, except in the condensed view.
    if (col == 0) {
        if (header)
            MSFlexGrid1_DblClick(row, 1);
        else
            ShowItem(row, false);
    } else if (col == 1) {
        ShowItem(row, false);
        if (Query && Query->ctype() == ct_lsliens) {
            m_editors->fieldButton()->hide();
            // The linked record comes into the grid.
            const QString key = Query->value().toString() + QLatin1Char('-') + Query->NomModule();
            QTreeWidgetItem* linked = LeadingID(key) > 0 ? node(key) : nullptr;
            if (linked && !IsCondensed()) {
                setNodeChecked(linked, true);
                TreeView1_NodeCheck(linked);
            }
        }
    } else if (col == 3 && header) {
        if (IsCondensed()) {
            // The arrows move the section to the previous or next record of the module.
            const int centre = m_grid->columnViewportPosition(3) + m_grid->columnWidth(3) / 2;
            QTreeWidgetItem* other = nullptr;
            if (x < centre)
                other = FindNodeByImage(*m_tree, true);
            else if (x > centre + 5)
                other = FindNodeByImage(*m_tree, false);
            if (other) {
                QString key = NodeKey(other);
                LoadNodeEditions(key);
                FillGrid(key, true);
            }
        } else {
            // Outside the condensed view, column 3 of a header closes the section.
            CloseNode(headerKey);
        }
    } else {
        // Any other column selects the row and opens its editor.
        ShowItem(row, true);
    }
    m_grid->setUpdatesEnabled(updates);
}

void Form7::MSFlexGrid1_DblClick(int row, int col)
{
    if (row < GridFixedRows() || row >= m_grid->rowCount())
        return;
    if (RowTag(row) == kHeaderTag) {
        // Column 3 of a header is handled by the single click.
        if (col == 3)
            return;
        QString key = RowItemKey(row);
        const bool updates = m_grid->updatesEnabled();
        m_grid->setUpdatesEnabled(false);
        if (IsCollapsed(key)) {
            LoadNodeEditions(key);
            FillGrid(key, true);
        } else {
            CollapseNode(key);
        }
        m_grid->setUpdatesEnabled(updates);
        return;
    }
    if (col == 0) {
        if (Query && Query->ctype() != ct_lsliens) {
            // The XOR flips the marked flag; link fields cannot be marked.
            Query->setMenuFlags(Query->MenuFlags() ^ cf_Marked);
            PaintItemRow();
        }
    } else if (col == 2 && Query && Query->ctype() == ct_image) {
        editing::ImageProvider* images = editing::imageProvider();
        // Only an image file that the provider resolves opens in its window, with the busy pointer
        // while it loads.
        const QString file = images ? images->ResolveImageFile(Query->value().toString()) : QString();
        if (!file.isEmpty()) {
            BusyCursor busy;
            images->ShowImageWindow(file, this);
        }
    }
}

void Form7::MSFlexGrid1_KeyDown(int key)
{
    // A read-only field ignores the new value by itself; a locked record keeps all of its
    // fields, which do not know of its lock.
    if (key == Qt::Key_Delete && Query && !(CurrentItem && CurrentItem->Locked()))
        Query->setValue(Variant::null());
}

void Form7::MSFlexGrid1_Scroll()
{
    // The editors sit on the viewport at fixed places, so a scroll would leave them over the wrong
    // row.
    m_editors->hideAll();
}

void Form7::tabMove(bool forward)
{
    m_editors->hideValueEditors();
    // fieldRowAfter gives the next or previous field row from the current one, and that row's
    // editor opens at once.
    ShowItem(m_grid->fieldRowAfter(m_grid->currentRow(), forward), true);
}

void Form7::TextTabIndexPrev_GotFocus(Qt::FocusReason reason)
{
    // Each stop hands a focus that came the other way to its twin, which acts on it, so Tab always
    // moves forward and Shift+Tab back; the hand-over stops after one step.
    if (reason == Qt::TabFocusReason)
        TextTabIndexNext_GotFocus(reason);
    else if (reason == Qt::BacktabFocusReason)
        tabMove(false);
}

void Form7::TextTabIndexNext_GotFocus(Qt::FocusReason reason)
{
    if (reason == Qt::BacktabFocusReason)
        TextTabIndexPrev_GotFocus(reason);
    else if (reason == Qt::TabFocusReason)
        tabMove(true);
}

void Form7::Picture2_MouseDown()
{
    // The value column becomes current before the field's own editor opens.
    m_grid->setCurrentCell(m_grid->currentRow(), 2);
    if (!Query)
        return;
    // A user text field is edited in place, so only the pop-up is hidden.
    if (Query->IsUserText()) {
        if (Popup)
            Popup->hide();
        return;
    }
    ShowPopupEdition(Query.get(), this, false);
    // The shared pop-up is kept so that drops, selections and closing can hide it later.
    Popup = FrmPopup::SharedIfLoaded();
}

void Form7::Wizard_ChampActif(qint16 Index)
{
    Cl_Editions* tab = m_wizard ? m_wizard->Tabedit() : nullptr;
    const std::shared_ptr<Cl_Edition> field = tab ? tab->Item(int(Index)) : nullptr;
    if (!field)
        return;
    // As the wizard moves, its active field is selected in the grid without opening an editor.
    const int row = ItemRow(field->key());
    if (row >= GridFixedRows())
        ShowItem(row, false);
}

void Form7::ShowLockState(const QString& key)
{
    SetCurrentItem(key);
    const int header = NodeRow(key);
    if (header < GridFixedRows())
        return;
    m_grid->setCurrentCell(header, 1);
    // The header shows the lock picture in column 1 while the record is locked.
    m_grid->setPicture(header, 1, CurrentItem->Locked() ? QStringLiteral("PictLocked") : QString());
    const bool locked = CurrentItem->Locked();
    // An open section is drawn again so that its rows follow the new lock.
    if (!IsCollapsed(key)) {
        CollapseNode(key);
        QString expanded = key;
        FillGrid(expanded, false);
    }
    // After the section is drawn again, which releases the buttons.
    QAction* lock = Button(QStringLiteral("lock"));
    // Unchecking first makes the next call a real change even when the lock state is unchanged.
    lock->setChecked(false);
    lock->setChecked(locked);
    Button(QStringLiteral("wizard"))->setEnabled(!locked);
    RefreshNodeState(key);
}

bool Form7::eventFilter(QObject* watched, QEvent* event)
{
    // On the grid viewport, moves set the pointer; presses and double clicks go to the handlers
    // and are not passed on, so the grid's own click handling never runs.
    if (watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            MSFlexGrid1_MouseMove(m_grid->rowAt(at.y()), m_grid->columnAt(at.x()));
            break;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // The grid takes the focus, so that its Delete key comes through this filter.
            m_grid->setFocus(Qt::MouseFocusReason);
            MSFlexGrid1_MouseDown(mouse->button(), m_grid->rowAt(at.y()), m_grid->columnAt(at.x()), at.x());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            MSFlexGrid1_DblClick(m_grid->rowAt(at.y()), m_grid->columnAt(at.x()));
            return true;
        }
        case QEvent::Resize:
            // A grid filled while hidden had no width to fit its value column to: it is
            // fitted again when the grid gets one, on its first showing among others.
            if (static_cast<QResizeEvent*>(event)->oldSize().width() != m_grid->viewport()->width()) {
                FitValueColumn();
                AdjustRowHeights(0);
                if (m_grid->currentRow() >= 0)
                    m_editors->place(m_grid->currentRow());
            }
            break;
        default:
            break;
        }
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Delete is taken; other keys go on to the grid.
        if (key == Qt::Key_Delete) {
            MSFlexGrid1_KeyDown(key);
            return true;
        }
    } else if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A right click on the tree opens its menu here; other buttons go on to the tree.
        if (mouse->button() == Qt::RightButton) {
            TreeView1_MouseDown(mouse->button(), mouse->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace recordeditor
