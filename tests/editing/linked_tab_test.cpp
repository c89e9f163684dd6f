// The edit tab of the item a field points at: the shared models' tabs for collectors,
// localities and taxa, and a linked module's record with its caption, values and locks.

#include <gtest/gtest.h>

#include "editing/field.h"
#include "editing/fields.h"
#include "fakes.h"

namespace {

// Each test starts from a link field of type ct_lsliens that points at record 12 of module
// "Biblio" for individual 7, with the fakes holding that module's two-field tab, its object name
// and that record's row.
class LinkedTabTest : public ::testing::Test
{
protected:
    LinkedTabTest()
    {
        // Field order here sets item order in the tab: Item(0) is "Titre" and Item(1) is "Année",
        // which the value and lock checks rely on.
        fakes.records.tabs.insert(QStringLiteral("Biblio"), {QStringLiteral("Titre"), QStringLiteral("Année")});
        fakes.records.objectNames.insert(QStringLiteral("Biblio"), QStringLiteral("Référence"));
        // Rows are keyed "module|id", so only item 12 finds these values; moving the link to item
        // 99 finds none.
        fakes.records.rows.insert(QStringLiteral("Biblio|12"),
                                  {{QStringLiteral("Titre"), QStringLiteral("Flora Gallica")},
                                   {QStringLiteral("Année"), 2014}});
        link.setCtype(ct_lsliens);
        link.setNomModule(QStringLiteral("Biblio"));
        link.setIDItem(12);
        link.setIDIndividu(7);
    }

    // The tab is handed in already made, and GetTabEdition may fill it, replace it or reset it, so
    // the pointer is read back after the call: a null result means the field gave no tab.
    std::shared_ptr<Cl_Editions> tabOfMode(qint16 mode, const QString& caption = QString())
    {
        auto tab = std::make_shared<Cl_Editions>();
        tab->ModeEdit = mode;
        tab->Caption = caption;
        link.GetTabEdition(tab);
        return tab;
    }

    fakes::Installed fakes;
    Cl_Edition link;
};

// Collector, locality and taxon fields build the tab themselves from a null pointer: two items, a
// caption that wraps the fake table name in "< >", and the field's item and individual copied to
// the tab and to its first item.
TEST_F(LinkedTabTest, ModelTypesTakeTheModelsTabAndItsTableName)
{
    fakes.names.table = QStringLiteral("Taxons");
    for (TypeChamp type : {ct_lsbotanistes, ct_lslocalites, ct_lstaxons}) {
        Cl_Edition field;
        field.setCtype(type);
        field.setIDIndividu(5);
        field.setIDItem(3);
        std::shared_ptr<Cl_Editions> tab;
        field.GetTabEdition(tab);
        ASSERT_TRUE(tab) << type;
        EXPECT_EQ(tab->Count(), 2);
        EXPECT_EQ(tab->Caption, QStringLiteral("< Taxons >"));
        EXPECT_EQ(tab->IDItem, 3);
        EXPECT_EQ(tab->IDIndividu, 5);
        EXPECT_EQ(tab->Item(0)->NomModule(), QStringLiteral("Taxons"));
        EXPECT_EQ(tab->Item(1)->NomModule(), QStringLiteral("Codes")) << "a module already set stays";
        EXPECT_EQ(tab->Item(0)->IDIndividu(), 5);
    }
}

TEST_F(LinkedTabTest, AnExistingRecordGivesItsCaptionValuesAndFieldLocks)
{
    // Lock keys take the form "module.field|id", so this locks only the "Année" item of record 12.
    fakes.records.lockedFields << QStringLiteral("Biblio.Année|12");
    const std::shared_ptr<Cl_Editions> tab = tabOfMode(0);
    ASSERT_TRUE(tab);
    // The caption joins the object name with "N° " and the item number.
    EXPECT_EQ(tab->Caption, QStringLiteral("< Référence - N° 12 >"));
    EXPECT_EQ(tab->NomModule, QStringLiteral("Biblio"));
    EXPECT_EQ(tab->IDItem, 12);
    EXPECT_EQ(tab->IDIndividu, 7);
    EXPECT_EQ(tab->Item(0)->TextValue(), QStringLiteral("Flora Gallica"));
    EXPECT_EQ(tab->Item(1)->value().toQVariant().toInt(), 2014);
    EXPECT_FALSE(tab->Item(0)->Changed()) << "values are stored without a change";
    EXPECT_FALSE(tab->Item(0)->Locked());
    EXPECT_TRUE(tab->Item(1)->Locked());
    EXPECT_EQ(tab->Item(0)->IDIndividu(), 7);
    // A locked field inside the record does not lock the link itself; a locked record does, as
    // shown further down.
    EXPECT_FALSE(link.Locked());
}

TEST_F(LinkedTabTest, ARecordToAddGetsNoValuesAndTheAddCaption)
{
    const std::shared_ptr<Cl_Editions> tab = tabOfMode(1);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->Caption, QStringLiteral("< Référence - Ajout >"));
    EXPECT_TRUE(tab->Item(0)->value().isNull());
    // Adding a record never looks it up, so the fakes saw no search.
    EXPECT_TRUE(fakes.records.sought.isEmpty());
    // Above 1: neither caption nor values.
    const std::shared_ptr<Cl_Editions> plain = tabOfMode(2);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->Caption.isEmpty());
    EXPECT_TRUE(plain->Item(0)->value().isNull());
}

// A caption set before the call survives both the existing-record mode and the add mode.
TEST_F(LinkedTabTest, ACallersCaptionIsKept)
{
    EXPECT_EQ(tabOfMode(0, QStringLiteral("Ma référence"))->Caption, QStringLiteral("Ma référence"));
    EXPECT_EQ(tabOfMode(1, QStringLiteral("Ma référence"))->Caption, QStringLiteral("Ma référence"));
}

TEST_F(LinkedTabTest, ALockedRecordLocksTheFieldAndStillGivesTheTab)
{
    fakes.records.lockedRecords << QStringLiteral("Biblio|12");
    const std::shared_ptr<Cl_Editions> tab = tabOfMode(0);
    ASSERT_TRUE(tab);
    // The whole record being locked marks the link field locked with its error text, yet the
    // record's values are still read into the tab.
    EXPECT_TRUE(link.Locked());
    EXPECT_EQ(link.TextError(), QStringLiteral("L'enregistrement est verrouillé"));
    EXPECT_EQ(tab->Item(0)->TextValue(), QStringLiteral("Flora Gallica"));
}

TEST_F(LinkedTabTest, NothingToShowGivesNoTab)
{
    // A missing record keeps the module's values.
    link.setIDItem(99);
    const std::shared_ptr<Cl_Editions> missing = tabOfMode(0);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->Item(0)->value().isNull());
    // A module the registry does not hold.
    link.setNomModule(QStringLiteral("Absent"));
    // An unknown module and a module with an empty field list both reset the pointer.
    EXPECT_FALSE(tabOfMode(0));
    // A module whose tab has no field.
    fakes.records.tabs.insert(QStringLiteral("Vide"), {});
    link.setNomModule(QStringLiteral("Vide"));
    EXPECT_FALSE(tabOfMode(0));
    // A text field given a new empty tab.
    Cl_Edition text;
    text.setCtype(ct_texte);
    std::shared_ptr<Cl_Editions> tab = std::make_shared<Cl_Editions>();
    // A plain text field resets even a tab it was given.
    text.GetTabEdition(tab);
    EXPECT_FALSE(tab);
}

TEST_F(LinkedTabTest, ALinkWithoutModuleGivesBackTheTabWithTheIdentities)
{
    link.setNomModule(QString());
    auto tab = std::make_shared<Cl_Editions>();
    tab->Add(QStringLiteral("Mien"), ct_texte);
    const Cl_Editions* given = tab.get();
    // With no module the caller's own tab comes back as the same object with its one field, only
    // stamped with the link's item and individual.
    link.GetTabEdition(tab);
    ASSERT_EQ(tab.get(), given);
    EXPECT_EQ(tab->Count(), 1);
    EXPECT_EQ(tab->IDItem, 12);
    EXPECT_EQ(tab->IDIndividu, 7);
}

} // namespace
