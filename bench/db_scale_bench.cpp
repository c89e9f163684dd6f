// The database layer at the size of a large base (OMBREL_BENCH_INDIVIDUALS individuals,
// 100,000 by default; the base is made once and kept in the build folder), each path beside
// the same work in raw SQLite on the same file, in the same iteration, reported as x_raw:
// reading every row of a dynaset in order (updatable and read-only), the statistics of a
// query over the plain table and over two LEFT JOINs, a page far down a joined dynaset and
// the memory it keeps, 10,000 seeks on the key, and a table opened on its last row with
// its count; and two date columns read through a dynaset.

#include <malloc.h>

#include <QDateTime>
#include <QRandomGenerator>

#include <memory>

#include "bench_run.h"
#include "db_scale_support.h"
#include "editing/value_text.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "query/window/core/query_statistics.h"
#include "taxa_fixture.h"

namespace {

using dbscale::RawBase;
using dbscale::SideBySide;

using benchtaxa::addTaxa;
using benchtaxa::kTaxa;
constexpr int kColumns = 8;

// Individuals of eight columns (a counter key, a unique code, texts, numbers, a taxon) and
// 1,000 taxa whose first 50 are genera.
void makeBase(const QString& path, int n)
{
    db::DatabasePtr base = db::CreateDatabase(path);
    db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Individus"));
    db::FieldPtr key = table->CreateField(QStringLiteral("ID Individus"), db::dbLong);
    key->setAttributes(db::dbAutoIncrField);
    table->AppendField(key);
    table->AppendField(table->CreateField(QStringLiteral("Code"), db::dbText, 20));
    table->AppendField(table->CreateField(QStringLiteral("Nom"), db::dbText, 50));
    table->AppendField(table->CreateField(QStringLiteral("Type Biologique"), db::dbText, 50));
    table->AppendField(table->CreateField(QStringLiteral("Altitude"), db::dbDouble));
    table->AppendField(table->CreateField(QStringLiteral("Nombre"), db::dbLong));
    table->AppendField(table->CreateField(QStringLiteral("ID Taxons"), db::dbLong));
    table->AppendField(table->CreateField(QStringLiteral("DateCreate"), db::dbText, 30));
    base->AppendTableDef(table);
    db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
    primary->setPrimary(true);
    primary->AppendField(primary->CreateField(QStringLiteral("ID Individus")));
    table->AppendIndex(primary);
    db::IndexPtr code = table->CreateIndex(QStringLiteral("Code"));
    code->setUnique(true);
    code->AppendField(code->CreateField(QStringLiteral("Code")));
    table->AppendIndex(code);
    addTaxa(*base);
    const QStringList types{QStringLiteral("Phanérophyte"), QStringLiteral("Chaméphyte"), QStringLiteral("Hémicryptophyte"),
                            QStringLiteral("Géophyte"), QStringLiteral("Thérophyte"), QStringLiteral("Hydrophyte")};
    db::RecordsetPtr records = base->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::Field& codeField = records->Fields(QStringLiteral("Code"));
    db::Field& nom = records->Fields(QStringLiteral("Nom"));
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& altitude = records->Fields(QStringLiteral("Altitude"));
    db::Field& nombre = records->Fields(QStringLiteral("Nombre"));
    db::Field& taxon = records->Fields(QStringLiteral("ID Taxons"));
    db::Field& created = records->Fields(QStringLiteral("DateCreate"));
    base->BeginTrans();
    for (int i = 0; i < n; ++i) {
        records->AddNew();
        codeField.setValue(QStringLiteral("IND-%1").arg(i, 7, 10, QLatin1Char('0')));
        nom.setValue(QStringLiteral("Individu %1").arg(i % 5000));
        type.setValue(types.at(i % types.size()));
        altitude.setValue(120.5 + i % 3000);
        nombre.setValue(i % 20);
        // One row in ten without a taxon: the joins' NULLs.
        if (i % 10 != 0)
            taxon.setValue(int(quint32(i) * 7919u % kTaxa) + 1);
        created.setValue(QStringLiteral("2024/%1/%2 10:31:07").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
        records->Update();
    }
    base->CommitTrans();
    base->UpdateStatistics();
    base->Close();
}

struct Bases
{
    int n = dbscale::individualCount();
    QString path = dbscale::keptBase(QStringLiteral("db-individuals"), n, [this](const QString& p) { makeBase(p, n); });
    db::DatabasePtr base = db::OpenDatabase(path);
    RawBase raw{path};
};

Bases& bases()
{
    static Bases shared;
    return shared;
}

const QString kColumnsSql = QStringLiteral(
    "[Code], [Nom], [Type Biologique], [Altitude], [Nombre], [ID Taxons], [DateCreate] FROM Individus");
const char* const kRawColumnsSql =
    "SELECT \"ID Individus\", \"Code\", \"Nom\", \"Type Biologique\", \"Altitude\", \"Nombre\", \"ID Taxons\", "
    "\"DateCreate\" FROM \"Individus\"";

// The rows read one by one, each of the eight fields asked for, from a dynaset just opened
// (no MoveLast first). Also reports the same read of a read-only dynaset (its key as a
// computed column) as x_readonly, read in the same iteration.
void BM_DynasetReadInOrder(benchmark::State& state)
{
    Bases& b = bases();
    auto readAll = [&](const QString& sql, bool updatable) {
        db::RecordsetPtr rows = b.base->OpenRecordset(sql, db::dbOpenDynaset);
        if (rows->Updatable() != updatable)
            state.SkipWithError("not the kind of dynaset measured");
        int count = 0;
        while (!rows->IsEOF()) {
            for (int i = 0; i < kColumns; ++i)
                benchmark::DoNotOptimize(rows->Fields(i).Value());
            rows->MoveNext();
            ++count;
        }
        if (count != b.n)
            state.SkipWithError("wrong count");
    };
    double readOnly = 0;
    double updatable = 0;
    {
        SideBySide sides(state);
        for (auto _ : state) {
            sides.iteration(
                [&] {
                    updatable += dbscale::seconds([&] { readAll(QStringLiteral("SELECT [ID Individus], ") + kColumnsSql, true); });
                },
                [&] {
                    sqlite3_stmt* s = b.raw.prepare(kRawColumnsSql);
                    while (sqlite3_step(s) == SQLITE_ROW)
                        for (int i = 0; i < kColumns; ++i)
                            benchmark::DoNotOptimize(dbscale::rawValue(s, i));
                    sqlite3_finalize(s);
                });
            readOnly += dbscale::seconds([&] { readAll(QStringLiteral("SELECT [ID Individus] * 1 AS [N], ") + kColumnsSql, false); });
        }
    }
    state.counters["x_readonly"] = readOnly > 0 ? updatable / readOnly : 0;
}
BENCHMARK(BM_DynasetReadInOrder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Two date columns of as many rows: the day of a field visit (ten years of days, each day
// many times) and a stamp of the last change, a different moment on every row.
void makeDatesBase(const QString& path, int n)
{
    db::DatabasePtr base = db::CreateDatabase(path);
    db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Relevés"));
    db::FieldPtr key = table->CreateField(QStringLiteral("ID Relevés"), db::dbLong);
    key->setAttributes(db::dbAutoIncrField);
    table->AppendField(key);
    table->AppendField(table->CreateField(QStringLiteral("Date Relevé"), db::dbDate));
    table->AppendField(table->CreateField(QStringLiteral("DateModify"), db::dbDate));
    base->AppendTableDef(table);
    db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Relevés"), db::dbOpenTable);
    db::Field& day = rows->Fields(QStringLiteral("Date Relevé"));
    db::Field& modified = rows->Fields(QStringLiteral("DateModify"));
    const QDateTime start(QDate(2000, 1, 1), QTime(8, 0), Qt::UTC);
    base->BeginTrans();
    for (int i = 0; i < n; ++i) {
        rows->AddNew();
        day.setValue(start.addDays(i % 3650).toString(QStringLiteral("yyyy/MM/dd 00:00:00")));
        modified.setValue(start.addSecs(qint64(i) * 317).toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
        rows->Update();
    }
    base->CommitTrans();
    base->Close();
}

// The two date columns of every row read in order through a dynaset, each value as the
// program gets it (a moment); raw: the same rows stepped by SQLite, the texts taken.
void BM_DateColumnsReadInOrder(benchmark::State& state)
{
    const int n = dbscale::individualCount();
    const QString path = dbscale::keptBase(QStringLiteral("db-dates"), n, [n](const QString& p) { makeDatesBase(p, n); });
    db::DatabasePtr base = db::OpenDatabase(path);
    RawBase raw(path);
    SideBySide sides(state);
    for (auto _ : state) {
        sides.iteration(
            [&] {
                db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("SELECT [Date Relevé], DateModify FROM Relevés"), db::dbOpenDynaset);
                int count = 0;
                for (; !rows->IsEOF(); rows->MoveNext(), ++count)
                    if (rows->Fields(0).Value().typeId() != QMetaType::QDateTime || rows->Fields(1).Value().typeId() != QMetaType::QDateTime)
                        state.SkipWithError("a date read as no moment");
                if (count != n)
                    state.SkipWithError("wrong count");
            },
            [&] {
                sqlite3_stmt* s = raw.prepare("SELECT \"Date Relevé\", \"DateModify\" FROM \"Relevés\"");
                while (sqlite3_step(s) == SQLITE_ROW)
                    for (int i = 0; i < 2; ++i)
                        benchmark::DoNotOptimize(dbscale::rawValue(s, i));
                sqlite3_finalize(s);
            });
    }
}
BENCHMARK(BM_DateColumnsReadInOrder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Distinct values of each column counted as the query window counts them, over rows read
// by raw SQLite: the same work without the layer.
query::QueryStatistics rawStatistics(const RawBase& raw, const char* sql)
{
    sqlite3_stmt* s = raw.prepare(sql);
    const int columns = sqlite3_column_count(s);
    std::vector<query::DistinctTexts> seen(static_cast<size_t>(columns));
    query::QueryStatistics statistics;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++statistics.rows;
        for (int i = 0; i < columns; ++i)
            seen[size_t(i)].insert(editing::ValueText(dbscale::rawValue(s, i)).toCaseFolded());
    }
    sqlite3_finalize(s);
    for (int i = 0; i < columns; ++i)
        statistics.columns.push_back({QString(), seen[size_t(i)].size()});
    return statistics;
}

void statistics(benchmark::State& state, const QString& sql, const char* rawSql)
{
    Bases& b = bases();
    double peak = 0;
    double rawPeak = 0;
    double added = 0;
    double rawAdded = 0;
    {
        SideBySide sides(state);
        for (auto _ : state) {
            query::QueryStatistics layer;
            query::QueryStatistics raw;
            sides.iteration(
                [&] {
                    const double start = dbscale::resetPeakMemory();
                    db::RecordsetPtr rows = b.base->OpenRecordset(sql, db::dbOpenDynaset);
                    layer = query::CountDistinctValues(rows.get(), b.n);
                    peak = std::max(peak, dbscale::peakMemoryMB());
                    added = std::max(added, dbscale::peakMemoryMB() - start);
                },
                [&] {
                    const double start = dbscale::resetPeakMemory();
                    raw = rawStatistics(b.raw, rawSql);
                    rawPeak = std::max(rawPeak, dbscale::peakMemoryMB());
                    rawAdded = std::max(rawAdded, dbscale::peakMemoryMB() - start);
                });
            if (raw.rows != b.n || layer.columns.size() != raw.columns.size())
                state.SkipWithError("the statistics differ");
            for (size_t i = 0; i < raw.columns.size() && i < layer.columns.size(); ++i)
                if (raw.columns[i].distinct != layer.columns[i].distinct)
                    state.SkipWithError("the statistics differ");
        }
    }
    state.counters["peak_MB"] = peak;
    state.counters["raw_peak_MB"] = rawPeak;
    state.counters["added_MB"] = added;
    state.counters["raw_added_MB"] = rawAdded;
}

// The query window's "Statistiques" over the eight columns of the plain table.
void BM_StatisticsPlainTable(benchmark::State& state)
{
    statistics(state, QStringLiteral("SELECT [ID Individus], ") + kColumnsSql, kRawColumnsSql);
}
BENCHMARK(BM_StatisticsPlainTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

const QString kJoinSql = QStringLiteral(
    "SELECT [Individus].[ID Individus], [Individus].[Code], [T].[Nom Complet], [G].[Taxon] "
    "FROM ((Individus LEFT JOIN [Taxons] AS [T] ON [Individus].[ID Taxons]=[T].[ID Taxons]) "
    "LEFT JOIN [Taxons] AS [G] ON [T].[ID Genre]=[G].[ID Taxons]) ORDER BY [Individus].[ID Individus]");
const char* const kRawJoinSql =
    "SELECT I.\"ID Individus\", I.\"Code\", T.\"Nom Complet\", G.\"Taxon\" FROM \"Individus\" AS I "
    "LEFT JOIN \"Taxons\" AS T ON I.\"ID Taxons\" = T.\"ID Taxons\" LEFT JOIN \"Taxons\" AS G ON T.\"ID Genre\" = "
    "G.\"ID Taxons\" ORDER BY I.\"ID Individus\"";

// The statistics of four columns of two LEFT JOINs. Both report the process's peak memory
// meanwhile, the raw path's beside it, and what each added to the memory in use when it
// began: the path run second finds what the first left (SQLite's page cache among it).
void BM_StatisticsTwoJoins(benchmark::State& state)
{
    statistics(state, kJoinSql, kRawJoinSql);
}
BENCHMARK(BM_StatisticsTwoJoins)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// A dynaset over the two joins opened, row nine tenths down stood on, then 500 rows read;
// bytes_per_row: the heap the dynaset holds afterwards, per row passed.
void BM_JoinedPageFarDown(benchmark::State& state)
{
    Bases& b = bases();
    const int at = b.n / 10 * 9;
    double kept = 0;
    {
        SideBySide sides(state);
        for (auto _ : state) {
            sides.iteration(
                [&] {
                    const double before = heapInUse();
                    db::RecordsetPtr rows = b.base->OpenRecordset(kJoinSql, db::dbOpenDynaset);
                    rows->setAbsolutePosition(at);
                    const QList<QVariantList> page = rows->GetRows(500);
                    if (page.size() != 500 || page.front().at(0).toInt() != at + 1)
                        state.SkipWithError("wrong page");
                    kept = (heapInUse() - before) / at;
                },
                [&] {
                    sqlite3_stmt* s = b.raw.prepare(kRawJoinSql);
                    for (int i = 0; i < at; ++i)
                        sqlite3_step(s);
                    QList<QVariantList> page;
                    while (page.size() < 500 && sqlite3_step(s) == SQLITE_ROW) {
                        QVariantList values;
                        for (int i = 0; i < 4; ++i)
                            values.append(dbscale::rawValue(s, i));
                        page.append(values);
                    }
                    benchmark::DoNotOptimize(page);
                    sqlite3_finalize(s);
                });
        }
    }
    state.counters["bytes_per_row"] = kept;
}
BENCHMARK(BM_JoinedPageFarDown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// 10,000 random keys sought on the primary key of a table-type recordset, a field read each
// time; raw: the row read by its key with one prepared statement.
void BM_Seek10kKeys(benchmark::State& state)
{
    Bases& b = bases();
    db::RecordsetPtr rows = b.base->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    rows->setIndex(QStringLiteral("PrimaryKey"));
    QRandomGenerator generator(7);
    std::vector<int> keys;
    for (int i = 0; i < 10000; ++i)
        keys.push_back(int(generator.bounded(b.n)) + 1);
    QList<QVariantList> layerKeys;
    for (int key : keys)
        layerKeys.append(QVariantList{key});
    sqlite3_stmt* s = b.raw.prepare("SELECT * FROM \"Individus\" WHERE \"ID Individus\" = ?1");
    bool found = true;
    {
        SideBySide sides(state);
        for (auto _ : state) {
            sides.iteration(
                [&] {
                    for (const QVariantList& key : layerKeys) {
                        rows->Seek(QStringLiteral("="), key);
                        found = !rows->NoMatch() && found;
                        benchmark::DoNotOptimize(rows->Fields(1).Value());
                    }
                },
                [&] {
                    for (int key : keys) {
                        sqlite3_bind_int(s, 1, key);
                        found = sqlite3_step(s) == SQLITE_ROW && found;
                        benchmark::DoNotOptimize(dbscale::rawValue(s, 1));
                        sqlite3_reset(s);
                    }
                });
        }
    }
    sqlite3_finalize(s);
    if (!found)
        state.SkipWithError("a key was not found");
}
BENCHMARK(BM_Seek10kKeys)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A table-type recordset opened on the individuals and stood on its last row, its count read,
// as the opening of a base does for each module; raw: the last key and count(*).
void BM_TableOpenLastAndCount(benchmark::State& state)
{
    Bases& b = bases();
    SideBySide sides(state);
    for (auto _ : state) {
        sides.iteration(
            [&] {
                db::RecordsetPtr rows = b.base->OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
                rows->MoveLast();
                if (rows->Fields(0).Value().toInt() != b.n || rows->RecordCount() != b.n)
                    state.SkipWithError("not on the last row");
            },
            [&] {
                sqlite3_stmt* s = b.raw.prepare("SELECT * FROM \"Individus\" ORDER BY rowid DESC LIMIT 1");
                sqlite3_step(s);
                benchmark::DoNotOptimize(dbscale::rawValue(s, 1));
                sqlite3_finalize(s);
                s = b.raw.prepare("SELECT count(*) FROM \"Individus\"");
                sqlite3_step(s);
                benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
                sqlite3_finalize(s);
            });
    }
}
BENCHMARK(BM_TableOpenLastAndCount)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

// A benchmark that reports an error fails the run.
int main(int argc, char** argv)
{
    return benchsupport::runReportingErrors(argc, argv);
}
