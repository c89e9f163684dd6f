#include "platform/desktop/message_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

namespace desktop {

namespace {

QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

int answerOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return vbOK;
    case QMessageBox::Cancel: return vbCancel;
    case QMessageBox::Abort: return vbAbort;
    case QMessageBox::Retry: return vbRetry;
    case QMessageBox::Ignore: return vbIgnore;
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    default: return vbCancel;
    }
}

QMessageBox::Icon iconOf(int icon)
{
    switch (icon) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// The program's texts, and plug-ins' ones, may break lines with a lone carriage return.
static QString displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// A text taller than the screen (the report of an import of a large base) would push the
// box's buttons off it: the box keeps the first lines that fit in half the screen's height,
// wrapped as the box wraps them (at most half the screen's width, 500 pixels), and the whole
// text scrolls in its details.
static void fitOnScreen(QMessageBox& box, const QString& text)
{
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const int room = available.height() / 2;
    // Words do not fill a wrapped row to its end: a row is counted a tenth narrower.
    const int width = std::max(1, std::min(available.width() / 2, 500) * 9 / 10);
    const QFontMetrics metrics(box.font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    int height = 0;
    qsizetype kept = 0;
    for (; kept < lines.size(); ++kept) {
        const int rows = std::max(1, (metrics.horizontalAdvance(lines.at(kept)) + width - 1) / width);
        height += rows * metrics.lineSpacing();
        if (height > room)
            break;
    }
    if (kept == lines.size())
        return;
    box.setText(QStringList(lines.mid(0, std::max<qsizetype>(kept, 1))).join(QLatin1Char('\n')) + QStringLiteral("\n…"));
    box.setDetailedText(text);
}

int DialogPresenter::showMessage(const MessageRequest& request)
{
    const QString text = displayText(request.prompt);
    QMessageBox box(iconOf(request.icon()), request.title, text, QMessageBox::NoButton, QApplication::activeWindow());
    // Shown while no window is active (just after a file dialog closed), the box has no
    // owner: its closing must not count as the program's last window closing while the
    // structure editor, owned by the hidden main window, is still open.
    box.setAttribute(Qt::WA_QuitOnClose, false);
    const QList<int> answers = answersOf(request.buttons());
    for (int answer : answers)
        box.addButton(standardButton(answer));
    const int defaultIndex = request.defaultButton() / 256;
    if (defaultIndex < answers.size())
        box.setDefaultButton(standardButton(answers.at(defaultIndex)));
    fitOnScreen(box, text);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    if (clicked == QMessageBox::NoButton) // closed without a button: the set's way out
        return answers.contains(vbCancel) ? vbCancel : answers.last();
    return answerOf(clicked);
}

QString DialogPresenter::showInput(const InputRequest& request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), request.title, displayText(request.prompt),
                                               QLineEdit::Normal, request.defaultText, &ok);
    return ok ? text : QString();
}

} // namespace desktop
