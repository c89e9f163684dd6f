#pragma once

#include <functional>

#include <QList>
#include <QQueue>
#include <QString>
#include <gtest/gtest.h>

#include "platform/desktop/message_service.h"

namespace support {

// Answers message and input boxes from a script and keeps what was asked.
// While one lives it answers every question; the one it replaced comes back after.
// A question with no scripted answer fails the test and gets the set's last answer
// (Cancel, No or OK), so that no test ever waits on a dialog.
class ScriptedMessages : public desktop::MessagePresenter
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    ScriptedMessages& answer(int result);
    // Answers `result` once `asked` has run, as a user who acts while the box is open
    // (releases a lock, closes a file) before pressing the button.
    ScriptedMessages& answer(int result, std::function<void()> asked);
    ScriptedMessages& answerInput(const QString& text);

    const QList<desktop::MessageRequest>& messages() const { return m_messages; }
    const QList<desktop::InputRequest>& inputs() const { return m_inputs; }
    int pendingAnswers() const { return int(m_answers.size() + m_inputAnswers.size()); }

    int showMessage(const desktop::MessageRequest& request) override;
    QString showInput(const desktop::InputRequest& request) override;

private:
    desktop::MessagePresenter* m_previous = nullptr;
    QQueue<int> m_answers;
    QQueue<std::function<void()>> m_asked;
    QQueue<QString> m_inputAnswers;
    QList<desktop::MessageRequest> m_messages;
    QList<desktop::InputRequest> m_inputs;
};

// Installed for the whole test run: a question that no test scripted fails.
class ScriptedMessagesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    ScriptedMessages* m_guard = nullptr;
};

} // namespace support
