// The record editor's in-place editing: the active field of a grid row, its editor over
// the value cell with the field button at the cell's right end, the grid's mouse and keys,
// Tab movement and the answer to a changed value.

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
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

QIcon moduleImage(const QString& key)
{
    registry::ModuleImages* images = registry::moduleImages();
    return images ? images->Image(key) : QIcon();
}

QString displayedValue(Cl_Edition& field)
{
    return field.value().isNull() ? QString() : field.FormatedValue().toString();
}

} // namespace

void Form7::bindQuery()
{
    if (m_bound == Query)
        return;
    disconnect(m_boundChange);
    disconnect(m_boundRefresh);
    m_bound = Query;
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
    return object->CancelEdition(CurEditions->Tabedition(), index, state);
}

int Form7::ColumnLeft(int Col) const
{
    int left = 0;
    for (int col = 0; col < Col; ++col)
        left += m_grid->isColumnHidden(col) ? 0 : m_grid->columnWidth(col);
    return left;
}

void Form7::placeEditor(QWidget* editor, int row, int lessWidth)
{
    const QRect cellRect = m_grid->visualRect(m_grid->model()->index(row, 2));
    editor->setGeometry(cellRect.left(), cellRect.top(), qMax(0, cellRect.width() - lessWidth), cellRect.height());
}

void Form7::placeFieldEditors(int row)
{
    const QTableWidgetItem* value = m_grid->item(row, 2);
    const int picture = value && !value->icon().isNull() ? m_grid->iconSize().width() : 0;
    placeEditor(m_userText, row, picture);
    placeEditor(m_searchCombo, row, 0);
    const QRect cellRect = m_grid->visualRect(m_grid->model()->index(row, 2));
    m_fieldButton->move(cellRect.right() + 1 - m_fieldButton->width() - 2, cellRect.top() + 1);
}

void Form7::HideEditors()
{
    m_searchCombo->hide();
    m_userText->hide();
    m_fieldButton->hide();
    const int row = ItemRow(CurrentKey);
    if (row >= GridFixedRows()) {
        const QBrush back = RowTag(row) == kHeaderTag ? QApplication::palette().brush(QPalette::Button)
                                                     : m_grid->palette().brush(QPalette::Base);
        for (int col = 0; col <= 1; ++col)
            if (QTableWidgetItem* c = m_grid->item(row, col))
                c->setBackground(back);
    }
    Button(QStringLiteral("wizard"))->setEnabled(false);
    Button(QStringLiteral("refresh"))->setEnabled(ToSave());
    QAction* lock = Button(QStringLiteral("lock"));
    lock->setEnabled(false);
    lock->setChecked(false);
}

void Form7::ShowItem(int Row, bool Activate)
{
    HideEditors();
    if (Activate && Popup)
        Popup->hide();
    SetCurrentItem(cell(Row, 4));
    if (QTreeWidgetItem* item = node(cell(Row, 7)))
        m_tree->setCurrentItem(item);
    if (QTreeWidgetItem* selected = m_tree->currentItem()) {
        const QString key = NodeKey(selected);
        const qint32 id = key.startsWith(QLatin1Char('N')) ? 0 : LeadingID(key);
        setWindowTitle(QStringLiteral("Propriétés < ") + ModuleObjectName(NodeImageKey(selected)) +
                       QStringLiteral(" - ID") + QString::number(id) + QLatin1Char('>'));
        Button(QStringLiteral("parent"))->setEnabled(NodeImageKey(selected) != kIndividus);
        m_title->Show(moduleImage(NodeImageKey(selected)), selected->text(0));
        RefreshViewer(key);
    }
    CurrentItemRow = NodeRow(cell(Row, 4));
    if (Row < GridFixedRows() || Row >= m_grid->rowCount())
        return;
    QAction* lock = Button(QStringLiteral("lock"));
    lock->setEnabled(CurEditions && CurEditions->IDItem >= 1);
    const bool locked = CurrentItem->Locked();
    Button(QStringLiteral("wizard"))->setEnabled(!locked);
    if (locked)
        lock->setChecked(true);
    m_grid->setCurrentCell(Row, qMax(0, m_grid->currentColumn()));
    if (RowTag(Row) < 0)
        return;
    // The next row out of view: the record's section is scrolled to the top.
    const QRect next = m_grid->visualRect(m_grid->model()->index(Row + 1, 0));
    if (Row + 1 >= m_grid->rowCount() || !m_grid->viewport()->rect().contains(next)) {
        if (QTableWidgetItem* header = m_grid->item(qMax(CurrentItemRow, 0), 0))
            m_grid->scrollToItem(header, QAbstractItemView::PositionAtTop);
    }
    CurrentKey = cell(Row, 4);
    m_grid->item(Row, 1)->setBackground(m_grid->palette().brush(QPalette::Highlight));
    m_grid->item(Row, 0)->setBackground(QColor(Qt::red));
    m_grid->setCurrentCell(Row, 2);
    ShowHelpLine(QString());
    if (!Query)
        return;
    bindQuery();
    if (moduleRefuses(0))
        return;
    if (!Activate || locked || Query->Locked())
        return;
    Query->setMenuVisible(true);
    placeFieldEditors(Row);
    if (Query->IsUserText()) {
        QString name = QStringLiteral("UserText1");
        Query->CreateCtrl(m_grid->viewport(), name);
        m_userText->show();
        m_userText->raise();
        m_userText->setFocus();
    } else if (Query->ctype() != ct_lsliens) {
        m_searchCombo->setQuery(Query.get());
        m_searchCombo->setText(displayedValue(*Query));
        m_searchCombo->show();
        m_searchCombo->raise();
        m_searchCombo->setFocus();
    }
    m_fieldButton->show();
    m_fieldButton->raise();
}

void Form7::Query_Change(bool& cancel)
{
    if (!Query)
        return;
    const int r = ItemRow(Query->key());
    if (r <= GridFixedRows())
        return;
    const QString nodeKey = cell(r, 7);
    if (const auto set = Items.find(nodeKey); set != Items.end() && set->second)
        CurEditions = set->second;
    cancel = moduleRefuses(1);
    if (cancel) {
        // The field takes its old value back only after this answer: the row keeps the
        // text it showed.
        const QString shown = cell(r, 2);
        PaintItemRow();
        setCell(r, 2, shown);
        setCell(r, 3, shown);
        ShowHelpLine(QString());
        return;
    }
    SetToSave(true);
    if (RowTag(r) == kHeaderTag) {
        PaintItemRow();
        ShowHelpLine(QString());
        return;
    }
    m_searchCombo->setText(displayedValue(*Query));
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    setCell(r, 1, Query->Caption());
    setCell(r, 2, Query->FormatedValue().toString());
    setCell(r, 3, cell(r, 2));
    setCell(r, 6, QString::number(textWidth(cell(r, 2))));
    QString shootingDate;
    if (Query->ctype() == ct_image) {
        m_grid->item(r, 2)->setIcon(QIcon());
        m_grid->item(r, 2)->setData(PictureRole, QString());
        const QString file = Query->value().toString();
        bool refresh = false;
        const QImage thumbnail = editing::images().GetThumbnail(file, QString(), refresh);
        if (!thumbnail.isNull()) {
            setCell(r, 6, QStringLiteral("0"));
            m_grid->item(r, 2)->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
            m_grid->item(r, 2)->setData(PictureRole, QStringLiteral("thumbnail"));
            shootingDate = editing::images().ImageDate(file);
            m_userText->resize(qMax(0, m_userText->width() - thumbnail.width()), m_userText->height());
        }
    }
    if (Query->ctype() == ct_lsliens)
        RefreshCurrentMarks();
    if (Query->ctype() == ct_textRTF)
        setCell(r, 6, QStringLiteral("0"));
    AdjustRowHeights(r);
    const QRect cellRect = m_grid->visualRect(m_grid->model()->index(r, 2));
    for (QWidget* editor : {static_cast<QWidget*>(m_searchCombo), static_cast<QWidget*>(m_userText)})
        if (editor->isVisible())
            editor->setGeometry(editor->x(), cellRect.top(), editor->width(), cellRect.height());
    PaintItemRow();
    ShowHelpLine(QString());
    // An image's shooting date goes into every date field of the record, each through
    // its own change.
    const std::shared_ptr<Cl_Editions> set = CurEditions;
    const int header = NodeRow(nodeKey);
    const QList<std::shared_ptr<Cl_Edition>> fields = set ? set->items() : QList<std::shared_ptr<Cl_Edition>>();
    for (int i = 0; i < fields.size(); ++i) {
        if (!shootingDate.isEmpty() && fields[i]->ctype() == ct_date) {
            Query = fields[i];
            bindQuery();
            Query->setValue(Variant(shootingDate));
        }
        const int row = header + i + 1;
        if (header >= GridFixedRows() && row < m_grid->rowCount() && RowTag(row) == i) {
            setCell(row, 1, fields[i]->Caption());
            setCell(row, 2, fields[i]->FormatedValue().toString());
            setCell(row, 3, cell(row, 2));
        }
    }
    RefreshNodeState(nodeKey);
    m_grid->setUpdatesEnabled(updates);
}

void Form7::Query_Refresh()
{
    if (!Query)
        return;
    const int r = ItemRow(Query->key());
    if (r >= GridFixedRows()) {
        setCell(r, 1, Query->Caption());
        setCell(r, 2, Query->FormatedValue().toString());
        setCell(r, 3, cell(r, 2));
    }
    m_searchCombo->setText(displayedValue(*Query));
}

void Form7::MSFlexGrid1_MouseDown(Qt::MouseButton, int row, int col, int x)
{
    m_userText->hide();
    m_searchCombo->hide();
    m_fieldButton->hide();
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
    if (row < GridFixedRows() || row >= m_grid->rowCount())
        return;
    const QString headerKey = cell(NodeRow(cell(row, 4)), 4);
    m_tree->clearSelection();
    if (QTreeWidgetItem* item = node(headerKey))
        m_tree->setCurrentItem(item);
    const bool updates = m_grid->updatesEnabled();
    m_grid->setUpdatesEnabled(false);
    const bool header = RowTag(row) == kHeaderTag;
    if (col == 0) {
        if (header)
            MSFlexGrid1_DblClick(row, 1);
        else
            ShowItem(row, false);
    } else if (col == 1) {
        ShowItem(row, false);
        if (Query && Query->ctype() == ct_lsliens) {
            m_fieldButton->hide();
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
            CloseNode(headerKey);
        }
    } else {
        ShowItem(row, true);
    }
    m_grid->setUpdatesEnabled(updates);
}

void Form7::MSFlexGrid1_DblClick(int row, int col)
{
    if (row < GridFixedRows() || row >= m_grid->rowCount())
        return;
    if (RowTag(row) == kHeaderTag) {
        if (col == 3)
            return;
        QString key = cell(row, 4);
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
            Query->setMenuFlags(Query->MenuFlags() ^ cf_Marked);
            PaintItemRow();
        }
    } else if (col == 2 && Query && Query->ctype() == ct_image) {
        const QString file = editing::images().ResolveImageFile(Query->value().toString());
        if (!file.isEmpty()) {
            BusyCursor busy;
            editing::images().ShowImageWindow(file, this);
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
    m_fieldButton->hide();
    m_searchCombo->hide();
    m_userText->hide();
}

void Form7::tabMove(bool forward)
{
    m_searchCombo->hide();
    m_userText->hide();
    const int current = m_grid->currentRow();
    const int last = m_grid->rowCount() - 1;
    int r = current + (forward ? 1 : -1);
    if (forward) {
        while (r > last || RowTag(r) < 0) {
            if (r >= last) {
                r = current;
                break;
            }
            ++r;
        }
    } else {
        while (r < GridFixedRows() || RowTag(r) < 0) {
            if (r <= GridFixedRows()) {
                r = current;
                break;
            }
            --r;
        }
    }
    ShowItem(r, true);
}

void Form7::TextTabIndexPrev_GotFocus(Qt::FocusReason reason)
{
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
    m_grid->setCurrentCell(m_grid->currentRow(), 2);
    if (!Query)
        return;
    if (Query->IsUserText()) {
        if (Popup)
            Popup->hide();
        return;
    }
    ShowPopupEdition(Query.get(), this, false);
    Popup = FrmPopup::SharedIfLoaded();
}

void Form7::Wizard_ChampActif(qint16 Index)
{
    Cl_Editions* tab = m_wizard ? m_wizard->Tabedit() : nullptr;
    const std::shared_ptr<Cl_Edition> field = tab ? tab->Item(int(Index)) : nullptr;
    if (!field)
        return;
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
    QTableWidgetItem* caption = m_grid->item(header, 1);
    setPicture(header, 1, CurrentItem->Locked() ? QStringLiteral("PictLocked") : QString());
    const bool locked = !caption->data(PictureRole).toString().isEmpty();
    if (!IsCollapsed(key)) {
        CollapseNode(key);
        QString expanded = key;
        FillGrid(expanded, false);
    }
    // After the section is drawn again, which releases the buttons.
    QAction* lock = Button(QStringLiteral("lock"));
    lock->setChecked(false);
    lock->setChecked(locked);
    Button(QStringLiteral("wizard"))->setEnabled(!locked);
    RefreshNodeState(key);
}

bool Form7::eventFilter(QObject* watched, QEvent* event)
{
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
                    placeFieldEditors(m_grid->currentRow());
            }
            break;
        default:
            break;
        }
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            MSFlexGrid1_KeyDown(key);
            return true;
        }
    } else if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            TreeView1_MouseDown(mouse->button(), mouse->position().toPoint());
            return true;
        }
    } else if (watched == m_tabPrev && event->type() == QEvent::FocusIn) {
        TextTabIndexPrev_GotFocus(static_cast<QFocusEvent*>(event)->reason());
    } else if (watched == m_tabNext && event->type() == QEvent::FocusIn) {
        TextTabIndexNext_GotFocus(static_cast<QFocusEvent*>(event)->reason());
    } else if (watched == m_userText->Text1()) {
        if (event->type() == QEvent::FocusIn && Popup)
            Popup->hide();
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* now = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(now && m_userText->isAncestorOf(now)))
                m_userText->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace recordeditor
