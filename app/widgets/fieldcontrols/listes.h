#pragma once

// Listes: the editor control of the two list field types. A check list (type 11) shows
// its items with check boxes, and the ticked items make the value ("Mauvais;Bon"); a
// single list (type 12) shows them in columns, and the chosen item's text is the value.
// Above the list a toolbar holds the entry commands and a search box bound to the same
// field; on a check list the right button opens a menu that ticks all, none or the
// inverse. The control writes every choice straight into the field's value; the field
// then calls Refresh, which shows the stored value again.

#include <QFrame>
#include <QPointer>

#include "editing/editor_control.h"
#include "editing/field.h"

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SearchCombo;

class Listes : public QFrame, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    // The data role of column 0 that holds an item's key: its row in the item table
    // followed by "-item".
    static constexpr int KeyRole = Qt::UserRole;

    explicit Listes(QWidget* parent = nullptr);
    ~Listes() override;

    // Binding nothing keeps the field bound so far.
    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override;
    Cl_Edition* ClParent() const override { return m_field; }
    void Refresh() override;

    QToolBar* Toolbar1() const { return m_toolbar; }
    // The toolbar button of a key: "sup", "add", "edit", "delete", "up", "down",
    // "selall", "selinv" or "ct"; null for another key.
    QAction* Button(const QString& key) const;
    SearchCombo* SearchCombo1() const { return m_search; }
    QTreeWidget* ListView1() const { return m_list; }
    QMenu* MenuCheck() const { return m_menuCheck; }
    // The check menu's entries 0 to 2.
    QAction* mnucheck(int index) const;
    // Runs an entry of the check menu: 0 ticks all, 1 none, 2 the inverse. Another
    // index does nothing.
    void mnucheck_Click(int index);

    // Runs the command of a toolbar button (by its key, letter case aside); a disabled
    // button does nothing.
    void Toolbar1_ButtonClick(QAction* button);
    // Selects the first item, in list order, whose text begins with text (letter case
    // aside); none when no item does.
    void SelectItem(const QString& text);
    // Moves the selected item one place up or down. Its row in the field's items moves
    // with it, and each item's key keeps naming the row that holds its text.
    void MoveSelected(bool up);

signals:
    // An entry command asks the field first (ModeEdit 1 add, 0 edit, -1 delete); a
    // listener that sets Cancel stops it. Connect directly.
    void Edit(qint16& ModeEdit, bool& Cancel);
    // An entry command changed the field's items or value.
    void Refreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isCheckList() const;
    void FillList();
    void EnableButtons();
    QString CheckedText() const;
    // The texts of every item, or of the unticked ones, in list order, each followed by
    // ";", trimmed of blanks and ";" at both ends.
    enum class Which { All, Unticked };
    QString joinedItems(Which which) const;
    QTreeWidgetItem* itemOfKey(const QString& key) const;
    void itemClicked(QTreeWidgetItem* item);
    QTreeWidgetItem* selectedItem() const;
    // Raises Edit for an entry command; true when the command goes on to the descriptors.
    bool askField(qint16 mode);
    void entryCommand(qint16 mode, const QString& selected);
    void deleteCommand(const QString& selected);
    void itemTicked(QTreeWidgetItem* item, int column);
    void headerClicked(int column);
    void focusMoved(QWidget* old, QWidget* now);
    void layoutParts();
    void layoutSearch();

    QPointer<Cl_Edition> m_field;
    QToolBar* m_toolbar;
    SearchCombo* m_search;
    QTreeWidget* m_list;
    QMenu* m_menuCheck;
    bool m_imagesTaken = false;
    bool m_sorted = true;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_sortColumn = 0;
};
