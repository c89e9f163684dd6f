// Speed of the plot-inventories module's current record on a table of 100,000
// inventories (or OMBREL_BENCH_INDIVIDUALS), the module loaded from the build's add-ins
// folder through the program's loader: setting IDcurrent (one seek on the primary key)
// and reading it back, 10,000 random keys per iteration, beside raw SQLite reading the
// same keys with one prepared statement. The time per key is the iteration's divided by
// 10,000: a time in milliseconds reads as tenths of microseconds per key.

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench_run.h"
#include "db_scale_support.h"

#include "contract/host_interface.h"
#include "parcelor/parcelor_module.h"
#include "platform/db/database.h"
#include "platform/plugins/plugin_loader.h"

namespace {

// The same keys serve both sides of every iteration, so the module and raw SQLite read the same
// rows in the same order.
constexpr int kKeys = 10000;

// A host that gives the module its database and answers nothing else.
class BenchHost : public Base
{
public:
    // The host holds a shared pointer to the base, so the base stays alive for as long as the host
    // does.
    explicit BenchHost(db::DatabasePtr base) : m_base(std::move(base)) {}
    std::shared_ptr<db::Database> mdbase() override { return m_base; }

private:
    db::DatabasePtr m_base;
};

// Builds the inventories table with a counter key and a primary index, then writes n rows. For i =
// 57, the row has individual 58, plot 18 (57 % 40 + 1) and X 14.25 (57 / 4), and its identifier is
// "P18-57". The benchmark draws keys from 1 to n, so it counts on the counter numbering these rows
// 1 to n.
void makeInventories(const QString& path, int n)
{
    db::DatabasePtr base = db::CreateDatabase(path);
    db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Inventaires"));
    db::FieldPtr key = table->CreateField(QStringLiteral("ID Inventaires"), db::dbLong);
    key->setAttributes(db::dbAutoIncrField);
    table->AppendField(key);
    table->AppendField(table->CreateField(QStringLiteral("ID Individus"), db::dbLong));
    table->AppendField(table->CreateField(QStringLiteral("ID Parcelle"), db::dbLong));
    table->AppendField(table->CreateField(QStringLiteral("X"), db::dbDouble));
    table->AppendField(table->CreateField(QStringLiteral("Identifiant"), db::dbText, 255));
    table->AppendField(table->CreateField(QStringLiteral("Date Inventaire"), db::dbText, 30));
    base->AppendTableDef(table);
    db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
    primary->setPrimary(true);
    primary->AppendField(primary->CreateField(QStringLiteral("ID Inventaires")));
    table->AppendIndex(primary);
    db::RecordsetPtr records = base->OpenRecordset(QStringLiteral("Inventaires"), db::dbOpenTable);
    // The field references are taken once and reused for every row, so no field is looked up by
    // name inside the loop.
    db::Field& individual = records->Fields(QStringLiteral("ID Individus"));
    db::Field& plot = records->Fields(QStringLiteral("ID Parcelle"));
    db::Field& x = records->Fields(QStringLiteral("X"));
    db::Field& identifier = records->Fields(QStringLiteral("Identifiant"));
    db::Field& date = records->Fields(QStringLiteral("Date Inventaire"));
    // One transaction around all n adds, since otherwise each Update commits on its own.
    base->BeginTrans();
    for (int i = 0; i < n; ++i) {
        records->AddNew();
        individual.setValue(i + 1);
        plot.setValue(i % 40 + 1);
        x.setValue(double(i % 100) / 4);
        identifier.setValue(QStringLiteral("P%1-%2").arg(i % 40 + 1).arg(i));
        date.setValue(QStringLiteral("2024/05/17"));
        records->Update();
    }
    base->CommitTrans();
    // Closed here because the benchmark opens the file again through its own handle.
    base->Close();
}

void BM_InventoryIDcurrentSetAndRead(benchmark::State& state)
{
    const int n = dbscale::individualCount();
    const QString path = dbscale::keptBase(QStringLiteral("inventaires"), n, [n](const QString& building) {
        makeInventories(building, n);
    });
    db::DatabasePtr base = db::OpenDatabase(path);
    BenchHost host(base);
    const plugins::PluginLoader loader(QStringLiteral(OMBREL_ADDINS_DIR));
    plugins::LoadResult loaded = loader.loadClass(QStringLiteral("Parcelor.Plugin"));
    // A class that cannot be loaded or connected skips the benchmark with the loader's reason, and
    // the error-counting reporter turns that into a failed run.
    if (!loaded) {
        state.SkipWithError(qPrintable(loaded.reason));
        return;
    }
    const plugins::ConnectResult connected = plugins::PluginLoader::connect(*loaded.plugin, &host);
    if (!connected) {
        state.SkipWithError(qPrintable(connected.reason));
        return;
    }
    // The cast is unchecked: it relies on the class loaded from the add-ins folder being a
    // parcelor::Parcelor.
    auto& module = static_cast<parcelor::Parcelor&>(*connected.module);
    // A table-type recordset, so that setIDcurrent seeks on the primary key.
    module.setRecordset(base->OpenRecordset(QStringLiteral("Inventaires"), db::dbOpenTable));

    // The fixed seed gives the same keys on every run. bounded(n) returns 0 to n-1 and the +1
    // moves that to 1 to n: with n = 100,000, a draw of 0 gives key 1 and a draw of 99,999 gives
    // key 100,000.
    QRandomGenerator generator(11);
    std::vector<int> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back(int(generator.bounded(n)) + 1);
    dbscale::RawBase raw(path);
    sqlite3_stmt* s = raw.prepare("SELECT \"ID Inventaires\" FROM \"Inventaires\" WHERE \"ID Inventaires\" = ?1");
    // Each key is and-ed into found, so a single miss keeps it false until the check after timing.
    bool found = true;
    {
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            // The first lambda measures the module and the second measures raw SQLite, both in the
            // same iteration.
            sides.iteration(
                [&] {
                    for (int key : keys) {
                        module.setIDcurrent(key);
                        // Reading IDcurrent back checks that the seek landed on the key that was
                        // set.
                        found = module.IDcurrent() == key && found;
                    }
                },
                [&] {
                    for (int key : keys) {
                        sqlite3_bind_int(s, 1, key);
                        found = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == key && found;
                        // Reset so that the next bind and step run the statement again from the
                        // start.
                        sqlite3_reset(s);
                    }
                });
        }
    }
    // The statement is finalized before the base is closed.
    sqlite3_finalize(s);
    if (!found)
        state.SkipWithError("a key was not found");
    // The module drops its recordset before Close, so it holds no recordset on a closed base.
    module.setRecordset(nullptr);
    base->Close();
}
// With UseManualTime, the reported time is the one set through the state's manual timing, not the
// wall clock of the loop.
BENCHMARK(BM_InventoryIDcurrentSetAndRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is made, so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Returns 1 when any benchmark skipped with an error, so the exit status shows the failure.
    const int status = benchsupport::runReportingErrors(argc, argv);
    return status;
}
