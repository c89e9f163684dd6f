// Deleting and moving localities with their sub-trees.

#include <gtest/gtest.h>

#include <memory>

#include <QMap>

#include "localities/locality_model.h"
#include "models/model_fixture.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "support/killed_writes.h"
#include "support/scripted_messages.h"

namespace {

using modeltest::TempBase;

const QString kLocalites = QString::fromUtf8("Localités");

// Collects the model's Change, Delete and Refresh signals in emission order.
struct LocalityMovesTest : ::testing::Test
{
    TempBase t;
    std::unique_ptr<Cl_Localite> model = std::make_unique<Cl_Localite>(t.base);
    QList<qint32> changed;
    QList<qint32> deleted;
    QList<bool> refreshed;

    void SetUp() override
    {
        QObject::connect(model.get(), &Cl_Localite::Change, [this](qint32 id) { changed << id; });
        // qOverload picks the Delete signal taking a qint32, apart from the other Delete that the
        // tests call with a text.
        QObject::connect(model.get(), qOverload<qint32>(&Cl_Localite::Delete), [this](qint32 id) { deleted << id; });
        QObject::connect(model.get(), &Cl_Localite::Refresh, [this](bool done) { refreshed << done; });
    }

    // A row of its own identifier, path (empty: none) and type (below 0: a map); its full
    // name is its parent's name, " - " and its own, as the entry writes it.
    void row(qint32 id, const char* name, const QString& path, int type = 0, const char* full = nullptr)
    {
        const QString own = QString::fromUtf8(name);
        // Writes the row by SQL with its chosen identifier, quoting texts with quoteJetText and
        // writing an empty path as Null; coordinates are fixed at 1 and 2.
        t.base->Execute(QStringLiteral("INSERT INTO Localités ([ID Localités], [Localité], LongDD, LatDD, CodeRegion, "
                                       "[ID Type], [Nom Entier]) VALUES (%1, %2, 1, 2, %3, %4, %5)")
                            .arg(id)
                            .arg(db::quoteJetText(own), path.isEmpty() ? QStringLiteral("Null") : db::quoteJetText(path))
                            .arg(type)
                            .arg(db::quoteJetText(full ? QString::fromUtf8(full) : own)));
        // The model's recordset is requeried so it sees the row written past it.
        model->RefrsLocs()->Requery();
    }

    QString text(qint32 id, const char* column) const
    {
        return t.value(kLocalites, id, QString::fromUtf8(column)).toString();
    }
    // The identifier column reads valid only when a row with that identifier exists.
    bool exists(qint32 id) const { return t.value(kLocalites, id, QStringLiteral("ID Localités")).isValid(); }
};

// Deleting 12 takes 45 and 311, whose paths run under it, but not 120 or 121, whose paths only
// begin with the same digits. The call returns one, emits one Delete for 12, and brackets the work
// with Refresh false then true.
TEST_F(LocalityMovesTest, DeleteTakesTheSubTreeAndNothingBeside)
{
    row(12, "Massif", QStringLiteral("12"));
    row(45, "Combe", QStringLiteral("12/45"), 1, "Massif - Combe");
    row(311, "Placette", QStringLiteral("12/45/311"), 2, "Combe - Placette");
    row(120, "Autre", QStringLiteral("120"));
    row(121, "Voisin", QStringLiteral("121/7"), 1);
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    EXPECT_EQ(model->Delete(QStringLiteral("12")), 1);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt,
              QStringLiteral("Vous allez Supprimer la Localité \"Massif\"...\rLa suppression d'une localité entraîne la "
                             "suppression de tous les sous-localités ainsi que la rupture définitive des liens\r\r"
                             "Effectuer la suppression ?"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Suppression..."));
    EXPECT_FALSE(exists(12));
    EXPECT_FALSE(exists(45));
    EXPECT_FALSE(exists(311));
    EXPECT_TRUE(exists(120));
    EXPECT_TRUE(exists(121));
    EXPECT_EQ(deleted, QList<qint32>{12});
    EXPECT_EQ(refreshed, (QList<bool>{false, true}));
}

TEST_F(LocalityMovesTest, DeleteOfMapsListsAndWhatNamesNoLocality)
{
    row(5, "Carte IGN", QString(), -1);
    row(6, "Carte Michelin", QString(), -1);
    row(7, "Sans chemin", QString());
    row(8, "Lande", QStringLiteral("8"));
    row(9, "Bois", QStringLiteral("9"));
    support::ScriptedMessages messages;
    // One map, with its own question: that map alone.
    messages.answer(desktop::vbYes);
    EXPECT_EQ(model->Delete(QStringLiteral("5")), 1);
    // A map is asked about in its own wording, and the other map stays.
    EXPECT_TRUE(messages.messages()[0].prompt.startsWith(QStringLiteral("Vous allez Supprimer la  Carte \"Carte IGN\"...\r")));
    EXPECT_TRUE(exists(6));
    // A locality without a path goes alone too.
    EXPECT_EQ(model->Delete(QStringLiteral("7"), true), 1);
    EXPECT_TRUE(exists(6));
    EXPECT_TRUE(exists(8));
    // No: nothing at all, not even a refresh.
    refreshed.clear();
    messages.answer(desktop::vbNo);
    // Refused: returns 0, nothing is deleted and no Refresh is emitted.
    EXPECT_EQ(model->Delete(QStringLiteral("8,9,6")), 0);
    EXPECT_TRUE(messages.messages()[1].prompt.startsWith(QStringLiteral("Vous allez Supprimer les 3 Localités sélectionnées...\r")));
    EXPECT_TRUE(refreshed.isEmpty());
    EXPECT_TRUE(exists(8));
    // Three under one question; an element that is not an identifier is skipped.
    messages.answer(desktop::vbYes);
    deleted.clear();
    // With ';' as separator, "x" is skipped; one question covers all three, and Delete is emitted
    // for each in the order given.
    EXPECT_EQ(model->Delete(QStringLiteral("8;x;9;6"), false, QStringLiteral(";")), 3);
    EXPECT_EQ(deleted, (QList<qint32>{8, 9, 6}));
    EXPECT_EQ(messages.messages().size(), 3);
    // An empty list deletes nothing; afterwards every row is gone.
    EXPECT_EQ(model->Delete(QString()), 0);
    EXPECT_EQ(t.count(kLocalites), 0);
}

// Moving 2 under 5 prefixes every path of its sub-tree with "5/" and sets each depth to the new
// slash count. Only the moved locality gets a new full name, built from the new parent's name, and
// only it gets a Change; Refresh comes false then true.
TEST_F(LocalityMovesTest, MoveRewritesTheLeadingPartOfEachPath)
{
    row(2, "Massif", QStringLiteral("2"));
    row(12, "Combe", QStringLiteral("2/12"), 1, "Massif - Combe");
    row(13, "Placette", QStringLiteral("2/12/13"), 2, "Combe - Placette");
    row(5, "Région", QStringLiteral("5"));
    support::ScriptedMessages messages;
    messages.answer(desktop::vbYes);
    EXPECT_TRUE(model->Move(QStringLiteral("2"), 5));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt, QStringLiteral("Déplacer la Localité \"Massif\" dans la Localité \"Région\" ?"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Déplacement de localités"));
    struct Moved
    {
        qint32 id;
        const char* path;
        int depth;
        const char* full;
    };
    for (const Moved& m : {Moved{2, "5/2", 1, "Région - Massif"}, Moved{12, "5/2/12", 2, "Massif - Combe"},
                           Moved{13, "5/2/12/13", 3, "Combe - Placette"}}) {
        EXPECT_EQ(text(m.id, "CodeRegion"), QString::fromUtf8(m.path));
        EXPECT_EQ(t.value(kLocalites, m.id, QStringLiteral("ID Type")).toInt(), m.depth) << m.path;
        EXPECT_EQ(text(m.id, "Nom Entier"), QString::fromUtf8(m.full));
    }
    // Descendants get a modification date too.
    EXPECT_FALSE(text(12, "DateModify").isEmpty());
    EXPECT_EQ(changed, QList<qint32>{2});
    EXPECT_EQ(refreshed, (QList<bool>{false, true}));

    // Onto itself or into its own sub-tree: nothing.
    changed.clear();
    // The third argument skips the question; neither refusal asked, as the next message is the one
    // read at index 1 below.
    EXPECT_FALSE(model->Move(QStringLiteral("2"), 2, true));
    EXPECT_FALSE(model->Move(QStringLiteral("2"), 13, true));
    EXPECT_EQ(text(2, "CodeRegion"), QStringLiteral("5/2"));
    EXPECT_TRUE(changed.isEmpty());
    // To the top: its own identifier as path, its own name as full name.
    messages.answer(desktop::vbYes);
    // Moved to the world, the question names it by its full name and the world as "Monde". Paths
    // restart from its own identifier, so 13 becomes "12/13" at depth 1.
    EXPECT_TRUE(model->Move(QStringLiteral("12"), 0));
    EXPECT_EQ(messages.messages()[1].prompt, QStringLiteral("Déplacer la Localité \"Massif - Combe\" dans la Localité \"Monde\" ?"));
    EXPECT_EQ(text(12, "CodeRegion"), QStringLiteral("12"));
    EXPECT_EQ(text(13, "CodeRegion"), QStringLiteral("12/13"));
    EXPECT_EQ(t.value(kLocalites, 13, QStringLiteral("ID Type")).toInt(), 1);
    EXPECT_EQ(text(12, "Nom Entier"), QStringLiteral("Combe"));
    // No: nothing at all.
    refreshed.clear();
    messages.answer(desktop::vbNo);
    // Refused: false, no Refresh, path unchanged.
    EXPECT_FALSE(model->Move(QStringLiteral("12"), 5));
    EXPECT_TRUE(refreshed.isEmpty());
    EXPECT_EQ(text(12, "CodeRegion"), QStringLiteral("12"));
}

// A map has no path: it is skipped and the other elements are moved.
TEST_F(LocalityMovesTest, MoveSkipsWhatHasNoPath)
{
    row(5, "Région", QStringLiteral("5"));
    row(6, "Carte IGN", QString(), -1);
    row(7, "Lande", QStringLiteral("7"));
    row(8, "Bois", QStringLiteral("8"));
    // The map keeps its empty path, "x" is skipped, and one Change is emitted for each element
    // moved.
    EXPECT_TRUE(model->Move(QStringLiteral("6,x,7,8"), 5, true));
    EXPECT_EQ(text(6, "CodeRegion"), QString());
    EXPECT_EQ(text(7, "CodeRegion"), QStringLiteral("5/7"));
    EXPECT_EQ(text(8, "CodeRegion"), QStringLiteral("5/8"));
    EXPECT_EQ(changed, (QList<qint32>{7, 8}));
}

// A locality with 300 places under it moved to another, killed at any moment: every
// path starts under the one place or every path under the other.
TEST_F(LocalityMovesTest, AKilledMoveLeavesEveryPathUnderOnePlace)
{
    // Seed writes 2, 5 and 300 children of 2 and returns the base file; open rebuilds the model on
    // a file; write runs the move under a Yes; state groups rows by first path element. The whole
    // states read "under 2: 301" with "under 5: 1", or "under 5: 302". Any mix, or a row whose
    // type differs from its slash count, reads otherwise.
    support::KillRepeatedly(
        {.seed =
             [&] {
                 row(2, "Massif", QStringLiteral("2"));
                 row(5, "Région", QStringLiteral("5"));
                 t.base->BeginTrans();
                 // The 300 children are committed in one transaction.
                 for (int id = 100; id < 400; ++id)
                     row(id, "Combe", QStringLiteral("2/%1").arg(id), 1, "Massif - Combe");
                 t.base->CommitTrans();
                 return t.folder.file(QStringLiteral("base.obx"));
             },
         .open = [&](const QString& path) { model = std::make_unique<Cl_Localite>(db::OpenDatabase(path)); },
         .write =
             [&] {
                 support::ScriptedMessages messages;
                 messages.answer(desktop::vbYes);
                 model->Move(QStringLiteral("2"), 5);
             },
         .state =
             [&](const QString& path) {
                 // Read through its own connection, which is closed before the summary is
                 // returned.
                 const db::DatabasePtr copy = db::OpenDatabase(path);
                 QMap<QString, int> tops;
                 auto rows = copy->OpenRecordset(QStringLiteral("SELECT CodeRegion, [ID Type] FROM Localités"));
                 for (; !rows->IsEOF(); rows->MoveNext()) {
                     const QString code = rows->Fields(0).Value().toString();
                     // A row's type must equal the number of slashes in its path, the depth that
                     // the move rewrites.
                     const bool depthRight = code.count(u'/') == rows->Fields(1).Value().toInt();
                     ++tops[code.section(u'/', 0, 0) + (depthRight ? QString() : QStringLiteral(" at a wrong depth"))];
                 }
                 rows->Close();
                 copy->Close();
                 QString state;
                 for (auto it = tops.cbegin(); it != tops.cend(); ++it)
                     state += QStringLiteral("under %1: %2\n").arg(it.key()).arg(it.value());
                 return state;
             }},
        6);
}

} // namespace
