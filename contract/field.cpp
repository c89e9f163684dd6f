/*
 * Keeps the field's AllowNull setting inverted, as the cf_NotNull bit of Flags.
 */
#include "contract/field.h"

void ChampEdition::setAllowNull(bool allow)
{
    if (allow)
        Flags &= ~qint32(cf_NotNull);
    else
        Flags |= cf_NotNull;
}
