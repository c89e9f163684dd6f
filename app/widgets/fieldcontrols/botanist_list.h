#pragma once

// Botaniste: the editor control of botanist fields. A toolbar with a search box above a
// grid of collectors, one per row, the row carrying the collector's identifier. The field's
// value is one collector, or Null: a row the user picks sets it, and showing the value
// selects its row. The toolbar adds, edits and deletes collectors through the shared
// collector model, and F2 renames the current row's collector in place.
//
// Every control follows the shared model's events, so a collector created, changed or
// deleted anywhere shows at once in every open list. Binding again reloads the rows only
// when the field's list query changed or, for the full list, the number of collectors.

#include <QFrame>
#include <QPointer>

#include "editing/editor_control.h"
#include "editing/field.h"

class Cl_Collecteur;
class QAction;
class QLineEdit;
class QTableWidget;
class QToolBar;
class SearchCombo;
class cl_MSFlexgrid;
struct CollectorRow;

class Botaniste : public QFrame, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    explicit Botaniste(QWidget* parent = nullptr);
    ~Botaniste() override;

    // Binding nothing keeps the field bound so far.
    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override;
    Cl_Edition* ClParent() const override { return m_field; }
    // Selects the value's row and sets the buttons.
    void Refresh() override;
    // The identifiers of the selected rows joined by ",".
    QString SelectedItems() const override;

    cl_MSFlexgrid* clMsFlexGrid() const { return m_wrapper; }
    QToolBar* Toolbar1() const { return m_toolbar; }
    // The toolbar button of a key: "sup", "add", "edit", "delete" or "ct".
    QAction* Button(const QString& key) const;
    SearchCombo* SearchCombo1() const { return m_search; }
    QTableWidget* MSFlexGrid1() const { return m_grid; }
    QLineEdit* Text2() const { return m_renameEdit; }
    // The list query whose rows the grid holds; "-1" until the first load.
    QString LoadedQuery() const { return m_loadedQuery; }

    // Runs the command of a toolbar button (by key); a disabled button does nothing.
    void Toolbar1_ButtonClick(QAction* button);

signals:
    // The row selection changed, or a collector was edited from the toolbar.
    void Refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadList();
    void FillRow(int row, const CollectorRow& record);
    void selectionChanged();
    void enableButtons(bool edit);
    // Shows the current row's cell of column 0 through the rename box.
    void startRename();
    void endRename();
    void hideRename();
    void focusMoved(QWidget* old, QWidget* now);
    void layoutParts();

    void LsBotanistes_Change(qint32 IDBotaniste);
    void LsBotanistes_Delete(qint32 IDItem);
    void LsBotanistes_Refresh(bool Redraw);

    QPointer<Cl_Edition> m_field;
    QPointer<Cl_Collecteur> m_model;
    QToolBar* m_toolbar;
    SearchCombo* m_search;
    QTableWidget* m_grid;
    QLineEdit* m_renameEdit;
    cl_MSFlexgrid* m_wrapper;
    QString m_loadedQuery = QStringLiteral("-1");
    bool m_imagesTaken = false;
    // Set while the control itself selects rows: only the user's choices write the value.
    bool m_showing = false;
    bool m_renaming = false;
};
