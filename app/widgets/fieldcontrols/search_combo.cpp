/*
 * Implements the search box as a line edit laid over a combo box in the same place. Keys reach
 * keyDown through the event filter, which maps Return/Enter, Escape and focus loss to kEnter,
 * kEscape and kLeaving. handleKey decides from the text and the field's state, and search looks
 * the text up by the field's ctype. It writes a single hit into the field, or drops several down
 * after Enter. Around each key and each pick, the field's refusal is read before and compared
 * after, so RefusalChanged fires only on a real change. Without a bound field, keys pass through
 * untouched.
 */
#include "widgets/fieldcontrols/search_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "editing/field_services.h"
#include "editing/value_formats.h"
#include "editing/value_text.h"

namespace {

// The tag set by Enter; search reads it to choose between dropping the list down and taking the
// first result.
const QString kValidated = QStringLiteral("VALIDATEOK");

} // namespace

SearchCombo::SearchCombo(QWidget* parent) : QFrame(parent), m_text(new QLineEdit(this)), m_combo(new QComboBox(this))
{
    m_text->setObjectName(QStringLiteral("Text1"));
    m_combo->setObjectName(QStringLiteral("Combo4"));
    m_text->setText(QStringLiteral("SearchCombo"));
    m_text->setFrame(false);
    // Only the combo box's drop-down list is ever seen, under the text box.
    m_text->raise();
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_text);
    m_text->installEventFilter(this);
    // activated is emitted for a user's choice in the list, not for the setCurrentIndex call
    // inside search.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QString before = m_query ? m_query->Refusal() : QString();
        pick(index);
        noteRefusal(before);
        // The picked entry replaces the typed text, so that leaving the box later does
        // not search the typed text again over the pick.
        showValue();
    });
    layoutParts();
}

QString SearchCombo::Text() const
{
    return m_text->text();
}

void SearchCombo::setText(const QString& text)
{
    m_text->setText(text);
}

bool SearchCombo::Locked() const
{
    return m_text->isReadOnly();
}

void SearchCombo::setLocked(bool locked)
{
    m_text->setReadOnly(locked);
}

bool SearchCombo::BorderStyle() const
{
    return frameShape() == QFrame::Box;
}

void SearchCombo::setBorderStyle(bool single)
{
    setFrameStyle(single ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    layoutParts();
}

QColor SearchCombo::backcolor() const
{
    return m_text->palette().color(QPalette::Base);
}

void SearchCombo::setBackcolor(const QColor& colour)
{
    // Base and Window are both set on each of the three widgets, so the text, the drop-down view
    // and the frame around them share one colour.
    for (QWidget* widget : {static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_combo->view()),
                            static_cast<QWidget*>(this)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, colour);
        palette.setColor(QPalette::Window, colour);
        widget->setPalette(palette);
    }
}

void SearchCombo::SelectAll()
{
    m_text->selectAll();
}

bool SearchCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            int code = 0;
            // Return and Enter share kEnter, and Escape becomes kEscape. Other keys pass their Qt
            // key code, which handleKey hands back to the line edit. A true answer from keyDown
            // swallows the key.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                code = kEnter;
            else if (key->key() == Qt::Key_Escape)
                code = kEscape;
            else
                code = key->key();
            if (keyDown(code))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving acts as Enter without confirming, and never holds the focus back.
            // Dropping the list down moves the focus to it: that is no leaving.
            if (!m_dropping && !m_combo->view()->isVisible() && QApplication::focusWidget() != m_combo)
                keyDown(kLeaving);
        } else if (event->type() == QEvent::FocusIn) {
            // Everything is selected on entry, so that typing replaces the shown value.
            m_text->selectAll();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SearchCombo::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

void SearchCombo::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    m_text->setFocus(event->reason());
    m_text->selectAll();
}

QString SearchCombo::formatedText() const
{
    // Empty without a field. Otherwise it is the field's formatted value as text, which handleKey
    // compares the typed text with.
    return m_query ? editing::ValueText(m_query->FormatedValue()) : QString();
}

bool SearchCombo::keyDown(int key)
{
    if (!m_query)
        return false;
    // The refusal is read before the key so that noteRefusal can tell whether handling it changed
    // anything.
    const QString before = m_query->Refusal();
    const bool taken = handleKey(key);
    noteRefusal(before);
    return taken;
}

void SearchCombo::noteRefusal(const QString& before)
{
    if (m_query && m_query->Refusal() != before)
        emit RefusalChanged();
}

bool SearchCombo::handleKey(int key)
{
    QString text = m_text->text();
    // While the box still shows the stored value, every key but Escape passes through.
    if (key != kEscape && text == formatedText()) {
        // The stored value typed again takes back a refused text.
        if (key == kEnter || key == kLeaving)
            m_query->Refuse(QString());
        return false;
    }
    // Only Enter and leaving go on to the search. Enter also marks the tag and strips "\r\n" pairs
    // from the searched text (not from the box).
    if (key == kEnter) {
        m_tag = kValidated;
        text.remove(QStringLiteral("\r\n"));
    } else if (key == kEscape && !m_query->Refusal().isEmpty()) {
        // A refused text gives way to the stored value.
        m_query->Refuse(QString());
        showValue();
        m_text->selectAll();
        m_tag.clear();
        return true;
    } else if (key == kEscape) {
        m_text->setText(m_query->TextMask());
        m_text->selectAll();
        m_tag.clear();
        return true;
    } else if (key != kLeaving) {
        m_tag.clear();
        return false;
    }
    // An empty text sets the field to null, unlike an unmatched text, which is refused and leaves
    // the value alone.
    if (text.isEmpty()) {
        m_query->setValue(Variant::null());
        m_text->clear();
        return true;
    }
    search(text);
    return true;
}

void SearchCombo::search(const QString& text)
{
    // The mask keeps the searched text even when nothing matches. The combo is emptied first so
    // that the count below holds only this search's results.
    m_query->setTextMask(text);
    m_combo->clear();
    switch (m_query->ctype()) {
    case ct_lscheck: {
        // A check list writes the found text straight into the field; finding nothing refuses the
        // text.
        const QString found = m_query->SearchListeCheck(text);
        if (found.isEmpty()) {
            refuseText();
            return;
        }
        m_query->setValue(found);
        showValue();
        return;
    }
    case ct_lsitems: {
        // With an operator ending in "LIKE", the typed text itself becomes the value, unsearched,
        // and the box is left as typed.
        if (m_query->Operateur().endsWith(QLatin1String("LIKE"))) {
            m_query->setValue(text);
            return;
        }
        const QString found = m_query->SearchListeItem(text, false);
        // The matches come back as one ';'-joined text split into entries, so "Bon;Mauvais" gives
        // two.
        if (!found.isEmpty())
            m_combo->addItems(found.split(QLatin1Char(';')));
        break;
    }
    // Collectors, localities and taxa fill the combo's model through their service. Without the
    // service the combo stays empty and the text is refused below.
    case ct_lsbotanistes:
        if (editing::CollectorNames* names = editing::collectorNames())
            names->Search(*m_combo->model(), text);
        break;
    case ct_lslocalites:
        if (editing::LocalityNames* names = editing::localityNames())
            names->Search(*m_combo->model(), text);
        break;
    case ct_lstaxons:
        if (editing::TaxonNames* names = editing::taxonNames())
            names->Search(*m_combo->model(), text);
        break;
    default:
        // Other field types take the text as it is, and a text equal to the shown value becomes
        // null.
        m_query->setValue(text == formatedText() ? Variant::null() : Variant(text));
        showValue();
        return;
    }
    // Two or more results after Enter drop the list down instead of picking. m_dropping keeps the
    // focus moving to the combo from counting as leaving the box. Otherwise the first of one or
    // more results is taken.
    if (m_tag == kValidated && m_combo->count() >= 2) {
        m_dropping = true;
        m_combo->setFocus();
        m_combo->showPopup();
        m_dropping = false;
        return;
    }
    if (m_combo->count() == 0) {
        refuseText();
        return;
    }
    m_combo->setCurrentIndex(0);
    pick(0);
    showValue();
}

void SearchCombo::refuseText()
{
    // The refusal carries the not-in-list message and the typed text, which stays in the box,
    // deselected.
    m_query->Refuse(QString::fromUtf16(editing::kNotInListText), m_text->text());
    m_text->deselect();
}

void SearchCombo::pick(int index)
{
    // An index outside the list, or the lack of a field, does nothing and raises no Click.
    if (!m_query || index < 0 || index >= m_combo->count())
        return;
    // A list field stores the entry's text. The other types store the integer held in the entry's
    // Qt::UserRole data.
    if (m_query->ctype() == ct_lsitems)
        m_query->setValue(m_combo->itemText(index));
    else
        m_query->setValue(Variant(m_combo->itemData(index, Qt::UserRole).toInt()));
    emit Click();
}

void SearchCombo::showValue()
{
    m_text->setText(m_query ? formatedText() : QString());
    m_text->deselect();
}

void SearchCombo::layoutParts()
{
    const QRect inner = contentsRect();
    // The list lies under the text box, 2 pixels higher, so that it drops down right
    // under the box.
    m_combo->setGeometry(inner.left(), inner.top() - 2, inner.width(), inner.height() + 2);
    // The text box takes the whole contents rectangle, covering the combo's own box.
    m_text->setGeometry(inner);
}
