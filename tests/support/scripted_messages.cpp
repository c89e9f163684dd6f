#include "support/scripted_messages.h"

namespace support {

ScriptedMessages::ScriptedMessages()
    : m_previous(services::install<desktop::MessagePresenter>(this))
{
}

ScriptedMessages::~ScriptedMessages()
{
    services::install<desktop::MessagePresenter>(m_previous);
}

ScriptedMessages& ScriptedMessages::answer(int result)
{
    m_answers.enqueue(result);
    return *this;
}

ScriptedMessages& ScriptedMessages::answerInput(const QString& text)
{
    m_inputAnswers.enqueue(text);
    return *this;
}

int ScriptedMessages::showMessage(const desktop::MessageRequest& request)
{
    m_messages.append(request);
    const QList<int> offered = desktop::answersOf(request.buttons());
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "unexpected message box: \"" << request.title.toStdString() << "\": "
                      << request.prompt.toStdString();
        return offered.last();
    }
    const int result = m_answers.dequeue();
    EXPECT_TRUE(offered.contains(result))
        << "scripted answer " << result << " is not a button of: " << request.prompt.toStdString();
    return result;
}

QString ScriptedMessages::showInput(const desktop::InputRequest& request)
{
    m_inputs.append(request);
    if (m_inputAnswers.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: " << request.prompt.toStdString();
        return QString();
    }
    return m_inputAnswers.dequeue();
}

void ScriptedMessagesEnvironment::SetUp()
{
    m_guard = new ScriptedMessages;
}

void ScriptedMessagesEnvironment::TearDown()
{
    delete m_guard;
    m_guard = nullptr;
}

} // namespace support
