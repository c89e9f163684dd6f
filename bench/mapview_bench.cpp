// Speed of the map control, offscreen, with a picture of 1,200 x 800 pixels on a map image
// of 8,000 x 6,000 made here: adding 100,000 points with their names and places given, a
// repaint with the symbols kept, a repaint that rebuilds them, the loading again of a map
// whose picture is already kept, a resize of the whole control, the picture of a whole
// map of 4,000 x 3,000 with its 100,000 points, a press that looks through 20,000 points
// sharing one cell of the index, and a mouse move of the distance and new-locality tools
// (figures drawn over the held view).

#include "bench_support.h"
#include "widgets_bench_main.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>

#include "localities/locality_model.h"
#include "mapview/control/cartographie.h"
#include "platform/db/database.h"
#include "registry/host_services.h"

namespace {

constexpr int kPoints = 100000;

struct MapBench
{
    benchsupport::BenchFolder folder;
    std::unique_ptr<Cartographie> map;
    qint32 carte = 0;
    qint32 smaller = 0;
    QList<QPair<double, double>> places;

    MapBench()
    {
        const QString path = folder.file(QStringLiteral("carte.obx"));
        db::CreateDatabase(path)->Close();
        BaseContext::current().open(path);

        QImage image(8000, 6000, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 60));
        {
            QPainter painter(&image);
            painter.setPen(QPen(Qt::white, 3));
            for (int x = 0; x < image.width(); x += 250)
                painter.drawLine(x, 0, x, image.height());
            for (int y = 0; y < image.height(); y += 250)
                painter.drawLine(0, y, image.width(), y);
        }
        const QString file = folder.file(QStringLiteral("carte.png"));
        image.save(file, "PNG");
        const QString smallerFile = folder.file(QStringLiteral("moyenne.png"));
        image.scaled(4000, 3000).save(smallerFile, "PNG");

        // Both from 10 to 90 east and 70 to 10 north (an edge at 0 would read as no extent).
        const auto addMap = [](const QString& name, const QString& picture) {
            db::RecordsetPtr rows = MainDB()->OpenRecordset(QString::fromUtf8("Localités"), db::dbOpenTable);
            rows->AddNew();
            const qint32 id = rows->Fields(0).Value().toInt();
            rows->Fields(QString::fromUtf8("Localité")).setValue(name);
            rows->Fields(QStringLiteral("LongDD")).setValue(10.0);
            rows->Fields(QStringLiteral("LatDD")).setValue(70.0);
            rows->Fields(QStringLiteral("SizeLongDD")).setValue(90.0);
            rows->Fields(QStringLiteral("SizeLatDD")).setValue(10.0);
            rows->Fields(QStringLiteral("ID Type")).setValue(-1);
            rows->Fields(QStringLiteral("ImageRegion")).setValue(picture);
            rows->Update();
            return id;
        };
        carte = addMap(QStringLiteral("Grande carte"), file);
        smaller = addMap(QStringLiteral("Carte moyenne"), smallerFile);

        map = std::make_unique<Cartographie>();
        map->Picture1()->setFixedSize(1200, 800);
        map->show();
        // Shown on the screen, so that a repaint paints at once.
        QCoreApplication::processEvents();
        map->LoadCarte(carte, 0, 0);
        map->setTailleFixe(false);

        QRandomGenerator random(55);
        for (int i = 0; i < kPoints; ++i)
            places.append({10 + random.bounded(80.0), 10 + random.bounded(60.0)});
    }

    void addPoints() { addPoints(*map); }
    void addPoints(Cartographie& to)
    {
        to.ClearPoints();
        for (int i = 0; i < kPoints; ++i) {
            QString nom = QStringLiteral("Localité %1").arg(i + 1);
            double x = places[i].first;
            double y = places[i].second;
            qint32 count = 1 + i % 50;
            to.PointAdd(i + 1, nom, x, y, count);
        }
    }
};

// Made at the first benchmark, and gone before the application: its folder goes with it.
std::unique_ptr<MapBench> made;

MapBench& bench()
{
    if (!made)
        made = std::make_unique<MapBench>();
    return *made;
}

void BM_PointAdd100k(benchmark::State& state)
{
    MapBench& b = bench();
    for (auto _ : state)
        b.addPoints();
    state.counters["points"] = b.map->points().Rows();
}
BENCHMARK(BM_PointAdd100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshKeptSymbols(benchmark::State& state)
{
    MapBench& b = bench();
    if (b.map->points().Rows() != kPoints)
        b.addPoints();
    b.map->Refresh(true);
    for (auto _ : state)
        b.map->Refresh(false);
}
BENCHMARK(BM_RefreshKeptSymbols)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RefreshRebuilt(benchmark::State& state)
{
    MapBench& b = bench();
    if (b.map->points().Rows() != kPoints)
        b.addPoints();
    for (auto _ : state)
        b.map->Refresh(true);
    if (!b.map->state().points.hasRegions())
        state.SkipWithError("the picture was not painted");
}
BENCHMARK(BM_RefreshRebuilt)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadCarteKept(benchmark::State& state)
{
    MapBench& b = bench();
    for (auto _ : state)
        b.map->LoadCarte(b.carte, 0, 0);
    if (b.map->IDCarte() != b.carte)
        state.SkipWithError("the map fell back to the world");
}
BENCHMARK(BM_LoadCarteKept)->Unit(benchmark::kMillisecond)->Iterations(10);

// 20,000 of the points crowd the west half of the index's north-west cell (10 to 18 east,
// 64 to 70 north); the one pressed stands alone at its east edge, last in the cell's list,
// so that the press looks through every symbol of the cell.
void BM_PressCrowdedCell(benchmark::State& state)
{
    MapBench& b = bench();
    b.map->ClearPoints();
    // Squares: a cross leaves its middle out.
    qint16 square = 2;
    b.map->setPointType(square);
    QRandomGenerator random(7);
    constexpr int kCrowd = 20000;
    for (int i = 0; i < kPoints; ++i) {
        QString nom = QStringLiteral("Localité %1").arg(i + 1);
        double x = b.places[i].first;
        double y = b.places[i].second;
        if (i < kCrowd - 1) {
            x = 10.2 + random.bounded(3.0);
            y = 64.2 + random.bounded(5.6);
        } else if (i == kCrowd - 1) {
            x = 17.5;
            y = 67;
        } else if (x < 18 && y > 64) {
            x += 8; // the rest stays out of the crowded cell
        }
        qint32 count = 1;
        b.map->PointAdd(i + 1, nom, x, y, count);
    }
    b.map->Refresh(true);
    QCoreApplication::processEvents();
    const int row = b.map->PointRow(kCrowd);
    const float x = float(b.map->state().points.PointX(row));
    const float y = float(b.map->state().points.PointY(row));
    for (auto _ : state) {
        b.map->setIDlocalite(0);
        b.map->Picture1_MouseDown(1, 0, x, y);
    }
    if (b.map->IDlocalite() != kCrowd)
        state.SkipWithError("the press did not pick the point");
    state.counters["in cell"] = double(b.map->state().points.Grille.at(0).Rows.size());
    b.map->ClearPoints();
    qint16 cross = 0;
    b.map->setPointType(cross);
}
BENCHMARK(BM_PressCrowdedCell)->Unit(benchmark::kMillisecond)->Iterations(10);

// Moves back and forth between two places, the view held: only the figures are drawn.
void BM_MoveFigures(benchmark::State& state)
{
    MapBench& b = bench();
    if (b.map->points().Rows() != kPoints)
        b.addPoints();
    const bool distance = state.range(0) == 0;
    b.map->setModeDist(distance);
    b.map->setModeLocalite(!distance);
    if (distance)
        b.map->Picture1_MouseDown(1, 0, 300, 300);
    b.map->Picture1_MouseMove(0, 0, 400, 350);
    int i = 0;
    for (auto _ : state) {
        const float x = (++i % 2) ? 700 : 710;
        b.map->Picture1_MouseMove(0, 0, x, 500);
    }
    if (!b.map->PictureMode())
        state.SkipWithError("the view was not held");
    b.map->setModeDist(false);
    b.map->setModeLocalite(false);
    b.map->setPictureMode(false);
}
BENCHMARK(BM_MoveFigures)->Arg(0)->Arg(1)->ArgName("newLocality")->Unit(benchmark::kMillisecond)->Iterations(50);

// The control resized as a window is, its picture following: the zoom and the points
// are computed again for the new size.
void BM_ResizeControl(benchmark::State& state)
{
    MapBench& b = bench();
    Cartographie resized;
    resized.resize(1200, 900);
    resized.show();
    QCoreApplication::processEvents();
    resized.LoadCarte(b.carte, 0, 0);
    b.addPoints(resized);
    resized.Refresh(true);
    bool wide = false;
    for (auto _ : state) {
        resized.resize(wide ? 1200 : 1100, wide ? 900 : 850);
        wide = !wide;
    }
    if (!resized.state().points.hasRegions())
        state.SkipWithError("the picture was not painted");
}
BENCHMARK(BM_ResizeControl)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PictureCarte4000x3000(benchmark::State& state)
{
    MapBench& b = bench();
    b.map->LoadCarte(b.smaller, 0, 0);
    if (b.map->points().Rows() != kPoints)
        b.addPoints();
    b.map->Refresh(true);
    for (auto _ : state) {
        const QImage picture = b.map->PictureCarte();
        if (picture.size() != QSize(4000, 3000))
            state.SkipWithError("the map's picture was not made");
    }
    b.map->LoadCarte(b.carte, 0, 0);
}
BENCHMARK(BM_PictureCarte4000x3000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunWidgetBenchmarks(argc, argv, [] {
        if (made)
            made->map.reset();
        BaseContext::current().close();
        made.reset();
    });
}
