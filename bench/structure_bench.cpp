// Speed of the structure editor on the offscreen platform, on a base of 100,000
// individuals and six modules (the two built-in ones and four user modules, one of 20
// fields): opening the editor (its tree, the root selected with its module list), a
// click on the root, and a click on the module of 20 fields. Each is timed beside raw
// SQLite counting the six modules' tables on the same file (the counts the module list
// reads once per row), in turns; the ratio is that of the medians.

#include <QElapsedTimer>
#include <QTableWidget>
#include <QTreeWidget>

#include "bench_support.h"
#include "db_scale_support.h"
#include "widgets_bench_main.h"
#include "contract/enumerations.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "structure/window/structure_editor.h"
#include "widgets/tree_helpers.h"

namespace {

constexpr int kIndividuals = 100000;
constexpr int kFields = 20;
const QStringList kUserModules = {QStringLiteral("Relevés"), QStringLiteral("Carnet"), QStringLiteral("Mesures"),
                                  QStringLiteral("Semis")};

struct BenchBase
{
    benchsupport::BenchFolder folder;
    QString path = folder.file(QStringLiteral("structure.obx"));

    BenchBase()
    {
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            int index = 2;
            for (const QString& module : kUserModules) {
                benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), index++, module, module, module,
                                                      QStringLiteral("1.0"), 2, QStringLiteral("User")});
                const int fields = module == kUserModules.first() ? kFields : 1;
                for (int f = 0; f < fields; ++f) {
                    const QString column = QStringLiteral("Champ %1").arg(f + 1);
                    benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), f, column, module, column,
                                                          QString::number(f % 2 ? ct_double : ct_texte), 2,
                                                          QStringLiteral("User")});
                }
            }
            base->Close();
        }
        BaseContext::current().open(path);
        db::Database& base = *MainDB();
        base.BeginTrans();
        db::RecordsetPtr individuals = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        for (int i = 0; i < kIndividuals; ++i) {
            individuals->AddNew();
            individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
            individuals->Fields(QStringLiteral("Dominance")).setValue(QString::number(i % 5 + 1));
            individuals->Update();
        }
        base.CommitTrans();
        BaseContext::current().open(path);
    }
};

BenchBase& bench()
{
    static BenchBase base;
    return base;
}

// Raw SQLite counting the six tables; milliseconds, -1 when a count failed.
double rawCounts(const dbscale::RawBase& raw)
{
    QElapsedTimer timer;
    timer.start();
    QStringList tables = {QStringLiteral("Individus"), QStringLiteral("Déterminations")};
    tables += kUserModules;
    for (const QString& table : tables) {
        const QByteArray sql = "SELECT COUNT(*) FROM \"" + table.toUtf8() + "\"";
        sqlite3_stmt* statement = raw.prepare(sql.constData());
        const bool counted = statement && sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        if (!counted)
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Times `step` on an editor made by `prepare`, beside raw SQLite's counts.
template <typename Prepare, typename Step>
void besideRawSqlite(benchmark::State& state, Prepare prepare, Step step)
{
    BenchBase& b = bench();
    const dbscale::RawBase connection(b.path);
    std::vector<double> editor;
    std::vector<double> raw;
    QElapsedTimer timer;
    for (auto _ : state) {
        structure::Form12 form(nullptr);
        prepare(form);
        timer.start();
        if (!step(form))
            state.SkipWithError("the editor did not show what it should");
        const double elapsed = double(timer.nsecsElapsed());
        state.SetIterationTime(elapsed / 1e9);
        editor.push_back(elapsed / 1e6);
        raw.push_back(rawCounts(connection));
        if (raw.back() < 0)
            state.SkipWithError("raw SQLite did not count the tables");
    }
    state.counters["individuals"] = kIndividuals;
    state.counters["raw_ms"] = benchsupport::median(raw);
    state.counters["ratio_to_raw"] = benchsupport::median(editor) / benchsupport::median(raw);
}

QTreeWidgetItem* node(structure::Form12& form, const QString& key)
{
    return FindNode(*form.TreeView1(), key);
}

void BM_OpenEditor(benchmark::State& state)
{
    besideRawSqlite(state, [](structure::Form12&) {},
                    [](structure::Form12& form) {
                        form.Form_Load();
                        return form.state().CurrentModule == QStringLiteral("Individus")
                               && node(form, kUserModules.first())->childCount() == kFields;
                    });
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ClickRoot(benchmark::State& state)
{
    besideRawSqlite(state, [](structure::Form12& form) { form.Form_Load(); },
                    [](structure::Form12& form) {
                        form.TreeView1_NodeClick(node(form, QStringLiteral("Bases")));
                        return form.MSFlexGrid2()->rowCount() == 7;
                    });
}
BENCHMARK(BM_ClickRoot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ClickModuleOf20Fields(benchmark::State& state)
{
    besideRawSqlite(state, [](structure::Form12& form) { form.Form_Load(); },
                    [](structure::Form12& form) {
                        form.TreeView1_NodeClick(node(form, kUserModules.first()));
                        return form.MSFlexGrid2()->rowCount() == kFields + 1;
                    });
}
BENCHMARK(BM_ClickModuleOf20Fields)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWidgetBenchmarks(argc, argv);
}
