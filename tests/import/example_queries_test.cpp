// What the import adds besides the copied rows: the example queries' stored texts byte for
// byte, the display expressions and the two user modules' field rows.

#include <gtest/gtest.h>

#include "import/example_queries.h"

namespace {

// Each line holds a column label, two tabs and a field path. The lines are separated by CRLF, with
// none after the last. The paths of Référence, Qualif and Etiquette start with a space after the
// tabs, and the byte-for-byte check keeps it.
const QString kHerbierBlock = QString::fromUtf8(
    "Nom de Taxon\t\tIndividus.ID Déterminations.ID Taxons.Nom Complet\r\n"
    "Nom de Récolteur\t\tHerbiers.ID Récolteur.Collecteur\r\n"
    "Référence de Herbiers\t\t Herbiers.Référence\r\n"
    "Qualificateur de Herbiers\t\t Herbiers.Qualif\r\n"
    "Date Récolte de Herbiers\t\tHerbiers.Date Récolte\r\n"
    "Nombre Parts de Herbiers\t\tHerbiers.NbParts\r\n"
    "Etiquette de Herbiers\t\t Herbiers.Etiquette");
// Built like the Herbiers block: five lines joined by CRLF and no line end after the last one.
const QString kInventaireBlock = QString::fromUtf8(
    "Nom de la Localité de Localité\t\tInventaires.ID Parcelle.Nom Entier\r\n"
    "X de Inventaires\t\tInventaires.X\r\n"
    "Y de Inventaires\t\tInventaires.Y\r\n"
    "Identifiant de Inventaires\t\tInventaires.Identifiant\r\n"
    "Date Inventaire de Inventaires\t\tInventaires.Date Inventaire");
// The en dash that closes a column block, then its line end.
const QString kEnd = QString(QChar(0x2013)) + QStringLiteral("\r\n");

// Module and name are UTF-8 literals, converted with fromUtf8 so that accented names compare as
// text. The text is built from the shared blocks.
struct QueryCase
{
    const char* module;
    const char* name;
    QString text;
};

TEST(ExampleQueries, SevenTextsByteForByteInOrder)
{
    // Each text is a column block, the dash line, then criteria written "ET", field, operator and
    // value separated by tabs. The first text has no final CRLF and the others do. The fifth adds
    // an Images column before the dash and a second criterion starting with a tab.
    const QList<QueryCase> expected = {
        {"Herbiers", "Exemple: Les herbiers de KR. Xandrel",
         kHerbierBlock + kEnd + QString::fromUtf8("ET\tHerbiers.ID Récolteur\t=\t105")},
        {"Herbiers", "Exemple: les herbiers de Velisse",
         kHerbierBlock + kEnd + QString::fromUtf8("ET\tHerbiers.ID Récolteur\t=\t92\r\n")},
        {"Herbiers", "Herbiers avec KR Xandrel",
         kHerbierBlock + kEnd + QString::fromUtf8("ET\tHerbiers.ID Récolteur.Collecteur\tLIKE\txandrel\r\n")},
        {"Herbiers", "Herbiers de KR Xandrel et al.",
         kHerbierBlock + kEnd + QString::fromUtf8("ET\tHerbiers.ID Récolteur.Collecteur\tLIKE\tXandrel*\r\n")},
        {"Herbiers", "Herbiers de Xandrel et al. avec Photos",
         kHerbierBlock + QStringLiteral("\r\nDate Photo de Images\t\tImages.Date Photo") + kEnd
             + QString::fromUtf8("ET\tHerbiers.ID Récolteur.Collecteur\tLIKE\tXandrel*\r\n"
                                 "\tET\tImages.ID Photographe\tIS NOT\tNULL\r\n")},
        {"Inventaires", "Tous les inventaires", kInventaireBlock + kEnd + QStringLiteral("ET\tInventaires.X\tIS NOT\tNULL\r\n")},
        {"Inventaires", "Inventaires de la Station de St Elie",
         kInventaireBlock + kEnd
             + QStringLiteral("ET\tInventaires.X\tIS NOT\tNULL\r\n\tET\tInventaires.ID Parcelle\t<\t5928\r\n")},
    };
    // The size is checked first, so indexing below stays in range. The texts are compared by
    // position, which makes their order part of what is checked.
    const QList<import::ExampleQuery> queries = import::ExampleQueries();
    ASSERT_EQ(queries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Labels every failure inside this pass with the query's name.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(queries[i].module, QString::fromUtf8(expected[i].module));
        EXPECT_EQ(queries[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(queries[i].text, expected[i].text);
        // Stored as Windows-1252 by the older program: the dash is its character 150.
        EXPECT_EQ(queries[i].text.count(QChar(0x2013)), 1);
    }
}

TEST(ExampleQueries, DisplayExpressionsInOrder)
{
    // Pairs of module and display label, compared as literal strings in the same order as
    // ExampleDisplayExpressions returns them.
    const QList<std::pair<const char*, const char*>> expected = {
        {"Individus", "[Individus.Type Biologique]{, [Individus.ID Inventaires]}"},
        {"Déterminations",
         "[Déterminations.ID Taxons.Nom Complet] { ([Déterminations.ID Déterminateur.Initiales], "
         "[Déterminations.Date Détermination])}"},
        {"Images", "[Images.Nom de Fichier]"},
        {"Inventaires", "[Inventaires.ID Parcelle.Nom Entier]{ -<[Inventaires.Identifiant]>}"},
        {"Herbiers", "[Herbiers.ID Récolteur.Initiales] - [Herbiers.Référence]"},
        {"Observations", "[Observations.ID Observateur.Initiales] - [Observations.Date Observation]"},
        {"Collections", "[Collections.Titre] - [Collections.ID Botaniste.Initiales]"},
    };
    const QList<import::DisplayExpression> expressions = import::ExampleDisplayExpressions();
    ASSERT_EQ(expressions.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expressions[i].module, QString::fromUtf8(expected[i].first));
        EXPECT_EQ(expressions[i].label, QString::fromUtf8(expected[i].second));
    }
}

// Converts UTF-8 literals such as "Phénologie" into a QStringList for the case table.
QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// `columns` lists every field of the module in order. `required` is the subset expected to carry
// flags "65538".
struct ModuleCase
{
    import::ImportedModule module;
    const char* name;
    const char* objectName;
    QStringList columns;
    QStringList required;
};

TEST(ImportedModules, FieldRowsAndRequiredColumns)
{
    const QList<ModuleCase> cases = {
        {import::CollectionsModule(), "Collections", "Collection",
         texts({"Titre", "ID Botaniste", "ID Collecteur", "Date Collecte", "Notes Ecologie"}),
         texts({"ID Botaniste", "ID Collecteur", "Date Collecte"})},
        {import::ObservationsModule(), "Observations", "Observation",
         texts({"ID Observateur", "Date Observation", "Milieu", "Phénologie", "DBH", "DBHMult", "Hauteur",
                "Circonférence", "CircMult", "Notes Ecologie", "Notes diverses", "Type Mort", "Cause Mort"}),
         texts({"ID Observateur", "Date Observation"})},
    };
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.module.name, QString::fromUtf8(c.name));
        EXPECT_EQ(c.module.objectName, QString::fromUtf8(c.objectName));
        QStringList columns;
        QStringList required;
        // A field's flags must be one of two exact strings: "65538" puts its column in `required`,
        // and any other value must be "2". For Collections, only Titre and Notes Ecologie carry
        // "2".
        for (const import::ImportedField& field : c.module.fields) {
            columns << field.column;
            if (field.flags == QStringLiteral("65538"))
                required << field.column;
            else
                EXPECT_EQ(field.flags, QStringLiteral("2")) << field.column.toStdString();
        }
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(required, c.required);
    }
}

TEST(ImportedModules, TypesAndHelpTextsKeepTheirAmpersand)
{
    const import::ImportedModule observations = import::ObservationsModule();
    const import::ImportedModule collections = import::CollectionsModule();
    QStringList types;
    for (const import::ImportedField& field : observations.fields)
        types << field.type;
    // There is one type per field in field order, giving 13 entries for the 13 Observations
    // columns checked above.
    EXPECT_EQ(types.join(u','), QStringLiteral("13,7,11,12,5,3,5,5,3,3,3,12,12"));
    // Field 3 of Collections is Date Collecte, and its help text keeps the leading '&'. Field 4 of
    // Observations is DBH and field 12 is Cause Mort.
    EXPECT_EQ(collections.fields[3].help, QStringLiteral("&Indiquez la date de collecte sur le terrain"));
    EXPECT_EQ(observations.fields[4].help, QString::fromUtf8("Le diamètre à 1,3 m du sol (DBH)"));
    EXPECT_EQ(observations.fields[12].caption, QString::fromUtf8("Cause(s) de la Mortalité"));
}

} // namespace
