/*
 * Implements a dialog that hosts field editor controls, plus the service that owns one shared
 * instance of it. SharedPopup creates the shared window on first use and marks it shared, so its
 * closeEvent only hides it until Tag reads "UNLOAD". After that, the window empties itself, tells
 * its owner through release, and is deleted on close. ShowPopupEdition clears the window, has the
 * field build its control inside it and shows that control through setCurrentObject. A hidden bar
 * frame with three labels serves as navigation, with the dialog filtering their mouse events and
 * reporting releases through NavButtonClick.
 */
#include "widgets/dialogs/frm_popup.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "common/colours_units.h"
#include "editing/editor_control.h"
#include "editing/field.h"

OMBREL_DEFINE_SERVICE(widgets::SharedPopup, "widgets.SharedPopup")

namespace {

// Converts twips to whole pixels by dividing by the twips-per-pixel ratio and rounding to the
// nearest pixel.
int pixelsOfTwipsX(int twips)
{
    return qRound(twips / TwipsPerPixelX());
}

int pixelsOfTwipsY(int twips)
{
    return qRound(twips / TwipsPerPixelY());
}

// The cancel command's text marks its letter with "&", as a button's does: the letter is
// drawn underlined where the style shows mnemonics, the "&" never. A plain label would
// draw the "&" itself, having no buddy to take the mnemonic for.
class MnemonicLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Measured with TextShowMnemonic, so the "&" takes no width and the hint is the text as drawn
    // plus the margins.
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        return fontMetrics().size(Qt::TextShowMnemonic, text()).grownBy(margins);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        // Mnemonic markers are always processed; TextHideMnemonic is added only when the style
        // does not underline shortcuts, so the letter is then drawn plainly.
        int flags = int(alignment()) | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
    }
};

} // namespace

// The dialog gets the window font, in which help texts are measured, while the bar frame and its
// labels get their own fonts. Frame and labels stay hidden until ShowWizard, and the dialog
// filters their events to track the pointer and clicks.
FrmPopup::FrmPopup(QWidget* parent) : QDialog(parent), m_frame(new QFrame(this))
{
    setFont(WindowFont());
    QFont bar(QStringLiteral("MS Sans Serif"));
    bar.setPointSizeF(8.25);
    m_frame->setFont(bar);
    QFont command = bar;
    command.setPointSizeF(9.75);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setMouseTracking(true);
    m_frame->installEventFilter(this);
    m_frame->hide();
    for (int i = 0; i < 3; ++i) {
        // Only the first label, which holds the cancel text, needs mnemonic handling; the other
        // two are plain labels.
        QLabel* label = i == 0 ? new MnemonicLabel(m_frame) : new QLabel(m_frame);
        label->setObjectName(QStringLiteral("Command1_") + QString::number(i));
        label->setFont(command);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        label->hide();
        m_commands[std::size_t(i)] = label;
    }
    m_commands[0]->setText(QStringLiteral("< &Annuler >"));
    // The accessible name drops the "&" so that it is read without the marker.
    m_commands[0]->setAccessibleName(QStringLiteral("< Annuler >"));
    // Sized to their text now, because layoutBar reads their heights and widths to place the bar.
    for (QLabel* label : m_commands)
        label->adjustSize();
}

FrmPopup::~FrmPopup()
{
    // Controls are released from their fields before the children are destroyed with the dialog.
    ClearObject();
}

FrmPopup* FrmPopup::Shared()
{
    widgets::SharedPopup* owner = services::get<widgets::SharedPopup>();
    return owner ? owner->popup() : nullptr;
}

FrmPopup* FrmPopup::SharedIfLoaded()
{
    // Unlike Shared, this never creates the window.
    return services::isInstalled<widgets::SharedPopup>() ? services::get<widgets::SharedPopup>()->loaded() : nullptr;
}

void FrmPopup::UnloadShared()
{
    if (services::isInstalled<widgets::SharedPopup>())
        services::get<widgets::SharedPopup>()->unload();
}

namespace widgets {

SharedPopup::~SharedPopup()
{
    if (FrmPopup* popup = m_popup) {
        popup->m_owner = nullptr;
        delete popup;
    }
}

FrmPopup* SharedPopup::popup()
{
    if (!m_popup) {
        // Made without a parent, so it is a top-level window until ShowPopupEdition reparents it;
        // WA_DeleteOnClose makes an accepted close delete it.
        m_popup = new FrmPopup();
        m_popup->m_shared = true;
        m_popup->m_owner = this;
        m_popup->setAttribute(Qt::WA_DeleteOnClose);
    }
    return m_popup;
}

void SharedPopup::unload()
{
    if (FrmPopup* popup = m_popup) {
        // The "UNLOAD" tag makes closeEvent accept the close instead of only hiding.
        popup->Tag = QStringLiteral("UNLOAD");
        popup->close();
        // A window that was never shown receives no close request: unload it here.
        if (m_popup) {
            // m_popup is still set only if closeEvent did not run, since closeEvent calls release,
            // which clears it; the same steps are then done here, with a deferred delete.
            release(popup);
            popup->ClearObject();
            popup->deleteLater();
        }
    }
}

void SharedPopup::release(FrmPopup* popup)
{
    popup->m_owner = nullptr;
    // Cleared only when it is this owner's current window, so releasing an older window leaves a
    // newer one in place.
    if (m_popup == popup)
        m_popup = nullptr;
}

} // namespace widgets

void FrmPopup::setActiveClasse(Cl_Edition* ClEdition)
{
    // Ignored while ClearObject runs, for a null field, and for the field already reported, so
    // ActivateClEd fires once per change of field.
    if (m_clearing || !ClEdition || ClEdition == m_active)
        return;
    QString key = ClEdition->key();
    emit ActivateClEd(key);
    m_active = ClEdition;
}

void FrmPopup::setCurrentObject(QWidget* nobject)
{
    if (m_current)
        m_current->hide();
    m_current = nobject;
    if (!nobject)
        return;
    // Example: in a 300 by 200 window the control gets x 20, width 260 and height 180; the window
    // is then resized to the control's height plus 20, here back to 200.
    nobject->setGeometry(20, 0, std::max(0, width() - 40), std::max(0, height() - 20));
    // The window fits a control that keeps a height of its own.
    resize(width(), nobject->height() + 20);
    nobject->show();
}

void FrmPopup::ClearObject()
{
    // m_clearing makes setActiveClasse ignore focus reports that releasing and hiding the controls
    // may cause.
    m_clearing = true;
    // Only direct children are visited: the bar frame is hidden with the controls, and its labels
    // go out of sight with it.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (auto* control = qobject_cast<EditorControl*>(child))
            control->releaseClParent();
        widget->hide();
    }
    m_current = nullptr;
    // Both current and active are forgotten, so the next control and the next focus report start
    // afresh.
    m_active = nullptr;
    m_clearing = false;
    m_helpTexts.clear();
    // Repaints so that the removed help texts disappear.
    update();
}

void FrmPopup::ShowWizard()
{
    m_frame->show();
    m_frame->raise();
    m_commands[0]->show();
    update();
}

namespace {

constexpr int kHelpTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

QFont FrmPopup::WindowFont()
{
    QFont own(QStringLiteral("Tahoma"));
    own.setPointSizeF(9.75);
    return own;
}

QRect FrmPopup::HelpTextBox(const QFont& font, int left, int top, int right, const QString& text)
{
    // The room is given a height far beyond any text, so the measure wraps only at the right edge
    // and never cuts the text.
    const QRect room(QPoint(left, top), QPoint(right, top + 0x3FFFFF));
    const QRect used = QFontMetrics(font).boundingRect(room, kHelpTextFlags, text);
    // Example: left 10, top 5, right 200 and a text wrapping to two 16-pixel lines give a box from
    // (10,5) to (200,36), 32 high; an empty text gives a box of height zero.
    return QRect(QPoint(left, top), QPoint(right, top + (text.isEmpty() ? 0 : used.height()) - 1));
}

QRect FrmPopup::DrawHelpText(int left, int top, int right, const QString& text)
{
    const QRect box = HelpTextBox(font(), left, top, right, text);
    // The box and text are kept rather than painted now; paintEvent draws every kept text on each
    // repaint.
    m_helpTexts.append({box, text});
    update();
    return box;
}

void FrmPopup::paintEvent(QPaintEvent* event)
{
    // Help texts are drawn over whatever the dialog itself paints.
    QDialog::paintEvent(event);
    if (m_helpTexts.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    for (const HelpText& help : std::as_const(m_helpTexts))
        painter.drawText(help.box, kHelpTextFlags, help.text);
}

void FrmPopup::FixWizardSize(const QSize& size)
{
    // FixedSize is cleared while resizing so resizeEvent records the new size and lays out the bar
    // instead of pulling back to the old size.
    FixedSize = false;
    resize(size);
    // Set here as well, so the size holds even when the resize event has not come yet.
    m_remembered = size;
    layoutBar();
    FixedSize = true;
}

void FrmPopup::closeEvent(QCloseEvent* event)
{
    // The window is hidden in every case; the shared window refuses the close unless its Tag is
    // "UNLOAD", and then stays hidden with its contents.
    hide();
    if (m_shared && Tag != QLatin1String("UNLOAD")) {
        event->ignore();
        return;
    }
    ClearObject();
    if (m_owner)
        m_owner->release(this);
    event->accept();
}

void FrmPopup::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // With FixedSize, the height returns to the remembered one when that exceeds 1000 twips, and
    // the width does when the current width exceeds 1000 twips. The resize below fires this again,
    // which stops once the target equals the size.
    if (FixedSize) {
        const QSize now = size();
        QSize target = now;
        if (m_remembered.height() > pixelsOfTwipsY(1000))
            target.setHeight(m_remembered.height());
        if (now.width() > pixelsOfTwipsX(1000))
            target.setWidth(m_remembered.width());
        if (target != now)
            resize(target);
        return;
    }
    m_remembered = size();
    // Without FixedSize, the current control fills the whole window.
    if (m_current)
        m_current->setGeometry(0, 0, width(), height());
    layoutBar();
}

void FrmPopup::layoutBar()
{
    // Example: labels 16 pixels high make a 30-pixel bar whose top is 30 pixels above the window's
    // bottom.
    const int barHeight = m_commands[0]->height() + 14;
    m_frame->setGeometry(0, height() - barHeight, width(), barHeight);
    m_commands[0]->move(1, 10);
    // The second label follows the first after a 14-pixel gap; the third ends 34 pixels short of
    // the right edge.
    m_commands[1]->move(m_commands[0]->width() + 14, m_commands[0]->y());
    m_commands[2]->move(width() - m_commands[2]->width() - 34, m_commands[0]->y());
}

void FrmPopup::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // The next focus report names its field again, even the same one.
    m_active = nullptr;
    // Activate is emitted only when the window gains activation, not when it loses it.
    if (isActiveWindow())
        emit Activate();
}

bool FrmPopup::eventFilter(QObject* watched, QEvent* event)
{
    // index is 3 when the watched object is not one of the labels, the bar frame included.
    const int index = int(std::find(m_commands.begin(), m_commands.end(), watched) - m_commands.begin());
    const bool onCommand = index < 3;
    if (event->type() == QEvent::MouseMove) {
        if (onCommand) {
            markCommand(index);
            // A label does not take the move; its bar would unmark it again.
            return true;
        }
        if (watched == m_frame)
            markCommand(-1);
    } else if (event->type() == QEvent::MouseButtonRelease && onCommand) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            commandReleased(index);
        // Every release on a label is consumed, but only the left button acts.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmPopup::markCommand(int index)
{
    // The labels are refonted only when the marked one changes, so repeated moves over one label
    // do no work.
    if (index == m_marked)
        return;
    m_marked = index;
    for (int i = 0; i < 3; ++i) {
        QFont font = m_commands[std::size_t(i)]->font();
        font.setUnderline(i == index);
        m_commands[std::size_t(i)]->setFont(font);
    }
}

void FrmPopup::commandReleased(int index)
{
    qint16 Index = qint16(index);
    bool Cancel = index == 0;
    // A handler may close or destroy the window during the emit; the guarded pointer tells whether
    // it still exists.
    QPointer<FrmPopup> self(this);
    // Index and Cancel go by reference, so the close below follows whatever value handlers leave
    // in Cancel; label 0 starts with Cancel true.
    emit NavButtonClick(Index, Cancel);
    if (self && Cancel)
        close();
}

void ShowPopupEdition(Cl_Edition* field, QWidget* owner, bool keepCaption)
{
    // No field, or no installed owner, leaves the call without effect.
    FrmPopup* popup = field ? FrmPopup::Shared() : nullptr;
    if (!popup)
        return;
    popup->Tag = QStringLiteral("1");
    // The previous control is released and hidden before the field makes its own.
    popup->ClearObject();
    if (!keepCaption)
        popup->setWindowTitle(field->Caption());
    QString name = QStringLiteral("QCtrl_") + QString::number(field->ctype());
    field->CreateCtrl(popup, name);
    auto* control = qobject_cast<QWidget*>(field->Control());
    if (!control)
        return;
    popup->setCurrentObject(control);
    popup->Tag = QStringLiteral("1");
    if (owner && popup->parentWidget() != owner)
        popup->setParent(owner, popup->windowFlags());
    // Non-modal, so the owner window stays usable while the control is shown.
    popup->setModal(false);
    popup->show();
}
