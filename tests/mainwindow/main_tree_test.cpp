/*
 * Tests of the main window's tree, run against bases opened for the test. The free-standing tests
 * check, without a window, how a node key gives its kind, its leading number and whether its label
 * can be edited. The fixture tests open "Flore 2010.obx", add records and properties, rebuild the
 * tree with LoadAddinGDI and compare it with treeOf lines or look at single nodes by key. The
 * tests without the fixture open their own bases and clear TabAddins and ColAddin at the end, as
 * the fixture's TearDown does.
 */
#include "main_tree_fixture.h"

#include <QLineEdit>

#include "common/text_helpers.h"
#include "mainwindow/main_tree.h"
#include "widgets/splitter_bar.h"
#include "sample_base.h"
#include "session/base_context.h"

using maintreetest::MainTreeTest;
using maintreetest::treeOf;

namespace {

// Keys and labels hold accented letters such as "Localités", so each literal is read as UTF-8
// before it is compared with what the tree holds.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Per the cases, the fixed family names and the four root names have kinds of their own, a
// "-model" or "-query" ending gives a template or stored query, a "-self" ending gives a floating
// selection, and anything else is a module; "taxons" and "12-QUERY" fall to Module because the
// match keeps letter case.
TEST(MainTreeKeys, KindOfANodeComesFromItsKey)
{
    struct Case
    {
        const char* key;
        MainNodeKind kind;
    };
    const Case cases[] = {
        {"Localités", MainNodeKind::FixedFamily},
        {"Botanistes", MainNodeKind::FixedFamily},
        {"Taxons", MainNodeKind::FixedFamily},
        {"Bases", MainNodeKind::PlainRoot},
        {"Sélections", MainNodeKind::PlainRoot},
        {"Modèle", MainNodeKind::TemplateRoot},
        {"Requête", MainNodeKind::QueryRoot},
        {"12-model", MainNodeKind::Template},
        {"12-query", MainNodeKind::SavedQuery},
        {"Individus-self", MainNodeKind::FloatingSelection},
        {"2010-self", MainNodeKind::FloatingSelection},
        {"Individus", MainNodeKind::Module},
        {"2010", MainNodeKind::Module},
        {"taxons", MainNodeKind::Module}, // letter case counts
        {"12-QUERY", MainNodeKind::Module},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainNodeKindOf(q(c.key)), c.kind) << c.key;
}

// LeadingID gives the number before the first dash, or the whole key when it has none ("2010"
// gives 2010); a key with no leading digits ("-5-query"), a number too large for qint32 or an
// empty key gives 0. The editable column shows that a query key stays editable even when its
// number reads as 0, while "2010-self" does not.
TEST(MainTreeKeys, LeadingIdentifierAndLabelEditing)
{
    struct Case
    {
        const char* key;
        qint32 id;
        bool editable;
    };
    const Case cases[] = {
        {"17-query", 17, true},     {"3-model", 3, true},      {"3-query-x", 3, true}, {"2010", 2010, false},
        {"2010-self", 2010, false}, {"Individus", 0, false},   {"Requête", 0, false},  {"", 0, false},
        {"-5-query", 0, true},      {"99999999999-query", 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingID(q(c.key)), c.id) << c.key;
        EXPECT_EQ(IsLabelEditable(q(c.key)), c.editable) << c.key;
    }
}

// Zeta is stored before Alpha and Zone B before Zone A, so the expected order shows stored queries
// sorted by name while templates keep the order they were added in. The "Nowhere" base row and the
// "Lien" row add no node.
TEST_F(MainTreeTest, TreeOfAnOpenBaseShowsItsFamiliesModulesQueriesSelectionsAndTemplates)
{
    addRows(QStringLiteral("Taxons"), 3, {{QStringLiteral("Taxon"), QStringLiteral("t%1")}});
    addRows(QStringLiteral("Localités"), 2,
            {{QStringLiteral("Localité"), QStringLiteral("l%1")}, {QStringLiteral("LongDD"), 2.5}, {QStringLiteral("LatDD"), 48.0}});
    addRows(QStringLiteral("Collecteurs"), 1, {{QStringLiteral("Collecteur"), QStringLiteral("c%1")}, {QStringLiteral("Initiales"), QStringLiteral("C%1")}});
    addRows(QStringLiteral("Individus"), 4, {{QStringLiteral("Type Biologique"), QStringLiteral("Phanérophyte")}, {QStringLiteral("Dominance"), QStringLiteral("Abondant")}});
    const qint32 zeta = addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Zeta"), QStringLiteral("x"));
    const qint32 alpha = addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Alpha"), QStringLiteral("x"));
    const qint32 second = addProperty(QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("Zone B"), QStringLiteral("x"));
    const qint32 first = addProperty(QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("Zone A"), QStringLiteral("x"));
    const qint32 stored = addProperty(QStringLiteral("Base"), QStringLiteral("Individus"), QStringLiteral("Individus"), QStringLiteral("x"));
    addProperty(QStringLiteral("Base"), QStringLiteral("Individus"), QStringLiteral("Nowhere"), QStringLiteral("x"));
    addProperty(QStringLiteral("Lien"), QStringLiteral("Individus"), QStringLiteral("Ailleurs"), QStringLiteral("x"));

    // The rows above were added after the window loaded, so the tree is rebuilt to show their
    // counts.
    window().LoadAddinGDI();

    // The Botanistes count of 1 comes from the single Collecteurs row; the fixed families have no
    // "-self" node under Sélections.
    const QStringList expected = {
        q("Bases|Flore 2010|Database"),
        q("  Botanistes|Botanistes < 1 >|Lsbotanistes"),
        q("  Localités|Localités < 2 >|Lslocalités"),
        q("  Taxons|Taxons < 3 >|Lstaxons"),
        q("  Individus|Individus < 4 >|Individus"),
        q("  Déterminations|Déterminations < 0 >|Déterminations"),
        q("Requête|Requêtes|Requête"),
        QStringLiteral("  %1-query|Alpha|Requête").arg(alpha),
        QStringLiteral("  %1-query|Zeta|Requête").arg(zeta),
        q("Sélections|Sélections flottantes|Sélection"),
        q("  Individus-self|Individus < 0 >|Individus"),
        q("  Déterminations-self|Déterminations < 0 >|Déterminations"),
        q("Modèle|Modèles d'ajout|Modèle"),
        QStringLiteral("  %1-model|Zone B|Modèle").arg(second),
        QStringLiteral("  %1-model|Zone A|Modèle").arg(first),
    };
    EXPECT_EQ(treeOf(tree()), expected);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Ombrelys - Flore 2010"));

    // Only a module's stored base gives its node a tag.
    EXPECT_EQ(node(q("Individus"))->data(0, NodeTagRole), QVariant(stored));
    for (const char* key : {"Déterminations", "Bases", "Taxons"})
        EXPECT_FALSE(node(q(key))->data(0, NodeTagRole).isValid()) << key;

    struct Expansion
    {
        const char* key;
        bool expanded;
    };
    // After a build only Bases and Requête are open, and Bases is the current node.
    for (const Expansion& e : {Expansion{"Bases", true}, Expansion{"Requête", true}, Expansion{"Sélections", false},
                               Expansion{"Modèle", false}})
        EXPECT_EQ(node(q(e.key))->isExpanded(), e.expanded) << e.key;
    EXPECT_EQ(tree().currentItem(), node(q("Bases")));

    EXPECT_FALSE(window().Picture1()->isHidden());
    EXPECT_FALSE(window().VSlider()->isHidden());
    EXPECT_FALSE(window().tbform1()->isHidden());
    // Menus 3 to 6 of the base menu show only while a base is open; the no-base test expects them
    // hidden.
    for (int index : {3, 4, 5, 6})
        EXPECT_TRUE(window().mnubase(index)->isVisible()) << index;
}

// Rebuilding must not keep selection state: the second tree equals the first and the selection
// count drops back to 0.
TEST_F(MainTreeTest, RebuildingGivesTheSameTreeWithEmptySelections)
{
    addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Q"), QStringLiteral("x"));
    window().LoadAddinGDI();
    const QStringList once = treeOf(tree());

    // Three IDs give the count 3, make the node bold and open the Sélections root.
    LoadSelections(QStringLiteral("Individus"), QStringLiteral("4,9,12"));
    EXPECT_EQ(node(q("Individus-self"))->text(0), QStringLiteral("Individus < 3 >"));
    EXPECT_TRUE(node(q("Individus-self"))->font(0).bold());
    EXPECT_TRUE(node(q("Sélections"))->isExpanded());

    window().LoadAddinGDI();
    EXPECT_EQ(treeOf(tree()), once);
    EXPECT_EQ(node(q("Individus-self"))->text(0), QStringLiteral("Individus < 0 >"));
    EXPECT_FALSE(node(q("Individus-self"))->font(0).bold());
}

// With the base closed, the root labelled with the base's name has empty text, and the caption
// ends after "Ombrelys - ".
TEST_F(MainTreeTest, WithoutABaseOnlyTheFourRootsShowAndTheBasePartsHide)
{
    CloseBase();
    window().LoadAddinGDI();
    const QStringList expected = {q("Bases||Database"), q("Requête|Requêtes|Requête"),
                                  q("Sélections|Sélections flottantes|Sélection"), q("Modèle|Modèles d'ajout|Modèle")};
    EXPECT_EQ(treeOf(tree()), expected);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Ombrelys - "));
    EXPECT_TRUE(window().Picture1()->isHidden());
    EXPECT_TRUE(window().VSlider()->isHidden());
    EXPECT_TRUE(window().tbform1()->isHidden());
    for (int index : {3, 4, 5, 6})
        EXPECT_FALSE(window().mnubase(index)->isVisible()) << index;
}

// "a.b.obx" keeps "a.b", so only the text after the last dot is dropped. The same name is used for
// the caption and for the first root's text.
TEST(MainTreeCaption, BaseNameLosesItsFolderAndLastExtensionOnly)
{
    struct Case
    {
        const char* file;
        const char* name;
    };
    for (const Case& c : {Case{"Flore 2010.obx", "Flore 2010"}, Case{"a.b.obx", "a.b"}}) {
        // Each base is opened and closed within one loop round, as a local.
        support::OpenBase base(q(c.file));
        ASSERT_TRUE(base.opened()) << c.file;
        EXPECT_EQ(base.window().windowTitle(), QStringLiteral("Ombrelys - ") + q(c.name));
        EXPECT_EQ(base.window().TreeView1()->topLevelItem(0)->text(0), q(c.name));
    }
    TabAddins.clear();
    ColAddin.Clear();
}

// A module name made of digits still gives a Module node, not one read through its leading number,
// and its "-self" node uses the module name as image key.
TEST_F(MainTreeTest, AModuleWhoseNameStartsWithADigitHasItsNodes)
{
    addUserModuleAndReopen(QStringLiteral("2010"));
    ASSERT_TRUE(ModuleExists(QStringLiteral("2010")));
    // The fixture wrote only structure rows, so the table exists once the reopen has loaded the
    // module.
    EXPECT_TRUE(MainDB()->FindTableDef(QStringLiteral("2010")));
    EXPECT_EQ(node(q("2010"))->text(0), QStringLiteral("2010 < 0 >"));
    EXPECT_EQ(node(q("2010"))->parent(), node(q("Bases")));
    EXPECT_EQ(NodeImageKey(node(q("2010-self"))), QStringLiteral("2010"));
}

// Only stored query and template nodes open a label editor on F2; Escape then cancels it, so the
// stored names stay as they were.
TEST_F(MainTreeTest, F2EditsTheLabelsOfStoredQueriesAndTemplatesOnly)
{
    const qint32 query = addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Q"), QStringLiteral("x"));
    const qint32 model = addProperty(QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("M"), QStringLiteral("x"));
    window().LoadAddinGDI();
    struct Case
    {
        QString key;
        bool edits;
    };
    const Case cases[] = {
        {QString::number(query) + QStringLiteral("-query"), true},
        {QString::number(model) + QStringLiteral("-model"), true},
        {q("Individus"), false},
        {q("Individus-self"), false},
        {q("Bases"), false},
        {q("Requête"), false},
        {q("Modèle"), false},
        {q("Taxons"), false},
    };
    for (const Case& c : cases) {
        press(c.key, Qt::Key_F2);
        QLineEdit* editor = labelEditor();
        EXPECT_EQ(editor != nullptr, c.edits) << c.key.toStdString();
        if (editor)
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    EXPECT_EQ(storedName(query), QStringLiteral("Q"));
    EXPECT_EQ(storedName(model), QStringLiteral("M"));
}

TEST_F(MainTreeTest, ARenameInPlaceGoesToThePropertiesTable)
{
    const qint32 beta = addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Beta"), QStringLiteral("x"));
    const qint32 herbiers = addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Herbiers"), QStringLiteral("x"));
    const qint32 model = addProperty(QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("M"), QStringLiteral("x"));
    window().LoadAddinGDI();

    // Enter commits the edit; settle then lets the commit and the re-sort run from the event loop
    // before the checks.
    const auto rename = [&](const QString& key, const QString& typed) {
        press(key, Qt::Key_F2);
        QLineEdit* editor = labelEditor();
        ASSERT_NE(editor, nullptr) << key.toStdString();
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    };

    // The stored name is made fit for a field name, and the node shows it.
    const QString modelKey = QString::number(model) + QStringLiteral("-model");
    // Per the expected result, outer blanks are trimmed and '.', '[' and ']' become '_', while the
    // inner blank and the accented letter stay.
    rename(modelKey, QStringLiteral("  Relevé.2024 [nord]  "));
    EXPECT_EQ(storedName(model), QStringLiteral("Relevé_2024 _nord_"));
    EXPECT_EQ(node(modelKey)->text(0), QStringLiteral("Relevé_2024 _nord_"));

    // Blanks keep the stored name and the node's text.
    const QString betaKey = QString::number(beta) + QStringLiteral("-query");
    // A name of blanks only is refused: neither the table nor the node changes.
    rename(betaKey, QStringLiteral("   "));
    EXPECT_EQ(storedName(beta), QStringLiteral("Beta"));
    EXPECT_EQ(node(betaKey)->text(0), QStringLiteral("Beta"));

    // The stored queries stay in the order of their names.
    rename(betaKey, QStringLiteral("Zostera"));
    EXPECT_EQ(storedName(beta), QStringLiteral("Zostera"));
    EXPECT_EQ(node(betaKey)->text(0), QStringLiteral("Zostera"));
    const QTreeWidgetItem* queries = node(q("Requête"));
    ASSERT_EQ(queries->childCount(), 2);
    EXPECT_EQ(NodeKey(queries->child(0)), QString::number(herbiers) + QStringLiteral("-query"));
    EXPECT_EQ(NodeKey(queries->child(1)), betaKey);
    EXPECT_EQ(tree().currentItem(), node(betaKey));
}

// Charme and alpha are added after the build with no rebuild, so the record services themselves
// must put their nodes into the tree. The expected order alpha, Beta, Charme, delta shows that
// letter case is ignored when sorting.
TEST_F(MainTreeTest, AStoredQueryAddedLaterTakesItsPlaceAmongTheOthers)
{
    addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Beta"), QStringLiteral("x"));
    addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("delta"), QStringLiteral("x"));
    window().LoadAddinGDI();
    addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Charme"), QStringLiteral("x"));
    addProperty(QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("alpha"), QStringLiteral("x"));
    settle();

    QStringList names;
    const QTreeWidgetItem* queries = node(q("Requête"));
    for (int i = 0; i < queries->childCount(); ++i)
        names << queries->child(i)->text(0);
    EXPECT_EQ(names, (QStringList{q("alpha"), q("Beta"), q("Charme"), q("delta")}));
}

// The sample base that newcomers open: every family and module with its record count,
// as the table holds it.
TEST(MainTreeSample, SampleBaseShowsItsRecordCounts)
{
    // The configuration folder is pointed at a temporary folder, so the sample base is built
    // without touching the user's own settings.
    support::TempFolder folder;
    support::ScopedEnvironment config("OMBREL_CONFIG_DIR", folder.path());
    const QString path = folder.file(QStringLiteral("Demo.obx"));
    ASSERT_TRUE(MakeSampleBase(path));
    {
        // The window lives in its own block, so it is destroyed before TabAddins and ColAddin are
        // cleared below.
        MDIForm1 window;
        window.BaseFile = path;
        ASSERT_TRUE(window.LoadDataBase());
        // The count is returned as text so that it can fill the "%1" of an expected line.
        const auto count = [](const char* table) {
            auto rows = MainDB()->OpenRecordset(QStringLiteral("SELECT Count(*) FROM [%1]").arg(q(table)));
            return rows->Fields(0).Value().toString();
        };
        // Each table must hold records, or the counts compared below would all be 0 and prove
        // little.
        for (const char* table : {"Taxons", "Localités", "Collecteurs", "Individus", "Déterminations", "Inventaires", "Herbiers",
                                  "Images"})
            EXPECT_NE(count(table), QStringLiteral("0")) << table;
        // The sample base stores no queries or templates, so Requête and Modèle have no children;
        // every module except the fixed families gets a "-self" node.
        const QStringList expected = {
            q("Bases|Demo|Database"),
            q("  Botanistes|Botanistes < %1 >|Lsbotanistes").arg(count("Collecteurs")),
            q("  Localités|Localités < %1 >|Lslocalités").arg(count("Localités")),
            q("  Taxons|Taxons < %1 >|Lstaxons").arg(count("Taxons")),
            q("  Individus|Individus < %1 >|Individus").arg(count("Individus")),
            q("  Déterminations|Déterminations < %1 >|Déterminations").arg(count("Déterminations")),
            // The plug-ins' modules, in the order of their libraries' names.
            q("  Inventaires|Inventaires < %1 >|Inventaires").arg(count("Inventaires")),
            q("  Herbiers|Herbiers < %1 >|Herbiers").arg(count("Herbiers")),
            q("  Images|Images < %1 >|Images").arg(count("Images")),
            q("Requête|Requêtes|Requête"),
            q("Sélections|Sélections flottantes|Sélection"),
            q("  Individus-self|Individus < 0 >|Individus"),
            q("  Déterminations-self|Déterminations < 0 >|Déterminations"),
            q("  Inventaires-self|Inventaires < 0 >|Inventaires"),
            q("  Herbiers-self|Herbiers < 0 >|Herbiers"),
            q("  Images-self|Images < 0 >|Images"),
            q("Modèle|Modèles d'ajout|Modèle"),
        };
        EXPECT_EQ(treeOf(*window.TreeView1()), expected);
    }
    TabAddins.clear();
    ColAddin.Clear();
}
