// Every test program starts here: a QApplication on the offscreen platform, so that
// windows and dialogs are real but need no display, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/scripted_messages.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ombrel-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    // No test may ever block on a dialog: unanswered questions fail the test that asked.
    ::testing::AddGlobalTestEnvironment(new support::ScriptedMessagesEnvironment);
    return RUN_ALL_TESTS();
}
