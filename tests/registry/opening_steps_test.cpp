// The registry's part of opening a base, run end to end as the main window runs it:
// the base closed and opened, the built-in module objects made, the structure table
// opened, then the module rows loaded, the plug-ins connected, the definitions
// synchronised and written back, the modules loaded with their tables, and the last
// base written to the settings file.

#include <gtest/gtest.h>

#include "platform/desktop/message_service.h"
#include "registry/ini_file.h"
#include "registry/module_loading.h"
#include "registry/module_sync.h"
#include "registry/registry_accessors.h"
#include "registry/structure_table.h"
#include "opening_fixture.h"
#include "support/scripted_messages.h"
#include "session/base_context.h"

namespace registrytest {
namespace {

const QString defaultBaseKey = QStringLiteral("Général.DefaultBase");

TEST_F(OpeningTest, EveryModuleIsFiledConnectedAndGivenItsTable)
{
    ASSERT_TRUE(openBase(path));

    ASSERT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations"), QStringLiteral("Essais"), QStringLiteral("Observations"), QStringLiteral("Relevés")}));
    EXPECT_EQ(TabAddins[0].Addin, individus);
    EXPECT_EQ(TabAddins[1].Addin, identifications);
    ASSERT_TRUE(TabAddins[2].Addin);
    EXPECT_EQ(TabAddins[2].ModuleConnexion, QStringLiteral("test_addin"));
    EXPECT_EQ(TabAddins[2].Version, QStringLiteral("2.5.1"));
    EXPECT_FALSE(TabAddins[3].Addin);
    EXPECT_FALSE(TabAddins[3].Lockable);
    ASSERT_TRUE(TabAddins[4].Addin);
    EXPECT_EQ(TabAddins[4].ModuleConnexion, QStringLiteral("releves_addin"));
    for (std::size_t i = 0; i < TabAddins.size(); ++i) {
        const AddinInfo& slot = TabAddins[i];
        SCOPED_TRACE(slot.NomModule.toStdString());
        EXPECT_EQ(ColAddin.Item(slot.NomModule), qint16(i));
        EXPECT_FALSE(slot.Lockable);
        ASSERT_TRUE(slot.Recordset);
        ASSERT_TRUE(slot.IDFieldObject);
        EXPECT_EQ(slot.IDFieldObject->Name(), QStringLiteral("ID ") + slot.NomModule);
        EXPECT_TRUE(slot.TabEdit && slot.TabEdit->Count() > 0);
        EXPECT_TRUE(images.images.contains(slot.NomModule));
    }
    // The plug-ins' fields became columns and their rules indexes.
    EXPECT_TRUE(base->FindTableDef(QStringLiteral("Essais"))->FindField(QStringLiteral("Date essai")));
    EXPECT_TRUE(indexes(QStringLiteral("Essais")).contains(QStringLiteral("IndividuUnique: ID Individus unique")));
    EXPECT_TRUE(indexes(QStringLiteral("Relevés")).contains(QStringLiteral("MixUnique: ID Individus,Date relevé unique")));
    EXPECT_TRUE(base->FindRelation(QStringLiteral("Relevés")));
    // The new plug-in's module row holds its slot for the next opening.
    const StructureRow row = structureRow(QStringLiteral("Addin"), QStringLiteral("Relevés"), QStringLiteral("Relevés"));
    EXPECT_EQ(row.value(QStringLiteral("Index")).toInt(), 4);
    EXPECT_EQ(row.value(QStringLiteral("ModuleConnexion")).toString(), QStringLiteral("releves_addin"));
    EXPECT_EQ(ReadINI(defaultBaseKey), path);
    EXPECT_EQ(resolver.loads.size(), 1);
}

TEST_F(OpeningTest, ASecondOpeningFindsTheSameSlots)
{
    ASSERT_TRUE(openBase(path));
    const QStringList first = slotNames();
    const QStringList essais = indexes(QStringLiteral("Essais"));
    const std::weak_ptr<Cl_Individu> firstIndividus = individus;
    individus.reset();
    ASSERT_TRUE(openBase(path));
    EXPECT_EQ(slotNames(), first);
    EXPECT_EQ(indexes(QStringLiteral("Essais")), essais);
    // The first opening's built-in modules went with its closing.
    EXPECT_TRUE(firstIndividus.expired());
}

struct MissingLibraryCase
{
    const char* label;
    const char* replacement; // a refused library put in its place, or none
};

class MissingLibraryTest : public OpeningTest, public ::testing::WithParamInterface<MissingLibraryCase>
{
};

TEST_P(MissingLibraryTest, GivesOneMessageAndLocksItsModule)
{
    ASSERT_TRUE(openBase(path));
    // A library stays loaded for the whole run: the next opening looks in a new folder,
    // where the library is missing or another one lies under its name.
    addins = folder.file(QStringLiteral("addins-2"));
    QDir().mkpath(addins);
    SetAddinsFolder(addins);
    for (const char* library : {"libconduvex.so", "releves_addin.so", "noentry_addin.so"})
        install(QString::fromUtf8(library));
    if (GetParam().replacement)
        install(QStringLiteral("test_addin.so"), QString::fromUtf8(GetParam().replacement));
    const StructureRow fieldRow = structureRow(QStringLiteral("TabEdit"), QStringLiteral("Essais"), QStringLiteral("Date essai"));

    support::ScriptedMessages messages;
    messages.answer(desktop::vbOK);
    ASSERT_TRUE(openBase(path));

    ASSERT_EQ(messages.messages().size(), 1);
    const desktop::MessageRequest& shown = messages.messages().front();
    EXPECT_EQ(shown.prompt, QStringLiteral("La DLL test_addin est introuvable dans le répertoire ") + addins + QStringLiteral("\r\n"));
    EXPECT_EQ(shown.style, desktop::vbOKOnly + desktop::vbCritical);
    EXPECT_EQ(ColAddin.Item(QStringLiteral("Essais")), 2);
    EXPECT_FALSE(AddinObject(QStringLiteral("Essais")));
    EXPECT_TRUE(ModuleLockable(QStringLiteral("Essais")));
    EXPECT_FALSE(ModuleLockable(QStringLiteral("Observations")));
    EXPECT_FALSE(ModuleLockable(QStringLiteral("Relevés")));
    EXPECT_EQ(structureRow(QStringLiteral("TabEdit"), QStringLiteral("Essais"), QStringLiteral("Date essai")), fieldRow);
}

const MissingLibraryCase missingLibraryCases[] = {
    {"Removed", nullptr},
    {"OtherAbiVersion", "otherabi_addin.so"},
    {"NoEntryPoint", "noentry_addin.so"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MissingLibraryTest, ::testing::ValuesIn(missingLibraryCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(OpeningTest, TheNextBaseKeepsNothingOfThePreviousOne)
{
    ASSERT_TRUE(openBase(path));
    const QString other = folder.file(QStringLiteral("autre.obx"));
    const db::DatabasePtr opened = base;
    base = db::CreateDatabase(other);
    registry::OpenStructure(*base);
    makePropertiesTable();
    base->Close();
    base = opened;

    ASSERT_TRUE(openBase(other));

    // Plug-ins new to a base come in the order of their library names.
    EXPECT_EQ(slotNames(), QStringList({QStringLiteral("Individus"), QStringLiteral("Déterminations"), QStringLiteral("Relevés"), QStringLiteral("Essais")}));
    EXPECT_FALSE(ColAddin.Contains(QStringLiteral("Observations")));
    EXPECT_FALSE(base->FindTableDef(QStringLiteral("Observations")));
    EXPECT_EQ(ReadINI(defaultBaseKey), other);
}

} // namespace
} // namespace registrytest
