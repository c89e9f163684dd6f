#pragma once

// Form4: the program's one bulk-replace dialog. It works for the query window that
// linked it last: it lists the fields of that window's module, lets the user give some
// of them a new value with an operator (replace, add in front, append, the four
// arithmetic ones and their reverses, or the valid taxon), and runs one UPDATE on the
// records selected in the window's result grid, or on every unlocked record of the
// module when none is selected. Values are typed in the field editors: UserText in place
// for plain fields, the shared pop-up editor for the others. A row takes part exactly
// when its value text is not empty.
//
// The dialog is modeless, owned by the main window, made on first use through the
// program's bulk-replace service (BulkReplaceService).

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

#include "editing/field.h"
#include "query/components/core/bulk_replace_sql.h"
#include "query/components/result_grid.h"
#include "registry/window_services.h"

class Cl_Editions;
class QAction;
class QLabel;
class QMenu;
class QTableWidget;
class QWidget;
class UserText;

class Form4 : public QDialog
{
    Q_OBJECT

public:
    explicit Form4(QWidget* owner = nullptr);
    ~Form4() override;

    // Links the dialog to a query window and shows its module's fields (kept when the
    // module is the one shown). Null changes nothing.
    void LinkForm1(windows::QueryWindow* window);
    // The SET item of the current field for a value and an operator marker kept apart
    // from it; the field's own value when the text is empty. Empty without a field.
    QString SQLEdition(const QString& value, const QString& marker = QString());
    // The field's change: writes the row's text, or refuses the change when the field
    // gives no SET item.
    void Query_Change(bool& Cancel);
    // Works on the grid's current row: marks its caption and makes its field current.
    void SelectRow();
    void ShowOperatorMenu();
    void EditValue();
    // The operator menu's entry k chosen for the current row.
    void mnuordre_Click(int k);
    // The statement of the rows that take part, over the grid's selection.
    query::ReplaceStatement PendingStatement() const;
    // Runs the replacement: asks, updates, reports the count.
    void Replace();

    QTableWidget* MSFlexGrid1() const { return m_grid; }
    UserText* UserText1() const { return m_userText; }
    QLabel* Label1(int index) const { return m_labels.at(std::size_t(index)); }
    QMenu* MenuOrdre() const { return m_menu; }
    QAction* mnuordre(int index) const { return m_entries.at(std::size_t(index)); }
    QString NomModule() const { return m_module; }
    Cl_Edition* Query() const { return m_query; }
    Requete* ObjQuery() const { return m_objQuery; }
    // The operator of a grid row (from 1).
    int RowData(int row) const;
    void setRowData(int row, int op);
    // Grid rows counted as the dialog counts them: row 0 is the header.
    int Rows() const;
    int currentRow() const;
    void setCurrentCell(int row, int column);
    QString TextMatrix(int row, int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setQuery(Cl_Edition* field);
    void refreshCaption();
    void resetLabels();
    void setText(int row, int column, const QString& text);
    Cl_Edition* fieldOfRow(int row) const;

    QTableWidget* m_grid;
    UserText* m_userText;
    QWidget* m_panel;
    std::array<QLabel*, 2> m_labels{};
    QMenu* m_menu;
    std::array<QAction*, 10> m_entries{};

    windows::QueryWindow* m_link = nullptr;
    QPointer<QWidget> m_linkWidget;
    QPointer<Requete> m_objQuery;
    QPointer<Cl_Edition> m_query;
    QString m_module;
    std::shared_ptr<Cl_Editions> m_fields;
    std::vector<int> m_ops;
};

// The bulk-replace service of the program: the one dialog, made on first use, owned by
// the main window.
class BulkReplaceService : public windows::BulkReplace
{
public:
    ~BulkReplaceService() override;
    void setOwner(QWidget* owner) { m_owner = owner; }
    // The dialog, made hidden when there is none.
    Form4* Dialog();
    // The dialog when one is made; null otherwise.
    Form4* DialogIfLoaded() const { return m_dialog; }
    void HideBulkReplace() override;

private:
    QPointer<QWidget> m_owner;
    QPointer<Form4> m_dialog;
};

// The installed service's dialog, made on first use; null when no service is installed.
Form4* BulkReplaceDialog();
