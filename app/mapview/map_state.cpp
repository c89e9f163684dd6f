/*
 * Implements MapState's two ways of changing what is shown, and the list of maps. SetCurrentCarte
 * reads the image, type and edges from Cl_Localite into the geometry, relists the points and
 * zooms. setIDRegion replaces only the region and leaves the zoom. Both discard the point layer's
 * region data.
 */
#include "mapview/map_state.h"

#include <limits>

#include "editing/field_services.h"
#include "localities/locality_model.h"

namespace mapview {

namespace {

// A locality without coordinates gives all-zero edges.
std::array<double, 4> edges(const std::optional<Cl_Localite::Coordinates>& c)
{
    if (!c)
        return {0, 0, 0, 0};
    return {(*c)[0], (*c)[1], (*c)[2], (*c)[3]};
}

} // namespace

QString MapState::SetCurrentCarte(Cl_Localite& localites, qint32& id, qint32& regionId, bool zoomFix)
{
    points.DeleteRegions();
    if (regionId == 0)
        regionId = id;
    // PictureDC may change id to the world's, so the requested id is kept to spot that fall back.
    const qint32 asked = id;
    hdcCarte = localites.PictureDC(id);
    Picture = localites.PictureCarte(id);
    // A map whose image cannot be read is the world, and so is its region.
    if (id != asked && regionId == asked)
        regionId = id;
    TypeCarte = localites.TypeLocalite(id);
    const std::array<double, 4> map = edges(localites.Coordonnees(id));
    // A map (id > 0) still at the world's exact extent is not calibrated, and its region is then
    // the map's own extent.
    IsCalibrated = !(id > 0 && map == std::array<double, 4>{-180, 90, 180, -90});
    geometry.setCarte(id, localites.NomCarte(id), map, Picture.width(), Picture.height());
    const std::array<double, 4> region = IsCalibrated ? edges(localites.Coordonnees(regionId)) : map;
    geometry.setRegion(regionId, region, true);
    points.Relist();
    return zoomFix ? geometry.ZoomRegion() : geometry.ZoomExtend();
}

bool MapState::setIDRegion(Cl_Localite& localites, qint32 regionId)
{
    if (regionId == geometry.region.ID)
        return false;
    // Region 0 takes the map's own edges, and false leaves the bounds from SetCurrentCarte
    // untouched.
    geometry.setRegion(regionId, edges(localites.Coordonnees(regionId != 0 ? regionId : geometry.carte.ID)), false);
    points.DeleteRegions();
    return true;
}

QList<MapEntry> ListCartes()
{
    QList<MapEntry> maps;
    editing::RecordServices* records = editing::recordServices();
    editing::ItemRows rows;
    // Every map: the list fields' limit of 256 items does not apply here.
    if (!records
        || !records->QueryItems(QString::fromUtf8("SELECT [Localité],[ID Localités] FROM [Localités]  WHERE [ID Type]<0 "
                                                  "ORDER BY [Localité]"),
                                std::numeric_limits<int>::max(), rows))
        return maps;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QVariantList& row = rows.at(i);
        if (row.size() >= 2)
            maps.append(MapEntry{row.at(1).toInt(), row.at(0).toString()});
    }
    return maps;
}

} // namespace mapview
