// Speed of the collectors' list control over 10,000 collectors, offscreen: loading every
// one into the grid, binding again with the same list query and count (no reload), and
// the model's change of one collector, which rewrites its one row.

#include "bench_support.h"

#include <QApplication>
#include <QTableWidget>

#include <memory>

#include "collectors/collector_model.h"
#include "editing/field.h"
#include "editing/field_services.h"
#include "widgets/fieldcontrols/botanist_list.h"
#include "widgets_bench_main.h"

namespace {

constexpr int kCollectors = 10000;

// Members initialise in declaration order, so folder exists before base is created inside it. They
// are destroyed in reverse, so the base goes before its folder is removed.
struct BenchBase
{
    benchsupport::BenchFolder folder;
    db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("collecteurs.obx")));
    std::unique_ptr<Cl_Collecteur> model = std::make_unique<Cl_Collecteur>(base);
    std::unique_ptr<services::Installed<editing::CollectorNames>> installed;
    QWidget form;
    Cl_Edition field;
    // Holds the counter value of the row added at i = 5,000. It is read after AddNew and before
    // Update, so it counts on the key being set at AddNew.
    qint32 middle = 0;

    BenchBase()
    {
        db::Recordset& rows = *model->RefrsColl();
        base->BeginTrans();
        for (int i = 0; i < kCollectors; ++i) {
            rows.AddNew();
            if (i == kCollectors / 2)
                middle = rows.Fields(QStringLiteral("ID Collecteurs")).Value().toInt();
            // Names are spread out of insertion order: i = 3 gives "Collecteur 3757 3", since 3 ×
            // 7919 = 23,757 and 23,757 % 10,000 = 3,757.
            rows.Fields(QStringLiteral("Collecteur")).setValue(QStringLiteral("Collecteur %1 %2").arg((i * 7919) % kCollectors).arg(i));
            rows.Fields(QStringLiteral("Initiales")).setValue(QStringLiteral("C%1").arg(i % 100));
            // Two collectors in three are marked Bot, and every fourth one gets an organism.
            rows.Fields(QStringLiteral("Bot")).setValue(i % 3 != 0);
            if (i % 4 == 0)
                rows.Fields(QStringLiteral("Organisme")).setValue(QStringLiteral("Herbier %1").arg(i % 40));
            rows.Update();
        }
        base->CommitTrans();
        // The names service is installed only once all rows are written.
        installed = std::make_unique<services::Installed<editing::CollectorNames>>(model.get());
        field.setCtype(ct_lsbotanistes);
        form.resize(700, 500);
        form.show();
    }
};

// Made at the first benchmark, and gone before the application: its folder goes with it.
std::unique_ptr<BenchBase> made;

// Builds the base at the first call; every benchmark after that reuses it.
BenchBase& bench()
{
    if (!made)
        made = std::make_unique<BenchBase>();
    return *made;
}

// Each control is a child of the shown form and is sized inside its 700 by 500 area.
Botaniste* newControl(BenchBase& b)
{
    auto* control = new Botaniste(&b.form);
    control->setGeometry(0, 0, 680, 480);
    control->show();
    return control;
}

void BM_LoadAll(benchmark::State& state)
{
    BenchBase& b = bench();
    for (auto _ : state) {
        // Making the control is left out of the time; only the binding and the events it posts are
        // measured.
        state.PauseTiming();
        Botaniste* control = newControl(b);
        state.ResumeTiming();
        control->setClParent(&b.field);
        QApplication::processEvents();
        state.PauseTiming();
        if (control->MSFlexGrid1()->rowCount() != kCollectors)
            state.SkipWithError("not every collector was loaded");
        delete control;
        // Stops at the first error, with timing still paused.
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);

void BM_BindAgain(benchmark::State& state)
{
    BenchBase& b = bench();
    // Bound once before the loop, so each timed call rebinds the same field with the same query.
    Botaniste* control = newControl(b);
    control->setClParent(&b.field);
    for (auto _ : state) {
        control->setClParent(&b.field);
        QApplication::processEvents();
    }
    delete control;
}
BENCHMARK(BM_BindAgain)->Unit(benchmark::kMillisecond);

void BM_ChangeOne(benchmark::State& state)
{
    BenchBase& b = bench();
    Botaniste* control = newControl(b);
    control->setClParent(&b.field);
    for (auto _ : state) {
        // Each iteration signals a change to the same middle collector, and the events it posts
        // are processed within the time.
        emit b.model->Change(b.middle);
        QApplication::processEvents();
    }
    // After every change, the grid must still hold exactly one row per collector.
    if (control->MSFlexGrid1()->rowCount() != kCollectors)
        state.SkipWithError("a row was added or lost");
    delete control;
}
BENCHMARK(BM_ChangeOne)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The callback resets made, so the base and its folder are gone before the application closes.
    return benchsupport::RunWidgetBenchmarks(argc, argv, [] { made.reset(); });
}
