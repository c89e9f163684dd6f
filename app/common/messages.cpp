/*
 * Asks the program's numbered confirmation questions and hands out the program-wide sequence of
 * unique numbers. ShowMessage scans the fixed catalogue for the requested number. It builds the
 * prompt from the entry's text before, the caller's text as its Insert kind says, and the entry's
 * text after. It shows that prompt through MsgBox with the entry's title and style and wraps the
 * answer in a Variant. NextSequence draws from one SequenceCounter kept for the whole run.
 */
#include "common/messages.h"

#include <limits>

#include "platform/desktop/message_service.h"

namespace {

using namespace desktop;

// What a question inserts between its two pieces.
enum class Insert {
    // The caller's text is dropped, so passing one to such a question changes nothing in the
    // prompt.
    None,
    Text,       // the caller's text as it is
    QuotedText, // a blank and the text between apostrophes, or nothing for an empty text
};

// One catalogue entry: the prompt is before, then the insertion, then after; title and style go to
// MsgBox unchanged.
struct Question {
    // The key ShowMessage matches; if two entries shared a number, the first one in the catalogue
    // would win.
    int number;
    const char* before;
    Insert insert;
    const char* after;
    const char* title;
    // A sum of MsgBox button and icon constants, one of the three defined below.
    int style;
};

constexpr int kSave = vbYesNoCancel + vbQuestion; // 35
constexpr int kDanger = vbYesNo + vbCritical;     // 20
constexpr int kAsk = vbYesNo + vbQuestion;        // 36

// Line breaks inside a question are a single carriage return.
const Question kCatalogue[] = {
    {1, "L'observation courante a été modifiée...\rVoulez-vous enregistrer les modifications ?", Insert::None, "",
     "Confirmation d'enregistrement", kSave},
    {2, "Supprimer l'image et le Fichier associé dans le répertoire Images ?", Insert::None, "", "Suppression Image",
     kDanger},
    {3, "Supprimer l'observation et les images qui lui sont associées ?", Insert::None, "",
     "Suppression Observation", kDanger},
    {4, "Etes-vous sûr de vouloir supprimer ce Taxon ?", Insert::None, "", "Suppression Taxon", kDanger},
    {5, "Etes-vous sûr de vouloir supprimer cet Individu ?", Insert::None, "", "Suppression Individu", kDanger},
    {6, "Etes-vous sûr de vouloir supprimer cette Localité ?", Insert::None, "", "Suppression Localité", kDanger},
    {7, "Etes-vous sûr de vouloir supprimer ce Botaniste ?", Insert::None, "", "Suppression Botaniste", kDanger},
    {8, "Etes-vous sûr de vouloir supprimer cette détermination ?", Insert::None, "", "Suppression Détermination",
     kDanger},
    {9,
     "Plusieurs champs de critères sont orphelins dans la base des Observations\r\r"
     "Ces champs ne sont affectés à aucun onglet de la base Critères et ne rentreront pas dans la description "
     "des individus\r"
     "La suppression de ces champs détruira DEFINITIVEMENT les informations contenues\r"
     "Leur maintien entraînera une incohérence dès lors que vous créerez un nouvel onglet qui ne leur "
     "correspond pas \r\r"
     "Souhaitez-vous supprimer ces champs et rétablir la cohérence ?",
     Insert::None, "", "Cohérence des critères de description", kAsk},
    {10, "La structure a été modifiée,  voulez-vous enregistrer les modifications ?", Insert::None, "",
     "Modification de la structure", kDanger},
    {11, "Etes-vous sûr de modifier la localité pour l'individu en cours ?", Insert::None, "",
     "Modification de la localité", kDanger},
    {12, "Etes-vous sûr de modifier l'identification courante de l'individu ?", Insert::None, "",
     "Modification de l'identification", kDanger},
    {13, "Etes-vous sûr de modifier le nom de Taxon de l'identification en cours ?", Insert::None, "",
     "Modification de l'identification", kDanger},
    {14, "Etes-vous sûr de modifier Le déterminateur de l'identification en cours ?", Insert::None, "",
     "Modification de l'identification", kDanger},
    {15, "Etes-vous sûr de modifier la date de détermination de l'identification en cours ?", Insert::None, "",
     "Modification de l'identification", kDanger},
    {16, "Etes-vous sûr de modifier l'herbier de l'herbier en cours ?", Insert::None, "",
     "Modification d'un herbier", kDanger},
    {20, "Etes-vous sûr de modifier le Nom du Botaniste en cours?", Insert::None, "",
     "Modification d'un Botaniste", kDanger},
    {21, "Etes-vous sûr de modifier les initiales du Botaniste en cours?", Insert::None, "",
     "Modification d'un Botaniste", kDanger},
    {122, "Etes-vous sûr de modifier les propriétés  de l'individu en cours?", Insert::None, "",
     "Modification d'un Individu", kDanger},
    {222, "Etes-vous sûr de modifier les propriétés  du Taxon en cours?", Insert::None, "",
     "Modification d'un Taxon", kDanger},
    {322, "Etes-vous sûr de modifier les propriétés  de la Localité en cours?", Insert::None, "",
     "Modification d'une Localité", kDanger},
    {400, "La propriété '", Insert::Text, "' a été modifiée. Voulez-vous enregistrez les changements ?",
     "Gestion des propriétés", kAsk},
    {401, " Supprimer la propriété ", Insert::Text, " ?", "Gestion des propriétés", kAsk},
    {500, "Le Domaine", Insert::QuotedText, " a été modifié. Voulez-vous enregistrez les changements ?",
     "Sauvegarde du domaine", kAsk},
    {501, " Supprimer le domaine courant ", Insert::QuotedText, " ?", "Sauvegarde du domaine", kAsk},
};

QString inserted(Insert insert, const QString& text)
{
    switch (insert) {
    case Insert::Text: return text;
    // The leading blank keeps words apart: "Le Domaine" with "X" reads "Le Domaine 'X' a été
    // modifié", and with an empty text "Le Domaine a été modifié", with no empty quotes.
    case Insert::QuotedText: return text.isEmpty() ? QString() : QStringLiteral(" '") + text + QLatin1Char('\'');
    case Insert::None: break;
    }
    // Reached for Insert::None and for any value outside the enum.
    return QString();
}

// Starts at 0 and lasts for the whole run; only NextSequence reaches it.
SequenceCounter g_sequence;

} // namespace

Variant ShowMessage(int number, const QString& text)
{
    // A linear scan, because the numbers are sparse (1 to 16, then 20, 21, 122, 222, 322, 400,
    // 401, 500, 501) and cannot index the array.
    for (const Question& q : kCatalogue) {
        if (q.number != number)
            continue;
        const QString prompt =
            QString::fromUtf8(q.before) + inserted(q.insert, text) + QString::fromUtf8(q.after);
        // The answer is whatever MsgBox returns for the buttons that the style selects.
        return Variant(MsgBox(prompt, q.style, QString::fromUtf8(q.title)));
    }
    // A default Variant, the Empty answer for a number outside the catalogue; no window is shown.
    return Variant();
}

qint32 SequenceCounter::next()
{
    const qint32 value = m_next;
    // Stopping at the maximum keeps the increment from overflowing a signed value; from then on
    // every call returns the maximum.
    if (m_next < std::numeric_limits<qint32>::max())
        ++m_next;
    return value;
}

qint32 NextSequence()
{
    return g_sequence.next();
}
