// The structure editor's rename of a module on a base of OMBREL_BENCH_INDIVIDUALS
// individuals (100,000 by default; the base is made once and kept in the build folder's
// bench-bases) with four user modules of 20 fields, 200 stored queries and 50 entry
// templates naming the last of them, and a display expression naming its fields. The
// module is renamed back and forth: the name's checks, the link field of "Individus" and
// the display expression's references rewritten; the stored queries and templates are
// read by nothing here (the editor offers the rename only to a module without a table
// yet). Its table keeps the first name, so it goes between two names without a table.
// Then the display expression alone rewritten for a field's new caption. Beside each, in
// the same iteration, raw SQLite reading the module's structure row.

#include "db_scale_support.h"
#include "structure_bench_base.h"

#include "registry/module_registry.h"
#include "registry/properties.h"
#include "structure/expression_references.h"
#include "structure/structure_naming.h"
#include "structure/structure_properties.h"
#include "structure/structure_state.h"

namespace {

using structurebench::fieldName;
using structurebench::kFieldsPerModule;
using structurebench::kUserModules;
using structurebench::moduleName;

constexpr int kQueries = 200;
constexpr int kTemplates = 50;

const QString kRenamed = moduleName(kUserModules - 1);

QString displayExpression(const QString& module)
{
    QString expression;
    for (int f = 0; f < kFieldsPerModule; ++f)
        expression += QStringLiteral("{[%1.%2] }").arg(module, fieldName(f));
    return expression;
}

void makeBase(const QString& path, int n)
{
    structurebench::makeBase(path, n);
    for (int i = 0; i < kQueries; ++i)
        SetProperty(QStringLiteral("Individus"), QStringLiteral("Q%1").arg(i), QStringLiteral("Requête"),
                    QStringLiteral("Lieu\t\t%1.Mesure 1\r\nCode\t\tIndividus.Code\r\n").arg(kRenamed) + QChar(0x2013)
                        + QStringLiteral("\r\n\t%1.Mesure 2\tLike\tL*\r\n\tIndividus.Code\t=\t%2").arg(kRenamed).arg(i));
    for (int i = 0; i < kTemplates; ++i)
        SetProperty(QStringLiteral("Individus"), QStringLiteral("M%1").arg(i), QStringLiteral("Modèle"),
                    QStringLiteral("1-%1\r\n").arg(kRenamed) + QChar(0x2013)
                        + QStringLiteral("\r\n1-%1\tMesure 1\t%2").arg(kRenamed).arg(i));
    CloseBase();
}

// The base opened, the renamed module's display expression set; false (and the benchmark
// skipped) when the base does not open.
bool openBase(benchmark::State& state)
{
    static benchsupport::BenchFolder folder;
    const int n = dbscale::individualCount();
    const QString path = dbscale::keptBase(QStringLiteral("structure-naming"), n, [n](const QString& p) { makeBase(p, n); });
    if (!BaseContext::current().open(path)) {
        state.SkipWithError("the base did not open");
        return false;
    }
    const qint16 slot = ColAddin.Item(kRenamed);
    if (slot < 0) {
        state.SkipWithError("the module is missing");
        return false;
    }
    TabAddins[std::size_t(slot)].ChampsLabel = displayExpression(kRenamed);
    return true;
}

// Raw SQLite reading the module's structure row.
class StructureRowRead
{
public:
    explicit StructureRowRead(benchmark::State& state)
        : m_state(state), m_raw(MainDB()->Name()),
          m_read(m_raw.prepare("SELECT TextHelp FROM RVTableDefs WHERE Type='Addin' AND NomModule=?1")),
          m_module(kRenamed.toUtf8())
    {
    }
    ~StructureRowRead() { sqlite3_finalize(m_read); }
    StructureRowRead(const StructureRowRead&) = delete;
    StructureRowRead& operator=(const StructureRowRead&) = delete;

    void operator()()
    {
        sqlite3_bind_text(m_read, 1, m_module.constData(), int(m_module.size()), SQLITE_STATIC);
        if (sqlite3_step(m_read) != SQLITE_ROW)
            m_state.SkipWithError("the module's structure row is missing");
        sqlite3_reset(m_read);
    }

private:
    benchmark::State& m_state;
    dbscale::RawBase m_raw;
    sqlite3_stmt* m_read;
    QByteArray m_module;
};

void BM_RenameModule(benchmark::State& state)
{
    benchsupport::CountingMessages messages(desktop::vbOK);
    if (!openBase(state))
        return;
    structure::EditorState editor;
    editor.CurrentModule = kRenamed;
    structure::StructureProperties properties(editor);
    structure::StructureNaming naming(editor, properties);
    // Names without a table: the module's own table keeps its first name.
    const QString names[] = {QStringLiteral("Relevés B"), QStringLiteral("Relevés A")};
    QString first = names[1];
    naming.RenameModule(editor.CurrentModule, first);
    int turn = 0;
    {
        StructureRowRead read(state);
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            QString newName = names[turn];
            turn = 1 - turn;
            sides.iteration([&] { naming.RenameModule(editor.CurrentModule, newName); }, [&] { read(); });
            if (editor.CurrentModule != newName)
                state.SkipWithError("the rename was refused");
        }
    }
    CloseBase();
    if (messages.shown > 0)
        state.SkipWithError("a message was shown");
}
BENCHMARK(BM_RenameModule)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(500);

void BM_RenameFieldReferences(benchmark::State& state)
{
    benchsupport::CountingMessages messages(desktop::vbOK);
    if (!openBase(state))
        return;
    const QString captions[] = {fieldName(kFieldsPerModule - 1), QStringLiteral("Mesure finale")};
    int turn = 0;
    {
        StructureRowRead read(state);
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            const QString& former = captions[turn];
            const QString& newName = captions[1 - turn];
            turn = 1 - turn;
            sides.iteration([&] { structure::RenameReferences(kRenamed, former, newName); }, [&] { read(); });
        }
    }
    if (!TabAddins[std::size_t(ColAddin.Item(kRenamed))].ChampsLabel.contains(captions[turn]))
        state.SkipWithError("the expression was not rewritten");
    CloseBase();
    if (messages.shown > 0)
        state.SkipWithError("a message was shown");
}
BENCHMARK(BM_RenameFieldReferences)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
