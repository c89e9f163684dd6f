// The structure export of a structure table of 2,000 rows, each with an icon of 4 KB:
// the new base written under a temporary name, its table, fields and indexes made, every
// row copied, the file renamed into place. Beside it, in the same iteration, raw SQLite
// making a new file and copying the same table into it with one INSERT ... SELECT.

#include <QFile>

#include "bench_support.h"
#include "db_scale_support.h"

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/structure_table.h"
#include "structure/structure_export.h"

namespace {

// Rows come in groups of 20, with the first of each group an "Addin" row: rows 0, 20, 40 and so on
// give 100 module rows and 1,900 field rows.
constexpr int kRows = 2000;

void makeBase(const QString& path)
{
    const db::DatabasePtr base = db::CreateDatabase(path);
    registry::OpenStructure(*base);
    db::RecordsetPtr rows = base->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
    QByteArray icon(4096, '\0');
    base->BeginTrans();
    for (int i = 0; i < kRows; ++i) {
        // The icon is refilled from b and i for each row, so each row stores different bytes in
        // the range 0 to 250: row 0 starts 0, 31, 62 and row 1 starts 1, 32, 63.
        for (int b = 0; b < icon.size(); ++b)
            icon[b] = char((b * 31 + i) % 251);
        const bool module = i % 20 == 0;
        rows->AddNew();
        rows->Fields(QStringLiteral("Type")).setValue(module ? QStringLiteral("Addin") : QStringLiteral("TabEdit"));
        // Index runs from 0 to 19 within a group, and i / 20 names the module: row 45 is in
        // "Module 2" at index 5.
        rows->Fields(QStringLiteral("Index")).setValue(i % 20);
        rows->Fields(QStringLiteral("Table")).setValue(QStringLiteral("Champ %1").arg(i));
        rows->Fields(QStringLiteral("NomModule")).setValue(QStringLiteral("Module %1").arg(i / 20));
        rows->Fields(QStringLiteral("NomObjet")).setValue(QStringLiteral("Champ %1").arg(i));
        rows->Fields(QStringLiteral("Version")).setValue(QStringLiteral("1"));
        rows->Fields(QStringLiteral("Flags")).setValue(2);
        rows->Fields(QStringLiteral("ModuleConnexion")).setValue(QStringLiteral("User"));
        rows->Fields(QStringLiteral("Icon")).setValue(icon);
        rows->Update();
    }
    base->CommitTrans();
    base->Close();
}

void copyRaw(const QString& source, const QString& target, benchmark::State& state)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(target.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The base's text columns compare as the layer's connection does.
    sqlite3_create_collation_v2(handle, "JETTEXT", SQLITE_UTF8, nullptr,
                                [](void*, int aLength, const void* a, int bLength, const void* b) {
                                    return db::compareText(QString::fromUtf8(static_cast<const char*>(a), aLength),
                                                           QString::fromUtf8(static_cast<const char*>(b), bLength));
                                },
                                nullptr);
    // The attach, the table's creation from the source and the commit run as one script in a
    // single call, so the copy is one transaction.
    const QByteArray sql = QStringLiteral("ATTACH '%1' AS source; BEGIN; "
                                          "CREATE TABLE \"RVTableDefs\" AS SELECT * FROM source.\"RVTableDefs\"; COMMIT;")
                               .arg(source)
                               .toUtf8();
    // The handle's error text is read before the handle is closed.
    if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(handle));
    sqlite3_close(handle);
}

void BM_ExportStructure(benchmark::State& state)
{
    static benchsupport::BenchFolder folder;
    const QString path = folder.file(QStringLiteral("structure-export.obx"));
    // The folder is static, so within one run the source base is built only by the first call and
    // later calls reuse the file.
    if (!QFile::exists(path))
        makeBase(path);
    const QString exported = folder.file(QStringLiteral("export.obx"));
    const QString raw = folder.file(QStringLiteral("raw.obx"));
    // The source stays open across every iteration; copyRaw opens the same file again through its
    // own connection.
    const db::DatabasePtr base = db::OpenDatabase(path);
    {
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            // The raw file is removed each turn because the CREATE TABLE in copyRaw fails when the
            // table already exists in the file from the previous turn.
            QFile::remove(raw);
            QString failure;
            sides.iteration([&] { failure = structure::ExportStructure(*base, exported); },
                            [&] { copyRaw(path, raw, state); });
            // ExportStructure reports failure as a non-empty string; the loop stops at the first
            // one.
            if (!failure.isEmpty()) {
                state.SkipWithError(failure.toStdString().c_str());
                break;
            }
        }
    }
    // The base is closed before the files are removed.
    base->Close();
    QFile::remove(exported);
    QFile::remove(raw);
}
BENCHMARK(BM_ExportStructure)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
