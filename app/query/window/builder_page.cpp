/*
 * Builds one page of the query builder: the field tree sits left of a splitter bar, and two grids
 * share the area to its right under a tab bar, one grid per tab. The first grid lists the query's
 * output columns with their captions and sort order. The second is a FlexGridH over the
 * definition's own condition store. One strip, laid over a grid row, serves as the in-place
 * editor. For a column it holds only the caption box; for a condition it holds the field box, link
 * word, operator and value box, bound to a Cl_Edition loaded for the selected condition whose
 * changes are written back to the QueryDefinition. Checking fields in the tree adds or removes
 * columns in the definition, and Fill rebuilds the list from it. The page reaches its host only
 * through the optional callbacks in m_host.
 */
#include "query/window/builder_page.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include "common/colours_units.h"
#include "editing/field.h"
#include "editing/value_text.h"
#include "platform/desktop/message_service.h"
#include "query/components/module_field_tree.h"
#include "query/components/tree_grid.h"
#include "query/window/core/query_definition.h"
#include "widgets/dialogs/frm_popup.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/mouse_codes.h"
#include "widgets/splitter_bar.h"

namespace querywindow {

namespace {

using query::QueryDefinition;
using treegrid::TreeGridCore;

// Side of the square "..." button shown at the right end of the value box for list fields;
// placeValueBox takes its width off the box.
constexpr int kListButtonPixels = 17;

// A caption refused: the reason, and how to go on; the editor stays open (true).
bool refuseAlias(const QString& why)
{
    // The message box is critical with an OK button only. Returning true tells eventFilter to give
    // focus back to the caption box, so the strip stays open until the text is accepted or Escape
    // is pressed.
    desktop::MsgBox(why + QStringLiteral("\r\nModifier le nom de l'alias ou appuyer sur ESC pour annuler les modifications"),
                    desktop::vbCritical + desktop::vbOKOnly);
    return true;
}

bool opensEditor(int key)
{
    // Return, Enter and F2 on the condition tree act like a right press on the selected row
    // (FlexGridH1_KeyDown passes code 2 to conditionPress).
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2;
}

void hidePopupEditor()
{
    // Hides the shared popup editor only when one is already loaded; none is created here.
    if (FrmPopup* popup = FrmPopup::SharedIfLoaded())
        popup->hide();
}

// The field's value as the value box shows it: empty for Null.
QString shownValue(Cl_Edition& field)
{
    return field.value().isNull() ? QString() : editing::ValueText(field.FormatedValue());
}

// The page's first child: the field tree comes first in its focus chain.
CbModule* adopted(CbModule* fieldTree, QWidget* page)
{
    fieldTree->setParent(page);
    return fieldTree;
}

} // namespace

BuilderPage::BuilderPage(QWidget* parent, CbModule* fieldTree, QueryDefinition& definition, BuilderHost host)
    : QWidget(parent),
      m_definition(definition),
      m_host(std::move(host)),
      m_fieldTree(adopted(fieldTree, this)),
      m_vslider(new SplitterBar(this)),
      m_pageTabs(new QTabBar(this)),
      m_columnList(new QTableWidget(this)),
      // The grid shows the query's own conditions.
      m_conditionTree(new FlexGridH(this, definition.ConditionStore())),
      m_strip(new QFrame(this)),
      m_stripText(new QLineEdit(m_strip))
{
    setObjectName(QStringLiteral("Frame1"));
    setAutoFillBackground(true);
    m_fieldTree->setObjectName(QStringLiteral("CbModule1"));
    m_vslider->setObjectName(QStringLiteral("VSlider"));
    // The splitter starts 3120 twips from the left and 150 twips wide; Layout puts the field tree
    // to its left and the grids to its right, and replaces the placeholder height of 100 with the
    // page height less 2.
    m_vslider->setGeometry(TwipsToPixelsX(3120), 0, TwipsToPixelsX(150), 100);
    m_pageTabs->setObjectName(QStringLiteral("TabStrip1"));
    // Each tab carries a data key, "fields" or "query"; CurrentPage returns that key, so
    // ConditionPage tests the key rather than the tab caption.
    m_pageTabs->setTabData(m_pageTabs->addTab(QStringLiteral("Champs")), QStringLiteral("fields"));
    m_pageTabs->setTabData(m_pageTabs->addTab(QStringLiteral("Critères")), QStringLiteral("query"));
    connect(m_pageTabs, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    m_columnList->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_columnList->horizontalHeader()->hide();
    m_columnList->verticalHeader()->hide();
    // The table never edits in place: a caption is changed only through the strip opened by a
    // right press on column 1.
    m_columnList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_conditionTree->setObjectName(QStringLiteral("FlexGridH1"));
    m_conditionTree->hide(); // the first page, "Champs", shows the column list
    m_columnList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport filter lets eventFilter consume presses and double clicks, so
    // MSFlexGrid1_MouseDown chooses the current cell instead of the table's own press handling.
    m_columnList->viewport()->installEventFilter(this);
    connect(m_columnList, &QTableWidget::currentCellChanged, this, [this] { MSFlexGrid1_SelChange(); });
    connect(m_columnList, &QTableWidget::cellDoubleClicked, this, [this] { MSFlexGrid1_DblClick(); });
    m_strip->setObjectName(QStringLiteral("Picture1"));
    // The strip covers the row it edits: the row's own link word and operator, drawn by the
    // grid beneath a few pixels from the strip's, must not show through.
    m_strip->setAutoFillBackground(true);
    m_strip->hide();
    m_stripText->setObjectName(QStringLiteral("Text2"));
    // Through this filter the caption box gets Escape, Return/Enter and focus-out in eventFilter,
    // and focus-in in conditionEvent.
    m_stripText->installEventFilter(this);
    connect(m_fieldTree, &CbModule::ChampCheck, this, [this](QString& path) { CbModule1_ChampCheck(path); });
    connect(m_fieldTree, &CbModule::ChampClick, this, [this] { CbModule1_ChampClick(); });

    // The definition calls back into the page so that the field tree's checks follow its columns:
    // all checks cleared, or one set when a column is added.
    m_definition.onClearChecked = [this] { m_fieldTree->ClearChecked(); };
    m_definition.onColumnAdded = [this](const QString& nodeKey) { m_fieldTree->setChecked(nodeKey, true); };
    buildConditionEditor();
}

BuilderPage::~BuilderPage()
{
    // The definition is held by reference, so its callbacks are cleared before the field tree they
    // capture goes away.
    m_definition.onClearChecked = nullptr;
    m_definition.onColumnAdded = nullptr;
}

void BuilderPage::Reset()
{
    FlexGridH* tree = m_conditionTree;
    tree->Clear();
    // Five columns; column 4 gets width 0 below, so only the four captioned ones are seen.
    tree->setCols(5);
    tree->setCheckboxes(false);
    tree->setRowHeightMin(PixelsToTwipsY(20));
    tree->SelectByRow = true;
    tree->setColWidth(4, 0);
    tree->setColText(0, QStringLiteral("Liaison"));
    tree->setColText(1, QStringLiteral("Champ"));
    tree->setColText(2, QStringLiteral("Opérateur"));
    tree->setColText(3, QStringLiteral("Valeur"));
    // Alignment codes are the FlexGridH codes (0 to 9): the value column gets 6, the other three
    // 0.
    tree->setColAlignment(3, 6);
    for (int c : {2, 1, 0})
        tree->setColAlignment(c, 0);
    // Widths are chosen in pixels and handed over in twips, the unit FlexGridH works in.
    tree->setColWidth(1, PixelsToTwipsX(200));
    tree->setColWidth(2, PixelsToTwipsX(67));
    tree->setColWidth(0, PixelsToTwipsX(33));
    tree->setGridLines(true);
    tree->setFullTreeSelect(false);
    // Only the definition's conditions are emptied here; the column list below keeps its row count
    // until Fill.
    m_definition.ClearConditions();

    // Row 0 is a header row; its column 0 stays blank because that column only shows the counted
    // marker. Fill puts the query's columns in rows 1 and up.
    m_columnList->setColumnCount(3);
    m_columnList->setRowCount(1);
    m_columnList->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Nom du champ")));
    m_columnList->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Ordre du Tri")));
    m_columnList->setColumnWidth(0, TwipsToPixelsX(200));
    m_columnList->setColumnWidth(1, TwipsToPixelsX(4000));
    // Starting width; Layout later gives the sort column whatever width remains.
    m_columnList->setColumnWidth(2, TwipsToPixelsX(3000));

    m_fieldTree->setCheckboxes(true);
    m_fieldTree->setModeFullList(true);
}

void BuilderPage::Fill()
{
    const std::vector<query::ColumnRow>& columns = m_definition.Columns();
    // One row more than there are columns for the header, so row r shows columns[r - 1]: with 3
    // columns the table has 4 rows and row 2 shows columns[1]. setRowCount drops rows left over
    // from a longer list, and setItem replaces the old items.
    m_columnList->setRowCount(int(columns.size()) + 1);
    for (int r = 1; r <= int(columns.size()); ++r) {
        const query::ColumnRow& column = columns[std::size_t(r - 1)];
        auto* fixed = new QTableWidgetItem;
        // The marker cell keeps the column's node id, under the user role, with the item.
        fixed->setData(Qt::UserRole, column.node);
        m_columnList->setItem(r, 0, fixed);
        m_columnList->setItem(r, 1, new QTableWidgetItem(column.caption));
        m_columnList->setItem(r, 2, new QTableWidgetItem(column.sort));
    }
    const int counted = m_definition.CountedRow;
    // The arrow marks the counted row only when it falls inside the rebuilt list; a CountedRow of
    // -1 or past the end shows no mark.
    if (counted >= 1 && counted < m_columnList->rowCount())
        m_columnList->item(counted, 0)->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    FitConditionColumns();
}

void BuilderPage::Layout()
{
    const int W = width();
    const int H = height();
    // Everything right of the splitter's right edge belongs to the tabs and grids. For example, a
    // splitter at x 208 and 10 pixels wide on an 800-pixel page gives left 218 and grids 582
    // pixels wide.
    const int left = m_vslider->x() + m_vslider->width();
    m_pageTabs->setGeometry(left, 0, std::max(0, W - left), m_pageTabs->sizeHint().height());
    m_vslider->setGeometry(m_vslider->x(), 0, m_vslider->width(), std::max(0, H - 2));
    const int gridTop = m_pageTabs->height();
    for (QWidget* grid : {static_cast<QWidget*>(m_columnList), static_cast<QWidget*>(m_conditionTree)})
        grid->setGeometry(left, gridTop, std::max(0, W - left), std::max(0, H - gridTop));
    m_fieldTree->setGeometry(0, 0, m_vslider->x(), std::max(0, H - 2));
    FitConditionColumns();
    // The sort column takes what the others leave, 17 pixels short of the edge.
    m_columnList->setColumnWidth(2, std::max(0, m_columnList->width() - m_columnList->columnWidth(0)
                                                    - m_columnList->columnWidth(1) - 17));
}

QString BuilderPage::CurrentPage() const
{
    // With no current tab the index is -1, which gives an invalid QVariant and so an empty key.
    return m_pageTabs->tabData(m_pageTabs->currentIndex()).toString();
}

bool BuilderPage::ConditionPage() const
{
    return CurrentPage() == QLatin1String("query");
}

void BuilderPage::TabStrip1_Click()
{
    // An editor open on one page must not remain over the other page's grid.
    m_strip->hide();
    // Both grids lie in the same place: the page shows its own and hides the other.
    const bool conditions = ConditionPage();
    m_conditionTree->setVisible(conditions);
    m_columnList->setVisible(!conditions);
    // The tree's level columns grow with the conditions loaded since the last fit.
    if (conditions)
        FitConditionColumns();
    if (m_host.statesChanged)
        m_host.statesChanged();
}

// ---- the column list ----

void BuilderPage::MSFlexGrid1_SelChange()
{
    // The host is told first, even when the current row is the header or lies outside the list.
    if (m_host.statesChanged)
        m_host.statesChanged();
    const int row = m_columnList->currentRow();
    if (row < 1 || row > int(m_definition.Columns().size()))
        return;
    const query::ColumnRow& column = m_definition.Columns()[std::size_t(row - 1)];
    m_fieldTree->setChampSelected(QueryDefinition::NodeKey(column.node));
    // Sort code for the host: 0 for no sort, 1 for "Croissant", 2 for any other sort word.
    if (m_host.columnSelected)
        m_host.columnSelected(column.sort.isEmpty()                        ? 0
                              : column.sort == QLatin1String("Croissant") ? 1
                                                                          : 2);
}

void BuilderPage::MSFlexGrid1_MouseDown(Qt::MouseButton Button, int row, int col)
{
    // A press outside any cell comes in as row -1; the header row 0 is ignored too.
    m_columnList->raise();
    if (row < 1 || row >= m_columnList->rowCount())
        return;
    m_columnList->setCurrentCell(row, col);
    MSFlexGrid1_SelChange();
    if (col == 1 && Button == Qt::RightButton) {
        // The caption alone: the condition parts of the strip stay hidden.
        for (QWidget* part : {static_cast<QWidget*>(m_valueBox), m_listButton, static_cast<QWidget*>(m_linkText),
                              static_cast<QWidget*>(m_operatorText)})
            part->hide();
        const QRect cell = m_columnList->visualRect(m_columnList->model()->index(row, col));
        m_strip->setGeometry(QRect(m_columnList->viewport()->mapTo(this, cell.topLeft()), cell.size()));
        m_stripText->setGeometry(0, 0, cell.width(), cell.height());
        // The strip lies exactly over the caption cell, converted from viewport to page
        // coordinates, and starts with the current caption fully selected.
        m_stripText->setText(m_columnList->item(row, 1)->text());
        m_stripText->show();
        m_strip->show();
        m_strip->raise();
        m_stripText->setFocus();
        m_stripText->selectAll();
    } else if (col == 2 && m_host.popupMenu) {
        // A press of any button on the sort column asks the host for its sort menu.
        m_host.popupMenu(QStringLiteral("MenuSort"));
    }
}

void BuilderPage::MSFlexGrid1_DblClick()
{
    const int row = m_columnList->currentRow();
    // Double click toggles the counted marker. If CountedRow is 3, a double click on row 3 leaves
    // it at -1 with no mark; a double click on row 2 moves the mark to row 2. The header row only
    // clears the mark.
    const bool marked = row >= 1 && row == m_definition.CountedRow;
    m_definition.CountedRow = -1;
    for (int r = 0; r < m_columnList->rowCount(); ++r) {
        if (QTableWidgetItem* fixed = m_columnList->item(r, 0))
            fixed->setIcon(QIcon());
    }
    if (row < 1 || marked)
        return;
    m_definition.CountedRow = row;
    m_columnList->item(row, 0)->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
}

void BuilderPage::CbModule1_ChampClick()
{
    // The number before the first '-' of the tree key is the node id: "12-3" gives 12.
    const qint32 node = m_fieldTree->KeySelected().section(QLatin1Char('-'), 0, 0).toInt();
    const int row = m_definition.ColumnRowFromID(node);
    // Signals are blocked so that moving the current cell does not emit currentCellChanged;
    // MSFlexGrid1_SelChange then runs once, explicitly. A field that has no column selects the
    // header row.
    const QSignalBlocker quiet(m_columnList);
    m_columnList->setCurrentCell(row > 0 ? row : 0, 1);
    MSFlexGrid1_SelChange();
    giveFieldToCondition();
}

void BuilderPage::CbModule1_ChampCheck(const QString& Path)
{
    const std::shared_ptr<Cl_Edition> field = m_fieldTree->ClasseFromPath(Path);
    if (!field)
        return;
    const qint32 node = field->key().section(QLatin1Char('-'), 0, 0).toInt();
    const int row = m_definition.ColumnRowFromID(node);
    std::vector<query::ColumnRow>& columns = m_definition.Columns();
    // Checking a field not yet listed adds a column and selects its new last row. Unchecking a
    // listed field removes its row. Any other combination changes nothing.
    if (m_fieldTree->checked(Path) && row < 1) {
        m_definition.AddColumn(Path, -1);
        Fill();
        m_columnList->setCurrentCell(m_columnList->rowCount() - 1, 1);
    } else if (!m_fieldTree->checked(Path) && row >= 1) {
        columns.erase(columns.begin() + (row - 1));
        // The counted row follows the removal. With CountedRow 4, removing row 2 makes it 3;
        // removing row 4 itself clears it to -1.
        if (m_definition.CountedRow == row)
            m_definition.CountedRow = -1;
        else if (m_definition.CountedRow > row)
            --m_definition.CountedRow;
        Fill();
    }
}

bool BuilderPage::Text2_Validate()
{
    // Returns true only on a refused caption; callers then keep focus in the caption box.
    if (!m_strip->isVisible())
        return false;
    if (ConditionPage()) {
        // On the condition page the box holds a field path, and the strip stays open after it is
        // applied.
        validateConditionField();
        return false;
    }
    const int row = m_columnList->currentRow();
    const QString caption = m_stripText->text();
    // A caption that is the same as before is let through and the strip simply closes.
    switch (m_definition.CheckAlias(row, caption)) {
    case QueryDefinition::AliasCheck::Accepted:
        if (row >= 1 && row <= int(m_definition.Columns().size())) {
            m_definition.Columns()[std::size_t(row - 1)].caption = caption;
            m_columnList->item(row, 1)->setText(caption);
        }
        break;
    case QueryDefinition::AliasCheck::Unchanged:
        break;
    case QueryDefinition::AliasCheck::NotUnique:
        return refuseAlias(QStringLiteral("Erreur: Le nom n'est pas unique dans la collection des alias de champs."));
    case QueryDefinition::AliasCheck::NotAName:
        // Every alias reaches the statement between brackets: it can neither be empty
        // nor hold one.
        return refuseAlias(QStringLiteral("Erreur: Le nom de l'alias ne peut être vide ni contenir de crochet."));
    case QueryDefinition::AliasCheck::NotOneLine:
        return refuseAlias(QStringLiteral("Erreur: Le nom de l'alias ne peut contenir ni saut de ligne, ni tabulation, "
                                          "ni autre caractère de contrôle : la requête enregistrée garde une ligne par "
                                          "champ, ses éléments séparés par des tabulations."));
    }
    m_strip->hide();
    return false;
}

bool BuilderPage::eventFilter(QObject* watched, QEvent* event)
{
    // conditionEvent consumes only a strip press on the condition page; every other event goes on
    // to the checks below.
    if (conditionEvent(watched, event))
        return true;
    if (watched == m_columnList->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            const QModelIndex at = m_columnList->indexAt(press->position().toPoint());
            MSFlexGrid1_MouseDown(press->button(), at.isValid() ? at.row() : -1, at.isValid() ? at.column() : -1);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            MSFlexGrid1_DblClick();
            return true;
        }
    } else if (watched == m_stripText) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Escape puts back the caption of the column list's current row, if it has one.
            // Because the strip is hidden first, the focus-out that follows sees it hidden and
            // validates nothing.
            if (key == Qt::Key_Escape) {
                const int row = m_columnList->currentRow();
                if (QTableWidgetItem* caption = m_columnList->item(row, 1))
                    m_stripText->setText(caption->text());
                m_strip->hide();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // On a condition the path typed is looked up as a click on its field.
                if (ConditionPage()) {
                    // Selecting the typed path in the tree and running the click gives the field
                    // to the open condition through giveFieldToCondition.
                    m_fieldTree->setChampSelected(m_stripText->text());
                    CbModule1_ChampClick();
                }
                if (Text2_Validate())
                    m_stripText->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_strip->isVisible()) {
            if (Text2_Validate())
                QMetaObject::invokeMethod(m_stripText, [this] { m_stripText->setFocus(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the condition tree ----

void BuilderPage::buildConditionEditor()
{
    // The value box, list button and both labels are children of the strip and move and hide with
    // it.
    m_valueBox = new SearchCombo(m_strip);
    m_valueBox->setObjectName(QStringLiteral("SearchCombo1"));
    m_valueBox->hide();
    auto* listButton = new QToolButton(m_strip);
    listButton->setObjectName(QStringLiteral("Picture2"));
    listButton->setText(QStringLiteral("..."));
    listButton->resize(kListButtonPixels, kListButtonPixels);
    listButton->hide();
    connect(listButton, &QToolButton::clicked, this, [this] { Picture2_Click(); });
    m_listButton = listButton;
    // The strip draws the link word and the operator; a press on them goes to the strip.
    m_linkText = new QLabel(m_strip);
    m_linkText->setObjectName(QStringLiteral("Picture1Link"));
    m_operatorText = new QLabel(m_strip);
    m_operatorText->setObjectName(QStringLiteral("Picture1Operator"));
    for (QLabel* text : {m_linkText, m_operatorText}) {
        // The labels let presses through, so conditionEvent sees them on the strip and picks the
        // link or operator menu by x.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->hide();
    }
    m_strip->installEventFilter(this);
    // Watching the grid view gives conditionEvent its focus-in, which closes the strip.
    m_conditionTree->MSFlexGrid1()->installEventFilter(this);

    connect(m_conditionTree, &FlexGridH::MouseDown, this,
            [this](int& button, int& shift, double& x, double& y) { FlexGridH1_MouseDown(button, shift, x, y); });
    connect(m_conditionTree, &FlexGridH::KeyDown, this,
            [this](int& code, int& shift) { FlexGridH1_KeyDown(code, shift); });
    connect(m_conditionTree, &FlexGridH::SelChange, this, [this] {
        if (m_host.statesChanged)
            m_host.statesChanged();
    });
    connect(m_conditionTree, &FlexGridH::ColResize, this, [this](qint32&, qint32&) { FlexGridH1_ColResize(); });
    connect(m_conditionTree, &FlexGridH::DragItem, this,
            [this](QString& to, int& shift) { FlexGridH1_DragItem(to, shift); });
    connect(m_conditionTree, &FlexGridH::RowCopy, this,
            [this](QString& from, QString& to) { FlexGridH1_RowCopy(from, to); });
    connect(m_fieldTree, &CbModule::DblClick, this, [this] {
        if (m_host.addField)
            m_host.addField();
    });
}

QString BuilderPage::SelectedCondition() const
{
    const QString key = m_conditionTree->SelectedItem();
    // Empty for the tree's root row, and for a selected key the definition has no condition for.
    return key == TreeGridCore::kRootKey || !m_definition.Conditions().HasItem(key) ? QString() : key;
}

// ---- the field editor of the selected row ----

void BuilderPage::LoadConditionEdition(QString& Key)
{
    // The previous edition's Change link is cut and the edition dropped before another is loaded,
    // so only the current edition writes back.
    disconnect(m_queryLink);
    m_query.reset();
    // An empty Key is filled from the grid's selection, and the caller receives it through the
    // reference. For the root key no edition is loaded.
    if (Key.isEmpty())
        Key = m_conditionTree->SelectedItem();
    if (Key.isEmpty() || Key == TreeGridCore::kRootKey)
        return;
    m_query = m_definition.EditCondition(Key);
    if (m_query)
        m_queryLink = connect(m_query.get(), &Cl_Edition::Change, this, [this](bool&) { Query_Change(); });
}

void BuilderPage::SelectCondition(QString& Key)
{
    LoadConditionEdition(Key);
    // The grid's selection is set again only for a real condition key.
    if (m_definition.Conditions().HasItem(Key) && Key != TreeGridCore::kRootKey)
        m_conditionTree->setSelectedItem(Key);
    if (m_host.operatorsChanged)
        m_host.operatorsChanged(m_query ? m_query->TabOperateur().labels : QStringList());
}

void BuilderPage::StoreConditionEdition()
{
    const QString key = SelectedCondition();
    if (!m_query || key.isEmpty())
        return;
    // The edition's state is written into the definition under the selected key; with no edition
    // or no condition selected nothing is stored.
    m_definition.StoreCondition(key, *m_query);
}

void BuilderPage::Query_Change()
{
    // Each change to the edition refreshes the value box and writes the edition straight into the
    // definition.
    m_valueBox->setText(m_query ? shownValue(*m_query) : QString());
    StoreConditionEdition();
}

// ---- presses and keys on the tree ----

void BuilderPage::FlexGridH1_MouseDown(int Button, int, double, double Y)
{
    // Only a press on a condition row is recorded or opens the editor.
    QTableView* grid = m_conditionTree->MSFlexGrid1();
    // Y comes in twips: it is converted to viewport pixels and mapped to a row. Outside any row
    // rowAt gives -1, whose key is expected to be empty.
    const QString pressed = m_conditionTree->KeyRow(grid->rowAt(TwipsToPixelsY(qRound(Y))));
    conditionPress(Button, !pressed.isEmpty() && pressed != TreeGridCore::kRootKey);
}

void BuilderPage::FlexGridH1_KeyDown(int KeyCode, int)
{
    if (opensEditor(KeyCode))
        conditionPress(2, true);
}

// A press records its row first; a right press on the row recorded opens the editor at
// the pressed column.
void BuilderPage::conditionPress(int Button, bool onRow)
{
    // Passed empty, so the edition is loaded for the grid's current selection.
    QString key;
    SelectCondition(key);
    m_conditionTree->raise();
    m_strip->hide();
    hidePopupEditor();
    const QString selected = SelectedCondition();
    if (!selected.isEmpty())
        m_fieldTree->setChampSelected(m_definition.ConditionAt(selected).fieldPath);
    if (selected.isEmpty() || !onRow)
        return;
    // The first press on a row only records it; a later right press on that same row opens the
    // editor. A right press on A then on B opens nothing; a second right press on B opens the
    // editor.
    if (selected != m_lastConditionKey) {
        m_lastConditionKey = selected;
        return;
    }
    if (Button == 2)
        openConditionEditor(m_conditionTree->col());
}

void BuilderPage::FlexGridH1_GotFocus()
{
    m_conditionTree->raise();
    m_strip->hide();
}

// ---- the row editor strip ----

void BuilderPage::openConditionEditor(int c)
{
    m_conditionTree->raise();
    // Fitting first makes the value column span the current width before its cell is measured.
    FitConditionColumns();
    const QString key = SelectedCondition();
    if (key.isEmpty())
        return;
    QTableView* grid = m_conditionTree->MSFlexGrid1();
    const int row = m_definition.Conditions().RowOfKey(key);
    // The cell of a user column, in the page's pixels; column 0 spans the caption.
    const auto cell = [&](int column) {
        // User column n is grid column ColCaption + n, so user column 0 starts at the caption
        // column.
        const QRect rect = grid->visualRect(grid->model()->index(row, TreeGridCore::ColCaption + column));
        return QRect(grid->viewport()->mapTo(this, rect.topLeft()), rect.size());
    };
    const QRect link = cell(QueryDefinition::ColLink);
    const QRect field = cell(QueryDefinition::ColField);
    const QRect value = cell(QueryDefinition::ColValue);
    const int h = link.height() - 1;
    const int b = link.left();
    // Positions are relative to the strip, whose left edge b is the link cell's left. With the
    // link at 40 and the value cell at 340, 200 wide, valueLeft is 299 and the strip is 499 wide,
    // ending at the value cell's right edge.
    const int valueLeft = value.left() - b - 1;
    m_strip->setGeometry(b, link.top(), value.width() + valueLeft, h);
    m_stripText->setGeometry(field.left() - b, 0, field.width(), h);
    m_stripText->clear();
    m_stripText->setText(m_definition.ConditionAt(key).fieldPath);
    m_stripText->show();
    // The value box is placed before drawPicture1, which sizes the operator label up to the value
    // box's x.
    placeValueBox(valueLeft, value.width());
    m_valueBox->setText(m_query ? shownValue(*m_query) : QString());
    drawPicture1(m_definition.ConditionAt(m_lastConditionKey).link);
    m_valueBox->show();
    m_valueBox->raise();
    m_listButton->raise();
    m_stripText->raise();
    m_strip->show();
    m_strip->raise();
    // Focus goes to the box of the column pressed; for the value column the grid cell is also
    // rewritten from the edition's formatted value.
    if (c == QueryDefinition::ColField) {
        m_stripText->setFocus();
        m_stripText->selectAll();
    } else if (c == QueryDefinition::ColValue) {
        m_valueBox->setFocus();
        if (m_query)
            m_conditionTree->setTextMatrix(key, QueryDefinition::ColValue, editing::ValueText(m_query->FormatedValue()));
    }
}

// The value box at left with the width given, less the list button's for a list field;
// read-only for a link field, whose values come from the list.
void BuilderPage::placeValueBox(int left, int width)
{
    m_valueBox->setQuery(m_query.get());
    m_listButton->hide();
    if (m_query && m_query->IsUserListe()) {
        // For a list field the button takes the right end: a width of 200 leaves the box 183 wide,
        // with the button at left + 182.
        width -= m_listButton->width();
        m_listButton->move(left + width - 1, 0);
        m_listButton->show();
        m_listButton->raise();
    }
    m_valueBox->setGeometry(left, 0, std::max(0, width), m_strip->height());
    // Locked only for a field whose ctype is ct_lsliens.
    m_valueBox->setLocked(m_query && m_query->ctype() == ct_lsliens);
}

void BuilderPage::drawPicture1(const QString& link)
{
    const int x = TwipsToPixelsX(20);
    const int h = m_strip->height();
    m_linkText->setText(link);
    // The link label runs from 20 twips to the field box, and the operator label from 3 pixels
    // past the field box to the value box. Both boxes must already be placed.
    m_linkText->setGeometry(x, 0, std::max(0, m_stripText->x() - x), h);
    const int opLeft = m_stripText->x() + m_stripText->width() + 3;
    m_operatorText->setText(m_query ? m_query->TextOperateur() : QString());
    m_operatorText->setGeometry(opLeft, 0, std::max(0, m_valueBox->x() - opLeft), h);
    m_linkText->show();
    m_operatorText->show();
}

QString BuilderPage::Picture1Link() const
{
    return m_linkText->text();
}

QString BuilderPage::Picture1Operator() const
{
    return m_operatorText->text();
}

void BuilderPage::Picture1_MouseDown(int, int X)
{
    if (m_host.popupMenu)
        m_host.popupMenu(X <= m_stripText->x() ? QStringLiteral("MenuLiens") : QStringLiteral("MenuOps"));
}

void BuilderPage::ChooseLink(const QString& link)
{
    drawPicture1(link);
    if (const QString key = SelectedCondition(); !key.isEmpty())
        m_definition.setConditionLink(key, link);
}

void BuilderPage::ChooseOperator(const QString& label)
{
    if (!m_query)
        return;
    // Without an edition nothing changes. Otherwise the operator is set, the label is redrawn with
    // the condition's stored link, and the edition is stored.
    m_query->setTextOperateur(label);
    drawPicture1(m_definition.ConditionAt(SelectedCondition()).link);
    StoreConditionEdition();
}

void BuilderPage::Picture2_Click()
{
    hidePopupEditor();
    // The value column becomes current before any popup editor opens.
    m_conditionTree->setCol(QueryDefinition::ColValue);
    // A plain value is typed in the box; only list fields have an editor to pick from.
    if (m_query && !m_query->IsUserText())
        ShowPopupEdition(m_query.get(), window(), false);
}

// ---- columns, drags and copies ----

void BuilderPage::FitConditionColumns()
{
    FlexGridH* tree = m_conditionTree;
    tree->setColWidth(QueryDefinition::ColHidden, 0);
    // rest is the tree's width in twips less the three other columns and 17 pixels. For example,
    // with width 9000, link 495, field 3000 and operator 1005, and 17 pixels coming to 255 twips,
    // rest is 4245; a separator of 15 leaves 4230 for the value column.
    const int rest = PixelsToTwipsX(tree->width()) - tree->ColWidth(QueryDefinition::ColLink)
        - tree->ColWidth(QueryDefinition::ColField) - tree->ColWidth(QueryDefinition::ColOperator) - PixelsToTwipsX(17);
    // The grid adds its separator to a width given: the column, separator included, ends
    // 17 pixels short of the edge, clear of the scroll bar.
    tree->setColWidth(QueryDefinition::ColValue, std::max(0, rest - tree->core().SeparatorWidth()));
}

void BuilderPage::FlexGridH1_ColResize()
{
    m_conditionTree->raise();
    FitConditionColumns();
}

void BuilderPage::FlexGridH1_DragItem(const QString& ToKeyItem, int Shift)
{
    m_conditionTree->raise();
    const QString key = SelectedCondition();
    if (key.isEmpty())
        return;
    // The dragged item is the selected condition. With any shift state it is copied under the drop
    // row, otherwise moved there.
    if (Shift != 0)
        m_conditionTree->CopyFromItem(key, ToKeyItem);
    else
        // A drop on the row itself or on one of its sub-conditions is refused, silently.
        m_conditionTree->MoveItem(key, ToKeyItem);
}

void BuilderPage::FlexGridH1_RowCopy(const QString& FromKeyItem, QString& ToKeyItem)
{
    // The control asks for the copy's key through the reference: a fresh key is handed back, and
    // the definition copies the source condition's entry under it.
    ToKeyItem = QueryDefinition::NewConditionKey();
    m_definition.CopyConditionEntry(FromKeyItem, ToKeyItem);
}

// ---- the field tree and the field box on the conditions page ----

// With the editor open on a condition, the field clicked in the field tree becomes the
// condition's.
void BuilderPage::giveFieldToCondition()
{
    if (!ConditionPage() || !m_strip->isVisible())
        return;
    const QString path = m_fieldTree->ChampSelected();
    m_stripText->setText(path);
    // The value box is placed again only when the field actually changed, because the new field
    // may add or remove the list button. It keeps its left and reaches the strip's right edge.
    if (!setConditionField(path))
        return;
    const int left = m_valueBox->x();
    placeValueBox(left, m_strip->width() - left);
}

// A path typed in the field box: written into the row even when it names no field (the
// row then offers no operator and is left out of the query).
void BuilderPage::validateConditionField()
{
    const QString text = m_stripText->text();
    // The tree follows the typed text whether or not the text names one of its fields.
    m_fieldTree->setChampSelected(text);
    setConditionField(text);
}

// The selected condition takes another field, with no value and the field's first
// operator; false when it has that field already.
bool BuilderPage::setConditionField(const QString& path)
{
    const QString key = SelectedCondition();
    if (key.isEmpty() || path == m_definition.ConditionAt(key).fieldPath)
        return false;
    m_definition.setConditionField(key, path);
    // Passed empty, so SelectCondition reloads the edition from the grid selection, now built for
    // the new field.
    QString selected;
    SelectCondition(selected);
    if (m_query)
        m_query->setValue(Variant::null());
    if (m_query)
        ChooseOperator(m_query->TabOperateur().labels.value(0));
    return true;
}

bool BuilderPage::conditionEvent(QObject* watched, QEvent* event)
{
    if (watched == m_conditionTree->MSFlexGrid1()) {
        if (event->type() == QEvent::FocusIn)
            FlexGridH1_GotFocus();
    } else if (watched == m_strip) {
        // On the column page a strip press is not consumed and goes on to the strip itself.
        if (event->type() == QEvent::MouseButtonPress && ConditionPage()) {
            const auto* press = static_cast<QMouseEvent*>(event);
            Picture1_MouseDown(ButtonCode(press->button()), qRound(press->position().x()));
            return true;
        }
    } else if (watched == m_stripText && event->type() == QEvent::FocusIn) {
        // Focus in the field box makes the field column current in the tree and column 1 current
        // in the list. Signals are blocked so the list does not emit a selection change.
        m_conditionTree->setCol(QueryDefinition::ColField);
        if (m_columnList->currentRow() >= 0) {
            const QSignalBlocker quiet(m_columnList);
            m_columnList->setCurrentCell(m_columnList->currentRow(), 1);
        }
        m_stripText->selectAll();
    }
    return false;
}

} // namespace querywindow
