// Speed of the record services on a base of 100,000 individuals, each with one record of
// the user module "Relevés terrain" (a blank in its name) and a third of those with an
// observation under it: saving new and changed records through the module record
// writer, walking the path of a record three levels deep, and labelling individuals
// with a display expression of two references. Field paths are resolved by the tests'
// tree read from the registry's field tabs, which answers from memory.

#include <QRandomGenerator>

#include "bench_support.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "registry/module_record_save.h"
#include "registry/record_lookups.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"
#include "tests/registry/fake_field_paths.h"

namespace {

constexpr int kRows = 100000;
const QString kReleves = QStringLiteral("Relevés terrain");
const QString kObservations = QStringLiteral("Observations");

// Two user modules with one text field each.
void addUserModules(db::Database& base)
{
    db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    int index = 2;
    for (const QString& module : {kReleves, kObservations}) {
        benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), index++, module, module, module, QStringLiteral("1.0"), 0,
                                QStringLiteral("User")});
        benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Remarque"), module, QStringLiteral("Remarque"),
                                QString::number(ct_texte), 0, QStringLiteral("User")});
    }
}

void fill(db::Database& base)
{
    base.BeginTrans();
    db::RecordsetPtr individuals = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::RecordsetPtr releves = base.OpenRecordset(kReleves, db::dbOpenTable);
    db::RecordsetPtr observations = base.OpenRecordset(kObservations, db::dbOpenTable);
    for (int i = 0; i < kRows; ++i) {
        individuals->AddNew();
        const qint32 individu = individuals->Fields(QStringLiteral("ID Individus")).Value().toInt();
        individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
        individuals->Fields(QStringLiteral("Dominance")).setValue(QString::number(i % 5 + 1));
        individuals->Update();
        releves->AddNew();
        const qint32 releve = releves->Fields(QStringLiteral("ID ") + kReleves).Value().toInt();
        releves->Fields(QStringLiteral("ID Individus")).setValue(individu);
        releves->Fields(QStringLiteral("Remarque")).setValue(QStringLiteral("relevé %1").arg(i));
        releves->Update();
        if (i % 3 == 0) {
            observations->AddNew();
            observations->Fields(QStringLiteral("ID Individus")).setValue(individu);
            observations->Fields(QStringLiteral("KeyParent")).setValue(QString::number(releve) + u'-' + kReleves);
            observations->Update();
        }
    }
    base.CommitTrans();
}

struct BenchBase
{
    benchsupport::BenchFolder folder;
    QString path = folder.file(QStringLiteral("releves.obx"));

    BenchBase()
    {
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            addUserModules(*base);
            base->Close();
        }
        BaseContext::current().open(path);
        fill(*MainDB());
        BaseContext::current().open(path);
    }
};

BenchBase& bench()
{
    static BenchBase base;
    return base;
}

void saveRecords(benchmark::State& state, bool stored)
{
    bench();
    // A save that fails or asks something is not the save measured.
    benchsupport::CountingMessages messages(desktop::vbCancel);
    QRandomGenerator random(17);
    int failures = 0;
    const std::shared_ptr<Cl_Editions> tab = RefreshTabEditions(kReleves, 3);
    for (auto _ : state) {
        const qint32 id = 1 + qint32(random.bounded(kRows));
        tab->IDItem = stored ? id : 0;
        tab->IDIndividu = id;
        tab->Item(QStringLiteral("Remarque"))->setValue(QStringLiteral("revu %1").arg(id));
        failures += SaveModuleRecord(*tab) ? 0 : 1;
    }
    if (failures > 0 || messages.shown > 0)
        state.SkipWithError("a save failed");
}

void BM_SaveNewModuleRecord(benchmark::State& state)
{
    saveRecords(state, false);
}
BENCHMARK(BM_SaveNewModuleRecord)->Unit(benchmark::kMicrosecond)->Iterations(1000)->UseRealTime();

void BM_SaveChangedModuleRecord(benchmark::State& state)
{
    saveRecords(state, true);
}
BENCHMARK(BM_SaveChangedModuleRecord)->Unit(benchmark::kMicrosecond)->Iterations(1000)->UseRealTime();

void BM_RecordPathThreeLevels(benchmark::State& state)
{
    bench();
    const qint32 observation = kRows / 3 / 2;
    const QString path = RecordPath(kObservations, observation);
    if (path.count(QLatin1Char('\\')) != 2)
        state.SkipWithError("the observation is not three levels deep");
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordPath(kObservations, observation));
}
BENCHMARK(BM_RecordPathThreeLevels)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RecordLabelTwoReferences(benchmark::State& state)
{
    bench();
    registrytest::FakeFieldPaths tree;
    services::Installed<registry::FieldPathResolver> installed(&tree);
    TabAddins[0].ChampsLabel = QStringLiteral("[Individus.Type Biologique]{, [Individus.Dominance]}");
    qint32 next = 0;
    int unlabelled = 0;
    for (auto _ : state) {
        // Records far apart, so that no two in a row share a page.
        next = (next + 7919) % kRows;
        const QString label = RecordLabel(QStringLiteral("Individus"), next + 1);
        unlabelled += label.startsWith(QStringLiteral("Phanérophyte")) ? 0 : 1;
        benchmark::DoNotOptimize(label);
    }
    TabAddins[0].ChampsLabel.clear();
    if (unlabelled > 0)
        state.SkipWithError("an individual had no label");
}
BENCHMARK(BM_RecordLabelTwoReferences)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
