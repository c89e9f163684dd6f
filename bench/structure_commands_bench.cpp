// The structure editor's save on a base of OMBREL_BENCH_INDIVIDUALS individuals (100,000
// by default; the base is made once and kept in the build folder's bench-bases) with four
// user modules of 20 fields, the first of them holding one row per individual, and 200
// stored queries naming it. Each iteration, on a fresh copy of the base: a field of that
// module deleted and a new module added, then the save (the definitions brought up to
// date, every structure row written, the field's column and references purged). Beside
// it, on another copy, raw SQLite copying that module's table.

#include <QFile>

#include "db_scale_support.h"
#include "structure_bench_base.h"

#include "editing/fields.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/properties.h"
#include "registry/registry_accessors.h"
#include "registry/structure_purge.h"

namespace {

using structurebench::fieldName;
using structurebench::moduleName;

constexpr int kQueries = 200;
const QString kModule = moduleName(0);

void makeBase(const QString& path, int n)
{
    structurebench::makeBase(path, n);
    for (int i = 0; i < kQueries; ++i)
        SetProperty(QStringLiteral("Individus"), QStringLiteral("Q%1").arg(i), QStringLiteral("Requête"),
                    QStringLiteral("Lieu\t\t%1.Mesure 1\r\nCode\t\tIndividus.Code\r\n").arg(kModule) + QChar(0x2013)
                        + QStringLiteral("\r\n\t%1.Mesure 2\tLike\tL*\r\n\tIndividus.Code\t=\t%2").arg(kModule).arg(i));
    db::RecordsetPtr records = MainDB()->OpenRecordset(kModule, db::dbOpenTable);
    MainDB()->BeginTrans();
    for (int i = 0; i < n; ++i) {
        records->AddNew();
        records->Fields(QStringLiteral("ID Individus")).setValue(i + 1);
        for (int f = 0; f < 3; ++f)
            records->Fields(fieldName(f)).setValue(QStringLiteral("valeur %1").arg(i));
        records->Update();
    }
    MainDB()->CommitTrans();
    records.reset();
    CloseBase();
}

void copyTableRaw(const QString& path, benchmark::State& state)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    // The base's text columns compare as the layer's connection does.
    sqlite3_create_collation_v2(handle, "JETTEXT", SQLITE_UTF8, nullptr,
                                [](void*, int aLength, const void* a, int bLength, const void* b) {
                                    return QString::compare(QString::fromUtf8(static_cast<const char*>(a), aLength),
                                                            QString::fromUtf8(static_cast<const char*>(b), bLength),
                                                            Qt::CaseInsensitive);
                                },
                                nullptr);
    // The layer's triggers name every column, so the drop is measured as the table's copy
    // it amounts to.
    const QByteArray sql = QStringLiteral("CREATE TABLE \"raw copy\" AS SELECT * FROM \"%1\"").arg(kModule).toUtf8();
    if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(handle));
    sqlite3_close(handle);
}

void BM_DeleteFieldAddModuleSave(benchmark::State& state)
{
    benchsupport::CountingMessages messages(desktop::vbOK);
    static benchsupport::BenchFolder folder;
    const int n = dbscale::individualCount();
    const QString kept = dbscale::keptBase(QStringLiteral("structure-save"), n, [n](const QString& p) { makeBase(p, n); });
    const QString work = folder.file(QStringLiteral("save.obx"));
    const QString raw = folder.file(QStringLiteral("raw.obx"));
    {
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            QFile::remove(work);
            QFile::remove(raw);
            if (!QFile::copy(kept, work) || !QFile::copy(kept, raw) || !BaseContext::current().open(work)) {
                state.SkipWithError("the base copy did not open");
                break;
            }
            bool saved = false;
            // The editor's question counted the field's values.
            registry::NoteDeletionCount(kModule, fieldName(0),
                                        registry::ColumnValueCount(*MainDB(), kModule, fieldName(0)));
            sides.iteration(
                [&] {
                    ModuleTabEdition(kModule)->Remove(fieldName(0));
                    AddinInfo added;
                    added.NomModule = QStringLiteral("Module");
                    added.NomObjet = QStringLiteral("Nom Module");
                    added.ModuleConnexion = QStringLiteral("User");
                    added.Index = qint16(TabAddins.size());
                    added.TabEdit = std::make_shared<Cl_Editions>();
                    TabAddins.push_back(std::move(added));
                    SyncAllModuleDefs();
                    saved = ValidateStructure(true);
                },
                [&] { copyTableRaw(raw, state); });
            if (!saved || MainDB()->TableDefs(kModule).FindField(fieldName(0)))
                state.SkipWithError("the save did not go through");
            CloseBase();
        }
    }
    QFile::remove(work);
    QFile::remove(raw);
    if (messages.shown > 0)
        state.SkipWithError("a message was shown");
}
BENCHMARK(BM_DeleteFieldAddModuleSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
