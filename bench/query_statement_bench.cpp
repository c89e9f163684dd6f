// Speed of the query's statement builder on a base of 100,000 individuals, each with one
// identification, and a user module "Herbiers" of 30,000 records linked from the
// individuals. Measured: building the statement of six columns over the three tables
// with two conditions and running it through a dynaset (the record count, then the first
// 500 rows); and building alone a statement of 20 columns and 40 conditions.

#include "bench_support.h"

#include <memory>

#include "editing/field.h"
#include "platform/db/database.h"
#include "query/components/core/field_paths.h"
#include "query/window/core/query_definition.h"
#include "registry/host_services.h"
#include "registry/structure_table.h"

namespace {

// Builds one base, on first use, and shares it between both benchmarks through bench(), so it is
// created and filled once per run and stays open as the main base. The structure rows declare the
// Herbiers user module and link Individus to it. FieldPaths then loads the fields reachable from
// Individus, and columns and conditions name them by dotted paths. The first benchmark rebuilds
// its definition in each iteration and runs it. The second builds its definition once and times
// only SQLStatement.
constexpr int kIndividuals = 100000;
constexpr int kHerbiers = 30000;

// All three tables are filled inside one transaction that is committed only at the end.
void fillBase(db::Database& base)
{
    base.BeginTrans();
    db::RecordsetPtr taxa = base.OpenRecordset(QStringLiteral("Taxons"), db::dbOpenTable);
    taxa->AddNew();
    taxa->Fields(QStringLiteral("Taxon")).setValue(QStringLiteral("Quercus"));
    taxa->Fields(QStringLiteral("Nom Complet")).setValue(QStringLiteral("Quercus"));
    // The taxon's id is read between AddNew and Update, and every identification below points to
    // this one taxon.
    const qint32 taxon = taxa->Fields(QStringLiteral("ID Taxons")).Value().toInt();
    taxa->Update();
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    for (int i = 1; i <= kIndividuals; ++i) {
        records->AddNew();
        records->Fields(QStringLiteral("Type Biologique")).setValue(QStringLiteral("Phanérophyte"));
        // Dominance cycles through "1" to "5", so the condition Dominance = 2 below keeps one
        // individual in five.
        records->Fields(QStringLiteral("Dominance")).setValue(QString::number(i % 5 + 1));
        records->Fields(QStringLiteral("Remarque")).setValue(QStringLiteral("Relevé %1").arg(i % 97));
        records->Fields(QStringLiteral("ID Déterminations")).setValue(i); // the identification added below under the same number
        // i % kHerbiers + 1 spans 1 to 30,000: i = 29,999 gives 30,000 and i = 30,000 gives 1.
        // Each herbier number is used by three or four individuals.
        records->Fields(QStringLiteral("ID Herbiers")).setValue(i % kHerbiers + 1);
        records->Update();
    }
    db::RecordsetPtr identifications = base.OpenRecordset(QStringLiteral("Déterminations"), db::dbOpenTable);
    for (int i = 1; i <= kIndividuals; ++i) {
        identifications->AddNew();
        identifications->Fields(QStringLiteral("ID Individus")).setValue(i);
        identifications->Fields(QStringLiteral("ID Taxons")).setValue(taxon);
        identifications->Fields(QStringLiteral("ID Déterminateur")).setValue(1);
        // The day i % 28 + 1 stays within 1 to 28, so every month gets a valid date.
        identifications->Fields(QStringLiteral("Date Détermination")).setValue(QStringLiteral("2005/03/%1").arg(i % 28 + 1));
        identifications->Fields(QStringLiteral("Notes")).setValue(QStringLiteral("Note %1").arg(i % 300));
        identifications->Update();
    }
    db::RecordsetPtr herbiers = base.OpenRecordset(QStringLiteral("Herbiers"), db::dbOpenTable);
    for (int i = 1; i <= kHerbiers; ++i) {
        herbiers->AddNew();
        herbiers->Fields(QStringLiteral("ID Individus")).setValue(i);
        herbiers->Fields(QStringLiteral("Numéro")).setValue(QString::number(i));
        // Herbier i is placed in "Salle" i % 40, giving 40 names from "Salle 0" to "Salle 39".
        herbiers->Fields(QStringLiteral("Lieu")).setValue(QStringLiteral("Salle %1").arg(i % 40));
        herbiers->Update();
    }
    base.CommitTrans();
}

// Holds the shared base file and the field paths loaded from it. The paths stay valid only while
// the base is open as the main base.
struct Bench
{
    benchsupport::BenchFolder folder;
    QString path = folder.file(QStringLiteral("individus.obx"));
    query::FieldPaths paths;

    // The structure rows are written through a separate handle that is closed at the end of the
    // inner block, before the same file is opened as the main base.
    Bench()
    {
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
            const QString herbiers = QStringLiteral("Herbiers");
            benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), 2, herbiers, herbiers, QStringLiteral("Herbier"),
                                                  QStringLiteral("1.0"), 0, QStringLiteral("User")});
            benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Numéro"), herbiers,
                                                  QStringLiteral("Numéro"), QStringLiteral("3"), 0, QStringLiteral("User")});
            benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 1, QStringLiteral("Lieu"), herbiers,
                                                  QStringLiteral("Lieu"), QStringLiteral("3"), 0, QStringLiteral("User")});
            benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 6, QStringLiteral("Remarque"),
                                                  QStringLiteral("Individus"), QStringLiteral("Remarque"),
                                                  QStringLiteral("3"), 0, QStringLiteral("User")});
            // This row's fifth entry, "Herbier", is the step the column paths use as
            // Individus.Herbier. Its last entry names the Herbiers module.
            benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 7, QStringLiteral("ID Herbiers"),
                                                  QStringLiteral("Individus"), QStringLiteral("Herbier"),
                                                  QStringLiteral("17"), 0, herbiers});
            base->Close();
        }
        BaseContext::current().open(path);
        fillBase(*MainDB());
        MainDB()->UpdateStatistics();
        // The paths are loaded only after the base is filled and open, so they see the structure
        // rows written above.
        paths.LoadStructure(QStringLiteral("Individus"));
        paths.setNomModule(QStringLiteral("Individus"));
    }
};

std::unique_ptr<Bench> theBench;

// Makes the Bench on its first call and returns the same one afterwards.
Bench& bench()
{
    if (!theBench)
        theBench = std::make_unique<Bench>();
    return *theBench;
}

// Turns a dotted path into its key, then into the field's class id. A path that resolves to no
// field gives 0 instead of failing.
qint32 node(query::FieldPaths& paths, const char* path)
{
    const std::shared_ptr<Cl_Edition> field = paths.ClasseFromPath(paths.KeyFromPath(QString::fromUtf8(path)));
    return field ? field->Idclasse() : 0;
}

// Each column takes the last segment of its path as its name: "Individus.Herbier.Lieu" becomes
// "Lieu". Only the first column is sorted, in ascending order.
void sixColumns(query::QueryDefinition& query, query::FieldPaths& paths)
{
    const char* columns[] = {"Individus.Remarque",
                             "Individus.Dominance",
                             "Individus.Taxon courant.Date Détermination",
                             "Individus.Taxon courant.Notes",
                             "Individus.Herbier.Numéro",
                             "Individus.Herbier.Lieu"};
    for (const char* column : columns)
        query.Columns().push_back({QString::fromUtf8(column).section(QLatin1Char('.'), -1), QString(), node(paths, column)});
    query.Columns()[0].sort = QStringLiteral("Croissant");
}

// Building and running: the record count, then the first 500 rows.
void BM_BuildAndRunSixColumns(benchmark::State& state)
{
    Bench& b = bench();
    int count = 0;
    for (auto _ : state) {
        query::QueryDefinition query(b.paths);
        query.QueryModule = QStringLiteral("Individus");
        sixColumns(query, b.paths);
        query.AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Dominance"), QStringLiteral("="),
                           QStringLiteral("2"));
        query.AddCondition(QString(), QStringLiteral("ET"), QStringLiteral("Individus.Herbier.Lieu"),
                           QStringLiteral("LIKE"), QStringLiteral("Salle 1*"));
        // MoveLast comes before RecordCount so the count covers the whole result. MoveFirst then
        // returns to the start to read the first 500 rows.
        db::RecordsetPtr rows = MainDB()->OpenRecordset(query.SQLStatement(), db::dbOpenDynaset);
        rows->MoveLast();
        count = rows->RecordCount();
        rows->MoveFirst();
        for (int i = 0; i < 500 && !rows->IsEOF(); ++i, rows->MoveNext()) {
            for (int c = 0; c < 8; ++c)
                benchmark::DoNotOptimize(rows->Fields(c).Value());
        }
    }
    state.counters["rows"] = count;
    // The count kept is the one from the last iteration. A zero count marks the run as failed, so
    // an empty join is not timed as a success.
    if (count == 0)
        state.SkipWithError("the statement found nothing");
}
BENCHMARK(BM_BuildAndRunSixColumns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Building alone: 20 columns and 40 conditions, ten of them below others.
void BM_BuildTwentyColumnsFortyConditions(benchmark::State& state)
{
    Bench& b = bench();
    query::QueryDefinition query(b.paths);
    query.QueryModule = QStringLiteral("Individus");
    const std::vector<query::FieldPaths::Node>& nodes = b.paths.Nodes();
    // Takes the first nodes that have a field, a parent and a non-empty field list, stopping at
    // 20. A smaller structure yields fewer columns, and the counter below reports how many were
    // taken.
    for (std::size_t i = 0; i < nodes.size() && query.Columns().size() < 20; ++i) {
        if (nodes[i].field && nodes[i].parent >= 0 && !b.paths.ChampsFromPath(nodes[i].key).isEmpty())
            query.Columns().push_back({QStringLiteral("Colonne %1").arg(i), QString(), nodes[i].field->Idclasse()});
    }
    QString parent;
    for (int i = 0; i < 40; ++i) {
        // Conditions with i % 4 == 3 go under the key of the last one with i % 4 == 0, for example
        // 3 under 0 and 39 under 36, which nests ten of them. Odd i uses OU and even i uses ET.
        // Multiples of 3 test Notes and the others test Remarque.
        const QString key = query.AddCondition(i % 4 == 3 ? parent : QString(), i % 2 ? QStringLiteral("OU") : QStringLiteral("ET"),
                                               i % 3 ? QStringLiteral("Individus.Remarque")
                                                     : QStringLiteral("Individus.Taxon courant.Notes"),
                                               QStringLiteral("LIKE"), QStringLiteral("Note %1").arg(i));
        if (i % 4 == 0)
            parent = key;
    }
    // Only SQLStatement is timed here, because the definition above is built once before the loop.
    qsizetype length = 0;
    for (auto _ : state)
        length = query.SQLStatement().size();
    state.counters["columns"] = double(query.Columns().size());
    if (length == 0)
        state.SkipWithError("no statement");
}
BENCHMARK(BM_BuildTwentyColumnsFortyConditions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
