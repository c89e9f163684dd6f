// Speed of renaming and deleting a descriptor of a list field: a module table of 100,000
// rows, 10,000 of which hold the descriptor, in a single-list column and in a check-list
// column. Each change, the descriptor row and every rewritten record, is one transaction.

#include "bench_support.h"

#include <QTemporaryDir>

#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "registry/descriptor_upkeep.h"
#include "registry/host_services.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "session/properties_table.h"

namespace {

constexpr int kRows = 100000;
// The 100,000 rows and the names of their table and of its two list columns; the rows where i % 10
// is 0 hold the descriptor, 10,000 of them, which is the kRows / 10 the checks below expect.
const QString kTable = QStringLiteral("Etats");
const QString kSingle = QStringLiteral("Etat");
const QString kChecks = QStringLiteral("Defauts");

// A fresh base in a temporary folder, set as the main base, with the table filled and both columns
// given the same descriptor list; the folder is declared first, so it is removed only after the
// base member is gone.
struct DescriptorBase
{
    QTemporaryDir folder;
    db::DatabasePtr base;

    DescriptorBase()
    {
        base = db::CreateDatabase(folder.filePath(QStringLiteral("descriptors.obx")));
        BaseContext::current(); // owns the properties recordset of the base named below
        SetMainDB(base);
        session::EnsurePropertiesTable(*base);
        db::TableDefPtr table = base->CreateTableDef(kTable);
        // The auto-incremented long key, made the table's primary and unique index.
        db::FieldPtr key = table->CreateField(QStringLiteral("ID Etats"), db::dbLong);
        key->setAttributes(db::dbAutoIncrField);
        table->AppendField(key);
        db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
        primary->setPrimary(true);
        primary->setUnique(true);
        primary->AppendField(primary->CreateField(QStringLiteral("ID Etats")));
        table->AppendField(table->CreateField(kSingle, db::dbText, 50));
        table->AppendField(table->CreateField(kChecks, db::dbText, 200));
        table->AppendField(table->CreateField(QStringLiteral("DateModify"), db::dbText, 30));
        table->AppendIndex(primary);
        base->AppendTableDef(table);
        // All 100,000 additions go into one transaction.
        base->BeginTrans();
        db::RecordsetPtr rows = base->OpenRecordset(kTable, db::dbOpenTable);
        for (int i = 0; i < kRows; ++i) {
            const bool holds = i % 10 == 0;
            rows->AddNew();
            rows->Fields(kSingle).setValue(holds ? QStringLiteral("Bon") : QStringLiteral("Moyen %1").arg(i % 7));
            // In the check-list column, "Bon" stands between "Mauvais" and "Bonne", and the other
            // rows hold "Bonne", which begins with "Bon" but must not count, so the element counts
            // can come out at exactly 10,000.
            rows->Fields(kChecks).setValue(holds ? QStringLiteral("Mauvais;Bon;Bonne")
                                                 : QStringLiteral("Bonne;Moyen %1").arg(i % 7));
            rows->Fields(QStringLiteral("DateModify")).setValue(QStringLiteral("2000/01/01 00:00:00"));
            rows->Update();
        }
        rows->Close();
        base->CommitTrans();
        // The list has 10 items, "Mauvais;Bon;Bonne;Moyen 0" through "Moyen 6", which covers every
        // value the rows were given, since i % 7 runs from 0 to 6.
        QString list = QStringLiteral("Mauvais;Bon;Bonne");
        for (int i = 0; i < 7; ++i)
            list += QStringLiteral(";Moyen %1").arg(i);
        SetProperty(kTable, kSingle, QStringLiteral("Descripteur"), list);
        SetProperty(kTable, kChecks, QStringLiteral("Descripteur"), list);
    }
    // The base is closed in the body, before the members, the base and then the folder, are
    // destroyed.
    ~DescriptorBase() { CloseBase(); }
};

// Renames "Bon" (and back on the next run), or deletes it.
void change(benchmark::State& state, const QString& column, bool checkList, bool remove)
{
    // Made in the first iteration with the timing paused, then kept, so each later iteration works
    // on what the one before left.
    std::unique_ptr<DescriptorBase> bench;
    bool renamed = false;
    for (auto _ : state) {
        if (!bench) {
            state.PauseTiming();
            bench = std::make_unique<DescriptorBase>();
            state.ResumeTiming();
        }
        // With three iterations the value goes Bon to Correct, back to Bon, and to Correct again;
        // deletion passes an empty new value.
        const QString old = renamed ? QStringLiteral("Correct") : QStringLiteral("Bon");
        const QString now = remove ? QString() : (renamed ? QStringLiteral("Bon") : QStringLiteral("Correct"));
        QString error;
        if (!registry::ReplaceCheckDescripteur(kTable, column, old, now, checkList, QStringLiteral("Mauvais;Bonne"),
                                               error))
            state.SkipWithError(error.toStdString().c_str());
        renamed = !renamed;
    }
    // After the loop the layer counts the rows still holding the value: "Bon" after a deletion,
    // where 0 is expected; "Correct" after renames, where three iterations leave 10,000 and an
    // even number would leave 0.
    const std::optional<qint64> left =
        registry::CountSQLRecords(kTable, column, remove ? QStringLiteral("Bon") : QStringLiteral("Correct"),
                                  registry::ReferenceKind::Element);
    if (!left || *left != (remove || state.iterations() % 2 == 0 ? 0 : kRows / 10))
        state.SkipWithError("the records were not all rewritten");
}

void BM_RenameDescriptorSingleList100k(benchmark::State& state) { change(state, kSingle, false, false); }
BENCHMARK(BM_RenameDescriptorSingleList100k)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenameDescriptorCheckList100k(benchmark::State& state) { change(state, kChecks, true, false); }
BENCHMARK(BM_RenameDescriptorCheckList100k)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteDescriptorSingleList100k(benchmark::State& state) { change(state, kSingle, false, true); }
// Deletion runs once: a second iteration would look for "Correct", which no row holds.
BENCHMARK(BM_DeleteDescriptorSingleList100k)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteDescriptorCheckList100k(benchmark::State& state) { change(state, kChecks, true, true); }
BENCHMARK(BM_DeleteDescriptorCheckList100k)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// The records that hold the descriptor among other items, counted.
void BM_CountDescriptorCheckList100k(benchmark::State& state)
{
    // Built outside the loop, so the filling is not timed; counting leaves the rows as they are,
    // so every iteration must find 10,000.
    DescriptorBase bench;
    for (auto _ : state) {
        if (registry::CountSQLRecords(kTable, kChecks, QStringLiteral("Bon"), registry::ReferenceKind::Element)
                .value_or(0)
            != kRows / 10)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_CountDescriptorCheckList100k)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
