#pragma once

// The record editor's in-place editors: over the value cell of the current field row of the
// field grid, the text editor of a user-text field or the search list of any other field
// (a link field has none), and the field button at the cell's right end, which opens the
// pop-up editor. Two tab stops on either side of the text editor, out of the user's way,
// turn Tab and Shift+Tab into a move to the next or previous field.

#include <QObject>

class Cl_Edition;
class QLineEdit;
class QToolButton;
class SearchCombo;
class UserText;

namespace recordeditor {

class RecordFieldGrid;

class RecordInplaceEditors : public QObject
{
    Q_OBJECT

public:
    // The editors live on the grid's viewport; the tab stops on the window.
    RecordInplaceEditors(RecordFieldGrid* grid, QWidget* window);

    UserText* text() const { return m_text; }
    SearchCombo* list() const { return m_list; }
    QToolButton* fieldButton() const { return m_fieldButton; }
    QLineEdit* tabStopBefore() const { return m_tabBefore; }
    QLineEdit* tabStopAfter() const { return m_tabAfter; }

    // Hides the two value editors; the field button stays as it is.
    void hideValueEditors();
    // Hides the value editors and the field button.
    void hideAll();
    // Lays the value editors and the field button over the value cell of the row; the text
    // editor leaves the room of the cell's thumbnail.
    void place(int row);
    // Keeps a shown value editor over the value cell of the row once the row changed height.
    void followRow(int row);
    // The field that a shown value editor edits; null when none is shown.
    Cl_Edition* editedField() const;
    // Opens the editor of the field over the row's value cell, then the field button.
    void open(Cl_Edition& field, int row);
    // What the list shows of a field's value: a refused entry as typed, nothing for Null.
    static QString DisplayedValue(Cl_Edition& field);

signals:
    // A tab stop took the focus: before the text editor, or after it.
    void tabStopEntered(bool before, Qt::FocusReason reason);
    // The text editor took the focus.
    void textEntered();
    void fieldButtonPressed();
    // The list's refusal of a typed text appeared or went.
    void refusalChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEditor(QWidget* editor, int row, int lessWidth);

    RecordFieldGrid* m_grid;
    UserText* m_text;
    // The text editor's line and frame as plain widgets: their events may come while the
    // grid that holds them is being destroyed, when they are no text editor any more.
    QWidget* m_textFrame;
    QLineEdit* m_textLine;
    SearchCombo* m_list;
    QToolButton* m_fieldButton;
    QLineEdit* m_tabBefore;
    QLineEdit* m_tabAfter;
    // A Tab or Shift+Tab in the text editor is being handled.
    bool m_tabPressed = false;
};

} // namespace recordeditor
