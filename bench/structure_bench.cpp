// Speed of the structure editor on the offscreen platform, on a base of 100,000
// individuals and six modules (the two built-in ones and four user modules, one of 20
// fields): opening the editor (its tree, the root selected with its module list), a
// click on the root, and a click on the module of 20 fields; then the rows alone: every
// row of the module list with its counts and examples, every row of the 20 fields, and
// one flag of a field set through the property setter. Each is timed beside raw
// SQLite counting the six modules' tables on the same file (the counts the module list
// reads once per row), in turns; the ratio is that of the medians.

#include <QElapsedTimer>
#include <QTableWidget>
#include <QTreeWidget>

#include "bench_support.h"
#include "db_scale_support.h"
#include "widgets_bench_main.h"
#include "common/text_helpers.h"
#include "contract/enumerations.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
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

// Every row of the module list redrawn, the individuals' count and example included.
void BM_ShowModuleListOfRoot(benchmark::State& state)
{
    besideRawSqlite(state, [](structure::Form12& form) { form.Form_Load(); },
                    [](structure::Form12& form) {
                        for (const AddinInfo& slot : TabAddins) {
                            QString module = slot.NomModule;
                            form.ShowModuleList(module);
                        }
                        const QTableWidgetItem* count = form.MSFlexGrid2()->item(1, 4);
                        return count && count->text() == QString::number(kIndividuals);
                    });
}
BENCHMARK(BM_ShowModuleListOfRoot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Every row of the module of 20 fields redrawn with its flag cells.
void BM_ShowFieldListOf20Fields(benchmark::State& state)
{
    besideRawSqlite(state,
                    [](structure::Form12& form) {
                        form.Form_Load();
                        form.TreeView1_NodeClick(node(form, kUserModules.first()));
                    },
                    [](structure::Form12& form) {
                        for (int f = 0; f < kFields; ++f) {
                            QString column = QStringLiteral("Champ %1").arg(f + 1);
                            form.ShowFieldList(column);
                        }
                        const QTableWidgetItem* type = form.MSFlexGrid2()->item(kFields, 1);
                        return type && type->text() == QStringLiteral("Réel");
                    });
}
BENCHMARK(BM_ShowFieldListOf20Fields)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// One flag of a field set through the setter: the record, the list row and the page.
void BM_SetFlag(benchmark::State& state)
{
    besideRawSqlite(state,
                    [](structure::Form12& form) {
                        form.Form_Load();
                        form.TreeView1_NodeClick(node(form, kUserModules.first())->child(0));
                    },
                    [](structure::Form12& form) {
                        // The registry outlives each editor: every turn sets the other value.
                        const auto field = ModuleTabEdition(kUserModules.first())->Item(0);
                        const bool unique = !FlagSet(cf_ChampUnique, field->MenuFlags());
                        form.Properties().SetStructureProperty(QStringLiteral("ChampUnique"), Variant(unique));
                        const QTableWidgetItem* flag = form.MSFlexGrid2()->item(1, 3);
                        return form.HasChanges() && flag
                               && flag->data(structure::kPictureKeyRole).toString()
                                      == (unique ? QStringLiteral("check") : QString());
                    });
}
BENCHMARK(BM_SetFlag)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWidgetBenchmarks(argc, argv);
}
