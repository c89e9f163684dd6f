/*
 * Drives one field of the editor through a line edit, a label and two small tool buttons, all
 * children of the frame. setClParent binds the field and chooses which parts show for its type.
 * Refresh copies the field's value into the box, and textChanged and keyDown send the box's text
 * back to the field. m_busy is raised around each of these, so text written by Refresh does not
 * come back through textChanged as a new entry. The event filter routes the box's keys and focus
 * and the buttons' presses to their handlers, and layoutParts places the parts after every bind
 * and resize.
 */
#include "widgets/fieldcontrols/user_text.h"

#include <QAction>
#include <QCursor>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTime>
#include <QToolButton>

#include "common/dates.h"
#include "common/file_dialog.h"
#include "editing/field_services.h"
#include "editing/value_text.h"
#include "widgets/fieldcontrols/editor_controls.h"

namespace {

// The side of both tool buttons in pixels; layoutParts also uses it to keep them inside the
// frame's lower right corner.
constexpr int kButtonSize = 16;

// Each button takes no focus, so a click on it leaves the focus in the box. It starts hidden until
// setClParent shows it for the field's type.
QToolButton* makeButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

// The year/month/day form that moveDate splits back on '/' and that is handed to ParseDateTime.
QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

// The box is the focus proxy, so focusing the control focuses the text. The menu button stays
// disabled until the box gains focus.
UserText::UserText(QWidget* parent)
    : QFrame(parent),
      m_text(new QLineEdit(this)),
      m_label(new QLabel(this)),
      m_browse(makeButton(this, QStringLiteral("Picture1"))),
      m_menuButton(makeButton(this, QStringLiteral("Picture2"))),
      m_menuDate(new QMenu(this))
{
    setFrameShape(QFrame::NoFrame);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_menuDate->setObjectName(QStringLiteral("MenuDate"));
    m_browse->setText(QStringLiteral("…"));
    m_menuButton->setArrowType(Qt::DownArrow);
    m_menuButton->setEnabled(false);
    setFocusProxy(m_text);

    // An entry's index in this array is the index that mnudate_Click receives. Entry 0 gets its
    // text only when menuPressed opens the menu.
    const std::array<const char*, 8> captions = {
        "", "-", "&Maintenant", "&Aujourd'hui", "&Hier", "-", "Mois précédent (&PgUp)", "Mois suivant (&PgDown)"};
    for (int i = 0; i < 8; ++i) {
        QAction* action = m_menuDate->addAction(QString::fromUtf8(captions[std::size_t(i)]));
        action->setObjectName(QStringLiteral("mnudate") + QString::number(i));
        action->setSeparator(i == 1 || i == 5);
        connect(action, &QAction::triggered, this, [this, i] { mnudate_Click(i); });
        m_mnudate[std::size_t(i)] = action;
    }

    // The filter on the box and on both buttons lets eventFilter see their keys, focus and presses
    // before they do.
    connect(m_text, &QLineEdit::textChanged, this, &UserText::textChanged);
    m_text->installEventFilter(this);
    m_browse->installEventFilter(this);
    m_menuButton->installEventFilter(this);
}

UserText::~UserText() = default;

// Without a bound field, the control acts as plain text.
TypeChamp UserText::type() const
{
    return m_field ? m_field->ctype() : ct_texte;
}

// A null field leaves the current binding as it is. m_busy stays set while parts change, so
// nothing reaches the field; Refresh and layoutParts run afterwards because both depend on the
// type and on which buttons show.
void UserText::setClParent(Cl_Edition* field)
{
    if (!field)
        return;
    setFrameShape(QFrame::NoFrame);
    m_field = field;
    m_busy = true;
    m_browse->hide();
    m_menuButton->hide();
    const TypeChamp ctype = field->ctype();
    // A label field shows m_label alone. Every other type shows the box, with the browse button
    // for images and the menu button for dates and booleans. A boolean box is read-only, since
    // only keys and the menu change it.
    if (ctype != ct_label) {
        m_text->show();
        m_text->raise();
        setTextColour(Qt::black);
        m_browse->setVisible(ctype == ct_image);
        m_menuButton->setVisible(ctype == ct_date || ctype == ct_boolean);
        m_text->setReadOnly(ctype == ct_boolean);
        m_label->clear();
    } else {
        m_text->hide();
        m_label->raise();
    }
    m_busy = false;
    Refresh();
    layoutParts();
}

// Does nothing while another update runs, or when no field is bound. Otherwise it shows one of
// three cases: the refused text, an empty box for a null value, or the value shown by type.
void UserText::Refresh()
{
    if (m_busy || !m_field)
        return;
    m_busy = true;
    if (!m_field->Refusal().isEmpty()) {
        // A refused entry stays as it was typed, for the user to mend.
        m_text->setText(m_field->RefusedText());
        setTextColour(Qt::red);
    } else if (m_field->value().isNull()) {
        m_text->clear();
        // A null value is also written into the field's ChpEdition.
        m_field->ChpEdition()->setValue(Variant::null());
        if (type() == ct_label)
            m_label->setText(m_field->TextValue());
    } else {
        setTextColour(m_field->valid() ? QColor(Qt::black) : QColor(Qt::red));
        switch (type()) {
        case ct_longitude:
        case ct_latitude:
            m_text->setText(m_field->TextValue());
            break;
        case ct_boolean:
            m_text->setText(editing::ValueText(m_field->FormatedValue()));
            break;
        case ct_label:
            m_label->setText(editing::ValueText(m_field->FormatedValue()));
            break;
        default:
            m_text->setText(editing::ValueText(m_field->value()));
            break;
        }
    }
    m_busy = false;
}

// Sends the box's text to the field on each change. Booleans are skipped, since their box is
// read-only, and so is any change made while Refresh or setClParent writes the box.
void UserText::textChanged()
{
    if (m_busy || !m_field || type() == ct_boolean)
        return;
    m_busy = true;
    // Every entry goes through the field's own conversion, as Enter sends it (a coordinate
    // number is decimal degrees, other text degrees, minutes and seconds). The box keeps
    // what was typed; an entry the field refuses shows in red.
    m_field->setValue(Variant(m_text->text().trimmed()));
    setTextColour(m_field->Refusal().isEmpty() ? QColor(Qt::black) : QColor(Qt::red));
    m_busy = false;
}

void UserText::setTextColour(const QColor& colour)
{
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Text, colour);
    m_text->setPalette(palette);
}

// A return of true makes eventFilter swallow the key; false lets the line edit handle it as usual.
bool UserText::keyDown(int key, Qt::KeyboardModifiers shift)
{
    emit KeyDown(key, shift);
    if (key == 0)
        return true;
    if (!m_field)
        return false;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    switch (type()) {
    // For whole numbers, Enter, Up and Down rewrite the box from its number. With 12 in the box,
    // Up writes 11, Down writes 13 and Enter writes 12. Other keys are typed normally.
    case ct_long: {
        if (!enter && key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        // A refused entry stays in the box for the user to mend, not its leading number.
        if (enter && !m_field->Refusal().isEmpty()) {
            setTextColour(Qt::red);
            return true;
        }
        double number = editing::LeadingNumber(m_text->text());
        if (key == Qt::Key_Up)
            number -= 1;
        else if (key == Qt::Key_Down)
            number += 1;
        m_text->setText(editing::ValueText(Variant(number)));
        return true;
    }
    // For dates, PageUp and PageDown move the date 30 days and Up and Down move it one day,
    // through the same path as the date menu.
    case ct_date:
        switch (key) {
        case Qt::Key_PageUp:
            mnudate_Click(6);
            return true;
        case Qt::Key_PageDown:
            mnudate_Click(7);
            return true;
        case Qt::Key_Up:
            mnudate_Click(8);
            return true;
        case Qt::Key_Down:
            mnudate_Click(9);
            return true;
        default:
            return false;
        }
    // For booleans, Delete nulls the field and empties the box but still lets the key through. F
    // and N set False; O, T, V and Y set True.
    case ct_boolean:
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
            toggleBoolean();
            return true;
        case Qt::Key_Delete:
            m_field->setValue(Variant::null());
            m_text->clear();
            return false;
        case Qt::Key_F:
        case Qt::Key_N:
            setBoolean(QStringLiteral("False"));
            return true;
        case Qt::Key_O:
        case Qt::Key_T:
        case Qt::Key_V:
        case Qt::Key_Y:
            setBoolean(QStringLiteral("True"));
            return true;
        default:
            return false;
        }
    case ct_textRTF:
        return false;
    // Any other type stores the box only on Enter. m_busy keeps Refresh from running while the
    // field takes the value.
    default: {
        if (!enter)
            return false;
        // A refused entry stays in the box for the user to mend; one that fits shows as stored.
        m_busy = true;
        m_field->setValue(Variant(m_text->text()));
        m_busy = false;
        // m_field is a QPointer, so it becomes null if the field object is destroyed during
        // setValue.
        if (m_field && m_field->Refusal().isEmpty())
            Refresh();
        else
            setTextColour(Qt::red);
        return true;
    }
    }
}

// Shows the field's formatted form of the stored value, not the raw True or False string.
void UserText::setBoolean(const QString& value)
{
    m_field->setValue(Variant(value));
    m_text->setText(editing::ValueText(m_field->FormatedValue()));
}

// Any value other than exactly True becomes True, null included.
void UserText::toggleBoolean()
{
    const bool isTrue = editing::ValueText(m_field->value()) == QLatin1String("True");
    setBoolean(isTrue ? QStringLiteral("False") : QStringLiteral("True"));
}

// Makes the field the active one of its window and draws the frame that FocusOut removes.
void UserText::gotFocus()
{
    SetActiveClasse(window(), m_field);
    setFrameShape(QFrame::Box);
}

// When the field has a sub-menu, any button but the left one opens it instead. For an image field,
// a chosen file replaces the text, which textChanged then stores, and its image date becomes the
// one the date menu offers as entry 0.
void UserText::browsePressed(Qt::MouseButton button)
{
    QMenu* subMenu = m_field ? qobject_cast<QMenu*>(m_field->SubMenu()) : nullptr;
    if (subMenu && button != Qt::LeftButton) {
        subMenu->popup(QCursor::pos());
        return;
    }
    if (m_field && type() == ct_image) {
        gotFocus();
        const QString path = ShowFileDialog(false, 2, m_text->text());
        if (!path.isEmpty()) {
            m_text->setText(path);
            if (editing::ImageProvider* dates = editing::imageProvider())
                dates->setLastImageDate(dates->ImageDate(path));
        }
    }
    emit Click();
}

// Date fields open the date menu when they have no sub-menu or when the right button is used.
// Other non-boolean fields open their sub-menu if they have one. Booleans flip their value.
void UserText::menuPressed(Qt::MouseButton button)
{
    if (!m_field)
        return;
    SetActiveClasse(window(), m_field);
    QMenu* subMenu = qobject_cast<QMenu*>(m_field->SubMenu());
    const TypeChamp ctype = type();
    if (ctype == ct_date && (!subMenu || button == Qt::RightButton)) {
        const editing::ImageProvider* images = editing::imageProvider();
        const QString last = images ? images->lastImageDate() : QString();
        // Entry 0 offers the last image date; it and the separator below it hide when there is
        // none.
        m_mnudate[0]->setText(last);
        m_mnudate[0]->setVisible(!last.isEmpty());
        m_mnudate[1]->setVisible(!last.isEmpty());
        m_menuDate->popup(QCursor::pos());
    } else if (ctype != ct_boolean) {
        if (subMenu)
            subMenu->popup(QCursor::pos());
    } else {
        // A null boolean is first given False in the edition, so the toggle below turns it True.
        if (m_field->value().isNull())
            m_field->ChpEdition()->setValue(Variant(QStringLiteral("False")));
        const bool isTrue = editing::ValueText(m_field->value()) == QLatin1String("True");
        m_field->setValue(Variant(isTrue ? QStringLiteral("False") : QStringLiteral("True")));
        m_text->setText(m_field->TextValue());
    }
}

// Indexes 0 to 4 write into the box, and textChanged stores what they write. Now includes the
// time, while Today and Yesterday give only the date. Indexes 6 to 9 shift the box's date; 1, 5
// and any other index do nothing.
void UserText::mnudate_Click(int index)
{
    const QDate today = QDate::currentDate();
    switch (index) {
    case 0:
        m_text->setText(m_mnudate[0]->text());
        break;
    case 2:
        m_text->setText(ParseDateTime(dateText(today) + QLatin1Char(' ')
                                      + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
        break;
    case 3:
        m_text->setText(ParseDateTime(dateText(today)));
        break;
    case 4:
        m_text->setText(ParseDateTime(dateText(today.addDays(-1))));
        break;
    case 6:
        moveDate(-30);
        break;
    case 7:
        moveDate(30);
        break;
    case 8:
        moveDate(-1);
        break;
    case 9:
        moveDate(1);
        break;
    default:
        break;
    }
}

void UserText::moveDate(int days)
{
    // A text without a whole readable date stays as it is.
    const QString parsed = ParseDateTime(m_text->text());
    // The first word of the parsed text is split into year, month and day. Any time after it is
    // kept and appended to the shifted date. addDays crosses month and year ends, so 30 days is
    // not always one calendar month.
    const QString datePart = parsed.section(QLatin1Char(' '), 0, 0);
    const QStringList parts = datePart.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return;
    const QDate date(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (!date.isValid())
        return;
    const QString timePart = parsed.section(QLatin1Char(' '), 1).trimmed();
    m_text->setText(ParseDateTime((dateText(date.addDays(days)) + QLatin1Char(' ') + timePart).trimmed()));
}

// Returning true stops the event before it reaches the watched part; anything not handled goes on
// to QFrame.
bool UserText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            return keyDown(key->key(), key->modifiers());
        }
        case QEvent::MouseButtonDblClick:
            if (m_field && type() == ct_boolean) {
                toggleBoolean();
                return true;
            }
            break;
        case QEvent::FocusIn:
            // The menu button works only while the box has focus.
            m_menuButton->setEnabled(true);
            if (type() != ct_label)
                m_text->selectAll();
            gotFocus();
            break;
        case QEvent::FocusOut:
            m_menuButton->setEnabled(false);
            setFrameShape(QFrame::NoFrame);
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonPress && (watched == m_browse || watched == m_menuButton)) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (watched == m_browse)
            browsePressed(button);
        else
            menuPressed(button);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void UserText::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutParts();
}

// Both buttons share the frame's lower right corner. When a button can show or a sub-menu exists,
// the box and label end where the buttons start. For a frame 200 wide starting at 0, the buttons
// go to x 183 and the box is 183 wide.
void UserText::layoutParts()
{
    const QRect inner = contentsRect();
    const int right = inner.right() - kButtonSize;
    const int top = inner.bottom() - kButtonSize;
    m_menuButton->move(right, top);
    m_browse->move(right, top);
    m_menuButton->raise();
    int width = inner.width();
    const TypeChamp ctype = type();
    if ((m_field && m_field->SubMenu()) || ctype == ct_boolean || ctype == ct_image || ctype == ct_date)
        width = m_browse->x() - inner.left();
    m_label->setGeometry(inner.left(), inner.top(), width, inner.height());
    m_text->setGeometry(inner.left(), inner.top(), width, inner.height());
    // The label is raised first, and then the box over it unless the field is a label, so the part
    // that shows is on top.
    m_label->raise();
    if (m_field && ctype != ct_label)
        m_text->raise();
}
