// The field tab: lookups by position, key, column and caption, moves, additions, removal,
// validity, and the round trip to a contract tab that shares the very field records.

#include <gtest/gtest.h>

#include "editing/fields.h"
#include "fakes.h"

namespace {

// Five text fields "A" .. "E", with the columns "colA" .. "colE".
class FieldTab : public ::testing::Test
{
protected:
    // Five text fields with no value, captioned A to E, with columns colA to colE.
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C", "D", "E"})
            tab.Add(QString::fromLatin1(name), ct_texte, Variant::missing(), QString(),
                    QStringLiteral("col") + QString::fromLatin1(name));
    }

    // Joins the captions, so the order of the tab reads as one string such as "ABCDE".
    QString order() const
    {
        QString captions;
        for (const auto& field : tab.items())
            captions += field->Caption();
        return captions;
    }

    fakes::Installed installed;
    Cl_Editions tab;
};

TEST_F(FieldTab, ItemByPositionKeyColumnOrCaption)
{
    ASSERT_EQ(tab.Count(), 5);
    EXPECT_EQ(tab.Item(0)->Caption(), QStringLiteral("A"));
    // Numeric text is read as a position first ("2" gives C). Other text matches a key, column or
    // caption ignoring case, and anything out of range or unmatched gives nullptr.
    EXPECT_EQ(tab.Item(QStringLiteral("2"))->Caption(), QStringLiteral("C"));
    EXPECT_EQ(tab.Item(tab.Item(3)->key()), tab.Item(3));
    EXPECT_EQ(tab.Item(QStringLiteral("COLB"))->Caption(), QStringLiteral("B"));
    EXPECT_EQ(tab.Item(QStringLiteral("e"))->Caption(), QStringLiteral("E"));
    EXPECT_EQ(tab.Item(5), nullptr);
    EXPECT_EQ(tab.Item(-1), nullptr);
    EXPECT_EQ(tab.Item(QStringLiteral("7")), nullptr);
    EXPECT_EQ(tab.Item(QStringLiteral("Z")), nullptr);
}

TEST_F(FieldTab, ANumericCaptionIsStillAPosition)
{
    tab.Add(QStringLiteral("2"), ct_texte);
    // Even with a field captioned "2", the text "2" still means position 2, which is C.
    EXPECT_EQ(tab.Item(QStringLiteral("2"))->Caption(), QStringLiteral("C"));
}

TEST_F(FieldTab, IndexTakesTheFirstFieldMatchingKeyColumnOrCaption)
{
    tab.Item(0)->setChamp(QStringLiteral("Nom Complet"));
    tab.Item(1)->setCaption(QStringLiteral("Nom Complet"));
    // Field 0 matches by column before field 1 matches by caption, so the first field wins; keys
    // also match ignoring case.
    EXPECT_EQ(tab.Index(QStringLiteral("nom complet")), 0);
    EXPECT_EQ(tab.Index(QStringLiteral("colC")), 2);
    EXPECT_EQ(tab.Index(tab.Item(4)->key().toUpper()), 4);
    EXPECT_EQ(tab.Index(QStringLiteral("inconnu")), -1);
}

struct MoveCase
{
    int index;
    int newIndex;
    // The target index after the call, which MoveItem may change through the reference.
    int givenBack;
    const char* order;
};

TEST_F(FieldTab, MoveItem)
{
    // Traced: {1,3} takes B out of ABCDE and puts it at 3, giving ACDBE. A target past the end is
    // reported as 4, a target below zero as 0, and in both cases nothing moves. A source out of
    // range moves nothing either.
    const MoveCase cases[] = {
        {1, 3, 3, "ACDBE"}, {3, 1, 1, "ADBCE"}, {1, 4, 4, "ACDEB"}, {1, 7, 4, "ABCDE"},
        {1, -2, 0, "ABCDE"}, {5, 0, 0, "ABCDE"}, {-1, 2, 2, "ABCDE"}, {4, 0, 0, "EABCD"},
    };
    for (const MoveCase& c : cases) {
        Cl_Editions moved;
        // The tab's own fields are appended to a new tab, so each case starts again from ABCDE.
        for (const auto& field : tab.items())
            moved.AppendItem(field);
        int newIndex = c.newIndex;
        moved.MoveItem(c.index, newIndex);
        QString captions;
        for (const auto& field : moved.items())
            captions += field->Caption();
        EXPECT_EQ(captions, QString::fromLatin1(c.order)) << c.index << "->" << c.newIndex;
        EXPECT_EQ(newIndex, c.givenBack) << c.index << "->" << c.newIndex;
        // A moved field is still found under its key.
        for (const auto& field : moved.items())
            EXPECT_EQ(moved.Item(field->key()), field);
    }
}

TEST_F(FieldTab, RemoveByPositionOrText)
{
    tab.Remove(QStringLiteral("colB"));
    EXPECT_EQ(order(), QStringLiteral("ACDE"));
    // "0" removes by position. After the removal by column, position 0 is A.
    tab.Remove(QStringLiteral("0"));
    EXPECT_EQ(order(), QStringLiteral("CDE"));
    tab.Remove(3);
    // A position out of range or an unknown text removes nothing.
    tab.Remove(-1);
    tab.Remove(QStringLiteral("inconnu"));
    EXPECT_EQ(order(), QStringLiteral("CDE"));
}

TEST_F(FieldTab, RemovingWhileWalkingTheSnapshotVisitsEveryField)
{
    QString visited;
    // items() is a copy, so removing fields during the loop still visits all five.
    for (const auto& field : tab.items()) {
        visited += field->Caption();
        tab.Remove(field->key());
    }
    EXPECT_EQ(visited, QStringLiteral("ABCDE"));
    EXPECT_EQ(tab.Count(), 0);
}

TEST_F(FieldTab, AppendItemRefusesAFieldAlreadyThere)
{
    tab.AppendItem(tab.Item(1));
    // A field that is already in the tab is not appended again, and nullptr is ignored.
    tab.AppendItem(nullptr);
    EXPECT_EQ(tab.Count(), 5);
}

TEST_F(FieldTab, AddSkipsAUsedNameAndStartsUnchanged)
{
    // "colc" matches an existing column regardless of case, so nothing is added.
    tab.Add(QStringLiteral("colc"), ct_double, Variant("3"));
    EXPECT_EQ(tab.Count(), 5);
    tab.IDIndividu = 8;
    // The bracketed column becomes "Haut" and the text "3" becomes 3.0 for a double field. The
    // field starts unchanged, takes the tab's individual, and refuses null because of the last
    // argument.
    tab.Add(QStringLiteral("Hauteur"), ct_double, Variant("3"), QStringLiteral("en mètres"), QStringLiteral("[Haut]"),
            false);
    ASSERT_EQ(tab.Count(), 6);
    const auto field = tab.Item(QStringLiteral("Haut"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->value(), Variant(3.0));
    EXPECT_FALSE(field->Changed());
    EXPECT_FALSE(tab.Changed());
    EXPECT_EQ(field->TextHelp(), QStringLiteral("en mètres"));
    EXPECT_FALSE(field->AllowNull());
    EXPECT_EQ(field->IDIndividu(), 8);
    EXPECT_EQ(field->Caption(), QStringLiteral("Hauteur"));
}

TEST_F(FieldTab, AddOfALinkKeepsTheEnteredIdentifiers)
{
    tab.IDIndividu = 4;
    // The semicolons of the entered identifiers are stored as commas.
    tab.Add(QStringLiteral("Photos"), ct_lsliens, Variant("3;7"));
    EXPECT_EQ(tab.Item(QStringLiteral("Photos"))->value(), Variant("3,7"));
    EXPECT_EQ(tab.Item(QStringLiteral("Photos"))->IDIndividu(), 4);
}

TEST_F(FieldTab, ChangedAndValidLookAtEveryField)
{
    EXPECT_FALSE(tab.Changed());
    EXPECT_TRUE(tab.valid());
    tab.Item(3)->setValue(Variant("x"));
    EXPECT_TRUE(tab.Changed());
    tab.Item(4)->setAllowNull(false);
    // A single field that refuses its null value makes the whole tab invalid until that field gets
    // a value.
    EXPECT_FALSE(tab.valid());
    tab.Item(4)->setValue(Variant("y"));
    EXPECT_TRUE(tab.valid());
}

TEST(FieldTabEmpty, IsValidUnchangedAndGivesNoContractTab)
{
    Cl_Editions tab;
    EXPECT_TRUE(tab.valid());
    EXPECT_FALSE(tab.Changed());
    EXPECT_EQ(tab.Tabedition(), nullptr);
    EXPECT_EQ(tab.Item(0), nullptr);
    EXPECT_EQ(tab.Index(QStringLiteral("x")), -1);
}

TEST_F(FieldTab, ContractTabSharesTheFieldRecords)
{
    tab.IDIndividu = 12;
    tab.IDItem = 34;
    tab.Caption = QStringLiteral("Herbier");
    const auto contract = tab.Tabedition();
    ASSERT_TRUE(contract);
    EXPECT_EQ(contract->IDIndividu, 12);
    EXPECT_EQ(contract->IDItem, 34);
    EXPECT_EQ(contract->caption, QStringLiteral("Herbier"));
    ASSERT_EQ(contract->count(), 5);
    // The contract tab holds the very same record objects, so a value written through it shows in
    // the field.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(contract->Item(Variant(i)), tab.Item(i)->ChpEdition()) << i;
    contract->Item(Variant(2))->setValue(Variant("vu"));
    EXPECT_EQ(tab.Item(2)->value(), Variant("vu"));
}

TEST_F(FieldTab, RoundTripThroughTheContractTab)
{
    tab.NomModule = QStringLiteral("Herbiers");
    tab.ModeEdit = 3;
    const auto contract = std::make_shared<Tabedition>();
    contract->IDIndividu = 7;
    contract->IDItem = 9;
    contract->caption = QStringLiteral("Photos");
    contract->Add(QStringLiteral("Fichier"), ct_image);
    contract->Add(QStringLiteral("Date"), ct_date);
    contract->Item(Variant(1))->NomModule = QStringLiteral("Vues");

    // The individual, item and caption come from the contract, while the module and edit mode stay
    // the tab's own. A field without its own module takes the tab's module, and "Vues" is kept.
    tab.setTabedition(contract);
    ASSERT_EQ(tab.Count(), 2);
    EXPECT_EQ(tab.IDIndividu, 7);
    EXPECT_EQ(tab.IDItem, 9);
    EXPECT_EQ(tab.Caption, QStringLiteral("Photos"));
    EXPECT_EQ(tab.NomModule, QStringLiteral("Herbiers"));
    EXPECT_EQ(tab.ModeEdit, 3);
    EXPECT_EQ(tab.Item(0)->ChpEdition(), contract->Item(Variant(0)));
    EXPECT_EQ(tab.Item(0)->NomModule(), QStringLiteral("Herbiers"));
    EXPECT_EQ(tab.Item(1)->NomModule(), QStringLiteral("Vues"));

    // A value set through the field reaches the module's record, converted.
    tab.Item(QStringLiteral("Date"))->setValue(Variant("2005:03:25 12:30:45"));
    EXPECT_EQ(contract->Item(Variant(1))->value(), Variant("2005/03/25 12:30:45"));

    const auto back = tab.Tabedition();
    ASSERT_EQ(back->count(), 2);
    EXPECT_EQ(back->Item(Variant(0)), contract->Item(Variant(0)));
    EXPECT_EQ(back->Item(Variant(1)), contract->Item(Variant(1)));
    EXPECT_EQ(back->IDIndividu, 7);
    EXPECT_EQ(back->caption, QStringLiteral("Photos"));
}

TEST_F(FieldTab, SettingNoContractTabEmptiesTheTab)
{
    tab.IDItem = 5;
    // No contract empties the fields but leaves the item number as it was.
    tab.setTabedition(nullptr);
    EXPECT_EQ(tab.Count(), 0);
    EXPECT_EQ(tab.IDItem, 5);
}

} // namespace
