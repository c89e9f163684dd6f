#pragma once

// The query window's builder page "Frame1": the module's field tree CbModule1 on the left,
// the splitter bar VSlider, and the pages of TabStrip1: "fields" shows the column list
// MSFlexGrid1 (caption, sort cell, count mark), "query" the condition tree FlexGridH1.
// Over a row of either grid it opens its editor strip Picture1: the caption box Text2 over
// a column caption; over a condition the field box Text2, the value box SearchCombo1 with
// the list button Picture2, and the link word and the operator drawn between them. The
// field editor Query follows the selected condition.
//
// The page edits the window's query::QueryDefinition; the window's menus and toolbar stay
// the window's, reached through the hooks of BuilderHost.

#include <functional>
#include <memory>

#include <QMetaObject>
#include <QWidget>

class CbModule;
class Cl_Edition;
class FlexGridH;
class QFrame;
class QLabel;
class QLineEdit;
class QTabBar;
class QTableWidget;
class SearchCombo;
class SplitterBar;

namespace query {
class QueryDefinition;
}

namespace querywindow {

// What the page asks of the window that holds it.
struct BuilderHost
{
    // The toolbar's button states follow the page and its selections.
    std::function<void()> statesChanged;
    // Pops up one of the window's menus at the pointer: "MenuSort", "MenuLiens", "MenuOps".
    std::function<void(const QString& menu)> popupMenu;
    // The selected condition's operators, for the operator popup.
    std::function<void(const QStringList& labels)> operatorsChanged;
    // A column list row became current: its sort entry (0 none, 1 "Croissant", 2
    // "Décroissant") is to be ticked.
    std::function<void(int sortIndex)> columnSelected;
    // A double click in the field tree: the toolbar's "add".
    std::function<void()> addField;
};

class BuilderPage : public QWidget
{
    Q_OBJECT

public:
    // The page adopts the field tree whose paths the definition works on.
    BuilderPage(QWidget* parent, CbModule* fieldTree, query::QueryDefinition& definition, BuilderHost host);
    ~BuilderPage() override;

    // Empties both grids and sets their columns, as a new window shows them.
    void Reset();
    // The grids show the definition again.
    void Fill();
    // Lays the parts out over the page's size.
    void Layout();
    // Hides the editor strip.

    // "fields" or "query".
    QString CurrentPage() const;
    bool ConditionPage() const;
    void TabStrip1_Click();

    // The column list.
    void MSFlexGrid1_SelChange();
    // A press on a cell (row and column of the grid): a right press on a caption opens the
    // caption editor over it, a press on a sort cell offers the sort orders.
    void MSFlexGrid1_MouseDown(Qt::MouseButton Button, int row, int col);
    // Puts the count mark on the current row, or takes it away.
    void MSFlexGrid1_DblClick();
    void CbModule1_ChampClick();
    void CbModule1_ChampCheck(const QString& Path);
    // Leaving the editor strip's box: true (cancel) keeps it open on a caption refused.
    bool Text2_Validate();

    // The condition tree: a press on a row opens the editor strip over it; its popups
    // choose the link word and the operator; drops move or copy conditions.
    void FlexGridH1_MouseDown(int Button, int Shift, double X, double Y);
    // Enter and F2 act as a right press.
    void FlexGridH1_KeyDown(int KeyCode, int Shift);
    void FlexGridH1_GotFocus();
    // Column 3 takes the width the others leave, less 17 pixels; column 4 stays hidden.
    void FlexGridH1_ColResize();
    // Shift, Ctrl or Alt copy the selected condition under the target, else it moves there.
    void FlexGridH1_DragItem(const QString& ToKeyItem, int Shift);
    void FlexGridH1_RowCopy(const QString& FromKeyItem, QString& ToKeyItem);
    // A press left of the field box offers the link words, right of it the operators.
    void Picture1_MouseDown(int Button, int X);
    // The link word and the operator label chosen in their popups.
    void ChooseLink(const QString& link);
    void ChooseOperator(const QString& label);
    void Picture2_Click();
    void Query_Change();
    // The field editor made to describe the row Key (empty: the selected row, which Key
    // receives).
    void LoadConditionEdition(QString& Key);
    // As LoadConditionEdition, the row selected and the operator popup rebuilt.
    void SelectCondition(QString& Key);
    void StoreConditionEdition();
    // The selected condition row; empty when none.
    QString SelectedCondition() const;
    // Column 3 of the condition tree takes the width the others leave.
    void FitConditionColumns();

    std::shared_ptr<Cl_Edition> Query() const { return m_query; }
    QString LastConditionKey() const { return m_lastConditionKey; }
    // The link word and the operator label the strip shows.
    QString Picture1Link() const;
    QString Picture1Operator() const;

    // The parts.
    CbModule* CbModule1() const { return m_fieldTree; }
    SplitterBar* VSlider() const { return m_vslider; }
    QTabBar* TabStrip1() const { return m_pageTabs; }
    QTableWidget* MSFlexGrid1() const { return m_columnList; }
    FlexGridH* FlexGridH1() const { return m_conditionTree; }
    QFrame* Picture1() const { return m_strip; }
    QLineEdit* Text2() const { return m_stripText; }
    SearchCombo* SearchCombo1() const { return m_valueBox; }
    QWidget* Picture2() const { return m_listButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildConditionEditor();
    bool conditionEvent(QObject* watched, QEvent* event);
    void conditionPress(int Button, bool onRow);
    void openConditionEditor(int c);
    void placeValueBox(int left, int width);
    void drawPicture1(const QString& link);
    void giveFieldToCondition();
    void validateConditionField();
    bool setConditionField(const QString& path);

    query::QueryDefinition& m_definition;
    BuilderHost m_host;
    CbModule* m_fieldTree;
    SplitterBar* m_vslider;
    QTabBar* m_pageTabs;
    QTableWidget* m_columnList;
    FlexGridH* m_conditionTree;
    // The editor strip and its parts.
    QFrame* m_strip;
    QLineEdit* m_stripText;
    SearchCombo* m_valueBox = nullptr;
    QWidget* m_listButton = nullptr;
    QLabel* m_linkText = nullptr;
    QLabel* m_operatorText = nullptr;
    // The field editor of the selected condition.
    std::shared_ptr<Cl_Edition> m_query;
    QMetaObject::Connection m_queryLink;
    QString m_lastConditionKey;
};

} // namespace querywindow
