// The deletion of taxa: whole sub-trees, the synonyms of every taxon removed unlinked,
// one question per call, and only whole numbers taken from the list.
#include "support/scripted_messages.h"
#include "taxon_fixture.h"

namespace {

using namespace taxontest;

class TaxonDeletion : public TaxonFixture
{
protected:
    void SetUp() override
    {
        TaxonFixture::SetUp();
        // A synonym outside the genus Rosa of a species inside it.
        rubus = addTaxon(t, "Rubus", 2, family, "Rubus", "L.");
        fruticosus = addTaxon(t, "fruticosus", 3, rubus, "Rubus fruticosus", "L.");
        t.set(kTaxons, fruticosus, {{"ID Valid", species}});
        QObject::connect(model.get(), qOverload<qint32>(&Cl_Taxon::Delete), [this](qint32 id) { deleted << id; });
        QObject::connect(model.get(), &Cl_Taxon::Refresh, [this](bool done) { refreshes << done; });
    }

    bool exists(qint32 id) const { return t.value(kTaxons, id, QStringLiteral("ID Taxons")).isValid(); }

    qint32 rubus = 0;
    qint32 fruticosus = 0;
    QList<qint32> deleted;
    QList<bool> refreshes;
    support::ScriptedMessages messages;
};

TEST_F(TaxonDeletion, AGenusGoesWithItsSubTreeAndItsSynonymsAreUnlinked)
{
    messages.answer(desktop::vbYes);
    EXPECT_EQ(model->Delete(QString::number(genus)), 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("Suppression..."));
    EXPECT_EQ(messages.messages().first().prompt,
              QStringLiteral("Vous allez SUPPRIMER le Taxon \"Rosa L.\"...!!!\rLa suppression d'un Taxon entraîne la "
                             "suppression de tous les sous-taxons ainsi que la rupture définitive des liens\r\r"
                             "Supprimer les Taxons sélectionnés ?"));
    for (qint32 id : {genus, species, infra, canina, repens, arvensis})
        EXPECT_FALSE(exists(id)) << id;
    EXPECT_TRUE(exists(family));
    EXPECT_TRUE(exists(rubus));
    // The synonym of a species of the genus, not only of the genus itself, is unlinked.
    EXPECT_TRUE(t.value(kTaxons, fruticosus, QStringLiteral("ID Valid")).isNull());
    EXPECT_FALSE(stamp(fruticosus).isEmpty());
    EXPECT_EQ(deleted, QList<qint32>{genus});
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
}

TEST_F(TaxonDeletion, SeveralTaxaAreAskedForOnce)
{
    messages.answer(desktop::vbYes);
    // Elements that are not whole numbers are left out; a missing taxon is skipped.
    EXPECT_EQ(model->Delete(QStringLiteral("%1,DROP TABLE Taxons,%2,%3,99999").arg(infra).arg(canina).arg(fruticosus)), 3);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().prompt.startsWith(QStringLiteral("Vous allez SUPPRIMER 4 Taxons...!!!\r")));
    EXPECT_EQ(deleted, (QList<qint32>{infra, canina, fruticosus}));
    EXPECT_TRUE(exists(species));
    // canina's synonym repens is unlinked; repens's own synonym keeps its link.
    EXPECT_TRUE(t.value(kTaxons, repens, QStringLiteral("ID Valid")).isNull());
    EXPECT_EQ(t.value(kTaxons, arvensis, QStringLiteral("ID Valid")).toInt(), repens);
}

TEST_F(TaxonDeletion, NothingHappensWithoutItemsOrWithoutYes)
{
    EXPECT_EQ(model->Delete(QString()), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
    messages.answer(desktop::vbNo);
    EXPECT_EQ(model->Delete(QString::number(family)), 0);
    EXPECT_TRUE(exists(family));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(refreshes.isEmpty());
    // Without the question.
    EXPECT_EQ(model->Delete(QString::number(family), true), 1);
    EXPECT_FALSE(exists(fruticosus));
    EXPECT_EQ(messages.messages().size(), 1);
}

} // namespace

namespace {

class TaxonMove : public TaxonFixture
{
protected:
    void SetUp() override
    {
        TaxonFixture::SetUp();
        rubus = addTaxon(t, "Rubus", 2, family, "Rubus", "L.");
        variety = addTaxon(t, "var. dumalis", 4, canina, "Rosa canina var. dumalis");
        fabaceae = addTaxon(t, "Fabaceae", 1, 0, "Fabaceae", "Lindl.");
        trifolium = addTaxon(t, "Trifolium", 2, fabaceae, "Trifolium", "L.");
        QObject::connect(model.get(), &Cl_Taxon::Change, [this](qint32 id) { changes << id; });
        QObject::connect(model.get(), &Cl_Taxon::Refresh, [this](bool done) { refreshes << done; });
    }

    qint32 column(qint32 id, const char* name) const { return t.value(kTaxons, id, QString::fromUtf8(name)).toInt(); }

public:
    qint32 rubus = 0, variety = 0, fabaceae = 0, trifolium = 0;
    QList<qint32> changes;
    QList<bool> refreshes;
    support::ScriptedMessages messages;
};

TEST_F(TaxonMove, ASpeciesMovesWithItsVarietyAndTheirNamesFollow)
{
    messages.answer(desktop::vbYes);
    EXPECT_TRUE(model->Move(QString::number(canina), rubus));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("Déplacement de taxons"));
    EXPECT_EQ(messages.messages().first().prompt,
              QStringLiteral("Déplacer le Taxon \"Rosa canina L.\" dans le taxon \"Rubus\" ?\r\n"));
    EXPECT_EQ(messages.messages().first().style, desktop::vbYesNo + desktop::vbQuestion + desktop::vbDefaultButton2);
    EXPECT_EQ(column(canina, "ID Genre"), rubus);
    EXPECT_EQ(column(variety, "ID Genre"), rubus);
    EXPECT_EQ(full(canina), QStringLiteral("Rubus canina"));
    EXPECT_EQ(full(variety), QStringLiteral("Rubus canina var. dumalis"));
    EXPECT_FALSE(stamp(variety).isEmpty());
    EXPECT_EQ(changes, QList<qint32>{canina});
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
}

// A species moved to a genus of another family takes that family too.
TEST_F(TaxonMove, MovedTaxaTakeTheTargetsAncestors)
{
    messages.answer(desktop::vbYes);
    EXPECT_TRUE(model->Move(QString::number(canina), trifolium));
    EXPECT_EQ(column(canina, "ID Famille"), fabaceae);
    EXPECT_EQ(column(variety, "ID Famille"), fabaceae);
    EXPECT_EQ(column(variety, "ID Espèce"), canina);
    EXPECT_EQ(full(variety), QStringLiteral("Trifolium canina var. dumalis"));
}

TEST_F(TaxonMove, OnlyATargetOneRankAboveMovesAnything)
{
    const struct
    {
        const char* what;
        qint32 TaxonMove::*taxon;
        qint32 TaxonMove::*target;
    } cases[] = {
        {"a species on its own genus", &TaxonMove::canina, &TaxonMove::genus},
        {"a species on its own family", &TaxonMove::canina, &TaxonMove::family},
        {"a family on a species", &TaxonMove::fabaceae, &TaxonMove::canina},
        {"a species on a family", &TaxonMove::canina, &TaxonMove::fabaceae},
        {"a species on a species", &TaxonMove::canina, &TaxonMove::species},
        {"a variety on its own species", &TaxonMove::variety, &TaxonMove::canina},
        {"a variety on itself", &TaxonMove::variety, &TaxonMove::variety},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint32 taxon = this->*c.taxon;
        const QString before = stamp(taxon);
        EXPECT_FALSE(model->Move(QString::number(taxon), this->*c.target));
        EXPECT_EQ(stamp(taxon), before);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(changes.isEmpty());
    // A variety goes to another species, asked for once with the count of the list.
    messages.answer(desktop::vbYes);
    EXPECT_TRUE(model->Move(QStringLiteral("%1,%2").arg(variety).arg(infra), canina));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().prompt.startsWith(QStringLiteral("Déplacer les 2 Taxons sélectionnés  dans")));
    EXPECT_EQ(column(infra, "ID Espèce"), canina);
    EXPECT_EQ(full(infra), QStringLiteral("Rosa canina var. alba"));
}

TEST_F(TaxonMove, NoMoveWithoutYesATargetOrItems)
{
    messages.answer(desktop::vbNo);
    EXPECT_FALSE(model->Move(QString::number(canina), rubus));
    EXPECT_EQ(column(canina, "ID Genre"), genus);
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
    refreshes.clear();
    EXPECT_FALSE(model->Move(QString::number(canina), 99999));
    EXPECT_TRUE(refreshes.isEmpty());
    EXPECT_FALSE(model->Move(QString(), rubus));
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
    // The duplicate rule holds in the new genus.
    addTaxon(t, "canina", 3, rubus, "Rubus canina", "L.");
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    EXPECT_FALSE(model->Move(QString::number(canina), rubus));
    EXPECT_EQ(column(canina, "ID Genre"), genus);
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("Violation des règles de taxonomie"));
}

} // namespace
