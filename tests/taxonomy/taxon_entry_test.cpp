// The entry of a taxon: the tab for each mode with its wordings and display fields, and
// the save through the wizard with the duplicate rule, the hierarchy columns, the case of
// the name and the final full name.
#include <functional>

#include "editing/fields.h"
#include "models/model_services.h"
#include "support/scripted_messages.h"
#include "taxon_fixture.h"

namespace {

using namespace taxontest;

// A wizard that fills the tab as a test tells it, then is finished (or not).
class TypingWizard : public models::EntryWizard
{
public:
    // Counts the run, records the caption the model gave the tab, lets the test's callback type
    // into the tab, and returns kWizardFinished only when finish is set; the tests expect a 0
    // return to make Add and Edit write nothing and return 0.
    int CreateWizard(Cl_Editions& tab, int, QWidget*) override
    {
        // The tests compare runs before and after a call to prove the model refused an entry
        // without opening the wizard at all.
        ++runs;
        captions << tab.Caption;
        if (type)
            type(tab);
        return finish ? models::kWizardFinished : 0;
    }
    // Left empty, the wizard changes nothing in the tab, which is how a test gets an entry that
    // was finished with no change.
    std::function<void(Cl_Editions&)> type;
    bool finish = true;
    int runs = 0;
    QStringList captions;
};

// Types a name and authors into a taxon tab.
std::function<void(Cl_Editions&)> typing(const QString& name, const QString& authors)
{
    // Captures by value, so the closure still holds the strings after the caller's temporaries are
    // gone; the fields are looked up by column name, not by the captions the tab shows.
    return [=](Cl_Editions& tab) {
        tab.Item(QStringLiteral("Nom Complet"))->setValue(Variant(name));
        tab.Item(QStringLiteral("Auteurs"))->setValue(Variant(authors));
    };
}

class TaxonEntry : public TaxonFixture
{
protected:
    // Sets the mode, the taxon id and the module before the model fills the tab, since FillTabEdit
    // builds the fields from them; an empty module is the default.
    std::shared_ptr<Cl_Editions> tabOf(int mode, qint32 id, const QString& module = QString())
    {
        auto tab = std::make_shared<Cl_Editions>();
        tab->ModeEdit = qint16(mode);
        tab->IDItem = id;
        tab->NomModule = module;
        model->FillTabEdit(*tab);
        return tab;
    }

    // Reads the stored row straight from the base rather than through the model, so a check sees
    // what was really written.
    QVariant column(qint32 id, const char* name) const { return t.value(kTaxons, id, QString::fromUtf8(name)); }
    // Counts through the model's own record set of the taxon table, which the duplicate tests use
    // to prove a refusal added no row.
    qint32 count() const { return qint32(model->RefrsTaxon()->RecordCount()); }

    // Declared before installed, so the wizard is built first and destroyed last, after the
    // service stops pointing at it.
    TypingWizard wizard;
    services::Installed<models::EntryWizard> installed{&wizard};
    // Answers the model's message boxes from a queue and records each request, so a test can check
    // title, prompt and style in call order.
    support::ScriptedMessages messages;
};

TEST_F(TaxonEntry, EachModeHasItsCaptionAndWordings)
{
    const struct
    {
        int mode;
        // A pointer to the fixture member is resolved against this fixture in the loop, giving 0
        // for the cases with no taxon.
        qint32 TaxonEntry::*id; // nullptr: no taxon
        const char* caption;
        const char* nameHelp;
        const char* authorsHelp;
    } cases[] = {
        {1, nullptr, "Nouvelle famille", "Indiquez le nom de la famille", "Nom du ou des Auteur(s) de la famille"},
        {1, &TaxonEntry::family, "Rosaceae (Nouveau genre)", "Indiquez le nom du genre", "Nom du ou des Auteur(s) du genre"},
        {1, &TaxonEntry::genus, "Rosa (Nouvelle espèce)",
         "Indiquez le nom de l'espèce - (N'inscrivez pas le nom de genre)", "Nom du ou des Auteur(s) de l'espèce"},
        {1, &TaxonEntry::species, "Rosa alba (Nouveau taxon infrasp.)",
         "Indiquez le nom du taxon infraspécifique précédé du rang (ex: 'var. alba')",
         "Nom du ou des Auteur(s) du taxon infraspécifique"},
        {0, &TaxonEntry::species, "Rosa alba", "Indiquez le nom de l'espèce - (N'inscrivez pas le nom de genre)",
         "Nom du ou des Auteur(s) de l'espèce"},
        {0, nullptr, "Nouvelle famille", "Indiquez le nom de la famille", "Nom du ou des Auteur(s) de la famille"},
        {3, &TaxonEntry::species, "", "Indiquez le nom du taxon", "Nom du ou des Auteur(s) du taxon"},
    };
    // Cases in mode 1 add under the given taxon, so the caption names the parent and the child
    // rank; mode 0 shows the taxon itself, or the new-family wording when there is none; mode 3
    // has no caption and generic wordings.
    for (const auto& c : cases) {
        const std::shared_ptr<Cl_Editions> tab = tabOf(c.mode, c.id ? this->*c.id : 0);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(tab->Caption, QString::fromUtf8(c.caption));
        QStringList captions;
        // Every field of every mode must carry cf_Interface and belong to the taxon module.
        for (const Cl_Editions::Field& f : tab->items()) {
            captions << f->Caption();
            EXPECT_EQ(f->MenuFlags() & cf_Interface, cf_Interface);
            EXPECT_EQ(f->NomModule(), kTaxons);
        }
        // The same five captions, in the same order, for every mode; the second one ends with a
        // blank.
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Nom"), QStringLiteral("Auteur(s) "), QStringLiteral("Date Publication"),
                                         QStringLiteral("Echantillon Type"), QStringLiteral("Commentaire")}));
        EXPECT_EQ(tab->Item(0)->TextHelp(), QString::fromUtf8(c.nameHelp));
        // The name field, always first, may not be left empty.
        EXPECT_FALSE(tab->Item(0)->AllowNull());
        EXPECT_EQ(tab->Item(1)->TextHelp(), QString::fromUtf8(c.authorsHelp));
        // The comment field, always fifth, is a rich text field.
        EXPECT_EQ(tab->Item(4)->ctype(), ct_textRTF);
    }
}

TEST_F(TaxonEntry, AnEditTabHoldsTheOwnNameAndTheDisplayFields)
{
    const std::shared_ptr<Cl_Editions> alba = tabOf(0, species);
    // The name field holds the taxon's own name, not its full name "Rosa alba".
    EXPECT_EQ(alba->Item(0)->TextValue(), QStringLiteral("alba"));
    EXPECT_EQ(alba->Item(1)->TextValue(), QStringLiteral("L."));
    // Filling the tab must not mark it changed, or an untouched edit would be saved.
    EXPECT_FALSE(alba->Changed());
    EXPECT_EQ(alba->Count(), 5) << "a valid taxon without synonyms";
    // With no synonyms there is no synonym list, so the model keeps no pointer to one.
    EXPECT_EQ(model->clSynonyme(), nullptr);

    // A synonym names the valid taxon at the end of its chain.
    const std::shared_ptr<Cl_Editions> synonym = tabOf(0, arvensis);
    const Cl_Editions::Field valid = synonym->Item(QStringLiteral("Nom Valide"));
    ASSERT_TRUE(valid);
    // arvensis points to repens, which points to canina, so the label shows the end of the chain
    // with its authors.
    EXPECT_EQ(valid->TextValue(), QStringLiteral("Rosa canina L."));
    EXPECT_EQ(valid->MenuFlags(), cf_Interface);
    EXPECT_EQ(valid->ctype(), ct_label);

    // A taxon with synonyms lists them.
    const std::shared_ptr<Cl_Editions> accepted = tabOf(0, canina);
    const Cl_Editions::Field synonyms = accepted->Item(QStringLiteral("Synonymes"));
    ASSERT_TRUE(synonyms);
    EXPECT_EQ(synonyms->MenuFlags(), 0x80004);
    EXPECT_EQ(synonyms->IDIndividu(), canina);
    // The list's items come from the same query the model builds for canina's synonyms.
    EXPECT_EQ(synonyms->ChpEdition()->SQLlsItems, model->SQLSynonymes(canina));
    // The model keeps a pointer to this field of the last filled tab.
    EXPECT_EQ(model->clSynonyme(), synonyms.get());
    EXPECT_FALSE(accepted->Item(QStringLiteral("Nom Valide")));
}

TEST_F(TaxonEntry, AFieldOfAnotherModuleStartsWithTheRankRows)
{
    // Mode 2 asks for the taxon fields that another module shows.
    const std::shared_ptr<Cl_Editions> other = tabOf(2, species, QStringLiteral("Déterminations"));
    QStringList columns;
    for (const Cl_Editions::Field& f : other->items())
        columns << f->champ();
    // Three rank id columns and two marked pseudo columns come before the full name; ID Infra is
    // not among them.
    EXPECT_EQ(columns.mid(0, 6), (QStringList{QStringLiteral("ID Famille"), QStringLiteral("ID Genre"),
                                              QStringLiteral("ID Espèce"), QStringLiteral("@@RANGTAXON@@"),
                                              QStringLiteral("@@TAXONVALID@@"), QStringLiteral("Nom Complet")}));
    const Cl_Editions::Field ranks = other->Item(3);
    // The rank row offers the four rank names as one ";" separated list.
    EXPECT_EQ(ranks->ChpEdition()->SQLlsItems, QStringLiteral("Famille;Genre;Espèce;Taxon Infra"));
    EXPECT_EQ(ranks->MenuFlags(), cf_NoDescripteur | cf_Interface);
    EXPECT_TRUE(other->Item(0)->value().isNull()) << "no values";
    // With the taxon module itself, the tab has the five plain fields and no rank rows.
    EXPECT_EQ(tabOf(2, species, kTaxons)->Count(), 5);
}

TEST_F(TaxonEntry, ANewTaxonTakesItsHierarchyCaseAndFullName)
{
    // A second family, so the new family and genus are added to a table holding more than one
    // family.
    const qint32 fabaceae = addTaxon(t, "Fabaceae", 1, 0, "Fabaceae", "Lindl.");
    const struct
    {
        const char* what;
        qint32 TaxonEntry::*parent; // nullptr: a family
        const char* typed;
        const char* authors;
        const char* taxon;
        const char* full;
        int rank;
    } cases[] = {
        {"a family", nullptr, "lamiaceae", "Martinov", "Lamiaceae", "Lamiaceae", 1},
        {"a genus", &TaxonEntry::family, "PRUNUS", "L.", "Prunus", "Prunus", 2},
        {"a species", &TaxonEntry::genus, "ALBIFLORA", "Desv.", "albiflora", "Rosa albiflora", 3},
        {"an infraspecific taxon", &TaxonEntry::species, "subsp. Minor", "", "subsp. minor", "Rosa alba subsp. minor", 4},
        // The final name is written at once: a species named as its genus is no duplicate
        // of the genus, for the rule or for the unique index.
        {"a species named as its genus", &TaxonEntry::genus, "rosa", "L.", "rosa", "Rosa rosa", 3},
    };
    // Family and genus names get a capital first letter and lower case elsewhere, species and
    // infraspecific names are all lower case, and only species and infraspecific full names carry
    // the parent's full name, as "Rosa alba" + " subsp. minor".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 parent = c.parent ? this->*c.parent : 0;
        wizard.type = typing(QString::fromUtf8(c.typed), QString::fromUtf8(c.authors));
        int refreshes = 0;
        QList<qint32> changes;
        // The lambdas capture this iteration's locals by reference, so they are disconnected after
        // Add, before those locals go out of scope.
        QObject::connect(model.get(), &Cl_Taxon::Refresh, [&](bool) { ++refreshes; });
        QObject::connect(model.get(), &Cl_Taxon::Change, [&](qint32 id) { changes << id; });
        const qint32 id = model->Add(parent);
        QObject::disconnect(model.get(), nullptr, nullptr, nullptr);
        ASSERT_GT(id, 0);
        EXPECT_EQ(column(id, "Taxon").toString(), QString::fromUtf8(c.taxon));
        EXPECT_EQ(full(id), QString::fromUtf8(c.full));
        EXPECT_EQ(model->OrdreTaxon(id), c.rank);
        // Columns above the new rank copy the parent's, the new rank's column holds the new id,
        // and lower ones stay null; for a species under Rosa that gives family, genus, id, null.
        for (int r = 1; r <= 4; ++r) {
            const QVariant value = column(id, kRankColumns[size_t(r - 1)]);
            if (r < c.rank)
                EXPECT_EQ(value.toInt(), column(parent, kRankColumns[size_t(r - 1)]).toInt()) << r;
            else if (r == c.rank)
                EXPECT_EQ(value.toInt(), id) << r;
            else
                EXPECT_TRUE(value.isNull()) << r;
        }
        // Each Add must emit Refresh twice and Change twice, both times with the new id.
        EXPECT_EQ(refreshes, 2);
        EXPECT_EQ(changes, (QList<qint32>{id, id}));
    }
    // No case meets a duplicate, so no message was asked.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_GT(fabaceae, 0);
}

TEST_F(TaxonEntry, TheDuplicateRuleRefusesOrAsks)
{
    const qint32 fabaceae = addTaxon(t, "Fabaceae", 1, 0, "Fabaceae", "Lindl.");
    const qint32 before = count();
    // A duplicate within the scope is refused.
    wizard.type = typing(QStringLiteral("ALBA"), QStringLiteral("L."));
    messages.answer(desktop::vbOK);
    EXPECT_EQ(model->Add(genus), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).title, QStringLiteral("Violation des règles de taxonomie"));
    EXPECT_EQ(messages.messages().at(0).prompt,
              QStringLiteral("Impossible de valider ce nom de taxon\r\n\"Rosa alba L.\" existe déjà"));
    EXPECT_EQ(messages.messages().at(0).style, desktop::vbCritical + desktop::vbOKOnly);
    // Genera are compared across families.
    wizard.type = typing(QStringLiteral("rosa"), QStringLiteral("L."));
    messages.answer(desktop::vbOK);
    EXPECT_EQ(model->Add(fabaceae), 0);
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(count(), before);

    // A similar name is asked about: No writes nothing, Yes adds it.
    wizard.type = typing(QStringLiteral("alba"), QStringLiteral("Mill."));
    messages.answer(desktop::vbNo).answer(desktop::vbYes);
    EXPECT_EQ(model->Add(genus), 0);
    EXPECT_EQ(count(), before);
    const qint32 added = model->Add(genus);
    EXPECT_GT(added, 0);
    ASSERT_EQ(messages.messages().size(), 4);
    EXPECT_EQ(messages.messages().at(2).title, QStringLiteral("Validation d'une règle taxonomique"));
    EXPECT_EQ(messages.messages().at(2).prompt,
              QStringLiteral("\"Rosa alba Mill.\" existe déjà sous une forme comparable \r\n\"Rosa alba L.\"\r\n"
                             "Etes-vous sûr de vouloir valider ce taxon similaire ?"));
    // Format 2 is the full name followed by the authors.
    EXPECT_EQ(model->NomTaxon(added, 2), QStringLiteral("Rosa alba Mill."));
    // Letter case does not hide a name.
    EXPECT_EQ(model->isNewTaxon(QStringLiteral("CANINA"), genus, QStringLiteral("l.")), canina);
    EXPECT_EQ(model->isNewTaxon(QStringLiteral("Canina"), genus, QStringLiteral("-1")), canina);
    // The scope is the parent: canina is not a child of alba.
    EXPECT_EQ(model->isNewTaxon(QStringLiteral("canina"), species, QStringLiteral("-1")), 0);
    // A name holding quotes stays a name.
    EXPECT_EQ(model->isNewTaxon(QStringLiteral("x\" OR \"\"=\""), genus, QStringLiteral("-1")), 0);
}

// A saved name whose rebuild breaks the unique rule below it: the taxon keeps its new
// name and the user is told, by the rebuild's number, that its descendants could not follow.
TEST_F(TaxonEntry, ARebuildThatFailsAfterTheSaveIsReportedByItsNumber)
{
    // An existing "Rosula alba L." elsewhere, so renaming Rosa to Rosula makes Rosa alba L.
    // collide on the unique index of full name and authors.
    const qint32 fabaceae = addTaxon(t, "Fabaceae", 1, 0, "Fabaceae", "Lindl.");
    const qint32 trifolium = addTaxon(t, "Trifolium", 2, fabaceae, "Trifolium", "L.");
    addTaxon(t, "alba", 3, trifolium, "Rosula alba", "L.");
    wizard.type = typing(QStringLiteral("Rosula"), QStringLiteral("L."));
    // One OK for the database error box and one for the rebuild report that follows it.
    messages.answer(desktop::vbOK).answer(desktop::vbOK);
    // Edit still returns the genus, because the genus row itself was saved.
    EXPECT_EQ(model->Edit(genus), genus);
    ASSERT_EQ(messages.messages().size(), 2);
    // The first box carries the database error number 3022 after the fixed prefix.
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(QStringLiteral("Erreur dans la mise à jour des taxons !\r3022:")))
        << messages.messages()[0].prompt.toStdString();
    const desktop::MessageRequest& report = messages.messages()[1];
    EXPECT_EQ(report.title, QStringLiteral("Bug dans la gestion de la taxinomie"));
    EXPECT_EQ(report.prompt, QStringLiteral("Erreur N°341001\r\nImpossibilité de reconstruire le nom complet du Taxon et "
                                            "de ses parents\r\nMerci de reporter ce Bug en indiquant le plus précisément "
                                            "le contexte"));
    EXPECT_EQ(report.style, desktop::vbCritical + desktop::vbOKOnly);
    // The genus keeps its new full name although its species could not be renamed.
    EXPECT_EQ(full(genus), QStringLiteral("Rosula"));
}

TEST_F(TaxonEntry, ModifyingKeepsTheNameAndUnchangedTabsWriteNothing)
{
    // The stamp column is read before and after to prove an unchanged edit writes no row.
    const QString stampBefore = stamp(species);
    // Finished without a change: nothing is written.
    EXPECT_EQ(model->Edit(species), 0);
    EXPECT_EQ(stamp(species), stampBefore);
    // A change of another column is not refused by the taxon's own name.
    wizard.type = [](Cl_Editions& tab) { tab.Item(QStringLiteral("TypeSpecimen"))->setValue(Variant(QStringLiteral("P 1234"))); };
    // Saving its own unchanged name with a new type specimen must not be taken for a duplicate of
    // itself.
    EXPECT_EQ(model->Edit(species), species);
    EXPECT_EQ(column(species, "TypeSpecimen").toString(), QStringLiteral("P 1234"));
    EXPECT_EQ(full(species), QStringLiteral("Rosa alba"));
    EXPECT_TRUE(messages.messages().isEmpty());
    // A synonym's display field is not written into its column.
    wizard.type = [](Cl_Editions& tab) { tab.Item(QStringLiteral("TypeSpecimen"))->setValue(Variant(QStringLiteral("K 1"))); };
    // The tab shows canina as arvensis's valid taxon, yet the stored link must stay repens.
    EXPECT_EQ(model->Edit(arvensis), arvensis);
    EXPECT_EQ(column(arvensis, "ID Valid").toInt(), repens);
}

TEST_F(TaxonEntry, NothingIsWrittenWhenTheEntryIsNotFinishedOrNotPossible)
{
    const qint32 before = count();
    wizard.type = typing(QStringLiteral("villosa"), QStringLiteral("L."));
    // The wizard returns 0, so Add must give up after its one run.
    wizard.finish = false;
    QList<qint32> changes;
    QObject::connect(model.get(), &Cl_Taxon::Change, [&](qint32 id) { changes << id; });
    EXPECT_EQ(model->Add(genus), 0);
    // No taxon -1 exists, so Edit fails before the wizard runs a second time.
    EXPECT_EQ(model->Edit(-1), 0);
    EXPECT_EQ(wizard.runs, 1);
    // Nothing goes under an infraspecific taxon.
    wizard.finish = true;
    messages.answer(desktop::vbOK);
    // Adding under an infraspecific taxon is refused with a critical box before the wizard opens.
    EXPECT_EQ(model->Add(infra), 0);
    EXPECT_EQ(wizard.runs, 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().at(0).style & desktop::vbCritical, desktop::vbCritical);
    // The same rule holds when Save is called directly on a filled tab, without the wizard.
    Cl_Editions under;
    under.ModeEdit = 1;
    under.IDItem = infra;
    model->FillTabEdit(under);
    typing(QStringLiteral("forma alba"), QString())(under);
    EXPECT_FALSE(model->Save(under, false));
    // A missing name is refused with its reason on the name field.
    Cl_Editions nameless;
    nameless.ModeEdit = 1;
    nameless.IDItem = genus;
    model->FillTabEdit(nameless);
    nameless.Item(QStringLiteral("Auteurs"))->setValue(Variant(QStringLiteral("L.")));
    EXPECT_FALSE(model->Save(nameless, false));
    EXPECT_EQ(nameless.Item(0)->TextError(), QStringLiteral("Impossible d'ajouter un Taxon nulle"));
    // A tab that names no taxon.
    Cl_Editions lost;
    lost.ModeEdit = 0;
    lost.IDItem = 9999;
    model->FillTabEdit(lost);
    typing(QStringLiteral("x"), QString())(lost);
    EXPECT_FALSE(model->Save(lost, false));
    EXPECT_EQ(count(), before);
    // No refused or unfinished entry may emit Change.
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace
