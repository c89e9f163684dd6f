#include "query/window/query_window_services.h"

OMBREL_DEFINE_SERVICE(querywindow::QueryWindowHost, "querywindow.QueryWindowHost")
OMBREL_DEFINE_SERVICE(querywindow::ThumbnailViewFactory, "querywindow.ThumbnailViewFactory")
OMBREL_DEFINE_SERVICE(querywindow::MapViewFactory, "querywindow.MapViewFactory")
OMBREL_DEFINE_SERVICE(querywindow::RegionDialog, "querywindow.RegionDialog")

namespace querywindow {

QueryWindowHost::~QueryWindowHost() = default;
ThumbnailView::~ThumbnailView() = default;
MapView::~MapView() = default;
ThumbnailViewFactory::~ThumbnailViewFactory() = default;
MapViewFactory::~MapViewFactory() = default;
RegionDialog::~RegionDialog() = default;

void MapView::SaveToGTM(const QString&) {}
void MapView::SaveToKML(const QString&) {}
void MapView::SaveToAcadScr(const QString&) {}
void MapView::SaveToCSV(const QString&) {}
QImage MapView::PictureCarte() const
{
    return QImage();
}

} // namespace querywindow
