// The structure editor's setter on a base of OMBREL_BENCH_INDIVIDUALS individuals (100,000
// by default; the base is made once and kept in the build folder's bench-bases) with six
// modules, four of them user modules of 20 fields: a flag of the last field of such a
// module set and cleared in turn, each call a real write recorded in the change record.
// Beside it, in the same iteration, raw SQLite reading that field's flags from its
// structure row.

#include "db_scale_support.h"
#include "structure_bench_base.h"

#include "contract/variant.h"
#include "structure/structure_properties.h"
#include "structure/structure_state.h"

namespace {

using structurebench::fieldName;
using structurebench::kFieldsPerModule;
using structurebench::kUserModules;
using structurebench::moduleName;

void makeBase(const QString& path, int n)
{
    structurebench::makeBase(path, n);
    CloseBase();
}

void BM_SetFlagOfAField(benchmark::State& state)
{
    static benchsupport::BenchFolder folder;
    const int n = dbscale::individualCount();
    const QString path = dbscale::keptBase(QStringLiteral("structure-properties"), n, [n](const QString& p) { makeBase(p, n); });
    benchsupport::CountingMessages messages(desktop::vbOK);
    if (!BaseContext::current().open(path)) {
        state.SkipWithError("the base did not open");
        return;
    }
    structure::EditorState editor;
    editor.CurrentModule = moduleName(kUserModules - 1);
    editor.CurrentField = fieldName(kFieldsPerModule - 1);
    int saveStates = 0;
    structure::StructureProperties properties(editor, {{}, [&](bool) { ++saveStates; }, {}});
    bool unique = false;
    {
        dbscale::RawBase raw(path);
        sqlite3_stmt* read = raw.prepare(
            "SELECT Flags FROM RVTableDefs WHERE Type='TabEdit' AND NomModule=?1 AND \"Table\"=?2");
        const QByteArray module = editor.CurrentModule.toUtf8();
        const QByteArray field = editor.CurrentField.toUtf8();
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            unique = !unique;
            sides.iteration([&] { properties.SetStructureProperty(QStringLiteral("ChampUnique"), Variant(unique)); },
                            [&] {
                                sqlite3_bind_text(read, 1, module.constData(), int(module.size()), SQLITE_STATIC);
                                sqlite3_bind_text(read, 2, field.constData(), int(field.size()), SQLITE_STATIC);
                                if (sqlite3_step(read) != SQLITE_ROW)
                                    state.SkipWithError("the field's structure row is missing");
                                sqlite3_reset(read);
                            });
        }
        sqlite3_finalize(read);
    }
    if (saveStates != int(state.iterations()))
        state.SkipWithError("a write did not count");
    CloseBase();
    if (messages.shown > 0)
        state.SkipWithError("the opening showed a message");
}
BENCHMARK(BM_SetFlagOfAField)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
