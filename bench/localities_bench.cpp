// Speed of the localities on a base of 100,000 of them: 20 countries, 400 regions, 8,000
// sites and 86,580 plots, each with its path, depth and full name, and a large region of
// 5,000 localities (250 sites of 19 plots each). Measured: the save of a new locality,
// its path and full name taken from its parent; the rename of a region with the full
// names of its 20 sites rewritten; the deletion and the move of the large region; a
// second request for the picture of a map (2,000 by 2,000 pixels) ready to draw; and the
// localities' tree control, offscreen: binding it (the top level) and opening the path
// of a plot four levels down; and the locality browser, offscreen with a map pane that
// only takes the points: reloading its grid on a region of 1,000 sub-localities.

#include "bench_support.h"

#include <QFile>
#include <QImage>

#include <QApplication>
#include <QTableWidget>
#include <QTreeWidget>

#include "browsers/locality_browser.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "localities/locality_model.h"
#include "mapview/control/cartographie.h"
#include "platform/db/database.h"
#include "session/shared_models.h"
#include "widgets/fieldcontrols/locality_tree.h"

namespace {

constexpr int kLocalities = 100000;
constexpr int kLargeRegion = 5000;

struct BenchBase
{
    benchsupport::BenchFolder folder;
    // Opened as the program opens a base: the browser and its map take the base's shared
    // model of the localities.
    db::Database* base = &benchsupport::openNewBase(folder.file(QStringLiteral("localites.obx")));
    Cl_Localite* model = &BaseContext::current().sharedModels()->SharedLocalite();
    qint32 region = 0;  // a region holding sites, which new localities are saved under
    qint32 renamed = 0; // another one, renamed
    qint32 first = 0;  // the first country
    qint32 second = 0; // the second country
    qint32 largeRegion = 0;

    BenchBase()
    {
        db::Recordset& rows = *model->RefrsLocs();
        // Each level under the previous one: parents' paths and short names kept by level.
        QList<QPair<QString, QString>> parents;
        const int counts[] = {20, 400, 8000, kLocalities - 20 - 400 - 8000 - kLargeRegion};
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
                if (level == 1 && i < 2)
                    (i == 0 ? region : renamed) = id.toInt();
                if (level == 0 && i < 2)
                    (i == 0 ? first : second) = id.toInt();
            }
            parents = made;
        }
        base->CommitTrans();
        largeRegion = addLargeRegion(first);
    }

    // Adds a region of kLargeRegion localities under the country `country`; its identifier.
    qint32 addLargeRegion(qint32 country)
    {
        db::Recordset& rows = *model->RefrsLocs();
        const QString countryPath = QString::number(country);
        const auto add = [&](const QString& parentPath, int depth, const QString& name) {
            rows.AddNew();
            const QString id = rows.Fields(QStringLiteral("ID Localités")).Value().toString();
            const QString path = parentPath + u'/' + id;
            rows.Fields(QString::fromUtf8("Localité")).setValue(name);
            rows.Fields(QStringLiteral("Nom Entier")).setValue(name);
            rows.Fields(QStringLiteral("LongDD")).setValue(2.5);
            rows.Fields(QStringLiteral("LatDD")).setValue(46.5);
            rows.Fields(QStringLiteral("CodeRegion")).setValue(path);
            rows.Fields(QStringLiteral("ID Type")).setValue(depth);
            rows.Update();
            return path;
        };
        base->BeginTrans();
        const QString region = add(countryPath, 1, QStringLiteral("Grande région"));
        for (int site = 0; site < 250; ++site) {
            const QString sitePath = add(region, 2, QStringLiteral("Site %1").arg(site));
            for (int plot = 0; plot < 19; ++plot)
                add(sitePath, 3, QStringLiteral("Placette %1").arg(plot));
        }
        base->CommitTrans();
        return region.section(u'/', -1).toInt();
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
        tab.IDItem = bench.renamed;
        bench.model->FillTabEdit(tab);
        tab.Item(0)->setValue(Variant(QStringLiteral("Région %1").arg(++renamed)));
        if (!bench.model->Save(tab, false))
            state.SkipWithError("the region was not saved");
    }
}
BENCHMARK(BM_RenameRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteRegionOf5000(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    for (auto _ : state) {
        if (bench.model->Delete(QString::number(bench.largeRegion), true) != 1)
            state.SkipWithError("the region was not deleted");
        if (state.error_occurred())
            break;
        state.PauseTiming();
        bench.largeRegion = bench.addLargeRegion(bench.first);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteRegionOf5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MoveRegionOf5000(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    bool there = false;
    for (auto _ : state) {
        there = !there;
        if (!bench.model->Move(QString::number(bench.largeRegion), there ? bench.second : bench.first, true))
            state.SkipWithError("the region was not moved");
    }
}
BENCHMARK(BM_MoveRegionOf5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

void BM_SecondPictureDC(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    // The map, made once for every run of this benchmark.
    static const qint32 map = [&] {
        const QString file = bench.folder.file(QStringLiteral("carte.png"));
        QImage image(2000, 2000, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(file, "PNG");
        db::Recordset& rows = *bench.model->RefrsLocs();
        rows.AddNew();
        const qint32 made = rows.Fields(QStringLiteral("ID Localités")).Value().toInt();
        rows.Fields(QString::fromUtf8("Localité")).setValue(QStringLiteral("carte"));
        for (const char* edge : {"LongDD", "LatDD", "SizeLongDD", "SizeLatDD"})
            rows.Fields(QString::fromUtf8(edge)).setValue(1.0);
        rows.Fields(QStringLiteral("ID Type")).setValue(-1);
        rows.Fields(QStringLiteral("ImageRegion")).setValue(file);
        rows.Update();
        qint32 id = made;
        bench.model->PictureDC(id);
        // Later requests are served from what was kept: the file is gone.
        QFile::remove(file);
        return made;
    }();
    qint32 id = map;
    for (auto _ : state) {
        id = map;
        benchmark::DoNotOptimize(bench.model->PictureDC(id));
        if (id != map)
            state.SkipWithError("the map's picture was not kept");
    }
}
BENCHMARK(BM_SecondPictureDC)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A tree control on a shown form, bound to a locality field of the open base's model.
struct TreeHost
{
    explicit TreeHost(BenchBase&)
    {
        field.setCtype(ct_lslocalites);
        form.resize(400, 600);
        form.show();
    }
    Localites* newControl()
    {
        auto* control = new Localites(&form);
        control->setGeometry(0, 0, 380, 580);
        control->show();
        return control;
    }

    QWidget form;
    Cl_Edition field;
};

void BM_TreeBinding(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    TreeHost host(bench);
    for (auto _ : state) {
        state.PauseTiming();
        Localites* control = host.newControl();
        state.ResumeTiming();
        control->setClParent(&host.field);
        QApplication::processEvents();
        state.PauseTiming();
        if (control->Node(0)->childCount() != 20)
            state.SkipWithError("the top level was not loaded");
        delete control;
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeBinding)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TreeFindFourDeep(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    TreeHost host(bench);
    const qint32 plot =
        bench.base->OpenRecordset(QStringLiteral("SELECT [ID Localités] FROM Localités WHERE [ID Type]=3 ORDER BY [ID Localités] DESC"))
            ->Fields(0)
            .Value()
            .toInt();
    for (auto _ : state) {
        state.PauseTiming();
        Localites* control = host.newControl();
        control->setClParent(&host.field);
        state.ResumeTiming();
        control->FindLocalityNode(plot);
        QApplication::processEvents();
        state.PauseTiming();
        if (!control->Node(plot) || control->TreeView1()->currentItem() != control->Node(plot))
            state.SkipWithError("the plot was not found");
        delete control;
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeFindFourDeep)->Unit(benchmark::kMillisecond)->UseRealTime();

// A region of 1,000 sub-localities under the second country, made once.
qint32 wideRegion(BenchBase& bench)
{
    static const qint32 region = [&bench] {
        db::Recordset& rows = *bench.model->RefrsLocs();
        const auto add = [&](const QString& parentPath, int depth, const QString& name) {
            rows.AddNew();
            const QString id = rows.Fields(QStringLiteral("ID Localités")).Value().toString();
            const QString path = parentPath.isEmpty() ? id : parentPath + u'/' + id;
            rows.Fields(QString::fromUtf8("Localité")).setValue(name);
            rows.Fields(QStringLiteral("Nom Entier")).setValue(name);
            rows.Fields(QStringLiteral("LongDD")).setValue(2.5);
            rows.Fields(QStringLiteral("LatDD")).setValue(46.5);
            rows.Fields(QStringLiteral("Altitude")).setValue(350);
            rows.Fields(QStringLiteral("CodeRegion")).setValue(path);
            rows.Fields(QStringLiteral("ID Type")).setValue(depth);
            rows.Update();
            return path;
        };
        bench.base->BeginTrans();
        const QString path = add(QString::number(bench.second), 1, QStringLiteral("Région large"));
        for (int i = 0; i < 1000; ++i)
            add(path, 2, QStringLiteral("Site %1").arg(i));
        bench.base->CommitTrans();
        return path.section(u'/', -1).toInt();
    }();
    return region;
}

void BM_ReloadGridOf1000(benchmark::State& state)
{
    BenchBase& bench = benchBase();
    const qint32 region = wideRegion(bench);
    Form9 browser;
    browser.resize(900, 700);
    browser.show();
    browser.cled()->setValue(Variant(int(region)));
    for (auto _ : state) {
        browser.ReloadGrid();
        if (browser.MSFlexGrid1()->rowCount() != 1000 || browser.Cartographie1()->points().Rows() != 1000)
            state.SkipWithError("the region's localities were not listed");
    }
}
BENCHMARK(BM_ReloadGridOf1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks<QApplication>(argc, argv);
}
