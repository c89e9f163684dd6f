// Synonymies: made by dropping a taxon on one of a synonymy rank pair, edited and
// removed from the synonym list of a taxon's tab, and never closed into a cycle.
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/list_items.h"
#include "support/scripted_messages.h"
#include "taxon_fixture.h"

namespace {

using namespace taxontest;
using modeltest::FakeWizard;

// Fixture for synonymy. It adds the genus Rubus, records Change ids and Refresh flags, and holds
// the tab and the wizard that the synonymy entry uses.
class Synonymy : public TaxonFixture
{
protected:
    void SetUp() override
    {
        TaxonFixture::SetUp();
        rubus = addTaxon(t, "Rubus", 2, family, "Rubus", "L.");
        QObject::connect(model.get(), &Cl_Taxon::Change, [this](qint32 id) { changes << id; });
        QObject::connect(model.get(), &Cl_Taxon::Refresh, [this](bool done) { refreshes << done; });
    }

    // Returns the raw QVariant so a test can check for null.
    QVariant column(qint32 id, const char* name) const { return t.value(kTaxons, id, QString::fromUtf8(name)); }

    // The wizard fills the synonymy's authors, date and comment and finishes.
    void finishWith(const char* authors, const char* date, const char* comment)
    {
        // The fill step first records each field's caption and text as the page shows them, then
        // writes authors, date and comment into items 2, 3 and 4. The strings must outlive the
        // wizard run.
        wizard.fill = [=, this](Cl_Editions& page) {
            page_captions.clear();
            page_values.clear();
            for (const Cl_Editions::Field& field : page.items()) {
                page_captions << field->Caption();
                page_values << field->TextValue();
            }
            page.Item(2)->setValue(Variant(QString::fromUtf8(authors)));
            page.Item(3)->setValue(Variant(QString::fromUtf8(date)));
            page.Item(4)->setValue(Variant(QString::fromUtf8(comment)));
        };
    }

    // The synonym list of canina's tab with the chosen synonym on row 1.
    Cl_Edition* synonymsOfCanina(qint32 chosen)
    {
        // Edit mode 0 and canina's id must be set before FillTabEdit, which then builds the tab
        // and its synonym list.
        tab.ModeEdit = 0;
        tab.IDItem = canina;
        model->FillTabEdit(tab);
        Cl_Edition* list = model->clSynonyme();
        if (!list)
            return nullptr;
        // The list is replaced by a single row whose _IDTaxon column carries the chosen id. The
        // Taxon value "x" is what setValue selects.
        list->setListeItems(editing::ToLsArray({{QStringLiteral("Taxon"), QStringLiteral("x")},
                                                {QStringLiteral("DateSynonymie"), QString()},
                                                {QStringLiteral("AuteurSynonymie"), QString()},
                                                {QStringLiteral("_IDTaxon"), chosen}}));
        list->setValue(Variant(QStringLiteral("x"))); // the chosen row
        return list;
    }

public:
    qint32 rubus = 0;
    QList<qint32> changes;
    QList<bool> refreshes;
    QStringList page_captions;
    QStringList page_values;
    Cl_Editions tab;
    FakeWizard wizard;
    support::ScriptedMessages messages;
};

TEST_F(Synonymy, ASynonymyPairOpensTheEntryAndWritesTheSynonymy)
{
    finishWith("Dupont", "12/03/2020", "Révision");
    // A species dropped on a species is a synonymy pair. The wizard opens instead of the move
    // question.
    EXPECT_TRUE(model->Move(QString::number(species), canina));
    EXPECT_TRUE(messages.messages().isEmpty()); // no move question
    EXPECT_EQ(wizard.caption, QStringLiteral("Mise en Synonymie"));
    EXPECT_EQ(wizard.startPage, 2);
    EXPECT_EQ(page_captions, (QStringList{QStringLiteral("Taxon Valide"), QStringLiteral("Taxon Synonyme"),
                                          QStringLiteral("Auteur(s) de la mise en synonymie"),
                                          QStringLiteral("Date de la mise en synonymie"), QStringLiteral("Commentaire")}));
    // The valid taxon is the target, canina. The dropped taxon becomes the synonym.
    EXPECT_EQ(page_values.mid(0, 2), (QStringList{QStringLiteral("Rosa canina L."), QStringLiteral("Rosa alba L.")}));
    EXPECT_EQ(column(species, "ID Valid").toInt(), canina);
    EXPECT_EQ(column(species, "AuteurSynonymie").toString(), QStringLiteral("Dupont"));
    EXPECT_FALSE(column(species, "DateSynonymie").toString().isEmpty());
    EXPECT_EQ(column(species, "CommentSynonymie").toString(), QStringLiteral("Révision"));
    EXPECT_FALSE(column(species, "DateModify").toString().isEmpty());
    // Change fires for the synonym, the row that was written.
    EXPECT_EQ(changes, QList<qint32>{species});
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
}

TEST_F(Synonymy, TheRankPairsThatMakeASynonymy)
{
    const struct
    {
        const char* what;
        qint32 Synonymy::*taxon;
        qint32 Synonymy::*target;
        bool force;
    } cases[] = {
        {"a genus on a genus", &Synonymy::genus, &Synonymy::rubus, false},
        {"a species on an infraspecific taxon", &Synonymy::canina, &Synonymy::infra, false},
        {"a variety on its own species", &Synonymy::infra, &Synonymy::species, false},
        {"a variety on another species, forced", &Synonymy::infra, &Synonymy::canina, true},
    };
    // The wizard finishes without filling any field.
    wizard.exitButton = models::kWizardFinished;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 taxon = this->*c.taxon;
        const qint32 target = this->*c.target;
        const QVariant parentColumn = column(taxon, "ID Genre");
        // force lets a variety take a species other than its own.
        EXPECT_TRUE(model->Move(QString::number(taxon), target, c.force));
        EXPECT_EQ(column(taxon, "ID Valid").toInt(), target);
        // A synonymy only sets ID Valid. It does not move the taxon.
        EXPECT_EQ(column(taxon, "ID Genre"), parentColumn); // not moved
        // Clearing the link lets a taxon be reused in a later case, as infra is.
        t.set(kTaxons, taxon, {{"ID Valid", QVariant()}});
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(Synonymy, ALeftEntryWritesNothing)
{
    // Exit button 0 leaves the wizard without finishing.
    wizard.exitButton = 0;
    // The wizard is shown once, yet nothing is written and Move returns false.
    EXPECT_FALSE(model->Move(QString::number(species), canina));
    EXPECT_EQ(wizard.shown, 1);
    EXPECT_TRUE(column(species, "ID Valid").isNull());
    EXPECT_TRUE(column(species, "DateModify").toString().isEmpty());
    EXPECT_TRUE(changes.isEmpty());
}

// arvensis is a synonym of repens, itself a synonym of canina.
TEST_F(Synonymy, ACycleIsRefusedBeforeTheEntryOpens)
{
    const struct
    {
        const char* what;
        qint32 Synonymy::*taxon;
        qint32 Synonymy::*target;
    } cases[] = {
        {"on its direct synonym", &Synonymy::canina, &Synonymy::repens},
        {"on a synonym of its synonym", &Synonymy::canina, &Synonymy::arvensis},
        {"a synonym on its own synonym", &Synonymy::repens, &Synonymy::arvensis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 taxon = this->*c.taxon;
        const QVariant valid = column(taxon, "ID Valid");
        // Each case would close a chain such as canina→repens→canina.
        EXPECT_FALSE(model->Move(QString::number(taxon), this->*c.target));
        EXPECT_EQ(column(taxon, "ID Valid"), valid);
    }
    // Cycles are refused before the wizard opens.
    EXPECT_EQ(wizard.shown, 0);
    EXPECT_TRUE(changes.isEmpty());
    // A synonym put under another valid taxon of its own rank is no cycle.
    EXPECT_TRUE(model->Move(QString::number(arvensis), species));
    EXPECT_EQ(column(arvensis, "ID Valid").toInt(), species);
}

TEST_F(Synonymy, NoToALaterMoveKeepsAnEarlierSynonymy)
{
    messages.answer(desktop::vbNo);
    // genus on Rubus is a synonymy pair and is written at once. canina on Rubus is a move, and it
    // is declined.
    EXPECT_TRUE(model->Move(QStringLiteral("%1,%2").arg(genus).arg(canina), rubus));
    EXPECT_EQ(column(genus, "ID Valid").toInt(), rubus);
    EXPECT_EQ(column(canina, "ID Genre").toInt(), genus);
    ASSERT_EQ(messages.messages().size(), 1);
    // The move question still counts both listed taxa.
    EXPECT_TRUE(messages.messages().first().prompt.startsWith(QStringLiteral("Déplacer les 2 Taxons sélectionnés  dans")));
    EXPECT_EQ(changes, QList<qint32>{genus});
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
}

TEST_F(Synonymy, RemovingFromTheListMakesTheSynonymValid)
{
    // Authors and comment are set here so their clearing can be checked.
    t.set(kTaxons, repens, {{"AuteurSynonymie", QStringLiteral("Dupont")}, {"CommentSynonymie", QStringLiteral("x")}});
    Cl_Edition* list = synonymsOfCanina(repens);
    ASSERT_NE(list, nullptr);
    // Declined: nothing changes and the flag stays as it was.
    messages.answer(desktop::vbNo);
    // The flag starts true, and a declined removal leaves it true.
    bool cancel = true;
    emit list->Delete(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(column(repens, "ID Valid").toInt(), canina);

    messages.answer(desktop::vbYes);
    emit list->Delete(cancel);
    // Two messages now exist: the declined question and this one.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().last().prompt, QStringLiteral("Etes-vous sûr de vouloir supprimer cette synonymie ?"));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("Suppression d'une synonymie"));
    EXPECT_EQ(messages.messages().last().style, desktop::vbYesNo + desktop::vbQuestion);
    EXPECT_FALSE(cancel);
    for (const char* name : {"ID Valid", "AuteurSynonymie", "DateSynonymie", "CommentSynonymie"})
        EXPECT_TRUE(column(repens, name).isNull()) << name;
    // arvensis stays a synonym of repens, so canina has none left.
    EXPECT_EQ(column(arvensis, "ID Valid").toInt(), repens);
    // The list is emptied, both its SQL source and its item table.
    EXPECT_TRUE(list->ChpEdition()->SQLlsItems.isEmpty());
    EXPECT_TRUE(editing::ItemTableOf(list->ChpEdition()->LsArray).isEmpty());
    EXPECT_EQ(changes, QList<qint32>{repens});
}

TEST_F(Synonymy, EditingFromTheListKeepsTheValidTaxon)
{
    // arvensis is a synonym of repens, so the wizard shows repens as its valid taxon.
    Cl_Edition* list = synonymsOfCanina(arvensis);
    ASSERT_NE(list, nullptr);
    finishWith("Martin", "01/01/2021", "Nouvelle lecture");
    bool cancel = true;
    emit list->Edit(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(page_values.first(), QStringLiteral("Rosa repens Scop."));
    // Editing changes the synonymy's details but keeps its valid taxon.
    EXPECT_EQ(column(arvensis, "ID Valid").toInt(), repens);
    EXPECT_EQ(column(arvensis, "AuteurSynonymie").toString(), QStringLiteral("Martin"));
    EXPECT_FALSE(column(arvensis, "DateModify").toString().isEmpty());
    EXPECT_TRUE(editing::ItemTableOf(list->ChpEdition()->LsArray).isEmpty());
    // Editing a synonymy sends no Change.
    EXPECT_TRUE(changes.isEmpty());

    // Left without finishing: nothing written, the command is cancelled.
    synonymsOfCanina(arvensis);
    wizard.exitButton = 0;
    cancel = false;
    // The list is taken from the model again after the tab has been filled a second time.
    emit model->clSynonyme()->Edit(cancel);
    // Leaving the wizard sets the flag, so the command is cancelled.
    EXPECT_TRUE(cancel);
    EXPECT_EQ(column(arvensis, "AuteurSynonymie").toString(), QStringLiteral("Martin"));
}

} // namespace
