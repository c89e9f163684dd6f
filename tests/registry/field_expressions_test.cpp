// Display expressions of module records on a base opened through the program's opening
// sequence, with the test plug-in's module and user modules linked two levels deep:
// "Mes Relevés" links to "Stations", which links to "Sites". Field paths are resolved by
// a tree read from the registry's field tabs.

#include <optional>

#include <gtest/gtest.h>

#include "fake_field_paths.h"
#include "loading_fixture.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "registry/field_expressions.h"
#include "registry/record_lookups.h"
#include "session/base_context.h"
#include "support/scoped_environment.h"
#include "support/statement_rows.h"

namespace registrytest {
namespace {

const QString releves = QStringLiteral("Mes Relevés");

class FieldExpressionTest : public LoadingTest
{
public:
    void SetUp() override
    {
        LoadingTest::SetUp();
        config.emplace("OMBREL_CONFIG_DIR", folder.file(QStringLiteral("config")));
        addModuleRow(QStringLiteral("Individus"), 0, QString());
        addModuleRow(QStringLiteral("Déterminations"), 1, QString());
        addModuleRow(QStringLiteral("Essais"), 2, QStringLiteral("test_addin"));
        addStructureRow({{QStringLiteral("Type"), QStringLiteral("Addin")},
                         {QStringLiteral("Table"), releves},
                         {QStringLiteral("NomModule"), releves},
                         {QStringLiteral("Index"), 3},
                         {QStringLiteral("NomObjet"), QStringLiteral("Relevé")},
                         {QStringLiteral("Version"), QStringLiteral("1.0")},
                         {QStringLiteral("Flags"), 0},
                         {QStringLiteral("TextHelp"), QStringLiteral("[Mes Relevés.Remarque]{ à [Mes Relevés.ID Stations.Nom]}")},
                         {QStringLiteral("ModuleConnexion"), QStringLiteral("User")}});
        addModuleRow(QStringLiteral("Stations"), 4, QStringLiteral("User"));
        addModuleRow(QStringLiteral("Sites"), 5, QStringLiteral("User"));
        addFieldRows({
            {releves, QStringLiteral("Remarque"), QStringLiteral("Remarque"), ct_texte},
            {releves, QStringLiteral("ID Stations"), QStringLiteral("Station"), ct_lsliens, 0, QStringLiteral("Stations")},
            {QStringLiteral("Stations"), QStringLiteral("Nom"), QStringLiteral("Nom"), ct_texte},
            {QStringLiteral("Stations"), QStringLiteral("ID Sites"), QStringLiteral("Site"), ct_lsliens, 0, QStringLiteral("Sites")},
            {QStringLiteral("Sites"), QStringLiteral("Nom"), QStringLiteral("Nom"), ct_texte},
            // The site's main station: a link back, as a botanist may well make.
            {QStringLiteral("Sites"), QStringLiteral("ID Stations"), QStringLiteral("Station principale"), ct_lsliens, 0,
             QStringLiteral("Stations")},
        });
        install(QStringLiteral("libconduvex.so"));
        install(QStringLiteral("test_addin.so"));
        paths.emplace(&tree);
        ASSERT_TRUE(openBase(base->Name()));

        individu = addRecord(QStringLiteral("Individus"), {{QStringLiteral("Type Biologique"), QStringLiteral("Phanérophyte")}, {QStringLiteral("Dominance"), QStringLiteral("Abondant")}});
        vercors = addRecord(QStringLiteral("Sites"), {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Nom"), QStringLiteral("Vercors")}});
        combe = addRecord(QStringLiteral("Stations"), {{QStringLiteral("ID Individus"), individu},
                                                       {QStringLiteral("Nom"), QStringLiteral("Combe")},
                                                       {QStringLiteral("ID Sites"), vercors}});
        sansSite = addRecord(QStringLiteral("Stations"), {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Nom"), QStringLiteral("Pré")}});
        complet = addRecord(releves, {{QStringLiteral("ID Individus"), individu},
                                      {QStringLiteral("Remarque"), QStringLiteral("Lisière")},
                                      {QStringLiteral("ID Stations"), combe}});
        vide = addRecord(releves, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("ID Stations"), 0}});
        partiel = addRecord(releves, {{QStringLiteral("ID Individus"), individu},
                                      {QStringLiteral("Remarque"), QStringLiteral("Pente")},
                                      {QStringLiteral("ID Stations"), sansSite}});
    }

    void TearDown() override
    {
        paths.reset();
        LoadingTest::TearDown();
        config.reset();
    }

    FakeFieldPaths tree;
    std::optional<services::Installed<registry::FieldPathResolver>> paths;
    std::optional<support::ScopedEnvironment> config;
    qint32 individu = 0;
    qint32 vercors = 0;
    qint32 combe = 0;
    qint32 sansSite = 0;
    qint32 complet = 0; // remark, station and site
    qint32 vide = 0;    // no remark, station 0
    qint32 partiel = 0; // remark, a station without site
};

struct ExpressionCase
{
    const char* expression;
    const char* complet; // the label of the full record
    const char* vide;    // of the record without remark or station
    const char* partiel; // of the record whose station has no site
};

// Optional groups, nesting and the braces added to balance them.
const ExpressionCase kGroupCases[] = {
    {"[Mes Relevés.Remarque]{ ([Mes Relevés.ID Stations.Nom])}", "Lisière (Combe)", "", "Pente (Pré)"},
    {"{Relevé }[Mes Relevés.Remarque]", "Relevé Lisière", "Relevé ", "Relevé Pente"},
    // A nested group is judged on its own: the group around it keeps its text.
    {"{A{ [Mes Relevés.Remarque]}}{, B}", "A Lisière, B", "A, B", "A Pente, B"},
    {"{<[Mes Relevés.Remarque]{ x}>}", "<Lisière x>", "", "<Pente x>"},
    {"{{[Mes Relevés.ID Stations.ID Sites.Nom]}[Mes Relevés.Remarque]}/", "VercorsLisière/", "/", "Pente/"},
    // A "{" missing its "}" gets one at the end, a "}" missing its "{" one in front.
    {"[Mes Relevés.Remarque]{, [Mes Relevés.ID Stations.Nom]", "Lisière, Combe", "", "Pente, Pré"},
    {"[Mes Relevés.Remarque]}, fin", "Lisière, fin", ", fin", "Pente, fin"},
    {"}a{", "}a{", "}a{", "}a{"},
    // Paths the tree does not know stay as typed; a group without reference loses its braces.
    {"[Mes Relevés.Absente] {[Inconnu]} [Mes Relevés.Remarque", "[Mes Relevés.Absente] [Inconnu] Lisière", "[Mes Relevés.Absente] [Inconnu] ", "[Mes Relevés.Absente] [Inconnu] Pente"},
    // Links two levels deep: a link of 0 or Null on the way gives an empty value.
    {"[Mes Relevés.ID Stations.ID Sites.Nom]", "Vercors", "", ""},
    {"Site{ [Mes Relevés.ID Stations.ID Sites.Nom]}.", "Site Vercors.", "Site.", "Site."},
    // A module alone names the record itself; a format applies to the value.
    {"[Mes Relevés]", "ID%1", "ID%2", "ID%3"},
    {"[Mes Relevés.Remarque/2] [Mes Relevés.ID Stations.Nom/1]", "LISIÈRE combe", " ", "PENTE pré"},
};

TEST_F(FieldExpressionTest, LabelsRecordsByTheirExpression)
{
    for (const ExpressionCase& c : kGroupCases) {
        const QString expression = QString::fromUtf8(c.expression);
        SCOPED_TRACE(c.expression);
        const auto expected = [&](const char* text) {
            return QString::fromUtf8(text).replace(QStringLiteral("%1"), QString::number(complet))
                .replace(QStringLiteral("%2"), QString::number(vide))
                .replace(QStringLiteral("%3"), QString::number(partiel));
        };
        EXPECT_EQ(ResolveFieldExpression(releves, complet, expression), expected(c.complet));
        EXPECT_EQ(ResolveFieldExpression(releves, vide, expression), expected(c.vide));
        EXPECT_EQ(ResolveFieldExpression(releves, partiel, expression), expected(c.partiel));
    }
}

// The group around the "}" missing its "{" is the leading part: it vanishes as a group.
TEST_F(FieldExpressionTest, AnUnbalancedClosingBraceMakesTheLeadingPartAGroup)
{
    EXPECT_EQ(ResolveFieldExpression(releves, vide, QStringLiteral("de [Mes Relevés.Remarque]}, fin")), QStringLiteral(", fin"));
}

TEST_F(FieldExpressionTest, TheModulesOwnExpressionServesWhenNoneIsGiven)
{
    EXPECT_EQ(ResolveFieldExpression(releves, complet), QStringLiteral("Lisière à Combe"));
    EXPECT_EQ(ResolveFieldExpression(releves, vide, QString()), QString());
    // A module without an expression names its records by their identifier.
    EXPECT_EQ(ResolveFieldExpression(QStringLiteral("Sites"), vercors), QStringLiteral("ID") + QString::number(vercors));
    // A record that is not there has no value.
    EXPECT_EQ(ResolveFieldExpression(releves, 99999), QString());
}

// Values are shown as stored: a bullet, a letter outside the old code page, braces and
// brackets in a value are no syntax.
TEST_F(FieldExpressionTest, ValuesAndTextKeepEveryCharacter)
{
    const QString remark = QStringLiteral("a • b {ā} [Sites.Nom] ");
    const qint32 id = addRecord(releves, {{QStringLiteral("ID Individus"), individu}, {QStringLiteral("Remarque"), remark}});
    EXPECT_EQ(ResolveFieldExpression(releves, id, QStringLiteral("ā•{([Mes Relevés.Remarque])}{ [Mes Relevés.ID Stations.Nom]}")),
              QStringLiteral("ā•(") + remark + QStringLiteral(")"));
}

// The test plug-in's module: a date and a number in their display formats.
TEST_F(FieldExpressionTest, APlugInModulesValuesTakeTheirFormat)
{
    const qint32 essai = addRecord(QStringLiteral("Essais"), {{QStringLiteral("ID Individus"), individu},
                                                              {QStringLiteral("Date essai"), QStringLiteral("2024/05/17")},
                                                              {QStringLiteral("Hauteur"), -2.5}});
    EXPECT_EQ(ResolveFieldExpression(QStringLiteral("Essais"), essai, QStringLiteral("[Essais.Date essai/4] [Essais.Hauteur/1]")),
              QStringLiteral("2024 2.5"));
}

TEST_F(FieldExpressionTest, ReferencesAreFoundWithTheirPlaceAndFormat)
{
    const QList<FieldRef> refs = ParseFieldRefs(QStringLiteral("ā[Mes Relevés.Remarque/3] [Inconnu] {[Sites.Nom]}[Sites"));
    ASSERT_EQ(refs.size(), 3);
    EXPECT_EQ(refs[0].Path, QStringLiteral("Mes Relevés.Remarque"));
    EXPECT_EQ(refs[0].Format, 3);
    EXPECT_EQ(refs[0].Start, 1);
    EXPECT_EQ(refs[0].Length, 24);
    EXPECT_EQ(refs[1].Path, QStringLiteral("Sites.Nom"));
    EXPECT_EQ(refs[1].Format, 0);
    EXPECT_EQ(refs[1].Start, 37);
    // A "[" never closed runs to the end of the text.
    EXPECT_EQ(refs[2].Path, QStringLiteral("Sites"));
    EXPECT_EQ(refs[2].Start + refs[2].Length, 55);
}

TEST_F(FieldExpressionTest, PathsAreRewrittenWithoutTheirFormat)
{
    const QString tree = QStringLiteral("{[Mes Relevés\\Station\\Nom/2]} [Inconnu] [Mes Relevés.Remarque]");
    EXPECT_EQ(SQLFieldPath(releves, tree, true),
              QStringLiteral("{[Mes Relevés.ID Stations.Nom]} [Inconnu] [Mes Relevés.Remarque]"));
    EXPECT_EQ(SQLFieldPath(releves, QStringLiteral(" [Mes Relevés.ID Stations.ID Sites.Nom/1] "), false),
              QStringLiteral("[Mes Relevés\\Station\\Site\\Nom]"));
    // A blank expression is the module's own.
    EXPECT_EQ(SQLFieldPath(releves, QStringLiteral("  "), false), QStringLiteral("[Mes Relevés\\Remarque]{ à [Mes Relevés\\Station\\Nom]}"));
}

TEST_F(FieldExpressionTest, TheSelectNamesEachColumnOnceAndRunsOnTheBase)
{
    tree.root = QStringLiteral("Sites");
    const QString sql = SQLModuleSelect(releves, QStringLiteral("[Mes Relevés.Remarque] [Mes Relevés.ID Stations.ID Sites.Nom] "
                                                                "{[Mes Relevés.Remarque]} [Individus.Type Biologique]"));
    EXPECT_EQ(sql, QStringLiteral("SELECT [Mes Relevés].[Remarque],[Sites].[Nom],[Individus].[Type Biologique], "
                                  "[Mes Relevés].[ID Mes Relevés] AS [_ID Mes Relevés]  FROM ((("
                                  "[Mes Relevés] LEFT JOIN [Stations] ON [Mes Relevés].[ID Stations]=[Stations].[ID Stations]) "
                                  "LEFT JOIN [Sites] ON [Stations].[ID Sites]=[Sites].[ID Sites]) "
                                  "LEFT JOIN [Individus] ON [Mes Relevés].[ID Individus]=[Individus].[ID Individus])\r"));
    EXPECT_EQ(tree.root, QStringLiteral("Individus"));
    // The field model's own condition follows the text.
    const QList<QVariantList> rows =
        support::StatementRows(sql + QStringLiteral(" WHERE [Mes Relevés].[ID Individus]=") + QString::number(individu)
                               + QStringLiteral(" ORDER BY [Mes Relevés].[ID Mes Relevés]"));
    const QString plante = QStringLiteral("Phanérophyte");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], QVariantList({QStringLiteral("Lisière"), QStringLiteral("Vercors"), plante, complet}));
    EXPECT_EQ(rows[1], QVariantList({QVariant(), QVariant(), plante, vide}));
    EXPECT_EQ(rows[2], QVariantList({QStringLiteral("Pente"), QVariant(), plante, partiel}));
}

TEST_F(FieldExpressionTest, WithoutAReferenceTheSelectIsTheKeyAlone)
{
    const QString sql = SQLModuleSelect(releves, QStringLiteral("{[Inconnu]}"));
    EXPECT_EQ(sql, QStringLiteral("SELECT [Mes Relevés].[ID Mes Relevés] AS [_ID Mes Relevés] FROM [Mes Relevés]\r"));
    EXPECT_EQ(support::StatementRows(sql).size(), 3);
    // A module without an expression names itself: its key is its one column.
    const QString sites = SQLModuleSelect(QStringLiteral("Sites"));
    EXPECT_EQ(sites, QStringLiteral("SELECT [Sites].[ID Sites], [Sites].[ID Sites] AS [_ID Sites]  FROM [Sites]\r"));
    EXPECT_EQ(support::StatementRows(sites), QList<QVariantList>({{vercors, vercors}}));
    // A name the layer refuses gives no statement at all.
    EXPECT_EQ(SQLModuleSelect(QStringLiteral("Mes [Relevés]"), QStringLiteral("x")), QString());
}

// Until the main window's tree is there, bracketed text is only text.
// Two modules whose labels show each other's record: the label of a record that is
// already being labelled further up is its identifier, and the walk ends.
TEST_F(FieldExpressionTest, LabelsThatShowEachOtherEnd)
{
    base->Execute(QStringLiteral("UPDATE [Sites] SET [ID Stations]=%1 WHERE [ID Sites]=%2").arg(combe).arg(vercors));
    TabAddins[std::size_t(AddinIndex(QStringLiteral("Stations")))].ChampsLabel = QStringLiteral("[Stations.Nom] de [Stations.ID Sites]");
    TabAddins[std::size_t(AddinIndex(QStringLiteral("Sites")))].ChampsLabel = QStringLiteral("[Sites.Nom] ([Sites.ID Stations])");
    const QString combeKey = QStringLiteral("ID") + QString::number(combe);
    EXPECT_EQ(RecordLabel(QStringLiteral("Stations"), combe), QStringLiteral("Combe de Vercors (") + combeKey + u')');
    EXPECT_EQ(RecordLabel(QStringLiteral("Sites"), vercors),
              QStringLiteral("Vercors (Combe de ID") + QString::number(vercors) + QStringLiteral(")"));
    // Once ended, a label is whole again.
    EXPECT_EQ(RecordLabel(QStringLiteral("Stations"), combe), QStringLiteral("Combe de Vercors (") + combeKey + u')');
}

TEST_F(FieldExpressionTest, WithoutATreeNoReferenceResolves)
{
    services::Installed<registry::FieldPathResolver> none(nullptr);
    EXPECT_EQ(MainFieldTree(), nullptr);
    EXPECT_TRUE(ParseFieldRefs(QStringLiteral("[Mes Relevés.Remarque]")).isEmpty());
    EXPECT_EQ(ResolveFieldExpression(releves, complet), QStringLiteral("[Mes Relevés.Remarque] à [Mes Relevés.ID Stations.Nom]"));
    const QString sql = SQLModuleSelect(releves);
    EXPECT_EQ(sql, QStringLiteral("SELECT [Mes Relevés].[ID Mes Relevés] AS [_ID Mes Relevés] FROM [Mes Relevés]\r"));
    EXPECT_EQ(support::StatementRows(sql).size(), 3);
    EXPECT_EQ(SQLFieldPath(releves, QStringLiteral("[Mes Relevés.Remarque/2]"), true), QStringLiteral("[Mes Relevés.Remarque/2]"));
}

} // namespace
} // namespace registrytest
