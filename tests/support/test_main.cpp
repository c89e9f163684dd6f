// Every test program starts here: a QApplication on the offscreen platform, so that
// windows and dialogs are real but need no display (or a QGuiApplication for the tests of
// what must run without any window), then GoogleTest.
#ifdef OMBREL_TEST_WITHOUT_WIDGETS
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <gtest/gtest.h>

#include "support/another_program.h"
#include "support/scripted_messages.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("ombrel-tests"));
    // Started as another program on a test's base: its write, and nothing else.
    if (const int written = support::RunRequestedWrite(); written >= 0)
        return written;
    ::testing::InitGoogleTest(&argc, argv);
    // No test may ever block on a dialog: unanswered questions fail the test that asked.
    ::testing::AddGlobalTestEnvironment(new support::ScriptedMessagesEnvironment);
    return RUN_ALL_TESTS();
}
