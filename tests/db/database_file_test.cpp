// Opening, creating, compacting and closing database files; database properties; locks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db_fixture.h"
#include "platform/db/file_in_use.h"

namespace {

using dbtest::sqliteExec;
using dbtest::writeAll;

using dbtest::errorOf;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(DatabaseFile, MissingPathGivesNoDatabaseAndCreatesNoFile)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("absent.obx"));
    EXPECT_EQ(errorOf([&] { db::OpenDatabase(path); }), db::errFileNotFound);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(DatabaseFile, RandomBytesAreRefusedAndLeftUntouched)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("noise.obx"));
    QByteArray noise(8192, '\0');
    QRandomGenerator generator(42);
    for (char& c : noise)
        c = char(generator.bounded(256));
    writeAll(path, noise);
    EXPECT_EQ(errorOf([&] { db::OpenDatabase(path); }), db::errNotADatabase);
    EXPECT_EQ(readAll(path), noise);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(DatabaseFile, CreateRefusesAnExistingFileAndMakesAnOpenableBase)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("new.obx"));
    writeAll(path, "x");
    EXPECT_EQ(errorOf([&] { db::CreateDatabase(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0")); }), db::errDatabaseExists);
    EXPECT_EQ(readAll(path), QByteArray("x"));
    const QString fresh = folder.file(QStringLiteral("fresh.obx"));
    db::DatabasePtr base = db::CreateDatabase(fresh, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
    EXPECT_TRUE(base->TableDefs().empty());
    base->Close();
    EXPECT_EQ(errorOf([&] { base->TableDefs(); }), db::errObjectNotSet);
    db::DatabasePtr again = db::OpenDatabase(fresh);
    EXPECT_TRUE(again->TableDefs().empty());
}

// A file made by any SQLite tool opens: its tables show with what SQLite tells of them.
TEST(DatabaseFile, PlainSqliteFilesOpen)
{
    support::TempFolder folder;
    const QString empty = folder.file(QStringLiteral("empty.obx"));
    sqliteExec(empty, "PRAGMA user_version = 1");
    db::DatabasePtr base = db::OpenDatabase(empty);
    EXPECT_TRUE(base->TableDefs().empty());
    EXPECT_FALSE(base->Properties(QStringLiteral("OmbrelysVersion")).has_value());

    const QString plain = folder.file(QStringLiteral("plain.obx"));
    sqliteExec(plain,
               "CREATE TABLE Gens (id INTEGER PRIMARY KEY AUTOINCREMENT, nom VARCHAR(40) NOT NULL, note TEXT, "
               "taille REAL, vivant BOOLEAN DEFAULT 1, photo BLOB);"
               "CREATE UNIQUE INDEX gens_nom ON Gens (nom);"
               "INSERT INTO Gens (nom, note) VALUES ('Ana', 'x');");
    base = db::OpenDatabase(plain);
    ASSERT_EQ(base->TableDefs().size(), 1u);
    db::TableDef& gens = base->TableDefs(QStringLiteral("GENS"));
    EXPECT_EQ(gens.Name(), QStringLiteral("Gens"));
    struct Expected
    {
        const char* name;
        int type;
        int size;
        bool required;
    };
    const Expected expected[] = {{"id", db::dbLong, 4, false},   {"nom", db::dbText, 40, true},      {"note", db::dbMemo, 0, false},
                                 {"taille", db::dbDouble, 8, false}, {"vivant", db::dbBoolean, 1, false}, {"photo", db::dbLongBinary, 0, false}};
    ASSERT_EQ(gens.FieldCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(gens.Fields(i).Name(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(gens.Fields(i).Type(), expected[i].type) << expected[i].name;
        EXPECT_EQ(gens.Fields(i).Size(), expected[i].size) << expected[i].name;
        EXPECT_EQ(gens.Fields(i).Required(), expected[i].required) << expected[i].name;
    }
    EXPECT_EQ(gens.Fields(QStringLiteral("ID")).Attributes() & db::dbAutoIncrField, db::dbAutoIncrField);
    EXPECT_EQ(gens.Fields(QStringLiteral("vivant")).DefaultValue(), QStringLiteral("1"));
    EXPECT_TRUE(gens.Indexes(QStringLiteral("PrimaryKey")).Primary());
    EXPECT_TRUE(gens.Indexes(QStringLiteral("gens_nom")).Unique());
    // Rows are readable and the catalogue is added when first needed.
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Gens"));
    EXPECT_EQ(rows->Fields(QStringLiteral("nom")).Value(), QVariant(QStringLiteral("Ana")));
    base->CreateProperty(QStringLiteral("OmbrelysVersion"), QStringLiteral("1.0"));
    EXPECT_EQ(base->Properties(QStringLiteral("OmbrelysVersion")), std::optional<QString>(QStringLiteral("1.0")));
    EXPECT_EQ(base->TableDefs().size(), 1u); // the catalogue's tables stay hidden
}

TEST(DatabaseFile, PropertiesTellMissingFromEmpty)
{
    support::TempFolder folder;
    db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("p.obx")));
    EXPECT_FALSE(base->Properties(QStringLiteral("OmbrelysVersion")).has_value());
    EXPECT_EQ(errorOf([&] { base->setProperty(QStringLiteral("OmbrelysVersion"), QStringLiteral("2")); }), db::errPropertyNotFound);
    base->CreateProperty(QStringLiteral("OmbrelysVersion"), QString());
    EXPECT_EQ(base->Properties(QStringLiteral("OmbrelysVersion")), std::optional<QString>(QString()));
    EXPECT_EQ(errorOf([&] { base->CreateProperty(QStringLiteral("OmbrelysVersion"), QStringLiteral("x")); }), db::errObjectExists);
    base->setProperty(QStringLiteral("OmbrelysVersion"), QStringLiteral("3.2"));
    base->Close();
    base = db::OpenDatabase(folder.file(QStringLiteral("p.obx")));
    EXPECT_EQ(base->Properties(QStringLiteral("OmbrelysVersion")), std::optional<QString>(QStringLiteral("3.2")));
}

TEST(DatabaseFile, CompactCopiesIntoANewFile)
{
    support::TempFolder folder;
    const QString source = folder.file(QStringLiteral("a.obx"));
    const QString target = folder.file(QStringLiteral("b.obx"));
    {
        db::DatabasePtr base = db::CreateDatabase(source);
        dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 20}});
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("T"));
        for (int i = 0; i < 50; ++i) {
            rows->AddNew();
            rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("n%1").arg(i));
            rows->Update();
        }
        base->Execute(QStringLiteral("DELETE FROM T WHERE ID > 10"));
        db::CompactDatabase(source, target); // while open
    }
    EXPECT_EQ(errorOf([&] { db::CompactDatabase(source, target); }), db::errDatabaseExists);
    EXPECT_EQ(errorOf([&] { db::CompactDatabase(folder.file(QStringLiteral("none.obx")), folder.file(QStringLiteral("c.obx"))); }),
              db::errFileNotFound);
    db::DatabasePtr copy = db::OpenDatabase(target);
    EXPECT_EQ(copy->TableDefs(QStringLiteral("t")).RecordCount(), 10);
    EXPECT_EQ(copy->TableDefs(QStringLiteral("t")).Fields(QStringLiteral("nom")).Size(), 20);
}

// A copy of the file alone is the whole base only once every write is in it: while a Database
// that wrote holds it, here or in another program, or after a program ended without closing it.
TEST(DatabaseFile, ClosedCleanlyOnlyOnceEveryWriteIsInTheFile)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("c.obx"));
    EXPECT_TRUE(db::IsClosedCleanly(path)); // no file yet

    db::DatabasePtr base = db::CreateDatabase(path);
    dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 20}});
    base->Execute(QStringLiteral("INSERT INTO T (Nom) VALUES ('un')"), db::dbFailOnError);
    EXPECT_FALSE(db::IsClosedCleanly(path));

    // A program killed now leaves its writes beside its file; the file alone lacks them.
    const QString killed = folder.file(QStringLiteral("killed.obx"));
    const QString fileAlone = folder.file(QStringLiteral("alone.obx"));
    for (const char* companion : {"", "-wal"}) {
        ASSERT_TRUE(QFile::copy(path + QLatin1String(companion), killed + QLatin1String(companion)));
    }
    ASSERT_TRUE(QFile::copy(path, fileAlone));
    EXPECT_FALSE(db::IsClosedCleanly(killed));
    EXPECT_EQ(db::OpenDatabase(fileAlone)->FindTableDef(QStringLiteral("T")), nullptr);
    {
        db::DatabasePtr reopened = db::OpenDatabase(killed); // completes the file
        EXPECT_EQ(reopened->TableDefs(QStringLiteral("T")).RecordCount(), 1);
        reopened->Close();
    }
    EXPECT_TRUE(db::IsClosedCleanly(killed));

    // Closed here, yet still held by a second Database that wrote.
    db::DatabasePtr second = db::OpenDatabase(path);
    second->Execute(QStringLiteral("INSERT INTO T (Nom) VALUES ('deux')"), db::dbFailOnError);
    base->Close();
    EXPECT_FALSE(db::IsClosedCleanly(path));
    second->Close();
    EXPECT_TRUE(db::IsClosedCleanly(path));

    // Held open for reading only: nothing waits outside the file.
    db::DatabasePtr reader = db::OpenDatabase(path);
    EXPECT_EQ(reader->TableDefs(QStringLiteral("T")).RecordCount(), 2);
    EXPECT_TRUE(db::IsClosedCleanly(path));
}

// Whether a second program (a child process, which asks the system directly, so that no state
// of this program's engine comes with it) sees a lock on the file.
bool lockSeenElsewhere(const QString& path)
{
    const pid_t child = ::fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        std::_Exit(fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A base is in use while a connection holds it open, of this program or of another, even
// idle; asking never lets go of this program's hold on it.
TEST(DatabaseFile, InUseWhileAConnectionHoldsItHereOrElsewhere)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("u.obx"));
    EXPECT_FALSE(db::IsInUse(path)); // no file
    db::CreateDatabase(path)->Close();
    EXPECT_FALSE(db::IsInUse(path));
    EXPECT_FALSE(lockSeenElsewhere(path));

    db::DatabasePtr base = db::OpenDatabase(path);
    dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("ID"), db::dbLong, 0, true}});
    EXPECT_TRUE(db::IsInUse(path));
    // Asked twice here, the hold stays for another program to see.
    EXPECT_TRUE(db::IsInUse(path));
    EXPECT_TRUE(lockSeenElsewhere(path));
    base->Execute(QStringLiteral("INSERT INTO T (ID) VALUES (1)"), db::dbFailOnError);
    base->Close();
    EXPECT_FALSE(db::IsInUse(path));

    // Held by another program, which waits until it is told to end.
    int ready[2];
    int end[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(end), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const db::DatabasePtr held = db::OpenDatabase(path);
        char byte = 1;
        const bool told = ::write(ready[1], &byte, 1) == 1 && ::read(end[0], &byte, 1) >= 0;
        std::_Exit(told ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(db::IsInUse(path));
    ASSERT_EQ(::write(end[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (const int fd : {ready[0], ready[1], end[0], end[1]})
        ::close(fd);
    EXPECT_FALSE(db::IsInUse(path));
    EXPECT_EQ(db::OpenDatabase(path)->TableDefs(QStringLiteral("T")).RecordCount(), 1);
}

// The rows of SQLite's statistics for a table, read on a connection of its own.
int statisticsRows(const QString& path, const QString& table)
{
    sqlite3* handle = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_stat1 WHERE tbl = ?1", -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                rows = sqlite3_column_int(statement, 0);
        } else {
            rows = 0; // no statistics at all
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return rows;
}

// The planner's statistics: measured when asked for, kept out of the program's tables, and a
// base that is only read is closed without a byte changed.
TEST(DatabaseFile, StatisticsAreMeasuredWhenAskedAndAReadBaseStaysUnchanged)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("s.obx"));
    {
        db::DatabasePtr base = db::CreateDatabase(path);
        db::TableDefPtr table = dbtest::makeTable(
            *base, QStringLiteral("T"), {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 20}});
        dbtest::addIndex(*table, QStringLiteral("Nom"), {QStringLiteral("Nom")}, false, false);
        for (int i = 0; i < 50; ++i)
            base->Execute(QStringLiteral("INSERT INTO T (Nom) VALUES ('n%1')").arg(i % 5), db::dbFailOnError);
        EXPECT_EQ(statisticsRows(path, QStringLiteral("T")), 0);
        base->UpdateStatistics();
        EXPECT_GT(statisticsRows(path, QStringLiteral("T")), 0);
        EXPECT_EQ(base->TableDefs().size(), 1u);
        base->UpdateStatistics(); // measured already: only the optimisation runs
        base->Close();
    }
    ASSERT_TRUE(db::IsClosedCleanly(path));
    const QByteArray before = readAll(path);
    {
        db::DatabasePtr base = db::OpenDatabase(path);
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT * FROM T WHERE Nom = 'n3' ORDER BY Nom"));
        EXPECT_FALSE(rows->IsEOF());
        base->Close();
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(db::CheckIntegrity(path), QStringLiteral("ok"));
}

// Another program holding the file: opening waits a little, then reports the lock; a write
// that cannot get the lock fails with the lock error and succeeds once the lock is gone.
TEST(DatabaseFile, LocksAreReportedAndWritesRetried)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("l.obx"));
    db::DatabasePtr base = db::CreateDatabase(path);
    dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 20}});
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("T"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; CREATE TABLE autre (a);", nullptr, nullptr, nullptr), SQLITE_OK);
    rows->AddNew();
    rows->Fields(QStringLiteral("Nom")).setValue(QStringLiteral("moi"));
    EXPECT_EQ(errorOf([&] { rows->Update(); }), db::errLocked);
    EXPECT_EQ(rows->EditMode(), db::dbEditAdd);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    rows->Update();
    EXPECT_EQ(base->TableDefs(QStringLiteral("T")).RecordCount(), 1);
    EXPECT_NE(base->FindTableDef(QStringLiteral("autre")), nullptr);

    sqlite3_close(other);

    // A file that another program holds exclusively (a rollback journal in the middle of a write).
    const QString held = folder.file(QStringLiteral("held.obx"));
    sqliteExec(held, "CREATE TABLE x (a)");
    ASSERT_EQ(sqlite3_open(held.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO x VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(errorOf([&] { db::OpenDatabase(held); }), db::errFileInUse);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_NO_THROW(db::OpenDatabase(held));
}

// A statement that another thread runs stops when interrupted, however long it would take,
// and the database answers the next one.
TEST(DatabaseFile, AnInterruptedStatementStopsAndTheBaseGoesOn)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("i.obx"));
    db::DatabasePtr base = db::CreateDatabase(path);
    dbtest::makeTable(*base, QStringLiteral("T"), {{QStringLiteral("N"), db::dbLong}});
    base->Execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    for (int i = 0; i < 11; ++i) // 2,048 rows: their cube is billions of combinations
        base->Execute(QStringLiteral("INSERT INTO T (N) SELECT N FROM T"));

    std::atomic<bool> done{false};
    int number = 0;
    std::thread reader([&] {
        number = errorOf([&] {
            db::RecordsetPtr rows =
                base->OpenRecordset(QStringLiteral("SELECT Count(*) AS C FROM T AS A, T AS B, T AS C"), db::dbOpenDynaset);
            rows->Fields(0).Value();
        });
        done = true;
    });
    while (!done) {
        base->Interrupt();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    EXPECT_EQ(number, db::errEngineFailure + SQLITE_INTERRUPT);
    EXPECT_EQ(base->OpenRecordset(QStringLiteral("SELECT Count(*) AS C FROM T"), db::dbOpenDynaset)->Fields(0).Value().toInt(),
              2048);
}

} // namespace
