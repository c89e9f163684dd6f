// Speed of the map view's exports of 10,000 points: the localities read through the
// localities model as the exports read them (beside raw SQLite reading the same rows by
// key), and each writer: CSV, KML, GPS TrackMaker with a map of 1,440 by 720 pixels, and
// the AutoCAD script. Each export is to take under a second.
//
// Then the whole KML and GPS TrackMaker exports of OMBREL_BENCH_INDIVIDUALS localities
// (100,000 by default; the base is kept in the build folder's bench-bases), read and written
// as the map control does, beside raw SQLite seeking the same rows by key and writing the
// same records with the C library (x_raw), with the memory each adds at its peak.

#include "bench_support.h"

#include <QImage>

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "db_scale_support.h"

#include "localities/locality_model.h"
#include "mapview/map_exports.h"
#include "platform/db/database.h"

namespace {

// Number of localities that ExportBase writes, also passed to WritePointsAcadScr as its last
// argument.
constexpr int kPoints = 10000;

// Shared fixture for the 10,000-point benchmarks, built once by exportBase. Members are
// initialised in declaration order, and each one uses the one above it: folder gives the file for
// base, and base feeds model.
struct ExportBase
{
    benchsupport::BenchFolder folder;
    db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("points.obx")));
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(base);
    // Keys of the written rows, in insertion order; both read paths look up rows by these keys.
    QList<qint32> IDs;
    // Localities read once in the constructor, so the writer benchmarks time only the writing.
    QList<mapview::ExportLocality> points;
    mapview::ExportMap map;

    ExportBase()
    {
        // Rows go through the model's own recordset, one AddNew and Update per row. The key is
        // read between those two calls.
        db::Recordset& rows = *model->RefrsLocs();
        // All kPoints rows go into a single transaction, committed after the loop.
        base->BeginTrans();
        for (int i = 0; i < kPoints; ++i) {
            rows.AddNew();
            IDs << rows.Fields(QStringLiteral("ID Localités")).Value().toInt();
            rows.Fields(QStringLiteral("Localité")).setValue(QString::fromUtf8("Forêt de la placette n°%1").arg(i));
            // Coordinates grow with i. Row 0 is at (-54.5, 2.1); row 9,999 is at (-51.5003,
            // 4.0998).
            rows.Fields(QStringLiteral("LongDD")).setValue(-54.5 + i * 0.0003);
            rows.Fields(QStringLiteral("LatDD")).setValue(2.1 + i * 0.0002);
            rows.Fields(QStringLiteral("Altitude")).setValue(i % 900);
            // Every row whose i is a multiple of 3 (0, 3, 6, …) gets a null GPSRef. The other rows
            // get "GPS-<i>".
            rows.Fields(QStringLiteral("GPSRef")).setValue(i % 3 ? QVariant(QStringLiteral("GPS-%1").arg(i)) : QVariant());
            rows.Fields(QStringLiteral("DateModify")).setValue(QStringLiteral("2024/05/17 09:05:03"));
            rows.Update();
        }
        base->CommitTrans();
        // Done after the commit, so the read sees every row written above.
        points = mapview::ReadExportLocalities(*model, IDs);
        map.picture = QImage(1440, 720, QImage::Format_RGB32);
        map.picture.fill(Qt::darkBlue);
        // Only a path string is stored here; nothing in this file loads that image.
        map.imagePath = QStringLiteral("/opt/ombrel/Globe.gif");
    }
};

// A function-local static is built on the first call, outside any benchmark's timed loop, and
// shared by every later call.
ExportBase& exportBase()
{
    static ExportBase base;
    return base;
}

void BM_ReadLocalities10k(benchmark::State& state)
{
    ExportBase& b = exportBase();
    // DoNotOptimize keeps the returned list from being dropped as unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(mapview::ReadExportLocalities(*b.model, b.IDs));
}
BENCHMARK(BM_ReadLocalities10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same columns of the same rows, each sought by key, in SQLite alone.
void BM_ReadLocalities10kRawSqlite(benchmark::State& state)
{
    ExportBase& b = exportBase();
    sqlite3* handle = nullptr;
    // A second connection opens the same file read-only. On failure the handle is still closed,
    // since SQLite may allocate one even when the open fails.
    if (sqlite3_open_v2(b.base->Name().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("no base");
        sqlite3_close(handle);
        return;
    }
    // A negative cache_size is in KiB, so this allows about 32,000 KiB of page cache for the loop.
    sqlite3_exec(handle, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    // Prepared once; each key is bound to ?1 inside the loop.
    sqlite3_prepare_v2(handle,
                       "SELECT \"Localité\", \"GPSRef\", \"LongDD\", \"LatDD\", \"Altitude\", \"DateModify\" "
                       "FROM \"Localités\" WHERE \"ID Localités\" = ?1",
                       -1, &statement, nullptr);
    for (auto _ : state) {
        QList<mapview::ExportLocality> points;
        points.reserve(b.IDs.size());
        // Each key is bound, stepped once and reset before the next bind. A key with no row still
        // appends a default ExportLocality, so points always has IDs.size() entries.
        for (const qint32 id : b.IDs) {
            sqlite3_bind_int(statement, 1, id);
            mapview::ExportLocality p;
            if (sqlite3_step(statement) == SQLITE_ROW) {
                // Uses the column's byte count rather than a terminator. A NULL GPSRef gives a
                // null pointer and 0 bytes, which becomes an empty string.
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
    // Rows are built before the loop, so only WritePointsCSV is timed. Every row has "3" as its
    // fourth cell.
    QList<mapview::PointGridRow> rows;
    for (const mapview::ExportLocality& p : b.points)
        rows << mapview::PointGridRow{p.name, mapview::PlainDecimal(p.longitude, 15), mapview::PlainDecimal(p.latitude, 15),
                                      QStringLiteral("3")};
    const QString file = b.folder.file(QStringLiteral("points.csv"));
    // Each iteration overwrites the same file. A failed write marks the run as errored but does
    // not leave the loop.
    for (auto _ : state)
        if (!mapview::WritePointsCSV(file, rows))
            state.SkipWithError("not written");
}
BENCHMARK(BM_WriteCSV10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteKML10k(benchmark::State& state)
{
    ExportBase& b = exportBase();
    // Settings and file are fixed outside the loop, so each iteration times the writer alone.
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

// ---- The whole exports at scale

struct ScaleBase
{
    // Path of the kept base that keptBase returns; the base is opened from it and RawBase reads
    // it.
    QString path;
    db::DatabasePtr base;
    std::unique_ptr<Cl_Localite> model;
    QList<qint32> IDs;
    benchsupport::BenchFolder folder;

    explicit ScaleBase(int n)
    {
        // The lambda gets the path to fill and writes n rows in one transaction. The finished path
        // is then opened again below.
        path = dbscale::keptBase(QStringLiteral("map-exports"), n, [n](const QString& making) {
            db::DatabasePtr made = db::CreateDatabase(making);
            Cl_Localite localities(made);
            db::Recordset& rows = *localities.RefrsLocs();
            made->BeginTrans();
            for (int i = 0; i < n; ++i) {
                rows.AddNew();
                rows.Fields(QStringLiteral("Localité")).setValue(QString::fromUtf8("Forêt de la placette n°%1").arg(i));
                // Longitude cycles every 10,000 rows and latitude steps once per 10,000. For
                // example, i = 12,345 gives (-53.7965, 2.1002).
                rows.Fields(QStringLiteral("LongDD")).setValue(-54.5 + (i % 10000) * 0.0003);
                rows.Fields(QStringLiteral("LatDD")).setValue(2.1 + (i / 10000) * 0.0002);
                rows.Fields(QStringLiteral("Altitude")).setValue(i % 900);
                rows.Fields(QStringLiteral("GPSRef")).setValue(i % 3 ? QVariant(QStringLiteral("GPS-%1").arg(i)) : QVariant());
                rows.Fields(QStringLiteral("DateModify")).setValue(QStringLiteral("2024/05/17 09:05:03"));
                rows.Update();
            }
            made->CommitTrans();
        });
        base = db::OpenDatabase(path);
        model = std::make_unique<Cl_Localite>(base);
        // The points in an order that is not the table's, as a query's map lists them.
        for (int i = 0; i < n; ++i)
            IDs << qint32((qint64(i) * 7919) % n) + 1;
    }
};

// Built at the first call with dbscale::individualCount(), then kept for the rest of the run.
ScaleBase& scaleBase()
{
    static ScaleBase base(dbscale::individualCount());
    return base;
}

// The map control's path: each locality read as the writer takes it.
mapview::PointSource modelPoints(ScaleBase& b)
{
    // The lambda holds b by reference, so b must outlive each call. The static in scaleBase does.
    return [&b](const mapview::PointVisitor& visit) { mapview::ForEachExportLocality(*b.model, b.IDs, visit); };
}

// Raw SQLite's path: each row sought by key, handed to `write` with its columns.
template <typename Write>
void rawRows(ScaleBase& b, const dbscale::RawBase& raw, Write&& write)
{
    // Prepared per call and finalised after the last key. Keys with no row are skipped rather than
    // written as empty records.
    sqlite3_stmt* statement = raw.prepare("SELECT \"Localité\", \"GPSRef\", \"LongDD\", \"LatDD\", \"Altitude\", "
                                          "\"DateModify\" FROM \"Localités\" WHERE \"ID Localités\" = ?1");
    for (const qint32 id : b.IDs) {
        sqlite3_bind_int(statement, 1, id);
        if (sqlite3_step(statement) == SQLITE_ROW)
            write(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

// Returns "" for a NULL column, so fprintf's %s and strlen never receive a null pointer. The
// pointer stays valid only until the statement is stepped or reset.
const char* text(sqlite3_stmt* statement, int column)
{
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value ? reinterpret_cast<const char*>(value) : "";
}

// Runs both paths side by side and reports, beside x_raw, the memory each added at its peak.
void sideBySideWithMemory(benchmark::State& state, const std::function<bool()>& layer,
                          const std::function<void()>& raw)
{
    // Each of these keeps the largest memory added in any single iteration, not a sum.
    double layerMB = 0;
    double rawMB = 0;
    // Resets the peak, runs the path, and keeps the rise over the starting figure. For example,
    // starting at 120 MB and peaking at 180 MB gives 60.
    const auto peak = [](double& added, const std::function<void()>& path) {
        const double start = dbscale::resetPeakMemory();
        path();
        added = std::max(added, dbscale::peakMemoryMB() - start);
    };
    {
        // Lives in its own block, so it is destroyed before the counters below are written.
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            bool written = true;
            // written is set inside the layer's run and checked once the iteration ends. A false
            // result stops the loop with an error.
            sides.iteration([&] { peak(layerMB, [&] { written = layer(); }); }, [&] { peak(rawMB, raw); });
            if (!written) {
                state.SkipWithError("not written");
                break;
            }
        }
    }
    state.counters["layer_peak_MB"] = layerMB;
    state.counters["raw_peak_MB"] = rawMB;
    state.counters["points"] = double(scaleBase().IDs.size());
}

void BM_ExportKMLBesideRawSqlite(benchmark::State& state)
{
    ScaleBase& b = scaleBase();
    // Its own connection on the same path, used only by rawRows.
    const dbscale::RawBase raw(b.path);
    const mapview::KmlSettings settings{QStringLiteral("Ombrelys"), b.path, 0x0000FF, QStringLiteral("Monde")};
    const QString file = b.folder.file(QStringLiteral("points.kml"));
    // Kept as UTF-8 bytes for std::fopen.
    const QByteArray rawFile = b.folder.file(QStringLiteral("raw.kml")).toUtf8();
    sideBySideWithMemory(
        state, [&] { return mapview::WritePointsKML(file, modelPoints(b), settings); },
        [&] {
            FILE* out = std::fopen(rawFile.constData(), "w");
            std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml><Document><Folder>\r\n", out);
            rawRows(b, raw, [out](sqlite3_stmt* row) {
                // Column order is 0 name, 1 GPSRef, 5 DateModify, then 2 longitude, 3 latitude and
                // 4 altitude. These are printed as lon,lat,alt with %.15g.
                std::fprintf(out,
                             "<Placemark>\r\n\t<name><![CDATA[%s]]></name>\r\n\t<description><![CDATA[<i>Ref. GPS: %s"
                             "</i><br><font color=\"red\">Date: %s</font>]]></description>\r\n\t<styleUrl>#PointIcon"
                             "</styleUrl>\r\n\t<Point>\r\n\t\t<coordinates>%.15g,%.15g,%.15g</coordinates>\r\n\t</Point>"
                             "\r\n</Placemark>\r\n",
                             text(row, 0), text(row, 1), text(row, 5), sqlite3_column_double(row, 2),
                             sqlite3_column_double(row, 3), sqlite3_column_double(row, 4));
            });
            std::fputs("</Folder></Document></kml>\r\n", out);
            std::fclose(out);
        });
}
// With UseManualTime, the reported time is the one passed to SetIterationTime, not the loop's wall
// clock. The run is fixed at three iterations.
BENCHMARK(BM_ExportKMLBesideRawSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportGTMBesideRawSqlite(benchmark::State& state)
{
    ScaleBase& b = scaleBase();
    const dbscale::RawBase raw(b.path);
    mapview::ExportMap map;
    map.picture = QImage(1440, 720, QImage::Format_RGB32);
    map.picture.fill(Qt::darkBlue);
    const QString file = b.folder.file(QStringLiteral("points.gtm"));
    const QByteArray rawFile = b.folder.file(QStringLiteral("raw.gtm")).toUtf8();
    sideBySideWithMemory(
        state, [&] { return mapview::WritePointsGTM(file, modelPoints(b), map); },
        [&] {
            FILE* out = std::fopen(rawFile.constData(), "wb");
            // A header of 250 zero bytes at the start of the file.
            char header[250] = {};
            std::fwrite(header, 1, sizeof header, out);
            rawRows(b, raw, [out](sqlite3_stmt* row) {
                // Latitude (column 3) comes before longitude (column 2); both are written as raw
                // doubles in the host's byte order.
                const double numbers[2] = {sqlite3_column_double(row, 3), sqlite3_column_double(row, 2)};
                std::fwrite(numbers, sizeof numbers, 1, out);
                // A fixed field of ten bytes, padded with spaces and without a terminator.
                // "GPS-12" becomes "GPS-12" plus four spaces; a NULL ref becomes ten spaces, and a
                // longer ref is cut at ten bytes.
                char shortName[10];
                std::memset(shortName, ' ', sizeof shortName);
                const char* ref = text(row, 1);
                std::memcpy(shortName, ref, std::min(std::strlen(ref), sizeof shortName));
                std::fwrite(shortName, 1, sizeof shortName, out);
                // Windows-1252 as the file holds it.
                const QByteArray name = QString::fromUtf8(text(row, 0)).toLatin1();
                // A 16-bit length prefix in host byte order, followed by the Latin-1 bytes of the
                // name.
                const qint16 length = qint16(name.size());
                std::fwrite(&length, sizeof length, 1, out);
                std::fwrite(name.constData(), 1, size_t(name.size()), out);
                // Nine bytes: 48, 0, 3, then six zeros. All nine are written before the altitude,
                // and bytes 3 and 4 are written again after it.
                const char style[9] = {48, 0, 3};
                const float altitude = float(sqlite3_column_double(row, 4));
                std::fwrite(style, 1, sizeof style, out);
                std::fwrite(&altitude, sizeof altitude, 1, out);
                std::fwrite(style + 3, 1, 2, out);
            });
            std::fclose(out);
        });
}
// Same timing rules as the KML pair: manual time, three iterations.
BENCHMARK(BM_ExportGTMBesideRawSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Argument handling and the benchmark run are left to benchsupport::runBenchmarks, whose
    // status becomes the exit code.
    return benchsupport::runBenchmarks(argc, argv);
}
