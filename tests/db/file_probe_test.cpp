// What a file holds, read without changing a byte of it or leaving a file beside it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "db_fixture.h"
#include "support/file_digest.h"

namespace {

using dbtest::sqliteExec;
using dbtest::writeAll;

using Kind = db::FileProbe::Kind;

// A base of the layer with a table of a few hundred rows, so that its file spans many pages.
QString layerBaseWithRows(const support::TempFolder& folder, const QString& name)
{
    const QString path = folder.file(name);
    db::DatabasePtr base = db::CreateDatabase(path);
    dbtest::makeTable(*base, QStringLiteral("Notes"), {{QStringLiteral("Texte"), db::dbMemo}});
    for (int i = 0; i < 300; ++i)
        base->Execute(QStringLiteral("INSERT INTO Notes (Texte) VALUES (\"%1\")").arg(QString(400, QLatin1Char('a' + i % 26))));
    base->Close();
    return path;
}

// Every kind of file: what the probe says, and the folder and the file as they were.
TEST(FileProbe, SaysWhatEachFileHoldsAndChangesNothing)
{
    support::TempFolder folder;
    const QString newBase = folder.file(QStringLiteral("new.obx"));
    db::CreateDatabase(newBase)->Close();
    const QString withTables = layerBaseWithRows(folder, QStringLiteral("rows.obx"));
    const QString foreign = folder.file(QStringLiteral("foreign.sqlite"));
    sqliteExec(foreign, "CREATE TABLE clients(id INTEGER PRIMARY KEY, nom TEXT); CREATE TABLE factures(id);"
                        "INSERT INTO clients(nom) VALUES ('Dupont');");
    const QString emptySqlite = folder.file(QStringLiteral("empty.sqlite"));
    writeAll(emptySqlite, QByteArray());
    const QString text = folder.file(QStringLiteral("notes.obx"));
    writeAll(text, "Ceci n'est pas une base.\n");
    const QString truncated = layerBaseWithRows(folder, QStringLiteral("truncated.obx"));
    const QByteArray whole = [&] {
        QFile file(truncated);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    ASSERT_GT(whole.size(), 16 * 4096);
    writeAll(truncated, whole.left(whole.size() / 2));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.obx")));

    const struct
    {
        const char* name;
        QString path;
        Kind kind;
        QStringList tables;
    } cases[] = {
        {"missing", folder.file(QStringLiteral("missing.obx")), Kind::Missing, {}},
        {"folder", folder.file(QStringLiteral("folder.obx")), Kind::NotAFile, {}},
        {"new base of the layer", newBase, Kind::Database, {}},
        {"base with a table", withTables, Kind::Database, {QStringLiteral("Notes")}},
        {"another program's tables", foreign, Kind::Database, {QStringLiteral("clients"), QStringLiteral("factures")}},
        {"empty file", emptySqlite, Kind::Database, {}},
        {"text", text, Kind::NotADatabase, {}},
        {"truncated base", truncated, Kind::Damaged, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray digest = support::fileDigest(c.path);
        const db::FileProbe probe = db::ProbeDatabase(c.path);
        EXPECT_EQ(probe.kind, c.kind);
        EXPECT_EQ(probe.tables, c.tables);
        EXPECT_EQ(support::fileDigest(c.path), digest);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
    }
}

// A file another connection holds with an exclusive lock cannot be read now: locked, not
// "not a database"; once let go it reads again.
TEST(FileProbe, AFileHeldExclusivelyIsLocked)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("held.sqlite"));
    sqliteExec(path, "CREATE TABLE t(x);");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db::ProbeDatabase(path).kind, Kind::Locked);
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    const db::FileProbe probe = db::ProbeDatabase(path);
    EXPECT_EQ(probe.kind, Kind::Database);
    EXPECT_EQ(probe.tables, QStringList{QStringLiteral("t")});
}

// A base open in the layer, with writes waiting in its log, reads as it stands, and the
// log stays for the connection that owns it.
TEST(FileProbe, ABaseOpenInTheLayerReadsWithItsPendingWrites)
{
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("open.obx"));
    db::DatabasePtr base = db::CreateDatabase(path);
    dbtest::makeTable(*base, QStringLiteral("RVTableDefs"), {{QStringLiteral("Nom"), db::dbText, 50}});
    base->Execute(QStringLiteral("INSERT INTO RVTableDefs (Nom) VALUES (\"x\")"));
    ASSERT_FALSE(db::IsClosedCleanly(path));
    const db::FileProbe probe = db::ProbeDatabase(path);
    EXPECT_EQ(probe.kind, Kind::Database);
    EXPECT_EQ(probe.tables, QStringList{QStringLiteral("RVTableDefs")});
    EXPECT_EQ(base->OpenRecordset(QStringLiteral("RVTableDefs"))->RecordCount(), 1);
    base->Close();
    EXPECT_EQ(db::CheckIntegrity(path), QStringLiteral("ok"));
}

// The engine's check of a closed base reads it as it stands: sound or damaged, it is
// named so, and nothing is left beside the file.
TEST(FileProbe, TheIntegrityCheckLeavesNothingBesideAClosedBase)
{
    support::TempFolder folder;
    const QString sound = layerBaseWithRows(folder, QStringLiteral("sound.obx"));
    const QString damaged = layerBaseWithRows(folder, QStringLiteral("damaged.obx"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(file.size() / 2));
        file.write(QByteArray(4096, '\x5a'));
    }
    const QStringList before = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(db::CheckIntegrity(sound), QStringLiteral("ok"));
    EXPECT_NE(db::CheckIntegrity(damaged), QStringLiteral("ok"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), before);
}

} // namespace
