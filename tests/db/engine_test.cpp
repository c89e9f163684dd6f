// The engine's reading of the storage's own failures.

#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform/db/internal/catalogue.h"
#include "platform/db/internal/engine.h"

namespace {

using dbtest::errorOf;

// A base whose file may not grow past a few more pages: as full as a full disk.
TEST(EngineFailures, AFullDiskIsTheEnginesDiskFullError)
{
    // Each test gets its own temporary folder, so the base file and any files SQLite adds beside
    // it stay inside that folder.
    support::TempFolder folder;
    const QString path = folder.file(QStringLiteral("base.obx"));
    // The catalogue is initialised on the engine before a Database wraps it and tables are made
    // through that Database.
    const std::shared_ptr<db::detail::Engine> engine = db::detail::Engine::open(path, true);
    engine->catalogue().initialise();
    db::Database base(engine);
    dbtest::makeTable(base, QStringLiteral("Photos"),
                      {{QStringLiteral("ID"), db::dbLong, 0, true}, {QStringLiteral("Note"), db::dbMemo},
                       {QStringLiteral("Image"), db::dbLongBinary}});
    // The current page count sets the cap so that only two more pages fit; for example, a 5-page
    // file is capped at 7.
    qint64 pages = 0;
    {
        db::detail::Statement count = engine->prepareUncached(QStringLiteral("PRAGMA page_count"));
        ASSERT_TRUE(count.step());
        pages = count.columnInt64(0);
    }
    // SQLite's max_page_count makes any write that needs more pages fail as if the disk were full,
    // and the engine must report that failure as errDiskFull.
    engine->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));

    // 200000 characters need more than two pages even at SQLite's largest page size of 65536
    // bytes, so this insert cannot fit.
    const QString text(200000, u'x');
    try {
        base.Execute(QStringLiteral("INSERT INTO Photos (Note) VALUES ('%1')").arg(text), db::dbFailOnError);
        // This line is reached only if the insert did not throw.
        ADD_FAILURE() << "written";
    } catch (const db::Error& error) {
        EXPECT_EQ(error.number(), db::errDiskFull);
        EXPECT_EQ(error.description(), QStringLiteral("Espace disque insuffisant."));
    }
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("Photos"));
    rows->AddNew();
    rows->Fields(QStringLiteral("Image")).setValue(QByteArray(200000, 'y'));
    // The same limit is hit through a recordset, this time with a blob in Update instead of a SQL
    // text.
    EXPECT_EQ(errorOf([&] { rows->Update(); }), db::errDiskFull);
    // CancelUpdate drops the pending new row, so the count below sees only stored rows.
    rows->CancelUpdate();
    // What fits is still written.
    EXPECT_EQ(base.Execute(QStringLiteral("INSERT INTO Photos (Note) VALUES ('court')"), db::dbFailOnError), 1);
    // The count is 1: neither large write left a row, and only 'court' is stored.
    EXPECT_EQ(rows->RecordCount(), 1);
    rows->Close();
    base.Close();
    // After the failed writes, the closed file must still pass the integrity check.
    EXPECT_EQ(db::CheckIntegrity(path), QStringLiteral("ok"));
}

} // namespace
