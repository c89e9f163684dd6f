/*
 * Runs one registered write in a child process that is this same test executable, and picks the
 * write back out inside that child. Each static AnotherProgramWrite fills a name-to-function table
 * at start-up in both processes. RunInAnotherProgram passes the write's name and the base path to
 * the child through its environment and waits for it. RunRequestedWrite, called from main, reads
 * them back, runs the function and turns the outcome into the exit code.
 */
#include "support/another_program.h"

#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace support {
namespace {

// These two variables carry the request from parent to child; an empty write name tells
// RunRequestedWrite that it runs in an ordinary test process.
const char* const kWriteVariable = "OMBREL_ANOTHER_PROGRAM_WRITE";
const char* const kBaseVariable = "OMBREL_ANOTHER_PROGRAM_BASE";
// Long enough for the sanitizer build on a busy machine.
constexpr int kTimeoutMs = 120000;

// A function-local static, so that registrations made by other files' static objects find the
// table built, whatever order static initialisation takes.
QHash<QString, ProgramWrite>& writes()
{
    static QHash<QString, ProgramWrite> registered;
    return registered;
}

} // namespace

AnotherProgramWrite::AnotherProgramWrite(const char* name, ProgramWrite write)
{
    // A second registration under the same name replaces the first.
    writes().insert(QString::fromUtf8(name), write);
}

bool RunInAnotherProgram(const char* name, const QString& base)
{
    if (!writes().contains(QString::fromUtf8(name))) {
        ADD_FAILURE() << "no write of another program is registered as " << name;
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The process runs no test: it writes no report and is no shard.
    for (const char* variable : {"GTEST_OUTPUT", "GTEST_FILTER", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                                 "GTEST_SHARD_STATUS_FILE", "GTEST_REPEAT"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QString::fromLatin1(kWriteVariable), QString::fromUtf8(name));
    environment.insert(QString::fromLatin1(kBaseVariable), base);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // Merging the channels lets a single readAll give the child's output and errors together for
    // the failure message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the other program's write " << name << " did not end in time\n"
                      << process.readAll().toStdString();
        return false;
    }
    // A crash, a kill or any nonzero code, including the 1 given for a failed expectation, counts
    // as a failure.
    const bool ended = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ended)
        ADD_FAILURE() << "the other program's write " << name << " failed\n" << process.readAll().toStdString();
    return ended;
}

int RunRequestedWrite()
{
    const QString name = qEnvironmentVariable(kWriteVariable);
    if (name.isEmpty())
        return -1;
    const ProgramWrite write = writes().value(name);
    if (!write)
        return 2;
    try {
        write(qEnvironmentVariable(kBaseVariable));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the write raised: %s\n", e.what());
        return 1;
    }
    // Failed EXPECT checks throw nothing, so the write's result is read from HasFailure instead.
    return ::testing::Test::HasFailure() ? 1 : 0;
}

} // namespace support
