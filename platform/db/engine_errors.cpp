/*
 * Turns an engine error number into an Error that carries a French text for users. A table built
 * once maps each known number to its description, and some descriptions hold numbered
 * placeholders. engineError looks the number up and falls back to a generic text that names the
 * number. It then puts the caller's arguments in place of the placeholders in order, trims the
 * result and gives it a fixed source name. The single-argument overload only wraps its argument in
 * a list and passes it on.
 */
#include "platform/db/internal/engine_errors.h"

#include <QHash>

namespace db::detail {

namespace {

// Returns one shared table that lives until the program ends; the function-local static is built
// on the first call only, and C++ makes that first build safe when several threads reach it at
// once.
const QHash<int, QString>& descriptions()
{
    // Keyed by the number that Error::number() later reports; a text holding %1 or %2 expects its
    // arguments in that order, and a text without placeholders leaves any arguments unused.
    static const QHash<int, QString> texts = {
        {errInvalidArgument, QStringLiteral("Argument non valide.")},
        {errNoCurrentIndex, QStringLiteral("Opération non valide sans index en cours.")},
        {errSyntaxInExpression, QStringLiteral("Erreur de syntaxe dans l'expression « %1 ».")},
        {errCannotExecuteSelect, QStringLiteral("Impossible d'exécuter une requête Sélection.")},
        {errObjectExists, QStringLiteral("L'objet « %1 » existe déjà.")},
        {errUpdateWithoutEdit, QStringLiteral("Update ou CancelUpdate sans AddNew ou Edit.")},
        {errNoCurrentRecord, QStringLiteral("Aucun enregistrement en cours.")},
        {errDuplicateValue,
         QStringLiteral("Les modifications que vous avez demandées n'ont pas été effectuées car elles créeraient des "
                        "valeurs en double dans l'index, la clé primaire ou la relation. Modifiez les données du ou "
                        "des champs qui contiennent des valeurs en double, supprimez l'index ou redéfinissez-le pour "
                        "permettre les entrées en double et réessayez.")},
        {errFileNotFound, QStringLiteral("Fichier « %1 » introuvable.")},
        {errDiskFull, QStringLiteral("Espace disque insuffisant.")},
        {errNoTransaction, QStringLiteral("Vous avez tenté de valider ou d'annuler une transaction sans l'avoir commencée.")},
        {errReadOnly, QStringLiteral("Impossible de mettre à jour. Base de données ou objet en lecture seule.")},
        {errFileInUse, QStringLiteral("Impossible d'utiliser « %1 » ; fichier déjà utilisé.")},
        {errNullInIndex, QStringLiteral("L'index ou la clé primaire ne peut pas contenir une valeur Null.")},
        {errTooFewParameters, QStringLiteral("Trop peu de paramètres. %1")},
        {errSyntax, QStringLiteral("Erreur de syntaxe dans l'instruction SQL. %1")},
        {errSourceNotFound, QStringLiteral("Le moteur de base de données ne trouve pas la table ou la requête source « %1 ».")},
        {errTableExists, QStringLiteral("La table « %1 » existe déjà.")},
        {errBadBookmark, QStringLiteral("Signet non valide.")},
        {errNullNotAllowed, QStringLiteral("Vous avez tenté d'affecter la valeur Null au champ « %1 », qui ne l'accepte pas.")},
        {errFieldTooSmall,
         QStringLiteral("Le champ est trop petit pour accepter la quantité de données que vous souhaitez ajouter. "
                        "Essayez d'insérer ou de coller une quantité moins importante de données.")},
        {errFieldNotUpdatable, QStringLiteral("Impossible de mettre à jour le champ « %1 ».")},
        {errRecordDeleted, QStringLiteral("L'enregistrement est supprimé.")},
        {errFieldExists, QStringLiteral("Impossible de définir le champ « %1 » plusieurs fois.")},
        {errDatabaseExists, QStringLiteral("La base de données existe déjà.")},
        {errRelatedRecordsExist,
         QStringLiteral("L'enregistrement ne peut être supprimé ou modifié car la table « %1 » comprend des "
                        "enregistrements connexes.")},
        {errRelatedRecordRequired,
         QStringLiteral("Vous ne pouvez pas ajouter ou modifier un enregistrement car un enregistrement associé est "
                        "requis dans la table « %1 ».")},
        {errLocked, QStringLiteral("Impossible de mettre à jour ; actuellement verrouillé.")},
        {errInvalidOperation, QStringLiteral("Opération non valide.")},
        {errNotSupported, QStringLiteral("Opération non supportée pour ce type d'objet.")},
        {errNoFields, QStringLiteral("Aucun champ défini - impossible d'ajouter l'objet TableDef ou Index.")},
        {errItemNotFound, QStringLiteral("Élément non trouvé dans cette collection.")},
        {errPropertyNotFound, QStringLiteral("Propriété non trouvée.")},
        {errIndexedField,
         QStringLiteral("Impossible de supprimer un champ qui fait partie d'un index ou qui est nécessaire au système.")},
        {errPrimaryKeyExists, QStringLiteral("La clé primaire existe déjà.")},
        {errIndexExists, QStringLiteral("L'index existe déjà.")},
        {errInRelationship, QStringLiteral("Suppression impossible : l'objet fait partie d'une ou plusieurs relations.")},
        {errRequired,
         QStringLiteral("Le champ « %1 » ne peut pas contenir de valeur Null car la propriété Required de ce champ "
                        "est définie à True. Entrez une valeur dans ce champ.")},
        {errZeroLength, QStringLiteral("Le champ « %1 » ne peut pas être une chaîne de longueur nulle.")},
        {errValidationRule,
         QStringLiteral("Une ou plusieurs valeurs ne sont pas autorisées par la règle de validation « %1 » définie "
                        "pour « %2 ». Entrez une valeur que l'expression de ce champ peut accepter.")},
        {errNotADatabase, QStringLiteral("Format de base de données « %1 » non reconnu.")},
        {errNumericOverflow, QStringLiteral("Dépassement de capacité du champ numérique.")},
        {errQueryTooComplex, QStringLiteral("Requête trop complexe.")},
        {errObjectNotSet, QStringLiteral("Objet invalide ou n'est plus défini.")},
        {errTypeConversion, QStringLiteral("Erreur de conversion de type de données.")},
        {errTypeMismatch, QStringLiteral("Type de données incompatible dans l'expression du critère.")},
    };
    return texts;
}

} // namespace

// Builds the error in three steps (lookup, substitution, trimming) and returns it by value for the
// caller to throw.
Error engineError(int number, const QStringList& arguments)
{
    // The fallback text is formatted on every call, even when the number is found; for an unlisted
    // number such as 3085 the description becomes "Erreur 3085 du moteur de base de données."
    QString text = descriptions().value(number, QStringLiteral("Erreur %1 du moteur de base de données.").arg(number));
    // Argument i replaces every occurrence of placeholder i+1 in turn, so two arguments for 3317
    // fill the rule name and then the field name; a placeholder with no argument stays in the text
    // as written.
    for (int i = 0; i < arguments.size(); ++i)
        text.replace(QStringLiteral("%") + QString::number(i + 1), arguments.at(i));
    // Trimming drops the space left at the end when an argument is empty: 3061 with an empty
    // argument gives "Trop peu de paramètres." rather than a text ending in a blank.
    return Error(number, text.trimmed(), QStringLiteral("ombreldb"));
}

// Fills only %1, so a text with two placeholders, such as that of 3317, keeps its %2.
Error engineError(int number, const QString& argument)
{
    return engineError(number, QStringList{argument});
}

} // namespace db::detail
