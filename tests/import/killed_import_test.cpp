// An import killed (SIGKILL) at any moment leaves the base file as it was, byte for byte, or
// wholly imported: the work copy is the only file the import writes before its rename.

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "import/import_driver.h"
#include "import/importers.h"
#include "import/old_base.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "support/killed_writes.h"
#include "support/staging_base.h"
#include "importer_run.h"

namespace {

using support::StagingTable;

// Taxa are linked by ID TaxSup (Inga alba to Inga to Fabaceae), and Saül hangs below Guyane
// Française through ID GeorefSup.
std::vector<StagingTable> killedImportOlderBase()
{
    // A null QVariant is used for every absent value in the rows below.
    const QVariant none;
    return {
        {QStringLiteral("Taxa"),
         {{QStringLiteral("ID Taxon")}, {QStringLiteral("nom abrégé"), db::dbText}, {QStringLiteral("Nom Complet"), db::dbText},
          {QStringLiteral("Notes"), db::dbMemo}, {QStringLiteral("ID TaxVal")}, {QStringLiteral("RangTax")}, {QStringLiteral("ID TaxSup")}},
         {{1, QStringLiteral("Fabaceae"), QStringLiteral("Fabaceae Lindl."), none, 1, 9, none},
          {2, QStringLiteral("Inga"), QStringLiteral("Inga Mill."), none, 2, 13, 1},
          {3, QStringLiteral("Inga alba"), QStringLiteral("Inga alba Willd."), none, 3, 20, 2}}},
        {QStringLiteral("Botanistes"),
         {{QStringLiteral("ID Botaniste")}, {QStringLiteral("nom"), db::dbText}, {QStringLiteral("Prénoms"), db::dbText},
          {QStringLiteral("Abrev"), db::dbText}, {QStringLiteral("Organisme"), db::dbText}, {QStringLiteral("Bot"), db::dbBoolean}},
         {{1, QStringLiteral("Prévost"), QStringLiteral("Marie"), none, none, true}}},
        {QStringLiteral("Georef"),
         {{QStringLiteral("ID Georef")}, {QStringLiteral("nom"), db::dbText}, {QStringLiteral("ID TypeGeoref")}, {QStringLiteral("ID GeorefSup")},
          {QStringLiteral("Long"), db::dbDouble}, {QStringLiteral("MINLONG"), db::dbDouble}, {QStringLiteral("SECLONG"), db::dbDouble},
          {QStringLiteral("lat"), db::dbDouble}, {QStringLiteral("minlat"), db::dbDouble}, {QStringLiteral("SECLAT"), db::dbDouble}},
         {{1, QStringLiteral("Guyane Française "), 1, none, 53.0, 0.0, 0.0, 4.0, 0.0, 0.0}, {2, QStringLiteral("Saül"), 2, 1}}},
    };
}

// What a copy holds: the first base byte for byte, or what the import left.
QString stateOf(const QString& path, const QByteArray& before)
{
    // When the file's digest matches the one taken at the start, the copy counts as the untouched
    // base. Otherwise its imported content is read instead.
    if (support::fileDigest(path) == before)
        return QStringLiteral("la base d'avant, octet pour octet");
    QStringList lines;
    // Every query has an ORDER BY, so each copy the import finished reads alike whatever order it
    // inserted rows in.
    for (const QString& sql : {QStringLiteral("SELECT IDKRX, Taxon, Auteurs FROM Taxons ORDER BY IDKRX"),
                               QStringLiteral("SELECT IDKRX, Collecteur, Initiales FROM Collecteurs ORDER BY IDKRX"),
                               QStringLiteral("SELECT IDKRX, Localité, CodeRegion FROM Localités ORDER BY Localité"),
                               QStringLiteral("SELECT NomModule FROM RVTableDefs WHERE Type='Addin' ORDER BY NomModule")})
        lines << support::fileRows(path, sql);
    return lines.join(u'\n');
}

TEST(KilledImport, TheBaseIsLeftAsItWasOrWhollyImported)
{
    support::NewBaseFile file(QStringLiteral("base.obx"));
    QString path;
    QByteArray before;
    std::unique_ptr<OldBase> old;
    // seed makes the base and records its digest, open sets the path and builds the older base,
    // write runs the import, and state reads each copy. The last argument, 6, is passed as the
    // count of kills.
    support::KillRepeatedly({.seed =
                                 [&] {
                                     // The base is opened and closed once before the digest, so
                                     // the digest is taken of the file as it stands after that
                                     // opening.
                                     EXPECT_TRUE(BaseContext::current().open(file.path()));
                                     BaseContext::current().close();
                                     before = support::fileDigest(file.path());
                                     return file.path();
                                 },
                             .open =
                                 [&](const QString& base) {
                                     path = base;
                                     old = support::stagingBase(killedImportOlderBase());
                                 },
                             .write =
                                 [&] {
                                     const import::ImportOutcome outcome = import::ImportIntoCopy(path, *old, import::OldBaseImporters());
                                     EXPECT_TRUE(outcome.replaced) << outcome.reason.toStdString();
                                 },
                             .state = [&](const QString& base) { return stateOf(base, before); }},
                            6);
}

// The work copy a killed import leaves beside the base is never taken for the base, and the
// next import removes it and goes through.
TEST(KilledImport, TheNextImportRemovesTheKilledOnesWorkCopy)
{
    support::NewBaseFile file(QStringLiteral("base.obx"));
    ASSERT_TRUE(BaseContext::current().open(file.path()));
    BaseContext::current().close();
    const QByteArray before = support::fileDigest(file.path());
    const std::unique_ptr<OldBase> old = support::stagingBase(killedImportOlderBase());

    // A child process killed after the taxa and the botanists, before the localities.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<import::Importer> importers = import::OldBaseImporters();
        // An importer inserted at index 2, after the first two, kills its own process with SIGKILL
        // partway through the import.
        importers.insert(importers.begin() + 2, [](OldBase&, QStringList&) { ::kill(::getpid(), SIGKILL); });
        import::ImportIntoCopy(file.path(), *old, importers);
        // _Exit leaves without running the parent's test teardown or exit handlers. It is reached
        // only if the kill did not happen.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died by SIGKILL, not exited on its own.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // The killed import leaves the base unchanged byte for byte, while its work copy stays beside
    // it.
    EXPECT_EQ(support::fileDigest(file.path()), before);
    EXPECT_TRUE(QFile::exists(import::ImportWorkFile(file.path())));
    // The base still opens as usual with the leftover work copy present.
    ASSERT_TRUE(BaseContext::current().open(file.path()));
    BaseContext::current().close();

    const import::ImportOutcome outcome = import::ImportIntoCopy(file.path(), *old, import::OldBaseImporters());
    ASSERT_TRUE(outcome.replaced) << outcome.reason.toStdString();
    EXPECT_FALSE(QFile::exists(import::ImportWorkFile(file.path())));
    // "Saül" in the localities shows that the whole import ran, including the step the child never
    // reached.
    EXPECT_NE(stateOf(file.path(), before).indexOf(QStringLiteral("Saül")), -1);
}

} // namespace
