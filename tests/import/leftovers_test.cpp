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

#include "ended_lock.h"
#include "import/import_driver.h"
#include "import/leftovers.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "support/staging_base.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace leftoverstest {

enum class Held { None, ByAnEndedProgram, ByARunningOne };

using importtest::leaveEndedLock;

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
// and the work file stays the first one's. A file of that name without its lock beside it is
// no run's (a user's): an import leaves it and does not run. Once a program ends in the
// middle of its run, its work file is a leftover: an import takes its lock before it writes
// its copy.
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
    const import::ImportOutcome refused = import::ImportIntoCopy(base, *old, {});
    EXPECT_FALSE(refused.replaced);
    EXPECT_EQ(refused.reason, QStringLiteral("Le fichier de travail %1 ne peut être supprimé.").arg(work));
    EXPECT_EQ(entriesOf(home.path()), (QStringList{QStringLiteral("base.obx"), QStringLiteral("base.obx.import")}));

    // A program ends in the middle of its run: its lock stays, held by no one.
    leaveEndedLock(import::WorkLockFile(work));
    EXPECT_TRUE(import::RemoveWorkFile(work));
    EXPECT_EQ(entriesOf(home.path()), QStringList{QStringLiteral("base.obx")});
}

// A second program that holds a base open, until it is told to write to it and end.
class SecondProgram
{
public:
    explicit SecondProgram(const QString& path)
    {
        int ready[2];
        int go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        m_child = ::fork();
        EXPECT_GE(m_child, 0);
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            int status = 1;
            try {
                const db::DatabasePtr base = db::OpenDatabase(path);
                char byte = 1;
                if (::write(ready[1], &byte, 1) == 1 && ::read(go[0], &byte, 1) == 1) {
                    db::TableDefPtr later = base->CreateTableDef(QStringLiteral("Plus tard"));
                    later->AppendField(later->CreateField(QStringLiteral("Valeur"), db::dbLong));
                    base->AppendTableDef(later);
                    base->Close();
                    status = 0;
                }
            } catch (const db::Error&) {
            }
            std::_Exit(status);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1) << "the second program did not open the base";
        ::close(ready[0]);
    }
    ~SecondProgram()
    {
        if (m_go >= 0)
            ::close(m_go);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    // Writes to the base, closes it and ends; true when it did.
    bool writeAndEnd()
    {
        const char byte = 1;
        EXPECT_EQ(::write(m_go, &byte, 1), 1);
        ::close(m_go);
        m_go = -1;
        int status = 0;
        EXPECT_EQ(::waitpid(m_child, &status, 0), m_child);
        m_child = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_child = -1;
    int m_go = -1;
};

// What no run can be proven to have left stays, whatever its name: a file of the import's
// work file name without its lock beside it, a base of that name that a second program has
// open (its later writes land), a link named as a staging folder or a conversion's base
// (what it points at is untouched).
TEST(Leftovers, WhatNoEndedRunLeftStays)
{
    const struct
    {
        const char* name;
        bool lock;          // an ended program's lock beside the work file
        bool openElsewhere; // a real base, which a second program holds open
        const char* link;   // the work file is a link, in the temporary folder, to a folder or file elsewhere
    } cases[] = {
        {"work file without its lock", false, false, nullptr},
        {"work file open in a second program", true, true, nullptr},
        {"link named as a staging folder", true, false, "ombrelys-lecture-Ln4Kx2"},
        {"link named as a conversion's base", true, false, "ombrelys-conversion-Ln4Kx2.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempFolder home;
        support::TempFolder temp;
        support::TempFolder elsewhere;
        const support::ScopedEnvironment tempDir{"TMPDIR", temp.path()};
        const QString base = home.file(QStringLiteral("base.obx"));
        makeFile(base);
        std::unique_ptr<SecondProgram> second;
        QString work = import::ImportWorkFile(base);
        if (c.link) {
            const QString name = QString::fromUtf8(c.link);
            const bool folder = !name.endsWith(QStringLiteral(".tmp"));
            // The staging folders are in the temporary folder, a conversion's base beside the base.
            work = QDir(folder ? temp.path() : home.path()).filePath(name);
            const QString target = folder ? elsewhere.path() : elsewhere.file(QStringLiteral("précieux.obx"));
            // The folder holds what a staging folder holds, so that only the link tells it apart.
            for (const char* file : folder ? std::vector<const char*>{"staging.obx", "answer.txt"} : std::vector<const char*>{"précieux.obx"})
                makeFile(elsewhere.file(QString::fromUtf8(file)));
            ASSERT_TRUE(QFile::link(target, work));
        } else if (c.openElsewhere) {
            db::CreateDatabase(work)->Close();
            second = std::make_unique<SecondProgram>(work);
        } else {
            for (const char* suffix : {"", "-wal", "-journal"})
                makeFile(work + QString::fromUtf8(suffix));
        }
        if (c.lock)
            leaveEndedLock(import::WorkLockFile(work));
        const QStringList homeBefore = entriesOf(home.path());
        const QStringList elsewhereBefore = entriesOf(elsewhere.path());

        import::RemoveLeftovers(base);

        EXPECT_TRUE(QFileInfo::exists(work) || QFileInfo(work).isSymLink());
        EXPECT_EQ(entriesOf(elsewhere.path()), elsewhereBefore);
        // Every file stays; an ended program's lock may go.
        const QStringList homeAfter = entriesOf(home.path());
        for (const QString& entry : homeBefore)
            EXPECT_TRUE(entry.endsWith(QStringLiteral(".lock")) || homeAfter.contains(entry)) << entry.toStdString();
        if (second) {
            EXPECT_TRUE(second->writeAndEnd());
            if (QFileInfo::exists(work)) {
                const db::DatabasePtr written = db::OpenDatabase(work);
                EXPECT_TRUE(written->FindTableDef(QStringLiteral("Plus tard")));
                written->Close();
            }
        }
    }
}

} // namespace leftoverstest
