/*
 * Checks the message service that MsgBox and InputBox go through. A scripted presenter answers in
 * turn and records what was asked, while the dialog presenter shows real QMessageBox and
 * QInputDialog windows. Each test that uses the real presenter installs it with services::install,
 * which returns the presenter it replaces, and puts that one back after the call. The dialogs are
 * modal and block the call, so each test queues its inspection with QTimer::singleShot(0, ...).
 * That callback runs inside the dialog's own event loop, reads the active modal widget, then
 * clicks or closes it so the call can return.
 */
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/desktop/message_dialogs.h"
#include "support/scripted_messages.h"

using namespace desktop;

TEST(MessageService, ScriptedAnswersAndWhatWasAsked)
{
    support::ScriptedMessages script;
    // Answers are used in order: vbNo for the first MsgBox, vbRetry for the second, and the text
    // for InputBox. Messages and inputs are recorded apart, which gives two messages and one
    // input.
    script.answer(vbNo).answer(vbRetry).answerInput(QStringLiteral("Nouveau"));

    EXPECT_EQ(MsgBox(QStringLiteral("Enregistrer ?"), vbYesNoCancel + vbQuestion, QStringLiteral("Confirmation")), vbNo);
    EXPECT_EQ(MsgBox(QStringLiteral("Réessayer ?"), vbRetryCancel + vbExclamation), vbRetry);
    EXPECT_EQ(InputBox(QStringLiteral("Nom"), QString(), QStringLiteral("défaut")), QStringLiteral("Nouveau"));

    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("Confirmation"));
    // The style vbYesNoCancel + vbQuestion is split back into its button set and its icon.
    EXPECT_EQ(script.messages()[0].buttons(), vbYesNoCancel);
    EXPECT_EQ(script.messages()[0].icon(), vbQuestion);
    EXPECT_EQ(script.messages()[1].title, QStringLiteral("Ombrelys")); // default title
    ASSERT_EQ(script.inputs().size(), 1);
    EXPECT_EQ(script.inputs()[0].defaultText, QStringLiteral("défaut"));
}

// The answer codes are the ones plug-ins compare with.
TEST(MessageService, ButtonSetsGiveTheirAnswerCodes)
{
    struct Case { int buttons; QList<int> answers; };
    const Case cases[] = {
        {vbOKOnly, {1}}, {vbOKCancel, {1, 2}}, {vbAbortRetryIgnore, {3, 4, 5}},
        {vbYesNoCancel, {6, 7, 2}}, {vbYesNo, {6, 7}}, {vbRetryCancel, {4, 2}},
    };
    // answersOf lists the codes a button set can return, in button order; for vbYesNoCancel that
    // is Yes 6, No 7, Cancel 2.
    for (const Case& c : cases)
        EXPECT_EQ(answersOf(c.buttons), c.answers) << c.buttons;
}

// The real presenter shows a QMessageBox with the right buttons, icon and default.
TEST(MessageService, DialogPresenterShowsARealMessageBox)
{
    DialogPresenter dialogs;
    MessagePresenter* previous = services::install<MessagePresenter>(&dialogs);
    QString seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int seenButtons = 0;
    QString defaultText;
    QString seenText;
    // Runs once the box's modal loop is turning. Clicking No makes MsgBox return vbNo.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        seenButtons = int(box->buttons().size());
        // defaultButton can be null, and an empty text then records that the box had no default.
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->button(QMessageBox::No)->click();
    });
    // vbDefaultButton2 asks for the second button as the default; the test checks only that some
    // default exists.
    const int result = MsgBox(QStringLiteral("Supprimer\rce taxon ?"), vbYesNo + vbCritical + vbDefaultButton2,
                              QStringLiteral("Suppression Taxon"));
    services::install<MessagePresenter>(previous);
    EXPECT_EQ(result, vbNo);
    EXPECT_EQ(seenTitle, QStringLiteral("Suppression Taxon"));
    EXPECT_EQ(seenText, QStringLiteral("Supprimer\nce taxon ?")); // a lone CR breaks the line
    EXPECT_EQ(seenIcon, QMessageBox::Critical);
    EXPECT_EQ(seenButtons, 2);
    EXPECT_FALSE(defaultText.isEmpty());
}

// A text taller than the screen (an import's report on a large base) keeps the box and its
// button on the screen: the first lines stay in the box, the whole text is in its details.
TEST(MessageService, ATextTallerThanTheScreenKeepsTheButtonOnIt)
{
    DialogPresenter dialogs;
    MessagePresenter* previous = services::install<MessagePresenter>(&dialogs);
    QStringList lines;
    // 400 lines of about 70 characters each, far taller than a screen.
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("Observations : ligne n° %1 retirée, l'individu %1 n'a pas été importé").arg(i);
    QRect screen;
    QRect frame;
    QRect ok;
    QString shown;
    QString details;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        screen = box->screen()->availableGeometry();
        frame = box->frameGeometry();
        QAbstractButton* button = box->button(QMessageBox::Ok);
        // Maps the OK button's corner to global coordinates so that its rectangle can be compared
        // with the screen's available geometry.
        ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        shown = box->text();
        details = box->detailedText();
        button->click();
    });
    EXPECT_EQ(MsgBox(lines.join(u'\n'), vbOKOnly + vbInformation, QStringLiteral("Ombrelys - Importation")), vbOK);
    services::install<MessagePresenter>(previous);
    EXPECT_LE(frame.height(), screen.height());
    EXPECT_TRUE(screen.contains(ok)) << ok.y() << " " << ok.height() << " in " << screen.height();
    // The box text keeps the opening lines and ends with an ellipsis line, while the details hold
    // all 400 lines.
    EXPECT_TRUE(shown.startsWith(lines.first() + u'\n')) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\n…"))) << shown.right(200).toStdString();
    EXPECT_EQ(details, lines.join(u'\n'));
}

TEST(MessageService, DialogPresenterInputCancelGivesEmptyText)
{
    DialogPresenter dialogs;
    MessagePresenter* previous = services::install<MessagePresenter>(&dialogs);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Rejecting must give an empty text rather than the default 'abc'. Accepting the second
        // dialog unchanged gives back 'abc'.
        dialog->reject();
    });
    const QString text = InputBox(QStringLiteral("Nom"), QString(), QStringLiteral("abc"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    });
    const QString accepted = InputBox(QStringLiteral("Nom"), QString(), QStringLiteral("abc"));
    services::install<MessagePresenter>(previous);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(accepted, QStringLiteral("abc"));
}

// A message box shown while no window of the program is active has no owner; closing it
// must not end the program while a window owned by a hidden one (the structure editor
// over the hidden main window) is still open.
TEST(MessageService, ClosingAMessageBoxWithoutOwnerLeavesTheProgramRunning)
{
    DialogPresenter dialogs;
    MessagePresenter* previous = services::install<MessagePresenter>(&dialogs);
    QWidget hidden;
    // owned is a top-level window whose parent, hidden, is never shown. WA_ShowWithoutActivating
    // keeps it from becoming active.
    auto* owned = new QWidget(&hidden, Qt::Window);
    owned->setAttribute(Qt::WA_ShowWithoutActivating);
    owned->show();
    // Counts lastWindowClosed, the signal that could end the program when the box closes.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool ownerless = false;
    // Inside the program's event loop, which a quit would end before the last step.
    QTimer::singleShot(0, [&] {
        // Queued from inside the outer callback, so it runs within MsgBox's modal loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ownerless = box->parentWidget() == nullptr;
            box->button(QMessageBox::Ok)->click();
        });
        MsgBox(QStringLiteral("Échec"), vbOKOnly + vbCritical, QStringLiteral("Ombrelys"));
        // Queued after MsgBox returns. Code 7 then shows that the program's loop was still running
        // when the box closed, and had not ended with another code.
        QTimer::singleShot(0, [] { QApplication::exit(7); });
    });
    const int code = QApplication::exec();
    services::install<MessagePresenter>(previous);
    EXPECT_TRUE(ownerless);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(lastClosed.count(), 0);
}
