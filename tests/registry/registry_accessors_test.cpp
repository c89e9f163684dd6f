#include <gtest/gtest.h>

#include "contract/module_interface.h"
#include "editing/fields.h"
#include "platform/db/recordset.h"
#include "registry/registry_accessors.h"
#include "registry_fixture.h"
#include "support/scripted_messages.h"

namespace registrytest {
namespace {

class RecordingModule : public cxAddin
{
public:
    void setRecordset(const std::shared_ptr<db::Recordset>& value) override { received.push_back(value); }
    std::vector<std::shared_ptr<db::Recordset>> received;
};

class FakeSharedTables : public registry::SharedTables
{
public:
    std::shared_ptr<db::Recordset> RefrsColl() override { return collectors; }
    std::shared_ptr<db::Recordset> RefrsLocs() override { return localities; }
    std::shared_ptr<db::Recordset> RefrsTaxon() override { return nullptr; }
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
        makeTable(*base, "Individus", {{"ID Individus", db::dbLong, 0, true}, {"ID Herbiers", db::dbLong}});
        auto herbiersTable = makeTable(*base, "Herbiers",
                                       {{"ID Herbiers", db::dbLong, 0, true}, {"Nom", db::dbText, 50}});
        addIndex(*herbiersTable, "PrimaryKey", {"ID Herbiers"}, true, true);
        base->Execute("INSERT INTO [Herbiers] ([Nom]) VALUES (\"Alpha\")");
        base->Execute("INSERT INTO [Herbiers] ([Nom]) VALUES (\"Beta\")");

        TabAddins.resize(4);
        TabAddins[0].NomModule = "Individus";
        TabAddins[0].IndividuUnique = true;
        TabAddins[1].NomModule = "Déterminations";
        AddinInfo& images = TabAddins[2];
        images.NomModule = "Images";
        images.ModuleConnexion = "User";
        AddinInfo& herbiers = TabAddins[3];
        herbiers.NomModule = "Herbiers";
        herbiers.NomObjet = "Herbier";
        herbiers.ChampsLabel = "[Nom]";
        herbiers.ModuleConnexion = "sorbanel";
        herbiers.IndividuMixteUnique = true;
        herbiers.Addin = module;
        herbiers.TabEdit = std::make_shared<Cl_Editions>();
        for (const auto& [caption, flags] : {std::pair{"Date", 0x4000}, {"Code", 0x8000}, {"Lieu", 0x4000}}) {
            herbiers.TabEdit->Add(caption, ct_texte, Variant::missing(), QString(), caption);
            herbiers.TabEdit->Item(herbiers.TabEdit->Count() - 1)->setMenuFlags(flags);
        }
        RebuildColAddin();
    }

    std::shared_ptr<RecordingModule> module = std::make_shared<RecordingModule>();
};

TEST_F(Accessors, ABracketedNameIsFoundWithoutAskingAnything)
{
    support::ScriptedMessages messages;
    EXPECT_EQ(AddinIndex("[Images]"), 2);
    EXPECT_EQ(AddinIndex("images"), 2);
    EXPECT_EQ(AddinIndex("Photos"), -1);
    EXPECT_TRUE(messages.messages().isEmpty());

    EXPECT_TRUE(ModuleExists("Images"));
    EXPECT_FALSE(ModuleExists("[Images]"));
    EXPECT_FALSE(ModuleExists("images"));
}

TEST_F(Accessors, SlotFactsByName)
{
    EXPECT_EQ(ModuleObjectName("Herbiers"), "Herbier");
    EXPECT_EQ(ModuleChampsLabel("Herbiers"), "[Nom]");
    EXPECT_EQ(ModuleChampsLabel("Images"), "[Images]");
    EXPECT_EQ(AddinObject("Herbiers"), module);
    EXPECT_TRUE(IsAddinConnected("Herbiers"));
    EXPECT_FALSE(IsAddinConnected("Images"));
    EXPECT_TRUE(IsUserModule("Images"));
    EXPECT_FALSE(IsUserModule("Herbiers"));
    EXPECT_FALSE(IsIndividuUnique("Individus")) << "whatever the flag of slot 0";
    EXPECT_EQ(MixUniqueFields("Herbiers"), "ID Individus;Date;Lieu");
    EXPECT_EQ(MixUniqueFields("Images"), "");
    EXPECT_FALSE(IsChampLocked("Herbiers.Nom", 1));
}

TEST_F(Accessors, ANameOutsideTheRegistryGivesEmptyValues)
{
    const QString photos = "Photos";
    EXPECT_EQ(ModuleObjectName(photos), "");
    EXPECT_EQ(ModuleDisplaySQL(photos), "");
    EXPECT_EQ(ModuleChampsLabel(photos), "");
    EXPECT_EQ(ModuleTabEdition(photos), nullptr);
    EXPECT_EQ(ModuleTabEditionCopy(photos), nullptr);
    EXPECT_EQ(ModuleIDField(photos), nullptr);
    EXPECT_EQ(AddinObject(photos), nullptr);
    EXPECT_FALSE(ModuleLockable(photos));
    EXPECT_FALSE(IsUserModule(photos));
    EXPECT_FALSE(IsIndividuUnique(photos));
    EXPECT_EQ(MixUniqueFields(photos), "");
    EXPECT_EQ(ModuleRecordset(photos), nullptr);
    EXPECT_EQ(ModuleRecordCount(photos), 0);
    EXPECT_FALSE(SeekRecord(photos, 1));
    EXPECT_TRUE(RecordFieldValue(photos, "Nom").isNull());
}

TEST_F(Accessors, IDFieldNameNeedsNoSlot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Images", "[ID Images]"}, {"[Images]", "[ID Images]"}, {"Photos", "[ID Photos]"}, {"", ""}, {"[]", ""}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IDFieldName(name), expected) << name;
}

TEST_F(Accessors, ASlotWithoutRecordsetGetsOneDynasetKeptAndHandedToItsModule)
{
    const auto first = ModuleRecordset("Herbiers");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Type(), db::dbOpenDynaset);
    EXPECT_EQ(ModuleRecordset("herbiers"), first) << "no new recordset at every call";
    EXPECT_EQ(TabAddins[3].Recordset, first);
    ASSERT_EQ(module->received.size(), 1u);
    EXPECT_EQ(module->received[0], first);
    EXPECT_FALSE(SeekRecord("Herbiers", 1)) << "a dynaset cannot seek";
    EXPECT_EQ(ModuleRecordset("Individus")->Type(), db::dbOpenDynaset);
}

TEST_F(Accessors, SeekRecordPositionsTheModuleTable)
{
    TabAddins[3].Recordset = base->OpenRecordset("Herbiers", db::dbOpenTable);
    EXPECT_EQ(ModuleRecordCount("Herbiers"), 2);

    ASSERT_TRUE(SeekRecord("Herbiers", 2));
    EXPECT_EQ(RecordFieldValue("Herbiers", "Nom").toString(), "Beta");
    EXPECT_EQ(RecordFieldValue("Herbiers", "[Nom]").toString(), "Beta");
    EXPECT_EQ(RecordFieldValue("Herbiers").toLong(), 2);
    EXPECT_EQ(RecordFieldValue("Herbiers", "Herbiers").toLong(), 2);
    EXPECT_TRUE(RecordFieldValue("Herbiers", "Absent").isNull());

    EXPECT_FALSE(SeekRecord("Herbiers", 9));
    EXPECT_TRUE(TabAddins[3].Recordset->IsEOF());
    EXPECT_TRUE(RecordFieldValue("Herbiers", "Nom").isNull());
}

TEST_F(Accessors, SharedTablesStandInForTheirNames)
{
    makeTable(*base, "Collecteurs", {{"ID Collecteurs", db::dbLong, 0, true}, {"Nom", db::dbText, 50}});
    base->Execute("INSERT INTO [Collecteurs] ([Nom]) VALUES (\"Dupont\")");
    FakeSharedTables tables;
    tables.collectors = base->OpenRecordset("Collecteurs", db::dbOpenTable);
    auto* previous = services::install<registry::SharedTables>(&tables);

    EXPECT_EQ(ModuleRecordset("Collecteurs"), tables.collectors);
    EXPECT_EQ(ModuleRecordCount("Collecteurs"), 1);
    EXPECT_EQ(ModuleRecordCount("Botanistes"), 1);
    EXPECT_EQ(ModuleRecordset("Botanistes"), nullptr) << "Botanistes names the collectors for counting only";
    EXPECT_EQ(ModuleRecordCount("Taxons"), 0);
    services::install<registry::SharedTables>(previous);
}

TEST_F(Accessors, IndividuIDFieldLooksForTheLinkColumn)
{
    EXPECT_TRUE(IndividuIDField("Herbiers"));
    EXPECT_TRUE(IndividuIDField("herbiers"));
    EXPECT_FALSE(IndividuIDField("Images"));
    EXPECT_FALSE(IndividuIDField("individus"));
}

} // namespace
} // namespace registrytest
