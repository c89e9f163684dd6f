// The field-type table the structure editor builds at opening.
#include <gtest/gtest.h>

#include "structure/field_type_table.h"
#include "structure/structure_state.h"

namespace {

TEST(FieldTypeTable, NamesAndCodesInMenuOrder)
{
    // Starting from stale values shows that BuildTypeTable replaces the table instead of appending
    // to it.
    structure::EditorState state;
    state.TypeNames = {QStringLiteral("ancien")};
    state.TypeCodes = {99};
    structure::BuildTypeTable(state);
    EXPECT_EQ(state.TypeNames,
              (QStringList{QStringLiteral("Taxon"), QStringLiteral("Botaniste"), QStringLiteral("Localité"),
                           QStringLiteral("Longitude"), QStringLiteral("Latitude"), QStringLiteral("Image"),
                           QStringLiteral("Date"), QStringLiteral("Oui/Non"), QStringLiteral("Nombre Entier"),
                           QStringLiteral("Nombre Réel"), QStringLiteral("Texte court"), QStringLiteral("Texte Long"),
                           QStringLiteral("Liste Simple"), QStringLiteral("Liste Multiple"),
                           QStringLiteral("LienCourant")}));
    // Codes pair with names by position, for example "Taxon" with 15 and "LienCourant" with 17.
    EXPECT_EQ(state.TypeCodes, (QList<int>{15, 13, 14, 1, 2, 8, 7, 4, 6, 5, 3, 9, 12, 11, 17}));
    // The link is added through its own submenu, not the add-field menu.
    EXPECT_EQ(structure::AddFieldMenuCount(state), 14);
    // The add-field menu offers 14 of the 15 entries. An empty default state gives 0, not a
    // negative count.
    EXPECT_EQ(structure::AddFieldMenuCount(structure::EditorState()), 0);
}

} // namespace
