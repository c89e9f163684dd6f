// Speed of the database layer on a module-like table of 100,000 rows: adding the rows through
// AddNew/Update, reading a page of 500 rows at position 90,000 of a dynaset, seeking keys, and
// the query window's statement (Jet SQL) joining the rows to a table of 1,000 taxa, and the
// read-only check of a file that comes before every opening.

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

#include "platform/db/database.h"

namespace {

constexpr int kRows = 100000;

struct ColumnSpec
{
    const char* name;
    int type;
    int size;
};

// A counter key and a dozen columns of texts, numbers and flags, as a module table has.
const ColumnSpec kColumns[] = {
    {"ID Herbiers", db::dbLong, 0},  {"Nom", db::dbText, 50},       {"Genre", db::dbText, 50},     {"Espèce", db::dbText, 50},
    {"Récolteur", db::dbText, 100},  {"Note", db::dbMemo, 0},       {"Altitude", db::dbDouble, 0}, {"Latitude", db::dbDouble, 0},
    {"ID Individus", db::dbLong, 0}, {"Nombre", db::dbInteger, 0},  {"KeyParent", db::dbText, 50}, {"DateCreate", db::dbText, 30},
    {"DateModify", db::dbText, 30},  {"Locked", db::dbBoolean, 0},     {"ID Taxons", db::dbLong, 0},
};

constexpr int kTaxa = 1000;
constexpr int kGenera = 50;

db::DatabasePtr buildBase(const QString& path, int rows)
{
    db::DatabasePtr base = db::CreateDatabase(path);
    db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Herbiers"));
    for (const ColumnSpec& c : kColumns) {
        db::FieldPtr f = table->CreateField(QString::fromUtf8(c.name), c.type, c.size);
        if (c.type == db::dbLong && QByteArray(c.name) == "ID Herbiers")
            f->setAttributes(db::dbAutoIncrField);
        table->AppendField(f);
    }
    table->Fields(QStringLiteral("Locked")).setDefaultValue(QStringLiteral("False"));
    base->AppendTableDef(table);
    db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
    primary->setPrimary(true);
    primary->AppendField(primary->CreateField(QStringLiteral("ID Herbiers")));
    table->AppendIndex(primary);
    db::IndexPtr unique = table->CreateIndex(QStringLiteral("Nom"));
    unique->setUnique(true);
    unique->AppendField(unique->CreateField(QStringLiteral("Nom")));
    table->AppendIndex(unique);

    db::RecordsetPtr records = base->OpenRecordset(QStringLiteral("Herbiers"));
    db::Field& nom = records->Fields(QStringLiteral("Nom"));
    db::Field& genre = records->Fields(QStringLiteral("Genre"));
    db::Field& espece = records->Fields(QStringLiteral("Espèce"));
    db::Field& recolteur = records->Fields(QStringLiteral("Récolteur"));
    db::Field& note = records->Fields(QStringLiteral("Note"));
    db::Field& altitude = records->Fields(QStringLiteral("Altitude"));
    db::Field& latitude = records->Fields(QStringLiteral("Latitude"));
    db::Field& individu = records->Fields(QStringLiteral("ID Individus"));
    db::Field& nombre = records->Fields(QStringLiteral("Nombre"));
    db::Field& parent = records->Fields(QStringLiteral("KeyParent"));
    db::Field& created = records->Fields(QStringLiteral("DateCreate"));
    db::Field& modified = records->Fields(QStringLiteral("DateModify"));
    db::Field& locked = records->Fields(QStringLiteral("Locked"));
    db::Field& taxon = records->Fields(QStringLiteral("ID Taxons"));
    const QString stamp = QStringLiteral("2024/05/17 10:31:07");
    for (int i = 0; i < rows; ++i) {
        records->AddNew();
        nom.setValue(QStringLiteral("Échantillon %1").arg(i));
        genre.setValue(QStringLiteral("Quercus"));
        espece.setValue(QStringLiteral("robur"));
        recolteur.setValue(QStringLiteral("Dupré, J."));
        note.setValue(QStringLiteral("Lisière de forêt, sol calcaire."));
        altitude.setValue(120.5 + i % 300);
        latitude.setValue(45.0 + (i % 1000) / 1000.0);
        individu.setValue(i / 3 + 1);
        nombre.setValue(i % 20);
        parent.setValue(QStringLiteral("Individus:%1").arg(i / 3 + 1));
        created.setValue(stamp);
        modified.setValue(stamp);
        locked.setValue(i % 7 == 0);
        taxon.setValue(int(quint32(i) * 7919u % kTaxa) + 1);
        records->Update();
    }
    return base;
}

// The 100,000 rows added one Update at a time, each committed.
void BM_AddNewUpdate100k(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        db::DatabasePtr base = buildBase(folder->filePath(QStringLiteral("bench.obx")), kRows);
        state.PauseTiming();
        base->Close();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AddNewUpdate100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A lookup table of 1,000 taxa: the first 50 are genera, every other taxon names one of them.
void addTaxa(db::Database& base)
{
    db::TableDefPtr table = base.CreateTableDef(QStringLiteral("Taxons"));
    db::FieldPtr key = table->CreateField(QStringLiteral("ID Taxons"), db::dbLong);
    key->setAttributes(db::dbAutoIncrField);
    table->AppendField(key);
    table->AppendField(table->CreateField(QStringLiteral("Taxon"), db::dbText, 50));
    table->AppendField(table->CreateField(QStringLiteral("Nom Complet"), db::dbText, 255));
    table->AppendField(table->CreateField(QStringLiteral("ID Genre"), db::dbLong));
    base.AppendTableDef(table);
    db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
    primary->setPrimary(true);
    primary->AppendField(primary->CreateField(QStringLiteral("ID Taxons")));
    table->AppendIndex(primary);
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Taxons"));
    for (int i = 0; i < kTaxa; ++i) {
        const int genus = i % kGenera;
        const QString genusName = QStringLiteral("Génus%1").arg(genus * 37 % kGenera);
        records->AddNew();
        records->Fields(QStringLiteral("Taxon")).setValue(i < kGenera ? genusName : QStringLiteral("épithète%1").arg(i));
        records->Fields(QStringLiteral("Nom Complet"))
            .setValue(i < kGenera ? genusName : genusName + QStringLiteral(" épithète%1").arg(i * 7 % kTaxa));
        records->Fields(QStringLiteral("ID Genre")).setValue(genus + 1);
        records->Update();
    }
}

// One base of 100,000 rows and its taxa, shared by the reading benchmarks.
db::Database& sharedBase()
{
    static QTemporaryDir folder;
    static db::DatabasePtr base = [] {
        db::DatabasePtr built = buildBase(folder.filePath(QStringLiteral("read.obx")), kRows);
        addTaxa(*built);
        return built;
    }();
    return *base;
}

void BM_DynasetOpenAndMoveLast(benchmark::State& state)
{
    db::Database& base = sharedBase();
    for (auto _ : state) {
        db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT * FROM Herbiers ORDER BY [ID Herbiers]"), db::dbOpenDynaset);
        rows->MoveLast();
        benchmark::DoNotOptimize(rows->RecordCount());
    }
}
BENCHMARK(BM_DynasetOpenAndMoveLast)->Unit(benchmark::kMillisecond)->UseRealTime();

// The result grid's page: position at row 90,000 and read 500 rows.
void BM_DynasetPositionedPageRead(benchmark::State& state)
{
    db::Database& base = sharedBase();
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT * FROM Herbiers ORDER BY [ID Herbiers]"), db::dbOpenDynaset);
    rows->MoveLast();
    rows->MoveFirst();
    for (auto _ : state) {
        rows->setAbsolutePosition(90000);
        QList<QVariantList> page = rows->GetRows(500);
        if (page.size() != 500)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_DynasetPositionedPageRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 10,000 random keys sought on the primary key; the time per seek is the time / 10,000.
void BM_Seek10kPrimaryKey(benchmark::State& state)
{
    db::Database& base = sharedBase();
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("Herbiers"), db::dbOpenTable);
    rows->setIndex(QStringLiteral("PrimaryKey"));
    QRandomGenerator generator(7);
    QList<QVariantList> keys;
    for (int i = 0; i < 10000; ++i)
        keys.append(QVariantList{int(generator.bounded(kRows)) + 1});
    const bool read = state.range(0) != 0;
    for (auto _ : state) {
        for (const QVariantList& key : keys) {
            rows->Seek(QStringLiteral("="), key);
            if (read)
                benchmark::DoNotOptimize(rows->Fields(1).Value());
        }
    }
    if (rows->NoMatch())
        state.SkipWithError("a key was not found");
    state.SetItemsProcessed(state.iterations() * keys.size());
}
BENCHMARK(BM_Seek10kPrimaryKey)->Arg(0)->Arg(1)->ArgName("read_field")->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on the unique text index, case-insensitive.
void BM_Seek10kTextIndex(benchmark::State& state)
{
    db::Database& base = sharedBase();
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("Herbiers"), db::dbOpenTable);
    rows->setIndex(QStringLiteral("Nom"));
    QRandomGenerator generator(11);
    QList<QVariantList> keys;
    for (int i = 0; i < 10000; ++i)
        keys.append(QVariantList{QStringLiteral("ÉCHANTILLON %1").arg(generator.bounded(kRows))});
    for (auto _ : state)
        for (const QVariantList& key : keys)
            rows->Seek(QStringLiteral("="), key);
    if (rows->NoMatch())
        state.SkipWithError("a key was not found");
    state.SetItemsProcessed(state.iterations() * keys.size());
}
BENCHMARK(BM_Seek10kTextIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

// The query window's statement: every row with its taxon and the taxon's genus through two
// LEFT JOINs, sorted on the taxon's full name; the grid's first page of 500 rows.
void BM_DistinctRowTwoLeftJoinsFirstPage(benchmark::State& state)
{
    db::Database& base = sharedBase();
    const QString sql = QStringLiteral(
        "SELECT DISTINCTROW [Herbiers].[ID Herbiers] AS [Herbier], [Herbiers].[Nom] AS [Nom], [Taxons12].[Nom Complet] "
        "AS [Taxon], [Taxons13].[Taxon] AS [Genre]\r\nFROM ((Herbiers LEFT JOIN [Taxons] AS [Taxons12] ON "
        "[Herbiers].[ID Taxons]=[Taxons12].[ID Taxons]) LEFT JOIN [Taxons] AS [Taxons13] ON "
        "[Taxons12].[ID Genre]=[Taxons13].[ID Taxons])\r\nORDER BY [Taxons12].[Nom Complet]");
    for (auto _ : state) {
        db::RecordsetPtr rows = base.OpenRecordset(sql, db::dbOpenDynaset);
        const QList<QVariantList> page = rows->GetRows(500);
        if (page.size() != 500)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_DistinctRowTwoLeftJoinsFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The check that every opening of a base makes first: the file read, without a write, for
// its kind and its tables. On the base of 100,000 rows, held open (its log beside it), and
// closed.
void BM_ProbeBaseOf100kRows(benchmark::State& state)
{
    static QTemporaryDir folder;
    static const QString closed = [] {
        const QString path = folder.filePath(QStringLiteral("closed.obx"));
        buildBase(path, kRows)->Close();
        return path;
    }();
    const QString path = state.range(0) ? sharedBase().Name() : closed;
    for (auto _ : state) {
        const db::FileProbe probe = db::ProbeDatabase(path);
        if (probe.kind != db::FileProbe::Kind::Database)
            state.SkipWithError("the base did not read as a database");
        benchmark::DoNotOptimize(probe.tables.size());
    }
}
BENCHMARK(BM_ProbeBaseOf100kRows)->Arg(0)->Arg(1)->ArgName("held_open")->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
