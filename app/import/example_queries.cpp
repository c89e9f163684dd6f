/*
 * Builds, as fixed data, what an import writes besides the copied rows: the structure of the
 * Collections and Observations modules, seven example query texts and seven display expressions.
 * Each query text is a block of column lines followed by one or two condition lines. columnLines
 * and condition produce both kinds of line from tab-separated fields. ExampleQueries combines them
 * per query. Nothing here touches a base; CreateModuleDefinition and CreateExampleQueries write
 * these values.
 */
#include "import/example_queries.h"

#include <QStringList>

#include <iterator>

namespace import {

namespace {

// Separates the fields of every line; two in a row leave an empty field, as between caption and
// path in each column line.
const QString kTab = QStringLiteral("\t");
// Ends each column line and each condition line, unless condition is asked for no line end.
const QString kLineEnd = QStringLiteral("\r\n");
// Closes the column block of a stored query text, right after the last column's path.
const QChar kColumnsEnd(0x2013);

// Caption and field path of one query column. Both point at static UTF-16 literals that
// QString::fromUtf16 reads when the text is built.
struct Column
{
    const char16_t* caption;
    const char16_t* path;
};

// The Herbiers queries' columns, in the order they appear in the stored text.
const Column kHerbierColumns[] = {
    {u"Nom de Taxon", u"Individus.ID Déterminations.ID Taxons.Nom Complet"},
    {u"Nom de Récolteur", u"Herbiers.ID Récolteur.Collecteur"},
    {u"Référence de Herbiers", u" Herbiers.Référence"},
    {u"Qualificateur de Herbiers", u" Herbiers.Qualif"},
    {u"Date Récolte de Herbiers", u"Herbiers.Date Récolte"},
    {u"Nombre Parts de Herbiers", u"Herbiers.NbParts"},
    {u"Etiquette de Herbiers", u" Herbiers.Etiquette"},
};

const Column kInventaireColumns[] = {
    {u"Nom de la Localité de Localité", u"Inventaires.ID Parcelle.Nom Entier"},
    {u"X de Inventaires", u"Inventaires.X"},
    {u"Y de Inventaires", u"Inventaires.Y"},
    {u"Identifiant de Inventaires", u"Inventaires.Identifiant"},
    {u"Date Inventaire de Inventaires", u"Inventaires.Date Inventaire"},
};

// Appended after the Herbiers block only for the query with photos, so the block's end mark
// follows this path instead of Etiquette's.
const Column kImageColumn = {u"Date Photo de Images", u"Images.Date Photo"};

// Column lines: caption, an empty sort order and the path; the last path is followed by the
// block's end mark.
template <std::size_t N>
QString columnLines(const Column (&block)[N], const Column* extra = nullptr)
{
    // Copies the array so an extra column can be appended without touching the constant. N comes
    // from the array's type.
    QList<Column> columns(std::begin(block), std::end(block));
    if (extra)
        columns.append(*extra);
    QString text;
    // Example: the first line for kInventaireColumns is "Nom de la Localité de Localité", tab,
    // tab, "Inventaires.ID Parcelle.Nom Entier", line end. Only the fifth line, i == 4, gets
    // kColumnsEnd before its line end.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        text += QString::fromUtf16(columns[i].caption) + kTab + kTab + QString::fromUtf16(columns[i].path);
        if (i + 1 == columns.size())
            text += kColumnsEnd;
        text += kLineEnd;
    }
    return text;
}

// A condition line at a nesting level (0 for the first), its line end included or not.
QString condition(int level, const QString& path, const QString& op, const QString& value, bool lineEnd = true)
{
    // Example: condition(1, "Images.ID Photographe", "IS NOT", "NULL") gives tab, ET, tab, path,
    // tab, IS NOT, tab, NULL, CR LF. The level-0 line has no leading tab.
    return kTab.repeated(level) + QStringLiteral("ET") + kTab + path + kTab + op + kTab + value
           + (lineEnd ? kLineEnd : QString());
}

} // namespace

// Each text is a column block plus a level-0 condition, and for two queries a level-1 condition
// after it. The first query's text ends at its value "105" with no line end. The module member
// names the root module the paths start from.
QList<ExampleQuery> ExampleQueries()
{
    const QString herbiers = QStringLiteral("Herbiers");
    const QString inventaires = QStringLiteral("Inventaires");
    const QString herbierColumns = columnLines(kHerbierColumns);
    const QString inventaireColumns = columnLines(kInventaireColumns);
    // recolteur compares the stored key in ID Récolteur with "=". recolteurName follows that field
    // to Collecteur and is compared with LIKE.
    const QString recolteur = QStringLiteral("Herbiers.ID Récolteur");
    const QString recolteurName = QStringLiteral("Herbiers.ID Récolteur.Collecteur");
    // Fill the operator and value fields, so the condition line reads path IS NOT NULL.
    const QString notNull = QStringLiteral("IS NOT");
    const QString null = QStringLiteral("NULL");
    return {
        {herbiers, QStringLiteral("Exemple: Les herbiers de KR. Xandrel"),
         herbierColumns + condition(0, recolteur, QStringLiteral("="), QStringLiteral("105"), false)},
        {herbiers, QStringLiteral("Exemple: les herbiers de Velisse"),
         herbierColumns + condition(0, recolteur, QStringLiteral("="), QStringLiteral("92"))},
        {herbiers, QStringLiteral("Herbiers avec KR Xandrel"),
         herbierColumns + condition(0, recolteurName, QStringLiteral("LIKE"), QStringLiteral("xandrel"))},
        {herbiers, QStringLiteral("Herbiers de KR Xandrel et al."),
         herbierColumns + condition(0, recolteurName, QStringLiteral("LIKE"), QStringLiteral("Xandrel*"))},
        {herbiers, QStringLiteral("Herbiers de Xandrel et al. avec Photos"),
         columnLines(kHerbierColumns, &kImageColumn)
             + condition(0, recolteurName, QStringLiteral("LIKE"), QStringLiteral("Xandrel*"))
             + condition(1, QStringLiteral("Images.ID Photographe"), notNull, null)},
        {inventaires, QStringLiteral("Tous les inventaires"),
         inventaireColumns + condition(0, QStringLiteral("Inventaires.X"), notNull, null)},
        {inventaires, QStringLiteral("Inventaires de la Station de St Elie"),
         inventaireColumns + condition(0, QStringLiteral("Inventaires.X"), notNull, null)
             + condition(1, QStringLiteral("Inventaires.ID Parcelle"), QStringLiteral("<"), QStringLiteral("5928"))},
    };
}

// Labels are in the editing form. CreateExampleQueries passes each one to UpdateAddinTextHelp,
// which rewrites it to the permanent form on the module's Addin row.
QList<DisplayExpression> ExampleDisplayExpressions()
{
    return {
        {QStringLiteral("Individus"), QStringLiteral("[Individus.Type Biologique]{, [Individus.ID Inventaires]}")},
        {QStringLiteral("Déterminations"),
         QStringLiteral("[Déterminations.ID Taxons.Nom Complet] { ([Déterminations.ID Déterminateur.Initiales], "
                        "[Déterminations.Date Détermination])}")},
        {QStringLiteral("Images"), QStringLiteral("[Images.Nom de Fichier]")},
        {QStringLiteral("Inventaires"), QStringLiteral("[Inventaires.ID Parcelle.Nom Entier]{ -<[Inventaires.Identifiant]>}")},
        {QStringLiteral("Herbiers"), QStringLiteral("[Herbiers.ID Récolteur.Initiales] - [Herbiers.Référence]")},
        {QStringLiteral("Observations"),
         QStringLiteral("[Observations.ID Observateur.Initiales] - [Observations.Date Observation]")},
        {QStringLiteral("Collections"), QStringLiteral("[Collections.Titre] - [Collections.ID Botaniste.Initiales]")},
    };
}

namespace {
// Flags values as decimal text, written to the Flags column of each field row by
// CreateModuleDefinition.
const QString kOptional = QStringLiteral("2");
const QString kRequired = QStringLiteral("65538");
} // namespace

// Five fields, in the order that becomes their Index 0 to 4. Of these, ID Botaniste, ID Collecteur
// and Date Collecte are required. Titre, with type 12, later gets a descriptor list from
// RebuildTabEditDescriptors.
ImportedModule CollectionsModule()
{
    return {QStringLiteral("Collections"), QStringLiteral("Collection"),
            {
                {QStringLiteral("Titre"), QStringLiteral("Titre de la collection"), QStringLiteral("12"), kOptional,
                 QStringLiteral("Indiquez le titre pour la collection")},
                {QStringLiteral("ID Botaniste"), QStringLiteral("Nom du collectionneur"), QStringLiteral("13"), kRequired,
                 QStringLiteral("Indiquez le nom du Collectionneur")},
                {QStringLiteral("ID Collecteur"), QStringLiteral("Collecteur"), QStringLiteral("13"), kRequired,
                 QStringLiteral("Nom du Collecteur sur le terrain")},
                {QStringLiteral("Date Collecte"), QStringLiteral("Date de Collecte"), QStringLiteral("7"), kRequired,
                 QStringLiteral("&Indiquez la date de collecte sur le terrain")},
                {QStringLiteral("Notes Ecologie"), QStringLiteral("Notes Ecologie"), QStringLiteral("3"), kOptional,
                 QStringLiteral("&Indiquez une note sur l'écologie")},
            }};
}

// Thirteen fields in Index order, of which only ID Observateur and Date Observation are required.
// Milieu (11), Phénologie, Type Mort and Cause Mort (12) are the list fields whose descriptors are
// rebuilt at the end of the import.
ImportedModule ObservationsModule()
{
    return {QStringLiteral("Observations"), QStringLiteral("Observation"),
            {
                {QStringLiteral("ID Observateur"), QStringLiteral("Observateur"), QStringLiteral("13"), kRequired,
                 QStringLiteral("Nom de l'observateur")},
                {QStringLiteral("Date Observation"), QStringLiteral("Date Observation"), QStringLiteral("7"), kRequired,
                 QStringLiteral("&Date de l'observation")},
                {QStringLiteral("Milieu"), QStringLiteral("Type de milieu"), QStringLiteral("11"), kOptional,
                 QStringLiteral("Indiquez l'environnement du végétal")},
                {QStringLiteral("Phénologie"), QStringLiteral("Phénologie"), QStringLiteral("12"), kOptional,
                 QStringLiteral("Indiquez l'état phénologique")},
                {QStringLiteral("DBH"), QStringLiteral("Diamètre DBH"), QStringLiteral("5"), kOptional,
                 QStringLiteral("Le diamètre à 1,3 m du sol (DBH)")},
                {QStringLiteral("DBHMult"), QStringLiteral("Diamètres multiples"), QStringLiteral("3"), kOptional,
                 QStringLiteral("&Les diamètres multiples (séparées par /)")},
                {QStringLiteral("Hauteur"), QStringLiteral("Hauteur maximale"), QStringLiteral("5"), kOptional,
                 QStringLiteral("&Hauteur maximale de la plante")},
                {QStringLiteral("Circonférence"), QStringLiteral("Circonférence"), QStringLiteral("5"), kOptional,
                 QStringLiteral("&La circonférence de l'arbre")},
                {QStringLiteral("CircMult"), QStringLiteral("Circonférences multiples"), QStringLiteral("3"), kOptional,
                 QStringLiteral("&Les circonférences multiples (séparées par /)")},
                {QStringLiteral("Notes Ecologie"), QStringLiteral("Ajouter une Note concernant l'écologie"),
                 QStringLiteral("3"), kOptional, QStringLiteral("&Indiquez quelques notes écologiques")},
                {QStringLiteral("Notes diverses"), QStringLiteral("Notes diverses"), QStringLiteral("3"), kOptional,
                 QStringLiteral("&Indiquez des notes diverses")},
                {QStringLiteral("Type Mort"), QStringLiteral("Type de Mortalité"), QStringLiteral("12"), kOptional,
                 QStringLiteral("Indiquez le Type de mortalité")},
                {QStringLiteral("Cause Mort"), QStringLiteral("Cause(s) de la Mortalité"), QStringLiteral("12"), kOptional,
                 QStringLiteral("Indiquez, si possible, les causes de la mortalité")},
            }};
}

} // namespace import
