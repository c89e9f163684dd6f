// Speed of the opening of a base whose individuals table holds 100,000 rows with a unique
// field, as the base context runs it: the base closed and opened again, the shared models
// and the structure and properties tables opened, the module rows loaded, the modules
// connected, synchronised and written back, their tables verified and opened, and the
// last base written to the settings file. The tables already stand as their modules want
// them, so no index is rebuilt.

#include "bench_support.h"

#include "platform/db/database.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"

namespace {

constexpr int kRows = 100000;

// A unique field of the individuals that the user added to the structure.
void addCodeField(db::Database& base)
{
    db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 6, QStringLiteral("Code"), QStringLiteral("Individus"),
                                          QStringLiteral("Code"), QStringLiteral("3"), 0x2 | 0x8000, QStringLiteral("User")});
}

void fillIndividuals(db::Database& base)
{
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::Field& code = records->Fields(QStringLiteral("Code"));
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& dominance = records->Fields(QStringLiteral("Dominance"));
    db::Field& stamp = records->Fields(QStringLiteral("DateCreate"));
    for (int i = 0; i < kRows; ++i) {
        records->AddNew();
        code.setValue(QStringLiteral("IND-%1").arg(i, 6, 10, QLatin1Char('0')));
        type.setValue(QStringLiteral("Phanérophyte"));
        dominance.setValue(QString::number(i % 5 + 1));
        stamp.setValue(QStringLiteral("2024/05/17 10:31:07"));
        records->Update();
    }
}

// Closes the open base and opens the file again through the base context.
bool openBase(const QString& path)
{
    return BaseContext::current().open(path);
}

struct BenchBase
{
    benchsupport::BenchFolder folder;
    QString path = folder.file(QStringLiteral("individus.obx"));

    BenchBase()
    {
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            addCodeField(*base);
            base->Close();
        }
        openBase(path);
        fillIndividuals(*MainDB());
    }
};

void BM_Opening100kIndividuals(benchmark::State& state)
{
    static BenchBase bench;
    // A message during the opening means the base is not in the state measured.
    benchsupport::CountingMessages messages(desktop::vbOK);
    for (auto _ : state) {
        if (!openBase(bench.path))
            state.SkipWithError("no module after the opening");
    }
    if (messages.shown > 0)
        state.SkipWithError("the opening showed a message");
    if (MainDB()->TableDefs(QStringLiteral("Individus")).RecordCount() != kRows)
        state.SkipWithError("the individuals are not all there");
}
BENCHMARK(BM_Opening100kIndividuals)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
