// Speed of the reading of older bases: the helper program copying the largest real Jet file
// of the tests, and a table of 100,000 rows written by the test Jet writer, from the start
// of the helper to the staging base closed and gone. Beside them, the same 100,000 rows
// written to SQLite alone in one transaction, for the ratio; and those rows copied from a
// staging base into the base's Individus by the import's copy-and-remap. Then the whole
// import of an older base of field-work size, each importer timed on its own; and the whole
// import from a Jet file of that base at 100,000 or 1,000,000 individuals against mdb-export
// and SQLite alone.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench_run.h"
#include "db_scale_support.h"
#include "import/copy_remap.h"
#include "import/import_botanists.h"
#include "import/import_driver.h"
#include "import/import_keys.h"
#include "import/import_localities.h"
#include "import/import_taxa.h"
#include "import/importers.h"
#include "import/old_base.h"
#include "import/older_records_fixture.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/host_services.h"
#include "session/base_context.h"
#include "support/context_base.h"
#include "support/staging_base.h"
#include "support/jet_writer.h"

namespace {

constexpr int kRows = 100000;
const QByteArray kPicture(600, 'j');

// The older layout's two tables and 100,000 individuals: a key, a name, a date and, on every
// hundredth row, a picture on a long-value page.
QString writeOlderBase(const QString& path)
{
    using support::JetColumn;
    using Kind = JetColumn::Kind;
    support::JetTable individus{QStringLiteral("Individus"),
                                {{QStringLiteral("ID Individu"), Kind::Long},
                                 {QStringLiteral("Nom"), Kind::Text},
                                 {QStringLiteral("Date relevé"), Kind::Date},
                                 {QStringLiteral("Photo"), Kind::LongBinary}},
                                {}};
    individus.rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        individus.rows.push_back({i + 1, QStringLiteral("Quercus ilex n° %1").arg(i), 36526.0 + i % 9000 + 0.25,
                                  i % 100 == 0 ? QVariant(kPicture) : QVariant()});
    const std::vector<support::JetTable> tables = {
        {QStringLiteral("TypesMort"), {{QStringLiteral("ID TypeMort"), Kind::Long}}, {{1}}},
        {QStringLiteral("TypesBiol"), {{QStringLiteral("ID TypBio"), Kind::Long}}, {{1}}},
        individus,
    };
    support::writeJet4File(path, tables);
    return path;
}


// The largest real file of the tests, Jet 4 with compressed Unicode texts; the layout check
// refuses it once the copy is made, which the measure includes.
void BM_HelperLargestRealFile(benchmark::State& state)
{
    const QString file = QStringLiteral(OMBREL_JET_FIXTURES "/testUnicodeCompV2003.mdb");
    for (auto _ : state) {
        OldBaseOpening opening = OpenOldBase(file);
        benchmark::DoNotOptimize(opening.reason);
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_HelperLargestRealFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Helper100kRows(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = writeOlderBase(folder.filePath(QStringLiteral("krx.mdb")));
    state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
    for (auto _ : state) {
        OldBaseOpening opening = OpenOldBase(file);
        if (!opening.base || opening.base->database().TableDefs(QStringLiteral("Individus")).RecordCount() != kRows) {
            state.SkipWithError("the staging base does not hold the 100,000 rows");
            return;
        }
        opening.base.reset();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Helper100kRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same rows into SQLite alone: one prepared INSERT, one transaction.
void BM_SqliteAlone100kRows(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(folder.filePath(QStringLiteral("raw.db"))).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE Individus (id INTEGER, nom TEXT, date TEXT, photo BLOB)", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Individus VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const QByteArray name = QStringLiteral("Quercus ilex n° %1").arg(i).toUtf8();
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "2000/01/01 06:00:00", -1, SQLITE_STATIC);
            if (i % 100 == 0)
                sqlite3_bind_blob(insert, 4, kPicture.constData(), int(kPicture.size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(insert, 4);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqliteAlone100kRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 100,000 older individuals copied into the base's Individus and remapped, in one
// transaction: the row-by-row copy through the layer against the raw INSERTs above.
void BM_CopyTable100kRows(benchmark::State& state)
{
    support::StagingTable plants{QStringLiteral("Plantes"), {{QStringLiteral("ID Plante")}, {QStringLiteral("Type"), db::dbText}}};
    for (int i = 0; i < kRows; ++i)
        plants.rows.push_back({i + 1, QStringLiteral("Quercus ilex n° %1").arg(i)});
    const std::unique_ptr<OldBase> old = support::stagingBase({plants});
    const import::TableCopy copy{QStringLiteral("Individus"), false, {}, QStringLiteral("Plantes"), QStringLiteral("ID Plante"),
                                 {{QStringLiteral("Type Biologique"), QStringLiteral("Type")}, {QStringLiteral("Dominance"), QStringLiteral("Type")}},
                                 QStringLiteral("INDIVIDUS"), QStringLiteral("Individus"), {}, {}};
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<support::ContextBase>();
        state.ResumeTiming();
        QStringList report;
        const import::CopyCounts counts = import::CopyTable(copy, *old, report);
        if (counts.added != kRows)
            state.SkipWithError("rows refused");
        if (state.error_occurred())
            break;
        state.PauseTiming();
        base.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CopyTable100kRows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The first three importers on an older base of 20,000 taxa (families, genera, species and
// subspecies), 500 persons and 3,000 places over five levels, each timed alone on a new
// base; beside them, the same rows inserted by SQLite alone.
constexpr int kTaxa = 20000;
constexpr int kPersons = 500;
constexpr int kPlaces = 3000;

// A taxon's rank by its place in the list, and its parent's older key.
struct TaxonRank
{
    int code;
    int parent;
};

TaxonRank taxonRank(int key)
{
    if (key <= 200)
        return {9, 0};
    if (key <= 2200)
        return {13, 1 + (key - 201) % 200};
    if (key <= 17200)
        return {20, 201 + (key - 2201) % 2000};
    return {21, 2201 + (key - 17201) % 15000};
}

// A place's level by its place in the list, and its parent's older key.
TaxonRank placeLevel(int key)
{
    if (key <= 10)
        return {0, 0};
    if (key <= 100)
        return {1, 1 + (key - 11) % 10};
    if (key <= 500)
        return {2, 11 + (key - 101) % 90};
    if (key <= 1500)
        return {3, 101 + (key - 501) % 400};
    return {4, 501 + (key - 1501) % 1000};
}

std::vector<support::StagingTable> firstImportersTables()
{
    const QVariant none;
    support::StagingTable taxa{QStringLiteral("Taxa"),
                               {{QStringLiteral("ID Taxon")}, {QStringLiteral("nom abrégé"), db::dbText}, {QStringLiteral("Nom Complet"), db::dbText},
                                {QStringLiteral("Notes"), db::dbMemo}, {QStringLiteral("ID TaxVal")}, {QStringLiteral("RangTax")}, {QStringLiteral("ID TaxSup")}}};
    for (int key = 1; key <= kTaxa; ++key) {
        const TaxonRank rank = taxonRank(key);
        QString name = QStringLiteral("Taxon%1").arg(key);
        if (rank.code == 20)
            name = QStringLiteral("Genus%1 species%2").arg(rank.parent).arg(key);
        else if (rank.code == 21)
            name = QStringLiteral("Genus species%1 subsp. nana%2").arg(rank.parent).arg(key);
        taxa.rows.push_back({key, name, name + QStringLiteral(" Auct."), none, key, rank.code, rank.parent ? QVariant(rank.parent) : none});
    }
    support::StagingTable persons{QStringLiteral("Botanistes"),
                                  {{QStringLiteral("ID Botaniste")}, {QStringLiteral("nom"), db::dbText}, {QStringLiteral("Prénoms"), db::dbText},
                                   {QStringLiteral("Abrev"), db::dbText}, {QStringLiteral("Organisme"), db::dbText}, {QStringLiteral("Bot"), db::dbBoolean}}};
    for (int key = 1; key <= kPersons; ++key)
        persons.rows.push_back({key, QStringLiteral("Nom%1").arg(key), key % 3 ? QVariant(QStringLiteral("Jean")) : none, none, QStringLiteral("IRD"), true});
    support::StagingTable places{QStringLiteral("Georef"),
                                 {{QStringLiteral("ID Georef")}, {QStringLiteral("nom"), db::dbText}, {QStringLiteral("Acronyme"), db::dbText},
                                  {QStringLiteral("ID TypeGeoref")}, {QStringLiteral("ID GeorefSup")}, {QStringLiteral("Altitude"), db::dbDouble},
                                  {QStringLiteral("Largeur"), db::dbDouble}, {QStringLiteral("Longueur"), db::dbDouble}, {QStringLiteral("XOrigine"), db::dbDouble},
                                  {QStringLiteral("YOrigine"), db::dbDouble}, {QStringLiteral("Long"), db::dbDouble}, {QStringLiteral("MINLONG"), db::dbDouble},
                                  {QStringLiteral("SECLONG"), db::dbDouble}, {QStringLiteral("lat"), db::dbDouble}, {QStringLiteral("minlat"), db::dbDouble},
                                  {QStringLiteral("SECLAT"), db::dbDouble}}};
    for (int key = 1; key <= kPlaces; ++key) {
        const TaxonRank level = placeLevel(key);
        // Every other place without coordinates, to inherit its parent's.
        const QVariant degrees = key % 2 ? QVariant(50.0 + key % 10) : none;
        places.rows.push_back({key, QStringLiteral("Lieu %1").arg(key), none, level.code, level.parent ? QVariant(level.parent) : none, 120.0, none, none,
                               none, none, degrees, degrees.isNull() ? none : QVariant(30.0), degrees.isNull() ? none : QVariant(12.5),
                               degrees.isNull() ? none : QVariant(4.0), none, none});
    }
    return {taxa, persons, places};
}

std::unique_ptr<OldBase> firstImportersBase()
{
    return support::stagingBase(firstImportersTables());
}

const std::unique_ptr<OldBase>& firstImportersOld()
{
    static const std::unique_ptr<OldBase> old = firstImportersBase();
    return old;
}

// One importer on a new base; `rows` read and the table's count checked after.
template <typename Run>
void timeImporter(benchmark::State& state, const QString& table, int rows, Run&& run)
{
    OldBase& old = *firstImportersOld();
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<support::ContextBase>();
        QStringList report;
        state.ResumeTiming();
        run(old, report);
        state.PauseTiming();
        if (report.filter(QStringLiteral("%1 : %2 lignes lues, %2 ajoutées").arg(table).arg(rows)).size() != 1)
        {
            const std::string lines = report.join(u'\n').left(2000).toStdString();
            state.SkipWithError(lines.c_str());
        }
        base.reset();
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_ImportTaxons20k(benchmark::State& state)
{
    timeImporter(state, QStringLiteral("Taxons"), kTaxa, [](OldBase& old, QStringList& report) { import::ImportTaxons(old, report); });
}
BENCHMARK(BM_ImportTaxons20k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportBotanistes500(benchmark::State& state)
{
    timeImporter(state, QStringLiteral("Collecteurs"), kPersons, [](OldBase& old, QStringList& report) {
        import::ImportKeys keys;
        import::ImportBotanistes(old, report, keys);
    });
}
BENCHMARK(BM_ImportBotanistes500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportLocalites3k(benchmark::State& state)
{
    timeImporter(state, QStringLiteral("Localités"), kPlaces, [](OldBase& old, QStringList& report) { import::ImportLocalites(old, report); });
}
BENCHMARK(BM_ImportLocalites3k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same 23,500 rows into SQLite alone, one prepared INSERT per table, one transaction.
void BM_SqliteAloneFirstImportersRows(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(folder.filePath(QStringLiteral("raw.db"))).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, krx INTEGER, name TEXT, other TEXT, a REAL, b REAL, parent INTEGER)", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t (krx, name, other, a, b, parent) VALUES (?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kTaxa + kPersons + kPlaces; ++i) {
            const QByteArray name = QStringLiteral("Genus species%1").arg(i).toUtf8();
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, "Auct.", -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 4, -52.5);
            sqlite3_bind_double(insert, 5, 4.5);
            sqlite3_bind_int(insert, 6, i / 2 + 1);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * (kTaxa + kPersons + kPlaces));
}
BENCHMARK(BM_SqliteAloneFirstImportersRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// An older base of field-work size: 100,000 individuals and 10,000 synonyms of them, 20,000
// taxa, 500 persons, 3,000 places, 150,000 identifications, 60,000 observations of which
// 20,000 carry a herbarium number, 10,000 are photographed and 5,000 belong to 500
// collections. `scale` multiplies every count but those of taxa, persons and places.
std::vector<support::StagingTable> fieldWorkBase(double scale)
{
    using olderrecords::s;
    const auto scaled = [scale](int count) { return std::max(1, int(count * scale)); };
    const int kIndividuals = scaled(100000);
    const int kSynonyms = scaled(10000);
    const int kIdentifications = scaled(150000);
    const int kObservations = scaled(60000);
    const int kCollections = scaled(500);
    const int kSpecimens = scaled(20000);
    const QVariant null;
    // The persons, taxa and places of the first importers' base, the other tables of the
    // small older base without their rows.
    std::vector<support::StagingTable> tables = firstImportersTables();
    for (support::StagingTable& table : olderrecords::olderTables()) {
        if (table.name == s("Botanistes") || table.name == s("Taxa") || table.name == s("Georef"))
            continue;
        table.rows.clear();
        tables.push_back(table);
    }
    const auto rowsOf = [&](const char* name) -> std::vector<std::vector<QVariant>>& {
        for (support::StagingTable& table : tables)
            if (table.name == s(name))
                return table.rows;
        std::abort();
    };
    for (int k = 1; k <= 5; ++k) {
        rowsOf("TypesBiol").push_back({k, s("Type %1").arg(k)});
        rowsOf("CauseMort").push_back({k, s("Cause %1").arg(k)});
        rowsOf("TypesMort").push_back({k, s("Mort %1").arg(k)});
        rowsOf("Phénologies").push_back({k, s("Phase %1").arg(k)});
        rowsOf("Milieux").push_back({k, s("Milieu %1").arg(k)});
    }
    const auto synonymOf = [&](int individual) { return individual <= kIndividuals ? individual : (individual - kIndividuals) * 10; };
    for (int k = 1; k <= kIndividuals + kSynonyms; ++k)
        rowsOf("Individus").push_back({k, synonymOf(k), k % 5 + 1, k % kPlaces + 1, s("P%1").arg(k), double(k % 100), double(k % 37)});
    for (int k = 1; k <= kIdentifications; ++k) {
        const int individual = (k - 1) % (kIndividuals + kSynonyms) + 1;
        rowsOf("Determinations").push_back({k, individual, synonymOf(individual), k % kTaxa + 1, k % kPersons + 1, null, k <= kIndividuals,
                                            k % 7 == 0 ? QVariant(k % kSpecimens + 1) : null, 1990 + k % 30, k % 13, k % 29});
    }
    for (int k = 1; k <= kObservations; ++k) {
        const bool specimen = k <= kSpecimens;
        const bool photographed = k % 6 == 0;
        const bool collected = k > kObservations / 2 && k <= kObservations / 2 + kObservations / 12;
        rowsOf("Observations").push_back({k, k % kPersons + 1, (k - 1) % kIndividuals + 1, olderrecords::day(1990 + k % 30, k % 12 + 1, k % 28 + 1),
                                          s("sous-bois"), null, collected ? QVariant(k % kCollections + 1) : null,
                                          specimen ? QVariant(k) : null, null, s("%1").arg(k % 4), specimen ? s("CAY, P (2), NY spe") : QVariant(),
                                          null, false, photographed, 12.5, null, 40.0, null, 18.0, k % 5 + 1, k % 5 + 1, k % 5 + 1, k % 5 + 1});
    }
    for (int k = 1; k <= kCollections; ++k)
        rowsOf("Collections").push_back({k, k % kPersons + 1, s("Collection %1").arg(k)});
    return tables;
}

// The whole import, from the staging base to the base file replaced, against 60 s; each
// importer's seconds as a counter, in the driver's order.
void BM_ImportOldBase(benchmark::State& state)
{
    QElapsedTimer staging;
    staging.start();
    // OMBREL_BENCH_PERCENT scales every count down, for a quick look.
    const int percent = qEnvironmentVariableIsSet("OMBREL_BENCH_PERCENT") ? qEnvironmentVariableIntValue("OMBREL_BENCH_PERCENT") : 100;
    const std::unique_ptr<OldBase> old = support::stagingBase(fieldWorkBase(percent / 100.0));
    state.counters["staging_s"] = double(staging.nsecsElapsed()) / 1e9;
    const std::vector<import::Importer> importers = import::OldBaseImporters();
    const char* const names[] = {"Taxons", "Collecteurs", "Localites", "Individus", "Herbiers",
                                 "Determinations", "Inventaires", "Images", "Observations", "Collections"};
    std::vector<double> seconds(importers.size(), 0.0);
    std::vector<import::Importer> timed;
    for (size_t i = 0; i < importers.size(); ++i)
        timed.push_back([&, i](OldBase& base, QStringList& report) {
            QElapsedTimer clock;
            clock.start();
            importers[i](base, report);
            seconds[i] += double(clock.nsecsElapsed()) / 1e9;
        });
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<support::NewBaseFile>(QStringLiteral("base.obx"), support::Plugins::Program);
        state.ResumeTiming();
        const import::ImportOutcome outcome = import::ImportIntoCopy(file->path(), *old, timed);
        if (!outcome.replaced)
            state.SkipWithError(outcome.reason.toStdString().c_str());
        if (state.error_occurred())
            break;
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    for (size_t i = 0; i < importers.size() && i < std::size(names); ++i)
        state.counters[std::string(names[i]) + "_s"] = seconds[i] / double(state.iterations());
}
BENCHMARK(BM_ImportOldBase)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The whole import of an older base from its Jet file, as the base menu runs it (the helper's
// copy, the importers, the descriptors, the check and the swap), at OMBREL_BENCH_INDIVIDUALS
// individuals (100,000 by default; 1,000,000 for the large base) with the other tables of the
// field-work base grown alike. Its bound, in the same run: mdb-export reading every table of
// the same file, and the rows it gives inserted by SQLite alone in one transaction. Beside the
// ratio, each side's peak of resident memory: the program's and that of the largest process
// it started (the helper, mdb-export), and the machine's load.

// The field-work base as a Jet file, made once and kept with the other bases (basesFolder).
QString fieldWorkJetFile(int individuals)
{
    const QString folder = dbscale::basesFolder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/krx-%1.mdb").arg(individuals);
    if (QFile::exists(path))
        return path;
    std::fprintf(stderr, "making %s\n", qPrintable(path));
    using Kind = support::JetColumn::Kind;
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    std::vector<support::JetTable> tables;
    for (const support::StagingTable& table : fieldWorkBase(individuals / 100000.0)) {
        support::JetTable jet{table.name, {}, {}};
        for (const support::StagingColumn& column : table.columns) {
            const Kind kind = column.type == db::dbText     ? Kind::Text
                              : column.type == db::dbMemo   ? Kind::Memo
                              : column.type == db::dbDouble ? Kind::Double
                              : column.type == db::dbDate   ? Kind::Date
                              : column.type == db::dbBoolean ? Kind::Boolean
                                                            : Kind::Long;
            jet.columns.push_back({column.name, kind});
        }
        jet.rows.reserve(table.rows.size());
        for (const std::vector<QVariant>& row : table.rows) {
            std::vector<QVariant> values(table.columns.size());
            for (size_t i = 0; i < row.size() && i < values.size(); ++i)
                values[i] = table.columns[i].type == db::dbDate && row[i].isValid()
                    ? QVariant(double(epoch.secsTo(row[i].toDateTime())) / 86400.0)
                    : row[i];
            jet.rows.push_back(std::move(values));
        }
        tables.push_back(std::move(jet));
    }
    const QString building = path + QStringLiteral(".building");
    if (!support::writeJet4File(building, tables) || !QFile::rename(building, path))
        return QString();
    return path;
}

// The peak resident memory of the largest child process waited for so far, in MiB.
double childrenPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024;
}

double loadAverage()
{
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

// The fields of mdb-export's CSV lines as they come: quoted fields with doubled quotes and
// line breaks inside, a whole row handed on at each line end.
class CsvRows
{
public:
    explicit CsvRows(std::function<void(const std::vector<std::string>&)> row) : m_row(std::move(row)) {}
    void feed(const char* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            const char c = bytes[i];
            if (m_quoted) {
                if (m_quoteSeen) {
                    m_quoteSeen = false;
                    if (c == '"') {
                        m_field.push_back('"');
                        continue;
                    }
                    m_quoted = false;
                } else if (c == '"') {
                    m_quoteSeen = true;
                    continue;
                } else {
                    m_field.push_back(c);
                    continue;
                }
            }
            if (c == '"' && m_field.empty())
                m_quoted = true;
            else if (c == ',')
                endField();
            else if (c == '\n') {
                endField();
                m_row(m_fields);
                m_fields.clear();
            } else if (c != '\r')
                m_field.push_back(c);
        }
    }

private:
    void endField()
    {
        m_fields.push_back(m_field);
        m_field.clear();
    }
    std::function<void(const std::vector<std::string>&)> m_row;
    std::vector<std::string> m_fields;
    std::string m_field;
    bool m_quoted = false;
    bool m_quoteSeen = false;
};

// Runs mdb-export on one table and hands on its rows (the header first); the process's peak
// resident memory in MiB, or -1 when it did not run to its end.
double exportTable(const QString& file, const QString& table, const std::function<void(const std::vector<std::string>&)>& row)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const QByteArray fileBytes = QFile::encodeName(file);
    const QByteArray tableBytes = table.toUtf8();
    char program[] = "mdb-export";
    char binaries[] = "-b";
    char strip[] = "strip";
    char* arguments[] = {program, binaries, strip, const_cast<char*>(fileBytes.constData()), const_cast<char*>(tableBytes.constData()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    CsvRows rows(row);
    std::vector<char> buffer(1 << 16);
    for (ssize_t got; (got = read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        rows.feed(buffer.data(), size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024;
}

// The bound: every table of the file read by mdb-export and its rows inserted, as mdb-export
// wrote them, into a table of the same columns by one prepared INSERT, all in one transaction.
// The rows inserted, or -1 when mdb-export failed; the peak of mdb-export in `peakMiB`.
qint64 boundImport(const QString& file, const QString& target, double& peakMiB)
{
    QStringList tables;
    for (const support::StagingTable& table : fieldWorkBase(0.00001))
        tables << table.name;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(target).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    qint64 inserted = 0;
    peakMiB = 0;
    for (int t = 0; t < tables.size(); ++t) {
        sqlite3_stmt* insert = nullptr;
        const double peak = exportTable(file, tables[t], [&](const std::vector<std::string>& fields) {
            if (!insert) {
                QStringList columns;
                QStringList marks;
                for (size_t i = 0; i < fields.size(); ++i) {
                    columns << QStringLiteral("c%1").arg(i);
                    marks << QStringLiteral("?");
                }
                sqlite3_exec(db, QStringLiteral("CREATE TABLE t%1 (%2)").arg(t).arg(columns.join(u',')).toUtf8().constData(), nullptr, nullptr, nullptr);
                sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO t%1 VALUES (%2)").arg(t).arg(marks.join(u',')).toUtf8().constData(), -1, &insert, nullptr);
                return; // the header
            }
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].empty())
                    sqlite3_bind_null(insert, int(i) + 1);
                else
                    sqlite3_bind_text(insert, int(i) + 1, fields[i].data(), int(fields[i].size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ++inserted;
        });
        sqlite3_finalize(insert);
        if (peak < 0) {
            inserted = -1;
            break;
        }
        peakMiB = std::max(peakMiB, peak);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return inserted;
}

void BM_ImportJetFileAgainstBound(benchmark::State& state)
{
    const int individuals = dbscale::individualCount();
    const QString file = fieldWorkJetFile(individuals);
    if (file.isEmpty()) {
        state.SkipWithError("the Jet file could not be written");
        return;
    }
    double importSeconds = 0;
    double boundSeconds = 0;
    double importPeak = 0;
    double boundPeak = 0;
    double helperPeak = 0;
    double exportPeak = 0;
    for (auto _ : state) {
        // The import first: the helper is then the largest child waited for.
        auto base = std::make_unique<support::NewBaseFile>(QStringLiteral("base.obx"), support::Plugins::Program);
        dbscale::resetPeakMemory();
        import::ImportOutcome outcome;
        const double imported = dbscale::seconds([&] {
            OldBaseOpening opening = OpenOldBase(file);
            if (!opening.base) {
                outcome.reason = opening.reason;
                return;
            }
            outcome = import::ImportIntoCopy(base->path(), *opening.base, import::OldBaseImporters());
        });
        importPeak = std::max(importPeak, dbscale::peakMemoryMB());
        helperPeak = std::max(helperPeak, childrenPeakMiB());
        base.reset();
        if (!outcome.replaced) {
            state.SkipWithError(outcome.reason.toStdString().c_str());
            return;
        }
        QTemporaryDir folder;
        double peak = 0;
        dbscale::resetPeakMemory();
        qint64 rows = 0;
        const double bound = dbscale::seconds([&] { rows = boundImport(file, folder.filePath(QStringLiteral("raw.db")), peak); });
        boundPeak = std::max(boundPeak, dbscale::peakMemoryMB());
        exportPeak = std::max(exportPeak, peak);
        if (rows <= 0) {
            state.SkipWithError("mdb-export did not read the file");
            return;
        }
        importSeconds += imported;
        boundSeconds += bound;
        state.SetIterationTime(imported);
        state.counters["rows"] = double(rows);
    }
    const double iterations = double(state.iterations());
    state.counters["individuals"] = individuals;
    state.counters["import_s"] = importSeconds / iterations;
    state.counters["bound_s"] = boundSeconds / iterations;
    state.counters["x_bound"] = boundSeconds > 0 ? importSeconds / boundSeconds : 0;
    state.counters["import_peak_MiB"] = std::max(importPeak, helperPeak);
    state.counters["program_peak_MiB"] = importPeak;
    state.counters["helper_peak_MiB"] = helperPeak;
    state.counters["bound_peak_MiB"] = std::max(boundPeak, exportPeak);
    state.counters["x_bound_peak"] = std::max(boundPeak, exportPeak) > 0 ? std::max(importPeak, helperPeak) / std::max(boundPeak, exportPeak) : 0;
    state.counters["load1"] = loadAverage();
}
BENCHMARK(BM_ImportJetFileAgainstBound)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The driver's own steps with no importer, on a base of 100,000 individuals: the copy to the work
// file, the module definitions, the example queries, the descriptor rebuild, the integrity check
// and the swap, against 10 s.
void fillIndividuals(const QString& path, int count)
{
    BaseContext::current().open(path);
    db::Database& base = *MainDB();
    base.BeginTrans();
    db::RecordsetPtr individuals = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    for (int i = 0; i < count; ++i) {
        individuals->AddNew();
        individuals->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Arbre"));
        individuals->Fields(QStringLiteral("Dominance")).setValue(QStringLiteral("< Inconnue >"));
        individuals->Fields(QStringLiteral("DateCreate")).setValue(QStringLiteral("2024/05/01 10:00:00"));
        individuals->Fields(QStringLiteral("DateModify")).setValue(QStringLiteral("2024/05/01 10:00:00"));
        individuals->Update();
    }
    individuals->Close();
    base.CommitTrans();
    BaseContext::current().close();
}

void BM_ImportDriverSteps100k(benchmark::State& state)
{
    const std::unique_ptr<OldBase> old = support::stagingBase({});
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<support::NewBaseFile>(QStringLiteral("base.obx"), support::Plugins::Program);
        fillIndividuals(file->path(), kRows);
        state.counters["base_MB"] = double(QFileInfo(file->path()).size()) / (1 << 20);
        state.ResumeTiming();
        const import::ImportOutcome outcome = import::ImportIntoCopy(file->path(), *old, {});
        if (!outcome.replaced)
            state.SkipWithError(outcome.reason.toStdString().c_str());
        if (state.error_occurred())
            break;
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportDriverSteps100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The plug-in modules draw their icons when a base opens.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTemporaryDir config;
    qputenv("OMBREL_CONFIG_DIR", config.path().toUtf8());
    const int status = benchsupport::runReportingErrors(argc, argv);
    return status;
}
