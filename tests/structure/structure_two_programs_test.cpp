// Two programs on one base: this test's program, the other started as a process of its
// own (support/another_program.h) that writes into the same file meanwhile. A deletion
// that the structure editor confirmed does not take what the other program wrote after
// the question, and an opening does not put back the structure rows that the other
// program saved after the opening read them.

#include <memory>
#include <utility>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "platform/services/service_registry.h"
#include "registry/module_loading.h"
#include "registry/module_registry.h"
#include "registry/module_sync.h"
#include "registry/registry_accessors.h"
#include "structure/structure_naming.h"
#include "structure/structure_properties.h"
#include "structure/structure_state.h"
#include "support/another_program.h"
#include "support/fake_module_images.h"
#include "editor_base.h"

namespace structuretest {
namespace {

const QString kObservations = QStringLiteral("Observations");
const QString kNote = QStringLiteral("Note");
const QString kCrLf = QStringLiteral("\r\n");

// ---- what the other program writes, through the layer alone ----

void recordAnObservation(const QString& path)
{
    const db::DatabasePtr other = db::OpenDatabase(path);
    addRecords(*other, kObservations, 1);
    other->Close();
}

void writeANote(const QString& path)
{
    const db::DatabasePtr other = db::OpenDatabase(path);
    other->Execute(QStringLiteral("UPDATE [Observations] SET [Note]=\"sous le col\""), db::dbFailOnError);
    other->Close();
}

// A saved rename of the field "Note": its structure row takes the new caption.
void renameTheNote(const QString& path)
{
    const db::DatabasePtr other = db::OpenDatabase(path);
    other->Execute(QStringLiteral("UPDATE RVTableDefs SET [NomObjet]=\"Remarques\" WHERE [Type]=\"TabEdit\" AND "
                                  "[NomModule]=\"Observations\" AND [Table]=\"Note\""),
                   db::dbFailOnError);
    other->Close();
}

const support::AnotherProgramWrite kRecordAnObservation("record-an-observation", recordAnObservation);
const support::AnotherProgramWrite kWriteANote("write-a-note", writeANote);
const support::AnotherProgramWrite kRenameTheNote("rename-the-note", renameTheNote);

class TwoPrograms : public EditorBaseTest
{
protected:
    void SetUp() override
    {
        EditorBaseTest::SetUp();
        opening = messages.messages().size();
    }

    // The messages shown since the base was opened.
    QList<desktop::MessageRequest> shown() const { return messages.messages().mid(opening); }

    static qint64 count(const QString& sql)
    {
        auto rs = base()->OpenRecordset(sql);
        return rs->IsEOF() ? 0 : rs->Fields(0).Value().toLongLong();
    }

    support::FakeModuleImages images;
    services::Installed<registry::ModuleImages> installedImages{&images};
    structure::EditorState state;
    structure::StructureProperties properties{state};
    structure::StructureNaming naming{state, properties};
    qsizetype opening = 0;
};

// A deletion the user confirmed, then another program's write into what it removes.
struct WrittenSinceTheQuestion
{
    const char* name;
    QString field; // empty: the module is deleted
    int records;   // the module's records before the question
    const char* write;
    QString question; // asked again by the save
    QString title;
    QString cause;       // of the save when the user answers No
    QString countedData; // a count of what the other program wrote, 1 while it stays
};

std::ostream& operator<<(std::ostream& out, const WrittenSinceTheQuestion& c)
{
    return out << c.name;
}

const WrittenSinceTheQuestion kWrittenSinceTheQuestion[] = {
    // The module held no record at the question; the other program then recorded one.
    {"ARecordInADeletedModule", QString(), 0, "record-an-observation",
     QStringLiteral("Vous allez supprimer le module < Observations >") + kCrLf + kCrLf
         + QStringLiteral("Un autre programme y a écrit depuis votre confirmation : ce module contient maintenant 1 "
                          "enregistrement(s), 0 lors de la confirmation...")
         + kCrLf
         + QStringLiteral("La suppression de ce module entraînera la perte irrémédiable des données et des liens "
                          "associés")
         + kCrLf + kCrLf + QStringLiteral("Etes-vous certain de vouloir supprimer ce module ?"),
     QStringLiteral(": Suppression d'un module"),
     QStringLiteral("Le module « Observations » contient maintenant 1 enregistrement(s) écrits par un autre programme "
                    "depuis la confirmation de sa suppression."),
     QStringLiteral("SELECT Count(*) FROM [Observations]")},
    // The column held no value at the question; the other program then wrote one.
    {"AValueInADeletedField", kNote, 1, "write-a-note",
     QStringLiteral("Vous allez supprimer le champ < Observations.Note >") + kCrLf + kCrLf
         + QStringLiteral("Un autre programme y a écrit depuis votre confirmation : ce champ contient maintenant 1 "
                          "valeur(s), 0 lors de la confirmation...")
         + kCrLf + QStringLiteral("La suppression de ce champ entraînera la perte irrémédiable des données associées")
         + kCrLf + kCrLf + QStringLiteral("Supprimer définitivement ce champ ?"),
     QStringLiteral(": Suppression d'un champ"),
     QStringLiteral("Le champ « Observations.Note » contient maintenant 1 valeur(s) écrites par un autre programme "
                    "depuis la confirmation de sa suppression."),
     QStringLiteral("SELECT Count([Note]) FROM [Observations]")},
};

class DeletionTest : public TwoPrograms, public ::testing::WithParamInterface<WrittenSinceTheQuestion>
{
};

// The save counts again under its lock and asks again with the new count: No writes
// nothing, the structure row and the other program's data stay; Yes saves the deletion.
TEST_P(DeletionTest, WhatAnotherProgramWroteSinceTheQuestionIsAskedForAgain)
{
    const WrittenSinceTheQuestion& c = GetParam();
    const bool module = c.field.isEmpty();
    const QString type = module ? QStringLiteral("Addin") : QStringLiteral("TabEdit");
    const QString table = module ? kObservations : c.field;
    addRecords(*base(), kObservations, c.records);
    state.CurrentModule = kObservations;
    state.CurrentField = c.field;
    messages.answer(desktop::vbYes);
    if (module)
        naming.DeleteModule();
    else
        naming.DeleteField();
    ASSERT_EQ(shown().size(), 1);
    ASSERT_TRUE(support::RunInAnotherProgram(c.write, file.path()));

    messages.answer(desktop::vbNo);
    QString cause;
    EXPECT_FALSE(ValidateStructure(true, &cause));
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[1].prompt.toStdString(), c.question.toStdString());
    EXPECT_EQ(shown()[1].style, desktop::vbYesNo + desktop::vbCritical + desktop::vbDefaultButton2);
    EXPECT_EQ(shown()[1].title, desktop::defaultTitle() + c.title);
    EXPECT_EQ(cause.toStdString(), c.cause.toStdString());
    EXPECT_EQ(count(c.countedData), 1);
    EXPECT_TRUE(storedValue(type, kObservations, table, QStringLiteral("Flags")).isValid());

    // Confirmed with the count it now gives, the deletion goes through.
    messages.answer(desktop::vbYes);
    EXPECT_TRUE(ValidateStructure(true, &cause)) << cause.toStdString();
    EXPECT_EQ(shown().size(), 3);
    EXPECT_FALSE(storedValue(type, kObservations, table, QStringLiteral("Flags")).isValid());
    const db::TableDefPtr stays = base()->FindTableDef(kObservations);
    EXPECT_FALSE(module ? bool(stays) : stays && stays->FindField(c.field));
}

INSTANTIATE_TEST_SUITE_P(TwoPrograms, DeletionTest, ::testing::ValuesIn(kWrittenSinceTheQuestion),
                         [](const auto& info) { return std::string(info.param.name); });

// A deletion whose data nobody touched since the question saves without asking again,
// data counted by the question included.
TEST_F(TwoPrograms, ADeletionOfWhatTheQuestionCountedIsNotAskedAgain)
{
    addRecords(*base(), kObservations, 2);
    state.CurrentModule = kObservations;
    messages.answer(desktop::vbYes);
    naming.DeleteModule();
    ASSERT_TRUE(shown()[0].prompt.contains(QStringLiteral("il contient 2 enregistrement(s)...")));

    QString cause;
    EXPECT_TRUE(ValidateStructure(true, &cause)) << cause.toStdString();
    EXPECT_EQ(shown().size(), 1);
    EXPECT_FALSE(base()->FindTableDef(kObservations));
}

// The opening reads the structure, then the other program saves a rename of the field
// "Note": the opening's writing, which finds a row that changed since its reading, leaves
// it as the other program saved it, and the registry reads the new caption.
TEST_F(TwoPrograms, AnOpeningKeepsTheStructureAnotherProgramSavedAfterItsReading)
{
    BaseContext::current().close();
    RegistrySteps steps = DefaultRegistrySteps();
    const QString path = file.path();
    // Only the opening's first reading is followed by the other program's save.
    auto renamed = std::make_shared<bool>(false);
    steps.LoadAddinDefs = [path, renamed] {
        LoadAddinDefs();
        if (!std::exchange(*renamed, true)) {
            EXPECT_TRUE(support::RunInAnotherProgram("rename-the-note", path));
        }
    };
    struct Restore
    {
        ~Restore() { BaseContext::current().setRegistrySteps(DefaultRegistrySteps()); }
    } restore;
    BaseContext::current().setRegistrySteps(steps);
    messages.answer(desktop::vbOK); // the missing library
    ASSERT_TRUE(BaseContext::current().open(path));

    EXPECT_EQ(storedValue(QStringLiteral("TabEdit"), kObservations, kNote, QStringLiteral("NomObjet")).toString(),
              QStringLiteral("Remarques"));
    const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(kObservations);
    ASSERT_TRUE(fields);
    ASSERT_GE(fields->Index(kNote), 0);
    EXPECT_EQ(fields->Item(fields->Index(kNote))->Caption(), QStringLiteral("Remarques"));
}

// Every structure row of a base opened before is current: a new opening writes none, not
// even an icon that another program encoded in its own way.
TEST_F(TwoPrograms, AnOpeningLeavesCurrentRowsUntouched)
{
    // The individuals' icon as another program encodes it: the same picture, other bytes.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "PNG", 0));
    {
        auto rows = base()->OpenRecordset(registry::kStructureTable, db::dbOpenTable);
        rows->setIndex(registry::kStructureIndex);
        rows->Seek(QStringLiteral("="), {QStringLiteral("Addin"), QStringLiteral("Individus"), QStringLiteral("Individus")});
        ASSERT_FALSE(rows->NoMatch());
        rows->Edit();
        rows->Fields(QStringLiteral("Icon")).setValue(QVariant());
        rows->Fields(QStringLiteral("Icon")).AppendChunk(bytes);
        rows->Update();
    }
    // Every value of every row, the icons' bytes included.
    const auto structure = [] {
        QStringList rows;
        auto rs = base()->OpenRecordset(QStringLiteral("SELECT * FROM RVTableDefs ORDER BY [ID Def]"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs->FieldCount(); ++i)
                values.append(QString::fromLatin1(rs->Fields(i).Value().toByteArray().toHex()));
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    };
    const std::string before = structure();

    BaseContext::current().close();
    messages.answer(desktop::vbOK); // the missing library
    ASSERT_TRUE(BaseContext::current().open(file.path()));
    EXPECT_EQ(structure(), before);
    EXPECT_EQ(storedValue(QStringLiteral("Addin"), QStringLiteral("Individus"), QStringLiteral("Individus"),
                          QStringLiteral("Icon"))
                  .toByteArray()
                  .toHex()
                  .toStdString(),
              bytes.toHex().toStdString());
}

} // namespace
} // namespace structuretest
