// The opening of a base of OMBREL_BENCH_INDIVIDUALS individuals (100,000 by default; the
// base is made once and kept in the build folder's bench-bases) through the program's own
// opening sequence, as the launch runs it before its window shows the base; beside it, in
// the same iteration, raw SQLite opening the file and counting the individuals.

#include "bench_support.h"
#include "db_scale_support.h"

#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/structure_table.h"

namespace {

void fillIndividuals(db::Database& base, int n)
{
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& dominance = records->Fields(QStringLiteral("Dominance"));
    db::Field& stamp = records->Fields(QStringLiteral("DateCreate"));
    base.BeginTrans();
    for (int i = 0; i < n; ++i) {
        records->AddNew();
        type.setValue(QStringLiteral("Phanérophyte"));
        dominance.setValue(QString::number(i % 5 + 1));
        stamp.setValue(QStringLiteral("2024/05/17 10:31:07"));
        records->Update();
    }
    base.CommitTrans();
}

void makeBase(const QString& path, int n)
{
    {
        const db::DatabasePtr base = db::CreateDatabase(path);
        registry::OpenStructure(*base);
        base->Close();
    }
    BaseContext::current().open(path);
    fillIndividuals(*MainDB(), n);
    CloseBase();
}

void BM_OpeningIndividuals(benchmark::State& state)
{
    static benchsupport::BenchFolder folder;
    const int n = dbscale::individualCount();
    const QString path = dbscale::keptBase(QStringLiteral("launch-individuals"), n, [n](const QString& p) { makeBase(p, n); });
    benchsupport::CountingMessages messages(desktop::vbOK);
    {
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            sides.iteration(
                [&] {
                    if (!BaseContext::current().open(path))
                        state.SkipWithError("the base did not open");
                },
                [&] {
                    dbscale::RawBase raw(path);
                    sqlite3_stmt* s = raw.prepare("SELECT count(*) FROM \"Individus\"");
                    sqlite3_step(s);
                    if (sqlite3_column_int64(s, 0) != n)
                        state.SkipWithError("the individuals are not all there");
                    sqlite3_finalize(s);
                });
            CloseBase();
        }
    }
    if (messages.shown > 0)
        state.SkipWithError("the opening showed a message");
}
BENCHMARK(BM_OpeningIndividuals)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
