#pragma once

// SearchCombo: a search-as-you-type box for one field. The user types part of a name and
// presses Enter (or leaves the box); the control looks the text up by the field's type
// (the items of a list field, collectors, localities, taxa) and writes the match into the
// field. Several matches after Enter drop a list down right under the box to pick from.
// A text that finds nothing never wipes a stored value: it stays in the box and the field
// refuses it (Cl_Edition::Refusal) until a text that finds something, the stored value
// typed again, or Escape, which brings the stored value back into the box.

#include <QColor>
#include <QFrame>
#include <QPointer>

#include "editing/field.h"

class QComboBox;
class QLineEdit;

class SearchCombo : public QFrame
{
    Q_OBJECT

public:
    explicit SearchCombo(QWidget* parent = nullptr);

    Cl_Edition* Query() const { return m_query; }
    void setQuery(Cl_Edition* field) { m_query = field; }
    QString Text() const;
    void setText(const QString& text);
    bool Locked() const;
    void setLocked(bool locked);
    // True for a fixed single border, false for none.
    bool BorderStyle() const;
    void setBorderStyle(bool single);
    // The text box's background; setting it colours the list and the control as well.
    // The panels and plug-ins that place the box use it.
    QColor backcolor() const;
    void setBackcolor(const QColor& colour);
    void SelectAll();

    QLineEdit* Text1() const { return m_text; }
    QComboBox* Combo4() const { return m_combo; }
    // "VALIDATEOK" from an Enter until the next other key.
    QString Tag() const { return m_tag; }

signals:
    // An entry of the list was picked and written into the field.
    void Click();
    // The field's refusal of the typed text was set or taken back.
    void RefusalChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Key codes of the handling: Enter, Escape, and leaving the box.
    static constexpr int kEnter = 13;
    static constexpr int kEscape = 27;
    static constexpr int kLeaving = 9999;

    // True when the key was taken by the control.
    bool keyDown(int key);
    bool handleKey(int key);
    // Raises RefusalChanged when the field's refusal is no longer the one given.
    void noteRefusal(const QString& before);
    // The typed text found nothing: it stays in the box, refused by the field.
    void refuseText();
    void search(const QString& text);
    void pick(int index);
    void showValue();
    QString formatedText() const;
    void layoutParts();

    QPointer<Cl_Edition> m_query;
    QLineEdit* m_text;
    QComboBox* m_combo;
    QString m_tag;
    bool m_dropping = false;
};
