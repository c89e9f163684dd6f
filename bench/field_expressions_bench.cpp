// Speed of the display text of one record on a base of 100,000 individuals, opened as the
// base context opens it: an expression of two references, one of them in an optional
// group, evaluated for records spread over the whole table. Field paths are resolved by
// the tests' tree read from the registry's field tabs, which answers from memory.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/field_expressions.h"
#include "registry/host_services.h"
#include "registry/module_loading.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "tests/registry/fake_field_paths.h"

namespace {

constexpr int kRows = 100000;

// A field of the individuals that the user added to the structure.
void addCodeField(db::Database& base)
{
    db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    rows->AddNew();
    const QVariantList values = {QStringLiteral("TabEdit"), 6, QStringLiteral("Code"), QStringLiteral("Individus"),
                                 QStringLiteral("Code"), QStringLiteral("3"), 0x2, QStringLiteral("User")};
    const char* names[] = {"Type", "Index", "Table", "NomModule", "NomObjet", "Version", "Flags", "ModuleConnexion"};
    for (int i = 0; i < values.size(); ++i)
        rows->Fields(QString::fromUtf8(names[i])).setValue(values[i]);
    rows->Update();
}

// The keys of the individuals, in the order they were added.
QList<qint32> fillIndividuals(db::Database& base)
{
    QList<qint32> keys;
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::Field& key = records->Fields(QStringLiteral("ID Individus"));
    db::Field& code = records->Fields(QStringLiteral("Code"));
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& dominance = records->Fields(QStringLiteral("Dominance"));
    for (int i = 0; i < kRows; ++i) {
        records->AddNew();
        keys.append(key.Value().toInt());
        // One record in ten has no code: its group vanishes.
        if (i % 10 != 0)
            code.setValue(QStringLiteral("IND-%1").arg(i, 6, 10, QLatin1Char('0')));
        type.setValue(QStringLiteral("Phanérophyte"));
        dominance.setValue(QStringLiteral("Abondant"));
        records->Update();
    }
    return keys;
}

struct BenchBase
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("individus.obx"));
    registrytest::FakeFieldPaths tree;
    QList<qint32> keys;

    BenchBase()
    {
        qputenv("OMBREL_CONFIG_DIR", folder.filePath(QStringLiteral("config")).toUtf8());
        QDir().mkpath(folder.filePath(QStringLiteral("addins")));
        SetAddinsFolder(folder.filePath(QStringLiteral("addins")));
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            addCodeField(*base);
            base->Close();
        }
        services::install<registry::FieldPathResolver>(&tree);
        BaseContext::current().open(path);
        keys = fillIndividuals(*MainDB());
    }
};

void BM_ResolveFieldExpression100kIndividuals(benchmark::State& state)
{
    static BenchBase bench;
    const QString module = QStringLiteral("Individus");
    const QString expression = QStringLiteral("[Individus.Type Biologique]{, [Individus.Code]}");
    qsizetype next = 0;
    qsizetype empty = 0;
    for (auto _ : state) {
        // Records far apart, so that no two in a row share a page.
        next = (next + 7919) % bench.keys.size();
        const QString label = ResolveFieldExpression(module, bench.keys.at(next), expression);
        if (label.isEmpty())
            ++empty;
        benchmark::DoNotOptimize(label);
    }
    if (empty > 0)
        state.SkipWithError("a record had no label");
}
BENCHMARK(BM_ResolveFieldExpression100kIndividuals)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    services::install<registry::FieldPathResolver>(nullptr);
    CloseBase();
    return 0;
}
