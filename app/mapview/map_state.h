#pragma once

// The map view's state without a window: the map made current from the shared locality
// model, its picture, the region shown inside it, and the points over it.
//
// Maps come only from Cl_Localite: a map whose image is missing or cannot be read falls
// back to the world (identifier 0), and a locality without a row gives the extent 0, 0,
// 0, 0. A map whose extent is still exactly the world's counts as not calibrated.

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include "mapview/map_geometry.h"
#include "mapview/point_layer.h"

class Cl_Localite;

namespace mapview {

struct MapEntry
{
    qint32 id = 0;
    QString name;
};

class MapState
{
public:
    MapGeometry geometry;
    PointLayer points{geometry};
    // The map's picture, and the same ready to draw.
    QImage Picture;
    QPixmap hdcCarte;
    bool IsCalibrated = false;
    // "Carte" for a map and the world, "Localité" for a locality that is no map.
    QString TypeCarte;

    // Makes the map current with the region regionId inside it (0: the map itself); id
    // and regionId follow a fall back to the world. The view is zoomed to the region when
    // zoomFix, else to the whole map. Answers the zoom text.
    QString SetCurrentCarte(Cl_Localite& localites, qint32& id, qint32& regionId, bool zoomFix);
    // Replaces the region shown (0: the map's own extent) without zooming; the grid's
    // bounds stay those of the map made current. False when the region was already shown.
    bool setIDRegion(Cl_Localite& localites, qint32 regionId);
};

// Every map of the open base, by name; empty when the base cannot be read.
QList<MapEntry> ListCartes();

} // namespace mapview
