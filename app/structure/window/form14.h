#pragma once

// Form14: the editor of a module's display expression, shown modally by the structure
// editor. Text1 holds the expression with its field paths as the field tree shows them;
// the picker CbModule1 lists the module's fields and inserts "[" path "]" in place of
// the selection; the "Exemple" frame shows the expression on a record of the module,
// stepping through the module's shared recordset. "< Valider >" accepts only balanced
// counts of braces, then of brackets; "< Fermer >" and the close box store nothing.
// The window writes nothing itself: the structure editor reads Result and Text1.

#include <QDialog>
#include <QPair>

class CbModule;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace structure {

class Form14 : public QDialog
{
    Q_OBJECT

public:
    explicit Form14(QWidget* owner);

    // The picker in full-list mode with a border, and the example of the empty text.
    void Form_Load();
    void CbModule1_DblClick();
    // Puts "[" + the picked field's path + "]" in place of Text1's selection (at the caret
    // when nothing is selected); the example is not recomputed.
    void Command1_Click();
    // Index 0 the previous record of the module, 1 the next; then the example again.
    void Command2_Click(int Index);
    // Index 0 closes without confirming; 1 confirms once the braces and brackets balance.
    void Label1_Click(int Index);
    // Text1 evaluated on the record the module's recordset stands on, else on its first.
    void ShowExample();

    // "1" after a confirmation, "0" otherwise.
    QString Result() const { return m_result; }

    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLabel* Label4() const { return m_label4; }
    QLabel* Label1(int index) const { return m_label1[index == 0 ? 0 : 1]; }
    QLineEdit* Text1() const { return m_text1; }
    CbModule* CbModule1() const { return m_picker; }
    QToolButton* Command1() const { return m_command1; }
    QToolButton* Command2(int index) const { return m_command2[index == 0 ? 0 : 1]; }
    QGroupBox* Frame1() const { return m_frame1; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Notes where the text box's caret and selection are, for an insertion made while
    // the focus is elsewhere.
    void keepSelection();

    QPair<int, int> m_keptSelection{0, 0}; // start and length
    QString m_result = QStringLiteral("0");
    QLabel* m_label3 = nullptr;
    QLabel* m_label2 = nullptr;
    QLineEdit* m_text1 = nullptr;
    CbModule* m_picker = nullptr;
    QToolButton* m_command1 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QLabel* m_label4 = nullptr;
    QToolButton* m_command2[2] = {};
    QLabel* m_label1[2] = {};
};

} // namespace structure
