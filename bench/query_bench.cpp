// Speed of the result grid on a base of 100,000 individuals, each with a taxon whose
// genus is a taxon too: the query window's statement with its two LEFT JOINs, sorted on
// the taxon's full name, run by the grid in a shown window (offscreen). Measured: the
// first block of 500 rows on screen, the whole first page (10,000 rows, the count and the
// timing) and the longest time the window did not answer meanwhile, the last page with the record of its first row made current, and selecting a whole page while one column merges its equal cells; then
// a query window on the same base, from its run mode to the first 500 rows and to its
// whole first page; the statistics of a result of the 100,000 individuals in eight
// columns, with the progress told once per whole percentage; and the CSV export of a
// whole result of eight columns. And the thumbnail grid over the same individuals: the
// statement written until its first page of 20 is drawn and the last page, every thumbnail
// stored, and a page whose thumbnails are not stored beside 20 times the store's own cost.
//
// The first block is also measured beside raw SQLite (the sqlite3 API on the same file,
// the program's text order registered) giving the first 500 rows of the same statement,
// in the same iterations, with the ratio of the medians. The base holds 100,000
// individuals, or OMBREL_BENCH_INDIVIDUALS; it is made once and kept in the build folder
// (bench-bases/query-individuals-<n>.obx). At a million, run the first blocks alone
// (--benchmark_filter=FirstBlock): the other measures read the whole result many times.

#include "bench_support.h"
#include "db_scale_support.h"

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "query/components/result_grid.h"
#include "query/window/core/query_statistics.h"
#include "query/window/core/result_export.h"
#include "query/window/query_window.h"
#include "images/controls/image_window.h"
#include "images/controls/thumbnails.h"
#include "images/image_provider.h"
#include "registry/host_services.h"
#include "registry/structure_table.h"

namespace {

const int kIndividuals = dbscale::individualCount();
constexpr int kTaxa = 2000;
constexpr int kGenera = 150;

const QString kStatement = QStringLiteral(
    "SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] AS [ID Individus],"
    "[Taxons12].[Nom Complet] AS [Taxon],[Taxons13].[Taxon] AS [Genre],[Individus].[Remarque] AS [Remarque]\r\n"
    "FROM ([Individus] LEFT JOIN [Taxons] AS [Taxons12] ON [Individus].[Taxon Terrain]=[Taxons12].[ID Taxons]) "
    "LEFT JOIN [Taxons] AS [Taxons13] ON [Taxons12].[ID Genre]=[Taxons13].[ID Taxons]\r\n"
    "ORDER BY [Taxons12].[Nom Complet]");

// The same statement in SQLite's own words, for raw SQLite.
const char* const kRawFirstBlock =
    "SELECT `Individus`.`ID Individus` AS `Individu`, `Individus`.`ID Individus` AS `ID Individus`, "
    "`Taxons12`.`Nom Complet` AS `Taxon`, `Taxons13`.`Taxon` AS `Genre`, `Individus`.`Remarque` AS `Remarque` "
    "FROM `Individus` LEFT JOIN `Taxons` AS `Taxons12` ON `Individus`.`Taxon Terrain` = `Taxons12`.`ID Taxons` "
    "LEFT JOIN `Taxons` AS `Taxons13` ON `Taxons12`.`ID Genre` = `Taxons13`.`ID Taxons` "
    "ORDER BY `Taxons12`.`Nom Complet` LIMIT 500";

void addField(db::Recordset& rows, int index, const QString& column, TypeChamp type)
{
    benchsupport::addStructureRow(rows, {QStringLiteral("TabEdit"), index, column, QStringLiteral("Individus"), column,
                                         QString::number(type), 0, QStringLiteral("User")});
}

void fillBase(db::Database& base)
{
    base.BeginTrans();
    db::RecordsetPtr taxa = base.OpenRecordset(QStringLiteral("Taxons"), db::dbOpenTable);
    for (int i = 1; i <= kTaxa; ++i) {
        const int genus = (i - 1) % kGenera + 1;
        taxa->AddNew();
        taxa->Fields(QStringLiteral("Taxon")).setValue(i <= kGenera ? QStringLiteral("Génus%1").arg(i)
                                                                   : QStringLiteral("épithète%1").arg(i));
        taxa->Fields(QStringLiteral("Nom Complet"))
            .setValue(i <= kGenera ? QStringLiteral("Génus%1").arg(i)
                                   : QStringLiteral("Génus%1 épithète%2").arg(genus).arg(i * 7 % kTaxa));
        taxa->Fields(QStringLiteral("ID Genre")).setValue(genus);
        taxa->Update();
    }
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& dominance = records->Fields(QStringLiteral("Dominance"));
    db::Field& remark = records->Fields(QStringLiteral("Remarque"));
    db::Field& taxon = records->Fields(QStringLiteral("Taxon Terrain"));
    for (int i = 0; i < kIndividuals; ++i) {
        records->AddNew();
        type.setValue(QStringLiteral("Phanérophyte"));
        dominance.setValue(QString::number(i % 5 + 1));
        remark.setValue(QStringLiteral("Relevé %1").arg(i % 97));
        if (i % 50 != 0) // a few without taxon
            taxon.setValue((i * 7919) % kTaxa + 1);
        records->Update();
    }
    base.CommitTrans();
}

// The base and a shown window holding the grid, made at the first measure.
struct Bench
{
    benchsupport::BenchFolder folder;
    QString path = dbscale::keptBase(QStringLiteral("query-individuals"), kIndividuals, [](const QString& making) {
        {
            const db::DatabasePtr base = db::CreateDatabase(making);
            registry::OpenStructure(*base);
            db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            addField(*rows, 6, QStringLiteral("Remarque"), ct_texte);
            addField(*rows, 7, QStringLiteral("Taxon Terrain"), ct_lstaxons);
            base->Close();
        }
        BaseContext::current().open(making);
        fillBase(*MainDB());
        MainDB()->UpdateStatistics();
        CloseBase();
    });
    QWidget window;
    Requete* grid = nullptr;

    Bench()
    {
        BaseContext::current().open(path);
        window.resize(1000, 700);
        grid = new Requete(&window);
        grid->setGeometry(0, 0, 1000, 700);
        grid->setNomModule(QStringLiteral("Individus"));
        window.show();
        QApplication::processEvents();
    }
};

std::unique_ptr<Bench> theBench;

Bench& bench()
{
    if (!theBench)
        theBench = std::make_unique<Bench>();
    return *theBench;
}

bool pageIsRight(Requete& grid, int page)
{
    const int rows = std::min(Requete::kPageRows, kIndividuals - page * Requete::kPageRows);
    return grid.CountRow() == kIndividuals && grid.PageIndex() == page && grid.Rows() == rows + 1;
}

// The first 500 rows of raw SQLite's run of the statement, bounded as the grid bounds its
// first block, read as texts; milliseconds, or -1 when they did not all come.
double rawFirstBlock(const dbscale::RawBase& raw)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* statement = raw.prepare(kRawFirstBlock);
    int rows = 0;
    QList<QStringList> block;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                     sqlite3_column_bytes(statement, c));
        block << row;
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows == std::min(500, kIndividuals) ? double(timer.nsecsElapsed()) / 1e6 : -1.0;
}

// From Refresh to the grid's first 500 rows on screen, beside raw SQLite's, interleaved;
// the time is the grid's, the ratio that of the medians.
void BM_FirstBlockBesideRawSqlite(benchmark::State& state)
{
    Bench& b = bench();
    QElapsedTimer timer;
    qint64 firstBlock = -1;
    QObject::connect(b.grid->Model(), &QAbstractItemModel::dataChanged, b.grid, [&] {
        if (firstBlock < 0)
            firstBlock = timer.nsecsElapsed();
    });
    const dbscale::RawBase connection(b.path);
    std::vector<double> grid;
    std::vector<double> raw;
    for (auto _ : state) {
        firstBlock = -1;
        b.grid->setSQLHeader(kStatement);
        timer.start();
        b.grid->Refresh();
        state.SetIterationTime(double(firstBlock) / 1e9);
        grid.push_back(double(firstBlock) / 1e6);
        raw.push_back(rawFirstBlock(connection));
        if (raw.back() < 0)
            state.SkipWithError("raw SQLite did not give the first block");
    }
    QObject::disconnect(b.grid->Model(), &QAbstractItemModel::dataChanged, b.grid, nullptr);
    if (!pageIsRight(*b.grid, 0) || firstBlock < 0)
        state.SkipWithError("the first page is not complete");
    state.counters["individuals"] = kIndividuals;
    state.counters["raw_ms"] = benchsupport::median(raw);
    state.counters["ratio_to_raw"] = benchsupport::median(grid) / benchsupport::median(raw);
}
BENCHMARK(BM_FirstBlockBesideRawSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The whole of page 0: the statement, the count, 10,000 rows and the timing panel.
void BM_RefreshFirstPage(benchmark::State& state)
{
    Bench& b = bench();
    for (auto _ : state) {
        b.grid->setSQLHeader(kStatement);
        b.grid->Refresh();
    }
    if (!pageIsRight(*b.grid, 0) || !b.grid->Panel(QStringLiteral("temps"))->text().endsWith(QLatin1Char('s')))
        state.SkipWithError("the first page is not complete");
}
BENCHMARK(BM_RefreshFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same, reporting the longest time the window did not answer once the first block was
// on screen (longest_wait_ms: the longest gap between turns of its event loop, the end of
// the page included).
void BM_RefreshLongestWait(benchmark::State& state)
{
    Bench& b = bench();
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    qint64 longest = 0;
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0)
            longest = std::max(longest, now - last);
        last = now;
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (last >= 0)
            turn();
    });
    QObject::connect(b.grid->Model(), &QAbstractItemModel::dataChanged, b.grid, [&] {
        if (last < 0)
            last = clock.nsecsElapsed();
    });
    tick.start(0);
    for (auto _ : state) {
        last = -1;
        b.grid->setSQLHeader(kStatement);
        b.grid->Refresh();
        turn();
    }
    tick.stop();
    QObject::disconnect(b.grid->Model(), &QAbstractItemModel::dataChanged, b.grid, nullptr);
    if (!pageIsRight(*b.grid, 0))
        state.SkipWithError("the first page is not complete");
    state.counters["longest_wait_ms"] = double(longest) / 1e6;
}
BENCHMARK(BM_RefreshLongestWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// "last" from page 0: page 9 filled, then its first row (row 90,000 of the result, from 0)
// made current, which moves the recordset there.
void BM_LastPageAndCurrentRow(benchmark::State& state)
{
    Bench& b = bench();
    b.grid->setSQLHeader(kStatement);
    b.grid->Refresh();
    for (auto _ : state) {
        state.PauseTiming();
        b.grid->ButtonClick(QStringLiteral("first"));
        state.ResumeTiming();
        b.grid->ButtonClick(QStringLiteral("last"));
        b.grid->setRow(1);
    }
    const int last = (kIndividuals - 1) / Requete::kPageRows;
    if (!pageIsRight(*b.grid, last) || b.grid->RecordSet()->AbsolutePosition() != last * Requete::kPageRows)
        state.SkipWithError("not on the first record of the last page");
}
BENCHMARK(BM_LastPageAndCurrentRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Every row of a full page selected while the taxon column merges equal cells.
void BM_SelectAllWithMergedColumn(benchmark::State& state)
{
    Bench& b = bench();
    b.grid->setSQLHeader(kStatement);
    b.grid->Refresh();
    b.grid->setMergeCols(1, true);
    for (auto _ : state) {
        state.PauseTiming();
        b.grid->setRow(5000);
        state.ResumeTiming();
        b.grid->SelectAll();
        QApplication::processEvents();
    }
    if (b.grid->CountSel() != Requete::kPageRows)
        state.SkipWithError("not every row is selected");
}
BENCHMARK(BM_SelectAllWithMergedColumn)->Unit(benchmark::kMillisecond)->UseRealTime();

// A query window over the individuals, its columns a remark sorted and the taxon.
Form1& queryWindow()
{
    static Form1* window = [] {
        bench();
        auto* made = new Form1;
        made->resize(1000, 700);
        qint32 id = 0;
        QString module = QStringLiteral("Individus");
        made->LoadRequete(id, module);
        made->setTextSQLSelect(QStringLiteral("Remarque\tCroissant\tIndividus.Remarque\t0\r\n"
                                              "Taxon\t\tIndividus.Taxon Terrain\t0"));
        made->setModeRun(false);
        QApplication::processEvents();
        return made;
    }();
    return *window;
}

// From run mode asked to the first 500 rows on screen.
void BM_QueryWindowFirstBlock(benchmark::State& state)
{
    Form1& window = queryWindow();
    Requete& grid = *window.Requete1();
    QElapsedTimer timer;
    qint64 firstBlock = -1;
    QObject::connect(grid.Model(), &QAbstractItemModel::dataChanged, &grid, [&] {
        if (firstBlock < 0)
            firstBlock = timer.nsecsElapsed();
    });
    for (auto _ : state) {
        window.setModeRun(false);
        window.clearResultStamp();
        firstBlock = -1;
        timer.start();
        window.setModeRun(true);
        state.SetIterationTime(double(firstBlock) / 1e9);
    }
    QObject::disconnect(grid.Model(), &QAbstractItemModel::dataChanged, &grid, nullptr);
    if (!pageIsRight(grid, 0) || firstBlock < 0)
        state.SkipWithError("the first page is not complete");
}
BENCHMARK(BM_QueryWindowFirstBlock)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// From run mode asked to the whole first page of 10,000 rows.
void BM_QueryWindowFirstPage(benchmark::State& state)
{
    Form1& window = queryWindow();
    for (auto _ : state) {
        state.PauseTiming();
        window.setModeRun(false);
        window.clearResultStamp();
        state.ResumeTiming();
        window.setModeRun(true);
    }
    if (!pageIsRight(*window.Requete1(), 0))
        state.SkipWithError("the first page is not complete");
}
BENCHMARK(BM_QueryWindowFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The CSV export of a whole result of eight columns (100,000 rows), as the File menu's
// "Exporter..." writes it from the grid's recordset.
void BM_ExportResultCSV(benchmark::State& state)
{
    Bench& b = bench();
    const QString statement = QStringLiteral(
        "SELECT [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] AS [ID Individus],"
        "[Taxons12].[Nom Complet] AS [Taxon],[Taxons13].[Taxon] AS [Genre],[Individus].[Remarque] AS [Remarque],"
        "[Individus].[Type Biologique] AS [Type],[Individus].[Dominance] AS [Dominance],"
        "[Taxons12].[ID Genre] AS [Numéro du genre]\r\n"
        "FROM ([Individus] LEFT JOIN [Taxons] AS [Taxons12] ON [Individus].[Taxon Terrain]=[Taxons12].[ID Taxons]) "
        "LEFT JOIN [Taxons] AS [Taxons13] ON [Taxons12].[ID Genre]=[Taxons13].[ID Taxons]");
    db::RecordsetPtr rows = MainDB()->OpenRecordset(statement, db::dbOpenDynaset);
    const QString target = b.folder.file(QStringLiteral("export.csv"));
    const QLocale settings(QLocale::French, QLocale::France);
    for (auto _ : state) {
        QString reason;
        if (!query::ExportResultCSV(*rows, QStringLiteral("Individus"), target, settings, &reason)) {
            static std::string why;
            why = reason.toStdString();
            state.SkipWithError(why.c_str());
        }
    }
    QFile written(target);
    if (rows->FieldCount() != 8 || !written.open(QIODevice::ReadOnly)
        || written.readAll().count('\n') != kIndividuals + 1)
        state.SkipWithError("not every record was written");
}
BENCHMARK(BM_ExportResultCSV)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The distinct values of eight columns over every individual, as the Edit menu's
// "Statistiques" counts them from the result grid's recordset.
void BM_StatisticsOfEightColumns(benchmark::State& state)
{
    bench();
    // The query window's statement, as the grid runs it, with three more columns.
    const QString sql = QStringLiteral(
        "SELECT DISTINCTROW [Individus].[ID Individus] AS [Individu],[Individus].[ID Individus] AS [ID Individus],"
        "[Taxons12].[Nom Complet] AS [Taxon],[Taxons13].[Taxon] AS [Genre],[Individus].[Remarque] AS [Remarque],"
        "[Individus].[Type Biologique] AS [Type],[Individus].[Dominance] AS [Dominance],"
        "[Individus].[DateCreate] AS [Créé]\r\n"
        "FROM ([Individus] LEFT JOIN [Taxons] AS [Taxons12] ON [Individus].[Taxon Terrain]=[Taxons12].[ID Taxons]) "
        "LEFT JOIN [Taxons] AS [Taxons13] ON [Taxons12].[ID Genre]=[Taxons13].[ID Taxons]");
    int told = 0;
    query::QueryStatistics statistics;
    for (auto _ : state) {
        state.PauseTiming();
        db::RecordsetPtr rows = MainDB()->OpenRecordset(sql, db::dbOpenDynaset);
        told = 0;
        state.ResumeTiming();
        statistics = query::CountDistinctValues(rows.get(), kIndividuals, [&told](int) { ++told; });
    }
    state.counters["progress"] = told;
    if (statistics.columns.size() != 8 || statistics.columns[0].distinct != kIndividuals
        || statistics.columns[4].distinct != 97)
        state.SkipWithError("the counts are wrong");
    else if (told > 101)
        state.SkipWithError("the progress is told more than once per percentage");
}
BENCHMARK(BM_StatisticsOfEightColumns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The thumbnail grid in a shown window over the 100,000 individuals, each record's image
// one of 97 photographs of 1024 x 768 named after its remark, pages of 5 x 4 cells.
struct ThumbnailBench
{
    QString folder = bench().folder.file(QStringLiteral("photos"));
    images::WithViewer<images::ImageFiles> files;
    services::Installed<editing::ImageProvider> installed{&files};
    QWidget window;
    images::Thumbnails* grid = new images::Thumbnails(&window);
    int variant = 0;

    ThumbnailBench()
    {
        QDir().mkpath(folder);
        for (int i = 0; i < 97; ++i) {
            QImage photo(1024, 768, QImage::Format_RGB32);
            photo.fill(QColor::fromHsv(i * 3, 160, 200));
            QPainter(&photo).fillRect(QRect(i * 7, i * 5, 300, 200), Qt::darkGreen);
            photo.save(file(i), "JPG", 85);
        }
        window.resize(1000, 700);
        grid->setGeometry(0, 0, 1000, 700);
        grid->setColonnes(5);
        grid->setLignes(4);
        window.show();
        QApplication::processEvents();
    }
    QString file(int i) const { return folder + QStringLiteral("/Relevé %1.jpg").arg(i); }
    // A new text each time, so that writing it runs it.
    QString statement()
    {
        return QStringLiteral("SELECT [ID Individus] AS ChpID, '%1/' & [Remarque] & '.jpg' AS Chp1 FROM [Individus] "
                              "WHERE [ID Individus] > %2 ORDER BY [ID Individus]")
            .arg(folder)
            .arg(-(++variant));
    }
    void storeAll()
    {
        for (int i = 0; i < 97; ++i) {
            bool refresh = false;
            files.GetThumbnail(file(i), QString(), refresh);
        }
    }
    void emptyStore()
    {
        files.thumbnails().CloseThumbnailBase();
        files.thumbnails().OpenThumbnailBase();
        files.thumbnails().ThumbnailBase()->Execute(QStringLiteral("DELETE FROM RVThumbnails"));
    }
    bool pageShown(int firstID) const
    {
        return grid->MSFlexPicture()->rowCount() >= 1 && !grid->CellIDs().empty() && grid->CellIDs()[0] == firstID;
    }
};

ThumbnailBench& thumbnailBench()
{
    static ThumbnailBench* made = new ThumbnailBench();
    return *made;
}

// Writing the statement until its first 20 cells are drawn, every thumbnail stored.
void BM_ThumbnailsFirstPage(benchmark::State& state)
{
    ThumbnailBench& t = thumbnailBench();
    t.storeAll();
    for (auto _ : state) {
        state.PauseTiming();
        const QString sql = t.statement();
        state.ResumeTiming();
        t.grid->setSQL(sql);
        t.grid->MSFlexPicture()->viewport()->repaint();
    }
    if (t.grid->ItemCount() != kIndividuals || !t.pageShown(1))
        state.SkipWithError("the first page is not shown");
}
BENCHMARK(BM_ThumbnailsFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The paging button "last", every thumbnail stored.
void BM_ThumbnailsLastPage(benchmark::State& state)
{
    ThumbnailBench& t = thumbnailBench();
    t.storeAll();
    t.grid->setSQL(t.statement());
    for (auto _ : state) {
        state.PauseTiming();
        t.grid->Toolbar2_ButtonClick(QStringLiteral("first"));
        state.ResumeTiming();
        t.grid->PagingButton(QStringLiteral("last"))->trigger();
        t.grid->MSFlexPicture()->viewport()->repaint();
    }
    if (t.grid->PageStart() != kIndividuals - 20)
        state.SkipWithError("the last page is not shown");
}
BENCHMARK(BM_ThumbnailsLastPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A page of 20 whose thumbnails are not stored, beside 20 times the store's cost of one
// thumbnail made and stored, in the same iterations.
void BM_ThumbnailsColdPage(benchmark::State& state)
{
    ThumbnailBench& t = thumbnailBench();
    t.grid->setSQL(t.statement());
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        t.emptyStore();
        QElapsedTimer timer;
        timer.start();
        for (int i = 40; i < 60; ++i) {
            bool refresh = false;
            benchmark::DoNotOptimize(t.files.GetThumbnail(t.file(i), QString(), refresh));
        }
        const double single = double(timer.nsecsElapsed()) / 20;
        t.emptyStore();
        state.ResumeTiming();
        timer.restart();
        t.grid->Refresh();
        t.grid->MSFlexPicture()->viewport()->repaint();
        ratios.push_back(double(timer.nsecsElapsed()) / (20 * single));
    }
    state.counters["page_over_20_cold"] = benchsupport::median(ratios);
    if (!t.pageShown(1))
        state.SkipWithError("the page is not shown");
}
BENCHMARK(BM_ThumbnailsColdPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int status = benchsupport::runReportingErrors(argc, argv);
    theBench.reset();
    CloseBase();
    return status;
}
