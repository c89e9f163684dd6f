// Speed of the database layer on a module-like table of 100,000 rows: adding the rows through
// AddNew/Update, reading a page of 500 rows at position 90,000 of a dynaset, seeking keys, and
// the query window's statement (Jet SQL) joining the rows to a table of 1,000 taxa, each beside
// SQLite alone where it says so; reading 100,000 rows with a date column once in order. Also: adds
// through a dynaset at two sizes of table, the memory a dynaset of 1,000,000 rows takes, a
// seek beside the same read in SQLite alone, and the read-only check of a file that comes
// before every opening.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTime>

#include <map>
#include <memory>
#include <vector>

#include "bench_run.h"
#include "platform/db/database.h"
#include "taxa_fixture.h"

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

using benchtaxa::addTaxa;
using benchtaxa::kTaxa;

// grouped: the rows are written in one transaction (a fixture), else each Update commits.
db::DatabasePtr buildBase(const QString& path, int rows, bool grouped = false)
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
    if (grouped)
        base->BeginTrans();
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
    if (grouped)
        base->CommitTrans();
    return base;
}

// The base's file opened by SQLite alone, read-only, with the page cache of the layer's
// connection; null (the benchmark failed) when it cannot be opened.
sqlite3* openRawReader(const db::Database& base, benchmark::State& state)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(base.Name().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open");
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_exec(handle, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);
    return handle;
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

// The same 100,000 rows inside one transaction of the caller, committed once.
void BM_AddNewUpdate100kInOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        db::DatabasePtr base = buildBase(folder->filePath(QStringLiteral("bench.obx")), kRows, true);
        state.PauseTiming();
        base->Close();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AddNewUpdate100kInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same rows into SQLite alone in the same run: a table of the same columns and indexes,
// one prepared INSERT, one transaction. The texts are made as above, so that the ratio is
// the layer's cost over the engine's.
void BM_AddNewUpdate100kRawSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<QTemporaryDir>();
        state.ResumeTiming();
        sqlite3* handle = nullptr;
        sqlite3_open(folder->filePath(QStringLiteral("raw.db")).toUtf8().constData(), &handle);
        // As the layer's connection writes.
        sqlite3_exec(handle, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);
        sqlite3_exec(handle,
                     "CREATE TABLE Herbiers (\"ID Herbiers\" INTEGER PRIMARY KEY AUTOINCREMENT, Nom TEXT, Genre TEXT, \"Espèce\" TEXT, "
                     "\"Récolteur\" TEXT, Note TEXT, Altitude REAL, Latitude REAL, \"ID Individus\" INTEGER, Nombre INTEGER, "
                     "KeyParent TEXT, DateCreate TEXT, DateModify TEXT, Locked INTEGER, \"ID Taxons\" INTEGER);"
                     "CREATE UNIQUE INDEX Nom ON Herbiers (Nom)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle, "INSERT INTO Herbiers VALUES (NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
        auto bindText = [insert](int slot, const QString& text) {
            const QByteArray bytes = text.toUtf8();
            sqlite3_bind_text(insert, slot, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        };
        const QString stamp = QStringLiteral("2024/05/17 10:31:07");
        bool written = true;
        for (int i = 0; i < kRows; ++i) {
            bindText(1, QStringLiteral("Échantillon %1").arg(i));
            bindText(2, QStringLiteral("Quercus"));
            bindText(3, QStringLiteral("robur"));
            bindText(4, QStringLiteral("Dupré, J."));
            bindText(5, QStringLiteral("Lisière de forêt, sol calcaire."));
            sqlite3_bind_double(insert, 6, 120.5 + i % 300);
            sqlite3_bind_double(insert, 7, 45.0 + (i % 1000) / 1000.0);
            sqlite3_bind_int(insert, 8, i / 3 + 1);
            sqlite3_bind_int(insert, 9, i % 20);
            bindText(10, QStringLiteral("Individus:%1").arg(i / 3 + 1));
            bindText(11, stamp);
            bindText(12, stamp);
            sqlite3_bind_int(insert, 13, i % 7 == 0 ? -1 : 0);
            sqlite3_bind_int(insert, 14, int(quint32(i) * 7919u % kTaxa) + 1);
            written = sqlite3_step(insert) == SQLITE_DONE && written;
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        if (!written)
            state.SkipWithError("a row was not written");
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_AddNewUpdate100kRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A table of 100,000 rows with a date column whose moments all differ (9,000 days, a time
// of day each), as an older base's records have them; written once, closed, opened again.
db::Database& datedBase()
{
    static QTemporaryDir folder;
    static db::DatabasePtr base = [] {
        const QString path = folder.filePath(QStringLiteral("dated.obx"));
        {
            db::DatabasePtr built = db::CreateDatabase(path);
            db::TableDefPtr table = built->CreateTableDef(QStringLiteral("Relevés"));
            db::FieldPtr key = table->CreateField(QStringLiteral("ID Relevés"), db::dbLong);
            key->setAttributes(db::dbAutoIncrField);
            table->AppendField(key);
            table->AppendField(table->CreateField(QStringLiteral("Nom"), db::dbText, 50));
            table->AppendField(table->CreateField(QStringLiteral("Date"), db::dbDate));
            table->AppendField(table->CreateField(QStringLiteral("Altitude"), db::dbDouble));
            table->AppendField(table->CreateField(QStringLiteral("Nombre"), db::dbLong));
            built->AppendTableDef(table);
            db::RecordsetPtr records = built->OpenRecordset(QStringLiteral("Relevés"));
            db::Field& nom = records->Fields(QStringLiteral("Nom"));
            db::Field& date = records->Fields(QStringLiteral("Date"));
            db::Field& altitude = records->Fields(QStringLiteral("Altitude"));
            db::Field& nombre = records->Fields(QStringLiteral("Nombre"));
            const QDate first(2000, 1, 1);
            built->BeginTrans();
            for (int i = 0; i < kRows; ++i) {
                records->AddNew();
                nom.setValue(QStringLiteral("Relevé %1").arg(i));
                const QTime time = QTime(0, 0).addSecs((i * 37) % 86400);
                date.setValue(first.addDays(i % 9000).toString(QStringLiteral("yyyy/MM/dd ")) + time.toString(QStringLiteral("hh:mm:ss")));
                altitude.setValue(120.5 + i % 300);
                nombre.setValue(i % 20);
                records->Update();
            }
            built->CommitTrans();
            built->Close();
        }
        return db::OpenDatabase(path);
    }();
    return *base;
}

// The 100,000 rows read once in order through a forward-only recordset, every field's value.
void BM_ForwardOnlyRead100kWithDates(benchmark::State& state)
{
    db::Database& base = datedBase();
    qint64 dates = 0;
    for (auto _ : state) {
        db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT * FROM Relevés"), db::dbOpenForwardOnly);
        const int count = rows->FieldCount();
        std::vector<db::Field*> fields;
        for (int i = 0; i < count; ++i)
            fields.push_back(&rows->Fields(i));
        for (; !rows->IsEOF(); rows->MoveNext())
            for (db::Field* field : fields) {
                const QVariant value = field->Value();
                dates += value.typeId() == QMetaType::QDateTime;
                benchmark::DoNotOptimize(value);
            }
        rows->Close();
    }
    if (dates != qint64(state.iterations()) * kRows)
        state.SkipWithError("the dates were not read as moments");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ForwardOnlyRead100kWithDates)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file read by SQLite alone: one statement stepped through, each column taken as
// the program's values (numbers, texts; the date as its stored text).
void BM_ForwardOnlyRead100kWithDatesRawSqlite(benchmark::State& state)
{
    db::Database& base = datedBase();
    sqlite3* handle = openRawReader(base, state);
    if (!handle)
        return;
    qint64 rowsRead = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, "SELECT * FROM \"Relevés\"", -1, &statement, nullptr);
        auto text = [statement](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)), sqlite3_column_bytes(statement, column));
        };
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(QVariant(qlonglong(sqlite3_column_int64(statement, 0))));
            benchmark::DoNotOptimize(QVariant(text(1)));
            benchmark::DoNotOptimize(QVariant(text(2)));
            benchmark::DoNotOptimize(QVariant(sqlite3_column_double(statement, 3)));
            benchmark::DoNotOptimize(QVariant(qlonglong(sqlite3_column_int64(statement, 4))));
            ++rowsRead;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    if (rowsRead != qint64(state.iterations()) * kRows)
        state.SkipWithError("the rows were not all read");
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ForwardOnlyRead100kWithDatesRawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();


// One base of 100,000 rows and its taxa, shared by the reading benchmarks.
db::Database& sharedBase()
{
    static QTemporaryDir folder;
    static db::DatabasePtr base = [] {
        db::DatabasePtr built = buildBase(folder.filePath(QStringLiteral("read.obx")), kRows, true);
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

// The same once the planner has its statistics (runs after the one above: the base is shared).
void BM_DistinctRowTwoLeftJoinsFirstPageWithStatistics(benchmark::State& state)
{
    sharedBase().UpdateStatistics();
    BM_DistinctRowTwoLeftJoinsFirstPage(state);
}
BENCHMARK(BM_DistinctRowTwoLeftJoinsFirstPageWithStatistics)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same seeks as BM_Seek10kPrimaryKey/read_field:1 in SQLite alone, on the same file: one
// prepared statement reading the row by its key, and the field read. The two side by side give
// the layer's cost over the engine's.
void BM_Seek10kPrimaryKeyRawSqlite(benchmark::State& state)
{
    db::Database& base = sharedBase();
    sqlite3* handle = openRawReader(base, state);
    if (!handle)
        return;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, "SELECT * FROM \"Herbiers\" WHERE \"ID Herbiers\" = ?1", -1, &statement, nullptr);
    QRandomGenerator generator(7);
    std::vector<int> keys;
    for (int i = 0; i < 10000; ++i)
        keys.push_back(int(generator.bounded(kRows)) + 1);
    // The layer's connection has read these rows before: so does this one, once, untimed.
    for (int key : keys) {
        sqlite3_bind_int(statement, 1, key);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    bool found = true;
    for (auto _ : state) {
        for (int key : keys) {
            sqlite3_bind_int(statement, 1, key);
            found = sqlite3_step(statement) == SQLITE_ROW && found;
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                                       sqlite3_column_bytes(statement, 1)));
            sqlite3_reset(statement);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    if (!found)
        state.SkipWithError("a key was not found");
    state.SetItemsProcessed(state.iterations() * qint64(keys.size()));
}
BENCHMARK(BM_Seek10kPrimaryKeyRawSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rows added through a dynaset open on the whole table, 100 per dynaset opened, each Update
// committed on its own; the table holds 1,000 or 100,000 rows before. The rates should match.
void BM_DynasetAddNewUpdate(benchmark::State& state)
{
    static std::map<int, std::pair<std::unique_ptr<QTemporaryDir>, db::DatabasePtr>> bases;
    const int rows = int(state.range(0));
    auto& entry = bases[rows];
    if (!entry.second) {
        // Closed and opened again, so that the fixture's writes are in the file and no timed
        // write pays for moving them there.
        entry.first = std::make_unique<QTemporaryDir>();
        const QString path = entry.first->filePath(QStringLiteral("add.obx"));
        buildBase(path, rows, true)->Close();
        entry.second = db::OpenDatabase(path);
    }
    db::Database& base = *entry.second;
    static int next = 0; // names stay unique across runs on the same base
    for (auto _ : state) {
        db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("SELECT * FROM Herbiers"), db::dbOpenDynaset);
        db::Field& nom = records->Fields(QStringLiteral("Nom"));
        db::Field& individu = records->Fields(QStringLiteral("ID Individus"));
        for (int i = 0; i < 100; ++i, ++next) {
            records->AddNew();
            nom.setValue(QStringLiteral("Ajout %1").arg(next));
            individu.setValue(next);
            records->Update();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_DynasetAddNewUpdate)->Arg(1000)->Arg(100000)->ArgName("rows")->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Deleting one individual whose 100 identifications go with it, among 2,000 individuals and
// 200,000 identifications; indexed:0 is a base whose relation lacks the index on its foreign
// field (as bases were made before relations kept one).
void BM_CascadeDeleteOneIndividual(benchmark::State& state)
{
    const bool indexed = state.range(0) != 0;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cascade.obx"));
    db::DatabasePtr base = db::CreateDatabase(path);
    db::TableDefPtr people = base->CreateTableDef(QStringLiteral("Individus"));
    db::FieldPtr key = people->CreateField(QStringLiteral("ID Individus"), db::dbLong);
    key->setAttributes(db::dbAutoIncrField);
    people->AppendField(key);
    people->AppendField(people->CreateField(QStringLiteral("Nom"), db::dbText, 50));
    base->AppendTableDef(people);
    db::TableDefPtr names = base->CreateTableDef(QStringLiteral("Déterminations"));
    db::FieldPtr nameKey = names->CreateField(QStringLiteral("ID Déterminations"), db::dbLong);
    nameKey->setAttributes(db::dbAutoIncrField);
    names->AppendField(nameKey);
    names->AppendField(names->CreateField(QStringLiteral("ID Individus"), db::dbLong));
    names->AppendField(names->CreateField(QStringLiteral("Notes"), db::dbText, 255));
    base->AppendTableDef(names);
    db::RelationPtr relation = base->CreateRelation(QStringLiteral("IndividusDéterminations"), QStringLiteral("Individus"),
                                                    QStringLiteral("Déterminations"), db::dbRelationDeleteCascade);
    db::FieldPtr link = relation->CreateField(QStringLiteral("ID Individus"));
    link->setForeignName(QStringLiteral("ID Individus"));
    relation->AppendField(link);
    base->AppendRelation(relation);
    base->BeginTrans();
    {
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Individus"));
        for (int i = 0; i < 2000; ++i) {
            rows->AddNew();
            rows->Fields(1).setValue(QStringLiteral("Individu %1").arg(i));
            rows->Update();
        }
        db::RecordsetPtr children = base->OpenRecordset(QStringLiteral("Déterminations"));
        for (int i = 0; i < 200000; ++i) {
            children->AddNew();
            children->Fields(1).setValue(i % 2000 + 1);
            children->Fields(2).setValue(QStringLiteral("Déterminé sur le terrain"));
            children->Update();
        }
    }
    base->CommitTrans();
    if (!indexed) {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_exec(handle, "DROP INDEX \"_ombrel_fk_IndividusDéterminations\"", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("the relation's index was not found");
        sqlite3_close(handle);
    }
    int next = 1;
    for (auto _ : state)
        if (base->Execute(QStringLiteral("DELETE FROM Individus WHERE [ID Individus] = %1").arg(next++), db::dbFailOnError) != 1)
            state.SkipWithError("no individual deleted");
}
BENCHMARK(BM_CascadeDeleteOneIndividual)->Arg(0)->Arg(1)->ArgName("indexed")->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A table of 1,000,000 rows of five columns (a counter, two texts, a number, a date text),
// written in one transaction.
constexpr int kMillion = 1000000;

db::Database& millionBase()
{
    static QTemporaryDir folder;
    static db::DatabasePtr base = [] {
        db::DatabasePtr built = db::CreateDatabase(folder.filePath(QStringLiteral("million.obx")));
        db::TableDefPtr table = built->CreateTableDef(QStringLiteral("Grand"));
        db::FieldPtr key = table->CreateField(QStringLiteral("ID Grand"), db::dbLong);
        key->setAttributes(db::dbAutoIncrField);
        table->AppendField(key);
        table->AppendField(table->CreateField(QStringLiteral("Nom"), db::dbText, 50));
        table->AppendField(table->CreateField(QStringLiteral("Lieu"), db::dbText, 100));
        table->AppendField(table->CreateField(QStringLiteral("Altitude"), db::dbDouble));
        table->AppendField(table->CreateField(QStringLiteral("DateCreate"), db::dbText, 30));
        built->AppendTableDef(table);
        db::RecordsetPtr records = built->OpenRecordset(QStringLiteral("Grand"));
        db::Field& nom = records->Fields(QStringLiteral("Nom"));
        db::Field& lieu = records->Fields(QStringLiteral("Lieu"));
        db::Field& altitude = records->Fields(QStringLiteral("Altitude"));
        db::Field& created = records->Fields(QStringLiteral("DateCreate"));
        const QString stamp = QStringLiteral("2024/05/17 10:31:07");
        const QString place = QStringLiteral("Lisière de forêt, versant nord");
        built->BeginTrans();
        for (int i = 0; i < kMillion; ++i) {
            records->AddNew();
            nom.setValue(QStringLiteral("Échantillon %1").arg(i));
            lieu.setValue(place);
            altitude.setValue(120.5 + i % 300);
            created.setValue(stamp);
            records->Update();
        }
        built->CommitTrans();
        return built;
    }();
    return *base;
}

// Heap in use by the process, in bytes.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// The memory that MoveLast adds to a dynaset of 1,000,000 rows, per row.
void BM_DynasetMoveLastMemory1M(benchmark::State& state)
{
    db::Database& base = millionBase();
    double added = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT * FROM Grand ORDER BY [ID Grand]"), db::dbOpenDynaset);
        rows->MoveLast();
        added = heapInUse() - before;
        if (rows->RecordCount() != kMillion)
            state.SkipWithError("wrong count");
    }
    state.counters["bytes_per_row"] = added / kMillion;
    state.counters["MB_added"] = added / 1e6;
}
BENCHMARK(BM_DynasetMoveLastMemory1M)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The grid's page at row 900,000 of that dynaset: position, then 500 rows.
void BM_DynasetPageAt900k(benchmark::State& state)
{
    db::Database& base = millionBase();
    db::RecordsetPtr rows = base.OpenRecordset(QStringLiteral("SELECT * FROM Grand ORDER BY [ID Grand]"), db::dbOpenDynaset);
    rows->MoveLast();
    rows->MoveFirst();
    int at = 0;
    for (auto _ : state) {
        // A different page each time, so that no page is read from the recent ones.
        rows->setAbsolutePosition(900000 + (at++ % 100) * 500);
        const QList<QVariantList> page = rows->GetRows(500);
        if (page.size() != 500)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_DynasetPageAt900k)->Unit(benchmark::kMicrosecond)->UseRealTime();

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

// A benchmark that reports an error fails the run.
int main(int argc, char** argv)
{
    return benchsupport::runReportingErrors(argc, argv);
}
