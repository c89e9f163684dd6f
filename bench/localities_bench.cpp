// Speed of the localities on a base of 100,000 of them: 20 countries, 400 regions, 8,000
// sites and 91,580 plots, each with its path, depth and full name. The save of a new
// locality is measured with its path and full name taken from its parent, and the
// rename of a region with the full names of its 20 sites rewritten.

#include "bench_support.h"

#include "editing/fields.h"
#include "localities/locality_model.h"
#include "platform/db/database.h"

namespace {

constexpr int kLocalities = 100000;

struct BenchBase
{
    benchsupport::BenchFolder folder;
    db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("localites.obx")));
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(base);
    qint32 region = 0; // a region holding sites

    BenchBase()
    {
        db::Recordset& rows = *model->RefrsLocs();
        // Each level under the previous one: parents' paths and short names kept by level.
        QList<QPair<QString, QString>> parents;
        const int counts[] = {20, 400, 8000, kLocalities - 20 - 400 - 8000};
        base->BeginTrans();
        for (int level = 0; level < 4; ++level) {
            QList<QPair<QString, QString>> made;
            for (int i = 0; i < counts[level]; ++i) {
                rows.AddNew();
                const QString id = rows.Fields(QStringLiteral("ID Localités")).Value().toString();
                const QString name = QStringLiteral("L%1-%2").arg(level).arg(i);
                const QPair<QString, QString> parent = level == 0 ? QPair<QString, QString>() : parents.at(i % parents.size());
                const QString path = level == 0 ? id : parent.first + u'/' + id;
                rows.Fields(QString::fromUtf8("Localité")).setValue(name);
                rows.Fields(QStringLiteral("Nom Entier")).setValue(level == 0 ? name : parent.second + QStringLiteral(" - ") + name);
                rows.Fields(QStringLiteral("LongDD")).setValue(2.5);
                rows.Fields(QStringLiteral("LatDD")).setValue(46.5);
                rows.Fields(QStringLiteral("CodeRegion")).setValue(path);
                rows.Fields(QStringLiteral("ID Type")).setValue(level);
                rows.Update();
                made.append({path, name});
                if (level == 1 && i == 0)
                    region = id.toInt();
            }
            parents = made;
        }
        base->CommitTrans();
    }
};

// One base for both benchmarks.
BenchBase& benchBase()
{
    static BenchBase bench;
    return bench;
}

void BM_SaveNewLocality(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    const QString table = QString::fromUtf8("Localités");
    const qint64 before = bench.base->TableDefs(table).RecordCount();
    int saved = 0;
    for (auto _ : state) {
        Cl_Editions tab;
        tab.ModeEdit = 1;
        tab.IDItem = bench.region;
        bench.model->FillTabEdit(tab);
        tab.Item(0)->setValue(Variant(QStringLiteral("Placette %1").arg(saved)));
        if (!bench.model->Save(tab, false))
            state.SkipWithError("the locality was not saved");
        ++saved;
    }
    if (bench.base->TableDefs(table).RecordCount() != before + saved)
        state.SkipWithError("a saved locality is missing");
}
BENCHMARK(BM_SaveNewLocality)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenameRegion(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    int renamed = 0;
    for (auto _ : state) {
        Cl_Editions tab;
        tab.IDItem = bench.region;
        bench.model->FillTabEdit(tab);
        tab.Item(0)->setValue(Variant(QStringLiteral("Région %1").arg(++renamed)));
        if (!bench.model->Save(tab, false))
            state.SkipWithError("the region was not saved");
    }
}
BENCHMARK(BM_RenameRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
