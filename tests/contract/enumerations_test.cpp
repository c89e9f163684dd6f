// The numbers of the contract's enumerations are stored in every database: they must
// not move, and the unassigned field types 10 and 16 must stay unknown.

#include <gtest/gtest.h>

#include "contract/enumerations.h"

// Each field type is checked both ways: cast to its stored number, then read back through
// toTypeChamp. Codes 10 and 16 are absent because no type owns them.
TEST(Enumerations, FieldTypesKeepTheirStoredCodes)
{
    const struct {
        TypeChamp type;
        qint32 code;
    } cases[] = {
        {ct_label, 0},        {ct_longitude, 1},     {ct_latitude, 2},      {ct_texte, 3},
        {ct_boolean, 4},      {ct_double, 5},        {ct_long, 6},          {ct_date, 7},
        {ct_image, 8},        {ct_textRTF, 9},       {ct_lscheck, 11},      {ct_lsitems, 12},
        {ct_lsbotanistes, 13}, {ct_lslocalites, 14}, {ct_lstaxons, 15},     {ct_lsliens, 17},
    };
    // A failure in the read-back names the code, because the enum value alone prints as a bare
    // number.
    for (const auto& c : cases) {
        EXPECT_EQ(qint32(c.type), c.code);
        EXPECT_EQ(toTypeChamp(c.code), c.type) << c.code;
    }
}

// Besides the gaps 10 and 16, this covers a negative code, 18 (one past ct_lsliens at 17) and a
// byte-sized 255. Each must give an empty optional rather than a nearby type.
TEST(Enumerations, CodesThatAreNoFieldType)
{
    for (const qint32 code : {10, 16, -1, 18, 255})
        EXPECT_FALSE(toTypeChamp(code).has_value()) << code;
}

// Menus, display formats and field flags are pinned to fixed numbers. The flags are single bits,
// so they can be combined in Flags and tested with FlagSet.
TEST(Enumerations, MenusFormatsAndFlagsKeepTheirValues)
{
    const struct {
        const char* name;
        qint32 value;
        qint32 expected;
    } cases[] = {
        {"tp_fichier", tp_fichier, 0},
        {"tp_print", tp_print, 1},
        {"tp_view", tp_view, 2},
        {"tp_selection", tp_selection, 3},
        {"tp_filtre", tp_filtre, 4},
        {"tp_windows", tp_windows, 5},
        {"fbnom", fbnom, 0},
        {"fbInitiales", fbInitiales, 1},
        {"ftnom", ftnom, 0},
        {"ftauteurs", ftauteurs, 1},
        {"ftnomEtauteurs", ftnomEtauteurs, 2},
        {"ftfamille", ftfamille, 3},
        {"ftordre", ftordre, 4},
        {"fdnomcomplet", fdnomcomplet, 0},
        {"fdIDindividu", fdIDindividu, 1},
        {"fdIDtaxon", fdIDtaxon, 2},
        {"fdIDbotaniste", fdIDbotaniste, 3},
        {"fddate", fddate, 4},
        {"fllocalite", fllocalite, 0},
        {"fltypelocalite", fltypelocalite, 1},
        {"flcoordonnees", flcoordonnees, 2},
        {"fiCode", fiCode, 0},
        {"fiIDlocalite", fiIDlocalite, 1},
        {"fiIDParcelle", fiIDParcelle, 2},
        {"fiIDDetermination", fiIDDetermination, 3},
        {"fiCoordonneesXYZ", fiCoordonneesXYZ, 4},
        {"cf_User", cf_User, 0x2},
        {"cf_ChampMixteUnique", cf_ChampMixteUnique, 0x4000},
        {"cf_ChampUnique", cf_ChampUnique, 0x8000},
        {"cf_NotNull", cf_NotNull, 0x10000},
        {"cf_Interface", cf_Interface, 0x20000},
        {"cf_Marked", cf_Marked, 0x200000},
    };
    // The name string goes into the message because many rows share the expected value 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}
