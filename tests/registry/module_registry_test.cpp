/*
 * Checks the name lookup that RebuildColAddin derives from the slot list TabAddins into ColAddin.
 * The lookup ignores letter case. When two names clash, the first slot wins. An unknown name gives
 * -1, and each rebuild replaces the whole lookup. Both lists are globals, so TearDown empties them
 * after every test.
 */
#include <gtest/gtest.h>

#include "registry/module_registry.h"

namespace {

// Only the name and Index are set; every other member keeps its default, which
// ANewSlotIsAnEmptyModule pins down.
AddinInfo slotNamed(const QString& name, qint16 index)
{
    AddinInfo info;
    info.NomModule = name;
    info.Index = index;
    return info;
}

class ModuleRegistry : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TabAddins.clear();
        ColAddin.Clear();
    }
};

TEST_F(ModuleRegistry, NamesAreFiledWithoutRegardToCaseAndTheFirstSlotKeepsAName)
{
    TabAddins = {slotNamed(QStringLiteral("Individus"), 0), slotNamed(QStringLiteral("Déterminations"), 1),
                 slotNamed(QStringLiteral("Herbiers"), 2), slotNamed(QStringLiteral("herbiers"), 3)};
    RebuildColAddin();

    // Four slots give three entries because "Herbiers" and "herbiers" clash; every spelling finds
    // 2, the first slot's index, never 3.
    EXPECT_EQ(ColAddin.Count(), 3);
    EXPECT_EQ(ColAddin.Item(QStringLiteral("Herbiers")), 2);
    EXPECT_EQ(ColAddin.Item(QStringLiteral("herbiers")), 2);
    EXPECT_EQ(ColAddin.Item(QStringLiteral("HERBIERS")), 2);
    // Case folding reaches accented letters too, so "DÉTERMINATIONS" matches "Déterminations".
    EXPECT_EQ(ColAddin.Item(QStringLiteral("DÉTERMINATIONS")), 1);
    EXPECT_EQ(ColAddin.Item(QStringLiteral("Photos")), -1);
}

TEST_F(ModuleRegistry, RebuildingReplacesTheCollection)
{
    TabAddins = {slotNamed(QStringLiteral("Individus"), 0), slotNamed(QStringLiteral("Déterminations"), 1), slotNamed(QStringLiteral("Herbiers"), 2)};
    RebuildColAddin();
    // Erasing slot 1 moves Herbiers to position 1 while its Index field still reads 2; the
    // expected 1 shows the lookup follows the position in TabAddins.
    TabAddins.erase(TabAddins.begin() + 1);
    RebuildColAddin();

    EXPECT_EQ(ColAddin.Item(QStringLiteral("Herbiers")), 1);
    EXPECT_FALSE(ColAddin.Contains(QStringLiteral("Déterminations")));

    TabAddins.clear();
    RebuildColAddin();
    EXPECT_EQ(ColAddin.Count(), 0);
}

TEST_F(ModuleRegistry, ANewSlotIsAnEmptyModule)
{
    const AddinInfo info;
    EXPECT_EQ(info.Addin, nullptr);
    EXPECT_EQ(info.AddinTabEdit, nullptr);
    EXPECT_EQ(info.Recordset, nullptr);
    EXPECT_EQ(info.IDFieldObject, nullptr);
    EXPECT_FALSE(info.Lockable);
}

} // namespace
