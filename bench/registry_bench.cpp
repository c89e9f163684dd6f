// Speed of the module registry's steps of opening a base whose individuals table holds
// 100,000 rows with a unique field: the base closed and opened again, the structure
// table opened, the module rows loaded, the modules connected, synchronised and written
// back, their tables verified and opened, and the last base written to the settings
// file. The tables already stand as their modules want them, so no index is rebuilt.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "registry/identifications_module.h"
#include "registry/individuals_module.h"
#include "registry/ini_file.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/properties.h"
#include "registry/structure_table.h"

namespace {

constexpr int kRows = 100000;

// A message during the opening means the base is not in the state measured.
class CountingMessages : public desktop::MessagePresenter
{
public:
    int shown = 0;
    int showMessage(const desktop::MessageRequest&) override { return ++shown, desktop::vbOK; }
    QString showInput(const desktop::InputRequest&) override { return QString(); }
};

void makePropertiesTable(db::Database& base)
{
    struct Column
    {
        const char* name;
        int type;
        int size;
    };
    const Column columns[] = {{"ID Prop", db::dbLong, 0},    {"Objet", db::dbText, 50},      {"Module", db::dbText, 30},
                              {"Nom", db::dbText, 100},      {"Value", db::dbMemo, 0},       {"DateCreate", db::dbText, 30},
                              {"DateModify", db::dbText, 30}};
    db::TableDefPtr table = base.CreateTableDef(QStringLiteral("Propriétés"));
    for (const Column& c : columns) {
        db::FieldPtr field = table->CreateField(QString::fromUtf8(c.name), c.type, c.size);
        if (c.type == db::dbLong)
            field->setAttributes(db::dbAutoIncrField);
        table->AppendField(field);
    }
    base.AppendTableDef(table);
    db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
    primary->setPrimary(true);
    primary->AppendField(primary->CreateField(QStringLiteral("ID Prop")));
    table->AppendIndex(primary);
    db::IndexPtr unique = table->CreateIndex(QStringLiteral("Unique"));
    unique->setUnique(true);
    for (const char* name : {"Objet", "Module", "Nom"})
        unique->AppendField(unique->CreateField(QString::fromUtf8(name)));
    table->AppendIndex(unique);
}

// A unique field of the individuals that the user added to the structure.
void addCodeField(db::Database& base)
{
    db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    rows->AddNew();
    const QVariantList values = {"TabEdit", 6, "Code", "Individus", "Code", "3", 0x2 | 0x8000, "User"};
    const char* names[] = {"Type", "Index", "Table", "NomModule", "NomObjet", "Version", "Flags", "ModuleConnexion"};
    for (int i = 0; i < values.size(); ++i)
        rows->Fields(QString::fromUtf8(names[i])).setValue(values[i]);
    rows->Update();
}

void fillIndividuals(db::Database& base)
{
    db::RecordsetPtr records = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
    db::Field& code = records->Fields(QStringLiteral("Code"));
    db::Field& type = records->Fields(QStringLiteral("Type Biologique"));
    db::Field& dominance = records->Fields(QStringLiteral("Dominance"));
    db::Field& stamp = records->Fields(QStringLiteral("DateCreate"));
    for (int i = 0; i < kRows; ++i) {
        records->AddNew();
        code.setValue(QStringLiteral("IND-%1").arg(i, 6, 10, QLatin1Char('0')));
        type.setValue(QStringLiteral("Phanérophyte"));
        dominance.setValue(QString::number(i % 5 + 1));
        stamp.setValue(QStringLiteral("2024/05/17 10:31:07"));
        records->Update();
    }
}

// The main window's part around the registry's steps: the shared objects it creates.
struct OpenBase
{
    std::shared_ptr<Cl_Individu> individus;
    std::shared_ptr<CL_Identification> identifications;
};

// Closes the open base and opens the file again with the registry's steps.
bool openBase(const QString& path, OpenBase& objects)
{
    CloseBase();
    objects = OpenBase{std::make_shared<Cl_Individu>(), std::make_shared<CL_Identification>()};
    const db::DatabasePtr base = db::OpenDatabase(path);
    SetMainDB(base);
    SetBuiltinModules(objects.individus, objects.identifications);
    registry::OpenStructure(*base);
    LoadAddinDefs();
    ConnectAddins();
    SyncAllModuleDefs();
    ValidateStructure(false);
    LoadModules(true);
    if (ColAddin.Count() == 0)
        return false;
    WriteINI(QStringLiteral("Général.DefaultBase"), path);
    return true;
}

struct BenchBase
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("individus.obx"));
    OpenBase objects;

    BenchBase()
    {
        qputenv("OMBREL_CONFIG_DIR", folder.filePath(QStringLiteral("config")).toUtf8());
        QDir().mkpath(folder.filePath(QStringLiteral("addins")));
        SetAddinsFolder(folder.filePath(QStringLiteral("addins")));
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            makePropertiesTable(*base);
            registry::OpenStructure(*base);
            addCodeField(*base);
            base->Close();
        }
        openBase(path, objects);
        fillIndividuals(*MainDB());
    }
};

void BM_RegistryOpening100kIndividuals(benchmark::State& state)
{
    static BenchBase bench;
    CountingMessages messages;
    desktop::MessagePresenter* previous = desktop::setPresenter(&messages);
    for (auto _ : state) {
        if (!openBase(bench.path, bench.objects))
            state.SkipWithError("no module after the opening");
    }
    desktop::setPresenter(previous);
    if (messages.shown > 0)
        state.SkipWithError("the opening showed a message");
    if (MainDB()->TableDefs(QStringLiteral("Individus")).RecordCount() != kRows)
        state.SkipWithError("the individuals are not all there");
}
BENCHMARK(BM_RegistryOpening100kIndividuals)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseBase();
    return 0;
}
