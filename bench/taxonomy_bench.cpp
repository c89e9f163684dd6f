// Speed of the taxon entry on a base of 50,000 taxa: 400 families, 4,000 genera, 40,000
// species and 5,600 infraspecific taxa. Each save adds a new species under a genus
// through the whole rule: the two duplicate queries, the row with its final full name
// and the rebuild of the full names below it. Each deletion removes a family of 1,000
// taxa (10 genera of 99 species) made for it, with the synonyms of the sub-tree. Each
// move puts a genus of 200 species under another family, the rebuild of their names
// included.
//
// The taxon windows on the same base, offscreen: binding a taxon tree control (the
// families), finding a species whose family is closed, reloading the browser's grid on a
// genus of 500 species, and deleting 100 rows of the grid, counting the tree's repaints.
// The HTML flora lists the whole base, read at once, and writes its page.

#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTreeWidget>

#include "bench_support.h"
#include "browsers/taxon_browser.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "session/shared_models.h"
#include "taxonomy/flora_page.h"
#include "taxonomy/taxon_model.h"
#include "widgets/fieldcontrols/taxon_tree.h"
#include "widgets/grids/grid_wrapper.h"

namespace {

constexpr int kFamilies = 400;
constexpr int kGeneraPerFamily = 10;
constexpr int kSpeciesPerGenus = 10;
constexpr int kInfra = 5600;

struct TaxonBase
{
    benchsupport::BenchFolder folder;
    // Opened as the program opens a base: the windows take the base's shared model of the
    // taxa and delete through its registry.
    db::Database* base = &benchsupport::openNewBase(folder.file(QStringLiteral("taxa.obx")));
    Cl_Taxon* model = &BaseContext::current().sharedModels()->SharedTaxon();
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

    // A genus of species in the first family; the identifier of the genus.
    qint32 addGenus(const QString& genus, int species)
    {
        base->BeginTrans();
        db::RecordsetPtr rows = base->OpenRecordset(QStringLiteral("Taxons"), db::dbOpenTable);
        const qint32 gid = add(*rows, genus, genus, {families.first()});
        for (int s = 0; s < species; ++s)
            add(*rows, QStringLiteral("species%1").arg(s), genus + QStringLiteral(" species%1").arg(s),
                {families.first(), gid});
        base->CommitTrans();
        return gid;
    }
    qint32 addGenusOf200(int n) { return addGenus(QStringLiteral("Movens%1").arg(n), 200); }

    TaxonBase()
    {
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

struct BoundTree
{
    Taxons control;
    Cl_Edition field;
    BoundTree()
    {
        field.setCtype(ct_lstaxons);
        field.BindControl(&control);
    }
};

void BM_TreeBindingLoadsTheFamilies(benchmark::State& state)
{
    taxa(); // the open base, whose shared model the windows reach as the program's
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<BoundTree>();
        state.ResumeTiming();
        tree->control.setClParent(&tree->field);
        state.PauseTiming();
        if (tree->control.RootNode()->childCount() != kFamilies)
            state.SkipWithError("the families were not loaded");
        tree.reset();
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeBindingLoadsTheFamilies)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TreeFindsASpeciesOfAClosedFamily(benchmark::State& state)
{
    TaxonBase& t = taxa();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<BoundTree>();
        tree->control.setClParent(&tree->field);
        const qint32 genus = t.genera.at((n++ * 37) % t.genera.size());
        const qint32 species = genus + 1; // its first species, written right after it
        state.ResumeTiming();
        QTreeWidgetItem* node = tree->control.FindTaxonNode(species);
        state.PauseTiming();
        if (!node || Taxons::NodeID(node) != species)
            state.SkipWithError("the species was not found");
        tree.reset();
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeFindsASpeciesOfAClosedFamily)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GridReloadsAGenusOf500Species(benchmark::State& state)
{
    static const qint32 genus = taxa().addGenus(QStringLiteral("Quingenti"), 500);
    Form2 browser;
    browser.cled()->setValue(Variant(int(genus)));
    for (auto _ : state)
        browser.ReloadGrid();
    if (browser.MSFlexGrid1()->rowCount() != 500)
        state.SkipWithError("the grid does not list the 500 species");
}
BENCHMARK(BM_GridReloadsAGenusOf500Species)->Unit(benchmark::kMillisecond)->Iterations(20);

// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void BM_DeletingHundredGridRowsRepaintsTheTreeOnce(benchmark::State& state)
{
    taxa(); // the open base, whose shared model the windows reach as the program's
    benchsupport::CountingMessages messages(desktop::vbYes);
    Form2 browser;
    browser.resize(900, 600);
    browser.show();
    // The focus leaves the panel's search box before the genus is chosen, as a click on the
    // grid moves it: the box, left with an empty text, would take the browser back to the
    // root.
    browser.MSFlexGrid1()->setFocus();
    QApplication::processEvents();
    PaintCounter counter;
    browser.Taxons1()->TreeView1()->viewport()->installEventFilter(&counter);
    int n = 0;
    int paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qint32 genus = taxa().addGenus(QStringLiteral("Centum%1").arg(n++), 100);
        browser.cled()->setValue(Variant(int(genus)));
        browser.Taxons1()->TreeView1()->expandAll();
        QApplication::processEvents();
        browser.clMsFlexGrid1()->SelectAll();
        if (browser.TreeHasFocus())
            state.SkipWithError("the command would act on the genus");
        counter.paints = 0;
        if (state.error_occurred())
            break;
        state.ResumeTiming();
        browser.tbform1_ButtonClick(QStringLiteral("delete"));
        QApplication::processEvents();
        state.PauseTiming();
        paints = std::max(paints, counter.paints);
        if (browser.MSFlexGrid1()->rowCount() != 0)
            state.SkipWithError("the rows were not deleted");
        if (state.error_occurred())
            break;
        state.ResumeTiming();
    }
    state.counters["tree paints"] = paints;
}
BENCHMARK(BM_DeletingHundredGridRowsRepaintsTheTreeOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole flora beside its read alone (the statement of every taxon, as the page reads
// it), in the same iterations: the ratio is the medians' of the whole to the read.
void BM_FloraOfTheWholeBase(benchmark::State& state)
{
    TaxonBase& t = taxa();
    const FloraFacts facts = CurrentFloraFacts(t.folder.file(QStringLiteral("taxa.obx")));
    qsizetype size = 0;
    std::vector<double> reads;
    std::vector<double> pages;
    std::vector<double> wholes;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        FloraPage flora(*t.model, *t.base);
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QString page = flora.PageFlore(0, facts);
        pages.push_back(double(timer.nsecsElapsed()) / 1e6 - reads.back());
        size = page.size();
        if (WriteFloraPage(page, t.folder.file(QStringLiteral("cache"))).isEmpty())
            state.SkipWithError("the page was not written");
        wholes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["taxa"] = double(t.model->RefrsTaxon()->RecordCount());
    state.counters["characters"] = double(size);
    state.counters["read_ms"] = benchsupport::median(reads);
    state.counters["page_ms"] = benchsupport::median(pages);
    state.counters["whole_over_read"] = benchsupport::median(wholes) / benchsupport::median(reads);
}
BENCHMARK(BM_FloraOfTheWholeBase)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::runBenchmarks<QApplication>(argc, argv);
}
