// Speed of the grid wrapper over 100,000 rows of 6 columns on a shown grid (offscreen):
// setting the selection from 10,000 identifiers, reading it back, selecting all rows or
// the inverse, sorting by a header, exporting as CSV.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

#include "widgets/grids/grid_wrapper.h"
#include "widgets_bench_main.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 6;

// Names with and without accents, some with a capital and some without, so that sorting the first
// column has to compare accented and mixed-case text.
const char* const kNames[] = {"Quercus", "épilobe", "Abies", "érable", "Zostera", "acer", "Bétula", "ulmus"};

// One grid for every measure, as a browser fills it.
struct Grid
{
    Grid()
    {
        // The form and the grid are given a size, and the grid is placed inside the form, which is
        // its parent and so deletes it.
        form.resize(900, 700);
        grid = new QTableWidget(&form);
        grid->setGeometry(0, 0, 880, 680);
        grid->setColumnCount(kColumns);
        grid->setHorizontalHeaderLabels({QStringLiteral("Nom"), QStringLiteral("Code"), QStringLiteral("Lieu"),
                                         QStringLiteral("Altitude"), QStringLiteral("Date"), QStringLiteral("Note")});
        grid->setRowCount(kRows);
        for (int r = 0; r < kRows; ++r) {
            // 7919 has no factor 2 or 5, so it is coprime to 100,000 and r * 7919 % 100000 runs
            // over every remainder exactly once; each identifier from 1 to 100,000 is used once.
            // For example, r = 13 gives 102947 % 100000 + 1 = 2948.
            const int id = (r * 7919) % kRows + 1; // identifiers in no particular order
            auto* name = new QTableWidgetItem(QString::fromUtf8(kNames[r % 8]) + QString::number(r % 977));
            // The row's identifier is kept on its first cell under RowDataRole, while the second
            // column only shows it as text.
            name->setData(RowDataRole, id);
            grid->setItem(r, 0, name);
            grid->setItem(r, 1, new QTableWidgetItem(QStringLiteral("IND-%1").arg(id, 6, 10, QLatin1Char('0'))));
            // The place holds double quotes and a semicolon, so the CSV export has text of that
            // kind to write.
            grid->setItem(r, 2, new QTableWidgetItem(QStringLiteral("Site \"%1\"; zone %2").arg(r % 300).arg(r % 7)));
            grid->setItem(r, 3, new QTableWidgetItem(QString::number((r * 37) % 3000)));
            grid->setItem(r, 4, new QTableWidgetItem(QStringLiteral("2024/05/%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0'))));
            // Rows where r % 3 is 0 leave the last column empty.
            grid->setItem(r, 5, new QTableWidgetItem(r % 3 ? QStringLiteral("vu") : QString()));
        }
        wrapper.setMSFlexGrid1(grid);
        // The grid is shown and pending events are handled before any measure, so the measures
        // start on a grid that is already laid out.
        form.show();
        QApplication::processEvents();
        QStringList ids;
        // Identifiers 3, 13, ... up to 99,993 make 10,000 distinct values, all between 1 and
        // 100,000, so each one names exactly one row.
        for (int i = 0; i < 10000; ++i)
            ids.append(QString::number(i * 10 + 3));
        tenThousand = ids.join(u',');
    }

    QWidget form;
    QTableWidget* grid = nullptr;
    // The wrapper is declared after the form, so it is destroyed before the form deletes the grid
    // it wraps.
    cl_MSFlexgrid wrapper;
    QString tenThousand;
};

// Made at the first measure, gone before the application.
std::unique_ptr<Grid> theGrid;

Grid& grid()
{
    if (!theGrid)
        theGrid = std::make_unique<Grid>();
    return *theGrid;
}

void BM_SetKeySelected(benchmark::State& state)
{
    Grid& g = grid();
    // Each iteration sets the same 10,000 identifiers and handles the events this raises inside
    // the timed part; the count after the loop checks the result.
    for (auto _ : state) {
        g.wrapper.setKeySelected(g.tenThousand);
        QApplication::processEvents();
    }
    if (g.wrapper.SelCount() != 10000)
        state.SkipWithError("not every identifier was selected");
}
BENCHMARK(BM_SetKeySelected)->Unit(benchmark::kMillisecond);

void BM_ReadKeySelected(benchmark::State& state)
{
    Grid& g = grid();
    // Selected once outside the loop, so only the reading is timed; the same holds for the count
    // below.
    g.wrapper.setKeySelected(g.tenThousand);
    for (auto _ : state)
        benchmark::DoNotOptimize(g.wrapper.KeySelected());
}
BENCHMARK(BM_ReadKeySelected)->Unit(benchmark::kMillisecond);

void BM_SelCount(benchmark::State& state)
{
    Grid& g = grid();
    g.wrapper.setKeySelected(g.tenThousand);
    for (auto _ : state)
        benchmark::DoNotOptimize(g.wrapper.SelCount());
}
BENCHMARK(BM_SelCount)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state)
{
    Grid& g = grid();
    for (auto _ : state) {
        // Putting back the 10,000-row selection is left out of the timing, so every select-all
        // starts from the same state.
        state.PauseTiming();
        g.wrapper.setKeySelected(g.tenThousand);
        QApplication::processEvents();
        state.ResumeTiming();
        g.wrapper.SelectAll();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_SelectInverse(benchmark::State& state)
{
    Grid& g = grid();
    g.wrapper.setKeySelected(g.tenThousand);
    for (auto _ : state) {
        g.wrapper.SelectInverse(); // 10,000 rows, then 90,000, in scattered ranges
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SelectInverse)->Unit(benchmark::kMillisecond);

// A text column with accents, then a column of numbers; each click reverses the order.
void BM_HeaderSort(benchmark::State& state)
{
    Grid& g = grid();
    // Argument 0 is the name column and argument 3 the altitude column, as registered below.
    const int column = int(state.range(0));
    g.wrapper.setKeySelected(g.tenThousand);
    for (auto _ : state) {
        g.wrapper.setCroissantOrder(!g.wrapper.CroissantOrder());
        g.wrapper.ColSort(column);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_HeaderSort)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The same with 90,000 rows selected in 10,000 ranges, which move to other places.
void BM_HeaderSortOfAScatteredSelection(benchmark::State& state)
{
    Grid& g = grid();
    const int column = int(state.range(0));
    g.wrapper.setKeySelected(g.tenThousand);
    // Inverting the 10,000 scattered rows leaves 90,000 selected; the count after the sorts must
    // still be 90,000.
    g.wrapper.SelectInverse();
    for (auto _ : state) {
        g.wrapper.setCroissantOrder(!g.wrapper.CroissantOrder());
        g.wrapper.ColSort(column);
        QApplication::processEvents();
    }
    if (g.wrapper.SelCount() != kRows - 10000)
        state.SkipWithError("the selection did not follow its rows");
}
BENCHMARK(BM_HeaderSortOfAScatteredSelection)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ExportCSV(benchmark::State& state)
{
    Grid& g = grid();
    // Every iteration writes the same path in a temporary folder, which is removed when the
    // function returns.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("grille.csv"));
    for (auto _ : state)
        g.wrapper.ExportCSV(path);
}
BENCHMARK(BM_ExportCSV)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Resetting the grid is passed to RunWidgetBenchmarks as this lambda.
    return benchsupport::RunWidgetBenchmarks(argc, argv, [] { theGrid.reset(); });
}
