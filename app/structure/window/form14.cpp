/*
 * Builds the modal dialog for a module's display expression. It has a text box for the expression,
 * a field picker that inserts "[" path "]" at the caret or selection noted earlier, an example
 * frame that steps through the module's recordset, and two clickable labels that close it. The
 * event filter turns left-button releases on those labels into Label1_Click and notes the text
 * box's caret when the box loses focus. Command1_Click restores that noted position before it
 * inserts. Result holds "1" only after the braces and brackets balance, and "0" after any other
 * close.
 */
#include "structure/window/form14.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "query/components/module_field_tree.h"
#include "registry/registry_accessors.h"
#include "structure/structure_log.h"
#include "structure/window/structure_editor.h"

namespace structure {
namespace {

const QString kTitle = QStringLiteral("Ombrelys");

// Used by all three arrow buttons; the tooltip doubles as the accessible name, since the buttons
// show only a standard style icon and no text.
QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(picture));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

} // namespace

Form14::Form14(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Générateur de code champs"));
    setModal(true);

    m_label3 = new QLabel(QStringLiteral("Créer une combinaison de texte et de champs pour définir le format "
                                         "d'affichage  (écrire les champs entre crochets)"),
                          this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setWordWrap(true);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    // The filter notes the caret and selection on FocusOut, before a click in the picker clears
    // them.
    m_text1->installEventFilter(this);
    // Only what the user does in the box counts: leaving it drops the selection.
    const auto follow = [this] {
        if (m_text1->hasFocus())
            keepSelection();
    };
    connect(m_text1, &QLineEdit::selectionChanged, this, follow);
    connect(m_text1, &QLineEdit::cursorPositionChanged, this, follow);
    m_picker = new CbModule(this);
    m_picker->setObjectName(QStringLiteral("CbModule1"));
    m_command1 = pictureButton(this, "Command1", QStyle::SP_ArrowUp, QStringLiteral("Insérer le champ"));
    m_label2 = new QLabel(QStringLiteral("Note: Utiliser les accolades { } pour que le texte hérite de la valeur du "
                                         "champ (si le champ est nul alors le texte situé entre les accolades sera nul)"),
                          this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setWordWrap(true);

    m_frame1 = new QGroupBox(QStringLiteral("Exemple"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_label4 = new QLabel(m_frame1);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setWordWrap(true);
    m_command2[0] = pictureButton(m_frame1, "Command2_0", QStyle::SP_ArrowLeft, QStringLiteral("Précédent"));
    m_command2[1] = pictureButton(m_frame1, "Command2_1", QStyle::SP_ArrowRight, QStringLiteral("Suivant"));
    auto* example = new QHBoxLayout(m_frame1);
    example->addWidget(m_label4, 1);
    example->addWidget(m_command2[0]);
    example->addWidget(m_command2[1]);

    // These labels act as buttons: index 0 closes and index 1 confirms. Their clicks reach
    // Label1_Click only through eventFilter, so each label installs the filter.
    const char* const closings[] = {"< Fermer >", "< Valider >"};
    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    for (int index = 0; index < 2; ++index) {
        m_label1[index] = new QLabel(QString::fromUtf8(closings[index]), this);
        m_label1[index]->setObjectName(QStringLiteral("Label1_%1").arg(index));
        m_label1[index]->setCursor(Qt::PointingHandCursor);
        m_label1[index]->installEventFilter(this);
        closing->addWidget(m_label1[index]);
    }

    auto* insert = new QHBoxLayout;
    insert->addWidget(m_text1, 1);
    insert->addWidget(m_command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label3);
    layout->addLayout(insert);
    layout->addWidget(m_picker, 1);
    layout->addWidget(m_label2);
    layout->addWidget(m_frame1);
    layout->addLayout(closing);
    resize(520, 480);

    // A double-click on a field in the picker inserts it the same way the arrow button does.
    connect(m_picker, &CbModule::DblClick, this, &Form14::CbModule1_DblClick);
    connect(m_command1, &QToolButton::clicked, this, &Form14::Command1_Click);
    connect(m_command2[0], &QToolButton::clicked, this, [this] { Command2_Click(0); });
    connect(m_command2[1], &QToolButton::clicked, this, [this] { Command2_Click(1); });
    // Form_Load runs last, once every widget exists, because it uses the picker's tree and the
    // example label.
    Form_Load();
}

void Form14::Form_Load()
{
    m_picker->setModeFullList(true);
    m_picker->TreeView1()->setFrameShape(QFrame::StyledPanel);
    ShowExample();
}

void Form14::CbModule1_DblClick()
{
    Command1_Click();
}

void Form14::Command1_Click()
{
    // A click in the picker took the focus from the text box, which dropped its selection:
    // the field goes where the caret and the selection were then.
    if (!m_text1->hasFocus()) {
        // A kept length of 0 means only a caret was noted, so only the cursor is placed. For
        // example, with "cd" selected in "abcd" the pair is (2, 2), and the insertion replaces
        // "cd".
        if (m_keptSelection.second > 0)
            m_text1->setSelection(m_keptSelection.first, m_keptSelection.second);
        else
            m_text1->setCursorPosition(m_keptSelection.first);
    }
    m_text1->insert(QStringLiteral("[") + m_picker->ChampSelected() + QStringLiteral("]"));
    // The position is noted again after the insertion, so a second pick follows the first instead
    // of landing at the old spot.
    keepSelection();
}

void Form14::keepSelection()
{
    // For example, "Nom Prenom" with "Prenom" selected gives (4, 6); with the caret after "Nom"
    // and nothing selected it gives (3, 0).
    m_keptSelection = m_text1->hasSelectedText()
                          ? qMakePair(m_text1->selectionStart(), int(m_text1->selectedText().size()))
                          : qMakePair(m_text1->cursorPosition(), 0);
}

void Form14::Command2_Click(int Index)
{
    const QString module = m_picker->NomModule();
    // A missing or failing recordset is passed over and logged, and the example is redrawn either
    // way.
    passOverAny(lcStructure, "record step", [&] {
        if (const std::shared_ptr<db::Recordset> records = ModuleRecordset(module)) {
            if (Index == 0)
                records->MovePrevious();
            else
                records->MoveNext();
        }
    });
    ShowExample();
}

void Form14::Label1_Click(int Index)
{
    // Closing this way stores "0" and hides the dialog without checking the text.
    if (Index == 0) {
        m_result = QStringLiteral("0");
        hide();
        return;
    }
    const QString expression = m_text1->text();
    // A non-zero level keeps the dialog open with a message. Braces are checked before brackets,
    // so an expression wrong in both reports only the braces.
    if (NestingLevel(expression, '{', '}') != 0) {
        desktop::MsgBox(QStringLiteral("Erreur: Vérifier le nombre d'accolades dans l'expression"),
                        desktop::vbCritical | desktop::vbOKOnly, kTitle);
        return;
    }
    if (NestingLevel(expression, '[', ']') != 0) {
        desktop::MsgBox(QStringLiteral("Erreur: Vérifier le nombre de crochets dans l'expression"),
                        desktop::vbCritical | desktop::vbOKOnly, kTitle);
        return;
    }
    m_result = QStringLiteral("1");
    hide();
}

void Form14::ShowExample()
{
    // The example is redrawn only at load and after a record step, not while the text is being
    // typed.
    m_label4->setText(ExpressionExample(m_picker->NomModule(), m_text1->text()));
}

void Form14::reject()
{
    // The close box and Escape close as "< Fermer >" does.
    Label1_Click(0);
    // Label1_Click(0) has already set "0" and hidden the dialog; the base reject then ends the
    // modal loop.
    QDialog::reject();
}

bool Form14::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text1 && event->type() == QEvent::FocusOut)
        keepSelection();
    // Left-button releases on either label count as clicks and are consumed; every other event
    // goes on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int index = 0; index < 2; ++index) {
            if (watched == m_label1[index]) {
                Label1_Click(index);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace structure
