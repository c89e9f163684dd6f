/*
 * Manages the editors laid over the field grid's value column: a user text editor, a search combo
 * and a small field button, which open places on a row. Two one-pixel line edits sit before and
 * after the text editor's line in tab order. When a Tab key moves the focus into one, eventFilter
 * reports it through tabStopEntered so the window can move to another field. The filter also
 * reports the text line gaining focus and hides the text editor when the focus leaves it for the
 * window.
 */
#include "recordeditor/record_inplace_editors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "editing/field.h"
#include "recordeditor/record_field_grid.h"
#include "widgets/fieldcontrols/search_combo.h"
#include "widgets/fieldcontrols/user_text.h"

namespace recordeditor {

RecordInplaceEditors::RecordInplaceEditors(RecordFieldGrid* grid, QWidget* window)
    : QObject(window),
      m_grid(grid),
      m_text(new UserText(grid->viewport())),
      m_textFrame(m_text),
      m_textLine(m_text->Text1()),
      m_list(new SearchCombo(grid->viewport())),
      m_fieldButton(new QToolButton(grid->viewport())),
      m_tabBefore(new QLineEdit(window)),
      m_tabAfter(new QLineEdit(window))
{
    m_text->setObjectName(QStringLiteral("UserText1"));
    m_text->hide();
    m_textLine->installEventFilter(this);
    // Focus given to the text editor goes to its line, the only part whose keys and focus are
    // filtered.
    m_text->setFocusProxy(m_textLine);
    m_list->setObjectName(QStringLiteral("SearchCombo1"));
    m_list->setBorderStyle(true);
    m_list->hide();
    connect(m_list, &SearchCombo::RefusalChanged, this, &RecordInplaceEditors::refusalChanged);
    m_fieldButton->setObjectName(QStringLiteral("Picture2"));
    m_fieldButton->setText(QStringLiteral("…"));
    m_fieldButton->setFocusPolicy(Qt::NoFocus);
    m_fieldButton->resize(16, 16);
    m_fieldButton->hide();
    connect(m_fieldButton, &QToolButton::pressed, this, &RecordInplaceEditors::fieldButtonPressed);
    m_tabBefore->setObjectName(QStringLiteral("TextTabIndexPrev"));
    m_tabAfter->setObjectName(QStringLiteral("TextTabIndexNext"));
    for (QLineEdit* stop : {m_tabBefore, m_tabAfter}) {
        stop->setGeometry(0, 0, 1, 1);
        stop->setFocusPolicy(Qt::TabFocus);
        // The tab stops sit beneath their siblings, and TabFocus means only keyboard moves give
        // them the focus.
        stop->lower();
        stop->installEventFilter(this);
    }
    // Tab from the text line lands on m_tabAfter and Shift+Tab on m_tabBefore, and the filter
    // turns their focus-in into tabStopEntered.
    QWidget::setTabOrder(m_tabBefore, m_textLine);
    QWidget::setTabOrder(m_textLine, m_tabAfter);
}

void RecordInplaceEditors::hideValueEditors()
{
    m_list->hide();
    m_text->hide();
}

void RecordInplaceEditors::hideAll()
{
    hideValueEditors();
    m_fieldButton->hide();
}

void RecordInplaceEditors::placeEditor(QWidget* editor, int row, int lessWidth)
{
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, 2));
    editor->setGeometry(cell.left(), cell.top(), qMax(0, cell.width() - lessWidth), cell.height());
}

void RecordInplaceEditors::place(int row)
{
    // The text editor is narrowed by the view's icon width when the value cell has a picture; the
    // list covers the whole cell.
    const int picture = m_grid->row(row).cells[2].icon.isNull() ? 0 : m_grid->iconSize().width();
    placeEditor(m_text, row, picture);
    placeEditor(m_list, row, 0);
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, 2));
    // The button sits 2 pixels in from the cell's right edge and 1 pixel below its top.
    m_fieldButton->move(cell.right() + 1 - m_fieldButton->width() - 2, cell.top() + 1);
}

void RecordInplaceEditors::followRow(int row)
{
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row, 2));
    // Only the vertical place changes, so a visible editor follows its row when the grid scrolls
    // and keeps its left edge and width.
    for (QWidget* editor : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_text)})
        if (editor->isVisible())
            editor->setGeometry(editor->x(), cell.top(), editor->width(), cell.height());
}

Cl_Edition* RecordInplaceEditors::editedField() const
{
    // The text editor is checked first; with neither editor shown, no field is being edited.
    if (m_text->isVisible())
        return m_text->ClParent();
    if (m_list->isVisible())
        return m_list->Query();
    return nullptr;
}

void RecordInplaceEditors::open(Cl_Edition& field, int row)
{
    place(row);
    // A link field gets neither value editor but still shows the button.
    if (field.IsUserText()) {
        QString name = QStringLiteral("UserText1");
        field.CreateCtrl(m_grid->viewport(), name);
        m_text->show();
        m_text->raise();
        m_text->setFocus();
    } else if (field.ctype() != ct_lsliens) {
        m_list->setQuery(&field);
        m_list->setText(DisplayedValue(field));
        m_list->show();
        m_list->raise();
        m_list->setFocus();
    }
    m_fieldButton->show();
    m_fieldButton->raise();
}

QString RecordInplaceEditors::DisplayedValue(Cl_Edition& field)
{
    // A refused entry comes back as it was typed so it can be corrected, and a null value shows
    // empty.
    if (!field.Refusal().isEmpty())
        return field.RefusedText();
    return field.value().isNull() ? QString() : field.FormatedValue().toString();
}

bool RecordInplaceEditors::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_tabBefore || watched == m_tabAfter) && event->type() == QEvent::FocusIn) {
        // Only the Tab key moves the editor: a focused editor that the window hides also
        // hands the focus on as a Tab would.
        if (m_tabPressed)
            emit tabStopEntered(watched == m_tabBefore, static_cast<QFocusEvent*>(event)->reason());
    } else if (watched == m_textLine) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_tabPressed) {
                // Down while the key is handled, which moves the focus there and then.
                m_tabPressed = true;
                // The zero-delay timer clears the flag once control returns to the event loop,
                // after this key press has moved the focus.
                QTimer::singleShot(0, this, [this] { m_tabPressed = false; });
            }
        }
        if (event->type() == QEvent::FocusIn)
            emit textEntered();
        if (event->type() == QEvent::FocusOut) {
            // The text editor goes when the focus leaves it for the window, not when a menu
            // or another window takes it for a while.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* now = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(now && m_textFrame->isAncestorOf(now)))
                m_textFrame->hide();
        }
    }
    // The event is always passed on, so the filter only watches and never consumes keys or focus
    // changes.
    return QObject::eventFilter(watched, event);
}

} // namespace recordeditor
