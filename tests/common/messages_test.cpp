/*
 * Tests the message catalogue and the sequence counters. ShowMessage looks up a numbered message,
 * puts the given text into its prompt where the message has a place for it, shows it through
 * whatever support::ScriptedMessages captures and returns the answer as a Variant. Numbers outside
 * the catalogue show nothing and return an empty Variant. SequenceCounter::next hands out
 * consecutive numbers from its seed and stops at the qint32 maximum instead of wrapping.
 * NextSequence draws from a counter shared by callers.
 */
#include <gtest/gtest.h>
#include <limits>

#include "qstring_print.h"

#include "common/messages.h"
#include "support/scripted_messages.h"

using namespace desktop;

namespace {

// Lines within a prompt are separated by a carriage return alone.
const QString CR = QStringLiteral("\r");
// Common start of the "modify" prompts, completed below by what is being modified and whose it is.
const QString sure = QStringLiteral("Etes-vous sûr de modifier ");

// text is the second argument to ShowMessage; buttons and icon are vb constants compared with the
// shown request's own.
struct Expected {
    int number;
    QString text;
    QString prompt;
    QString title;
    int buttons;
    int icon;
};

// Numbers 400, 401, 500 and 501 appear twice, with and without text, because the text is inserted
// into the prompt. An empty text still leaves the surrounding spaces, as in 401's " Supprimer la
// propriété  ?", while 500 drops its quoted part entirely.
QList<Expected> catalogue()
{
    const QString identification = QStringLiteral("Modification de l'identification");
    const QString botaniste = QStringLiteral("Modification d'un Botaniste");
    const QString proprietes = QStringLiteral("Gestion des propriétés");
    const QString domaine = QStringLiteral("Sauvegarde du domaine");
    return {
        {1, {}, QStringLiteral("L'observation courante a été modifiée...") + CR + QStringLiteral("Voulez-vous enregistrer les modifications ?"),
         QStringLiteral("Confirmation d'enregistrement"), vbYesNoCancel, vbQuestion},
        {2, {}, QStringLiteral("Supprimer l'image et le Fichier associé dans le répertoire Images ?"), QStringLiteral("Suppression Image"), vbYesNo, vbCritical},
        {3, {}, QStringLiteral("Supprimer l'observation et les images qui lui sont associées ?"), QStringLiteral("Suppression Observation"), vbYesNo, vbCritical},
        {4, {}, QStringLiteral("Etes-vous sûr de vouloir supprimer ce Taxon ?"), QStringLiteral("Suppression Taxon"), vbYesNo, vbCritical},
        {5, {}, QStringLiteral("Etes-vous sûr de vouloir supprimer cet Individu ?"), QStringLiteral("Suppression Individu"), vbYesNo, vbCritical},
        {6, {}, QStringLiteral("Etes-vous sûr de vouloir supprimer cette Localité ?"), QStringLiteral("Suppression Localité"), vbYesNo, vbCritical},
        {7, {}, QStringLiteral("Etes-vous sûr de vouloir supprimer ce Botaniste ?"), QStringLiteral("Suppression Botaniste"), vbYesNo, vbCritical},
        {8, {}, QStringLiteral("Etes-vous sûr de vouloir supprimer cette détermination ?"), QStringLiteral("Suppression Détermination"), vbYesNo, vbCritical},
        {9, {}, QStringLiteral("Plusieurs champs de critères sont orphelins dans la base des Observations") + CR + CR
                    + QStringLiteral("Ces champs ne sont affectés à aucun onglet de la base Critères et ne rentreront pas dans la description des individus") + CR
                    + QStringLiteral("La suppression de ces champs détruira DEFINITIVEMENT les informations contenues") + CR
                    + QStringLiteral("Leur maintien entraînera une incohérence dès lors que vous créerez un nouvel onglet qui ne leur correspond pas ") + CR + CR
                    + QStringLiteral("Souhaitez-vous supprimer ces champs et rétablir la cohérence ?"),
         QStringLiteral("Cohérence des critères de description"), vbYesNo, vbQuestion},
        {10, {}, QStringLiteral("La structure a été modifiée,  voulez-vous enregistrer les modifications ?"), QStringLiteral("Modification de la structure"), vbYesNo, vbCritical},
        {11, {}, QStringLiteral("Etes-vous sûr de modifier la localité pour l'individu en cours ?"), QStringLiteral("Modification de la localité"), vbYesNo, vbCritical},
        {12, {}, QStringLiteral("Etes-vous sûr de modifier l'identification courante de l'individu ?"), identification, vbYesNo, vbCritical},
        {13, {}, sure + QStringLiteral("le nom de Taxon") + QStringLiteral(" de l'identification en cours ?"), identification, vbYesNo, vbCritical},
        {14, {}, sure + QStringLiteral("Le déterminateur") + QStringLiteral(" de l'identification en cours ?"), identification, vbYesNo, vbCritical},
        {15, {}, sure + QStringLiteral("la date de détermination") + QStringLiteral(" de l'identification en cours ?"), identification, vbYesNo, vbCritical},
        {16, {}, sure + QStringLiteral("l'herbier") + QStringLiteral(" de l'herbier en cours ?"), QStringLiteral("Modification d'un herbier"), vbYesNo, vbCritical},
        {20, {}, sure + QStringLiteral("le Nom") + QStringLiteral(" du Botaniste en cours?"), botaniste, vbYesNo, vbCritical},
        {21, {}, sure + QStringLiteral("les initiales") + QStringLiteral(" du Botaniste en cours?"), botaniste, vbYesNo, vbCritical},
        {122, {}, sure + QStringLiteral("les propriétés ") + QStringLiteral(" de l'individu en cours?"), QStringLiteral("Modification d'un Individu"), vbYesNo, vbCritical},
        {222, {}, sure + QStringLiteral("les propriétés ") + QStringLiteral(" du Taxon en cours?"), QStringLiteral("Modification d'un Taxon"), vbYesNo, vbCritical},
        {322, {}, sure + QStringLiteral("les propriétés ") + QStringLiteral(" de la Localité en cours?"), QStringLiteral("Modification d'une Localité"), vbYesNo, vbCritical},
        {400, QStringLiteral("Requête : Q1"), QStringLiteral("La propriété 'Requête : Q1' a été modifiée. Voulez-vous enregistrez les changements ?"), proprietes, vbYesNo, vbQuestion},
        {401, QStringLiteral("Requête : Q1"), QStringLiteral(" Supprimer la propriété Requête : Q1 ?"), proprietes, vbYesNo, vbQuestion},
        {401, {}, QStringLiteral(" Supprimer la propriété  ?"), proprietes, vbYesNo, vbQuestion},
        {500, {}, QStringLiteral("Le Domaine a été modifié. Voulez-vous enregistrez les changements ?"), domaine, vbYesNo, vbQuestion},
        {500, QStringLiteral("Flore"), QStringLiteral("Le Domaine 'Flore' a été modifié. Voulez-vous enregistrez les changements ?"), domaine, vbYesNo, vbQuestion},
        {501, QStringLiteral("Flore"), QStringLiteral(" Supprimer le domaine courant  'Flore' ?"), domaine, vbYesNo, vbQuestion},
        {501, {}, QStringLiteral(" Supprimer le domaine courant  ?"), domaine, vbYesNo, vbQuestion},
    };
}

} // namespace

TEST(MessageCatalogue, TextsTitlesButtonsAndIcons)
{
    // A fresh script for each entry, so its messages() holds only this entry's request.
    for (const Expected& e : catalogue()) {
        support::ScriptedMessages script;
        // Every message is answered No, which also checks that ShowMessage returns the scripted
        // answer unchanged.
        script.answer(vbNo);
        const Variant answer = ShowMessage(e.number, e.text);
        ASSERT_EQ(script.messages().size(), 1) << e.number;
        const MessageRequest& shown = script.messages().first();
        EXPECT_EQ(shown.prompt, e.prompt) << e.number;
        EXPECT_EQ(shown.title, e.title) << e.number;
        EXPECT_EQ(shown.buttons(), e.buttons) << e.number;
        EXPECT_EQ(shown.icon(), e.icon) << e.number;
        // Every catalogue entry makes its first button the default.
        EXPECT_EQ(shown.defaultButton(), vbDefaultButton1) << e.number; // Yes is the default
        EXPECT_EQ(answer, Variant(vbNo)) << e.number;
    }
}

TEST(MessageCatalogue, ReturnsTheUsersAnswer)
{
    support::ScriptedMessages script;
    // Answers are consumed in the order the messages are shown.
    script.answer(vbYes).answer(vbCancel).answer(vbYes);
    // toLong gives the answers' numeric values: 6 for vbYes and 2 for vbCancel.
    EXPECT_EQ(ShowMessage(401, QStringLiteral("Requête : Q1")).toLong(), 6);
    EXPECT_EQ(ShowMessage(1).toLong(), 2);
    EXPECT_EQ(ShowMessage(4).toLong(), 6);
}

TEST(MessageCatalogue, UnknownNumbersAskNothing)
{
    support::ScriptedMessages script;
    // 17 and 123 fall between catalogue numbers and 402 comes right after 401, so only exact
    // numbers are known.
    for (int number : {0, 17, 123, -1, 402, 32767})
        EXPECT_TRUE(ShowMessage(number, QStringLiteral("x")).isEmpty()) << number;
    EXPECT_TRUE(script.messages().isEmpty());
}

TEST(Sequence, ConsecutiveNumbersThatNeverTurnNegative)
{
    // A counter built without a seed starts at 0.
    SequenceCounter fresh;
    EXPECT_EQ(fresh.next(), 0);
    EXPECT_EQ(fresh.next(), 1);
    EXPECT_EQ(fresh.next(), 2);

    const qint32 max = std::numeric_limits<qint32>::max();
    // Seeded one below the maximum, it returns the seed, then the maximum, then the maximum again
    // instead of turning negative.
    SequenceCounter nearEnd(max - 1);
    EXPECT_EQ(nearEnd.next(), max - 1);
    EXPECT_EQ(nearEnd.next(), max);
    EXPECT_EQ(nearEnd.next(), max);

    // The shared counter's current value depends on earlier callers, so only its step of one is
    // checked.
    const qint32 a = NextSequence();
    EXPECT_EQ(NextSequence(), a + 1);
}
