/*
 * Maps a stored field-type code onto its enum value by checking it against each named type.
 */
#include "contract/enumerations.h"

#include <algorithm>
#include <array>

std::optional<TypeChamp> toTypeChamp(qint32 code)
{
    static constexpr std::array<TypeChamp, 16> known = {
        ct_label, ct_longitude, ct_latitude, ct_texte, ct_boolean, ct_double, ct_long, ct_date,
        ct_image, ct_textRTF, ct_lscheck, ct_lsitems, ct_lsbotanistes, ct_lslocalites, ct_lstaxons,
        ct_lsliens,
    };
    // Only codes listed in the table match, so 10, 16 and out-of-range codes give nullopt.
    const auto found = std::find(known.begin(), known.end(), code);
    if (found == known.end())
        return std::nullopt;
    return *found;
}
