/*
 * Supplies the placeholder list and its substitution values for the online links of botanists,
 * read from the collector model.
 */
#include "collectors/collector_links.h"

#include "collectors/collector_model.h"

QString CollectorLinkKeywords()
{
    return QStringLiteral("@NOM@, @INITIALE@, @ORGANISME@");
}

// Each name comes from NomBotaniste with formats 0, 1 and 2, so an unknown identifier above 0
// yields "< Indéfini >" for all three.
std::optional<QList<LinkValue>> CollectorLinkValues(Cl_Collecteur& collectors, qint32 ID)
{
    if (ID <= 0)
        return std::nullopt;
    return QList<LinkValue>{
        {QStringLiteral("@NOM@"), collectors.NomBotaniste(ID, 0)},
        {QStringLiteral("@INITIALE@"), collectors.NomBotaniste(ID, 1)},
        {QStringLiteral("@ORGANISME@"), collectors.NomBotaniste(ID, 2)},
        {QStringLiteral("@LONGITUDE@"), QString()},
        {QStringLiteral("@LATITUDE@"), QString()},
        {QStringLiteral("@ALTITUDE@"), QString()},
    };
}
