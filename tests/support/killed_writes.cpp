#include "support/killed_writes.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "support/temp_folder.h"

namespace support {
namespace {

const char* const kBaseVariable = "OMBREL_KILLED_BASE";
const char* const kStepVariable = "OMBREL_KILLED_STEP";
const char* const kSeedVariable = "OMBREL_KILLED_SEED";
const QByteArray kStepsLine = "ombrel-killed-steps: ";
// Long enough for a child of the sanitizer build on a busy machine.
constexpr int kChildTimeoutMs = 180000;

// The child's count of the write's steps; no step counts outside the write.
bool g_armed = false;
long g_steps = 0;
long g_killAt = 0;

void step()
{
    if (!g_armed)
        return;
    if (++g_steps == g_killAt)
        ::kill(::getpid(), SIGKILL);
}

int statementBegun(unsigned, void*, void*, void*)
{
    step();
    return 0;
}

void rowWritten(void*, int, const char*, const char*, sqlite3_int64)
{
    step();
}

// Called by the engine for every connection opened in the process from now on.
int watchConnection(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, statementBegun, nullptr);
    sqlite3_update_hook(connection, rowWritten, nullptr);
    return SQLITE_OK;
}

[[noreturn]] void runChild(const KilledWrite& write)
{
    g_killAt = qEnvironmentVariableIntValue(kStepVariable);
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(watchConnection));
    write.open(qEnvironmentVariable(kBaseVariable));
    g_armed = true;
    write.write();
    g_armed = false;
    std::printf("\n%s%ld\n", kStepsLine.constData(), g_steps);
    std::fflush(stdout);
    // No teardown: the base is left as a crash right after the write would leave it.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

// Copies the base with its write-ahead log, which holds what its open connection wrote.
bool copyBase(const QString& from, const QString& to)
{
    const QString log = QStringLiteral("-wal");
    if (!QFile::copy(from, to))
        return false;
    return !QFile::exists(from + log) || QFile::copy(from + log, to + log);
}

struct ChildEnd
{
    bool killed = false;
    int exitCode = -1;
    QByteArray output;
};

ChildEnd runChildProcess(const QString& base, long killAt)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs the one test, writes no report of its own and is no shard.
    for (const char* name : {"GTEST_OUTPUT", "GTEST_FILTER", "GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS",
                             "GTEST_SHARD_STATUS_FILE", "GTEST_REPEAT"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QString::fromLatin1(kBaseVariable), base);
    environment.insert(QString::fromLatin1(kStepVariable), QString::number(killAt));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.')
                     + QString::fromUtf8(test->name())});
    ChildEnd end;
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        end.output = "the child did not end in time\n" + child.readAll();
        return end;
    }
    end.output = child.readAll();
    end.killed = child.exitStatus() == QProcess::CrashExit;
    end.exitCode = child.exitCode();
    return end;
}

long stepsOf(const QByteArray& output)
{
    const qsizetype at = output.lastIndexOf(kStepsLine);
    if (at < 0)
        return 0;
    const qsizetype from = at + kStepsLine.size();
    const qsizetype to = output.indexOf('\n', from);
    return output.mid(from, to < 0 ? -1 : to - from).trimmed().toLong();
}

// The state of a copy left by a child, once the engine has found it sound.
QString checkedState(const KilledWrite& write, const QString& base)
{
    // The first opening completes or drops what the log holds, as it would for the user.
    ::db::OpenDatabase(base)->Close();
    EXPECT_EQ(::db::CheckIntegrity(base).toStdString(), "ok");
    return write.state(base);
}

} // namespace

void KillRepeatedly(const KilledWrite& write, int kills)
{
    if (qEnvironmentVariableIsSet(kBaseVariable))
        runChild(write);

    TempFolder folder;
    const QString seed = write.seed();
    ASSERT_FALSE(seed.isEmpty());
    const QString before = write.state(seed);

    const QString whole = folder.file(QStringLiteral("whole.obx"));
    ASSERT_TRUE(copyBase(seed, whole));
    const ChildEnd end = runChildProcess(whole, 0);
    ASSERT_FALSE(end.killed) << end.output.toStdString();
    ASSERT_EQ(end.exitCode, 0) << end.output.toStdString();
    const long steps = stepsOf(end.output);
    ASSERT_GT(steps, 0) << end.output.toStdString();
    const QString after = checkedState(write, whole);
    ASSERT_NE(after.toStdString(), before.toStdString()) << "the write changed nothing";

    const unsigned randomSeed = qEnvironmentVariableIsSet(kSeedVariable)
        ? unsigned(qEnvironmentVariableIntValue(kSeedVariable))
        : std::random_device{}();
    SCOPED_TRACE(std::string(kSeedVariable) + "=" + std::to_string(randomSeed));
    std::mt19937 random(randomSeed);
    for (int kill = 0; kill < kills; ++kill) {
        // One step in each stretch of the write.
        const long first = 1 + steps * kill / kills;
        const long last = std::max(first, steps * (kill + 1) / kills);
        const long killAt = std::uniform_int_distribution<long>(first, last)(random);
        SCOPED_TRACE("killed at step " + std::to_string(killAt) + " of " + std::to_string(steps));
        const QString copy = folder.file(QStringLiteral("killed-%1.obx").arg(kill));
        ASSERT_TRUE(copyBase(seed, copy));
        const ChildEnd killed = runChildProcess(copy, killAt);
        EXPECT_TRUE(killed.killed) << "the write ended before the step\n" << killed.output.toStdString();
        const QString state = checkedState(write, copy);
        EXPECT_TRUE(state == before || state == after)
            << "half done:\n" << state.toStdString() << "\nbefore:\n" << before.toStdString() << "\nafter:\n"
            << after.toStdString();
    }
}

} // namespace support
