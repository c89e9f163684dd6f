// Speed of the taxon entry on a base of 50,000 taxa: 400 families, 4,000 genera, 40,000
// species and 5,600 infraspecific taxa. Each save adds a new species under a genus
// through the whole rule: the two duplicate queries, the row with its final full name
// and the rebuild of the full names below it. Each deletion removes a family of 1,000
// taxa (10 genera of 99 species) made for it, with the synonyms of the sub-tree. Each
// move puts a genus of 200 species under another family, the rebuild of their names
// included. The HTML flora lists the whole base, read at once, and writes its page.

#include <memory>

#include "bench_support.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "taxonomy/flora_page.h"
#include "taxonomy/taxon_model.h"

namespace {

constexpr int kFamilies = 400;
constexpr int kGeneraPerFamily = 10;
constexpr int kSpeciesPerGenus = 10;
constexpr int kInfra = 5600;

struct TaxonBase
{
    benchsupport::BenchFolder folder;
    db::DatabasePtr base = db::CreateDatabase(folder.file(QStringLiteral("taxa.obx")));
    std::unique_ptr<Cl_Taxon> model;
    QList<qint32> genera;
    QList<qint32> families;

    qint32 add(db::Recordset& rows, const QString& taxon, const QString& full, const QList<qint32>& above)
    {
        rows.AddNew();
        const qint32 id = rows.Fields(QStringLiteral("ID Taxons")).Value().toInt();
        static const char* columns[] = {"ID Famille", "ID Genre", "ID Espèce", "ID Infra"};
        for (qsizetype r = 0; r < above.size(); ++r)
            rows.Fields(QString::fromUtf8(columns[r])).setValue(above.at(r));
        rows.Fields(QString::fromUtf8(columns[above.size()])).setValue(id);
        rows.Fields(QStringLiteral("Taxon")).setValue(taxon);
        rows.Fields(QStringLiteral("Nom Complet")).setValue(full);
        rows.Fields(QStringLiteral("Auteurs")).setValue(QStringLiteral("L."));
        rows.Update();
        return id;
    }

    // A family of 1,000 taxa; the identifier of the family.
    qint32 addLargeFamily(int n)
    {
        base->BeginTrans();
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Taxons"), db::dbOpenTable);
        const QString family = QStringLiteral("Magnaceae%1").arg(n);
        const qint32 fid = add(*rows, family, family, {});
        for (int g = 0; g < 10; ++g) {
            const QString genus = QStringLiteral("Magnus%1x%2").arg(n).arg(g);
            const qint32 gid = add(*rows, genus, genus, {fid});
            for (int s = 0; s < 99; ++s)
                add(*rows, QStringLiteral("species%1").arg(s), genus + QStringLiteral(" species%1").arg(s), {fid, gid});
        }
        base->CommitTrans();
        return fid;
    }

    // A genus of 200 species in the first family; the identifier of the genus.
    qint32 addGenusOf200(int n)
    {
        base->BeginTrans();
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Taxons"), db::dbOpenTable);
        const QString genus = QStringLiteral("Movens%1").arg(n);
        const qint32 gid = add(*rows, genus, genus, {families.first()});
        for (int s = 0; s < 200; ++s)
            add(*rows, QStringLiteral("species%1").arg(s), genus + QStringLiteral(" species%1").arg(s),
                {families.first(), gid});
        base->CommitTrans();
        return gid;
    }

    TaxonBase()
    {
        model = std::make_unique<Cl_Taxon>(base);
        base->BeginTrans();
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Taxons"), db::dbOpenTable);
        const auto add = [&](const QString& taxon, const QString& full, const QList<qint32>& above) {
            return this->add(*rows, taxon, full, above);
        };
        int infra = 0;
        for (int f = 0; f < kFamilies; ++f) {
            const QString family = QStringLiteral("Familia%1aceae").arg(f);
            const qint32 fid = add(family, family, {});
            families << fid;
            for (int g = 0; g < kGeneraPerFamily; ++g) {
                const QString genus = QStringLiteral("Genus%1x%2").arg(f).arg(g);
                const qint32 gid = add(genus, genus, {fid});
                genera << gid;
                for (int s = 0; s < kSpeciesPerGenus; ++s) {
                    const QString species = QStringLiteral("species%1").arg(s);
                    const QString full = genus + QLatin1Char(' ') + species;
                    const qint32 sid = add(species, full, {fid, gid});
                    if (infra < kInfra && s < 3 && (f * kGeneraPerFamily + g) % 5 < 3) {
                        ++infra;
                        add(QStringLiteral("var. minor"), full + QStringLiteral(" var. minor"), {fid, gid, sid});
                    }
                }
            }
        }
        base->CommitTrans();
    }
};

TaxonBase& taxa()
{
    static TaxonBase base;
    return base;
}

void BM_SaveNewSpecies(benchmark::State& state)
{
    TaxonBase& t = taxa();
    benchsupport::CountingMessages messages(desktop::vbYes);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Cl_Editions tab;
        tab.ModeEdit = 1;
        tab.IDItem = t.genera.at(n % t.genera.size());
        t.model->FillTabEdit(tab);
        tab.Item(QStringLiteral("Nom Complet"))->setValue(Variant(QStringLiteral("nova%1").arg(n)));
        tab.Item(QStringLiteral("Auteurs"))->setValue(Variant(QStringLiteral("Mill.")));
        ++n;
        state.ResumeTiming();
        if (!t.model->Save(tab, false))
            state.SkipWithError("the species was not saved");
    }
    if (messages.shown > 0)
        state.SkipWithError("a message was shown");
    state.counters["taxa"] = double(t.model->RefrsTaxon()->RecordCount());
}
BENCHMARK(BM_SaveNewSpecies)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_DeleteFamilyOf1000(benchmark::State& state)
{
    TaxonBase& t = taxa();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint32 family = t.addLargeFamily(n++);
        state.ResumeTiming();
        if (t.model->Delete(QString::number(family), true) != 1)
            state.SkipWithError("the family was not deleted");
    }
}
BENCHMARK(BM_DeleteFamilyOf1000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveGenusOf200(benchmark::State& state)
{
    TaxonBase& t = taxa();
    benchsupport::CountingMessages messages(desktop::vbYes);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint32 genus = t.addGenusOf200(n++);
        state.ResumeTiming();
        if (!t.model->Move(QString::number(genus), t.families.last()))
            state.SkipWithError("the genus was not moved");
    }
    // The one expected message per move is its confirmation.
    if (messages.shown != int(state.iterations()))
        state.SkipWithError("another message was shown");
}
BENCHMARK(BM_MoveGenusOf200)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FloraOfTheWholeBase(benchmark::State& state)
{
    TaxonBase& t = taxa();
    const FloraFacts facts = CurrentFloraFacts(t.folder.file(QStringLiteral("taxa.obx")));
    qsizetype size = 0;
    for (auto _ : state) {
        FloraPage flora(*t.model, *t.base);
        const QString page = flora.PageFlore(0, facts);
        size = page.size();
        if (WriteFloraPage(page, t.folder.file(QStringLiteral("cache"))).isEmpty())
            state.SkipWithError("the page was not written");
    }
    state.counters["taxa"] = double(t.model->RefrsTaxon()->RecordCount());
    state.counters["characters"] = double(size);
}
BENCHMARK(BM_FloraOfTheWholeBase)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks(argc, argv);
}
