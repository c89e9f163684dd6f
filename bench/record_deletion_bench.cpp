// Speed of deleting records with their dependants, of editing floating selections, and of
// saving the structure after a large user module was deleted. The base holds 100,000
// individuals, a module "Relevés" of one record per individual and a module "Mesures"
// of one record under each survey.

#include "bench_support.h"

#include <QTemporaryDir>

#include <memory>

#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/desktop/message_service.h"
#include "registry/field_definitions.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/module_tables.h"
#include "registry/properties.h"
#include "registry/record_deletion.h"
#include "registry/selections.h"
#include "registry/structure_purge.h"
#include "registry/structure_table.h"
#include "session/base_context.h"
#include "session/properties_table.h"

namespace {

// Each of the three tables gets this many rows. Individual i, survey i and measure i are all
// filled in the same loop position i.
constexpr int kRows = 100000;
// Records deleted per run. Run 1 deletes identifiers 1 to 1000, run 2 deletes 1001 to 2000, and so
// on. The 100,000 rows therefore allow at most 100 runs.
constexpr int kChosen = 1000;
const QString kSurveys = QStringLiteral("Relevés");
const QString kMeasures = QStringLiteral("Mesures");

// Answers every message with its first button and counts them.
class AnsweringMessages : public desktop::MessagePresenter
{
public:
    // Incremented by every showMessage call.
    int shown = 0;
    int showMessage(const desktop::MessageRequest& request) override
    {
        ++shown;
        // Returns the answer of the request's first button. A request with no buttons gets vbOK,
        // the default of value(0, ...).
        return desktop::answersOf(request.buttons()).value(0, desktop::vbOK);
    }
    // Every input request is answered with an empty QString.
    QString showInput(const desktop::InputRequest&) override { return QString(); }
};

// The structure of the three modules, the registry read from it, their tables made.
void makeModules(db::Database& base)
{
    // The structure and properties tables are opened before any structure row is written.
    registry::OpenStructure(base);
    session::EnsurePropertiesTable(base);
    {
        db::RecordsetPtr rows = base.OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        const QString user = QStringLiteral("User");
        // Index 0 is Individus, 1 is Relevés and 2 is Mesures. This matches the order in which
        // TabAddins is rebuilt below.
        benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), 0, QStringLiteral("Individus"), QStringLiteral("Individus"), QStringLiteral("Individu"), QStringLiteral("1"), 0, QString()});
        benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), 1, kSurveys, kSurveys, QStringLiteral("Relevé"), QStringLiteral("1"), 0x2, user});
        benchsupport::addStructureRow(*rows, {QStringLiteral("Addin"), 2, kMeasures, kMeasures, QStringLiteral("Mesure"), QStringLiteral("1"), 0x2, user});
        benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Code"), QStringLiteral("Individus"), QStringLiteral("Code"), QStringLiteral("3"), 0, QStringLiteral("Individus")});
        // Gives Individus a field "ID Relevés" connected to Relevés. fill() sets it to i for
        // individual i.
        benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 1, QStringLiteral("ID ") + kSurveys, QStringLiteral("Individus"), QStringLiteral("Relevé"), QStringLiteral("17"), 0x2, kSurveys});
        benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Lieu"), kSurveys, QStringLiteral("Lieu"), QStringLiteral("3"), 0x2, kSurveys});
        benchsupport::addStructureRow(*rows, {QStringLiteral("TabEdit"), 0, QStringLiteral("Valeur"), kMeasures, QStringLiteral("Valeur"), QStringLiteral("3"), 0x2, kMeasures});
    }
    // Cleared so that the three slots pushed next take Index 0, 1 and 2, the values
    // CreateModuleTable is called with.
    TabAddins.clear();
    for (const QString& name : {QStringLiteral("Individus"), kSurveys, kMeasures}) {
        AddinInfo slot;
        slot.NomModule = name;
        slot.Index = qint16(TabAddins.size());
        // Individus gets an empty connexion. The two user modules get "User", as in their
        // structure rows.
        slot.ModuleConnexion = name == QStringLiteral("Individus") ? QString() : QStringLiteral("User");
        slot.TabEdit = CloneTabEdition(LoadTabEdition(name, false));
        TabAddins.push_back(std::move(slot));
    }
    // Rebuilt once all three slots are in TabAddins and before any module table is made.
    RebuildColAddin();
    // The bound of 3 must match the three names pushed above.
    for (qint16 slot = 0; slot < 3; ++slot)
        CreateModuleTable(slot);
}

void fill(db::Database& base)
{
    // All 300,000 inserts run in one transaction, committed after the third table is filled.
    base.BeginTrans();
    {
        db::RecordsetPtr individus = base.OpenRecordset(QStringLiteral("Individus"), db::dbOpenTable);
        for (int i = 1; i <= kRows; ++i) {
            individus->AddNew();
            individus->Fields(QStringLiteral("Code")).setValue(QStringLiteral("IND-%1").arg(i));
            individus->Fields(QStringLiteral("ID ") + kSurveys).setValue(i);
            individus->Update();
        }
        db::RecordsetPtr surveys = base.OpenRecordset(kSurveys, db::dbOpenTable);
        for (int i = 1; i <= kRows; ++i) {
            surveys->AddNew();
            surveys->Fields(QStringLiteral("ID Individus")).setValue(i);
            surveys->Fields(QStringLiteral("Lieu")).setValue(QStringLiteral("Lisière"));
            surveys->Update();
        }
        db::RecordsetPtr measures = base.OpenRecordset(kMeasures, db::dbOpenTable);
        for (int i = 1; i <= kRows; ++i) {
            measures->AddNew();
            measures->Fields(QStringLiteral("ID Individus")).setValue(i);
            // KeyParent joins a number and the module name. For i = 42 it is "42-Relevés".
            measures->Fields(QStringLiteral("KeyParent")).setValue(QString::number(i) + QLatin1Char('-') + kSurveys);
            // Values run from 0 to 96. For example, i = 100 gives "3".
            measures->Fields(QStringLiteral("Valeur")).setValue(QString::number(i % 97));
            measures->Update();
        }
    }
    base.CommitTrans();
}

struct DeletionBase
{
    // Declared before base, so the folder is built first and destroyed after base. The database
    // file lives in this temporary folder.
    QTemporaryDir folder;
    db::DatabasePtr base;

    DeletionBase()
    {
        // The main base is set before makeModules runs. LoadTabEdition, RebuildColAddin and
        // CreateModuleTable take no base argument.
        base = db::CreateDatabase(folder.filePath(QStringLiteral("deletion.obx")));
        BaseContext::current(); // owns the properties recordset of the base named below
        SetMainDB(base);
        makeModules(*base);
        fill(*base);
    }
    // CloseBase runs in the destructor body, which executes before the members, including the
    // temporary folder, are destroyed.
    ~DeletionBase() { CloseBase(); }
};

// Builds the comma-separated identifiers first to first + count − 1. For example, (1, 3) gives
// "1,2,3".
QString identifiers(int first, int count)
{
    QStringList ids;
    for (int i = first; i < first + count; ++i)
        ids.append(QString::number(i));
    return ids.join(QLatin1Char(','));
}

// Each run deletes the next 1,000 records of the module, so every run finds its records.
void deleteChosen(benchmark::State& state, const QString& module, qint64 expected)
{
    // A fresh 100,000-row base is built before the timed loop, so its cost is not measured.
    DeletionBase bench;
    AnsweringMessages messages;
    // install returns the presenter it replaces. That presenter is put back after the loop, so
    // later benchmarks do not see this one.
    desktop::MessagePresenter* previous = services::install<desktop::MessagePresenter>(&messages);
    int first = 1;
    for (auto _ : state) {
        if (!DeleteRecords(module, identifiers(first, kChosen), false))
            state.SkipWithError("nothing deleted");
        first += kChosen;
    }
    services::install<desktop::MessagePresenter>(previous);
    // The count is read after timing ends. With 1,000 expected deletions per run and 5 runs,
    // 95,000 measures must remain.
    const qint64 left = bench.base->TableDefs(kMeasures).RecordCount();
    if (left != kRows - expected * state.iterations())
        state.SkipWithError("the dependants were not all deleted");
}

void BM_DeleteRecords1kIndividuals(benchmark::State& state)
{
    // Each individual owns exactly one measure through "ID Individus", so deleting 1,000
    // individuals must remove 1,000 measures.
    deleteChosen(state, QStringLiteral("Individus"), kChosen);
}
// The iteration count is fixed because each run consumes the next 1,000 identifiers.
BENCHMARK(BM_DeleteRecords1kIndividuals)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteRecords1kParentsWithChildren(benchmark::State& state)
{
    // Each survey has exactly one measure under it through KeyParent.
    deleteChosen(state, kSurveys, kChosen);
}
BENCHMARK(BM_DeleteRecords1kParentsWithChildren)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectionListEdit100k(benchmark::State& state)
{
    const QString list = identifiers(1, kRows);
    // Runs from 50,000 to 149,999. It shares 50,001 identifiers (50,000 to 100,000) with list; the
    // other 49,999 are absent from it.
    const QString ids = identifiers(kRows / 2, kRows);
    const qint16 mode = qint16(state.range(0));
    for (auto _ : state) {
        // The 100,000-id list is copied inside the timed loop, so every run edits the same input.
        QString edited = list;
        SelectionListEdit(ids, edited, mode);
        benchmark::DoNotOptimize(edited);
    }
}
BENCHMARK(BM_SelectionListEdit100k)->DenseRange(0, 4)->ArgName("mode")->Unit(benchmark::kMillisecond)->UseRealTime();

// The user module of 100,000 surveys deleted in the structure editor, named by 200 stored
// queries and 100 entry templates, then the structure saved.
void BM_PurgeModuleOf100kRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Each run builds its own base while timing is paused, because the run deletes a module
        // from it.
        auto bench = std::make_unique<DeletionBase>();
        for (int i = 0; i < 200; ++i)
            SetProperty(QStringLiteral("Individus"), QStringLiteral("Q%1").arg(i), QStringLiteral("Requête"),
                        QStringLiteral("Lieu\t\tRelevés.Lieu\r\nCode\t\tIndividus.Code\r\nV\t\tMesures.Valeur")
                            + QChar(0x2013) + QStringLiteral("\r\n\tRelevés.Lieu\tLike\tL*\r\n\tIndividus.Code\t=\t%1").arg(i));
        for (int i = 0; i < 100; ++i)
            SetProperty(QStringLiteral("Individus"), QStringLiteral("M%1").arg(i), QStringLiteral("Modèle"),
                        QStringLiteral("1-Relevés;1-Mesures\r\n") + QChar(0x2013)
                            + QStringLiteral("\r\n1-Relevés\tLieu\tL\r\n1-Mesures\tValeur\t%1").arg(i));
        // The editor's question counted the module's records.
        const QString deleted = TabAddins[1].NomModule;
        // The record count is read before the slot is erased, while TabAddins[1] is still Relevés.
        registry::NoteDeletionCount(deleted, QString(), bench->base->TableDefs(deleted).RecordCount());
        // Erasing slot 1 shifts Mesures from index 2 to 1. The loop below rewrites every Index to
        // match its position.
        TabAddins.erase(TabAddins.begin() + 1);
        for (std::size_t slot = 0; slot < TabAddins.size(); ++slot)
            TabAddins[slot].Index = qint16(slot);
        // Only ValidateStructure is timed.
        state.ResumeTiming();
        if (!ValidateStructure(true))
            state.SkipWithError("the structure was not saved");
        if (state.error_occurred())
            break;
        state.PauseTiming();
        // Timing is paused here so that the check and the base's destruction are not measured.
        if (bench->base->FindTableDef(kSurveys))
            state.SkipWithError("the module's table is still there");
        bench.reset();
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PurgeModuleOf100kRows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
