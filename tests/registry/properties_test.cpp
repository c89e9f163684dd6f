#include <gtest/gtest.h>

#include "platform/db/recordset.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "registry_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

using Properties = RegistryTest;

TEST_F(Properties, SetPropertyWritesOnlyAChangedValueAndStampsIt)
{
    ASSERT_TRUE(SetProperty("Images", "ImagePathsValue", "Paths", "/photos;/scans"));
    const QVariantList added = propertyRow("Paths", "Images", "ImagePathsValue");
    ASSERT_EQ(added.size(), 4);
    EXPECT_EQ(added[2].toString(), "2024/05/17 09:30:00");
    EXPECT_EQ(added[2], added[3]) << "a new row is created when it is modified";
    EXPECT_EQ(GetProperty("Images", "ImagePathsValue", "Paths"), "/photos;/scans");

    advanceClock(60);
    EXPECT_TRUE(SetProperty("Images", "ImagePathsValue", "Paths", "/photos;/scans"));
    EXPECT_EQ(propertyRow("Paths", "Images", "ImagePathsValue")[3].toString(), "2024/05/17 09:30:00");

    advanceClock(60);
    EXPECT_TRUE(SetProperty("Images", "ImagePathsValue", "Paths", "/Photos;/scans"));
    const QVariantList changed = propertyRow("Paths", "Images", "ImagePathsValue");
    EXPECT_EQ(changed[1].toString(), "/Photos;/scans");
    EXPECT_EQ(changed[2].toString(), "2024/05/17 09:30:00");
    EXPECT_EQ(changed[3].toString(), "2024/05/17 09:32:00");
    EXPECT_EQ(propertyCount(), 1);
}

TEST_F(Properties, GetPropertyOfAMissingRowOrANullValueIsEmpty)
{
    EXPECT_EQ(GetProperty("Taxons", "IPNI", "Liens"), "");
    base->Execute("INSERT INTO [Propriétés] ([Objet],[Module],[Nom]) VALUES (\"Liens\",\"Taxons\",\"IPNI\")");
    EXPECT_EQ(GetProperty("Taxons", "IPNI", "Liens"), "");
}

TEST_F(Properties, AFailedSetPropertyLeavesNoPendingRow)
{
    const QString tooLong(31, QLatin1Char('m'));
    EXPECT_FALSE(SetProperty(tooLong, "Nom", "Descripteur", "a;b"));
    EXPECT_EQ(PropertiesRecordset()->EditMode(), db::dbEditNone);
    EXPECT_TRUE(SetProperty("Herbiers", "Nom", "Descripteur", "a;b"));
    EXPECT_EQ(propertyCount(), 1);
}

struct SqlCase
{
    const char* objets;
    const char* module;
    bool shortColumns;
    const char* sql;
    int rows;
};

TEST_F(Properties, SQLPropertiesListsKindsAndModuleAndRuns)
{
    SetProperty("Individus", "Arbres", "Requête", "q1");
    SetProperty("Individus", "Saisie", "Modèle", "m1");
    SetProperty("Taxons", "IPNI", "Liens", "http://x/@TAXA@");
    SetProperty("Taxons", "Q\"uote", "Liens", "http://y");

    const SqlCase cases[] = {
        {"", "", false, "SELECT * FROM Propriétés ", 4},
        {"Requête,Modèle", "Individus", true,
         "SELECT [Nom],[DateModify],[ID Prop] as _ID FROM Propriétés WHERE (([Objet]=\"Requête\") "
         "OR ([Objet]=\"Modèle\") ) AND ([Module]=\"Individus\")",
         2},
        {" , Liens,", "", false, "SELECT * FROM Propriétés WHERE (([Objet]=\"Liens\") ) ", 2},
        {"", "Taxons", false, "SELECT * FROM Propriétés WHERE ([Module]=\"Taxons\")", 2},
        {"Liens", "Taxons\" OR \"\"=\"", false,
         "SELECT * FROM Propriétés WHERE (([Objet]=\"Liens\") ) AND ([Module]=\"Taxons\"\" OR \"\"\"\"=\"\"\")", 0},
    };
    for (const SqlCase& c : cases) {
        const QString sql = SQLProperties(c.objets, c.module, c.shortColumns);
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));
        auto rs = base->OpenRecordset(sql);
        if (!rs->IsEOF())
            rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), c.rows) << c.sql;
        if (c.shortColumns) {
            EXPECT_EQ(rs->Fields(2).Name(), "_ID");
        }
    }
}

// PropertyByID's five in/out values.
struct Row
{
    qint32 id = 0;
    QString objet;
    QString module;
    QString nom;
    QString value;

    bool apply(bool confirm = false) { return PropertyByID(id, objet, module, nom, value, confirm); }
};

TEST_F(Properties, PropertyByIDAddsRenamesReadsAndDeletesAStoredQuery)
{
    support::ScriptedMessages messages;
    Row row{0, "Requête", "Individus", " Arbres.hauts ", "col\tASC\tIndividus.Code"};
    ASSERT_TRUE(row.apply());
    EXPECT_GT(row.id, 0);
    EXPECT_EQ(row.nom, "Arbres_hauts");
    const QString key = QString::number(row.id) + "-query";
    ASSERT_TRUE(tree.nodes.contains(key));
    EXPECT_EQ(tree.nodes[key].parent, "Requête");
    EXPECT_EQ(tree.nodes[key].text, "Arbres_hauts");
    EXPECT_EQ(tree.nodes[key].image, "Requête");

    Row rename{row.id, "", "", "Grands arbres", ""};
    ASSERT_TRUE(rename.apply());
    EXPECT_EQ(rename.objet, "Requête");
    EXPECT_EQ(rename.module, "Individus");
    EXPECT_EQ(rename.value, "col\tASC\tIndividus.Code") << "an empty value keeps the stored one";
    EXPECT_EQ(tree.nodes[key].text, "Grands arbres");

    tree.nodes.remove(key);
    Row read{row.id, "", "", "", ""};
    ASSERT_TRUE(read.apply());
    EXPECT_EQ(read.nom, "Grands arbres");
    EXPECT_TRUE(tree.nodes.contains(key)) << "reading puts a missing node back";

    messages.answer(desktop::vbNo).answer(desktop::vbYes);
    Row refused{-row.id, "", "", "", ""};
    EXPECT_FALSE(refused.apply(true));
    EXPECT_EQ(propertyCount(), 1);
    Row removed{-row.id, "", "", "", ""};
    ASSERT_TRUE(removed.apply(true));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages()[1].prompt.contains("Requête : Grands arbres"));
    EXPECT_EQ(removed.id, 0);
    EXPECT_EQ(removed.objet + removed.module + removed.nom + removed.value, "");
    EXPECT_EQ(propertyCount(), 0);
    EXPECT_FALSE(tree.nodes.contains(key));
}

TEST_F(Properties, PropertyByIDAsksAgainWhileTheNameIsTaken)
{
    support::ScriptedMessages messages;
    Row first{0, "Modèle", "Individus", "Saisie", "t1"};
    ASSERT_TRUE(first.apply());

    messages.answerInput("saisie").answerInput("Saisie 2");
    Row second{0, "Modèle", "Individus", "Saisie", "t2"};
    ASSERT_TRUE(second.apply());
    ASSERT_EQ(messages.inputs().size(), 2);
    for (const auto& input : messages.inputs()) {
        EXPECT_EQ(input.prompt, "Nom déja existant ! Indiquez un nom unique pour la propriété");
        EXPECT_EQ(input.title, "Modèle du Module Individus");
    }
    EXPECT_EQ(messages.inputs()[0].defaultText, "Saisie");
    EXPECT_EQ(messages.inputs()[1].defaultText, "saisie");
    EXPECT_EQ(second.nom, "Saisie 2");
    EXPECT_EQ(tree.nodes[QString::number(second.id) + "-model"].text, "Saisie 2");

    messages.answerInput("   ");
    Row third{0, "Modèle", "Individus", "Saisie", "t3"};
    EXPECT_FALSE(third.apply());
    EXPECT_EQ(propertyCount(), 2);
    EXPECT_EQ(PropertiesRecordset()->EditMode(), db::dbEditNone);
}

TEST_F(Properties, PropertyByIDAsksForAMissingNameAndNeedsAValue)
{
    support::ScriptedMessages messages;
    Row noValue{0, "Requête", "Individus", "", "  "};
    EXPECT_FALSE(noValue.apply());
    EXPECT_TRUE(messages.inputs().isEmpty());

    messages.answerInput("Relevés [2024]");
    Row unnamed{0, "Requête", "Individus", "", "text"};
    ASSERT_TRUE(unnamed.apply());
    ASSERT_EQ(messages.inputs().size(), 1);
    EXPECT_EQ(messages.inputs()[0].prompt, "Indiquez le nom unique de la nouvelle propriété 'Requête'");
    EXPECT_EQ(messages.inputs()[0].title, "Ajout - Requête");
    EXPECT_EQ(unnamed.nom, "Relevés _2024_");
}

TEST_F(Properties, DeletingARowThatIsGoneAddsNothing)
{
    support::ScriptedMessages messages;
    Row stored{0, "Requête", "Individus", "Arbres", "text"};
    ASSERT_TRUE(stored.apply());
    Row gone{-(stored.id + 100), "Requête", "Individus", "Autre", "text"};
    EXPECT_FALSE(gone.apply(true));
    EXPECT_EQ(propertyCount(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(Properties, ABaseSelectionGoesToItsModulesSlot)
{
    AddinInfo herbiers;
    herbiers.NomModule = "Herbiers";
    TabAddins = {AddinInfo(), AddinInfo(), herbiers};
    TabAddins[0].NomModule = "Individus";
    TabAddins[1].NomModule = "Déterminations";
    RebuildColAddin();

    Row base{0, "Base", "Herbiers", "Herbiers", "Numéro\t\tHerbiers.Numéro"};
    ASSERT_TRUE(base.apply());
    EXPECT_EQ(TabAddins[2].BaseSQL, "Numéro\t\tHerbiers.Numéro");

    Row orphan{0, "Base", "Photos", "Photos", "x"};
    EXPECT_FALSE(orphan.apply());
    EXPECT_EQ(propertyCount(), 2) << "the row is written before its module is looked up";
}

TEST_F(Properties, CloseBaseReleasesTheOpenBase)
{
    SetProperty("Individus", "Arbres", "Requête", "q1");
    ASSERT_NE(PropertiesRecordset(), nullptr);
    CloseBase();
    EXPECT_EQ(MainDB(), nullptr);
    EXPECT_EQ(PropertiesRecordset(), nullptr);
    EXPECT_EQ(GetProperty("Individus", "Arbres", "Requête"), "");
    CloseBase();
}

} // namespace
} // namespace registrytest
