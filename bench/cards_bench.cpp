// Speed of the photographs module's cards: the cards of 1,000 random keys on a table of
// 100,000 photographs (or OMBREL_BENCH_INDIVIDUALS), every one with a 2 KB slide in the
// thumbnail table, the slides written to files; the module loaded from the build's add-ins
// folder through the program's loader. Beside it, raw SQLite reads the same rows and
// slides with two prepared statements and writes the same files.

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "bench_run.h"
#include "db_scale_support.h"

#include "contract/host_interface.h"
#include "contract/module_interface.h"
#include "platform/db/database.h"
#include "platform/plugins/plugin_loader.h"

namespace {

// 1,000 keys per iteration, which is also the number of img tags each card list must hold.
constexpr int kKeys = 1000;
// Slide size in bytes: 2,048, the 2 KB of the header.
constexpr int kSlideSize = 2048;

class BenchHost : public Base
{
public:
    explicit BenchHost(db::DatabasePtr base) : m_base(std::move(base)) {}
    std::shared_ptr<db::Database> mdbase() override { return m_base; }
    // Answers every botanist id with a made-up name, so the cards need no botanists table: id 4
    // gives "Botaniste 4".
    QString Botaniste(qint32 IDBotaniste, fbotaniste) override { return QStringLiteral("Botaniste %1").arg(IDBotaniste); }

private:
    db::DatabasePtr m_base;
};

// Every byte is i % 251 except the first two, which are fixed; for i = 300, the filler byte is 49.
QByteArray slideOf(int i)
{
    QByteArray bytes(kSlideSize, char(i % 251));
    bytes[0] = char(0xFF);
    bytes[1] = char(0xD8);
    return bytes;
}

// Writes one image row and one thumbnail row per i, linked only by the same file name. The unique
// index on Fichier lets the slide query find each thumbnail by that name. For i = 123, the file is
// "/photos/23/IMG_123.jpg" and the photographer id is 4 (123 % 30 + 1).
void makePhotographs(const QString& path, int n)
{
    db::DatabasePtr base = db::CreateDatabase(path);
    db::TableDefPtr table = base->CreateTableDef(QStringLiteral("Images"));
    db::FieldPtr key = table->CreateField(QStringLiteral("ID Images"), db::dbLong);
    key->setAttributes(db::dbAutoIncrField);
    table->AppendField(key);
    table->AppendField(table->CreateField(QStringLiteral("Nom de Fichier"), db::dbText, 255));
    table->AppendField(table->CreateField(QStringLiteral("Date Photo"), db::dbText, 30));
    table->AppendField(table->CreateField(QStringLiteral("ID Photographe"), db::dbLong));
    table->AppendField(table->CreateField(QStringLiteral("Contenu"), db::dbText, 255));
    base->AppendTableDef(table);
    db::IndexPtr primary = table->CreateIndex(QStringLiteral("PrimaryKey"));
    primary->setPrimary(true);
    primary->AppendField(primary->CreateField(QStringLiteral("ID Images")));
    table->AppendIndex(primary);

    db::TableDefPtr thumbnails = base->CreateTableDef(QStringLiteral("RVThumbnails"));
    thumbnails->AppendField(thumbnails->CreateField(QStringLiteral("Fichier"), db::dbText, 255));
    thumbnails->AppendField(thumbnails->CreateField(QStringLiteral("Diapositive"), db::dbLongBinary));
    base->AppendTableDef(thumbnails);
    db::IndexPtr unique = thumbnails->CreateIndex(QStringLiteral("Unique"));
    unique->setUnique(true);
    unique->AppendField(unique->CreateField(QStringLiteral("Fichier")));
    thumbnails->AppendIndex(unique);

    db::RecordsetPtr photographs = base->OpenRecordset(QStringLiteral("Images"), db::dbOpenTable);
    db::RecordsetPtr slides = base->OpenRecordset(QStringLiteral("RVThumbnails"), db::dbOpenTable);
    // One transaction around both tables' adds, committed once.
    base->BeginTrans();
    for (int i = 0; i < n; ++i) {
        const QString file = QStringLiteral("/photos/%1/IMG_%2.jpg").arg(i % 50).arg(i);
        photographs->AddNew();
        photographs->Fields(QStringLiteral("Nom de Fichier")).setValue(file);
        photographs->Fields(QStringLiteral("Date Photo")).setValue(QStringLiteral("2024/05/%1").arg(i % 28 + 1));
        photographs->Fields(QStringLiteral("ID Photographe")).setValue(i % 30 + 1);
        photographs->Fields(QStringLiteral("Contenu")).setValue(QStringLiteral("0101100000000000000001"));
        photographs->Update();
        slides->AddNew();
        slides->Fields(QStringLiteral("Fichier")).setValue(file);
        slides->Fields(QStringLiteral("Diapositive")).setValue(slideOf(i));
        slides->Update();
    }
    base->CommitTrans();
    base->Close();
}

void BM_PhotographCardsOfAThousandKeys(benchmark::State& state)
{
    const int n = dbscale::individualCount();
    const QString path = dbscale::keptBase(QStringLiteral("photographs"), n, [n](const QString& building) {
        makePhotographs(building, n);
    });
    db::DatabasePtr base = db::OpenDatabase(path);
    BenchHost host(base);
    const plugins::PluginLoader loader(QStringLiteral(OMBREL_ADDINS_DIR));
    plugins::LoadResult loaded = loader.loadClass(QStringLiteral("Vistrel.Plugin"));
    if (!loaded) {
        state.SkipWithError(qPrintable(loaded.reason));
        return;
    }
    const plugins::ConnectResult connected = plugins::PluginLoader::connect(*loaded.plugin, &host);
    if (!connected) {
        state.SkipWithError(qPrintable(connected.reason));
        return;
    }
    // The module is used through its generic interface only, with no cast to its own class.
    cxAddin& module = *connected.module;
    module.setRecordset(base->OpenRecordset(QStringLiteral("Images"), db::dbOpenTable));
    // Called once before the keys are drawn, outside any timed part.
    module.GetTabEditions(0);

    // The fixed seed gives the same keys on every run, drawn from 1 to n; a key may come up twice.
    QRandomGenerator generator(17);
    QStringList keyTexts;
    std::vector<int> keys;
    for (int i = 0; i < kKeys; ++i) {
        keys.push_back(int(generator.bounded(n)) + 1);
        keyTexts << QString::number(keys.back());
    }
    // Keys 12, 7 and 900 would give the argument "12,7,900".
    const QString list = keyTexts.join(QLatin1Char(','));

    dbscale::RawBase raw(path);
    sqlite3_stmt* row = raw.prepare("SELECT \"Nom de Fichier\", \"Date Photo\", \"ID Photographe\", \"Contenu\" "
                                    "FROM \"Images\" WHERE \"ID Images\" = ?1");
    sqlite3_stmt* slide = raw.prepare("SELECT \"Diapositive\" FROM \"RVThumbnails\" WHERE \"Fichier\" = ?1");
    // The raw side's files go into this temporary folder and are removed along with it.
    QTemporaryDir rawFolder;
    // Keeps counting across iterations, so file names never repeat: Img1.jpg to Img1000.jpg at
    // most in the first iteration, then onward from there.
    int rawNumber = 0;
    bool complete = true;
    {
        dbscale::SideBySide sides(state);
        for (auto _ : state) {
            sides.iteration(
                [&] {
                    Variant argument(list);
                    // The event reads the key list from the argument and leaves the cards' HTML in
                    // it.
                    module.RaiseEvents(QStringLiteral("SYNTHESE_0"), argument);
                    // The img tags are counted by occurrence, so a key drawn twice must yield two
                    // cards for the count to reach 1,000.
                    complete = argument.toString().count(QStringLiteral("<img ")) == kKeys && complete;
                },
                [&] {
                    QString html;
                    for (int key : keys) {
                        sqlite3_bind_int(row, 1, key);
                        if (sqlite3_step(row) == SQLITE_ROW) {
                            // The file name is copied before the slide query runs;
                            // SQLITE_TRANSIENT then makes SQLite keep its own copy of the bound
                            // text.
                            const QByteArray file(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
                            sqlite3_bind_text(slide, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
                            if (sqlite3_step(slide) == SQLITE_ROW) {
                                QFile out(rawFolder.filePath(QStringLiteral("Img%1.jpg").arg(++rawNumber)));
                                if (out.open(QIODevice::WriteOnly))
                                    out.write(static_cast<const char*>(sqlite3_column_blob(slide, 0)),
                                              sqlite3_column_bytes(slide, 0));
                                // The raw side builds a rough card from the file name and the date
                                // text. Its output is not checked against the key count.
                                html += out.fileName();
                            }
                            // The slide statement is reset before the next key; the row statement
                            // still sits on its row, so column 1 can still be read.
                            sqlite3_reset(slide);
                            html += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)));
                        }
                        // Reset after every key, found or not, so the next bind starts clean.
                        sqlite3_reset(row);
                    }
                });
        }
    }
    // Both statements are finalized before the base closes.
    sqlite3_finalize(row);
    sqlite3_finalize(slide);
    // Only the module's side feeds complete.
    if (!complete)
        state.SkipWithError("a card had no slide");
    // The module's recordset is released before the base is closed.
    module.setRecordset(nullptr);
    base->Close();
}
// Ten iterations of 1,000 cards each, timed manually like the add-ins benchmark.
BENCHMARK(BM_PhotographCardsOfAThousandKeys)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int status = benchsupport::runReportingErrors(argc, argv);
    return status;
}
