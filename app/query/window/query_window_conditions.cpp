// The window's side of its builder page: the page built over the window's query, its
// requests answered with the window's menus and toolbar, and the entry points that reach it.

#include "query/window/query_window.h"

#include <QCursor>
#include <QMenu>
#include <QToolBar>

#include "query/window/builder_page.h"
#include "query/window/query_menus.h"
#include "widgets/fieldcontrols/control_toolbar.h"

// Builds the page over the module tree and the query definition, and gives it a BuilderHost whose
// callbacks answer its requests with this window's toolbar, menus and record toolbar. Every other
// method in this file forwards to m_builder, so this must run before any of them.
void Form1::buildBuilderPage()
{
    querywindow::BuilderHost host;
    host.statesChanged = [this] { SetToolbarStates(); };
    host.popupMenu = [this](const QString& menu) {
        // A menu name the menus object does not know yields no menu, and then no popup is shown.
        if (QMenu* popup = m_menus->Menu(menu))
            popup->popup(QCursor::pos());
    };
    host.operatorsChanged = [this](const QStringList& labels) { showOperators(labels); };
    // The page's sort index ticks only the matching "mnusort" entry, and then the column menu is
    // prepared again for the newly selected column.
    host.columnSelected = [this](int sortIndex) {
        m_menus->TickOnly(QStringLiteral("mnusort"), sortIndex);
        PrepareColumnMenu();
    };
    host.addField = [this] {
        // Adding a field presses the record toolbar's "add" button as a click would; with no
        // toolbar or no such button, nothing happens.
        if (QAction* add = ToolbarButton(m_recordToolbar, QStringLiteral("add")))
            tbform1_ButtonClick(add);
    };
    m_builder = new querywindow::BuilderPage(this, m_cbModule, m_definition, std::move(host));
    // The page's widgets are cached in this window's members, so the rest of the window reaches
    // them without going through the page.
    m_vslider = m_builder->VSlider();
    m_pageTabs = m_builder->TabStrip1();
    m_columnList = m_builder->MSFlexGrid1();
    m_editorStrip = m_builder->Picture1();
    m_conditionTree = m_builder->FlexGridH1();
}

// The operator popup lists the selected condition's operators.
void Form1::showOperators(const QStringList& labels)
{
    const QString ops = QStringLiteral("mnuOp");
    m_menus->Trim(ops, 1);
    // Entry 0 is kept and blanked, so an empty list leaves one blank entry rather than the
    // previous condition's operator.
    Entry(ops, 0)->setText(QString());
    for (int i = 0; i < labels.size(); ++i) {
        // Entry 0 takes the first label and each later label gets an appended entry; for labels
        // "=", "<>", "LIKE", the menu ends with entry 0 showing "=" followed by two appended
        // entries.
        QAction* entry = i == 0 ? Entry(ops, 0) : m_menus->Append(ops, QStringLiteral("MenuOps"), labels[i]);
        entry->setText(labels[i]);
        entry->setVisible(true);
        entry->setChecked(false);
    }
}

QWidget* Form1::Frame1() const
{
    return m_builder;
}

QLineEdit* Form1::Text2() const
{
    return m_builder->Text2();
}

void Form1::MSFlexGrid1_SelChange()
{
    m_builder->MSFlexGrid1_SelChange();
}

void Form1::MSFlexGrid1_DblClick()
{
    m_builder->MSFlexGrid1_DblClick();
}

void Form1::CbModule1_ChampClick()
{
    m_builder->CbModule1_ChampClick();
}

void Form1::CbModule1_ChampCheck(const QString& Path)
{
    m_builder->CbModule1_ChampCheck(Path);
}

bool Form1::Text2_Validate()
{
    return m_builder->Text2_Validate();
}

void Form1::fitConditionColumns()
{
    m_builder->FitConditionColumns();
}

void Form1::SelectCondition(QString& Key)
{
    m_builder->SelectCondition(Key);
}

void Form1::StoreConditionEdition()
{
    m_builder->StoreConditionEdition();
}

void Form1::mnulien_Click(int Index)
{
    // An index with no entry in the menu is ignored; the page receives the link by the entry's
    // text, not by its index.
    if (const QAction* entry = Entry(QStringLiteral("mnulien"), Index))
        m_builder->ChooseLink(entry->text());
}

void Form1::mnuOp_Click(int Index)
{
    if (const QAction* entry = Entry(QStringLiteral("mnuOp"), Index))
        m_builder->ChooseOperator(entry->text());
}

void Form1::Picture2_Click()
{
    m_builder->Picture2_Click();
}

std::shared_ptr<Cl_Edition> Form1::Query() const
{
    return m_builder->Query();
}

QString Form1::LastConditionKey() const
{
    return m_builder->LastConditionKey();
}

SearchCombo* Form1::SearchCombo1() const
{
    return m_builder->SearchCombo1();
}

QWidget* Form1::Picture2() const
{
    return m_builder->Picture2();
}

QString Form1::Picture1Link() const
{
    return m_builder->Picture1Link();
}

QString Form1::Picture1Operator() const
{
    return m_builder->Picture1Operator();
}
