/*
 * Sends MsgBox and InputBox through the MessagePresenter installed in the service registry, after
 * an empty title has been replaced by defaultTitle(). When no presenter is installed, a static
 * LoggingPresenter answers instead. answersOf turns the button bits of a style into the ordered
 * answers of its set; both presenters use it.
 */
#include "platform/desktop/message_service.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "ombrel.desktop")

OMBREL_DEFINE_SERVICE(desktop::MessagePresenter, "desktop.MessagePresenter")

namespace desktop {

namespace {

// Without dialogs installed (a program with no windows), a question is logged and gets
// the default button; an input box gets its default text.
class LoggingPresenter : public MessagePresenter
{
public:
    int showMessage(const MessageRequest& request) override
    {
        const QList<int> answers = answersOf(request.buttons());
        // The default index is the style's 0x300 bits divided by 256, which gives 0 to 3. An index
        // past the set falls back to the first answer: vbYesNo + vbDefaultButton3 (516) gives
        // index 2 in a two-answer set, so the answer is vbYes. answersOf never returns an empty
        // list.
        const int answer = answers.value(request.defaultButton() / 256, answers.first());
        qCInfo(lcMessages) << "message" << request.title << request.prompt << "answered" << answer;
        return answer;
    }
    QString showInput(const InputRequest& request) override
    {
        qCInfo(lcMessages) << "input" << request.title << request.prompt << "answered" << request.defaultText;
        return request.defaultText;
    }
};

MessagePresenter& presenter()
{
    static LoggingPresenter logging;
    // This is checked on every call, so a presenter installed later answers from the next question
    // on.
    return services::isInstalled<MessagePresenter>() ? *services::get<MessagePresenter>() : logging;
}

} // namespace

MessagePresenter::~MessagePresenter() = default;

QString defaultTitle()
{
    return QStringLiteral("Ombrelys");
}

QList<int> answersOf(int buttons)
{
    // The mask drops the icon and default bits, so 4 + 32 + 256 (292) gives Yes, No. The values 6
    // to 15 fall to OK only.
    switch (buttons & 0x0F) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int MsgBox(const QString& prompt, int style, const QString& title)
{
    MessageRequest request{prompt, style, title.isEmpty() ? defaultTitle() : title};
    return presenter().showMessage(request);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    InputRequest request{prompt, title.isEmpty() ? defaultTitle() : title, defaultText};
    return presenter().showInput(request);
}

} // namespace desktop
