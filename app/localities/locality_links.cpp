/*
 * Supplies the placeholders of a locality's online links and their values, reading the locality's
 * name and coordinate set through the model.
 */
#include "localities/locality_links.h"

#include "localities/locality_model.h"

QString LocalityLinkKeywords()
{
    return QStringLiteral("@NOM@, @LONGITUDE@, @LATITUDE@, @ALTITUDE@");
}

std::optional<QList<LinkValue>> LocalityLinkValues(Cl_Localite& localities, qint32 ID)
{
    if (ID <= 0)
        return std::nullopt;
    const QString name = localities.NomLocalite(ID, 0);
    const std::optional<Cl_Localite::Coordinates> place = localities.Coordonnees(ID);
    // Indexes 0, 1 and 4 are longitude, latitude and altitude; without a coordinate set each
    // number is an empty text.
    const auto number = [&](size_t index) { return place ? LinkNumber((*place)[index]) : QString(); };
    return QList<LinkValue>{
        {QStringLiteral("@NOM@"), name},
        {QStringLiteral("@LONGITUDE@"), number(0)},
        {QStringLiteral("@LATITUDE@"), number(1)},
        {QStringLiteral("@ALTITUDE@"), number(4)},
    };
}
