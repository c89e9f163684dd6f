// The deletion of taxa: whole sub-trees, the synonyms of every taxon removed unlinked,
// one question per call, and only whole numbers taken from the list.
#include <QMap>

#include "support/killed_writes.h"
#include "support/scripted_messages.h"
#include "taxon_fixture.h"

namespace {

using namespace taxontest;

// Fixture for deletions. It adds the genus Rubus beside Rosa under the same family, with a species
// fruticosus whose ID Valid points at species inside Rosa. A deletion inside Rosa must then unlink
// a synonym that lies outside the deleted sub-tree. Every id announced by the Delete signal and
// every Refresh flag is recorded in order.
class TaxonDeletion : public TaxonFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it builds t, model and the Rosa taxa that family,
        // genus and species refer to.
        TaxonFixture::SetUp();
        // A synonym outside the genus Rosa of a species inside it.
        rubus = addTaxon(t, "Rubus", 2, family, "Rubus", "L.");
        fruticosus = addTaxon(t, "fruticosus", 3, rubus, "Rubus fruticosus", "L.");
        // This makes fruticosus a synonym of species. Its link is the one the genus test expects
        // to see cleared.
        t.set(kTaxons, fruticosus, {{"ID Valid", species}});
        // Delete is overloaded on the model, since the method taking an id list is called below.
        // qOverload therefore selects the qint32 signal, and the lambda collects each announced
        // id.
        QObject::connect(model.get(), qOverload<qint32>(&Cl_Taxon::Delete), [this](qint32 id) { deleted << id; });
        QObject::connect(model.get(), &Cl_Taxon::Refresh, [this](bool done) { refreshes << done; });
    }

    // A row counts as present when its ID Taxons column reads back as a valid QVariant.
    bool exists(qint32 id) const { return t.value(kTaxons, id, QStringLiteral("ID Taxons")).isValid(); }

    qint32 rubus = 0;
    qint32 fruticosus = 0;
    QList<qint32> deleted;
    QList<bool> refreshes;
    // Answers are queued with answer(), and each message shown is recorded with its title, prompt
    // and style.
    support::ScriptedMessages messages;
};

TEST_F(TaxonDeletion, AGenusGoesWithItsSubTreeAndItsSynonymsAreUnlinked)
{
    messages.answer(desktop::vbYes);
    // Delete takes a comma-separated list of ids as text and returns how many listed taxa it
    // removed. The genus counts as 1 even though its whole sub-tree goes with it.
    EXPECT_EQ(model->Delete(QString::number(genus)), 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("Suppression..."));
    EXPECT_EQ(messages.messages().first().prompt,
              QStringLiteral("Vous allez SUPPRIMER le Taxon \"Rosa L.\"...!!!\rLa suppression d'un Taxon entraîne la "
                             "suppression de tous les sous-taxons ainsi que la rupture définitive des liens\r\r"
                             "Supprimer les Taxons sélectionnés ?"));
    // The whole sub-tree goes: the species under Rosa, their infraspecific taxa, and repens and
    // arvensis, which live inside the genus.
    for (qint32 id : {genus, species, infra, canina, repens, arvensis})
        EXPECT_FALSE(exists(id)) << id;
    // Deletion stops at the genus. Its family and the sibling genus Rubus are kept.
    EXPECT_TRUE(exists(family));
    EXPECT_TRUE(exists(rubus));
    // The synonym of a species of the genus, not only of the genus itself, is unlinked.
    EXPECT_TRUE(t.value(kTaxons, fruticosus, QStringLiteral("ID Valid")).isNull());
    // A non-empty stamp shows the unlinking also wrote fruticosus's modification stamp.
    EXPECT_FALSE(stamp(fruticosus).isEmpty());
    // The Delete signal fires only for the selected taxon, not for each descendant removed with
    // it.
    EXPECT_EQ(deleted, QList<qint32>{genus});
    // Refresh(false) is sent before the work and Refresh(true) after it.
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
}

TEST_F(TaxonDeletion, SeveralTaxaAreAskedForOnce)
{
    messages.answer(desktop::vbYes);
    // Elements that are not whole numbers are left out; a missing taxon is skipped.
    EXPECT_EQ(model->Delete(QStringLiteral("%1,DROP TABLE Taxons,%2,%3,99999").arg(infra).arg(canina).arg(fruticosus)), 3);
    ASSERT_EQ(messages.messages().size(), 1);
    // The count in the prompt is taken over the whole numbers before existence is checked, hence 4
    // and not 3.
    EXPECT_TRUE(messages.messages().first().prompt.startsWith(QStringLiteral("Vous allez SUPPRIMER 4 Taxons...!!!\r")));
    EXPECT_EQ(deleted, (QList<qint32>{infra, canina, fruticosus}));
    // Deleting infra does not touch its parent species.
    EXPECT_TRUE(exists(species));
    // canina's synonym repens is unlinked; repens's own synonym keeps its link.
    EXPECT_TRUE(t.value(kTaxons, repens, QStringLiteral("ID Valid")).isNull());
    // The unlinking reaches only direct synonyms. arvensis still points at repens, even though
    // repens's own valid taxon canina is gone.
    EXPECT_EQ(t.value(kTaxons, arvensis, QStringLiteral("ID Valid")).toInt(), repens);
}

TEST_F(TaxonDeletion, NothingHappensWithoutItemsOrWithoutYes)
{
    // An empty list returns 0 before any question is asked.
    EXPECT_EQ(model->Delete(QString()), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
    messages.answer(desktop::vbNo);
    // Answering No returns 0. No taxon is deleted and neither signal fires, not even Refresh.
    EXPECT_EQ(model->Delete(QString::number(family)), 0);
    EXPECT_TRUE(exists(family));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(refreshes.isEmpty());
    // Without the question.
    EXPECT_EQ(model->Delete(QString::number(family), true), 1);
    EXPECT_FALSE(exists(fruticosus));
    EXPECT_EQ(messages.messages().size(), 1);
}

// A genus of 100 species, each the valid name of a synonym in Rubus, deleted and killed
// at any moment: the synonyms keep their links with the genus or lose them with it.
TEST_F(TaxonDeletion, AKilledDeletionLeavesNoSynonymOfATaxonGone)
{
    // KillRepeatedly gets four steps: seed builds the base file, open binds a new model to a path,
    // write runs the deletion, and state reduces a copy of the file to text.
    support::KillRepeatedly(
        {.seed =
             [&] {
                 // Pairing each of 100 species with a synonym in Rubus gives the deletion many
                 // cross-genus links to break between kill points.
                 for (int i = 0; i < 100; ++i) {
                     const QByteArray name = "s" + QByteArray::number(i);
                     const qint32 valid = addTaxon(t, name.constData(), 3, genus, ("Rosa " + name).constData());
                     const qint32 synonym = addTaxon(t, name.constData(), 3, rubus, ("Rubus " + name).constData());
                     t.set(kTaxons, synonym, {{"ID Valid", valid}});
                 }
                 // The seed hands back the fixture's database file.
                 return t.folder.file(QStringLiteral("base.obx"));
             },
         .open = [&](const QString& path) { model = std::make_unique<Cl_Taxon>(db::OpenDatabase(path)); },
         .write = [&] { model->Delete(QString::number(genus), true); },
         .state =
             [&](const QString& path) {
                 // The state is read through a fresh connection on the path, not through the
                 // model.
                 const db::DatabasePtr copy = db::OpenDatabase(path);
                 // count self-joins Taxons. S is each taxon and V its valid taxon, and the LEFT
                 // JOIN keeps a synonym whose valid row is gone, with V's columns null.
                 auto count = [&](const QString& where) {
                     auto rows = copy->OpenRecordset(QStringLiteral("SELECT Count(*) FROM Taxons AS S LEFT JOIN Taxons "
                                                                    "AS V ON S.[ID Valid] = V.[ID Taxons] WHERE ")
                                                     + where);
                     const QString counted = rows->Fields(0).Value().toString();
                     rows->Close();
                     return counted;
                 };
                 // The text holds three counts: all taxa, all synonyms, and synonyms whose ID
                 // Valid names no row. For example, if the Rosa species were removed while Rubus
                 // s7 still held its ID Valid, the third count would be at least 1.
                 const QString state = QStringLiteral("taxa: ") + count(QStringLiteral("S.[ID Taxons] Is Not Null"))
                                       + QStringLiteral(", synonyms: ") + count(QStringLiteral("S.[ID Valid] Is Not Null"))
                                       + QStringLiteral(", of no taxon: ")
                                       + count(QStringLiteral("S.[ID Valid] Is Not Null AND V.[ID Taxons] Is Null"));
                 // The copy is closed before the text is returned.
                 copy->Close();
                 return state;
             }},
        6);
}

} // namespace

namespace {

// Fixture for moves. It adds Rubus beside Rosa, a variety under canina, and a second family
// Fabaceae with its genus Trifolium. Change ids and Refresh flags are recorded in order.
class TaxonMove : public TaxonFixture
{
protected:
    void SetUp() override
    {
        TaxonFixture::SetUp();
        rubus = addTaxon(t, "Rubus", 2, family, "Rubus", "L.");
        // This rank 4 child of canina lets the tests check that descendants follow their species.
        variety = addTaxon(t, "var. dumalis", 4, canina, "Rosa canina var. dumalis");
        fabaceae = addTaxon(t, "Fabaceae", 1, 0, "Fabaceae", "Lindl.");
        trifolium = addTaxon(t, "Trifolium", 2, fabaceae, "Trifolium", "L.");
        QObject::connect(model.get(), &Cl_Taxon::Change, [this](qint32 id) { changes << id; });
        QObject::connect(model.get(), &Cl_Taxon::Refresh, [this](bool done) { refreshes << done; });
    }

    // Reads an integer column of a taxon. toInt turns a null into 0.
    qint32 column(qint32 id, const char* name) const { return t.value(kTaxons, id, QString::fromUtf8(name)).toInt(); }

public:
    // These members are public so the case tables can form pointers to them, such as
    // &TaxonMove::fabaceae.
    qint32 rubus = 0, variety = 0, fabaceae = 0, trifolium = 0;
    QList<qint32> changes;
    QList<bool> refreshes;
    support::ScriptedMessages messages;
};

TEST_F(TaxonMove, ASpeciesMovesWithItsVarietyAndTheirNamesFollow)
{
    messages.answer(desktop::vbYes);
    // Move takes an id list and a target id and returns whether anything moved. Here a species
    // goes to a genus one rank above it.
    EXPECT_TRUE(model->Move(QString::number(canina), rubus));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("Déplacement de taxons"));
    EXPECT_EQ(messages.messages().first().prompt,
              QStringLiteral("Déplacer le Taxon \"Rosa canina L.\" dans le taxon \"Rubus\" ?\r\n"));
    // The question is a Yes/No question whose second button, No, is the default.
    EXPECT_EQ(messages.messages().first().style, desktop::vbYesNo + desktop::vbQuestion + desktop::vbDefaultButton2);
    EXPECT_EQ(column(canina, "ID Genre"), rubus);
    // The variety's ancestor column follows its species into Rubus.
    EXPECT_EQ(column(variety, "ID Genre"), rubus);
    EXPECT_EQ(full(canina), QStringLiteral("Rubus canina"));
    // Full names are rebuilt from the new genus: "Rosa canina var. dumalis" becomes "Rubus canina
    // var. dumalis".
    EXPECT_EQ(full(variety), QStringLiteral("Rubus canina var. dumalis"));
    EXPECT_FALSE(stamp(variety).isEmpty());
    // Change fires once, for the moved taxon only.
    EXPECT_EQ(changes, QList<qint32>{canina});
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
}

// A species moved to a genus of another family takes that family too.
TEST_F(TaxonMove, MovedTaxaTakeTheTargetsAncestors)
{
    messages.answer(desktop::vbYes);
    // Trifolium belongs to Fabaceae, so the move crosses families.
    EXPECT_TRUE(model->Move(QString::number(canina), trifolium));
    EXPECT_EQ(column(canina, "ID Famille"), fabaceae);
    EXPECT_EQ(column(variety, "ID Famille"), fabaceae);
    // The variety keeps canina as its species while its family column changes.
    EXPECT_EQ(column(variety, "ID Espèce"), canina);
    EXPECT_EQ(full(variety), QStringLiteral("Trifolium canina var. dumalis"));
}

TEST_F(TaxonMove, OnlyATargetOneRankAboveMovesAnything)
{
    // The cases hold pointers to members, so each id is read from the fixture after SetUp has
    // filled it.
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
        // Every refused move returns false and leaves the taxon's stamp unchanged.
        EXPECT_FALSE(model->Move(QString::number(taxon), this->*c.target));
        EXPECT_EQ(stamp(taxon), before);
    }
    // Refused cases are rejected before any question is asked or any Change is sent.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(changes.isEmpty());
    // A variety goes to another species, asked for once with the count of the list.
    messages.answer(desktop::vbYes);
    // Both taxa are rank 4 and the target is a rank 3 species, so the single question counts 2.
    EXPECT_TRUE(model->Move(QStringLiteral("%1,%2").arg(variety).arg(infra), canina));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().prompt.startsWith(QStringLiteral("Déplacer les 2 Taxons sélectionnés  dans")));
    EXPECT_EQ(column(infra, "ID Espèce"), canina);
    // infra's full name is rebuilt from its new species, canina.
    EXPECT_EQ(full(infra), QStringLiteral("Rosa canina var. alba"));
}

// A rebuild that breaks the unique rule undoes the move of its taxon, which the move's
// report names by the rebuild's number.
TEST_F(TaxonMove, AFailedRebuildUndoesTheMoveAndIsReported)
{
    // The variety would take the full name and authors of a taxon elsewhere.
    t.set(kTaxons, variety, {{"Auteurs", QStringLiteral("Desv.")}});
    // pratense and its variety hold the full name "Rubus canina var. dumalis" with authors Desv.
    // Rebuilding our variety, now also Desv., inside Rubus would repeat that pair.
    const qint32 pratense = addTaxon(t, "pratense", 3, trifolium, "Trifolium pratense", "L.");
    addTaxon(t, "var. dumalis", 4, pratense, "Rubus canina var. dumalis", "Desv.");
    const QString before = stamp(canina);
    // Three answers are queued in order: Yes to the move question, then OK to each of the two
    // error messages.
    messages.answer(desktop::vbYes).answer(desktop::vbOK).answer(desktop::vbOK);
    EXPECT_FALSE(model->Move(QString::number(canina), rubus));
    ASSERT_EQ(messages.messages().size(), 3);
    // The second message carries the database error of the rebuild, whose number follows the text.
    EXPECT_TRUE(messages.messages()[1].prompt.startsWith(QStringLiteral("Erreur dans la mise à jour des taxons !\r3022:")))
        << messages.messages()[1].prompt.toStdString();
    // The third message is the move's own report, under the default title.
    EXPECT_EQ(messages.messages()[2].prompt,
              QStringLiteral("Numéro d'erreur : 341001\rImpossible de mettre à jour le nom du Taxon"));
    EXPECT_EQ(messages.messages()[2].title, desktop::defaultTitle());
    // canina's own rebuild could succeed, yet the move is undone for canina too. The stamp is also
    // restored.
    EXPECT_EQ(column(canina, "ID Genre"), genus);
    EXPECT_EQ(column(variety, "ID Genre"), genus);
    EXPECT_EQ(full(canina), QStringLiteral("Rosa canina"));
    EXPECT_EQ(full(variety), QStringLiteral("Rosa canina var. dumalis"));
    EXPECT_EQ(stamp(canina), before);
    EXPECT_TRUE(changes.isEmpty());
    // The refresh pair is sent even though the move failed.
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
}

// canina with 60 varieties moved to Rubus, killed at any moment: every taxon stays
// under the full name its genus, species and own name make, in Rosa or in Rubus.
TEST_F(TaxonMove, AKilledMoveLeavesNoOldFullName)
{
    support::KillRepeatedly(
        {.seed =
             [&] {
                 // 60 varieties make the rebuild long enough to be killed part way through.
                 for (int i = 0; i < 60; ++i) {
                     const QByteArray name = "var. v" + QByteArray::number(i);
                     addTaxon(t, name.constData(), 4, canina, ("Rosa canina " + name).constData());
                 }
                 return t.folder.file(QStringLiteral("base.obx"));
             },
         .open = [&](const QString& path) { model = std::make_unique<Cl_Taxon>(db::OpenDatabase(path)); },
         .write =
             [&] {
                 // An answer is queued inside write because each run consumes one.
                 messages.answer(desktop::vbYes);
                 model->Move(QString::number(canina), rubus);
             },
         .state =
             [&](const QString& path) {
                 const db::DatabasePtr copy = db::OpenDatabase(path);
                 struct Row
                 {
                     QString taxon, full;
                     qint32 genus, species, infra;
                 };
                 // The rows are keyed by id so that a genus or species id can be looked up to its
                 // Taxon name.
                 QMap<qint32, Row> rows;
                 auto read = copy->OpenRecordset(QStringLiteral(
                     "SELECT [ID Taxons], Taxon, [Nom Complet], [ID Genre], [ID Espèce], [ID Infra] FROM Taxons"));
                 for (; !read->IsEOF(); read->MoveNext())
                     rows.insert(read->Fields(0).Value().toInt(),
                                 {read->Fields(1).Value().toString(), read->Fields(2).Value().toString(),
                                  read->Fields(3).Value().toInt(), read->Fields(4).Value().toInt(),
                                  read->Fields(5).Value().toInt()});
                 read->Close();
                 copy->Close();
                 QStringList wrong;
                 QMap<qint32, int> underGenus;
                 for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                     const Row& row = it.value();
                     // Rows with no species, such as families and genera, have no composed full
                     // name to check.
                     if (row.species == 0)
                         continue;
                     // Trace: a variety of canina after the move gives "Rubus" + " canina".
                     QString built = rows.value(row.genus).taxon + QLatin1Char(' ') + rows.value(row.species).taxon;
                     // An infraspecific row names itself in ID Infra, so its own name is added:
                     // "Rubus canina var. v7". A species row takes no third part.
                     if (row.infra == it.key())
                         built += QLatin1Char(' ') + row.taxon;
                     if (row.full != built)
                         wrong << row.full;
                     // This counts canina and its varieties under each genus id. The lines added
                     // below show where they stand after the kill.
                     if (row.species == canina)
                         ++underGenus[row.genus];
                 }
                 // Only the first three wrong names are listed, which keeps the text short.
                 QString state = QStringLiteral("wrong full names: %1 (%2)")
                                     .arg(wrong.size())
                                     .arg(wrong.mid(0, 3).join(QStringLiteral(", ")));
                 for (auto it = underGenus.cbegin(); it != underGenus.cend(); ++it)
                     state += QStringLiteral("\ncanina and its varieties under %1: %2").arg(it.key()).arg(it.value());
                 return state;
             }},
        8);
}

TEST_F(TaxonMove, NoMoveWithoutYesATargetOrItems)
{
    messages.answer(desktop::vbNo);
    // Unlike Delete, a declined move still sends the refresh pair.
    EXPECT_FALSE(model->Move(QString::number(canina), rubus));
    EXPECT_EQ(column(canina, "ID Genre"), genus);
    EXPECT_EQ(refreshes, (QList<bool>{false, true}));
    refreshes.clear();
    // A target with no row is refused before any refresh starts.
    EXPECT_FALSE(model->Move(QString::number(canina), 99999));
    EXPECT_TRUE(refreshes.isEmpty());
    // An empty list with a real target fails, but only after the refresh pair.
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
