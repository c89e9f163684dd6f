/*
 * Edits a list field through a toolbar, a search box and a one-level tree that shows the field's
 * item table, with ticks when the field is a check list. setClParent fills the list (FillList),
 * shapes its columns and buttons from the field's type and MenuFlags, then Refresh shows the value
 * as ticks or a selected item. Clicks, ticks, keys and toolbar commands write back through
 * setValue and setIDItem. Wherever the control changes the list itself, it blocks the list's
 * signals, so itemClicked and itemTicked see only what the user does. Each item's key "<row>-item"
 * names its row in the item table, and MoveSelected keeps that in step when two rows swap.
 */
#include "widgets/fieldcontrols/listes.h"

#include <array>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

#include "common/list_helpers.h"
#include "editing/list_items.h"
#include "editing/value_text.h"
#include "registry/descriptor_upkeep.h"
#include "registry/host_services.h"
#include "widgets/fieldcontrols/control_toolbar.h"
#include "widgets/fieldcontrols/editor_controls.h"
#include "widgets/fieldcontrols/search_combo.h"

namespace {

// The first strings are the keys that Button looks up and that Toolbar1_ButtonClick compares with
// a button's lowercased object name.
constexpr std::array<ToolButtonDef, 8> kButtons = {{
    {"sup", "Options supplémentaires"},
    {"add", "Ajouter un élément dans la liste"},
    {"edit", "Editer un élément de la liste"},
    {"delete", "Supprimer de la liste"},
    {"up", "Déplace l'élément vers le haut"},
    {"down", "Déplace l'élément vers le bas"},
    {"selall", "", "Tout cocher"},
    {"selinv", "", "Inverser les coches"},
}};

// An entry's index is what mnucheck_Click receives: 0 ticks all, 1 none, 2 inverts.
constexpr std::array<const char*, 3> kCheckCaptions = {
    "&Sélectionner tout", "&Désélectionner tout", "&Inverser Sélection"};

// A ticked item is drawn in blue, an unticked one in black.
const QColor kTicked(0, 0, 255);
const QColor kUnticked(0, 0, 0);

// Items sort by their text without regard to case.
class SortedItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Compares on the tree's sort column (column 0 without a tree) regardless of case, so "apple"
    // sorts before "Banana", where a case-sensitive compare would put "B" first.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

// The toolbar stays hidden until a field is bound. The event filters on the list and its viewport
// catch the Delete key and the right-button release (see eventFilter).
Listes::Listes(QWidget* parent)
    : QFrame(parent),
      m_toolbar(new QToolBar(this)),
      m_search(new SearchCombo(this)),
      m_list(new QTreeWidget(this)),
      m_menuCheck(new QMenu(this))
{
    setFrameShape(QFrame::NoFrame);
    m_search->setObjectName(QStringLiteral("SearchCombo1"));
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_menuCheck->setObjectName(QStringLiteral("MenuCheck"));

    AddToolButtons(*m_toolbar, kButtons);
    m_toolbar->hide();
    connect(m_toolbar, &QToolBar::actionTriggered, this, &Listes::Toolbar1_ButtonClick);

    for (int i = 0; i < int(kCheckCaptions.size()); ++i) {
        QAction* action = m_menuCheck->addAction(QString::fromUtf8(kCheckCaptions[std::size_t(i)]));
        action->setObjectName(QStringLiteral("mnucheck") + QString::number(i));
        connect(action, &QAction::triggered, this, [this, i] { mnucheck_Click(i); });
    }

    m_search->setText(QString());
    m_search->setBorderStyle(false);

    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSortingEnabled(false);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnCount(0);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { itemClicked(item); });
    // Keys that move the selection choose as a click does.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            itemClicked(item);
    });
    // Reached only by ticks the user makes; every change the control makes to the list runs under
    // a QSignalBlocker.
    connect(m_list, &QTreeWidget::itemChanged, this, &Listes::itemTicked);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &Listes::headerClicked);
    connect(qApp, &QApplication::focusChanged, this, &Listes::focusMoved);
    layoutParts();
}

Listes::~Listes()
{
    // The children go after this body: their loss of the focus must not reach a control
    // that is half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

QAction* Listes::Button(const QString& key) const
{
    return ToolbarButton(m_toolbar, key);
}

QAction* Listes::mnucheck(int index) const
{
    const QList<QAction*> actions = m_menuCheck->actions();
    // An index outside 0 to 2 gives null.
    return index >= 0 && index < actions.size() ? actions[index] : nullptr;
}

bool Listes::isCheckList() const
{
    return m_field && m_field->ctype() == ct_lscheck;
}

void Listes::setClParent(Cl_Edition* field)
{
    if (!field)
        return;
    setFrameShape(QFrame::NoFrame);
    // Retried at each binding until TakeToolImages reports success, then never again.
    if (!m_imagesTaken)
        m_imagesTaken = TakeToolImages(*m_toolbar);
    // The search text is cleared only for a different field; binding the same field again keeps
    // it.
    if (field != m_field)
        m_search->setText(QString());
    m_field = field;
    m_search->setQuery(field);

    const bool checks = isCheckList();
    {
        // Blocked so that clearing and refilling the list never runs itemClicked or itemTicked and
        // so never writes the field.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        m_list->setColumnCount(0);
        FillList();
    }
    const int columns = m_list->columnCount();
    // A check list is a plain list: its further columns and the headers stay hidden.
    for (int i = 1; i < columns; ++i)
        m_list->setColumnHidden(i, checks);
    m_list->setHeaderHidden(checks || columns < 2);
    // One column takes the width less 40 pixels; two or more give column 0 three fifths, e.g. 300
    // of 500 pixels. A later layoutParts sets the widths again.
    if (columns == 1)
        m_list->setColumnWidth(0, m_list->width() - 40);
    else if (columns >= 2)
        m_list->setColumnWidth(0, m_list->width() * 60 / 100);

    m_toolbar->show();
    const qint32 flags = field->MenuFlags();
    ShowFieldButtons(*m_toolbar, *field);
    // Up and down show only for lists the field allows to reorder; "tick all" and "invert ticks"
    // show only for check lists with cf_SelectAll.
    Button(QStringLiteral("up"))->setVisible((flags & cf_Reorder) != 0);
    Button(QStringLiteral("down"))->setVisible((flags & cf_Reorder) != 0);
    Button(QStringLiteral("selall"))->setVisible(checks && (flags & cf_SelectAll) != 0);
    Button(QStringLiteral("selinv"))->setVisible(checks && (flags & cf_SelectAll) != 0);
    layoutSearch();
    Refresh();
}

void Listes::releaseClParent()
{
    m_field = nullptr;
    m_search->setQuery(nullptr);
}

void Listes::FillList()
{
    if (!m_field)
        return;
    const editing::ItemTable items = m_field->ListeItems();
    int last = int(items.size()) - 1;
    QStringList headers;
    for (int i = 0; i <= last; ++i) {
        // Row 0 of the item table holds the column names. Columns stop before the first name that
        // starts with "_" once trimmed, and an empty name becomes a letter by position, so the
        // third column unnamed is "Colonne C".
        const QString header = editing::ItemText(items, i, 0).trimmed();
        // Columns from the first whose name begins with "_" are for the program only.
        if (header.startsWith(QLatin1Char('_'))) {
            last = i - 1;
            break;
        }
        headers << (header.isEmpty() ? QStringLiteral("Colonne ") + QChar(u'A' + i) : editing::ItemText(items, i, 0));
    }
    m_list->setColumnCount(int(headers.size()));
    m_list->setHeaderLabels(headers);

    const bool checks = isCheckList();
    const int rows = editing::ItemRowCount(items);
    QList<QTreeWidgetItem*> made;
    for (int r = 1; r < rows; ++r) {
        auto* item = new SortedItem();
        // The key records the item's table row, so the item still finds its row after sorting;
        // Refresh, itemClicked and MoveSelected read it back.
        item->setData(0, KeyRole, QString::number(r) + QStringLiteral("-item"));
        item->setText(0, editing::ItemText(items, 0, r));
        for (int k = 1; k <= last; ++k)
            item->setText(k, editing::ItemText(items, k, r));
        if (checks)
            item->setCheckState(0, Qt::Unchecked);
        made << item;
    }
    m_list->addTopLevelItems(made);

    // Only a list that cannot be reordered sorts, and each fill starts again on column 0
    // ascending.
    m_sorted = !(m_field->MenuFlags() & cf_Reorder);
    m_sortColumn = 0;
    m_sortOrder = Qt::AscendingOrder;
    m_list->header()->setSortIndicatorShown(m_sorted);
    if (m_sorted) {
        m_list->sortItems(m_sortColumn, m_sortOrder);
        m_list->header()->setSortIndicator(m_sortColumn, m_sortOrder);
    }
}

void Listes::Refresh()
{
    if (!m_field)
        return;
    // What Refresh ticks and selects shows the value: it is no choice of the user.
    const QSignalBlocker blocker(m_list);
    const Variant value = m_field->value();
    if (isCheckList()) {
        const QString text = value.isNull() ? QString() : editing::ValueText(value);
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_list->topLevelItem(i);
            // An item is ticked when CheckValueHolds finds its text in the value's text; a Null
            // value unticks all.
            const bool ticked = !value.isNull() && editing::CheckValueHolds(text, item->text(0));
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
            item->setForeground(0, ticked ? kTicked : kUnticked);
        }
    } else if (m_field->ctype() == ct_lsitems && !value.isNull()) {
        // A plain item list selects the item of the field's IDItem, not of the value's text.
        // Without such an item it falls through and clears the selection.
        if (QTreeWidgetItem* item = itemOfKey(QString::number(m_field->IDItem()) + QStringLiteral("-item"))) {
            m_list->scrollToItem(item);
            m_list->setCurrentItem(item);
            item->setSelected(true);
            EnableButtons();
            return;
        }
    }
    // Reached for a check list, a Null value or no matching item: nothing stays selected, so
    // EnableButtons also disables edit, delete, up and down.
    Button(QStringLiteral("edit"))->setEnabled(false);
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    EnableButtons();
}

QTreeWidgetItem* Listes::itemOfKey(const QString& key) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, KeyRole).toString() == key)
            return item;
    }
    return nullptr;
}

void Listes::EnableButtons()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    const bool any = !selected.isEmpty();
    // Edit, delete, up and down need a selected item.
    for (const char* key : {"edit", "delete", "up", "down"})
        Button(QString::fromUtf8(key))->setEnabled(any);
    // Items written "<...>" are the list's own entries, never deleted.
    if (any) {
        const QString text = selected.first()->text(0);
        if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
            Button(QStringLiteral("delete"))->setEnabled(false);
    }
}

QString Listes::CheckedText() const
{
    QString text;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            text += item->text(0) + QLatin1Char(';');
    }
    return TrimRightChar(text, QStringLiteral(";"));
}

QString Listes::joinedItems(Which which) const
{
    QString text;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Which::Unticked inverts the ticks: with "a" ticked among "a", "b" and "c" it joins
        // "b;c".
        if (which == Which::All || item->checkState(0) != Qt::Checked)
            text += item->text(0) + QLatin1Char(';');
    }
    return TrimChar(text, QStringLiteral(";"));
}

void Listes::mnucheck_Click(int index)
{
    if (!m_field)
        return;
    // Only the field's value is written here; the ticks themselves are not touched.
    switch (index) {
    case 0:
        m_field->setValue(Variant(joinedItems(Which::All)));
        break;
    case 1:
        m_field->setValue(Variant(QString()));
        break;
    case 2:
        m_field->setValue(Variant(joinedItems(Which::Unticked)));
        break;
    default:
        break;
    }
}

QTreeWidgetItem* Listes::selectedItem() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void Listes::Toolbar1_ButtonClick(QAction* button)
{
    if (!button || !button->isEnabled())
        return;
    // The selected item's text goes to the command; add is mode 1, edit 0 and delete -1.
    const QTreeWidgetItem* selected = selectedItem();
    const QString text = selected ? selected->text(0) : QString();
    const QString key = button->objectName().toLower();
    if (key == QStringLiteral("up")) {
        MoveSelected(true);
    } else if (key == QStringLiteral("down")) {
        MoveSelected(false);
    } else if (key == QStringLiteral("add")) {
        entryCommand(1, text);
    } else if (key == QStringLiteral("edit")) {
        entryCommand(0, text);
    } else if (key == QStringLiteral("delete")) {
        deleteCommand(text);
    } else if (key == QStringLiteral("sup")) {
        // The field's submenu opens at the cursor only when it is a QMenu.
        if (auto* menu = qobject_cast<QMenu*>(m_field ? m_field->SubMenu() : nullptr))
            menu->popup(QCursor::pos());
    } else if (key == QStringLiteral("selall")) {
        mnucheck_Click(0);
    } else if (key == QStringLiteral("selinv")) {
        mnucheck_Click(2);
    }
}

bool Listes::askField(qint16 mode)
{
    // A listener may change the mode it is given; the command keeps its own.
    qint16 asked = mode;
    bool cancel = false;
    emit Edit(asked, cancel);
    if (cancel || !m_field)
        return false;
    // Items that come from code: the field's listeners changed them, the control shows them.
    if (m_field->MenuFlags() & cf_NoDescripteur) {
        m_field->Refresh();
        return false;
    }
    return true;
}

void Listes::entryCommand(qint16 mode, const QString& selected)
{
    if (!askField(mode))
        return;
    QString text;
    // The field is checked again after EditDescripteur returns. An add refreshes the field; an
    // edit renames the selected item in place, under blocked signals, and sorts again.
    if (!registry::EditDescripteur(*m_field, mode, selected, text) || !m_field)
        return;
    if (mode == 1) {
        m_field->Refresh();
    } else if (QTreeWidgetItem* item = selectedItem()) {
        const QSignalBlocker blocker(m_list);
        item->setText(0, text);
        if (m_sorted)
            m_list->sortItems(m_sortColumn, m_sortOrder);
    }
    // For a check list the ticked texts go to ChpEdition()'s value; for any other list the new
    // text becomes the value.
    SelectItem(text);
    if (isCheckList())
        m_field->ChpEdition()->setValue(Variant(CheckedText()));
    else
        m_field->setValue(Variant(text));
    emit Refreshed();
}

void Listes::deleteCommand(const QString& selected)
{
    QTreeWidgetItem* item = selectedItem();
    if (!item)
        return;
    // The key is read before the listeners run, so the item deleted is the one selected when the
    // command began; a key no longer found deletes nothing.
    const QString key = item->data(0, KeyRole).toString();
    if (!askField(-1))
        return;
    // Items written "<...>" are refused only after askField, so the listeners are still asked.
    if (selected.startsWith(QLatin1Char('<')) && selected.endsWith(QLatin1Char('>')))
        return;
    QString text;
    if (!registry::EditDescripteur(*m_field, -1, selected, text) || !m_field)
        return;
    {
        const QSignalBlocker blocker(m_list);
        delete itemOfKey(key);
    }
    QString value;
    if (isCheckList())
        value = CheckedText();
    // A check list keeps its remaining ticks, Null when none are left; any other list's value
    // becomes Null.
    m_field->setValue(value.isEmpty() ? Variant::null() : Variant(value));
    emit Refreshed();
}

void Listes::SelectItem(const QString& text)
{
    {
        const QSignalBlocker blocker(m_list);
        m_list->clearSelection();
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = m_list->topLevelItem(i);
            // The first item whose text begins with the given text, in any case, is selected: "ab"
            // picks "Abbey" when it comes before "abc". An empty text picks the first item.
            if (item->text(0).startsWith(text, Qt::CaseInsensitive)) {
                m_list->setCurrentItem(item);
                item->setSelected(true);
                m_list->scrollToItem(item);
                break;
            }
        }
    }
    EnableButtons();
}

void Listes::MoveSelected(bool up)
{
    QTreeWidgetItem* moved = selectedItem();
    if (!moved || !m_field)
        return;
    const int p = m_list->indexOfTopLevelItem(moved);
    const int q = up ? p - 1 : p + 1;
    if (p < 0 || q < 0 || q >= m_list->topLevelItemCount())
        return;
    QTreeWidgetItem* other = m_list->topLevelItem(q);
    const QString movedKey = moved->data(0, KeyRole).toString();
    const QString otherKey = other->data(0, KeyRole).toString();
    const int movedRow = movedKey.section(QLatin1Char('-'), 0, 0).toInt();
    const int otherRow = otherKey.section(QLatin1Char('-'), 0, 0).toInt();

    editing::ItemTable items = m_field->ListeItems();
    // The two rows swap in every column long enough to hold both, and the table goes back to the
    // field.
    for (QVariantList& column : items) {
        if (movedRow < column.size() && otherRow < column.size())
            column.swapItemsAt(movedRow, otherRow);
    }
    m_field->setListeItems(editing::ToLsArray(items));

    // The items take each other's place and row; their ticks and colours go with them.
    const QSignalBlocker blocker(m_list);
    m_list->takeTopLevelItem(p);
    m_list->insertTopLevelItem(q, moved);
    // Swapping keys keeps each key naming its row. If "4-item" moves up over "3-item", table rows
    // 4 and 3 swap and the moved item takes "3-item".
    moved->setData(0, KeyRole, otherKey);
    other->setData(0, KeyRole, movedKey);
    m_list->clearSelection();
    m_list->setCurrentItem(moved);
    moved->setSelected(true);
    m_list->scrollToItem(moved);
    EnableButtons();
}

void Listes::itemClicked(QTreeWidgetItem* item)
{
    if (!m_field || !item)
        return;
    const QString key = item->data(0, KeyRole).toString();
    // IDItem is the row in the clicked item's key; only a plain item list also makes the item's
    // text the value.
    m_field->setIDItem(key.section(QLatin1Char('-'), 0, 0).toInt());
    if (m_field->ctype() == ct_lsitems)
        m_field->setValue(Variant(item->text(0)));
    else
        EnableButtons();
}

void Listes::itemTicked(QTreeWidgetItem* item, int column)
{
    // Only a tick of the user reaches here: the control's own changes are blocked.
    if (!m_field || !item || column != 0 || !isCheckList())
        return;
    m_field->setValue(Variant(CheckedText()));
}

void Listes::headerClicked(int column)
{
    if (!m_sorted)
        return;
    m_sortColumn = column;
    // Each click flips the order, even on another column: ascending on column 0, then a click on
    // column 1 sorts column 1 descending.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const QSignalBlocker blocker(m_list);
    m_list->sortItems(m_sortColumn, m_sortOrder);
    m_list->header()->setSortIndicator(m_sortColumn, m_sortOrder);
}

void Listes::focusMoved(QWidget* old, QWidget* now)
{
    // The parts are laid out again whenever FollowFocus returns true.
    if (FollowFocus(*this, m_field, old, now))
        layoutParts();
}

bool Listes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        // Delete sets the value to Null and removes no item.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_field)
            m_field->setValue(Variant::null());
    } else if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The check menu opens on a right-button release in any list type other than ct_lsitems.
        // Every event is still passed on.
        if (mouse->button() == Qt::RightButton && m_field && m_field->ctype() != ct_lsitems)
            m_menuCheck->popup(mouse->globalPosition().toPoint());
    }
    return QFrame::eventFilter(watched, event);
}

void Listes::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

void Listes::layoutParts()
{
    const QRect inner = contentsRect();
    const int toolbarHeight = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(inner.left(), inner.top(), inner.width(), toolbarHeight);
    m_list->setGeometry(inner.left(), inner.top() + toolbarHeight, inner.width(), inner.height() - toolbarHeight);

    // The columns after the first share about half of the width; the first takes the rest.
    const int width = m_list->width();
    const int columns = m_list->columnCount();
    if (columns >= 2) {
        // Columns after the first share half of the width less 14 pixels, and column 0 takes the
        // rest less 7. For example, 414 wide with 3 columns gives 100 each and 193 for column 0.
        const int share = qRound(double(width - 14) / (2.0 * (columns - 1)));
        for (int i = 1; i < columns; ++i)
            m_list->setColumnWidth(i, share);
        m_list->setColumnWidth(0, width - 14 - (columns - 1) * share - 7);
    } else if (columns == 1) {
        m_list->setColumnWidth(0, width - 21);
    }
    m_list->raise();
    layoutSearch();
}

void Listes::layoutSearch()
{
    PlaceSearchBox(*m_toolbar, *m_search, contentsRect());
}
