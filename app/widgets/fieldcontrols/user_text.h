#pragma once

// UserText: the editor control of every field type without a control of its own (labels,
// coordinates, texts, booleans, numbers, dates, image files, memos and unknown types).
// It shows the field in a one-line box, turns what the user types into the field's value
// and offers per type a few keys and buttons: a toggle for booleans, a date menu for
// dates, a file dialog for images.

#include <array>

#include <QFrame>
#include <QPointer>

#include "editing/editor_control.h"
#include "editing/field.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

class UserText : public QFrame, public EditorControl
{
    Q_OBJECT
    Q_INTERFACES(EditorControl)

public:
    explicit UserText(QWidget* parent = nullptr);
    ~UserText() override;

    void setClParent(Cl_Edition* field) override;
    void releaseClParent() override { m_field = nullptr; }
    Cl_Edition* ClParent() const override { return m_field; }
    void Refresh() override;

    QLineEdit* Text1() const { return m_text; }
    QLabel* Label1() const { return m_label; }
    QToolButton* Picture1() const { return m_browse; }
    QToolButton* Picture2() const { return m_menuButton; }
    QMenu* MenuDate() const { return m_menuDate; }
    // The date menu's entries 0 to 7 (1 and 5 are separators).
    QAction* mnudate(int index) const { return m_mnudate.at(std::size_t(index)); }
    // Runs an entry of the date menu; 8 and 9 move the date one day back and forth.
    void mnudate_Click(int index);

signals:
    // Raised first on every key press in the box; a listener that sets key to 0 keeps
    // the key from the control and the box.
    void KeyDown(int& key, Qt::KeyboardModifiers shift);
    // The browse button was pressed and did its work.
    void Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TypeChamp type() const;
    void layoutParts();
    void textChanged();
    // True when the key was taken by the control.
    bool keyDown(int key, Qt::KeyboardModifiers shift);
    void setBoolean(const QString& value);
    void toggleBoolean();
    void gotFocus();
    void browsePressed(Qt::MouseButton button);
    void menuPressed(Qt::MouseButton button);
    void moveDate(int days);
    void setTextColour(const QColor& colour);

    QPointer<Cl_Edition> m_field;
    bool m_busy = false;
    QLineEdit* m_text;
    QLabel* m_label;
    QToolButton* m_browse;
    QToolButton* m_menuButton;
    QMenu* m_menuDate;
    std::array<QAction*, 8> m_mnudate{};
};
