/*
 * Tests Cl_Taxon against a temporary base: creating and upgrading the taxon table, rank and parent
 * lookups read from the hierarchy columns, synonymy chains and their cycles, the name formats, the
 * rebuild of full names down the tree and its failure on the unique index, and the search that
 * fills a list model. Most tests start from TaxonFixture's small taxonomy and then write rows
 * directly through TempBase to build unusual states that the model must survive. The model and
 * TempBase share one base, so a direct write is seen by the next model call.
 */
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "support/scripted_messages.h"
#include "models/model_fixture.h"
#include "taxon_fixture.h"
#include "taxonomy/taxon_model.h"

namespace {

using modeltest::TempBase;
using namespace taxontest;

// The table as documented: columns in order, with type, size and settings.
const QStringList kDocumentedColumns = modeltest::u8list({
    "ID Taxons 4 4 counter",
    "Taxon 10 255 required",
    "ID Famille 4 4",
    "ID Genre 4 4",
    "ID Espèce 4 4",
    "ID Infra 4 4",
    "ID Valid 4 4",
    "Auteurs 10 255",
    "DateOriginal 10 30",
    "TypeSpecimen 10 255",
    "Commentaire 12 0",
    "Nom Complet 10 255",
    "AuteurSynonymie 10 255",
    "DateSynonymie 10 30",
    "CommentSynonymie 12 0",
    "DateCreate 10 30",
    "DateModify 10 30",
});

const QStringList kDocumentedIndexes = {
    QStringLiteral("PrimaryKey: ID Taxons primary unique"),
    QStringLiteral("Unique: Nom Complet,Auteurs unique"),
};

TEST(TaxonTable, NewBaseGetsTheDocumentedTable)
{
    TempBase t;
    Cl_Taxon model(t.base);
    EXPECT_EQ(modeltest::describeColumns(*t.base, kTaxons), kDocumentedColumns);
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kTaxons), kDocumentedIndexes);
    ASSERT_TRUE(model.RefrsTaxon());
    EXPECT_EQ(model.RefrsTaxon()->Name(), kTaxons);

    // A second opening finds everything in place and changes nothing.
    Cl_Taxon again(t.base);
    EXPECT_EQ(modeltest::describeColumns(*t.base, kTaxons), kDocumentedColumns);
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kTaxons), kDocumentedIndexes);
}

TEST(TaxonTable, OlderTableGainsMissingColumnsAndKeepsRows)
{
    TempBase t;
    {
        // An older table with four columns and only the primary key; the scope ends before the
        // model opens the base.
        db::TableDefPtr old = t.base->CreateTableDef(kTaxons);
        db::FieldPtr id = old->CreateField(QStringLiteral("ID Taxons"), db::dbLong);
        id->setAttributes(db::dbAutoIncrField);
        old->AppendField(id);
        for (const char* name : {"Taxon", "Nom Complet", "Auteurs"})
            old->AppendField(old->CreateField(QString::fromUtf8(name), db::dbText, 255));
        db::IndexPtr key = old->CreateIndex(QStringLiteral("PrimaryKey"));
        key->setPrimary(true);
        key->AppendField(key->CreateField(QStringLiteral("ID Taxons")));
        old->AppendIndex(key);
        t.base->AppendTableDef(old);
    }
    // A row written before the upgrade, which must survive it and still be readable.
    const qint32 rosa = t.add(kTaxons, {{"Taxon", QStringLiteral("Rosa")}, {"Nom Complet", QStringLiteral("Rosa")}});

    Cl_Taxon model(t.base);
    const QStringList columns = modeltest::describeColumns(*t.base, kTaxons);
    for (const char* added : {"DateSynonymie 10 30", "CommentSynonymie 12 0", "ID Espèce 4 4"})
        EXPECT_TRUE(columns.contains(QString::fromUtf8(added))) << added;
    // After the upgrade the table has exactly the documented columns, and Taxon becomes required.
    EXPECT_EQ(columns.size(), kDocumentedColumns.size());
    EXPECT_TRUE(columns.contains(QStringLiteral("Taxon 10 255 required")));
    EXPECT_EQ(modeltest::describeIndexes(*t.base, kTaxons), kDocumentedIndexes);
    EXPECT_EQ(t.count(kTaxons), 1);
    EXPECT_EQ(model.NomTaxon(rosa, 0), QStringLiteral("Rosa"));
}

TEST_F(TaxonFixture, RanksParentsAndAncestors)
{
    // ownRank is the id read from the taxon's own rank column, which must equal the taxon.
    struct Case { qint32 id; int rank; qint32 parent; qint32 family; qint32 ownRank; };
    const Case cases[] = {
        {family, 1, 0, family, family},
        {genus, 2, family, family, genus},
        {species, 3, genus, family, species},
        {infra, 4, species, family, infra},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model->OrdreTaxon(c.id), c.rank) << c.id;
        EXPECT_EQ(model->IDparent(c.id), c.parent) << c.id;
        EXPECT_EQ(model->IDRangTaxon(c.id, 1), c.family) << c.id;
        EXPECT_EQ(model->IDRangTaxon(c.id, c.rank), c.ownRank) << c.id;
    }
    // A null rank column gives 0, a rank outside one to four gives -1, and so does an unknown id.
    EXPECT_EQ(model->IDRangTaxon(species, 4), 0); // Null column
    EXPECT_EQ(model->IDRangTaxon(species, 5), -1);
    EXPECT_EQ(model->IDRangTaxon(999, 1), -1);
    EXPECT_EQ(model->OrdreTaxon(999), 0);
    EXPECT_EQ(model->IDparent(0), -1);
    // A negative id counts as having no parent, like 0 and an unknown id.
    EXPECT_EQ(model->IDparent(-species), -1);
    EXPECT_EQ(model->IDparent(999), -1);

    // A row whose own identifier is in none of the columns is infraspecific.
    const qint32 loose = t.add(kTaxons, {{"Taxon", QStringLiteral("loose")}, {"Nom Complet", QStringLiteral("loose")}});
    EXPECT_EQ(model->OrdreTaxon(loose), 4);
}

TEST_F(TaxonFixture, ChildrenOfEachRankWithTheirSynonymyMarked)
{
    // Sorted, because the order of the children is not part of what is checked.
    auto ids = [](const QList<TaxonChild>& children) {
        QList<qint32> list;
        for (const TaxonChild& child : children)
            list << child.id;
        std::sort(list.begin(), list.end());
        return list;
    };
    // Parent 0 at rank 0 lists the families.
    EXPECT_EQ(ids(model->ChildTaxons(0, 0)), QList<qint32>{family});
    EXPECT_EQ(ids(model->ChildTaxons(family, 1)), QList<qint32>{genus});
    EXPECT_EQ(ids(model->ChildTaxons(genus, 2)), (QList<qint32>{species, canina, repens, arvensis}));
    EXPECT_EQ(ids(model->ChildTaxons(species, 3)), QList<qint32>{infra});
    // Infraspecific taxa have no children; another family's genera are not Rosa's.
    EXPECT_TRUE(model->ChildTaxons(infra, 4).isEmpty());
    // An id no row has, taken as a family, has no genera.
    EXPECT_TRUE(model->ChildTaxons(genus + 1000, 1).isEmpty());
    for (const TaxonChild& child : model->ChildTaxons(genus, 2)) {
        // Only repens and arvensis point to a valid taxon, so only they are marked; text is the
        // own name.
        EXPECT_EQ(child.synonym, child.id == repens || child.id == arvensis) << child.id;
        if (child.id == canina) {
            EXPECT_EQ(child.text, QStringLiteral("canina"));
        }
    }
}

TEST_F(TaxonFixture, RankNamesAndColumns)
{
    // Ranks 0 and 5 fall outside the four ranks and get the undefined name and no column; the
    // columns come bracketed for use in queries.
    const char* names[] = {"< Indéfini >", "Famille", "Genre", "Espèce", "Taxon infraspécifique", "< Indéfini >"};
    const char* columns[] = {"", "[ID Famille]", "[ID Genre]", "[ID Espèce]", "[ID Infra]", ""};
    for (int rank = 0; rank <= 5; ++rank) {
        EXPECT_EQ(model->Ordre(rank), QString::fromUtf8(names[rank]));
        EXPECT_EQ(Cl_Taxon::champ(rank), QString::fromUtf8(columns[rank]));
    }
}

TEST_F(TaxonFixture, ValidTaxaFollowTheChain)
{
    // false follows one link of the chain, true follows it to its end.
    EXPECT_EQ(model->IDValid(arvensis, false), repens);
    EXPECT_EQ(model->IDValid(arvensis, true), canina);
    EXPECT_EQ(model->IDValid(canina, false), canina);
    EXPECT_EQ(model->IDValid(canina, true), canina);
    EXPECT_EQ(model->IDValid(999, false), -1);

    // A chain ending on a taxon that does not exist, and a chain back onto itself.
    t.set(kTaxons, canina, {{"ID Valid", 999}});
    EXPECT_EQ(model->IDValid(arvensis, true), -1);
    t.set(kTaxons, canina, {{"ID Valid", arvensis}});
    EXPECT_EQ(model->IDValid(arvensis, true), -1);
    EXPECT_EQ(model->IDValid(arvensis, false), repens);
}

TEST_F(TaxonFixture, LookupsOfOneTaxon)
{
    t.set(kTaxons, species, {{"Commentaire", QStringLiteral("blanche")}});
    EXPECT_EQ(model->Auteurs(species), QStringLiteral("L."));
    EXPECT_EQ(model->Auteurs(infra), QString());
    EXPECT_EQ(model->Auteurs(999), QString());
    EXPECT_EQ(model->Memo(species), QStringLiteral("blanche"));
    EXPECT_EQ(model->Memo(genus), QString());

    model->setIDctaxon(genus);
    EXPECT_EQ(model->IDctaxon(), genus);
    model->setIDctaxon(999);
    // An unknown id leaves no current taxon, read back as 0.
    EXPECT_EQ(model->IDctaxon(), 0);
    // Every lookup moves the shared current row.
    model->NomTaxon(canina, 0);
    EXPECT_EQ(model->IDctaxon(), canina);
}

TEST_F(TaxonFixture, NamesInEveryFormat)
{
    struct Case { qint32 id; int format; const char* name; };
    // Formats 3 to 5 join synonym names with " = ", format 6 lists synonyms line by line, and
    // formats outside 0 to 6 fall back to the full name; a negative id is read as its positive.
    const Case cases[] = {
        {-2, 2, "< Taxon valide >"},
        {0, 0, "Indetermineae"},
        {999, 2, "Indetermineae"},
        {family, 0, "Rosaceae"},
        {species, 0, "Rosa alba"},
        {-species, 0, "Rosa alba"},
        {infra, 0, "Rosa alba var. alba"},
        {infra, 1, "var. alba"},
        {species, 1, "alba"},
        {species, 2, "Rosa alba L."},
        {infra, 2, "Rosa alba var. alba"}, // no authors, no trailing blank
        {species, 3, "Rosa alba L."},
        {arvensis, 3, "Rosa arvensis Huds. = Rosa repens Scop."},
        {arvensis, 4, "Rosa arvensis Huds. = Rosa canina L."},
        {arvensis, 5, "Rosa arvensis Huds. = Rosa repens Scop. = Rosa canina L."},
        {repens, 5, "Rosa repens Scop. = Rosa canina L."},
        {canina, 6, "Rosa repens Scop.\r\nRosa arvensis Huds."},
        {species, 6, ""},
        {species, 7, "Rosa alba"},
        {species, -1, "Rosa alba"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->NomTaxon(c.id, c.format), QString::fromUtf8(c.name)) << c.id << " format " << c.format;
}

TEST_F(TaxonFixture, NamesOfUnusualRows)
{
    // A synonym whose valid taxon is gone names no taxon after " = ".
    t.set(kTaxons, repens, {{"ID Valid", 999}});
    EXPECT_EQ(model->NomTaxon(repens, 3), QStringLiteral("Rosa repens Scop. = Indetermineae"));
    EXPECT_EQ(model->NomTaxon(repens, 4), QStringLiteral("Rosa repens Scop. = Indetermineae"));
    // A chain back onto itself has no valid taxon at its end, and does not name taxon 1.
    t.set(kTaxons, canina, {{"ID Valid", arvensis}});
    EXPECT_EQ(model->NomTaxon(arvensis, 4), QStringLiteral("Rosa arvensis Huds. = Indetermineae"));
    // A row without a full name is named by nothing.
    t.set(kTaxons, genus, {{"Nom Complet", QVariant()}});
    // Every format built on the full name gives an empty string when it is null.
    for (int format : {0, 1, 2, 3})
        EXPECT_EQ(model->NomTaxon(genus, format), QString()) << format;
}

TEST_F(TaxonFixture, SynonymsListedLevelByLevel)
{
    // Direct synonyms come first: repens points to canina, arvensis to repens.
    EXPECT_EQ(model->ListeIDSynonymes(canina), QString::number(repens) + u',' + QString::number(arvensis));
    EXPECT_EQ(model->ListeIDSynonymes(species), QString());
    EXPECT_EQ(model->SQLSynonymes(species), QString());
    EXPECT_EQ(model->TaxonsSynonymes(canina, QStringLiteral(";")), QStringLiteral("Rosa repens Scop.;Rosa arvensis Huds."));

    // A cycle of synonymy lists each taxon once and ends.
    t.set(kTaxons, canina, {{"ID Valid", arvensis}});
    // Taxa already listed are skipped, so the loop through canina ends.
    EXPECT_EQ(model->ListeIDSynonymes(canina), QString::number(repens) + u',' + QString::number(arvensis));
}

TEST_F(TaxonFixture, RenamedGenusRenamesItsSpeciesAndVarieties)
{
    // The old stamps show which rows the rebuild wrote.
    t.set(kTaxons, genus, {{"Taxon", QStringLiteral("Rosula")}, {"DateModify", QStringLiteral("2000/01/01 00:00:00")}});
    for (qint32 id : {species, infra, family})
        t.set(kTaxons, id, {{"DateModify", QStringLiteral("2000/01/01 00:00:00")}});

    ASSERT_NO_THROW(model->RebuildNomComplet(genus));
    EXPECT_EQ(full(genus), QStringLiteral("Rosula"));
    EXPECT_EQ(full(species), QStringLiteral("Rosula alba"));
    EXPECT_EQ(full(canina), QStringLiteral("Rosula canina"));
    EXPECT_EQ(full(infra), QStringLiteral("Rosula alba var. alba"));
    for (qint32 id : {genus, species, infra})
        EXPECT_NE(stamp(id), QStringLiteral("2000/01/01 00:00:00")) << id;
    // The family is above the renamed genus and is not touched.
    EXPECT_EQ(stamp(family), QStringLiteral("2000/01/01 00:00:00"));
}

TEST_F(TaxonFixture, RebuildOfAFamilyOrASpeciesStaysBelowIt)
{
    // The family's rebuild does not reach its genera: Rosa keeps its full name although its Taxon
    // now reads Rosula.
    t.set(kTaxons, family, {{"Taxon", QStringLiteral("Rosacées")}});
    t.set(kTaxons, genus, {{"Taxon", QStringLiteral("Rosula")}});
    ASSERT_NO_THROW(model->RebuildNomComplet(family));
    EXPECT_EQ(full(family), QString::fromUtf8("Rosacées"));
    EXPECT_EQ(full(genus), QStringLiteral("Rosa"));
    EXPECT_EQ(full(species), QStringLiteral("Rosa alba"));

    t.set(kTaxons, species, {{"Taxon", QStringLiteral("albina")}});
    ASSERT_NO_THROW(model->RebuildNomComplet(species));
    // A species' full name is built from the genus's Taxon column, Rosula, not from its full name
    // Rosa; canina, outside alba, is left.
    EXPECT_EQ(full(species), QStringLiteral("Rosula albina"));
    EXPECT_EQ(full(infra), QStringLiteral("Rosula albina var. alba"));
    EXPECT_EQ(full(canina), QStringLiteral("Rosa canina"));

    // Nothing is executed for a taxon that does not exist.
    EXPECT_NO_THROW(model->RebuildNomComplet(999));
}

TEST_F(TaxonFixture, RebuildThatBreaksTheUniqueRuleIsReported)
{
    // A second Rosa alba L. under another genus name would collide once renamed.
    const qint32 other = addTaxon(t, "Rosb", 2, family, "Rosb", "Mill.");
    const qint32 twin = addTaxon(t, "alba", 3, other, "Rosb alba", "L.");
    t.set(kTaxons, other, {{"Taxon", QStringLiteral("Rosa")}});

    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    try {
        model->RebuildNomComplet(other);
        ADD_FAILURE() << "the rebuild did not report its failure";
    } catch (const db::Error& e) {
        // The rebuild shows the database error box, then throws its own error with number 341001.
        EXPECT_EQ(e.number(), 341001);
        EXPECT_EQ(e.description(), QStringLiteral("Impossible de mettre à jour le nom du Taxon"));
        EXPECT_EQ(e.source(), QStringLiteral("Mise à jour des taxons"));
    }
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(QStringLiteral("Erreur dans la mise à jour des taxons !\r3022:")))
        << messages.messages()[0].prompt.toStdString();
    EXPECT_EQ(messages.messages()[0].icon(), desktop::vbCritical);
    // The first statement was applied; the one that failed was not.
    EXPECT_EQ(full(other), QStringLiteral("Rosa"));
    EXPECT_EQ(full(twin), QStringLiteral("Rosb alba"));
}

// Collects the display text of column 0 of every row.
QStringList listTexts(const QStandardItemModel& list)
{
    QStringList texts;
    for (int row = 0; row < list.rowCount(); ++row)
        texts << list.index(row, 0).data().toString();
    return texts;
}

TEST_F(TaxonFixture, SearchFillsTheListWithMatchingNames)
{
    struct Case { const char* typed; int rank; QStringList names; };
    // An exact full name is looked for first and, failing that, as a prefix; a "*" gives one
    // lookup only, and a rank filters the result.
    const Case cases[] = {
        {"Rosa", -1, {QStringLiteral("Rosa")}},                               // the whole name is found
        {"Rosa a", -1, {QStringLiteral("Rosa alba"), QStringLiteral("Rosa alba var. alba"), QStringLiteral("Rosa arvensis")}}, // then as a prefix
        {"*canina", -1, {QStringLiteral("Rosa canina")}},
        {"*nothing", -1, {}},                                 // a "*" makes no second lookup
        {"", 2, {QStringLiteral("Rosa")}},
        {"Rosa*", 3, {QStringLiteral("Rosa alba"), QStringLiteral("Rosa arvensis"), QStringLiteral("Rosa canina"), QStringLiteral("Rosa repens")}},
        {"", 0, {}},
        {"", 5, {}},
    };
    for (const Case& c : cases) {
        QStandardItemModel list;
        // A stale row, so each case also proves the search clears the list first.
        list.appendRow(new QStandardItem(QStringLiteral("stale")));
        model->SearchTaxons(list, QString::fromUtf8(c.typed), c.rank);
        EXPECT_EQ(listTexts(list), c.names) << c.typed << " rank " << c.rank;
    }

    QStandardItemModel list;
    model->SearchTaxons(list, QStringLiteral("Rosa canina"), -1);
    ASSERT_EQ(list.rowCount(), 1);
    // Each row holds the taxon id under Qt::UserRole.
    EXPECT_EQ(list.index(0, 0).data(Qt::UserRole).toInt(), canina);
}

TEST_F(TaxonFixture, SearchFindsNamesHoldingQuotes)
{
    // Both quote kinds, to check that they are matched as text.
    const qint32 quoted = addTaxon(t, "d'Urville \"A\"", 3, genus, "Rosa d'Urville \"A\"");
    QStandardItemModel list;
    model->SearchTaxons(list, QStringLiteral("Rosa d'Urville \"A\""), -1);
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.index(0, 0).data(Qt::UserRole).toInt(), quoted);

    // A pattern that tries to close the text and add a condition finds nothing.
    model->SearchTaxons(list, QStringLiteral("x\" OR \"1\"=\"1"), -1);
    EXPECT_EQ(list.rowCount(), 0);
}

} // namespace
