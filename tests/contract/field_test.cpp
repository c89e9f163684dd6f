// ChampEdition: the defaults of a new field, AllowNull kept inverted in Flags, the column
// name that falls back to the caption, and the value that is never Missing.

#include <gtest/gtest.h>

#include "contract/field.h"
#include "contract/module_interface.h"

// A new field allows Null, has no flags, and holds a Null value and empty texts. Champ() equals
// the empty caption because no column is stored.
TEST(ChampEdition, NewFieldDefaults)
{
    const ChampEdition field;
    EXPECT_TRUE(field.AllowNull());
    EXPECT_EQ(field.Flags, 0);
    EXPECT_TRUE(field.value().isNull());
    EXPECT_EQ(field.Champ(), field.caption);
    EXPECT_TRUE(field.Champ().isEmpty());
    EXPECT_EQ(field.ctype, ct_label);
    EXPECT_TRUE(field.LsArray.isEmpty());
    EXPECT_TRUE(field.Icon.isNull());
    EXPECT_EQ(field.SubMenu, nullptr);
    EXPECT_EQ(field.Connexion.lock(), nullptr);
    EXPECT_EQ(field.IDIndividu, 0);
    EXPECT_EQ(field.IDItem, 0);
    EXPECT_FALSE(field.Changed);
    EXPECT_FALSE(field.Locked);
    for (const QString* text : {&field.caption, &field.SQLlsItems, &field.Txterror, &field.Txthelp, &field.NomModule,
                                &field.Tag, &field.ValidationRule, &field.ValidationTexte})
        EXPECT_TRUE(text->isEmpty());
}

// setAllowNull touches only bit 0x10000: true clears it and false sets it, and every other bit
// keeps its state. From -1, true gives every bit except cf_NotNull.
TEST(ChampEdition, AllowNullTogglesOnlyTheNotNullBit)
{
    const struct {
        qint32 flags;
        bool write;
        qint32 flagsAfter;
    } cases[] = {
        {0, false, 0x10000},
        {0x10000, false, 0x10000},
        {0x10000, true, 0},
        {0, true, 0},
        {cf_User | cf_ChampUnique, false, cf_User | cf_ChampUnique | cf_NotNull},
        {cf_User | cf_ChampUnique | cf_NotNull | cf_Marked, true, cf_User | cf_ChampUnique | cf_Marked},
        {-1, true, ~qint32(cf_NotNull)},
    };
    for (const auto& c : cases) {
        ChampEdition field;
        field.Flags = c.flags;
        field.setAllowNull(c.write);
        EXPECT_EQ(field.Flags, c.flagsAfter) << std::hex << c.flags << " <- " << c.write;
        EXPECT_EQ(field.AllowNull(), c.write);
    }
}

// setChamp stores the text as given, brackets and blanks included, unlike Tabedition::Add, which
// strips them. Champ() follows the caption only while the stored column is empty.
TEST(ChampEdition, ChampFallsBackToTheCaption)
{
    ChampEdition field;
    field.caption = QStringLiteral("Hauteur");
    EXPECT_EQ(field.Champ(), QStringLiteral("Hauteur"));
    field.setChamp(QStringLiteral(" [Haut] "));
    EXPECT_EQ(field.Champ(), QStringLiteral(" [Haut] ")); // stored unchanged
    field.caption = QStringLiteral("Autre");
    EXPECT_EQ(field.Champ(), QStringLiteral(" [Haut] "));
    field.setChamp(QString());
    EXPECT_EQ(field.Champ(), QStringLiteral("Autre"));
}

// Empty, Null and the empty string stay three distinct values. Only Missing is rewritten, to Null.
TEST(ChampEdition, ValueKeepsEmptyApartAndReadsMissingAsNull)
{
    const struct {
        Variant written;
        Variant read;
    } cases[] = {
        {Variant(), Variant()},
        {Variant::null(), Variant::null()},
        {Variant::missing(), Variant::null()},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("texte"), QStringLiteral("texte")},
        {0, 0},
        {-1, -1},
        {2.5, 2.5},
    };
    for (const auto& c : cases) {
        ChampEdition field;
        field.setValue(c.written);
        // kind() is printed as a number so the message shows which Variant kind failed.
        EXPECT_EQ(field.value(), c.read) << int(c.written.kind());
    }
}

// Connexion is a weak pointer: once the last shared owner is reset, lock() gives nullptr, and the
// field itself does not keep the module alive.
TEST(ChampEdition, ConnexionDoesNotKeepItsModuleAlive)
{
    struct Module : cxAddin {};
    ChampEdition field;
    auto module = std::make_shared<Module>();
    field.Connexion = module;
    EXPECT_EQ(field.Connexion.lock(), module);
    module.reset();
    EXPECT_EQ(field.Connexion.lock(), nullptr);
}
