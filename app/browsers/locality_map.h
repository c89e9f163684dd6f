#pragma once

// The map pane of the locality browser: the localities of the grid as points on a map,
// one of them selected. The map control itself belongs to the cartography, which
// installs a factory for it; while none is installed the browser has no map pane.

#include <QColor>
#include <QImage>
#include <QObject>

#include "localities/locality_export.h"
#include "platform/services/service_registry.h"

class QWidget;

namespace localitywindows {

class LocalityMap : public QObject, public MapExports
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~LocalityMap() override;

    virtual QWidget* widget() = 0;
    // Loads a map; 0 loads the world map.
    virtual void LoadCarte(qint32 IDCarte) = 0;
    virtual void ClearPoints() = 0;
    virtual void PointAdd(qint32 IDlocalite) = 0;
    virtual void PointRefresh(qint32 IDlocalite) = 0;
    // The selected point; 0 for none.
    virtual qint32 IDlocalite() const = 0;
    virtual void setIDlocalite(qint32 IDlocalite) = 0;
    // The locality whose sub-localities the points are.
    virtual void setIDParentLocalite(qint32 IDlocalite) = 0;
    virtual void setPointSelectedColor(const QColor& colour) = 0;
    virtual bool ShowSelection() const = 0;
    virtual void setShowSelection(bool show) = 0;
    // The seconds the points took to load, shown in the map's status line.
    virtual void setTimeInfo(float seconds) = 0;
    // Redraws; recompute also recomputes the zoom and the point regions.
    virtual void Refresh(bool recompute) = 0;
    virtual void ZoomExtend() = 0;
    // The view as it is on the screen.
    virtual QImage PictureView() = 0;

signals:
    // The user picked a point: IDlocalite() is the picked locality.
    void Click();
};

class LocalityMapFactory
{
public:
    virtual ~LocalityMapFactory();
    virtual LocalityMap* NewLocalityMap(QWidget* parent) = 0;
};

} // namespace localitywindows

OMBREL_DECLARE_SERVICE(localitywindows::LocalityMapFactory, )
