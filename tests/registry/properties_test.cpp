/*
 * Exercises the properties store through the registry fixture's base. SetProperty and GetProperty
 * write and read one value keyed by module, name and kind. SQLProperties builds the query that
 * lists rows by kind and module. PropertyByID adds, renames, reads and deletes one row by its ID,
 * keeping the matching tree node in step. Stored rows are read back through propertyRow and
 * propertyCount, whose counts assume an empty table at the start, and every question or input box
 * is answered in order by ScriptedMessages.
 */
#include <gtest/gtest.h>

#include "platform/db/recordset.h"
#include "registry/properties.h"
#include "session/base_context.h"
#include "registry_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

using Properties = RegistryTest;

// A new row gets one stamp for both creation and change. Writing the same value again leaves the
// change stamp alone. A value that differs only in letter case still counts as a change, so the
// comparison is case-sensitive.
TEST_F(Properties, SetPropertyWritesOnlyAChangedValueAndStampsIt)
{
    ASSERT_TRUE(SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"), QStringLiteral("/photos;/scans")));
    const QVariantList added = propertyRow(QStringLiteral("Paths"), QStringLiteral("Images"), QStringLiteral("ImagePathsValue"));
    // Fields 1 to 3 are the value, the creation stamp and the change stamp; field 0 is not checked
    // here.
    ASSERT_EQ(added.size(), 4);
    EXPECT_EQ(added[2].toString(), QStringLiteral("2024/05/17 09:30:00"));
    EXPECT_EQ(added[2], added[3]) << "a new row is created when it is modified";
    EXPECT_EQ(GetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths")), QStringLiteral("/photos;/scans"));

    // advanceClock moves the test clock by seconds, so after two steps of 60 the change stamp
    // reads two minutes past the creation stamp.
    advanceClock(60);
    EXPECT_TRUE(SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"), QStringLiteral("/photos;/scans")));
    // The change stamp still shows the first write, so an unchanged value leaves the row
    // untouched.
    EXPECT_EQ(propertyRow(QStringLiteral("Paths"), QStringLiteral("Images"), QStringLiteral("ImagePathsValue"))[3].toString(), QStringLiteral("2024/05/17 09:30:00"));

    advanceClock(60);
    // Only the case of the first letter differs, and that alone rewrites the value and moves the
    // change stamp.
    EXPECT_TRUE(SetProperty(QStringLiteral("Images"), QStringLiteral("ImagePathsValue"), QStringLiteral("Paths"), QStringLiteral("/Photos;/scans")));
    const QVariantList changed = propertyRow(QStringLiteral("Paths"), QStringLiteral("Images"), QStringLiteral("ImagePathsValue"));
    EXPECT_EQ(changed[1].toString(), QStringLiteral("/Photos;/scans"));
    EXPECT_EQ(changed[2].toString(), QStringLiteral("2024/05/17 09:30:00"));
    EXPECT_EQ(changed[3].toString(), QStringLiteral("2024/05/17 09:32:00"));
    // Still one row: the change updated the existing row in place instead of adding another.
    EXPECT_EQ(propertyCount(), 1);
}

TEST_F(Properties, GetPropertyOfAMissingRowOrANullValueIsEmpty)
{
    EXPECT_EQ(GetProperty(QStringLiteral("Taxons"), QStringLiteral("IPNI"), QStringLiteral("Liens")), QStringLiteral(""));
    // A row with no value reads back as the empty string, the same as no row at all, so a caller
    // cannot tell the two apart.
    base->Execute(QStringLiteral("INSERT INTO [Propriétés] ([Objet],[Module],[Nom]) VALUES (\"Liens\",\"Taxons\",\"IPNI\")"));
    EXPECT_EQ(GetProperty(QStringLiteral("Taxons"), QStringLiteral("IPNI"), QStringLiteral("Liens")), QStringLiteral(""));
}

TEST_F(Properties, AFailedSetPropertyLeavesNoPendingRow)
{
    // A 31-character first argument makes SetProperty fail. The next check shows the recordset
    // left edit mode, which lets the following SetProperty add its row, giving a count of one.
    const QString tooLong(31, QLatin1Char('m'));
    EXPECT_FALSE(SetProperty(tooLong, QStringLiteral("Nom"), QStringLiteral("Descripteur"), QStringLiteral("a;b")));
    EXPECT_EQ(PropertiesRecordset()->EditMode(), db::dbEditNone);
    EXPECT_TRUE(SetProperty(QStringLiteral("Herbiers"), QStringLiteral("Nom"), QStringLiteral("Descripteur"), QStringLiteral("a;b")));
    EXPECT_EQ(propertyCount(), 1);
}

// One call of SQLProperties: a comma-separated list of kinds, a module, whether to select only the
// short columns, the exact SQL expected, and how many of the four rows written below it must
// return.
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
    SetProperty(QStringLiteral("Individus"), QStringLiteral("Arbres"), QStringLiteral("Requête"), QStringLiteral("q1"));
    SetProperty(QStringLiteral("Individus"), QStringLiteral("Saisie"), QStringLiteral("Modèle"), QStringLiteral("m1"));
    SetProperty(QStringLiteral("Taxons"), QStringLiteral("IPNI"), QStringLiteral("Liens"), QStringLiteral("http://x/@TAXA@"));
    SetProperty(QStringLiteral("Taxons"), QStringLiteral("Q\"uote"), QStringLiteral("Liens"), QStringLiteral("http://y"));

    // Kinds are trimmed, and empty entries between commas are dropped. With neither kind nor
    // module, the WHERE clause is left out. The short form selects Nom, DateModify and the ID
    // renamed _ID. A double quote inside the module is doubled, so the whole text stays one string
    // literal, matches no module and returns zero rows.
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
        const QString sql = SQLProperties(QString::fromUtf8(c.objets), QString::fromUtf8(c.module), c.shortColumns);
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));
        auto rs = base->OpenRecordset(sql);
        // MoveLast is skipped on an empty result, which has no last row, and RecordCount is read
        // only after the move.
        if (!rs->IsEOF())
            rs->MoveLast();
        EXPECT_EQ(rs->RecordCount(), c.rows) << c.sql;
        if (c.shortColumns) {
            // Field 2 of the short form is the renamed ID column.
            EXPECT_EQ(rs->Fields(2).Name(), QStringLiteral("_ID"));
        }
    }
}

// PropertyByID's five in/out values.
struct Row
{
    // Zero adds a row, a positive ID reads or changes that row, and the negative of an ID deletes
    // it. On success it holds the row's ID, and zero after a delete.
    qint32 id = 0;
    QString objet;
    QString module;
    QString nom;
    QString value;

    // PropertyByID takes all five values by reference and writes back what the row now holds;
    // confirm makes a delete ask first.
    bool apply(bool confirm = false) { return PropertyByID(id, objet, module, nom, value, confirm); }
};

TEST_F(Properties, PropertyByIDAddsRenamesReadsAndDeletesAStoredQuery)
{
    support::ScriptedMessages messages;
    // The name is trimmed and its dot becomes an underscore. The new row also gets a tree node
    // keyed by its ID and the suffix -query, placed under the Requête node with the Requête image.
    Row row{0, QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral(" Arbres.hauts "), QStringLiteral("col\tASC\tIndividus.Code")};
    ASSERT_TRUE(row.apply());
    EXPECT_GT(row.id, 0);
    EXPECT_EQ(row.nom, QStringLiteral("Arbres_hauts"));
    const QString key = QString::number(row.id) + QStringLiteral("-query");
    ASSERT_TRUE(tree.nodes.contains(key));
    EXPECT_EQ(tree.nodes[key].parent, QStringLiteral("Requête"));
    EXPECT_EQ(tree.nodes[key].text, QStringLiteral("Arbres_hauts"));
    EXPECT_EQ(tree.nodes[key].image, QStringLiteral("Requête"));

    // With a positive ID, an empty kind, module and value are filled from the stored row, and a
    // non-empty name renames both the row and its node.
    Row rename{row.id, QStringLiteral(""), QStringLiteral(""), QStringLiteral("Grands arbres"), QStringLiteral("")};
    ASSERT_TRUE(rename.apply());
    EXPECT_EQ(rename.objet, QStringLiteral("Requête"));
    EXPECT_EQ(rename.module, QStringLiteral("Individus"));
    EXPECT_EQ(rename.value, QStringLiteral("col\tASC\tIndividus.Code")) << "an empty value keeps the stored one";
    EXPECT_EQ(tree.nodes[key].text, QStringLiteral("Grands arbres"));

    // The node is removed by hand, so the read that follows has to recreate it.
    tree.nodes.remove(key);
    Row read{row.id, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")};
    ASSERT_TRUE(read.apply());
    EXPECT_EQ(read.nom, QStringLiteral("Grands arbres"));
    EXPECT_TRUE(tree.nodes.contains(key)) << "reading puts a missing node back";

    // The first delete is answered No, so it returns false and keeps the row. The second is
    // answered Yes and deletes; its question names kind and name, and afterwards all five values
    // are cleared.
    messages.answer(desktop::vbNo).answer(desktop::vbYes);
    Row refused{-row.id, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")};
    EXPECT_FALSE(refused.apply(true));
    EXPECT_EQ(propertyCount(), 1);
    Row removed{-row.id, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")};
    ASSERT_TRUE(removed.apply(true));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages()[1].prompt.contains(QStringLiteral("Requête : Grands arbres")));
    EXPECT_EQ(removed.id, 0);
    EXPECT_EQ(removed.objet + removed.module + removed.nom + removed.value, QStringLiteral(""));
    EXPECT_EQ(propertyCount(), 0);
    EXPECT_FALSE(tree.nodes.contains(key));
}

TEST_F(Properties, PropertyByIDAsksAgainWhileTheNameIsTaken)
{
    support::ScriptedMessages messages;
    Row first{0, QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("Saisie"), QStringLiteral("t1")};
    ASSERT_TRUE(first.apply());

    // The name is already used for this kind and module, so an input box asks again until a free
    // name comes back. The check ignores case, since saisie is refused too, and each box starts
    // from the last refused answer.
    messages.answerInput(QStringLiteral("saisie")).answerInput(QStringLiteral("Saisie 2"));
    Row second{0, QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("Saisie"), QStringLiteral("t2")};
    ASSERT_TRUE(second.apply());
    ASSERT_EQ(messages.inputs().size(), 2);
    for (const auto& input : messages.inputs()) {
        EXPECT_EQ(input.prompt, QStringLiteral("Nom déja existant ! Indiquez un nom unique pour la propriété"));
        EXPECT_EQ(input.title, QStringLiteral("Modèle du Module Individus"));
    }
    EXPECT_EQ(messages.inputs()[0].defaultText, QStringLiteral("Saisie"));
    EXPECT_EQ(messages.inputs()[1].defaultText, QStringLiteral("saisie"));
    EXPECT_EQ(second.nom, QStringLiteral("Saisie 2"));
    // The node key of a Modèle row ends in -model.
    EXPECT_EQ(tree.nodes[QString::number(second.id) + QStringLiteral("-model")].text, QStringLiteral("Saisie 2"));

    // Three spaces count as no answer: the add fails, only the first two rows exist, and nothing
    // is left in edit mode.
    messages.answerInput(QStringLiteral("   "));
    Row third{0, QStringLiteral("Modèle"), QStringLiteral("Individus"), QStringLiteral("Saisie"), QStringLiteral("t3")};
    EXPECT_FALSE(third.apply());
    EXPECT_EQ(propertyCount(), 2);
    EXPECT_EQ(PropertiesRecordset()->EditMode(), db::dbEditNone);
}

TEST_F(Properties, PropertyByIDAsksForAMissingNameAndNeedsAValue)
{
    support::ScriptedMessages messages;
    // A blank value fails before any name is asked for.
    Row noValue{0, QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral(""), QStringLiteral("  ")};
    EXPECT_FALSE(noValue.apply());
    EXPECT_TRUE(messages.inputs().isEmpty());

    // With no name given, an input box asks for one, and square brackets in the answer become
    // underscores.
    messages.answerInput(QStringLiteral("Relevés [2024]"));
    Row unnamed{0, QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral(""), QStringLiteral("text")};
    ASSERT_TRUE(unnamed.apply());
    ASSERT_EQ(messages.inputs().size(), 1);
    EXPECT_EQ(messages.inputs()[0].prompt, QStringLiteral("Indiquez le nom unique de la nouvelle propriété 'Requête'"));
    EXPECT_EQ(messages.inputs()[0].title, QStringLiteral("Ajout - Requête"));
    EXPECT_EQ(unnamed.nom, QStringLiteral("Relevés _2024_"));
}

TEST_F(Properties, DeletingARowThatIsGoneAddsNothing)
{
    support::ScriptedMessages messages;
    Row stored{0, QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Arbres"), QStringLiteral("text")};
    ASSERT_TRUE(stored.apply());
    // An ID that matches no row makes the delete fail without asking, even with confirm set, and
    // the values passed in are not stored as a new row.
    Row gone{-(stored.id + 100), QStringLiteral("Requête"), QStringLiteral("Individus"), QStringLiteral("Autre"), QStringLiteral("text")};
    EXPECT_FALSE(gone.apply(true));
    EXPECT_EQ(propertyCount(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(Properties, ABaseSelectionGoesToItsModulesSlot)
{
    AddinInfo herbiers;
    herbiers.NomModule = QStringLiteral("Herbiers");
    TabAddins = {AddinInfo(), AddinInfo(), herbiers};
    TabAddins[0].NomModule = QStringLiteral("Individus");
    TabAddins[1].NomModule = QStringLiteral("Déterminations");
    // The name-to-slot map is rebuilt after TabAddins is set, so a Base row for Herbiers finds
    // slot 2 and stores its value in that slot's BaseSQL.
    RebuildColAddin();

    Row base{0, QStringLiteral("Base"), QStringLiteral("Herbiers"), QStringLiteral("Herbiers"), QStringLiteral("Numéro\t\tHerbiers.Numéro")};
    ASSERT_TRUE(base.apply());
    EXPECT_EQ(TabAddins[2].BaseSQL, QStringLiteral("Numéro\t\tHerbiers.Numéro"));

    // Photos has no slot, so the call fails, yet its row was already stored, which leaves two
    // rows.
    Row orphan{0, QStringLiteral("Base"), QStringLiteral("Photos"), QStringLiteral("Photos"), QStringLiteral("x")};
    EXPECT_FALSE(orphan.apply());
    EXPECT_EQ(propertyCount(), 2) << "the row is written before its module is looked up";
}

TEST_F(Properties, CloseBaseReleasesTheOpenBase)
{
    SetProperty(QStringLiteral("Individus"), QStringLiteral("Arbres"), QStringLiteral("Requête"), QStringLiteral("q1"));
    ASSERT_NE(PropertiesRecordset(), nullptr);
    // After CloseBase the main base and the properties recordset are null, and GetProperty returns
    // empty; the second CloseBase must run on an already closed base.
    CloseBase();
    EXPECT_EQ(MainDB(), nullptr);
    EXPECT_EQ(PropertiesRecordset(), nullptr);
    EXPECT_EQ(GetProperty(QStringLiteral("Individus"), QStringLiteral("Arbres"), QStringLiteral("Requête")), QStringLiteral(""));
    CloseBase();
}

} // namespace
} // namespace registrytest
