// Deleting records with the records placed under them, the report of what went, and the
// individuals' links that a deletion leaves pointing nowhere.

#include <gtest/gtest.h>

#include <QSet>

#include "platform/desktop/message_service.h"
#include "registry/module_tables.h"
#include "registry/record_deletion.h"
#include "module_fixture.h"
#include "support/killed_writes.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// The three modules chained under Individus: surveys, samples under surveys, and sub-samples under
// samples.
const QString releves = QStringLiteral("Relevés de terrain");
const QString echantillons = QStringLiteral("Échantillons");
const QString sous = QStringLiteral("Sous échantillons");

// The parent key stored in KeyParent: the record's ID, a dash and its module name, so key(5,
// releves) gives 5-Relevés de terrain.
QString key(qint32 id, const QString& module)
{
    return QString::number(id) + QLatin1Char('-') + module;
}

// Eight field surveys of individuals 1 to 8 (the 7th locked), samples under surveys 5
// and 7, a sub-sample under the sample of survey 5, and a sample of sample.
class RecordDeletion : public ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Individus gets a link field to the surveys. The update below points each individual at
        // the survey with the same ID and stamps DateModify with a marker, so a test can see which
        // rows a deletion rewrote.
        addFieldRows({{QStringLiteral("Individus"), QStringLiteral("Code"), QStringLiteral("Code"), ct_texte},
                      {QStringLiteral("Individus"), QStringLiteral("ID ") + releves, QStringLiteral("Relevé"), ct_lsliens,
                       cf_User, releves},
                      {releves, QStringLiteral("Lieu"), QStringLiteral("Lieu"), ct_texte},
                      {echantillons, QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte},
                      {sous, QStringLiteral("Numéro"), QStringLiteral("Numéro"), ct_texte}});
        // Slots 0 to 3, in the order the loop below creates their tables; the surveys' NomObjet is
        // the label used when a single record is named in the question.
        setSlots({QStringLiteral("Individus"), releves, echantillons, sous});
        TabAddins[1].NomObjet = QStringLiteral("Relevé");
        for (qint16 slot = 0; slot < 4; ++slot)
            CreateModuleTable(slot);
        for (int i = 1; i <= 8; ++i)
            addRecord(QStringLiteral("Individus"), {{QStringLiteral("Code"), QString::number(i)}});
        // Survey i belongs to individual i, and only survey 7 is locked.
        for (int i = 1; i <= 8; ++i)
            addRecord(releves, {{QStringLiteral("ID Individus"), i}, {QStringLiteral("Locked"), i == 7}});
        base->Execute(QStringLiteral("UPDATE Individus SET [ID Relevés de terrain] = [ID Individus], DateModify = \"avant\""),
                      db::dbFailOnError);
        // The IDs are kept because later keys and expectations use them; eUnder sits under sample
        // e5, so deleting survey 5 reaches it two levels down, as it does s5.
        e5 = sample(echantillons, 5, key(5, releves));
        e7 = sample(echantillons, 7, key(7, releves));
        eUnder = sample(echantillons, 5, key(e5, echantillons));
        s5 = sample(sous, 5, key(e5, echantillons));
        // Names the survey 5 only by a longer module name: not a child of it.
        other = sample(echantillons, 5, QStringLiteral("5-Vieux-") + releves);
        // Each module's tree node starts with the bare module name as its text, so the tests can
        // read the counts a deletion writes into it.
        for (const QString& module : {releves, echantillons, sous})
            tree.nodes.insert(module, Node{QString(), module, QString()});
    }

    // Adds one record to module for the given individual under the given parent key, and returns
    // the new ID.
    qint32 sample(const QString& module, qint32 individu, const QString& parent)
    {
        return addRecord(module, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("KeyParent"), parent}});
    }

    // IDs of a module's records in ascending order, for comparing what survived.
    QList<qint32> ids(const QString& module)
    {
        QList<qint32> list;
        auto rs = base->OpenRecordset(QStringLiteral("SELECT [ID %1] FROM [%1] ORDER BY [ID %1]").arg(module));
        for (; !rs->IsEOF(); rs->MoveNext())
            list.append(rs->Fields(0).Value().toInt());
        return list;
    }

    qint32 e5 = 0, e7 = 0, eUnder = 0, s5 = 0, other = 0;
};

TEST_F(RecordDeletion, DeletesTheChosenRecordsWithTheirChildrenAndReports)
{
    support::ScriptedMessages messages;
    // Yes answers the question and OK closes the report, in that order.
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    EXPECT_TRUE(DeleteRecords(releves, QStringLiteral("5;7"), true));

    ASSERT_EQ(messages.messages().size(), 2);
    const desktop::MessageRequest& question = messages.messages()[0];
    // The question counts 4 children under the two surveys, e5, e7, eUnder and s5, before the lock
    // on survey 7 is taken into account.
    EXPECT_EQ(question.prompt,
              QStringLiteral("Voulez-vous supprimer définitivement les 2 enregistrement(s) du module < Relevés de terrain > ?"
                             "\r\nAinsi que les 4 enregistrement(s) fils"));
    EXPECT_EQ(question.style, desktop::vbYesNo + desktop::vbCritical);
    EXPECT_EQ(question.title, desktop::defaultTitle());
    const desktop::MessageRequest& report = messages.messages()[1];
    // The report counts what went: only survey 5, since 7 is locked, then one line for each child
    // deleted (e5, eUnder and s5), for 3 children and a total of 1 + 3 = 4.
    EXPECT_EQ(report.prompt.toStdString(),
              QStringLiteral("Suppression attendue : \r\n2 enregistrement(s) du Module < Relevés de terrain >"
                             "\r\n--> 1 enregistrement(s) supprimé(s) "
                             "\r\nSuppression attendue:\r\n4 enregistrement(s) fils"
                             "\r\n--> 1 enregistrement(s) du module < Échantillons >"
                             "\r\n--> 1 enregistrement(s) du module < Échantillons >"
                             "\r\n--> 1 enregistrement(s) du module < Sous échantillons >"
                             "\r\n3 enregistrement(s) fils supprimés\r\n\r\n4 enregistrement(s) supprimés au Total")
                  .toStdString());
    EXPECT_EQ(report.style, desktop::vbOKOnly + desktop::vbExclamation);
    EXPECT_EQ(report.title, desktop::defaultTitle() + QStringLiteral(": Rapport de Suppression"));

    // The locked survey 7 and its sample stay, as does the record of the longer name.
    EXPECT_EQ(ids(releves), QList<qint32>({1, 2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(ids(echantillons), QList<qint32>({e7, other}));
    EXPECT_EQ(ids(sous), QList<qint32>());
    // No remaining sample holds DELETED as its parent key.
    EXPECT_EQ(base->OpenRecordset(QStringLiteral("SELECT Count(*) FROM [Échantillons] WHERE KeyParent=\"DELETED\""))
                  ->Fields(0).Value().toInt(), 0);

    // The individual of survey 5 lost its link, stamped; the others kept theirs.
    auto links = base->OpenRecordset(
        QStringLiteral("SELECT [ID Individus], [ID Relevés de terrain], DateModify FROM Individus ORDER BY [ID Individus]"));
    for (; !links->IsEOF(); links->MoveNext()) {
        const int individu = links->Fields(0).Value().toInt();
        SCOPED_TRACE(individu);
        // Only individual 5's link became null and its DateModify lost the marker; individual 7
        // keeps its link because its survey was locked.
        EXPECT_EQ(links->Fields(1).Value().isNull(), individu == 5);
        EXPECT_EQ(links->Fields(2).Value().toString() == QLatin1String("avant"), individu != 5);
    }
    // The counts on the main tree were rewritten.
    EXPECT_EQ(tree.nodes[releves].text, QStringLiteral("Relevés de terrain < 7 >"));
    EXPECT_EQ(tree.nodes[sous].text, QStringLiteral("Sous échantillons < 0 >"));
}

TEST_F(RecordDeletion, OneRecordIsNamedAndARefusalDeletesNothing)
{
    support::ScriptedMessages messages;
    messages.answer(desktop::vbNo);
    // With one ID the question names the record by the module's NomObjet and its ID; answering No
    // returns false with all eight surveys kept.
    EXPECT_FALSE(DeleteRecords(releves, QStringLiteral("3"), true));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt,
              QStringLiteral("Voulez-vous supprimer définitivement l'enregistrement < Relevé - ID3 > ?"));
    EXPECT_EQ(ids(releves).size(), 8);
}

TEST_F(RecordDeletion, OnlyLockedRecordsLeaveTheReportWithNothingDeleted)
{
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    // With confirm off, no question is shown. A locked record alone yields only the first part of
    // the report, zero deleted, and a false result, while sample e7 and the other samples stay.
    EXPECT_FALSE(DeleteRecords(releves, QStringLiteral("7"), false));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].prompt,
              QStringLiteral("Suppression attendue : \r\n1 enregistrement(s) du Module < Relevés de terrain >"
                             "\r\n--> 0 enregistrement(s) supprimé(s) "));
    EXPECT_EQ(ids(echantillons).size(), 4);
}

TEST_F(RecordDeletion, AListCarryingSqlDeletesNothing)
{
    support::ScriptedMessages messages;
    // Each list is refused whole before any message or deletion: a parenthesis or SQL text, an
    // empty entry between separators, or a key carrying a module name.
    for (const char* list : {"5) OR (1=1", "5;7 OR 1=1", "5,,7", "1-Relevés de terrain"}) {
        SCOPED_TRACE(list);
        EXPECT_FALSE(DeleteRecords(releves, QString::fromUtf8(list), false));
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(ids(releves).size(), 8);
    EXPECT_EQ(ids(echantillons).size(), 4);
}

TEST_F(RecordDeletion, DeletingIndividualsCountsTheirRecordsThroughTheRelation)
{
    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    // Deleting individual 5 counts as children every record tied to that individual, not only
    // those linked by KeyParent: survey 5, samples e5, eUnder and other, and sub-sample s5 make 5,
    // plus the individual itself for 6. Only e7, of individual 7, is left among the samples.
    EXPECT_TRUE(DeleteRecords(QStringLiteral("Individus"), QStringLiteral("5"), false));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages()[0].prompt.endsWith(
        QStringLiteral("\r\n5 enregistrement(s) fils supprimés\r\n\r\n6 enregistrement(s) supprimés au Total")))
        << messages.messages()[0].prompt.toStdString();
    EXPECT_EQ(ids(echantillons), QList<qint32>({e7}));
}

// 300 samples under the surveys 1 to 3 and a sub-sample under each of the first 60:
// a deletion of the three surveys killed at any moment leaves all of them or none, and
// never a record whose parent is gone.
TEST_F(RecordDeletion, AKilledDeletionLeavesEverythingOrNothing)
{
    // seed fills the base and returns its file, open points the fixture at a given base file,
    // write runs the deletion, and state reduces a base file to record counts, orphan counts and
    // the number of dangling survey links.
    support::KillRepeatedly(
        {.seed =
             [&] {
                 base->BeginTrans();
                 auto samples = base->OpenRecordset(echantillons, db::dbOpenTable);
                 auto subSamples = base->OpenRecordset(sous, db::dbOpenTable);
                 for (int i = 0; i < 300; ++i) {
                     samples->AddNew();
                     // Samples cycle over surveys 1, 2 and 3, giving each 100. The first 60 also
                     // get one sub-sample each, so each survey carries 20.
                     samples->Fields(QStringLiteral("ID Individus")).setValue(1 + i % 3);
                     samples->Fields(QStringLiteral("KeyParent")).setValue(key(1 + i % 3, releves));
                     // The new ID is read before Update, while the added row is current, to build
                     // the sub-sample's parent key.
                     const qint32 id = samples->Fields(QStringLiteral("ID ") + echantillons).Value().toInt();
                     samples->Update();
                     if (i >= 60)
                         continue;
                     subSamples->AddNew();
                     subSamples->Fields(QStringLiteral("ID Individus")).setValue(1 + i % 3);
                     subSamples->Fields(QStringLiteral("KeyParent")).setValue(key(id, echantillons));
                     subSamples->Update();
                 }
                 base->CommitTrans();
                 return folder.file(QStringLiteral("base.obx"));
             },
         .open = [&](const QString& path) { useBase(path); },
         .write =
             [&] {
                 // Confirm is off, so only the report box is shown, and it needs a scripted OK.
                 support::ScriptedMessages report;
                 report.answer(desktop::vbOK);
                 DeleteRecords(releves, QStringLiteral("1;2;3"), false);
             },
         .state =
             [&](const QString& path) {
                 const db::DatabasePtr copy = db::OpenDatabase(path);
                 const auto keys = [&](const QString& module) {
                     QSet<QString> found;
                     auto rows = copy->OpenRecordset(QStringLiteral("SELECT [ID %1] FROM [%1]").arg(module));
                     for (; !rows->IsEOF(); rows->MoveNext())
                         found.insert(key(rows->Fields(0).Value().toInt(), module));
                     return found;
                 };
                 // Keys of every survey and sample still present; a parent key missing from this
                 // set marks an orphan.
                 const QSet<QString> parents = keys(releves) + keys(echantillons);
                 QString state;
                 for (const QString& module : {releves, echantillons, sous}) {
                     int count = 0;
                     int orphans = 0;
                     auto rows = copy->OpenRecordset(QStringLiteral("SELECT KeyParent FROM [%1]").arg(module));
                     for (; !rows->IsEOF(); rows->MoveNext(), ++count) {
                         const QString parent = rows->Fields(0).Value().toString();
                         // Empty keys belong to top-level records, and the setup's record placed
                         // under the longer module name never has its parent present, so neither
                         // is counted as an orphan.
                         orphans += !parent.isEmpty() && !parent.startsWith(QLatin1String("5-Vieux"))
                                    && !parents.contains(parent);
                     }
                     state += QStringLiteral("%1: %2 records, %3 orphans\n").arg(module).arg(count).arg(orphans);
                 }
                 // Counts individuals whose survey link is not null but finds no survey in the
                 // join.
                 auto lost = copy->OpenRecordset(QStringLiteral(
                     "SELECT Count(*) FROM Individus LEFT JOIN [Relevés de terrain] AS R ON Individus.[ID Relevés de "
                     "terrain] = R.[ID Relevés de terrain] WHERE R.[ID Relevés de terrain] Is Null AND "
                     "Individus.[ID Relevés de terrain] Is Not Null"));
                 state += QStringLiteral("links to no survey: ") + lost->Fields(0).Value().toString();
                 lost->Close();
                 copy->Close();
                 return state;
             }},
        8);
}

} // namespace
} // namespace registrytest
