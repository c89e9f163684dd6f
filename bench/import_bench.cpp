// Speed of the reading of older bases: the helper program copying the largest real Jet file
// of the tests, and a table of 100,000 rows written by the test Jet writer, from the start
// of the helper to the staging base closed and gone. Beside them, the same 100,000 rows
// written to SQLite alone in one transaction, for the ratio; and those rows copied from a
// staging base into the base's Individus by the import's copy-and-remap.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "import/copy_remap.h"
#include "import/old_base.h"
#include "registry/host_services.h"
#include "support/context_base.h"
#include "support/staging_base.h"
#include "support/jet_writer.h"

namespace {

constexpr int kRows = 100000;
const QByteArray kPicture(600, 'j');

// The older layout's two tables and 100,000 individuals: a key, a name, a date and, on every
// hundredth row, a picture on a long-value page.
QString writeOlderBase(const QString& path)
{
    using support::JetColumn;
    using Kind = JetColumn::Kind;
    support::JetTable individus{QStringLiteral("Individus"),
                                {{QStringLiteral("ID Individu"), Kind::Long},
                                 {QStringLiteral("Nom"), Kind::Text},
                                 {QStringLiteral("Date relevé"), Kind::Date},
                                 {QStringLiteral("Photo"), Kind::LongBinary}},
                                {}};
    individus.rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        individus.rows.push_back({i + 1, QStringLiteral("Quercus ilex n° %1").arg(i), 36526.0 + i % 9000 + 0.25,
                                  i % 100 == 0 ? QVariant(kPicture) : QVariant()});
    const std::vector<support::JetTable> tables = {
        {QStringLiteral("TypesMort"), {{QStringLiteral("ID TypeMort"), Kind::Long}}, {{1}}},
        {QStringLiteral("TypesBiol"), {{QStringLiteral("ID TypBio"), Kind::Long}}, {{1}}},
        individus,
    };
    support::writeJet4File(path, tables);
    return path;
}


// The largest real file of the tests, Jet 4 with compressed Unicode texts; the layout check
// refuses it once the copy is made, which the measure includes.
void BM_HelperLargestRealFile(benchmark::State& state)
{
    const QString file = QStringLiteral(OMBREL_JET_FIXTURES "/testUnicodeCompV2003.mdb");
    for (auto _ : state) {
        OldBaseOpening opening = OpenOldBase(file);
        benchmark::DoNotOptimize(opening.reason);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_HelperLargestRealFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Helper100kRows(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = writeOlderBase(folder.filePath(QStringLiteral("krx.mdb")));
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
    for (auto _ : state) {
        OldBaseOpening opening = OpenOldBase(file);
        if (!opening.base || opening.base->database().TableDefs(QStringLiteral("Individus")).RecordCount() != kRows) {
            state.SkipWithError("the staging base does not hold the 100,000 rows");
            return;
        }
        opening.base.reset();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Helper100kRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same rows into SQLite alone: one prepared INSERT, one transaction.
void BM_SqliteAlone100kRows(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(folder.filePath(QStringLiteral("raw.db"))).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE Individus (id INTEGER, nom TEXT, date TEXT, photo BLOB)", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Individus VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray name = QStringLiteral("Quercus ilex n° %1").arg(i).toUtf8();
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "2000/01/01 06:00:00", -1, SQLITE_STATIC);
            if (i % 100 == 0)
                sqlite3_bind_blob(insert, 4, kPicture.constData(), int(kPicture.size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(insert, 4);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqliteAlone100kRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 100,000 older individuals copied into the base's Individus and remapped, in one
// transaction: the row-by-row copy through the layer against the raw INSERTs above.
void BM_CopyTable100kRows(benchmark::State& state)
{
    support::StagingTable plants{QStringLiteral("Plantes"), {{QStringLiteral("ID Plante")}, {QStringLiteral("Type"), db::dbText}}};
    for (int i = 0; i < kRows; ++i)
        plants.rows.push_back({i + 1, QStringLiteral("Quercus ilex n° %1").arg(i)});
    const std::unique_ptr<OldBase> old = support::stagingBase({plants});
    const import::TableCopy copy{QStringLiteral("Individus"), false, {}, QStringLiteral("Plantes"), QStringLiteral("ID Plante"),
                                 {{QStringLiteral("Type Biologique"), QStringLiteral("Type")}, {QStringLiteral("Dominance"), QStringLiteral("Type")}},
                                 QStringLiteral("INDIVIDUS"), QStringLiteral("Individus"), {}, {}};
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<support::ContextBase>();
        state.ResumeTiming();
        QStringList report;
        const import::CopyCounts counts = import::CopyTable(copy, *old, report);
        if (counts.added != kRows)
            state.SkipWithError("rows refused");
        state.PauseTiming();
        base.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CopyTable100kRows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir config;
    qputenv("OMBREL_CONFIG_DIR", config.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
