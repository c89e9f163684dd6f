// Speed of the query window's map view on a base of 100,000 individuals (or
// OMBREL_BENCH_INDIVIDUALS) whose locality field "Lieu" names one of 10,000 localities:
// from the click on the "Carte" tab, the result new, to the map drawn with its 10,000
// points; beside raw SQLite reading the same 100,000 rows, grouping them by locality and
// placing the points, in the same iterations. The base is kept in the build folder's bench-bases.

#include "bench_support.h"
#include "db_scale_support.h"

#include <sqlite3.h>

#include <QApplication>
#include <QHash>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "mapview/control/cartographie.h"
#include "platform/db/database.h"
#include "query/window/query_window.h"
#include "query/window/result_views.h"
#include "registry/host_services.h"
#include "registry/structure_table.h"

namespace {

const int kIndividuals = dbscale::individualCount();
constexpr int kLocalities = 10000;

void fillBase(db::Database& base)
{
    base.BeginTrans();
    db::RecordsetPtr places = base.OpenRecordset(QString::fromUtf8("Localités"), db::dbOpenTable);
    QList<qint32> ids;
    for (int i = 0; i < kLocalities; ++i) {
        places->AddNew();
        ids.append(places->Fields(0).Value().toInt());
        places->Fields(QString::fromUtf8("Localité")).setValue(QStringLiteral("Lieu %1").arg(i));
        places->Fields(QStringLiteral("Nom Entier")).setValue(QStringLiteral("Monde/Lieu %1").arg(i));
        places->Fields(QStringLiteral("LongDD")).setValue(-170.0 + (i % 100) * 3.4);
        places->Fields(QStringLiteral("LatDD")).setValue(-80.0 + (i / 100) * 1.6);
        places->Update();
    }
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& dominance = records->Fields(QStringLiteral("Dominance"));
    db::Field& place = records->Fields(QStringLiteral("Lieu"));
    for (int i = 0; i < kIndividuals; ++i) {
        records->AddNew();
        type.setValue(QStringLiteral("Phanérophyte"));
        dominance.setValue(QString::number(i % 5 + 1));
        place.setValue(ids[(i * 7919) % kLocalities]);
        records->Update();
    }
    base.CommitTrans();
}

const char* const kRawRows =
    "SELECT `Individus`.`Lieu`, `Localités`.`Nom Entier`, `Localités`.`LongDD`, `Localités`.`LatDD` "
    "FROM `Individus` INNER JOIN `Localités` ON `Individus`.`Lieu` = `Localités`.`ID Localités`";

// The bare work of the map tab on raw SQLite: the 100,000 rows read, grouped by locality in
// the order each first appears (its name and place read from its first row), and each
// locality placed as a square sized by its count in a picture's mask; the count read.
int rawRows(const dbscale::RawBase& raw)
{
    struct Point
    {
        int id;
        QString name;
        double x;
        double y;
        int count;
    };
    sqlite3_stmt* statement = raw.prepare(kRawRows);
    int rows = 0;
    QHash<int, std::size_t> pointOf;
    std::vector<Point> points;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        const int id = sqlite3_column_int(statement, 0);
        if (const auto found = pointOf.constFind(id); found != pointOf.constEnd()) {
            ++points[*found].count;
            continue;
        }
        pointOf.insert(id, points.size());
        points.push_back({id,
                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                            sqlite3_column_bytes(statement, 1)),
                          sqlite3_column_double(statement, 2), sqlite3_column_double(statement, 3), 1});
    }
    sqlite3_finalize(statement);
    constexpr int kWidth = 1000;
    constexpr int kHeight = 700;
    std::vector<quint8> mask(std::size_t(kWidth) * kHeight);
    int largest = 1;
    for (const Point& point : points)
        largest = std::max(largest, point.count);
    for (const Point& point : points) {
        const int side = 5 + 15 * point.count / largest;
        const int left = std::clamp(int((point.x + 180) / 360 * kWidth) - side / 2, 0, kWidth - side);
        const int top = std::clamp(int((90 - point.y) / 180 * kHeight) - side / 2, 0, kHeight - side);
        for (int y = top; y < top + side; ++y)
            std::memset(&mask[std::size_t(y) * kWidth + std::size_t(left)], 1, std::size_t(side));
    }
    benchmark::DoNotOptimize(mask.data());
    return rows;
}

struct Bench
{
    benchsupport::BenchFolder folder;
    QString path = dbscale::keptBase(QStringLiteral("query-map"), kIndividuals, [](const QString& making) {
        {
            const db::DatabasePtr base = db::CreateDatabase(making);
            registry::OpenStructure(*base);
            db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 6, QStringLiteral("Lieu"),
                                                  QStringLiteral("Individus"), QStringLiteral("Lieu"),
                                                  QString::number(ct_lslocalites), 0, QStringLiteral("User")});
            base->Close();
        }
        BaseContext::current().open(making);
        fillBase(*MainDB());
        MainDB()->UpdateStatistics();
        CloseBase();
    });
    Form1* window = nullptr;

    Bench()
    {
        BaseContext::current().open(path);
        window = new Form1;
        window->resize(1200, 900);
        qint32 id = 0;
        QString module = QStringLiteral("Individus");
        window->LoadRequete(id, module);
        window->show();
        window->setModeRun(true);
        QApplication::processEvents();
    }
    ~Bench() { delete window; }
};

std::unique_ptr<Bench> theBench;

Bench& bench()
{
    if (!theBench)
        theBench = std::make_unique<Bench>();
    return *theBench;
}

void click(QTabBar& tabs, int index)
{
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(index).center());
}

// The "Carte" tab clicked on a new result until the map is drawn, beside raw SQLite.
void BM_QueryMapTabBesideRawSqlite(benchmark::State& state)
{
    Bench& b = bench();
    benchsupport::CountingMessages messages(desktop::vbOK);
    auto* tabs = b.window->findChild<QTabBar*>(QStringLiteral("TabStrip2"));
    const int data = tabs ? querywindow::ResultViews::TabIndex(tabs, QStringLiteral("data")) : -1;
    const int map = tabs ? querywindow::ResultViews::TabIndex(tabs, QStringLiteral("map")) : -1;
    if (data < 0 || map < 0) {
        state.SkipWithError("the window has no map view");
        return;
    }
    const dbscale::RawBase connection(b.path);
    click(*tabs, map);
    QApplication::processEvents();
    Cartographie* control = b.window->findChild<Cartographie*>(QStringLiteral("Cartographie1"));
    if (!control) {
        state.SkipWithError("the map view was not made");
        return;
    }
    int rawCount = 0;
    {
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            click(*tabs, data);
            QApplication::processEvents();
            b.window->clearResultStamp();
            // Emptied, so that the points counted at the end were added by the last click.
            control->ClearPoints();
            sides.iteration(
                [&] {
                    click(*tabs, map);
                    QApplication::processEvents();
                },
                [&] { rawCount = rawRows(connection); });
        }
    }
    if (control->points().Rows() != kLocalities || !control->state().points.hasRegions() || rawCount != kIndividuals
        || messages.shown)
        state.SkipWithError("the map does not show every locality");
    state.counters["points"] = control->points().Rows();
}
BENCHMARK(BM_QueryMapTabBesideRawSqlite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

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
