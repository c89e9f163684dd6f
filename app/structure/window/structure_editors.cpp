// The structure editor's in-place editing: the editor laid over the value cell of the
// selected property row, its keys and the moments it writes the value, the rows it only
// shows, the inactive module; and the mouse and selection of the list grid with its flag
// cells toggled by a double click. The handlers re-enter one another through the
// controls; the list grid's redraw flag is what stops a selection that its own painting
// raises. No step shows a message of its own: a module or field that cannot be found
// leaves the editor as it is.

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "common/colours_units.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/value_text.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "structure/structure_log.h"
#include "structure/window/structure_editor.h"
#include "widgets/tree_helpers.h"

namespace structure {
namespace {

// Lays a single editor, the text box or the combo box, over the value cell of the selected
// property row, fills it from that cell and writes what the user types or picks through m_setter.
// Rows other than the two name rows write at every edit, the name rows when focus leaves, and
// Escape puts back the value the editor opened with. connectEditors must run before anything else
// here: it installs the event filters that editorEvent routes to the handlers and connects the two
// grids' selection signals. The list grid's selection is painted by hand; m_listRedraw,
// m_listMouseColumn and m_state.CurrentRow are shared by its press, selection change and double
// click.
const QColor kGrey(128, 128, 128);

// The rows whose text box writes at every change; the name rows write on leaving.
bool writesAtEveryChange(int code)
{
    // Any other code counts as writing at every change, including 0 for a row without a code;
    // commitText has no case for such codes, so nothing is written for them.
    return code != 10 && code != 20;
}

// Tree keys and table names are matched without case, so "Plantes" and "plantes" count as the same
// name.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// With no image store in the registry this gives an empty icon, so callers set the result without
// checking it.
QIcon image(const QString& key)
{
    registry::ModuleImages* images = registry::moduleImages();
    return images ? images->Image(key) : QIcon();
}

// A focus that leaves for a message box, a menu or another window is no validation.
bool leavesTheWindow(const QFocusEvent& event)
{
    // Any other reason, such as the Tab key or a click elsewhere in this window, lets
    // Text3_Validate run.
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

} // namespace

// Runs once, before the editors are used. The naming hooks let m_naming look up, rename and remove
// tree nodes and show the selected node, without knowing the tree itself.
void Form12::connectEditors()
{
    StructureNaming::Hooks hooks;
    // The iterator visits nested items too, so a key taken anywhere in the tree counts as present.
    hooks.hasNode = [this](const QString& key) {
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if (sameName(NodeKey(*it), key))
                return true;
        }
        return false;
    };
    hooks.renameNode = [this](const QString& former, const QString& name) {
        QTreeWidgetItem* node = FindNode(*m_tree, former);
        if (!node)
            return false;
        node->setData(0, NodeKeyRole, name);
        node->setText(0, name);
        // The module's icon has taken the new name as its key.
        node->setData(0, NodeImageKeyRole, name);
        // Success is judged by reading the key back through NodeKey, not by the setData calls
        // themselves.
        return NodeKey(node) == name;
    };
    // Deleting the null result for an unknown key does nothing, so removing a missing node is
    // harmless.
    hooks.removeNode = [this](const QString& key) { delete FindNode(*m_tree, key); };
    hooks.showSelectedNode = [this] { TreeView1_NodeClick(m_tree->currentItem()); };
    m_naming.setHooks(std::move(hooks));

    // The viewports are filtered rather than the grids, because the mouse events of a table view
    // arrive at its viewport.
    m_list->viewport()->installEventFilter(this);
    m_properties->viewport()->installEventFilter(this);
    m_text3->installEventFilter(this);
    m_combo1->installEventFilter(this);
    // With m_listRedraw off, as while MSFlexGrid2_SelChange is painting, a current cell moved by
    // code raises no second selection change; a move within the same cell raises none either.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int column, int previous, int before) {
        if ((row != previous || column != before) && m_listRedraw)
            MSFlexGrid2_SelChange();
    });
    // Only a change of row reopens an editor; moving to another column of the same row does not.
    connect(m_properties, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous)
            MSFlexGrid3_SelChange();
    });
    // Only what the user types or chooses writes; the editors' filling does not.
    connect(m_text3, &QLineEdit::textEdited, this, [this] { Text3_Change(); });
    // activated is emitted for a user's pick even when the item is already current, so choosing it
    // again writes again; setCurrentText during filling emits no activated.
    connect(m_combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
}

// Returning true swallows the event, so the watched widget never sees it; false lets it through
// after the handler ran.
bool Form12::editorEvent(QObject* watched, QEvent* event)
{
    // The client area is watched from before the editors exist.
    if (watched == m_client)
        return false;
    const QEvent::Type type = event->type();
    if (watched == m_properties->viewport()) {
        // A disabled grid, as for an inactive module, gets its presses untouched.
        if (type != QEvent::MouseButtonPress || !m_properties->isEnabled())
            return false;
        MSFlexGrid3_MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The press is swallowed only when it hit a row, so a press below the last row still
        // reaches the grid.
        return m_properties->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y()) >= 0;
    }
    if (watched == m_list->viewport()) {
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            // A press that moved the selection has done the grid's work: the grid would
            // press again on whatever row scrolled under the pointer.
            return MSFlexGrid2_MouseDown(mouse->position().toPoint());
        case QEvent::MouseButtonRelease:
            MSFlexGrid2_MouseUp(mouse->button());
            // The pressed column is forgotten at release, so a later selection change raised from
            // the keyboard opens no editor for a stale column.
            m_listMouseColumn = -1;
            return false;
        case QEvent::MouseButtonDblClick:
            // Handled whole here: the grid's own double click would press again on what
            // may by now be another list.
            MSFlexGrid2_DblClick(mouse->position().toPoint());
            return true;
        default:
            return false;
        }
    }
    if (watched == m_text3) {
        if (type == QEvent::KeyPress) {
            Text3_KeyDown(static_cast<QKeyEvent*>(event)->key());
            // Every key reaches Text3_KeyDown first; Escape is then swallowed so the line edit
            // does not act on it as well.
            return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        }
        // cancel comes back true only from a refused field caption (code 20), the one case in
        // commitText that sets it.
        if (type == QEvent::FocusOut && !leavesTheWindow(*static_cast<QFocusEvent*>(event))) {
            bool cancel = false;
            Text3_Validate(cancel);
            if (cancel && !m_text3->isHidden()) {
                // The box keeps the focus: it never hears that it lost it, which would
                // clear the selection.
                m_text3->setFocus();
                m_text3->selectAll();
                return true;
            }
        }
        return false;
    }
    if (watched == m_combo1 && type == QEvent::KeyPress) {
        Combo1_KeyDown(static_cast<QKeyEvent*>(event)->key());
        // Escape is swallowed here too, after Combo1_KeyDown has restored and written the opening
        // value.
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
    return false;
}

// Gives 0 for a negative row, a row with no caption item, or an item holding no code; 0 matches no
// case in any switch in this file, so such rows take the default branches.
int Form12::propertyCode(int row) const
{
    const QTableWidgetItem* item = row >= 0 ? m_properties->item(row, 0) : nullptr;
    return item ? item->data(kRowDataRole).toInt() : 0;
}

void Form12::setPropertyGridActive(bool active)
{
    QPalette palette = m_properties->palette();
    // The active colour is taken from the application palette, not from the grid's previous one,
    // so greying and restoring leave no trace.
    palette.setColor(QPalette::Text, active ? QApplication::palette().color(QPalette::WindowText) : kGrey);
    m_properties->setPalette(palette);
    m_properties->setEnabled(active);
}

// Also restores each editor's enabled state and font and puts m_pageTitle back on the label, which
// removes the help text and the " <Lecture seule >" suffix a previous opening wrote.
void Form12::HideEditors()
{
    m_combo1->hide();
    m_combo1->setEnabled(true);
    m_combo1->setFont(m_properties->font());
    m_text3->hide();
    m_text3->setEnabled(true);
    m_text3->setFont(m_properties->font());
    m_picture3->hide();
    m_label->setText(m_pageTitle);
}

void Form12::MSFlexGrid3_SelChange()
{
    // The grid is greyed and the inactive message shown first; for an inactive module they stay,
    // and no editor opens.
    setPropertyGridActive(false);
    m_label->setText(QStringLiteral("Le Module < ") + m_state.CurrentModule + QStringLiteral(" > est actuellement inactif"));
    if (m_state.ModuleInactive)
        return;
    setPropertyGridActive(true);
    // The editor that closes writes under its own row before the new row is taken.
    HideEditors();
    // m_editRow is the row every later write reads its code from, in commitText and
    // Combo1_Validate, so it is taken only after HideEditors has let the previous editor write
    // under the old row.
    m_editRow = m_properties->currentRow();
    if (m_editRow < 0)
        return;
    ShowPropertyHelp();
    // Only codes 12 and 27 set the text box read-only, so each opening clears it first.
    m_text3->setReadOnly(false);

    const int code = propertyCode(m_editRow);
    const QTableWidgetItem* valueCell = m_properties->item(m_editRow, 1);
    const QString value = valueCell ? valueCell->text() : QString();
    const QString& field = m_state.CurrentField;
    QWidget* editor = m_text3;
    // For example code 22 with the cell "Vrai": the combo box is filled with the two boolean
    // texts, set to "Vrai", and enabled unless GetStructureProperty reports the row as it does for
    // the field list's lock of that flag.
    switch (code) {
    case 13:
    case 14:
    case 22:
    case 23:
    case 24:
    case 25:
        m_combo1->clear();
        m_combo1->addItems({BooleanText(true), BooleanText(false)});
        m_combo1->setCurrentText(value);
        m_combo1->setEnabled(!m_setter.GetStructureProperty(field, code));
        editor = m_combo1;
        break;
    // The type row shows its current value as the only choice, disabled, so it cannot be changed
    // here.
    case 21:
        m_combo1->clear();
        m_combo1->setEnabled(false);
        m_combo1->addItem(value);
        m_combo1->setCurrentText(value);
        editor = m_combo1;
        break;
    case 10:
        m_text3->setText(value);
        // The module's name can be edited only while TableMissing finds no table under that name.
        m_text3->setEnabled(TableMissing(m_state.CurrentModule));
        break;
    case 28:
        m_text3->setText(value);
        m_text3->setEnabled(!m_setter.GetStructureProperty(field, code));
        break;
    case 12:
    case 27:
        m_text3->setReadOnly(true);
        m_text3->setText(value);
        break;
    default:
        m_text3->setText(value);
        break;
    }

    {
        // The move to the value column keeps the same row, and the blocker keeps it from raising
        // any selection handling.
        const QSignalBlocker quiet(m_properties);
        m_properties->setCurrentCell(m_editRow, 1);
    }
    // Taken after filling, so filling never counts as an edit: these are the values Escape
    // restores and Text3_Validate compares with.
    m_combo1Opening = m_combo1->currentText();
    m_text3Opening = m_text3->text();
    // The value cell, in the frame that holds the grid and the editors.
    QRect cellRect = m_properties->visualRect(m_properties->model()->index(m_editRow, 1));
    cellRect.moveTopLeft(m_properties->viewport()->mapTo(m_frame, cellRect.topLeft()));
    editor->hide();
    // The editor takes the cell's left, top and width but keeps its own height.
    editor->setGeometry(cellRect.left(), cellRect.top(), cellRect.width(), editor->height());
    editor->show();
    editor->raise();
    if (code == 12 || code == 27) {
        // With a cell from x 200 to 299 and a 16 by 16 picture in a 20 pixel high cell, left is
        // 299 + 1 - 16 - 2 = 282 and top is the cell's top plus round((20 - 16) / 2) = 2.
        const int left = cellRect.right() + 1 - m_picture3->width() - 2;
        const int top = cellRect.top() + qMax(0, qRound((cellRect.height() - m_picture3->height()) / 2.0));
        m_picture3->move(left, top);
        m_picture3->show();
        m_picture3->raise();
    }
    editor->setFocus();
    // A disabled editor is the mark of a read-only row, added after the help text.
    if (!editor->isEnabled())
        m_label->setText(m_label->text() + QStringLiteral(" <Lecture seule >"));
}

void Form12::MSFlexGrid3_MouseDown(const QPoint& position)
{
    // A press below the last row gives -1 and opens nothing.
    const int row = m_properties->rowAt(position.y());
    if (row < 0)
        return;
    {
        const QSignalBlocker quiet(m_properties);
        // The current column is kept, or 0 when there is none, and the blocker stops the grid's
        // own signal so the row change is handled once, just below.
        m_properties->setCurrentCell(row, qMax(0, m_properties->currentColumn()));
    }
    // Raised again for the row already selected, so that its editor opens again.
    MSFlexGrid3_SelChange();
}

void Form12::Text3_Change()
{
    // For example, a description row (code 26) writes at each keystroke, while the field's caption
    // (code 20) waits for focus to leave.
    if (!writesAtEveryChange(propertyCode(m_editRow)))
        return;
    bool cancel = false;
    // Text3_Validate writes only when the text differs from the opening value, so a keystroke that
    // restores it writes nothing.
    Text3_Validate(cancel);
}

void Form12::Text3_KeyDown(int key)
{
    // Any key marks the structure as changed, Escape and arrows included, before Escape is
    // checked.
    m_setter.MarkChanged(true);
    if (key != Qt::Key_Escape)
        return;
    // setText emits no textEdited, so Text3_Change does not run for the restore; the write for
    // rows that wrote at each keystroke is made explicitly below. Name rows wrote nothing, and
    // their later validation sees the opening text and skips.
    m_text3->setText(m_text3Opening);
    m_text3->selectAll();
    // What was written at each keystroke goes back to the value the row had.
    if (writesAtEveryChange(propertyCode(m_editRow))) {
        bool cancel = false;
        commitText(m_text3Opening, cancel);
    }
}

void Form12::Text3_Validate(bool& cancel)
{
    // A validation that starts while another is writing returns at once. The comparison uses the
    // untrimmed text, so "Nom " against an opening "Nom" writes "Nom".
    if (m_validatingText || m_text3->text() == m_text3Opening)
        return;
    m_validatingText = true;
    commitText(m_text3->text().trimmed(), cancel);
    m_validatingText = false;
}

void Form12::commitText(const QString& text, bool& cancel)
{
    const int code = propertyCode(m_editRow);
    switch (code) {
    case 10:
        if (TableMissing(m_state.CurrentModule)) {
            // The box then shows whatever name m_state.CurrentModule holds after the write.
            m_setter.SetStructureProperty(QStringLiteral("NomModule"), Variant(text));
            // A refused name leaves the module's own on show.
            m_text3->setText(m_state.CurrentModule);
        }
        break;
    case 11:
    case 26:
    case 28:
    case 29:
        // These rows write under the key their property row declares.
        m_setter.SetStructureProperty(PropertyRowOfCode(code)->key, Variant(text));
        break;
    case 20: {
        const auto fields = ModuleTabEdition(m_state.CurrentModule);
        const auto field = fields ? fields->Item(fields->Index(m_state.CurrentField)) : nullptr;
        if (!field)
            break;
        // The typed caption is put into proper case before it is checked.
        QString name = editing::ProperCase(text);
        // On refusal cancel is true, the box goes back to the field's caption, and editorEvent
        // keeps the focus in the box.
        cancel = !m_naming.ValidNewCaption(name, m_state.CurrentModule, field->key(), true);
        if (cancel) {
            m_text3->setText(field->Caption());
            break;
        }
        m_setter.SetStructureProperty(QStringLiteral("Caption"), Variant(name));
        // The box and the tree node show the caption read back from the field after the write, not
        // the typed text.
        m_text3->setText(field->Caption());
        if (QTreeWidgetItem* node = FindNode(*m_tree, field->key()))
            node->setText(0, field->Caption());
        break;
    }
    default:
        break;
    }
}

void Form12::Combo1_Click()
{
    Combo1_Validate();
}

void Form12::Combo1_KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return;
    // Escape restores the opening value and writes it again, undoing any pick made since the
    // editor opened.
    m_combo1->setCurrentText(m_combo1Opening);
    Combo1_Validate();
}

void Form12::Combo1_Validate()
{
    const QString text = m_combo1->currentText();
    bool value = false;
    // Only the two boolean texts write; the type row's single item returns here before the switch.
    if (text == BooleanText(true))
        value = true;
    else if (text != BooleanText(false))
        return;
    const int code = propertyCode(m_editRow);
    switch (code) {
    case 13:
    case 14:
    case 23:
    case 24:
    case 25:
        m_setter.SetStructureProperty(PropertyRowOfCode(code)->key, Variant(value));
        break;
    case 22:
        // The row shows whether null is forbidden, so its value is written inverted: "Vrai" writes
        // AllowNull false.
        m_setter.SetStructureProperty(QStringLiteral("AllowNull"), Variant(!value));
        break;
    default:
        break;
    }
}

bool Form12::TableMissing(const QString& table) const
{
    // With no database, the lookup failing, or a table found under a name that differs other than
    // by case, the table counts as missing, and the module's name stays editable.
    const std::shared_ptr<db::Database> base = MainDB();
    if (!base)
        return true;
    const db::TableDefPtr found =
        passOverValue(lcStructure, "looking for a module's table", [&] { return base->FindTableDef(table); })
            .value_or(nullptr);
    return !found || !sameName(found->Name(), table);
}

void Form12::setListRedraw(bool redraw)
{
    // The flag and the widget's updates change together: while off, MSFlexGrid2_SelChange stops
    // after storing the row and painting stays hidden.
    m_listRedraw = redraw;
    m_list->setUpdatesEnabled(redraw);
}

void Form12::paintListSelection(int row)
{
    const QPalette& palette = m_list->palette();
    // Row 0 is the title row and is never painted. Every other row gets the base colours except
    // the given row; -1 clears every highlight.
    for (int r = 1; r < m_list->rowCount(); ++r) {
        const bool selected = r == row;
        for (int column = 0; column < m_list->columnCount(); ++column) {
            QTableWidgetItem* item = m_list->item(r, column);
            if (!item) {
                // Missing cells are made so that the whole row takes the colour.
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                m_list->setItem(r, column, item);
            }
            item->setBackground(palette.color(selected ? QPalette::Highlight : QPalette::Base));
            item->setForeground(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        }
    }
}

bool Form12::MSFlexGrid2_MouseDown(const QPoint& position)
{
    const int row = m_list->rowAt(position.y());
    m_listMouseColumn = m_list->columnAt(position.x());
    // The grid keeps the press for a list with only its title row, for a press on the title or
    // below the rows, and for the row already current.
    if (m_list->rowCount() < 2 || row < 1 || row == m_state.CurrentRow)
        return false;
    // This move raises MSFlexGrid2_SelChange at once while redraw is on, and that handler reads
    // m_listMouseColumn, which is why the column is stored first; the painting below then repeats
    // the highlight.
    m_list->setCurrentCell(row, qMax(0, m_listMouseColumn));
    m_state.CurrentRow = row;
    setListRedraw(false);
    paintListSelection(row);
    setListRedraw(true);
    return true;
}

void Form12::MSFlexGrid2_MouseUp(Qt::MouseButton button)
{
    // Left is 1, right 2 and middle 4, any other button 0; MSFlexGrid2_DblClick ignores anything
    // above 1.
    switch (button) {
    case Qt::LeftButton:
        m_listMouseButton = 1;
        break;
    case Qt::RightButton:
        m_listMouseButton = 2;
        break;
    case Qt::MiddleButton:
        m_listMouseButton = 4;
        break;
    default:
        m_listMouseButton = 0;
        break;
    }
}

void Form12::MSFlexGrid2_SelChange()
{
    HideEditors();
    // A selection on the title row moves to the first list row, with signals blocked so this
    // handler is not raised again.
    if (m_list->currentRow() < 1 && m_list->rowCount() > 1) {
        const QSignalBlocker quiet(m_list);
        m_list->setCurrentCell(1, qMax(0, m_list->currentColumn()));
    }
    // -1 means the list has only its title row.
    m_state.CurrentRow = -1;
    if (m_list->rowCount() >= 2) {
        m_state.CurrentRow = m_list->currentRow();
        // With redraw off the row is only stored: the painting and the page are left to the caller
        // that turned it off.
        if (!m_listRedraw)
            return;
        // Redraw stays off until the end, so the pages and editors opened below raise no further
        // list selection.
        setListRedraw(false);
        paintListSelection(m_state.CurrentRow);
        m_list->horizontalScrollBar()->setValue(0);
    }
    // The pressed column is read and cleared at once, so it applies to this selection only.
    const int pressedColumn = m_listMouseColumn;
    m_listMouseColumn = -1;

    m_state.CurrentField.clear();
    m_label->setText(QStringLiteral("Ajouter un champ au module"));
    const QTableWidgetItem* title = m_list->item(0, 0);
    const int marker = title ? title->data(kRowDataRole).toInt() : 0;
    const int row = m_state.CurrentRow;
    // Row n of the module list shows TabAddins[n - 1]: row 3 selects TabAddins[2].
    if (marker == kModuleListMarker && row >= 1 && row <= int(TabAddins.size())) {
        m_state.CurrentModule = TabAddins[std::size_t(row - 1)].NomModule;
        ShowModulePage();
    } else if (marker == kFieldListMarker) {
        const auto fields = ModuleTabEdition(m_state.CurrentModule);
        // Row n of the field list shows field n - 1; a row with no field shows the module page
        // instead.
        const auto field = fields && row >= 1 ? fields->Item(row - 1) : nullptr;
        m_state.CurrentField = field ? field->champ() : QString();
        if (m_state.CurrentField.isEmpty()) {
            ShowModulePage();
        } else {
            ShowFieldPage();
            // A press on a cell opens the editor of the same property: the columns line
            // up with the field page's rows.
            if (pressedColumn >= 0 && pressedColumn < m_properties->rowCount()) {
                {
                    const QSignalBlocker quiet(m_properties);
                    m_properties->setCurrentCell(pressedColumn, 1);
                }
                MSFlexGrid3_SelChange();
            }
        }
    }

    RefreshToolbar();
    // The field page keeps the title it wrote; the module page's is what the note shows.
    if (propertyCode(0) != 20)
        m_pageTitle = m_label->text();
    const int moduleTab = TabIndex(QStringLiteral("module"));
    m_tabs->setTabText(moduleTab, m_state.CurrentModule);
    m_tabs->setTabIcon(moduleTab, image(m_state.CurrentModule));
    // A page of an active module can be edited again after an inactive one greyed it.
    if (!m_state.ModuleInactive && !m_properties->isEnabled())
        setPropertyGridActive(true);
    setListRedraw(true);
}

void Form12::MSFlexGrid2_DblClick(const QPoint& position)
{
    const int row = m_list->rowAt(position.y());
    // A right or middle button, or a row at the title or below the list, does nothing.
    if (m_listMouseButton > 1 || row < 1)
        return;
    const QTableWidgetItem* current = m_list->item(m_state.CurrentRow, 0);
    const int rowData = current ? current->data(kRowDataRole).toInt() : 0;
    // A current row whose stored data is at most kFieldListMarker sends the double click to the
    // module of the clicked row: its tree node is selected and shown as if it had been clicked.
    if (rowData <= kFieldListMarker) {
        if (std::size_t(row - 1) >= TabAddins.size())
            return;
        QTreeWidgetItem* node = FindNode(*m_tree, TabAddins[std::size_t(row - 1)].NomModule);
        if (!node)
            return;
        m_tree->setCurrentItem(node);
        TreeView1_NodeClick(node);
        // -1 marks the double click as handled until the next release sets the button again.
        m_listMouseButton = -1;
        return;
    }
    if (m_state.ModuleInactive)
        return;
    const auto fields = ModuleTabEdition(m_state.CurrentModule);
    // The field is the current one: the first press of the double click has already made the
    // clicked row current through MSFlexGrid2_SelChange.
    const auto field = fields ? fields->Item(fields->Index(m_state.CurrentField)) : nullptr;
    if (!field)
        return;
    const qint32 flags = field->MenuFlags();
    // Columns 2 to 5 each invert one flag of the field; any other column writes nothing. Column 2
    // shows null as forbidden, so writing the inverse of AllowNull flips its tick.
    switch (m_list->columnAt(position.x())) {
    case 2:
        m_setter.SetStructureProperty(QStringLiteral("AllowNull"), Variant(!field->AllowNull()));
        break;
    case 3:
        m_setter.SetStructureProperty(QStringLiteral("ChampUnique"), Variant(!FlagSet(cf_ChampUnique, flags)));
        break;
    case 4:
        m_setter.SetStructureProperty(QStringLiteral("ChampMixteUnique"), Variant(!FlagSet(cf_ChampMixteUnique, flags)));
        break;
    case 5:
        m_setter.SetStructureProperty(QStringLiteral("Interface"), Variant(!FlagSet(cf_Interface, flags)));
        break;
    default:
        break;
    }
    m_listMouseButton = -1;
}

} // namespace structure
