#pragma once

// The field types the structure editor offers, in the order of its add-field menu: a
// display name and the type code of each. The last one, the link, is added through the
// link submenu rather than the add-field menu.

#include <QString>

#include "contract/enumerations.h"

namespace structure {

struct EditorState;

struct FieldType
{
    const char* name; // UTF-8 display name
    TypeChamp code;
};

inline constexpr FieldType kFieldTypes[] = {
    {"Taxon", ct_lstaxons},
    {"Botaniste", ct_lsbotanistes},
    {"Localité", ct_lslocalites},
    {"Longitude", ct_longitude},
    {"Latitude", ct_latitude},
    {"Image", ct_image},
    {"Date", ct_date},
    {"Oui/Non", ct_boolean},
    {"Nombre Entier", ct_long},
    {"Nombre Réel", ct_double},
    {"Texte court", ct_texte},
    {"Texte Long", ct_textRTF},
    {"Liste Simple", ct_lsitems},
    {"Liste Multiple", ct_lscheck},
    {"LienCourant", ct_lsliens},
};

// Fills TypeNames and TypeCodes with the table above, replacing what they held.
void BuildTypeTable(EditorState& state);

// The number of entries of the add-field menu: every type but the link.
int AddFieldMenuCount(const EditorState& state);

} // namespace structure
