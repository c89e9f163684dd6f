// What interrupted imports and conversions leave: only what a run can prove its own (its
// name, its contents, and a lock that no running program holds) is removed; whatever else
// lies beside the base or in the temporary folder stays as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "import/import_driver.h"
#include "import/leftovers.h"
#include "import/old_base.h"
#include "support/staging_base.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace leftoverstest {

enum class Held { None, ByAnEndedProgram, ByARunningOne };

// The lock file as a program that ended in the middle of its run leaves it.
void leaveEndedLock(const QString& lockPath)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const import::WorkLock lock(lockPath);
        std::_Exit(lock.held() ? 0 : 1); // ends without letting go of it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(QFile::exists(lockPath));
}

void makeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

QStringList entriesOf(const QString& folder)
{
    QStringList entries;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        entries << name;
        if (QFileInfo(dir.filePath(name)).isDir())
            for (const QString& inside : QDir(dir.filePath(name)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                entries << name + u'/' + inside;
    }
    return entries;
}

TEST(Leftovers, OnlyWhatAnEndedRunLeftGoes)
{
    support::TempFolder home;
    support::TempFolder temp;
    const support::ScopedEnvironment tempDir{"TMPDIR", temp.path()};
    const QString base = home.file(QStringLiteral("base.obx"));
    makeFile(base);

    // A work file or folder, what it holds, how its lock is held, and whether it goes.
    const struct
    {
        const char* folder; // "home" or "temp"
        const char* name;   // a folder when `inside` is not empty
        std::vector<const char*> beside;
        std::vector<const char*> inside;
        Held held;
        bool goes;
    } cases[] = {
        {"home", "base.obx.import", {"-wal", "-shm"}, {}, Held::ByAnEndedProgram, true},
        {"home", "autre.obx.import", {"-wal"}, {}, Held::ByAnEndedProgram, false},
        {"home", "ombrelys-conversion-aB3xY9.tmp", {"-wal", "-shm"}, {}, Held::ByAnEndedProgram, true},
        {"home", "ombrelys-conversion-Qr7Tz2.tmp", {}, {}, Held::None, false},
        {"home", "ombrelys-conversion-Lm4Nb8.tmp", {"-wal"}, {}, Held::ByARunningOne, false},
        {"home", "ombrelys-conversion-notes.tmp", {}, {}, Held::ByAnEndedProgram, false},
        {"temp", "ombrelys-lecture-Kp2Wq7", {}, {"staging.obx", "staging.obx-journal", "answer.txt"}, Held::ByAnEndedProgram, true},
        {"temp", "ombrelys-lecture-Hd5Vc1", {}, {"staging.obx", "notes.txt"}, Held::ByAnEndedProgram, false},
        {"temp", "ombrelys-lecture-Zx8Rt3", {}, {"staging.obx"}, Held::ByARunningOne, false},
        {"temp", "ombrelys-lecture-Fg6Jk4", {}, {"answer.txt"}, Held::None, false},
        {"temp", "Ombrelys-Fg6Jk4", {}, {"staging.obx"}, Held::ByAnEndedProgram, false},
    };
    std::vector<std::unique_ptr<import::WorkLock>> running;
    QStringList homeKept = {QStringLiteral("base.obx")};
    QStringList tempKept;
    for (const auto& c : cases) {
        const bool inHome = QLatin1String(c.folder) == QLatin1String("home");
        const QString folder = inHome ? home.path() : temp.path();
        const QString path = QDir(folder).filePath(QString::fromUtf8(c.name));
        QStringList made = {QString::fromUtf8(c.name)};
        if (c.inside.empty()) {
            makeFile(path);
        } else {
            ASSERT_TRUE(QDir().mkpath(path));
            for (const char* inside : c.inside) {
                makeFile(path + u'/' + QString::fromUtf8(inside));
                made << QString::fromUtf8(c.name) + u'/' + QString::fromUtf8(inside);
            }
        }
        for (const char* suffix : c.beside) {
            makeFile(path + QString::fromUtf8(suffix));
            made << QString::fromUtf8(c.name) + QString::fromUtf8(suffix);
        }
        if (c.held == Held::ByAnEndedProgram)
            leaveEndedLock(import::WorkLockFile(path));
        if (c.held == Held::ByARunningOne) {
            running.push_back(std::make_unique<import::WorkLock>(import::WorkLockFile(path)));
            ASSERT_TRUE(running.back()->held());
        }
        if (c.held != Held::None)
            made << QString::fromUtf8(c.name) + QStringLiteral(".lock");
        if (!c.goes)
            (inHome ? homeKept : tempKept) << made;
    }
    homeKept.sort();
    tempKept.sort();

    import::RemoveLeftovers(base);

    QStringList homeLeft = entriesOf(home.path());
    QStringList tempLeft = entriesOf(temp.path());
    homeLeft.sort();
    tempLeft.sort();
    EXPECT_EQ(homeLeft, homeKept);
    EXPECT_EQ(tempLeft, tempKept);
}

// An import that another program runs on the base is left alone: a second one is refused
// and the work file stays the first one's. Once that program lets go, the work file is a
// leftover: an import takes its lock before it writes its copy.
TEST(Leftovers, AnImportRunningElsewhereKeepsItsWorkFile)
{
    support::TempFolder home;
    const QString base = home.file(QStringLiteral("base.obx"));
    makeFile(base);
    const QString work = import::ImportWorkFile(base);
    makeFile(work);
    auto running = std::make_unique<import::WorkLock>(import::WorkLockFile(work));
    ASSERT_TRUE(running->held());

    const std::unique_ptr<OldBase> old = support::stagingBase({});
    const import::ImportOutcome outcome = import::ImportIntoCopy(base, *old, {});
    EXPECT_FALSE(outcome.replaced);
    EXPECT_EQ(outcome.reason, QStringLiteral("Une autre importation dans la base %1 est en cours.").arg(base));
    EXPECT_FALSE(import::RemoveWorkFile(work));
    EXPECT_TRUE(QFile::exists(work));

    running.reset();
    EXPECT_TRUE(import::RemoveWorkFile(work));
    EXPECT_EQ(entriesOf(home.path()), QStringList{QStringLiteral("base.obx")});
}

} // namespace leftoverstest
