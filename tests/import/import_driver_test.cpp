// The import into a work copy: the base file replaced only by a copy that went through,
// byte for byte the same after any failure, the leftover of an interrupted import removed.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "import/import_driver.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "ended_lock.h"
#include "importer_run.h"

namespace {

// The temporary folder and the database created in it are both handed to OldBase, so the folder
// lasts as long as the staging base.
std::unique_ptr<OldBase> emptyStaging()
{
    auto folder = std::make_unique<QTemporaryDir>();
    db::DatabasePtr base = db::CreateDatabase(folder->filePath(QStringLiteral("old.obx")));
    return std::make_unique<OldBase>(std::move(folder), base);
}

class ImportDriver : public ::testing::Test
{
protected:
    // The base file is opened once and closed before its digest is taken, so m_before is the file
    // as the import will find it.
    void SetUp() override
    {
        ASSERT_TRUE(BaseContext::current().open(m_file.path()));
        BaseContext::current().close();
        m_before = support::fileDigest(m_file.path());
    }
    // Closes the base after each test, whatever state the import left it in.
    void TearDown() override { BaseContext::current().close(); }

    import::ImportOutcome run(const std::vector<import::Importer>& importers = {})
    {
        // With no importers the copy still gets the module definitions and the example queries, as
        // the first test checks.
        return import::ImportIntoCopy(m_file.path(), *m_old, importers);
    }

    support::NewBaseFile m_file{QStringLiteral("base.obx")};
    std::unique_ptr<OldBase> m_old = emptyStaging();
    QByteArray m_before;
};

TEST_F(ImportDriver, ReplacesTheBaseWithModulesAndQueriesOnly)
{
    const import::ImportOutcome outcome = run();
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    // Nothing of the work copy is left beside the base, its engine's log included.
    for (const char* ending : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(import::ImportWorkFile(m_file.path()) + QLatin1String(ending))) << ending;
    EXPECT_EQ(db::CheckIntegrity(m_file.path()), QStringLiteral("ok"));
    // Six and fourteen rows: each module's Addin row plus its 5 or 13 field rows.
    EXPECT_EQ(support::fileRows(m_file.path(), QStringLiteral("SELECT NomModule, Count(*) FROM RVTableDefs WHERE NomModule IN "
                                                 "(\"Collections\", \"Observations\") GROUP BY NomModule ORDER BY NomModule")),
              QStringList({QStringLiteral("Collections|6"), QStringLiteral("Observations|14")}));
    const QStringList kinds = support::fileRows(m_file.path(), QStringLiteral("SELECT DISTINCT Objet FROM Propriétés"));
    for (const QString& kind : kinds)
        EXPECT_TRUE(kind == QStringLiteral("Requête") || kind == QStringLiteral("Descripteur")) << kind.toStdString();
    // Seven Requête rows, one for each example query.
    EXPECT_EQ(support::fileRows(m_file.path(), QStringLiteral("SELECT Nom FROM Propriétés WHERE Objet=\"Requête\"")).size(), 7);

    // A second import gives the same rows.
    const QStringList first = support::fileRows(m_file.path(), QStringLiteral("SELECT Objet, Module, Nom, Value FROM Propriétés ORDER BY Nom"));
    // The second import runs on the base that the first one replaced, and the Propriétés rows,
    // ordered by name, must come out the same.
    ASSERT_TRUE(run().replaced);
    EXPECT_EQ(support::fileRows(m_file.path(), QStringLiteral("SELECT Objet, Module, Nom, Value FROM Propriétés ORDER BY Nom")), first);
}

// The importer throws a db::Error, and its message becomes the outcome's reason. The base keeps
// the digest taken in SetUp, and no work file is left.
TEST_F(ImportDriver, AFailingImporterLeavesTheBaseByteForByte)
{
    bool ran = false;
    const import::ImportOutcome outcome = run({[&](OldBase&, QStringList&) {
        ran = true;
        throw db::Error(db::errRequired, QStringLiteral("Le champ est requis."));
    }});
    EXPECT_TRUE(ran);
    EXPECT_FALSE(outcome.replaced);
    EXPECT_EQ(outcome.reason, QStringLiteral("Le champ est requis."));
    EXPECT_EQ(support::fileDigest(m_file.path()), m_before);
    EXPECT_FALSE(QFile::exists(import::ImportWorkFile(m_file.path())));
}

// The work file path already holds bytes that are not a database, with an ended lock beside them.
// The import must still go through and leave no work file.
TEST_F(ImportDriver, TheLeftoverOfAnInterruptedImportIsRemovedFirst)
{
    QFile leftover(import::ImportWorkFile(m_file.path()));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half a base");
    leftover.close();
    // The interrupted import's lock, which no running program holds, stays beside it.
    importtest::leaveEndedLock(import::WorkLockFile(leftover.fileName()));
    const import::ImportOutcome outcome = run();
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    EXPECT_FALSE(QFile::exists(import::ImportWorkFile(m_file.path())));
    EXPECT_EQ(db::CheckIntegrity(m_file.path()), QStringLiteral("ok"));
}

} // namespace
