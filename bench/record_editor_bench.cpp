// Speed of the record editor on the offscreen platform: opening an editor on an individual
// that owns 300 records in three modules (its tree and the individual's section), and
// opening an editor on 10,000 records of 10,000 individuals, as an opened selection does,
// and writing the template text of the 300 records.

#include <QTreeWidget>

#include "bench_support.h"
#include "widgets_bench_main.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "recordeditor/record_editor.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"
#include "session/base_context.h"

namespace {

// 10,000 individuals fill the selection. Only the first one receives module records.
constexpr int kIndividuals = 10000;
constexpr int kRecordsEach = 100;
// Three modules of 100 records each give the 300 records of the first individual.
const QStringList kModules = {QStringLiteral("Herbiers"), QStringLiteral("Photos"), QStringLiteral("Relevés")};

struct BenchBase
{
    // Declared before path, because path's initializer reads the folder.
    benchsupport::BenchFolder folder;
    QString path = folder.file(QStringLiteral("editor.obx"));
    // The "ID Individus" values of all 10,000 individuals, joined in insertion order.
    QString selection; // one record of every individual

    BenchBase()
    {
        {
            // The base is created and its structure rows written in an inner scope. Its pointer is
            // released before the base context opens the file.
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            // The module rows take indices 2, 3 and 4.
            int index = 2;
            for (const QString& module : kModules) {
                benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), index++, module, module, module,
                                                      QStringLiteral("1.0"), 0, QStringLiteral("User")});
                benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Remarque"), module,
                                                      QStringLiteral("Remarque"), QString::number(ct_texte), 0,
                                                      QStringLiteral("User")});
            }
            base->Close();
        }
        BaseContext::current().open(path);
        db::Database& base = *MainDB();
        base.BeginTrans();
        db::RecordsetPtr individuals = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        QStringList ids;
        for (int i = 0; i < kIndividuals; ++i) {
            individuals->AddNew();
            // The identifier is read between AddNew and Update and kept for the selection.
            ids << individuals->Fields(QStringLiteral("ID Individus")).Value().toString();
            individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
            individuals->Fields(QStringLiteral("Dominance")).setValue(QString::number(i % 5 + 1));
            individuals->Update();
        }
        selection = ids.join(QLatin1Char(','));
        // The first individual owns a hundred records of each module.
        for (const QString& module : kModules) {
            db::RecordsetPtr records = base.OpenRecordset(module, db::dbOpenTable);
            for (int i = 0; i < kRecordsEach; ++i) {
                records->AddNew();
                // All 300 records go to the first individual in the selection.
                records->Fields(QStringLiteral("ID Individus")).setValue(ids.first().toInt());
                records->Fields(QStringLiteral("Remarque")).setValue(QStringLiteral("n° %1").arg(i));
                records->Update();
            }
        }
        base.CommitTrans();
        // Opened again after the commit, so the benchmarks work on a fresh opening of the filled
        // file.
        BaseContext::current().open(path);
    }
};

BenchBase& bench()
{
    // Built on the first call and shared by the three benchmarks. Each calls bench() before its
    // timed loop.
    static BenchBase base;
    return base;
}

void BM_OpenEditorOn300Records(benchmark::State& state)
{
    BenchBase& b = bench();
    const QString first = b.selection.section(QLatin1Char(','), 0, 0);
    for (auto _ : state) {
        // The editor is constructed and destroyed inside the timed loop.
        recordeditor::Form7 editor;
        if (!editor.EditItems(QStringLiteral("Individus"), first, 0))
            state.SkipWithError("the editor did not open");
        else if (editor.TreeView1()->topLevelItem(0)->childCount() != kRecordsEach * int(kModules.size()))
            state.SkipWithError("the tree misses records");
    }
}
BENCHMARK(BM_OpenEditorOn300Records)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditItemsOfASelection(benchmark::State& state)
{
    BenchBase& b = bench();
    for (auto _ : state) {
        recordeditor::Form7 editor;
        // Opening the whole selection must put all 10,000 individuals in the history.
        if (!editor.EditItems(QStringLiteral("Individus"), b.selection, 0) || editor.History().Count() != kIndividuals)
            state.SkipWithError("the history misses individuals");
    }
}
BENCHMARK(BM_EditItemsOfASelection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The template text of an individual whose 300 records are all checked, one field of each
// marked.
void BM_TemplateTextOf300Records(benchmark::State& state)
{
    BenchBase& b = bench();
    // The editor is opened and prepared once, outside the timed loop, so only GetModeleText is
    // measured.
    recordeditor::Form7 editor;
    if (!editor.EditItems(QStringLiteral("Individus"), b.selection.section(QLatin1Char(','), 0, 0), 0)) {
        state.SkipWithError("the editor did not open");
        return;
    }
    QTreeWidgetItem* root = editor.TreeView1()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setCheckState(0, Qt::Checked);
    // In every field set, the "Remarque" field gains cf_Marked while keeping its other flags.
    for (const auto& [key, set] : editor.FieldSets())
        if (const auto field = set->Item(QStringLiteral("Remarque")))
            field->setMenuFlags(field->MenuFlags() | recordeditor::cf_Marked);
    for (auto _ : state) {
        const QString text = editor.GetModeleText();
        // The text must hold "\tRemarque\t" once per record, 300 times in all.
        if (text.count(QStringLiteral("\tRemarque\t")) != kRecordsEach * int(kModules.size()))
            state.SkipWithError("the text misses records");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TemplateTextOf300Records)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWidgetBenchmarks(argc, argv);
}
