/*
 * Takes over the message presenter for the object's lifetime. Scripted answers queue in order and
 * each box takes the next one, while every request is recorded. The replaced presenter comes back
 * on destruction, so instances nest last in, first out. The environment keeps one alive for the
 * whole run, so a box no test scripted fails instead of waiting.
 */
#include "support/scripted_messages.h"

#include <utility>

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
    return answer(result, {});
}

ScriptedMessages& ScriptedMessages::answer(int result, std::function<void()> asked)
{
    m_answers.enqueue(result);
    // Pushed with every answer, empty when none is given, so both queues keep the same length and
    // dequeue together.
    m_asked.enqueue(std::move(asked));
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
        // Falls back to the box's last offered button so the code under test can go on.
        return offered.last();
    }
    const int result = m_answers.dequeue();
    if (const std::function<void()> asked = m_asked.dequeue())
        asked();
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
