// Adding, renaming and deleting the descriptors of a list field on a real base: the
// descriptor row and the stored values change together, items compare exactly (letter
// case aside), old descriptors holding quotes touch only their own records, and a failure
// half-way leaves everything as it was.

#include <gtest/gtest.h>

#include "support/descriptor_fixture.h"
#include "registry/descriptor_upkeep.h"
#include "support/scripted_messages.h"

namespace {

using namespace descriptortest;

// Joins the gtest fixture with DescriptorBase, whose field, descriptor list and record rows each
// test sets and then reads back.
class DescriptorUpkeepTest : public ::testing::Test, public DescriptorBase
{
};

// A descriptor made of double quotes and a comparison, so that a value spliced unquoted into a
// condition would match every record; the cases using it expect only the records holding exactly
// it to change.
const QString kInjection = QStringLiteral("x\" OR \"1\"=\"1");
// Title of the Yes/No box that confirms a deletion.
const QString kDeleteTitle = QStringLiteral("Suppression d'un descripteur");

// Table of cases: mode 1 adds a descriptor, 0 renames old, -1 deletes old, and any other mode does
// nothing. Each case gives the descriptor list and records before and after the edit, the scripted
// answers, and the last message expected.
TEST_F(DescriptorUpkeepTest, EditDescripteurCases)
{
    struct Case
    {
        const char* name;
        TypeChamp type;
        bool allowNull;
        QString list;
        // The stored values of the field, one per record, in record order.
        QStringList rows;
        qint16 mode;
        QString old;
        // Texts scripted for the input boxes, consumed in order.
        QStringList inputs;
        // Buttons scripted for the message boxes, consumed in order.
        QList<int> answers;
        bool done;
        QString text; // the new descriptor when done
        QString listAfter;
        QStringList rowsAfter;
        // Positions of the records stampedRows() must report after the edit; empty when no record
        // changes.
        QList<int> stamped;
        QString message; // the last message's text; empty for none
    };
    // The closing line of every deletion prompt.
    const QString sure = QStringLiteral("Etes-vous sûr de vouloir supprimer définitivement ce descripteur ?");
    // Worked cases: "  Bon.état  " is trimmed and its dot turned into an underscore before being
    // appended. "moyen" clashes with "Moyen", so comparison ignores case. In a check list, "Bonne;
    // Bon" becomes "Bonne;Correct" and "MAUVAIS;bon" becomes "MAUVAIS;Correct": only the matched
    // item is replaced, and "Bonne" is untouched. "A*" matches only itself, not "Abc". A refused
    // deletion counts 3 records ("Bon", "Bon", "bon") but not "Mauvais;Bon" in a single-item list.
    // A deletion without references omits the count line.
    const Case cases[] = {
        {"add with blanks and a dot", ct_lsitems, true, QStringLiteral("Mauvais;Moyen"), {QStringLiteral("Moyen")}, 1,
         QString(), {QStringLiteral("  Bon.état  ")}, {}, true, QStringLiteral("Bon_état"),
         QStringLiteral("Mauvais;Moyen;Bon_état"), {QStringLiteral("Moyen")}, {}, QString()},
        {"add a duplicate", ct_lsitems, true, QStringLiteral("Mauvais;Moyen"), {}, 1, QString(),
         {QStringLiteral("moyen")}, {desktop::vbOK}, false, QString(), QStringLiteral("Mauvais;Moyen"), {}, {},
         QStringLiteral("Ajout impossible. Le descripteur 'moyen' est déjà défini pour le champ 'Qualité'")},
        {"add nothing", ct_lsitems, true, QStringLiteral("Mauvais"), {}, 1, QString(), {QStringLiteral("   ")}, {},
         false, QString(), QStringLiteral("Mauvais"), {}, {}, QString()},
        {"rename to capitals", ct_lsitems, true, QStringLiteral("Mauvais;Moyen"),
         {QStringLiteral("Moyen"), QStringLiteral("Mauvais"), QStringLiteral("moyen")}, 0, QStringLiteral("Moyen"),
         {QStringLiteral("MOYEN")}, {}, true, QStringLiteral("MOYEN"), QStringLiteral("Mauvais;MOYEN"),
         {QStringLiteral("MOYEN"), QStringLiteral("Mauvais"), QStringLiteral("MOYEN")}, {0, 2}, QString()},
        {"rename onto another", ct_lsitems, true, QStringLiteral("Mauvais;Moyen"), {QStringLiteral("Moyen")}, 0,
         QStringLiteral("Moyen"), {QStringLiteral("mauvais")}, {desktop::vbOK}, false, QString(), QStringLiteral("Mauvais;Moyen"),
         {QStringLiteral("Moyen")}, {},
         QStringLiteral("Modification impossible. Le descripteur 'mauvais' est déjà défini pour le champ 'Qualité'")},
        {"rename in a check list", ct_lscheck, true, QStringLiteral("Mauvais;Bon;Bonne"),
         {QStringLiteral("Mauvais;Bon"), QStringLiteral("Bonne"), QStringLiteral("bon"), QStringLiteral("Bonne; Bon"),
          QStringLiteral("MAUVAIS;bon")},
         0, QStringLiteral("Bon"), {QStringLiteral("Correct")}, {}, true, QStringLiteral("Correct"),
         QStringLiteral("Mauvais;Correct;Bonne"),
         {QStringLiteral("Mauvais;Correct"), QStringLiteral("Bonne"), QStringLiteral("Correct"),
          QStringLiteral("Bonne;Correct"), QStringLiteral("MAUVAIS;Correct")},
         {0, 2, 3, 4}, QString()},
        {"a pattern is only itself", ct_lscheck, true, QStringLiteral("A*;Abc"),
         {QStringLiteral("A*"), QStringLiteral("Abc"), QStringLiteral("A*;Abc")}, 0, QStringLiteral("A*"),
         {QStringLiteral("B")}, {}, true, QStringLiteral("B"), QStringLiteral("B;Abc"),
         {QStringLiteral("B"), QStringLiteral("Abc"), QStringLiteral("B;Abc")}, {0, 2}, QString()},
        {"delete refused where Null is forbidden", ct_lsitems, false, QStringLiteral("Mauvais;Bon"),
         {QStringLiteral("Bon"), QStringLiteral("Bon"), QStringLiteral("bon"), QStringLiteral("Mauvais;Bon")}, -1,
         QStringLiteral("Bon"), {}, {desktop::vbOK}, false, QString(), QStringLiteral("Mauvais;Bon"),
         {QStringLiteral("Bon"), QStringLiteral("Bon"), QStringLiteral("bon"), QStringLiteral("Mauvais;Bon")}, {},
         QStringLiteral("Impossible de supprimer le descripteur \"Bon\"\r\n3 enregistrement(s) retournent une erreur "
                        "d'intégrité. \r\nLeur contenu deviendrait Null alors que le champ ne supporte pas les valeurs "
                        "nulles\r\n\r\nModifier au préalable leur contenu avant de supprimer ce descripteur")},
        {"delete with two references", ct_lscheck, true, QStringLiteral("Mauvais;Bon;Bonne"),
         {QStringLiteral("Bon"), QStringLiteral("Mauvais;Bon"), QStringLiteral("Bonne")}, -1, QStringLiteral("Bon"), {},
         {desktop::vbYes}, true, QString(), QStringLiteral("Mauvais;Bonne"),
         {kNull, QStringLiteral("Mauvais"), QStringLiteral("Bonne")}, {0, 1},
         QStringLiteral("Suppression du descripteur \"Bon\"\rLa suppression de ce descripteur supprimera les 2 "
                        "références associées dans le champ \"Qualité\"\r\r")
             + sure},
        {"delete answered No", ct_lsitems, true, QStringLiteral("Mauvais;Bon"), {QStringLiteral("Mauvais")}, -1,
         QStringLiteral("Bon"), {}, {desktop::vbNo}, false, QString(), QStringLiteral("Mauvais;Bon"),
         {QStringLiteral("Mauvais")}, {}, QStringLiteral("Suppression du descripteur \"Bon\"\r") + sure},
        {"rename an old descriptor with quotes", ct_lsitems, true, QStringLiteral("Mauvais;") + kInjection,
         {kInjection, QStringLiteral("Mauvais"), QStringLiteral("1")}, 0, kInjection, {QStringLiteral("Propre")}, {},
         true, QStringLiteral("Propre"), QStringLiteral("Mauvais;Propre"),
         {QStringLiteral("Propre"), QStringLiteral("Mauvais"), QStringLiteral("1")}, {0}, QString()},
        {"delete an old descriptor with quotes", ct_lscheck, true, QStringLiteral("Mauvais;") + kInjection,
         {kInjection, QStringLiteral("Mauvais"), QStringLiteral("Mauvais;") + kInjection}, -1, kInjection, {},
         {desktop::vbYes}, true, QString(), QStringLiteral("Mauvais"),
         {kNull, QStringLiteral("Mauvais"), QStringLiteral("Mauvais")}, {0, 2}, QString()},
        {"rename one with an apostrophe", ct_lscheck, true, QStringLiteral("l'été;Bon"),
         {QStringLiteral("l'été;Bon"), QStringLiteral("Bon")}, 0, QStringLiteral("l'été"), {QStringLiteral("Été")}, {},
         true, QStringLiteral("Été"), QStringLiteral("Été;Bon"), {QStringLiteral("Été;Bon"), QStringLiteral("Bon")},
         {0}, QString()},
        {"delete one with an apostrophe", ct_lsitems, true, QStringLiteral("l'été;Bon"),
         {QStringLiteral("l'été"), QStringLiteral("Bon")}, -1, QStringLiteral("l'été"), {}, {desktop::vbYes}, true,
         QString(), QStringLiteral("Bon"), {kNull, QStringLiteral("Bon")}, {0}, QString()},
        {"another mode", ct_lsitems, true, QStringLiteral("Bon"), {QStringLiteral("Bon")}, 2, QStringLiteral("Bon"), {},
         {}, false, QString(), QStringLiteral("Bon"), {QStringLiteral("Bon")}, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rebuilds the descriptor list, records, field type and Null rule, so no case
        // depends on the one before.
        setDescriptors(c.list);
        setRows(c.rows);
        field.setCtype(c.type);
        field.setAllowNull(c.allowNull);
        // A marker value, so the check below can see that a completed edit empties the cached list
        // SQL and a refused one leaves it.
        field.ChpEdition()->SQLlsItems = QStringLiteral("cached");
        // A fresh script per case; inputs answer the input boxes and answers the message boxes.
        support::ScriptedMessages messages;
        for (const QString& input : c.inputs)
            messages.answerInput(input);
        for (int answer : c.answers)
            messages.answer(answer);
        QString text;
        // The new descriptor text is compared only when the edit succeeded.
        EXPECT_EQ(registry::EditDescripteur(field, c.mode, c.old, text), c.done);
        if (c.done) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(descriptors(), c.listAfter);
        // A case with no records expects rowValues to stay empty, whatever rowsAfter says.
        EXPECT_EQ(rowValues(), c.rows.isEmpty() ? QStringList() : c.rowsAfter);
        EXPECT_EQ(stampedRows(), c.stamped);
        EXPECT_EQ(field.ChpEdition()->SQLlsItems.isEmpty(), c.done);
        // Every scripted answer must have been used, so each case showed at least the boxes it
        // scripted.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        // The first input box has the field name as its title. Adding asks for a new descriptor
        // with an empty default; renaming asks for a new name with the old descriptor as its
        // default.
        if (!c.inputs.isEmpty()) {
            const desktop::InputRequest& asked = messages.inputs().first();
            EXPECT_EQ(asked.title, QStringLiteral("Qualité"));
            EXPECT_EQ(asked.prompt, c.mode == 1 ? QStringLiteral("Nouveau descripteur pour le champ \"Qualité\" ?")
                                                : QStringLiteral("Nouveau nom pour le descripteur ?"));
            EXPECT_EQ(asked.defaultText, c.mode == 1 ? QString() : c.old);
        }
        // Yes/No boxes are deletion confirmations with an exclamation icon and the deletion title;
        // every other box is a critical error under the default title.
        for (const desktop::MessageRequest& shown : messages.messages()) {
            if (shown.buttons() == desktop::vbYesNo) {
                EXPECT_EQ(shown.icon(), desktop::vbExclamation);
                EXPECT_EQ(shown.title, kDeleteTitle);
            } else {
                EXPECT_EQ(shown.icon(), desktop::vbCritical);
                EXPECT_EQ(shown.title, desktop::defaultTitle());
            }
        }
        // Only the last message's text is compared, so an earlier box in the same case may say
        // anything.
        if (!c.message.isEmpty()) {
            ASSERT_FALSE(messages.messages().isEmpty());
            EXPECT_EQ(messages.messages().last().prompt, c.message);
        }
    }
}

// A record that cannot take its new value undoes the row and the records already
// rewritten; the engine's description is shown.
TEST_F(DescriptorUpkeepTest, AFailureHalfWayChangesNothing)
{
    field.setCtype(ct_lscheck);
    setDescriptors(QStringLiteral("Mauvais;Bon"));
    // The second value grows past the column's 24 characters.
    const QStringList rows = {QStringLiteral("Bon"), QStringLiteral("Mauvais;Bon;Moyen"), QStringLiteral("Bon")};
    setRows(rows);
    support::ScriptedMessages messages;
    // "Correctement" fits in the first record, so that record is rewritten before the second
    // fails: "Mauvais;" (8) plus "Correctement" (12) plus ";Moyen" (6) makes 26 characters. The OK
    // answers the error box.
    messages.answerInput(QStringLiteral("Correctement")).answer(desktop::vbOK);
    QString text;
    // The rename must report failure and put back the descriptor list and all three records,
    // including the first one already rewritten. No record may be reported as changed.
    EXPECT_FALSE(registry::EditDescripteur(field, 0, QStringLiteral("Bon"), text));
    EXPECT_EQ(descriptors(), QStringLiteral("Mauvais;Bon"));
    EXPECT_EQ(rowValues(), rows);
    EXPECT_EQ(stampedRows(), QList<int>());
    ASSERT_EQ(messages.messages().size(), 1);
    // The prompt carries the engine's own description, so only its presence is checked.
    EXPECT_FALSE(messages.messages().first().prompt.isEmpty());
    EXPECT_EQ(messages.messages().first().icon(), desktop::vbCritical);
}

// References that cannot be counted refuse the deletion: nothing may turn Null unseen.
TEST_F(DescriptorUpkeepTest, ACountThatFailsRefusesTheDeletion)
{
    field.setCtype(ct_lsitems);
    // The descriptor property is set for a field named "Absente", whose records the deletion
    // cannot count.
    field.setChamp(QStringLiteral("Absente"));
    SetProperty(kModule, QStringLiteral("Absente"), QStringLiteral("Descripteur"), QStringLiteral("Bon;Mauvais"));
    // Both Null rules must refuse, so a failed count is never taken as zero references.
    for (const bool nullable : {false, true}) {
        field.setAllowNull(nullable);
        support::ScriptedMessages messages;
        messages.answer(desktop::vbOK);
        QString text;
        EXPECT_FALSE(registry::EditDescripteur(field, -1, QStringLiteral("Bon"), text));
        ASSERT_EQ(messages.messages().size(), 1);
        // One OK-only critical box, and no Yes/No confirmation before it.
        EXPECT_EQ(messages.messages().first().style, desktop::vbOKOnly | desktop::vbCritical);
        // The descriptor list stays exactly as it was after each refusal.
        EXPECT_EQ(GetProperty(kModule, QStringLiteral("Absente"), QStringLiteral("Descripteur")),
                  QStringLiteral("Bon;Mauvais"));
    }
}

} // namespace
