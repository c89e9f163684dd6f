/*
 * Tests the registry's lookups by module name over four slots: Individus, Déterminations, the user
 * module Images and the connected plug-in Herbiers. Herbiers has a combined unique key and a
 * RecordingModule object. SetUp makes the tables of Individus and Herbiers, puts two rows in
 * Herbiers and rebuilds the name lookup after filling the slots. The tests check how names match
 * with brackets and case, and what each accessor answers for a known or unknown name. They also
 * check that a module's table recordset is opened once, kept in its slot and handed to its module,
 * and how SharedTables stands in for the collectors.
 */
#include <gtest/gtest.h>

#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/recordset.h"
#include "registry/registry_accessors.h"
#include "registry_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

// Keeps every recordset handed to the module, so a test can check how many times it was given one
// and which.
class RecordingModule : public cxAddin
{
public:
    void setRecordset(const std::shared_ptr<db::Recordset>& value) override { received.push_back(value); }
    std::vector<std::shared_ptr<db::Recordset>> received;
};

// Serves the recordsets a test assigns and no taxon table. Every save refuses.
class FakeSharedTables : public registry::SharedTables
{
public:
    std::shared_ptr<db::Recordset> RefrsColl() override { return collectors; }
    std::shared_ptr<db::Recordset> RefrsLocs() override { return localities; }
    std::shared_ptr<db::Recordset> RefrsTaxon() override { return nullptr; }
    bool SaveCollecteur(Cl_Editions&, bool) override { return false; }
    bool SaveLocalite(Cl_Editions&, bool) override { return false; }
    bool SaveTaxon(Cl_Editions&, bool) override { return false; }
    std::shared_ptr<db::Recordset> collectors;
    std::shared_ptr<db::Recordset> localities;
};

// Individus, Déterminations, Images (a user module) and Herbiers (a plug-in with a
// combined unique key), with the tables of Individus and Herbiers.
class Accessors : public RegistryTest
{
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        // The ID Herbiers column of Individus is the link column that IndividuIDField looks for.
        makeTable(*base, QStringLiteral("Individus"), {{QStringLiteral("ID Individus"), db::dbLong, 0, true}, {QStringLiteral("ID Herbiers"), db::dbLong}});
        auto herbiersTable = makeTable(*base, QStringLiteral("Herbiers"),
                                       {{QStringLiteral("ID Herbiers"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 50}});
        addIndex(*herbiersTable, QStringLiteral("PrimaryKey"), {QStringLiteral("ID Herbiers")}, true, true);
        // The rows are inserted in order, so SeekRecord on identifier 2 finds Beta.
        base->Execute(QStringLiteral("INSERT INTO [Herbiers] ([Nom]) VALUES (\"Alpha\")"));
        base->Execute(QStringLiteral("INSERT INTO [Herbiers] ([Nom]) VALUES (\"Beta\")"));

        TabAddins.resize(4);
        TabAddins[0].NomModule = QStringLiteral("Individus");
        TabAddins[0].IndividuUnique = true;
        TabAddins[1].NomModule = QStringLiteral("Déterminations");
        AddinInfo& images = TabAddins[2];
        images.NomModule = QStringLiteral("Images");
        // A ModuleConnexion of "User" is what IsUserModule reports. A non-empty one also counts as
        // connected for Herbiers but not for Images.
        images.ModuleConnexion = QStringLiteral("User");
        AddinInfo& herbiers = TabAddins[3];
        herbiers.NomModule = QStringLiteral("Herbiers");
        herbiers.NomObjet = QStringLiteral("Herbier");
        herbiers.ChampsLabel = QStringLiteral("[Nom]");
        herbiers.ModuleConnexion = QStringLiteral("sorbanel");
        herbiers.IndividuMixteUnique = true;
        herbiers.Addin = module;
        herbiers.TabEdit = std::make_shared<Cl_Editions>();
        // Date and Lieu carry the combined-key flag and Code the unique flag. MixUniqueFields
        // lists ID Individus first, then the flagged fields in order.
        for (const auto& [caption, flags] : {std::pair{"Date", 0x4000}, {"Code", 0x8000}, {"Lieu", 0x4000}}) {
            herbiers.TabEdit->Add(QString::fromUtf8(caption), ct_texte, Variant::missing(), QString(), QString::fromUtf8(caption));
            herbiers.TabEdit->Item(herbiers.TabEdit->Count() - 1)->setMenuFlags(flags);
        }
        // The name lookup is rebuilt after the slots are filled, so the accessors find them.
        RebuildColAddin();
    }

    std::shared_ptr<RecordingModule> module = std::make_shared<RecordingModule>();
};

TEST_F(Accessors, ABracketedNameIsFoundWithoutAskingAnything)
{
    support::ScriptedMessages messages;
    // AddinIndex strips brackets and ignores case without prompting, and answers -1 for an unknown
    // name. ModuleExists accepts only the exact name.
    EXPECT_EQ(AddinIndex(QStringLiteral("[Images]")), 2);
    EXPECT_EQ(AddinIndex(QStringLiteral("images")), 2);
    EXPECT_EQ(AddinIndex(QStringLiteral("Photos")), -1);
    EXPECT_TRUE(messages.messages().isEmpty());

    EXPECT_TRUE(ModuleExists(QStringLiteral("Images")));
    EXPECT_FALSE(ModuleExists(QStringLiteral("[Images]")));
    EXPECT_FALSE(ModuleExists(QStringLiteral("images")));
}

TEST_F(Accessors, SlotFactsByName)
{
    EXPECT_EQ(ModuleObjectName(QStringLiteral("Herbiers")), QStringLiteral("Herbier"));
    EXPECT_EQ(ModuleChampsLabel(QStringLiteral("Herbiers")), QStringLiteral("[Nom]"));
    // Images has no ChampsLabel, so its bracketed name stands in.
    EXPECT_EQ(ModuleChampsLabel(QStringLiteral("Images")), QStringLiteral("[Images]"));
    EXPECT_EQ(AddinObject(QStringLiteral("Herbiers")), module);
    EXPECT_TRUE(IsAddinConnected(QStringLiteral("Herbiers")));
    EXPECT_FALSE(IsAddinConnected(QStringLiteral("Images")));
    EXPECT_TRUE(IsUserModule(QStringLiteral("Images")));
    EXPECT_FALSE(IsUserModule(QStringLiteral("Herbiers")));
    // Individus is reported as not unique per individual even though slot 0 has the flag set.
    EXPECT_FALSE(IsIndividuUnique(QStringLiteral("Individus"))) << "whatever the flag of slot 0";
    EXPECT_EQ(MixUniqueFields(QStringLiteral("Herbiers")), QStringLiteral("ID Individus;Date;Lieu"));
    EXPECT_EQ(MixUniqueFields(QStringLiteral("Images")), QStringLiteral(""));
    EXPECT_FALSE(IsChampLocked(QStringLiteral("Herbiers.Nom"), 1));
}

// Every accessor answers an unregistered name with an empty string, null, 0 or false, and opens
// nothing.
TEST_F(Accessors, ANameOutsideTheRegistryGivesEmptyValues)
{
    const QString photos = QStringLiteral("Photos");
    EXPECT_EQ(ModuleObjectName(photos), QStringLiteral(""));
    EXPECT_EQ(ModuleDisplaySQL(photos), QStringLiteral(""));
    EXPECT_EQ(ModuleChampsLabel(photos), QStringLiteral(""));
    EXPECT_EQ(ModuleTabEdition(photos), nullptr);
    EXPECT_EQ(ModuleTabEditionCopy(photos), nullptr);
    EXPECT_EQ(ModuleIDField(photos), nullptr);
    EXPECT_EQ(AddinObject(photos), nullptr);
    EXPECT_FALSE(ModuleLockable(photos));
    EXPECT_FALSE(IsUserModule(photos));
    EXPECT_FALSE(IsIndividuUnique(photos));
    EXPECT_EQ(MixUniqueFields(photos), QStringLiteral(""));
    EXPECT_EQ(ModuleRecordset(photos), nullptr);
    EXPECT_EQ(ModuleRecordCount(photos), 0);
    EXPECT_FALSE(SeekRecord(photos, 1));
    EXPECT_TRUE(RecordFieldValue(photos, QStringLiteral("Nom")).isNull());
}

TEST_F(Accessors, IDFieldNameNeedsNoSlot)
{
    // IDFieldName builds "[ID name]" from the name alone, with brackets stripped. An empty name,
    // or one that is empty once stripped, gives "".
    const std::pair<const char*, const char*> cases[] = {
        {"Images", "[ID Images]"}, {"[Images]", "[ID Images]"}, {"Photos", "[ID Photos]"}, {"", ""}, {"[]", ""}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IDFieldName(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

// Opened as a table, so that lookups by identifier can seek on it.
TEST_F(Accessors, ASlotWithoutRecordsetGetsOneTableKeptAndHandedToItsModule)
{
    // The first call opens the table as dbOpenTable and stores it in slot 3. Later calls, in any
    // case, return that same recordset, and the module receives it exactly once.
    const auto first = ModuleRecordset(QStringLiteral("Herbiers"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Type(), db::dbOpenTable);
    EXPECT_EQ(ModuleRecordset(QStringLiteral("herbiers")), first) << "no new recordset at every call";
    EXPECT_EQ(TabAddins[3].Recordset, first);
    ASSERT_EQ(module->received.size(), 1u);
    EXPECT_EQ(module->received[0], first);
    EXPECT_TRUE(SeekRecord(QStringLiteral("Herbiers"), 1));
    EXPECT_EQ(ModuleRecordset(QStringLiteral("Individus"))->Type(), db::dbOpenTable);
}

TEST_F(Accessors, SeekRecordPositionsTheModuleTable)
{
    // A recordset already in the slot is used as it is.
    TabAddins[3].Recordset = base->OpenRecordset(QStringLiteral("Herbiers"), db::dbOpenTable);
    EXPECT_EQ(ModuleRecordCount(QStringLiteral("Herbiers")), 2);

    ASSERT_TRUE(SeekRecord(QStringLiteral("Herbiers"), 2));
    EXPECT_EQ(RecordFieldValue(QStringLiteral("Herbiers"), QStringLiteral("Nom")).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(RecordFieldValue(QStringLiteral("Herbiers"), QStringLiteral("[Nom]")).toString(), QStringLiteral("Beta"));
    // With no field, or with the module's own name as the field, the record's identifier is
    // answered. An absent field gives Null.
    EXPECT_EQ(RecordFieldValue(QStringLiteral("Herbiers")).toLong(), 2);
    EXPECT_EQ(RecordFieldValue(QStringLiteral("Herbiers"), QStringLiteral("Herbiers")).toLong(), 2);
    EXPECT_TRUE(RecordFieldValue(QStringLiteral("Herbiers"), QStringLiteral("Absent")).isNull());

    // A failed seek leaves the recordset at EOF, so field reads give Null.
    EXPECT_FALSE(SeekRecord(QStringLiteral("Herbiers"), 9));
    EXPECT_TRUE(TabAddins[3].Recordset->IsEOF());
    EXPECT_TRUE(RecordFieldValue(QStringLiteral("Herbiers"), QStringLiteral("Nom")).isNull());
}

TEST_F(Accessors, SharedTablesStandInForTheirNames)
{
    makeTable(*base, QStringLiteral("Collecteurs"), {{QStringLiteral("ID Collecteurs"), db::dbLong, 0, true}, {QStringLiteral("Nom"), db::dbText, 50}});
    base->Execute(QStringLiteral("INSERT INTO [Collecteurs] ([Nom]) VALUES (\"Dupont\")"));
    FakeSharedTables tables;
    tables.collectors = base->OpenRecordset(QStringLiteral("Collecteurs"), db::dbOpenTable);
    // The fake is installed for this test only. The previous service is put back at the end so
    // later tests see the one they had.
    auto* previous = services::install<registry::SharedTables>(&tables);

    EXPECT_EQ(ModuleRecordset(QStringLiteral("Collecteurs")), tables.collectors);
    EXPECT_EQ(ModuleRecordCount(QStringLiteral("Collecteurs")), 1);
    // Botanistes counts through the collectors' table but gets no recordset. Taxons has a null
    // table and counts 0.
    EXPECT_EQ(ModuleRecordCount(QStringLiteral("Botanistes")), 1);
    EXPECT_EQ(ModuleRecordset(QStringLiteral("Botanistes")), nullptr) << "Botanistes names the collectors for counting only";
    EXPECT_EQ(ModuleRecordCount(QStringLiteral("Taxons")), 0);
    services::install<registry::SharedTables>(previous);
}

TEST_F(Accessors, IndividuIDFieldLooksForTheLinkColumn)
{
    // True when the Individus table has an "ID <module>" column, matched regardless of case.
    // Images has none, and Individus does not link to itself.
    EXPECT_TRUE(IndividuIDField(QStringLiteral("Herbiers")));
    EXPECT_TRUE(IndividuIDField(QStringLiteral("herbiers")));
    EXPECT_FALSE(IndividuIDField(QStringLiteral("Images")));
    EXPECT_FALSE(IndividuIDField(QStringLiteral("individus")));
}

} // namespace
} // namespace registrytest
