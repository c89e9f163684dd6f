// Speed of the conversion of a base of the Windows version: a Jet file of the current layout
// holding 100,000 individuals with their identifications, and a side file of 50,000
// thumbnails, both written by the test Jet writer; converted into a new base (the helper's
// copy, the new base written, the thumbnails added), then opened by the base context's
// opening sequence, which completes its layout, then checked by the engine. Each step is
// given in rows per second; the whole must stay under 30 s. Beside it, the same rows
// written by SQLite alone in one transaction, for the ratio.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "bench_support.h"

#include "import/windows_base.h"
#include "platform/db/database.h"
#include "registry/ini_file.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "support/jet_writer.h"

namespace {

constexpr int kIndividuals = 100000;
constexpr int kThumbnails = 50000;
const QByteArray kThumbnail(1800, 't');

// The layout's tables as a new base has them, with the individuals and identifications
// linked to each other and their KeyParent paths, every other column given a value.
std::vector<support::JetTable> windowsBase()
{
    std::vector<support::JetTable> tables;
    {
        const support::ContextBase layout;
        tables = support::jetTablesOf(*BaseContext::current().database());
    }
    for (support::JetTable& table : tables) {
        const bool individuals = table.name == QLatin1String("Individus");
        if (!individuals && table.name != QString::fromUtf8("Déterminations"))
            continue;
        table.rows.reserve(kIndividuals);
        for (int i = 1; i <= kIndividuals; ++i) {
            std::vector<QVariant> row;
            for (const support::JetColumn& c : table.columns) {
                using Kind = support::JetColumn::Kind;
                if (c.kind == Kind::Counter || c.name == QStringLiteral("ID Individus")
                    || c.name == QString::fromUtf8("ID Déterminations"))
                    row.push_back(i);
                else if (c.name == QLatin1String("KeyParent"))
                    row.push_back(QStringLiteral("%1-Individus").arg(i));
                else if (c.kind == Kind::Date)
                    row.push_back(36526.0 + i % 9000);
                else if (c.kind == Kind::Text || c.kind == Kind::Memo)
                    row.push_back(QStringLiteral("n° %1").arg(i).left(c.size));
                else if (c.kind == Kind::LongBinary)
                    row.push_back(QVariant());
                else
                    row.push_back(1); // a number, a link to the first record, a Yes
            }
            table.rows.push_back(std::move(row));
        }
    }
    return tables;
}

std::vector<support::JetTable> sideFile()
{
    using Kind = support::JetColumn::Kind;
    support::JetTable thumbnails{QStringLiteral("RVThumbnails"),
                                 {{QStringLiteral("Fichier"), Kind::Text},
                                  {QStringLiteral("Diapositive"), Kind::LongBinary},
                                  {QStringLiteral("DateCreate"), Kind::Text}},
                                 {}};
    thumbnails.rows.reserve(kThumbnails);
    for (int i = 0; i < kThumbnails; ++i)
        thumbnails.rows.push_back({QStringLiteral("/photos/%1.jpg").arg(i), kThumbnail, QStringLiteral("2009-06-01")});
    return {thumbnails};
}

void BM_ConvertOpenCheck(benchmark::State& state)
{
    const benchsupport::BenchFolder settings; // the settings and an empty add-ins folder
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("terrain.obx"));
    const QString password = ReadSetting(QStringLiteral("Jet.MotDePasse"));
    if (!support::writeJet4File(source, windowsBase(), password)
        || !support::writeJet4File(folder.filePath(QStringLiteral("terrain.obt")), sideFile(), password)) {
        state.SkipWithError("the Jet files could not be written");
        return;
    }
    const double rows = 2.0 * kIndividuals + kThumbnails;
    double convert = 0, open = 0, check = 0;
    for (auto _ : state) {
        const QString target = folder.filePath(QStringLiteral("converti.obx"));
        QFile::remove(target);
        QElapsedTimer clock;
        clock.start();
        const WindowsBaseConversion conversion = ConvertWindowsBase(source, target);
        convert = clock.nsecsElapsed() / 1e9;
        if (!conversion.done) {
            state.SkipWithError(conversion.reason.toStdString().c_str());
            return;
        }
        clock.restart();
        const bool opened = BaseContext::current().open(target);
        BaseContext::current().close();
        open = clock.nsecsElapsed() / 1e9;
        clock.restart();
        const bool sound = db::CheckIntegrity(target) == QLatin1String("ok");
        check = clock.nsecsElapsed() / 1e9;
        if (!opened || !sound) {
            state.SkipWithError("the converted base did not open or is not sound");
            return;
        }
    }
    state.counters["convert_rows_per_s"] = rows / convert;
    state.counters["open_rows_per_s"] = rows / open;
    state.counters["check_rows_per_s"] = rows / check;
    state.counters["total_s"] = convert + open + check;
    state.SetItemsProcessed(state.iterations() * qint64(rows));
}
BENCHMARK(BM_ConvertOpenCheck)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same rows into SQLite alone: one prepared INSERT per table, one transaction.
void BM_SqliteAlone(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(folder.filePath(QStringLiteral("raw.db"))).constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE Individus (id INTEGER PRIMARY KEY, det INTEGER, date TEXT);"
                     "CREATE TABLE Determinations (id INTEGER PRIMARY KEY, ind INTEGER, parent TEXT, date TEXT);"
                     "CREATE TABLE RVThumbnails (Fichier TEXT UNIQUE, Diapositive BLOB, DateCreate TEXT);"
                     "BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* individual = nullptr;
        sqlite3_stmt* identification = nullptr;
        sqlite3_stmt* thumbnail = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Individus VALUES (?1, ?1, '2000/01/01')", -1, &individual, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Determinations VALUES (?1, ?1, ?2, '2000/01/01')", -1, &identification, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO RVThumbnails VALUES (?1, ?2, '2009-06-01')", -1, &thumbnail, nullptr);
        for (int i = 1; i <= kIndividuals; ++i) {
            sqlite3_bind_int(individual, 1, i);
            sqlite3_step(individual);
            sqlite3_reset(individual);
            const QByteArray parent = QStringLiteral("%1-Individus").arg(i).toUtf8();
            sqlite3_bind_int(identification, 1, i);
            sqlite3_bind_text(identification, 2, parent.constData(), int(parent.size()), SQLITE_TRANSIENT);
            sqlite3_step(identification);
            sqlite3_reset(identification);
        }
        for (int i = 0; i < kThumbnails; ++i) {
            const QByteArray name = QStringLiteral("/photos/%1.jpg").arg(i).toUtf8();
            sqlite3_bind_text(thumbnail, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(thumbnail, 2, kThumbnail.constData(), int(kThumbnail.size()), SQLITE_STATIC);
            sqlite3_step(thumbnail);
            sqlite3_reset(thumbnail);
        }
        sqlite3_finalize(individual);
        sqlite3_finalize(identification);
        sqlite3_finalize(thumbnail);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * (2 * kIndividuals + kThumbnails));
}
BENCHMARK(BM_SqliteAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
