// Speed of the opening of a base whose individuals table holds 100,000 rows with a unique
// field, as the base context runs it: the base closed and opened again, the shared models
// and the structure and properties tables opened, the module rows loaded, the modules
// connected, synchronised and written back, their tables verified and opened, and the
// last base written to the settings file. The tables already stand as their modules want
// them, so no index is rebuilt. Four user modules link to each other and to the
// individuals, with taxon, locality and botanist fields; the opening is measured without
// and with the main window's module-and-field tree, which the module loading fills, and
// the tree's load is measured alone; and, on a base of its own, with the program's three
// plug-in modules connected.

#include <QApplication>
#include <QTreeWidget>

#include "bench_support.h"

#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "query/components/module_field_tree.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/structure_table.h"

namespace {

constexpr int kRows = 100000;

// A unique field of the individuals that the user added to the structure.
void addCodeField(db::Database& base)
{
    db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 6, QStringLiteral("Code"), QStringLiteral("Individus"),
                                          QStringLiteral("Code"), QStringLiteral("3"), 0x2 | 0x8000, QStringLiteral("User")});
}

// User modules that link to each other (a cycle among them) and from the individuals,
// with taxon, locality and botanist fields.
void addLinkedModules(db::Database& base)
{
    db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    const QString user = QStringLiteral("User");
    const auto module = [&](int index, const QString& name) {
        benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), index, name, name, name, QStringLiteral("1.0"), 0, user});
    };
    const auto field = [&](int index, const QString& owner, const QString& column, const QString& caption, int type,
                           const QString& connexion) {
        benchsupport::addStructureRow(
            *rows, {QStringLiteral("TabEdit"), index, column, owner, caption, QString::number(type), 0, connexion});
    };
    // Not "Herbiers", which the herbarium plug-in's module takes.
    const QString recoltes = QStringLiteral("Récoltes");
    const QString releves = QStringLiteral("Relevés");
    const QString photos = QStringLiteral("Photos");
    const QString mesures = QStringLiteral("Mesures");
    module(2, recoltes);
    module(3, releves);
    module(4, photos);
    module(5, mesures);
    field(7, QStringLiteral("Individus"), QStringLiteral("ID Récoltes"), QStringLiteral("Récolte"), ct_lsliens, recoltes);
    field(0, recoltes, QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte, user);
    field(1, recoltes, QStringLiteral("ID Taxons"), QStringLiteral("Taxon"), ct_lstaxons, user);
    field(2, recoltes, QStringLiteral("ID Localités"), QStringLiteral("Localité"), ct_lslocalites, user);
    field(3, recoltes, QStringLiteral("ID Relevés"), QStringLiteral("Relevé"), ct_lsliens, releves);
    field(0, releves, QStringLiteral("Remarque"), QStringLiteral("Remarque"), ct_texte, user);
    field(1, releves, QStringLiteral("ID Localités"), QStringLiteral("Localité"), ct_lslocalites, user);
    field(2, releves, QStringLiteral("ID Collecteurs"), QStringLiteral("Observateur"), ct_lsbotanistes, user);
    field(3, releves, QStringLiteral("ID Récoltes"), QStringLiteral("Récolte"), ct_lsliens, recoltes);
    field(0, photos, QStringLiteral("Fichier"), QStringLiteral("Fichier"), ct_image, user);
    field(1, photos, QStringLiteral("ID Récoltes"), QStringLiteral("Récolte"), ct_lsliens, recoltes);
    field(2, photos, QStringLiteral("ID Taxons"), QStringLiteral("Taxon"), ct_lstaxons, user);
    field(0, mesures, QStringLiteral("Hauteur"), QStringLiteral("Hauteur"), ct_double, user);
    field(1, mesures, QStringLiteral("ID Relevés"), QStringLiteral("Relevé"), ct_lsliens, releves);
    field(2, mesures, QStringLiteral("ID Photos"), QStringLiteral("Photo"), ct_lsliens, photos);
}

// The tree's definitions, with the entry tabs that the taxa and the localities will give
// it (twelve and nine fields), which their models do not make yet.
std::shared_ptr<Cl_Editions> definitionsWithEntryTabs(Cl_Edition& field)
{
    const int count = field.ctype() == ct_lstaxons ? 12 : field.ctype() == ct_lslocalites ? 9 : 0;
    if (count == 0)
        return query::RegistryDefinitionTab(field);
    auto tab = std::make_shared<Cl_Editions>();
    tab->ModeEdit = 2;
    for (int i = 0; i < count; ++i)
        tab->Add(QStringLiteral("Champ %1").arg(i), ct_texte, Variant::missing(), QString(), QStringLiteral("Colonne %1").arg(i));
    return tab;
}

// The main window's tree, installed as the registry's field path resolver.
struct MainFieldTree
{
    CbModule tree;
    ModuleTreeResolver resolver{tree};
    services::Installed<registry::FieldPathResolver> installed{&resolver};

    MainFieldTree() { tree.Paths().setTabSource(definitionsWithEntryTabs); }
};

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

// Closes the open base and opens the file again through the base context.
bool openBase(const QString& path)
{
    return BaseContext::current().open(path);
}

// A base of its own, opened with an empty add-ins folder, or with the program's own
// (beside the benchmark), whose three plug-in modules then connect at every opening.
struct BenchBase
{
    benchsupport::BenchFolder folder;
    QString path;
    QString addins;

    explicit BenchBase(bool withPlugins)
        : path(folder.file(QStringLiteral("individus.obx"))),
          addins(withPlugins ? QString() : folder.file(QStringLiteral("addins")))
    {
        {
            const db::DatabasePtr base = db::CreateDatabase(path);
            registry::OpenStructure(*base);
            addCodeField(*base);
            addLinkedModules(*base);
            base->Close();
        }
        open();
        // In one transaction: the rows' own commits would make the fixture the longest part
        // of the run.
        MainDB()->BeginTrans();
        fillIndividuals(*MainDB());
        MainDB()->CommitTrans();
    }

    bool open() const
    {
        SetAddinsFolder(addins);
        return openBase(path);
    }
};

// One base for the benchmarks of this file without plug-ins, and one with them.
BenchBase& benchBase()
{
    static BenchBase bench(false);
    return bench;
}

BenchBase& pluginsBase()
{
    static BenchBase bench(true);
    return bench;
}

// Opens the base again and again. A message during the opening means the base is not in
// the state measured.
void measureOpenings(benchmark::State& state, const BenchBase& bench = benchBase())
{
    benchsupport::CountingMessages messages(desktop::vbOK);
    for (auto _ : state) {
        if (!bench.open())
            state.SkipWithError("no module after the opening");
    }
    if (messages.shown > 0)
        state.SkipWithError("the opening showed a message");
    if (MainDB()->TableDefs(QStringLiteral("Individus")).RecordCount() != kRows)
        state.SkipWithError("the individuals are not all there");
}

void BM_Opening100kIndividuals(benchmark::State& state)
{
    measureOpenings(state);
}
BENCHMARK(BM_Opening100kIndividuals)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same opening with the main window's tree, which the module loading fills.
void BM_Opening100kIndividualsWithFieldTree(benchmark::State& state)
{
    benchBase();
    MainFieldTree main;
    measureOpenings(state);
    if (main.tree.TreeView1()->topLevelItemCount() != int(TabAddins.size()))
        state.SkipWithError("the tree does not hold every module");
    state.counters["nodes"] = main.tree.Count();
}
BENCHMARK(BM_Opening100kIndividualsWithFieldTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tree's load alone, over every module of the open base.
void BM_FieldTreeOverEveryModule(benchmark::State& state)
{
    MainFieldTree main;
    if (!benchBase().open())
        state.SkipWithError("no module after the opening");
    for (auto _ : state)
        main.tree.LoadStructure(QStringLiteral("Individus"), false);
    state.counters["nodes"] = main.tree.Count();
}
BENCHMARK(BM_FieldTreeOverEveryModule)->Unit(benchmark::kMillisecond)->UseRealTime();

// The opening as the program runs it, with the herbarium, photograph and inventory
// plug-ins of its add-ins folder connected twice and their tables verified.
void BM_Opening100kIndividualsWithPlugins(benchmark::State& state)
{
    const BenchBase& bench = pluginsBase();
    measureOpenings(state, bench);
    for (const char* module : {"Images", "Herbiers", "Inventaires"}) {
        if (ColAddin.Item(QString::fromLatin1(module)) < 2)
            state.SkipWithError("a plug-in module is missing");
    }
}
BENCHMARK(BM_Opening100kIndividualsWithPlugins)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks<QApplication>(argc, argv);
}
