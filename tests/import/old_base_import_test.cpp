// The import as the base menu runs it: nothing changes and nothing reopens after a cancel,
// a refused file or a "no"; a "yes" replaces the base and reports it.

#include <gtest/gtest.h>

#include <QFile>

#include "import/import_driver.h"
#include "import/window/old_base_import.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "session/base_context.h"
#include "support/chosen_file.h"
#include "support/context_base.h"
#include "support/jet_writer.h"
#include "support/scripted_messages.h"

namespace {

using support::JetColumn;
using Kind = JetColumn::Kind;

// TypesMort is always written with one row; TypesBiol is added only on request, so a test can
// build an older file that lacks it.
std::vector<support::JetTable> olderTables(bool withTypesBiol)
{
    std::vector<support::JetTable> tables = {
        {QStringLiteral("TypesMort"),
         {{QStringLiteral("ID TypeMort"), Kind::Long}, {QStringLiteral("Type mortalité"), Kind::Text}},
         {{1, QStringLiteral("Chablis")}}},
    };
    if (withTypesBiol)
        tables.push_back({QStringLiteral("TypesBiol"),
                          {{QStringLiteral("ID TypBio"), Kind::Long}, {QStringLiteral("Type biologique"), Kind::Text}},
                          {{1, QStringLiteral("Phanérophyte")}}});
    return tables;
}

// Each test gets an open context base, the older files and a text file written in the base's
// folder, a scripted file choice and the import service.
class OldBaseImportWindow : public ::testing::Test
{
protected:
    // The plain text file is given an .mdb name so that only its contents show it is not a Jet
    // file.
    void SetUp() override
    {
        ASSERT_TRUE(m_base.opened());
        ASSERT_TRUE(support::writeJet4File(m_older, olderTables(true)));
        ASSERT_TRUE(support::writeJet4File(m_noTypesBiol, olderTables(false)));
        QFile text(m_notJet);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Ceci n'est pas une base.\n");
    }
    // Closes whatever the current context holds, so no base stays open into the next test.
    void TearDown() override { BaseContext::current().close(); }

    support::ContextBase m_base;
    // These paths are built from `m_base.folder()`, which works because `m_base` is declared above
    // them and is therefore constructed first.
    QString m_older = m_base.folder().file(QStringLiteral("ancienne.mdb"));
    QString m_noTypesBiol = m_base.folder().file(QStringLiteral("sans_types.mdb"));
    QString m_notJet = m_base.folder().file(QStringLiteral("texte.mdb"));
    support::ChosenFile m_chosen;
    support::ScriptedMessages m_messages;
    OldBaseImportService m_service;
};

TEST_F(OldBaseImportWindow, NothingChangesWithoutAYes)
{
    // An empty `file` stands for a cancelled file choice; `answers` are queued for the message
    // boxes, and `messages` is how many of them must appear.
    struct Case
    {
        const char* what;
        QString file;
        QList<int> answers; // to the messages, in order
        qsizetype messages;
    };
    const QList<Case> cases = {
        {"cancelled question", QString(), {}, 0},
        {"not a Jet file", m_notJet, {desktop::vbOK}, 1},
        {"no TypesBiol", m_noTypesBiol, {desktop::vbOK}, 1},
        {"no to the question", m_older, {desktop::vbNo}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = BaseContext::current().path();
        int closings = 0;
        // Any aboutToClose signal would mean the import closed the base to write it; the
        // connection is removed after each case, so the counts do not carry over.
        const QMetaObject::Connection counting =
            QObject::connect(&BaseContext::current(), &BaseContext::aboutToClose, [&] { ++closings; });
        m_chosen.answer = c.file;
        support::ScriptedMessages messages;
        for (int answer : c.answers)
            messages.answer(answer);
        // An empty result means the base was not replaced.
        EXPECT_TRUE(m_service.ImportOldBase().isEmpty());
        QObject::disconnect(counting);
        EXPECT_EQ(messages.messages().size(), c.messages);
        // Each refused file's single message must name the file's path. The "no" case is left out
        // because its question names only the file name, ancienne.mdb, as the other test shows.
        if (c.messages == 1 && c.file != m_older) {
            EXPECT_TRUE(messages.messages()[0].prompt.contains(c.file)) << messages.messages()[0].prompt.toStdString();
        }
        // The base was never closed, so never written by the import.
        EXPECT_EQ(closings, 0);
        EXPECT_EQ(BaseContext::current().path(), path);
        // A refused or declined import also leaves no work file beside the base.
        EXPECT_FALSE(QFile::exists(import::ImportWorkFile(path)));
    }
}

TEST_F(OldBaseImportWindow, AYesReplacesTheBaseAndReportsIt)
{
    const QString path = BaseContext::current().path();
    m_chosen.answer = m_older;
    support::ScriptedMessages messages;
    // Yes to the question, then OK to the report that follows it.
    messages.answer(desktop::vbYes).answer(desktop::vbOK);
    EXPECT_EQ(m_service.ImportOldBase(), path);
    ASSERT_EQ(messages.messages().size(), 2);
    const desktop::MessageRequest& question = messages.messages()[0];
    EXPECT_EQ(question.title, QStringLiteral("Ombrelys - Importation"));
    EXPECT_EQ(question.style, desktop::vbYesNo + desktop::vbExclamation);
    EXPECT_EQ(question.prompt, QStringLiteral("Le contenu de la base base.obx (données, requêtes, modèles et paramètres) "
                                              "sera remplacé par celui de ancienne.mdb. Continuer ?"));
    EXPECT_FALSE(BaseContext::current().isOpen()); // the main window opens it again
    db::DatabasePtr base = db::OpenDatabase(path);
    {
        // The recordset lives in its own scope, so it is released before `base->Close()` below.
        // The replaced base must hold the RVTableDefs row this query asks for.
        db::RecordsetPtr rows = base->OpenRecordset(
            QStringLiteral("SELECT * FROM RVTableDefs WHERE Type=\"Addin\" AND NomModule=\"Observations\""), db::dbOpenDynaset);
        EXPECT_FALSE(rows->IsEOF());
    }
    base->Close();
}

} // namespace
