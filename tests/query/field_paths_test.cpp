// Field references and the SQL of field paths, on the plain model of the tree, over a
// base opened through the program's opening sequence.

#include "field_tree_fixture.h"

#include "common/list_helpers.h"

namespace querytest {
namespace {

// Adds one FieldPaths over the tree fixture's base. Each test loads its own structure before
// querying paths.
class FieldPathsTest : public FieldTreeTest
{
protected:
    void SetUp() override
    {
        FieldTreeTest::SetUp();
        // Points the paths at definitions that include the taxa, before any LoadStructure call.
        paths.setTabSource(definitionsWithTaxa);
    }

    // "FROM ", one "(" per join, the base module and the joins, as a query window writes it.
    static QString fromClause(const QString& base, const QStringList& joins)
    {
        // Worked example: for joins A and B, each holding one "LEFT JOIN" and ending in ")" as
        // TablesJoin writes them, the result is " FROM ((base A B". The parentheses balance
        // because the count is taken over every occurrence, so a piece holding two joins adds two
        // "(".
        const QString pieces = joins.join(QLatin1Char(' '));
        return QStringLiteral(" FROM ") + QString(pieces.count(QStringLiteral("LEFT JOIN")), QLatin1Char('('))
               + base + QLatin1Char(' ') + pieces;
    }

    // Individuals 1 (Quercus robur, two identifications) and 2 (none); the taxa Fagaceae
    // (a family, 1) and Quercus robur (a species, 3, a synonym of 1 for the test).
    void addRecords()
    {
        // Taxon 1 is the family. Taxon 3 points to it through ID Valid, so the validity column is
        // false for it.
        execute(QStringLiteral("INSERT INTO Taxons ([ID Taxons], [ID Famille], [Taxon], [Nom Complet]) "
                               "VALUES (1, 1, \"Fagaceae\", \"Fagaceae\")"));
        execute(QStringLiteral("INSERT INTO Taxons ([ID Taxons], [ID Famille], [ID Genre], [ID Espèce], [ID Valid], [Taxon], "
                               "[Nom Complet]) VALUES (3, 1, 2, 3, 1, \"robur\", \"Quercus robur\")"));
        // Both individuals get the same type and dominance; only individual 1 gets identifications
        // below.
        for (int individual : {1, 2})
            execute(QStringLiteral("INSERT INTO Individus ([ID Individus], [Type Biologique], Dominance) "
                                   "VALUES (%1, \"Phanérophyte\", \"Abondant\")")
                        .arg(individual));
        // Identifications 7 (taxon 3) and 8 (taxon 1) both belong to individual 1, so its count is
        // 2. Individual 2 has none.
        for (const auto& [identification, taxon] : {std::pair{7, 3}, std::pair{8, 1}})
            execute(QStringLiteral("INSERT INTO Déterminations ([ID Déterminations], [ID Individus], [ID Taxons], "
                                   "[Date Détermination], [ID Déterminateur]) VALUES (%1, 1, %2, \"2024/05/17\", 1)")
                        .arg(identification)
                        .arg(taxon));
        // Makes identification 7 the current one of individual 1, the link that "Taxon courant"
        // follows.
        execute(QStringLiteral("UPDATE Individus SET [ID Déterminations]=7 WHERE [ID Individus]=1"));
    }

    query::FieldPaths paths;
};

// The worked example: a query on "Individus" with the module alone as root.
TEST_F(FieldPathsTest, TranslatesTheNodesOfAQueryOnIndividuals)
{
    // Aliases carry key numbers fixed by this load, so the expected texts are built from the keys
    // read here rather than written out.
    paths.LoadStructure(QStringLiteral("Individus"), true);
    const QString nom = QStringLiteral("Individus.Taxon courant.Taxon.Nom");
    // Numeric part of the link node's key and of the taxon node's key. They give the suffixes of
    // the aliases [Déterminations<n>] and [Taxons<m>].
    const QString lien = keyNumber(paths.KeyFromPath(QStringLiteral("Individus.Taxon courant")));
    const QString taxon = keyNumber(paths.KeyFromPath(QStringLiteral("Individus.Taxon courant.Taxon")));
    const QString nomKey = paths.KeyFromPath(nom);
    ASSERT_FALSE(nomKey.isEmpty());
    // Permanent form of the same field: column names at each step instead of captions.
    const QString permanent = QStringLiteral("Individus.ID Déterminations.ID Taxons.Nom Complet");

    struct Case
    {
        const char* member;
        QString reference;
        QString expected;
    };
    const QString tables = QStringLiteral("[Taxons%1]").arg(taxon);
    // Table levels as the expected texts show them: 0 is the bare table, 1 the alias, 2 "table AS
    // alias", and 3 the alias's key column. For a root, levels 1 and 3 give the module and its key
    // with no alias.
    const Case cases[] = {
        {"PermanentFieldName", nom, permanent},
        {"PermanentFieldName", nomKey, permanent},
        {"PermanentFieldName", QStringLiteral("Individus"), QStringLiteral("Individus")},
        {"PathFromKey", nomKey, nom},
        {"PathFromKey", permanent, nom},
        {"Table0", nom, QStringLiteral("[Taxons]")},
        {"Table1", nom, tables},
        {"Table2", permanent, QStringLiteral("[Taxons] AS ") + tables},
        {"Table3", nomKey, tables + QStringLiteral(".[ID Taxons]")},
        {"Table1", QStringLiteral("Individus"), QStringLiteral("[Individus]")},
        {"Table3", QStringLiteral("Individus"), QStringLiteral("[ID Individus]")},
        // A field below a root is read under its module's own name.
        {"Table2", QStringLiteral("Individus.Taxon courant"), QStringLiteral("[Individus]")},
        {"Table3", QStringLiteral("Individus.Taxon courant"), QStringLiteral("[ID Individus]")},
        {"ChampsFromPath", nom, tables + QStringLiteral(".[Nom Complet]")},
        {"ChampsFromPath", QStringLiteral("Individus.Taxon courant"), QStringLiteral("[Individus].[ID Déterminations]")},
        {"ChampsFromPathChild", QStringLiteral("Individus.Taxon courant.Taxon"), tables + QStringLiteral(".[ID Taxons]")},
        {"ChampsFromPath", QStringLiteral("Individus.Taxon courant.Taxon.Valide"),
         QStringLiteral("ISNULL(%1.[ID Valid])").arg(tables)},
        {"ChampsFromPath", QStringLiteral("Individus.Taxon courant.Compte"), QStringLiteral("[N_Déterminations].[N]")},
        {"TablesJoin", nom,
         QStringLiteral("LEFT JOIN [Déterminations] AS [Déterminations%1] ON [Individus].[ID Déterminations]="
                        "[Déterminations%1].[ID Déterminations]) LEFT JOIN [Taxons] AS [Taxons%2] ON "
                        "[Déterminations%1].[ID Taxons]=[Taxons%2].[ID Taxons])")
             .arg(lien, taxon)},
        {"TablesJoin", QStringLiteral("Individus.Taxon courant.Compte"),
         QStringLiteral("LEFT JOIN [N_Déterminations] ON Individus.[ID Individus]=[N_Déterminations].[ID Individus])")},
        // A field of the base module's own root needs no join.
        {"TablesJoin", QStringLiteral("Individus.Taxon courant"), QString()},
        // Nothing at all for a reference that leads nowhere.
        {"PermanentFieldName", QStringLiteral("Individus.Absent"), QString()},
        {"Table1", QStringLiteral("Individus.Absent"), QString()},
        {"ChampsFromPath", QStringLiteral("Absent"), QString()},
        {"TablesJoin", QStringLiteral("99999-key"), QString()},
    };
    // Dispatches on the member name. A name of "Table" plus one digit passes that digit as the
    // level, so "Table2" calls Table(reference, 2).
    for (const Case& c : cases) {
        const QString member = QString::fromUtf8(c.member);
        QString actual;
        if (member == QLatin1String("PermanentFieldName"))
            actual = paths.PermanentFieldName(c.reference);
        else if (member == QLatin1String("PathFromKey"))
            actual = paths.PathFromKey(c.reference);
        else if (member.startsWith(QLatin1String("Table")) && member.size() == 6)
            actual = paths.Table(c.reference, member.right(1).toInt());
        else if (member == QLatin1String("ChampsFromPath"))
            actual = paths.ChampsFromPath(c.reference);
        else if (member == QLatin1String("ChampsFromPathChild"))
            actual = paths.ChampsFromPath(c.reference, true);
        else if (member == QLatin1String("TablesJoin"))
            actual = paths.TablesJoin(c.reference);
        // The member and reference are printed on failure, since many cases share one loop.
        EXPECT_EQ(actual, c.expected) << c.member << " of " << c.reference.toStdString();
    }

    // The three forms name one definition.
    const std::shared_ptr<Cl_Edition> field = paths.ClasseFromPath(nom);
    // Display path, permanent form and key all return the same shared definition, compared by
    // pointer.
    ASSERT_TRUE(field);
    EXPECT_EQ(field->champ(), QStringLiteral("Nom Complet"));
    EXPECT_EQ(paths.ClasseFromPath(permanent), field);
    EXPECT_EQ(paths.ClasseFromPath(nomKey), field);

    // The count query was made once, with the exact text.
    const std::optional<db::QueryDef> count = MainDB()->FindQueryDef(QStringLiteral("N_Déterminations"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->SQL(),
              QStringLiteral("SELECT Individus.[ID Individus], Count(Déterminations.[ID Déterminations]) AS [N] FROM "
                             "Individus LEFT JOIN Déterminations ON Individus.[ID Individus] = "
                             "Déterminations.[ID Individus] GROUP BY Individus.[ID Individus]"));
}

// What the tree writes runs on the base and reads the expected rows.
TEST_F(FieldPathsTest, ItsStatementsRunOnTheBase)
{
    addRecords();
    paths.LoadStructure(QStringLiteral("Individus"), true);
    const QStringList fields = {QStringLiteral("Individus.Taxon courant.Taxon.Nom"),
                                QStringLiteral("Individus.Taxon courant.Taxon.Rang Taxonomique"),
                                QStringLiteral("Individus.Taxon courant.Taxon.Valide"),
                                QStringLiteral("Individus.Taxon courant.Compte")};
    // The key column comes first, so each row of the result can be matched to an individual.
    QStringList columns = {QStringLiteral("Individus.[ID Individus]")};
    QStringList joins;
    for (const QString& field : fields) {
        columns.append(paths.ChampsFromPath(field));
        const QString join = paths.TablesJoin(field);
        // Each distinct join once, as the query window keeps them.
        for (const QString& piece : join.split(QStringLiteral(" LEFT JOIN "), Qt::SkipEmptyParts)) {
            const QString whole = piece.startsWith(QLatin1String("LEFT JOIN ")) ? piece : QStringLiteral("LEFT JOIN ") + piece;
            if (!joins.contains(whole))
                joins.append(whole);
        }
    }
    ASSERT_EQ(joins.size(), 3);
    // Ordered by key, so row 0 is individual 1 and row 1 is individual 2.
    const QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + fromClause(QStringLiteral("Individus"), joins)
                        + QStringLiteral(" ORDER BY Individus.[ID Individus]");
    const QList<QVariantList> rows = support::StatementRows(sql);
    ASSERT_EQ(rows.size(), 2) << sql.toStdString();
    EXPECT_EQ(rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(rows.at(0).at(1).toString(), QStringLiteral("Quercus robur"));
    EXPECT_EQ(rows.at(0).at(2).toString(), QStringLiteral("Espèce"));
    EXPECT_FALSE(rows.at(0).at(3).toBool()); // a synonym
    EXPECT_EQ(rows.at(0).at(4).toInt(), 2);
    // Individual 2 has no current identification: its name is null and its count reads as 0.
    EXPECT_TRUE(rows.at(1).at(1).isNull());
    EXPECT_EQ(rows.at(1).at(4).toInt(), 0);
}

// A query on "Herbiers" that also shows "Individus" as a root joins the individuals first.
TEST_F(FieldPathsTest, JoinsAnotherRootThroughTheIndividual)
{
    addRecords();
    execute(QStringLiteral("INSERT INTO Herbiers ([ID Herbiers], [ID Individus], [Numéro]) VALUES (4, 1, \"H-12\")"));
    // Loads Herbiers as the base module with Individus shown as another root. A field under that
    // root reads its module's columns through a join from Herbiers.
    paths.LoadStructure(QStringLiteral("Herbiers"), true, -1, true);
    const QString lien = QStringLiteral("Individus.Taxon courant");
    EXPECT_EQ(paths.ChampsFromPath(lien), QStringLiteral("[Individus].[ID Déterminations]"));
    const QString join = paths.TablesJoin(lien);
    // The Individus root is reached through Herbiers.[ID Individus]. A field of Herbiers itself
    // needs no join.
    EXPECT_EQ(join, QStringLiteral("LEFT JOIN [Individus] ON Herbiers.[ID Individus]=[Individus].[ID Individus])"));
    EXPECT_EQ(paths.TablesJoin(QStringLiteral("Herbiers.Numéro")), QString());

    const QList<QVariantList> rows = support::StatementRows(QStringLiteral("SELECT Herbiers.[Numéro], ") + paths.ChampsFromPath(lien)
                                            + fromClause(QStringLiteral("Herbiers"), {join}));
    ASSERT_EQ(rows.size(), 1);
    // The only herbarium row shows its number and individual 1's current identification, 7.
    EXPECT_EQ(rows.at(0), (QVariantList{QStringLiteral("H-12"), 7}));
}

// Every reference form, brackets, positions and the key column of a module.
TEST_F(FieldPathsTest, ResolvesEveryFormOfReference)
{
    paths.LoadStructure(QStringLiteral("Herbiers"), true, -1, true);
    const QString nom = QStringLiteral("Individus.Taxon courant.Taxon.Nom");
    const QString bracketed = QStringLiteral("[Individus.ID Déterminations.ID Taxons.Nom Complet]");
    // Brackets count for nothing, except where the text is read as it stands.
    EXPECT_EQ(paths.PathFromKey(bracketed), nom);
    EXPECT_EQ(paths.PermanentFieldName(bracketed), paths.PermanentFieldName(nom));
    EXPECT_EQ(paths.Table(bracketed, 2), paths.Table(nom, 2));
    EXPECT_EQ(paths.ChampsFromPath(bracketed), paths.ChampsFromPath(nom));
    EXPECT_EQ(paths.TablesJoin(bracketed), paths.TablesJoin(nom));
    // ClasseFromPath and KeyFromPath take the text as it stands, so the bracketed permanent form
    // finds nothing there.
    EXPECT_FALSE(paths.ClasseFromPath(bracketed));
    EXPECT_EQ(paths.KeyFromPath(bracketed), QString());
    // A key in brackets still resolves, through PathFromKey.
    EXPECT_EQ(paths.PathFromKey(QStringLiteral("[") + paths.KeyFromPath(nom) + QStringLiteral("]")), nom);

    // The key column of a root module names the root; followed by more, nothing.
    EXPECT_EQ(paths.ClasseFromPath(QStringLiteral("ID Herbiers")), paths.Root(QStringLiteral("Herbiers")));
    EXPECT_EQ(paths.PathFromKey(QStringLiteral("ID Herbiers")), QStringLiteral("Herbiers"));
    // With no level given, Table returns the bracketed module name for a module's key column.
    EXPECT_EQ(paths.Table(QStringLiteral("ID Herbiers")), QStringLiteral("[Herbiers]"));
    EXPECT_FALSE(paths.ClasseFromPath(QStringLiteral("ID Herbiers.Numéro")));
    EXPECT_EQ(paths.PathFromKey(QStringLiteral("ID Herbiers.Numéro")), QString());

    // A number is a position among the parent's fields; a root's name wins at any level.
    EXPECT_EQ(paths.ClasseFromPath(QStringLiteral("Herbiers.0")), paths.ClasseFromPath(QStringLiteral("Herbiers.Numéro")));
    EXPECT_EQ(paths.PathFromKey(QStringLiteral("Herbiers.1.0")), QStringLiteral("Herbiers.Relevé.Remarque"));
    EXPECT_EQ(paths.ClasseFromPath(QStringLiteral("Herbiers.Individus")), paths.Root(QStringLiteral("Individus")));
    // Captions, columns and keys alike, without regard to case.
    EXPECT_EQ(paths.PathFromKey(QStringLiteral("individus.taxon courant.ID TAXONS.nom complet")), nom);
}

// The fields of one type anywhere in the tree, by display path in loading order.
TEST_F(FieldPathsTest, ListsTheFieldsOfAType)
{
    paths.LoadStructure(QStringLiteral("Individus"), false);
    const QString taxa = paths.LsChampsType(ct_lstaxons);
    // The two taxon fields in loading order, joined by ";". The second argument filters on the
    // column name with case taken into account: "id taxons" matches nothing.
    EXPECT_EQ(taxa, QStringLiteral("Individus.Taxon courant.Taxon;Déterminations.Taxon"));
    EXPECT_EQ(paths.LsChampsType(ct_lstaxons, QStringLiteral("ID Taxons")), taxa);
    EXPECT_EQ(paths.LsChampsType(ct_lstaxons, QStringLiteral("id taxons")), QString());
    EXPECT_EQ(paths.LsChampsType(ct_lsbotanistes),
              QStringLiteral("Individus.Taxon courant.Déterminateur;Déterminations.Déterminateur"));
}

// The program's own source gives a taxon field the taxon model's fields for a field of
// another module: its rank and validity rows among them.
TEST_F(FieldPathsTest, ATaxonFieldTakesTheTaxaEntryFields)
{
    // A lone taxon-typed definition that belongs to Déterminations, with no tree loaded.
    Cl_Edition field;
    field.setCtype(ct_lstaxons);
    field.setNomModule(QString::fromUtf8("Déterminations"));
    const std::shared_ptr<Cl_Editions> tab = query::RegistryDefinitionTab(field);
    ASSERT_TRUE(tab);
    QStringList columns;
    for (const Cl_Editions::Field& item : tab->items())
        columns << item->champ();
    EXPECT_TRUE(columns.contains(QStringLiteral("@@RANGTAXON@@"))) << columns.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(columns.contains(QStringLiteral("@@TAXONVALID@@"))) << columns.join(QLatin1Char('|')).toStdString();
}

// Joins go through the node's own alias: one link node, one join; two nodes of the same
// table, two aliases.
TEST_F(FieldPathsTest, GivesEachLinkNodeItsOwnAlias)
{
    paths.LoadStructure(QStringLiteral("Individus"), false);
    const QString viaIndividual = QStringLiteral("Individus.Herbier.Relevé.");
    // Remarque and Herbier sit under the same Relevé link node, so they need exactly the same
    // joins.
    EXPECT_EQ(paths.TablesJoin(viaIndividual + QStringLiteral("Remarque")),
              paths.TablesJoin(viaIndividual + QStringLiteral("Herbier")));
    const QString first = paths.Table(viaIndividual + QStringLiteral("Remarque"), 1);
    const QString second = paths.Table(QStringLiteral("Herbiers.Relevé.Remarque"), 1);
    EXPECT_TRUE(first.startsWith(QStringLiteral("[") + kReleves));
    EXPECT_TRUE(second.startsWith(QStringLiteral("[") + kReleves));
    // Relevé reached from Individus.Herbier and Relevé under the Herbiers root are separate nodes,
    // so the same table gets two aliases.
    EXPECT_NE(first, second);
    // Changes the base module, so the join for Herbiers.Relevé is written from [Herbiers] and uses
    // the second alias.
    paths.setNomModule(QStringLiteral("Herbiers"));
    const QString join = paths.TablesJoin(QStringLiteral("Herbiers.Relevé.Remarque"));
    EXPECT_EQ(join, QStringLiteral("LEFT JOIN [Relevés de terrain] AS %1 ON [Herbiers].[ID Relevés de terrain]=%1.[ID "
                                   "Relevés de terrain])")
                        .arg(second));
    execute(QStringLiteral("INSERT INTO Individus ([ID Individus], [Type Biologique], Dominance) "
                           "VALUES (1, \"Phanérophyte\", \"Abondant\")"));
    execute(QStringLiteral("INSERT INTO [Relevés de terrain] ([ID Relevés de terrain], [ID Individus], Remarque) "
                           "VALUES (5, 1, \"Lisière\")"));
    // Herbarium 4 points to relevé 5, whose Remarque the statement must read through the alias.
    execute(QStringLiteral("INSERT INTO Herbiers ([ID Herbiers], [ID Individus], [ID Relevés de terrain]) VALUES (4, 1, 5)"));
    const QList<QVariantList> rows =
        support::StatementRows(QStringLiteral("SELECT ") + paths.ChampsFromPath(QStringLiteral("Herbiers.Relevé.Remarque"))
               + fromClause(QStringLiteral("Herbiers"), {join}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).at(0).toString(), QStringLiteral("Lisière"));
}

// Below a locality field, the fields of a locality's entry tab, read under the field's alias.
TEST_F(FieldPathsTest, ReadsTheFieldsOfALocality)
{
    paths.LoadStructure(QStringLiteral("Herbiers"), true);
    const QString field = QStringLiteral("Herbiers.Relevé.Localité");
    // Alias of the locality table, built from the locality field's own key number.
    const QString alias = QStringLiteral("[Localités%1]").arg(keyNumber(paths.KeyFromPath(field)));
    // The caption "Nom de la Localité" maps to the column "Nom Entier" in the permanent form.
    EXPECT_EQ(paths.PermanentFieldName(field + QStringLiteral(".Nom de la Localité")),
              QStringLiteral("Herbiers.ID Relevés de terrain.ID Localités.Nom Entier"));
    EXPECT_EQ(paths.ChampsFromPath(field + QStringLiteral(".Altitude")), alias + QStringLiteral(".[Altitude]"));
    // The child form names the key column under the alias.
    EXPECT_EQ(paths.ChampsFromPath(field, true), alias + QStringLiteral(".[ID Localités]"));
    // This is the only locality-typed field in the tree.
    EXPECT_EQ(paths.LsChampsType(ct_lslocalites), field);
}

// A module whose name is not a plain word is bracketed where a statement names it bare.
TEST_F(FieldPathsTest, BracketsAModuleNameWithABlank)
{
    // kReleves holds a blank. The count query's name and the count SQL bracket it wherever the
    // module is named.
    paths.LoadStructure(kReleves, true, -1, true);
    const QString compte = kReleves + QStringLiteral(".Compte");
    EXPECT_EQ(paths.ChampsFromPath(compte), QStringLiteral("[N_Relevés de terrain].[N]"));
    EXPECT_EQ(paths.TablesJoin(compte), QStringLiteral("LEFT JOIN [N_Relevés de terrain] ON [Relevés de terrain].[ID "
                                                       "Individus]=[N_Relevés de terrain].[ID Individus])"));
    EXPECT_EQ(MainDB()->FindQueryDef(QStringLiteral("N_Relevés de terrain"))->SQL(),
              QStringLiteral("SELECT Individus.[ID Individus], Count([Relevés de terrain].[ID Relevés de terrain]) AS [N] "
                             "FROM Individus LEFT JOIN [Relevés de terrain] ON Individus.[ID Individus] = "
                             "[Relevés de terrain].[ID Individus] GROUP BY Individus.[ID Individus]"));
    const QString join = paths.TablesJoin(QStringLiteral("Individus.Dominance"));
    EXPECT_EQ(join, QStringLiteral("LEFT JOIN [Individus] ON [Relevés de terrain].[ID Individus]=[Individus].[ID Individus])"));

    execute(QStringLiteral("INSERT INTO Individus ([ID Individus], [Type Biologique], Dominance) "
                           "VALUES (1, \"Phanérophyte\", \"Abondant\")"));
    // Two relevés of individual 1, so the count is 2 on each of the two rows, each with the
    // individual's dominance.
    for (int releve : {5, 6})
        execute(QStringLiteral("INSERT INTO [Relevés de terrain] ([ID Relevés de terrain], [ID Individus]) VALUES (%1, 1)")
                    .arg(releve));
    const QList<QVariantList> rows = support::StatementRows(
        QStringLiteral("SELECT ") + paths.ChampsFromPath(compte) + QStringLiteral(", ")
        + paths.ChampsFromPath(QStringLiteral("Individus.Dominance"))
        + fromClause(QStringLiteral("[Relevés de terrain]"), {paths.TablesJoin(compte), join}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (QVariantList{2, QStringLiteral("Abondant")}));
}

// A count query is made once; later requests use it as it stands.
TEST_F(FieldPathsTest, KeepsTheSavedCountQuery)
{
    paths.LoadStructure(QStringLiteral("Individus"), false);
    // The first request makes N_Herbiers and returns its name.
    EXPECT_EQ(paths.CountModuleSQL(QStringLiteral("Herbiers")), QStringLiteral("N_Herbiers"));
    MainDB()->DeleteQueryDef(QStringLiteral("N_Herbiers"));
    const QString kept = QStringLiteral("SELECT Individus.[ID Individus], 0 AS [N] FROM Individus");
    // Replaces the saved query with different SQL. The later join must use it without rewriting
    // it.
    MainDB()->CreateQueryDef(QStringLiteral("N_Herbiers"), kept);
    EXPECT_EQ(paths.TablesJoin(QStringLiteral("Herbiers.Compte")),
              QStringLiteral("LEFT JOIN [N_Herbiers] ON Individus.[ID Individus]=[N_Herbiers].[ID Individus])"));
    EXPECT_EQ(MainDB()->FindQueryDef(QStringLiteral("N_Herbiers"))->SQL(), kept);
    // A name a table already holds cannot be a query: no count, no join.
    const db::TableDefPtr table = MainDB()->CreateTableDef(QStringLiteral("N_Déterminations"));
    table->AppendField(table->CreateField(QStringLiteral("ID Individus"), db::dbLong));
    MainDB()->AppendTableDef(table);
    EXPECT_EQ(paths.TablesJoin(QStringLiteral("Déterminations.Compte")), QString());
}

} // namespace
} // namespace querytest
