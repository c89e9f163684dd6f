// The record toolbar while the query window is active: the states of its buttons and
// drop-down entries, and the commands they run.

#include <optional>

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "common/list_helpers.h"
#include "common/messages.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/list_items.h"
#include "editing/value_text.h"
#include "images/controls/thumbnails.h"
#include "mapview/control/cartographie.h"
#include "mapview/control/form3.h"
#include "models/model_services.h"
#include "platform/db/error.h"
#include "query/components/module_field_tree.h"
#include "query/components/result_grid.h"
#include "query/components/tree_grid.h"
#include "query/window/query_file.h"
#include "query/window/query_window.h"
#include "query/window/result_views.h"
#include "registry/module_names.h"
#include "registry/module_registry.h"
#include "registry/properties.h"
#include "registry/record_deletion.h"
#include "registry/record_lookups.h"
#include "registry/window_services.h"
#include "widgets/fieldcontrols/control_toolbar.h"

namespace {

const QString kQueryPage = QStringLiteral("query");
const QString kRequete = QStringLiteral("Requête");
using registry::kIndividus;

// What the states depend on, read when they are set.
struct ToolbarInputs
{
    bool run = false;
    bool queryPage = false;
    int conditionRow = -1;
    int columnRow = -1;
    int resultRow = 0;
    QString module;
};

enum class Property { Pressed, Visible, Enabled, DropDown, Text };

using Rule = std::optional<QVariant> (*)(const ToolbarInputs&);

// One state of a button (menu null) or of a drop-down entry of the button menu; a rule
// that answers nothing keeps the state as it is.
struct ToolbarState
{
    const char* key;
    const char* menu;
    Property property;
    Rule rule;
};

std::optional<QVariant> always(bool value)
{
    return QVariant(value);
}

std::optional<QVariant> inDesign(const ToolbarInputs& in, const QVariant& value)
{
    return in.run ? std::nullopt : std::optional<QVariant>(value);
}

std::optional<QVariant> inRun(const ToolbarInputs& in, const QVariant& value)
{
    return in.run ? std::optional<QVariant>(value) : std::nullopt;
}

bool deleteEnabled(const ToolbarInputs& in)
{
    if (in.run)
        return in.resultRow >= 1;
    return in.queryPage ? in.conditionRow >= 0 : in.columnRow >= 1;
}

std::optional<QVariant> conditionEntry(const ToolbarInputs& in)
{
    return inDesign(in, in.queryPage);
}

std::optional<QVariant> columnEntry(const ToolbarInputs& in)
{
    return inDesign(in, !in.queryPage);
}

std::optional<QVariant> resultRowShown(const ToolbarInputs& in)
{
    return inRun(in, in.resultRow >= 1);
}

const ToolbarState kToolbarStates[] = {
    {"mode", nullptr, Property::Pressed, [](const ToolbarInputs& in) { return always(!in.run); }},
    {"add", nullptr, Property::Visible, [](const ToolbarInputs& in) { return always(!in.run); }},
    {"up", nullptr, Property::Visible, [](const ToolbarInputs& in) { return always(!in.run); }},
    {"down", nullptr, Property::Visible, [](const ToolbarInputs& in) { return always(!in.run); }},
    {"save", nullptr, Property::Visible, [](const ToolbarInputs&) { return always(true); }},
    {"delete", nullptr, Property::Visible, [](const ToolbarInputs&) { return always(true); }},
    {"edit", nullptr, Property::Visible, [](const ToolbarInputs& in) { return always(in.run); }},
    {"print", nullptr, Property::Visible, [](const ToolbarInputs&) { return always(false); }},
    {"add", nullptr, Property::DropDown, [](const ToolbarInputs&) { return always(true); }},
    {"edit", nullptr, Property::Enabled, resultRowShown},
    {"delete", nullptr, Property::Enabled, [](const ToolbarInputs& in) { return always(deleteEnabled(in)); }},
    {"print", nullptr, Property::Enabled, resultRowShown},
    {"insertquery", "add", Property::Visible, conditionEntry},
    {"addchild", "add", Property::Visible, conditionEntry},
    {"addbrother", "add", Property::Visible, conditionEntry},
    {"sep", "add", Property::Visible, conditionEntry},
    {"insertmap", "add", Property::Visible, conditionEntry},
    {"insertselect", "add", Property::Visible, columnEntry},
    {"insertbase", "add", Property::Visible, columnEntry},
    {"insertbase", "add", Property::Text,
     [](const ToolbarInputs& in) { return inDesign(in, QStringLiteral("depuis la base ") + in.module); }},
    {"sep2", "add", Property::Visible, columnEntry},
    {"down", nullptr, Property::Enabled, [](const ToolbarInputs& in) { return inDesign(in, deleteEnabled(in)); }},
    {"up", nullptr, Property::Enabled, [](const ToolbarInputs& in) { return inDesign(in, deleteEnabled(in)); }},
};

QAction* menuEntry(QAction* button, const QString& key)
{
    if (!button || !button->menu())
        return nullptr;
    for (QAction* entry : button->menu()->actions()) {
        if (entry->objectName() == key)
            return entry;
    }
    return nullptr;
}

void apply(QToolBar& toolbar, QAction& target, Property property, const QVariant& value)
{
    switch (property) {
    case Property::Pressed:
        target.setCheckable(true);
        target.setChecked(value.toBool());
        break;
    case Property::Visible:
        target.setVisible(value.toBool());
        break;
    case Property::Enabled:
        target.setEnabled(value.toBool());
        break;
    case Property::DropDown:
        if (auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(&target)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
        break;
    case Property::Text:
        target.setText(value.toString());
        break;
    }
}

QString currentTabKey(const QTabBar* strip)
{
    const int index = strip->currentIndex();
    return index < 0 ? QString() : strip->tabData(index).toString();
}

// The command of a toolbar key in a mode and on a page.
enum class When { Any, Run, Design, QueryPage, FieldsPage };

} // namespace

QString Form1::builderPage() const
{
    return currentTabKey(m_pageTabs);
}

QString Form1::resultView() const
{
    return m_views->CurrentKey();
}

void Form1::SetToolbarStates()
{
    QToolBar* toolbar = m_recordToolbar;
    if (!toolbar)
        return;
    ToolbarInputs in;
    in.run = m_modeRun;
    in.queryPage = builderPage() == kQueryPage;
    // An empty tree still has a row number: no condition there is no current row.
    in.conditionRow = m_conditionTree->SelectedItem().isEmpty() ? -1 : m_conditionTree->Row();
    in.columnRow = m_columnList->currentRow();
    in.resultRow = Requete1()->Row();
    in.module = NomModule();
    for (const ToolbarState& state : kToolbarStates) {
        QAction* target = ToolbarButton(toolbar, QString::fromUtf8(state.menu ? state.menu : state.key));
        if (state.menu)
            target = menuEntry(target, QString::fromUtf8(state.key));
        if (!target)
            continue;
        if (const std::optional<QVariant> value = state.rule(in))
            apply(*toolbar, *target, state.property, *value);
    }
}

void Form1::tbform1_ButtonClick(QAction* Button)
{
    if (!Button || m_busy)
        return;
    m_editorStrip->lower();
    const QString key = Button->objectName();
    const bool queryPage = builderPage() == kQueryPage;
    // The first row that fits the key, the mode and the page runs.
    const struct
    {
        const char* key;
        When when;
        void (Form1::*command)();
    } commands[] = {
        {"edit", When::Any, &Form1::editSelectedRecords},
        {"save", When::Any, &Form1::SaveQuery},
        {"add", When::QueryPage, &Form1::addChildCondition},
        {"add", When::FieldsPage, &Form1::addColumnOfTree},
        {"delete", When::Run, &Form1::deleteSelectedRecords},
        {"delete", When::QueryPage, &Form1::deleteCondition},
        {"delete", When::FieldsPage, &Form1::deleteColumnOfTree},
        {"up", When::QueryPage, &Form1::moveConditionUp},
        {"up", When::FieldsPage, &Form1::moveColumnUp},
        {"down", When::QueryPage, &Form1::moveConditionDown},
        {"down", When::FieldsPage, &Form1::moveColumnDown},
    };
    if (key == QLatin1String("mode")) {
        // The button holds its new state: pressed is the builder.
        setModeRun(!Button->isChecked());
        return;
    }
    if (key == QLatin1String("save"))
        SaveColumnWidths();
    for (const auto& command : commands) {
        if (key != QLatin1String(command.key))
            continue;
        const bool fits = command.when == When::Any || (command.when == When::Run && m_modeRun)
                          || (command.when == When::QueryPage && !m_modeRun && queryPage)
                          || (command.when == When::FieldsPage && !m_modeRun && !queryPage);
        if (!fits)
            continue;
        (this->*command.command)();
        break;
    }
    SetToolbarStates();
}

void Form1::tbform1_ButtonMenuClick(QAction* ButtonMenu)
{
    if (!ButtonMenu || m_busy)
        return;
    const QString key = ButtonMenu->objectName();
    if (key == QLatin1String("saveas"))
        SaveQueryAs();
    else if (key == QLatin1String("addchild"))
        addChildCondition();
    else if (key == QLatin1String("addbrother"))
        addBrotherCondition();
    else if (key == QLatin1String("insertquery"))
        insertSavedConditions();
    else if (key == QLatin1String("insertselect"))
        mnulsChamps_Click(0);
    else if (key == QLatin1String("insertbase"))
        mnulsChampsModule_Click(1);
    else if (key == QLatin1String("insertmap"))
        InsertRegionQuery();
    SetToolbarStates();
}

// ---- records of the result ----

void Form1::editSelectedRecords()
{
    if (windows::ShowObjectProperties(NomModule(), SelectedItems(), 0))
        Requete1()->RefreshSelectedItems();
}

void Form1::deleteSelectedRecords()
{
    if (!DeleteRecords(NomModule(), SelectedItems(), true))
        return;
    m_views->ClearResultStamp();
    const QString view = resultView();
    if (view == QLatin1String("picture")) {
        if (m_views->Thumbnails1())
            m_views->Thumbnails1()->Refresh();
    } else if (view == QLatin1String("map")) {
        setModeRun(true);
    } else if (m_definition.CountedRow > 0) {
        // The counts change: the query runs again, on the same row.
        const qint32 row = Requete1()->Row();
        SaveColumnWidths();
        setModeRun(true);
        Requete1()->setRow(row);
    } else {
        Requete1()->RefreshSelectedItems();
    }
}

// ---- conditions ----

void Form1::addChildCondition()
{
    addCondition(true);
}

void Form1::addBrotherCondition()
{
    addCondition(false);
}

void Form1::addCondition(bool child)
{
    if (builderPage() != kQueryPage)
        return;
    QString key = query::QueryDefinition::NewConditionKey();
    QString field = m_cbModule->ChampSelected();
    if (field.isEmpty())
        field = TabAddins.empty() ? kIndividus : TabAddins.front().NomModule;
    // The row takes its field's "=" ("Egale", "Inclus" on a module or a link), without a
    // value.
    m_definition.InsertCondition(m_conditionTree->SelectedItem(), child, key, QStringLiteral("ET"), field);
    fitConditionColumns(); // a deeper level takes room from the value column
    SelectCondition(key);
    StoreConditionEdition();
}

void Form1::deleteCondition()
{
    m_conditionTree->raise();
    const QString key = m_conditionTree->SelectedItem();
    if (key.isEmpty())
        return;
    // The sub-conditions go with it.
    m_definition.RemoveCondition(key);
    m_conditionTree->setSelectedItem(m_conditionTree->KeyRow(m_conditionTree->Row()));
}

void Form1::moveConditionUp()
{
    m_conditionTree->MoveRowItem(m_conditionTree->SelectedItem(), true);
}

void Form1::moveConditionDown()
{
    m_conditionTree->MoveRowItem(m_conditionTree->SelectedItem(), false);
}

// ---- columns ----

void Form1::addColumnOfTree()
{
    tickColumnOfTree(true);
}

void Form1::deleteColumnOfTree()
{
    tickColumnOfTree(false);
}

// The field selected in the field tree ticked or unticked as the user does: its column
// comes or goes.
void Form1::tickColumnOfTree(bool on)
{
    const QString path = m_cbModule->ChampSelected();
    if (path.isEmpty())
        return;
    m_cbModule->setChecked(path, on);
    CbModule1_ChampCheck(path);
    if (!on)
        MSFlexGrid1_SelChange();
}

void Form1::moveColumnUp()
{
    moveColumnRow(true);
}

void Form1::moveColumnDown()
{
    moveColumnRow(false);
}

void Form1::moveColumnRow(bool up)
{
    std::vector<query::ColumnRow>& columns = m_definition.Columns();
    const int rows = int(columns.size()) + 1;
    const int r = m_columnList->currentRow();
    if (r < 1 || r >= rows)
        return;
    const int target = up ? std::max(r - 1, 1) : std::min(r + 1, rows - 1);
    if (target == r)
        return;
    const query::ColumnRow moved = columns[std::size_t(r - 1)];
    columns.erase(columns.begin() + (r - 1));
    columns.insert(columns.begin() + (target - 1), moved);
    // The count mark goes with its row.
    int& counted = m_definition.CountedRow;
    if (counted == r)
        counted = target;
    else if (counted == target)
        counted = r;
    fillBuilder();
    m_columnList->setCurrentCell(target, 1);
}

// ---- saving under a new name ----

void Form1::SaveQueryAs()
{
    const bool wasBase = m_definition.BaseMode;
    // No longer the module's base window: its closing must not take the key of the base
    // window opened after it.
    if (m_file->SaveQueryAs() && wasBase)
        m_key = QString::number(NextSequence()) + QStringLiteral("-Form1");
}

// ---- saved queries ----

namespace {

// The picker of saved queries but the window's own: one list field over the properties.
std::unique_ptr<Cl_Editions> savedQueryPicker(TypeChamp type, const QString& module, qint32 ownID)
{
    auto page = std::make_unique<Cl_Editions>();
    page->Add(QStringLiteral("Nom de la Requête"), type, Variant::missing(),
              QStringLiteral("Sélectionnez les requêtes que vous souhaitez insérer"), QString(), true);
    page->Caption = QStringLiteral("Insérer des Requêtes");
    page->NomModule = module;
    const Cl_Editions::Field field = page->Item(0);
    if (!field)
        return nullptr;
    // The list's add, edit and delete commands hidden.
    field->setMenuFlags(0x8001C);
    field->ChpEdition()->SQLlsItems =
        SQLProperties(kRequete, QString(), true) + QStringLiteral(" AND [ID Prop]<>") + QString::number(ownID);
    return page;
}

} // namespace

void Form1::insertSavedConditions()
{
    const std::unique_ptr<Cl_Editions> page = savedQueryPicker(ct_lscheck, m_definition.QueryModule, m_file->QueryID());
    if (!page || models::CreateWizard(*page, 0, window()) != models::kWizardFinished)
        return;
    Cl_Edition& field = *page->Item(0);
    const QString chosen = editing::ValueText(field.value());
    QString w = m_definition.TextSQLWhere();
    const editing::ItemTable items = field.ListeItems();
    const int last = int(items.size()) - 1;
    for (int row = 1; row < editing::ItemRowCount(items); ++row) {
        // By name, letter case ignored; a name is never read as a pattern.
        if (!editing::CheckValueHolds(chosen, editing::ItemText(items, 0, row)))
            continue;
        qint32 id = editing::ItemText(items, last, row).toInt();
        QString objet;
        QString module;
        QString nom;
        QString text;
        if (id <= 0 || !PropertyByID(id, objet, module, nom, text, false) || text.isEmpty())
            continue;
        const QString separator = query::QueryDefinition::separator();
        const qsizetype at = text.indexOf(separator);
        if (at < 0)
            continue;
        w = ListAdd(w, text.mid(at + separator.size()), QStringLiteral("\r\n"));
    }
    setTextSQLWhere(w);
}

QString Form1::PickQuerySelect()
{
    const std::unique_ptr<Cl_Editions> page = savedQueryPicker(ct_lsitems, m_definition.QueryModule, m_file->QueryID());
    if (!page || models::CreateWizard(*page, 0, window()) != models::kWizardFinished)
        return QString();
    const qint32 id = editing::ChosenItemID(*page->Item(0));
    return id > 0 ? PropertiesText(id) : QString();
}

void Form1::mnulsChamps_Click(int Index)
{
    if (Index != 0)
        return;
    const QString text = PickQuerySelect();
    // A text without a line leaves the columns as they are.
    if (!text.trimmed().isEmpty())
        m_definition.setTextSQLSelect(text);
    setModeRun(m_modeRun);
}

// ---- region of a map ----

void Form1::InsertRegionQuery(const Cl_Editions* region)
{
    if (!region) {
        // The map's region dialog, over the world with the points hidden, ready to draw.
        Form3& dialog = Form3::instance();
        dialog.setWindowTitle(QString::fromUtf8("Créer une requête région"));
        dialog.setWindowModality(Qt::ApplicationModal);
        Cartographie* map = dialog.Cartographie1();
        map->setPointVisible(false);
        map->setModeAddRegion(true);
        map->LoadCarte(0, 0, 0);
        dialog.TabRegion.reset();
        dialog.exec();
        // The dialog is a window of its own. Where no window manager hands the activation
        // back as it closes, this window would stay inactive, deaf to the record toolbar: a
        // click on "Mode" would only activate it. It takes the activation back itself.
        activateWindow();
        if (!dialog.TabRegion)
            return;
        region = dialog.TabRegion.get();
    }
    // West, north, east and south, as the user left them.
    double edges[4] = {};
    for (int i = 0; i < 4; ++i) {
        const Cl_Editions::Field field = region->Item(i);
        edges[i] = field ? field->value().toDouble() : 0;
    }
    // The field whose points the map shows, else the first locality field.
    QString path = m_definition.MapFieldPath.trimmed();
    if (path.isEmpty())
        path = ListItem(m_cbModule->LsChampsType(ct_lslocalites), 1, QStringLiteral(";"));
    const struct
    {
        const char* column;
        const char* op;
        double value;
    } lines[] = {
        {"LongDD", ">", edges[0]},
        {"LatDD", "<", edges[1]},
        {"LongDD", "<", edges[2]},
        {"LatDD", ">", edges[3]},
    };
    QString conditions;
    for (int i = 0; i < 4; ++i) {
        const auto& line = lines[i];
        // Coordinates are written with "." whatever the regional settings.
        conditions += QString(i, QLatin1Char('\t')) + QStringLiteral("ET\t") + path + QLatin1Char('.')
                      + QLatin1String(line.column) + QLatin1Char('\t') + QLatin1String(line.op) + QLatin1Char('\t')
                      + QString::number(line.value, 'g', 15) + QStringLiteral("\r\n");
    }
    conditions = TrimRightChar(conditions, QStringLiteral("\r\n"));
    setTextSQLWhere(ListAdd(m_definition.TextSQLWhere(), conditions, QStringLiteral("\r\n")));
}
