// Speed of the map view's exports of 10,000 points: the localities read through the
// localities model as the exports read them (beside raw SQLite reading the same rows by
// key), and each writer: CSV, KML, GPS TrackMaker with a map of 1,440 by 720 pixels, and
// the AutoCAD script. Each export is to take under a second.

#include "bench_support.h"

#include <QImage>

#include <sqlite3.h>

#include "localities/locality_model.h"
#include "mapview/map_exports.h"
#include "platform/db/database.h"

namespace {

constexpr int kPoints = 10000;

struct ExportBase
{
    benchsupport::BenchFolder folder;
    db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("points.obx")));
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(base);
    QList<qint32> IDs;
    QList<mapview::ExportLocality> points;
    mapview::ExportMap map;

    ExportBase()
    {
        db::Recordset& rows = *model->RefrsLocs();
        base->BeginTrans();
        for (int i = 0; i < kPoints; ++i) {
            rows.AddNew();
            IDs << rows.Fields(QStringLiteral("ID Localités")).Value().toInt();
            rows.Fields(QStringLiteral("Localité")).setValue(QString::fromUtf8("Forêt de la placette n°%1").arg(i));
            rows.Fields(QStringLiteral("LongDD")).setValue(-54.5 + i * 0.0003);
            rows.Fields(QStringLiteral("LatDD")).setValue(2.1 + i * 0.0002);
            rows.Fields(QStringLiteral("Altitude")).setValue(i % 900);
            rows.Fields(QStringLiteral("GPSRef")).setValue(i % 3 ? QVariant(QStringLiteral("GPS-%1").arg(i)) : QVariant());
            rows.Fields(QStringLiteral("DateModify")).setValue(QStringLiteral("2024/05/17 09:05:03"));
            rows.Update();
        }
        base->CommitTrans();
        points = mapview::ReadExportLocalities(*model, IDs);
        map.picture = QImage(1440, 720, QImage::Format_RGB32);
        map.picture.fill(Qt::darkBlue);
        map.imagePath = QStringLiteral("/opt/ombrel/Globe.gif");
    }
};

ExportBase& exportBase()
{
    static ExportBase base;
    return base;
}

void BM_ReadLocalities10k(benchmark::State& state)
{
    ExportBase& b = exportBase();
    for (auto _ : state)
        benchmark::DoNotOptimize(mapview::ReadExportLocalities(*b.model, b.IDs));
}
BENCHMARK(BM_ReadLocalities10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same columns of the same rows, each sought by key, in SQLite alone.
void BM_ReadLocalities10kRawSqlite(benchmark::State& state)
{
    ExportBase& b = exportBase();
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(b.base->Name().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("no base");
        sqlite3_close(handle);
        return;
    }
    sqlite3_exec(handle, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT \"Localité\", \"GPSRef\", \"LongDD\", \"LatDD\", \"Altitude\", \"DateModify\" "
                       "FROM \"Localités\" WHERE \"ID Localités\" = ?1",
                       -1, &statement, nullptr);
    for (auto _ : state) {
        QList<mapview::ExportLocality> points;
        points.reserve(b.IDs.size());
        for (const qint32 id : b.IDs) {
            sqlite3_bind_int(statement, 1, id);
            mapview::ExportLocality p;
            if (sqlite3_step(statement) == SQLITE_ROW) {
                auto text = [statement](int column) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                             sqlite3_column_bytes(statement, column));
                };
                p.id = id;
                p.name = text(0);
                p.gpsRef = text(1).trimmed();
                p.longitude = sqlite3_column_double(statement, 2);
                p.latitude = sqlite3_column_double(statement, 3);
                p.altitude = sqlite3_column_double(statement, 4);
                p.dateModify = text(5);
            }
            sqlite3_reset(statement);
            points << p;
        }
        benchmark::DoNotOptimize(points);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}
BENCHMARK(BM_ReadLocalities10kRawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteCSV10k(benchmark::State& state)
{
    ExportBase& b = exportBase();
    QList<mapview::PointGridRow> rows;
    for (const mapview::ExportLocality& p : b.points)
        rows << mapview::PointGridRow{p.name, mapview::PlainDecimal(p.longitude, 15), mapview::PlainDecimal(p.latitude, 15),
                                      QStringLiteral("3")};
    const QString file = b.folder.file(QStringLiteral("points.csv"));
    for (auto _ : state)
        if (!mapview::WritePointsCSV(file, rows))
            state.SkipWithError("not written");
}
BENCHMARK(BM_WriteCSV10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteKML10k(benchmark::State& state)
{
    ExportBase& b = exportBase();
    const mapview::KmlSettings settings{QStringLiteral("Ombrelys"), b.base->Name(), 0x0000FF, QStringLiteral("Monde")};
    const QString file = b.folder.file(QStringLiteral("points.kml"));
    for (auto _ : state)
        if (!mapview::WritePointsKML(file, b.points, settings))
            state.SkipWithError("not written");
}
BENCHMARK(BM_WriteKML10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteGTM10k(benchmark::State& state)
{
    ExportBase& b = exportBase();
    const QString file = b.folder.file(QStringLiteral("points.gtm"));
    for (auto _ : state)
        if (!mapview::WritePointsGTM(file, b.points, b.map))
            state.SkipWithError("not written");
}
BENCHMARK(BM_WriteGTM10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteAcadScr10k(benchmark::State& state)
{
    ExportBase& b = exportBase();
    const QString file = b.folder.file(QStringLiteral("points.scr"));
    for (auto _ : state)
        if (!mapview::WritePointsAcadScr(file, b.points, b.map, kPoints))
            state.SkipWithError("not written");
}
BENCHMARK(BM_WriteAcadScr10k)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
