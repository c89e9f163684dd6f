// The condition tree of the builder: the row editor strip over a condition row, its popups,
// the field editor that follows the selected row, and the drags that move or copy rows.

#include "query/window/query_window.h"

#include <algorithm>

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include "common/colours_units.h"
#include "editing/field.h"
#include "editing/value_text.h"
#include "query/components/module_field_tree.h"
#include "query/components/tree_grid.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/control_toolbar.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/mouse_codes.h"

namespace {

using query::QueryDefinition;
using treegrid::TreeGridCore;

constexpr int kListButtonPixels = 17;

bool opensEditor(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2;
}

void hidePopupEditor()
{
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
}

// The field's value as the value box shows it: empty for Null.
QString shownValue(Cl_Edition& field)
{
    return field.value().isNull() ? QString() : editing::ValueText(field.FormatedValue());
}

} // namespace

void Form1::buildConditionEditor()
{
    m_searchCombo = new SearchCombo(m_picture1);
    m_searchCombo->setObjectName(QStringLiteral("SearchCombo1"));
    m_searchCombo->hide();
    auto* listButton = new QToolButton(m_picture1);
    listButton->setObjectName(QStringLiteral("Picture2"));
    listButton->setText(QStringLiteral("..."));
    listButton->resize(kListButtonPixels, kListButtonPixels);
    listButton->hide();
    connect(listButton, &QToolButton::clicked, this, [this] { Picture2_Click(); });
    m_picture2 = listButton;
    // The strip draws the link word and the operator; a press on them goes to the strip.
    m_linkText = new QLabel(m_picture1);
    m_linkText->setObjectName(QStringLiteral("Picture1Link"));
    m_operatorText = new QLabel(m_picture1);
    m_operatorText->setObjectName(QStringLiteral("Picture1Operator"));
    for (QLabel* text : {m_linkText, m_operatorText}) {
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->hide();
    }
    m_picture1->installEventFilter(this);
    m_conditionTree->MSFlexGrid1()->installEventFilter(this);

    connect(m_conditionTree, &FlexGridH::MouseDown, this,
            [this](int& button, int& shift, double& x, double& y) { FlexGridH1_MouseDown(button, shift, x, y); });
    connect(m_conditionTree, &FlexGridH::KeyDown, this,
            [this](int& code, int& shift) { FlexGridH1_KeyDown(code, shift); });
    connect(m_conditionTree, &FlexGridH::SelChange, this, [this] { FlexGridH1_SelChange(); });
    connect(m_conditionTree, &FlexGridH::ColResize, this, [this](qint32&, qint32&) { FlexGridH1_ColResize(); });
    connect(m_conditionTree, &FlexGridH::DragItem, this,
            [this](QString& to, int& shift) { FlexGridH1_DragItem(to, shift); });
    connect(m_conditionTree, &FlexGridH::RowCopy, this,
            [this](QString& from, QString& to) { FlexGridH1_RowCopy(from, to); });
    connect(m_cbModule, &CbModule::DblClick, this, [this] { addFromFieldTree(); });
    for (int i = 0; i < EntryCount(QStringLiteral("mnulien")); ++i)
        connect(Entry(QStringLiteral("mnulien"), i), &QAction::triggered, this, [this, i] { mnulien_Click(i); });
    connect(Entry(QStringLiteral("mnuOp"), 0), &QAction::triggered, this, [this] { mnuOp_Click(0); });
}

bool Form1::conditionPage() const
{
    return m_tabStrip1->tabData(m_tabStrip1->currentIndex()).toString() == QLatin1String("query");
}

QString Form1::selectedCondition() const
{
    const QString key = m_conditionTree->SelectedItem();
    return key == TreeGridCore::kRootKey || !m_definition.Conditions().HasItem(key) ? QString() : key;
}

QString Form1::NewConditionKey()
{
    return QueryDefinition::NewConditionKey();
}

// ---- the field editor of the selected row ----

void Form1::LoadConditionEdition(QString& Key)
{
    disconnect(m_queryLink);
    m_query.reset();
    if (Key.isEmpty())
        Key = m_conditionTree->SelectedItem();
    if (Key.isEmpty() || Key == TreeGridCore::kRootKey)
        return;
    m_query = m_definition.EditCondition(Key);
    if (m_query)
        m_queryLink = connect(m_query.get(), &Cl_Edition::Change, this, [this](bool&) { Query_Change(); });
}

void Form1::SelectCondition(QString& Key)
{
    LoadConditionEdition(Key);
    if (m_definition.Conditions().HasItem(Key) && Key != TreeGridCore::kRootKey)
        m_conditionTree->setSelectedItem(Key);
    QList<QAction*>& entries = m_arrays[QStringLiteral("mnuOp")];
    while (entries.size() > 1)
        delete entries.takeLast();
    entries[0]->setText(QString());
    if (!m_query)
        return;
    QMenu* menu = m_menus.value(QStringLiteral("MenuOps"));
    const QStringList labels = m_query->TabOperateur().labels;
    for (int i = 0; i < labels.size(); ++i) {
        QAction* entry = i == 0 ? entries[0] : addEntry(menu, QStringLiteral("mnuOp"), labels[i]);
        if (i > 0)
            connect(entry, &QAction::triggered, this, [this, i] { mnuOp_Click(i); });
        entry->setText(labels[i]);
        entry->setVisible(true);
        entry->setChecked(false);
    }
}

void Form1::StoreConditionEdition()
{
    const QString key = selectedCondition();
    if (!m_query || key.isEmpty())
        return;
    m_definition.StoreCondition(key, *m_query);
}

void Form1::Query_Change()
{
    m_searchCombo->setText(m_query ? shownValue(*m_query) : QString());
    StoreConditionEdition();
}

// ---- presses and keys on the tree ----

void Form1::FlexGridH1_MouseDown(int Button, int, double, double Y)
{
    // Only a press on a condition row is recorded or opens the editor.
    QTableView* grid = m_conditionTree->MSFlexGrid1();
    const QString pressed = m_conditionTree->KeyRow(grid->rowAt(TwipsToPixelsY(qRound(Y))));
    conditionPress(Button, !pressed.isEmpty() && pressed != TreeGridCore::kRootKey);
}

void Form1::FlexGridH1_KeyDown(int KeyCode, int)
{
    if (opensEditor(KeyCode))
        conditionPress(2, true);
}

// A press records its row first; a right press on the row recorded opens the editor at
// the pressed column.
void Form1::conditionPress(int Button, bool onRow)
{
    QString key;
    SelectCondition(key);
    m_conditionTree->raise();
    m_picture1->hide();
    hidePopupEditor();
    const QString selected = selectedCondition();
    if (!selected.isEmpty())
        m_cbModule->setChampSelected(m_conditionTree->TextMatrix(selected, QueryDefinition::ColField));
    if (selected.isEmpty() || !onRow)
        return;
    if (selected != m_lastConditionKey) {
        m_lastConditionKey = selected;
        return;
    }
    if (Button == 2)
        openConditionEditor(m_conditionTree->col());
}

void Form1::FlexGridH1_GotFocus()
{
    m_conditionTree->raise();
    m_picture1->hide();
}

void Form1::FlexGridH1_SelChange()
{
    SetToolbarStates();
}

// ---- the row editor strip ----

void Form1::openConditionEditor(int c)
{
    m_conditionTree->raise();
    fitConditionColumns();
    const QString key = selectedCondition();
    if (key.isEmpty())
        return;
    QTableView* grid = m_conditionTree->MSFlexGrid1();
    const int row = m_definition.Conditions().RowOfKey(key);
    // The cell of a user column, in the frame's pixels; column 0 spans the caption.
    const auto cell = [&](int column) {
        const QRect rect = grid->visualRect(grid->model()->index(row, TreeGridCore::ColCaption + column));
        return QRect(grid->viewport()->mapTo(m_frame, rect.topLeft()), rect.size());
    };
    const QRect link = cell(QueryDefinition::ColLink);
    const QRect field = cell(QueryDefinition::ColField);
    const QRect value = cell(QueryDefinition::ColValue);
    const int h = link.height() - 1;
    const int b = link.left();
    const int valueLeft = value.left() - b - 1;
    m_picture1->setGeometry(b, link.top(), value.width() + valueLeft, h);
    m_text2->setGeometry(field.left() - b, 0, field.width(), h);
    m_text2->clear();
    m_text2->setText(m_conditionTree->TextMatrix(key, QueryDefinition::ColField));
    m_text2->show();
    placeValueBox(valueLeft, value.width());
    m_searchCombo->setText(m_query ? shownValue(*m_query) : QString());
    drawPicture1(m_conditionTree->TextMatrix(m_lastConditionKey, QueryDefinition::ColLink));
    m_searchCombo->show();
    m_searchCombo->raise();
    m_picture2->raise();
    m_text2->raise();
    m_picture1->show();
    m_picture1->raise();
    if (c == QueryDefinition::ColField) {
        m_text2->setFocus();
        m_text2->selectAll();
    } else if (c == QueryDefinition::ColValue) {
        m_searchCombo->setFocus();
        if (m_query)
            m_conditionTree->setTextMatrix(key, QueryDefinition::ColValue, editing::ValueText(m_query->FormatedValue()));
    }
}

// The value box at left with the width given, less the list button's for a list field;
// read-only for a link field, whose values come from the list.
void Form1::placeValueBox(int left, int width)
{
    m_searchCombo->setQuery(m_query.get());
    m_picture2->hide();
    if (m_query && m_query->IsUserListe()) {
        width -= m_picture2->width();
        m_picture2->move(left + width - 1, 0);
        m_picture2->show();
        m_picture2->raise();
    }
    m_searchCombo->setGeometry(left, 0, std::max(0, width), m_picture1->height());
    m_searchCombo->setLocked(m_query && m_query->ctype() == ct_lsliens);
}

void Form1::drawPicture1(const QString& link)
{
    const int x = TwipsToPixelsX(20);
    const int h = m_picture1->height();
    m_linkText->setText(link);
    m_linkText->setGeometry(x, 0, std::max(0, m_text2->x() - x), h);
    const int opLeft = m_text2->x() + m_text2->width() + 3;
    m_operatorText->setText(m_query ? m_query->TextOperateur() : QString());
    m_operatorText->setGeometry(opLeft, 0, std::max(0, m_searchCombo->x() - opLeft), h);
    m_linkText->show();
    m_operatorText->show();
}

QString Form1::Picture1Link() const
{
    return m_linkText->text();
}

QString Form1::Picture1Operator() const
{
    return m_operatorText->text();
}

void Form1::Picture1_MouseDown(int, int X)
{
    const QString menu = X <= m_text2->x() ? QStringLiteral("MenuLiens") : QStringLiteral("MenuOps");
    m_menus.value(menu)->popup(QCursor::pos());
}

void Form1::mnulien_Click(int Index)
{
    const QAction* entry = Entry(QStringLiteral("mnulien"), Index);
    if (!entry)
        return;
    drawPicture1(entry->text());
    if (const QString key = selectedCondition(); !key.isEmpty())
        m_conditionTree->setTextMatrix(key, QueryDefinition::ColLink, entry->text());
}

void Form1::mnuOp_Click(int Index)
{
    const QAction* entry = Entry(QStringLiteral("mnuOp"), Index);
    if (!m_query || !entry)
        return;
    m_query->setTextOperateur(entry->text());
    drawPicture1(m_conditionTree->TextMatrix(selectedCondition(), QueryDefinition::ColLink));
    StoreConditionEdition();
}

void Form1::Picture2_Click()
{
    hidePopupEditor();
    m_conditionTree->setCol(QueryDefinition::ColValue);
    // A plain value is typed in the box; only list fields have an editor to pick from.
    if (m_query && !m_query->IsUserText())
        ShowPopupEdition(m_query.get(), window(), false);
}

// ---- columns, drags and copies ----

void Form1::fitConditionColumns()
{
    FlexGridH* tree = m_conditionTree;
    tree->setColWidth(QueryDefinition::ColHidden, 0);
    const int rest = PixelsToTwipsX(tree->width()) - tree->ColWidth(QueryDefinition::ColLink)
        - tree->ColWidth(QueryDefinition::ColField) - tree->ColWidth(QueryDefinition::ColOperator) - PixelsToTwipsX(17);
    // The grid adds its separator to a width given: the column, separator included, ends
    // 17 pixels short of the edge, clear of the scroll bar.
    tree->setColWidth(QueryDefinition::ColValue, std::max(0, rest - tree->core().SeparatorWidth()));
}

void Form1::FlexGridH1_ColResize()
{
    m_conditionTree->raise();
    fitConditionColumns();
}

void Form1::FlexGridH1_DragItem(const QString& ToKeyItem, int Shift)
{
    m_conditionTree->raise();
    const QString key = selectedCondition();
    if (key.isEmpty())
        return;
    if (Shift != 0)
        m_conditionTree->CopyFromItem(key, ToKeyItem);
    else
        // A drop on the row itself or on one of its sub-conditions is refused, silently.
        m_conditionTree->MoveItem(key, ToKeyItem);
}

void Form1::FlexGridH1_RowCopy(const QString& FromKeyItem, QString& ToKeyItem)
{
    ToKeyItem = NewConditionKey();
    m_definition.CopyConditionEntry(FromKeyItem, ToKeyItem);
}

// ---- the field tree and the field box on the conditions page ----

// With the editor open on a condition, the field clicked in the field tree becomes the
// condition's.
void Form1::giveFieldToCondition()
{
    if (!conditionPage() || !m_picture1->isVisible())
        return;
    const QString path = m_cbModule->ChampSelected();
    m_text2->setText(path);
    if (!setConditionField(path))
        return;
    const int left = m_searchCombo->x();
    placeValueBox(left, m_picture1->width() - left);
}

// A path typed in the field box: written into the row even when it names no field (the
// row then offers no operator and is left out of the query).
void Form1::validateConditionField()
{
    const QString text = m_text2->text();
    m_cbModule->setChampSelected(text);
    setConditionField(text);
}

// The selected condition takes another field, with no value and the field's first
// operator; false when it has that field already.
bool Form1::setConditionField(const QString& path)
{
    const QString key = selectedCondition();
    if (key.isEmpty() || path == m_conditionTree->TextMatrix(key, QueryDefinition::ColField))
        return false;
    m_conditionTree->setTextMatrix(key, QueryDefinition::ColField, path);
    QString selected;
    SelectCondition(selected);
    if (m_query)
        m_query->setValue(Variant::null());
    mnuOp_Click(0);
    return true;
}

bool Form1::conditionEvent(QObject* watched, QEvent* event)
{
    if (watched == m_conditionTree->MSFlexGrid1()) {
        if (event->type() == QEvent::FocusIn)
            FlexGridH1_GotFocus();
    } else if (watched == m_picture1) {
        if (event->type() == QEvent::MouseButtonPress && conditionPage()) {
            const auto* press = static_cast<QMouseEvent*>(event);
            Picture1_MouseDown(ButtonCode(press->button()), qRound(press->position().x()));
            return true;
        }
    } else if (watched == m_text2 && event->type() == QEvent::FocusIn) {
        m_conditionTree->setCol(QueryDefinition::ColField);
        if (m_columnList->currentRow() >= 0) {
            const QSignalBlocker quiet(m_columnList);
            m_columnList->setCurrentCell(m_columnList->currentRow(), 1);
        }
        m_text2->selectAll();
    }
    return false;
}

void Form1::addFromFieldTree()
{
    if (QAction* add = ToolbarButton(m_tbform1, QStringLiteral("add")))
        tbform1_ButtonClick(add);
}

